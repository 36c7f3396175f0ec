"""The benchmark's table, the machine it ran on, and docs/performance.md."""

import os
import platform
import re
import statistics
import subprocess
import textwrap
from dataclasses import dataclass

DESKTOP_PACKAGES = ("xvfb", "openbox", "xterm", "xdotool", "xclip", "qt6-base-dev", "sway", "foot", "wl-clipboard",
                    "qt6-wayland")
LINE_WIDTH = 112


@dataclass
class Row:
    figure: str
    relaypad: str
    peer: str
    target: str
    met: bool | None  # None: a figure without a target of its own


def verdict(row):
    return {True: "met", False: "**missed**", None: "–"}[row.met]


def milliseconds(seconds):
    return f"{seconds * 1000:.1f} ms"


def percentile(values, share):
    """The nearest-rank percentile: the smallest value that at least share of the values do not exceed."""
    ordered = sorted(values)
    rank = max(1, -(-len(ordered) * share // 100))
    return ordered[int(rank) - 1]


def median(values):
    return statistics.median(values)


def table(rows):
    lines = ["| figure | RelayPad | peer, same run | target | |", "|---|---|---|---|---|"]
    lines += [f"| {row.figure} | {row.relaypad} | {row.peer} | {row.target} | {verdict(row)} |" for row in rows]
    return "\n".join(lines)


def _package_version(package):
    completed = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True, text=True)
    return completed.stdout.strip() if completed.returncode == 0 else "not installed"


def machine():
    """Lines that say what the figures were measured on."""
    with open("/proc/cpuinfo") as cpuinfo:
        models = re.findall(r"^model name\s*:\s*(.+)$", cpuinfo.read(), re.MULTILINE)
    with open("/proc/meminfo") as meminfo:
        total_kib = int(re.search(r"^MemTotal:\s+(\d+)", meminfo.read(), re.MULTILINE).group(1))
    distribution = "unknown"
    if os.path.exists("/etc/os-release"):
        with open("/etc/os-release") as release:
            found = re.search(r'^PRETTY_NAME="?([^"\n]+)', release.read(), re.MULTILINE)
            distribution = found.group(1) if found else distribution
    load = os.getloadavg()
    return [
        f"CPU: {models[0] if models else platform.processor()}, {os.cpu_count()} cores; "
        f"memory {total_kib / 1024 / 1024:.1f} GiB; load average {load[0]:.1f} at the end of the run",
        f"System: {distribution}, kernel {platform.release()}",
        "Desktop: " + ", ".join(f"{package} {_package_version(package)}" for package in DESKTOP_PACKAGES),
    ]


def document(rows, machine_lines, notes, when, duration):
    """The measured part of docs/performance.md: the run, its machine, the table and how it was measured."""
    return "\n".join([
        "## Figures",
        "",
        f"Measured by `bench/run` on {when} ({duration:.0f} s in all), on:",
        "",
        *[textwrap.fill(f"- {line}", width=LINE_WIDTH, subsequent_indent="  ") for line in machine_lines],
        "",
        table(rows),
        "",
        "## How each figure is measured",
        "",
        *[textwrap.fill(note, width=LINE_WIDTH, subsequent_indent="  ", break_on_hyphens=False)
          for note in notes],
    ])
