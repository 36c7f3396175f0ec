"""RelayPad at rest: CPU over 30 s and memory, beside Xvfb and an idle xterm on the same desktop."""

import time

import workbench
from report import Row

CPU_TARGET_PERCENT = 0.5
RSS_TARGET_MB = 60
# Start-up work (first paint, font loading) is not rest.
SETTLE_SECONDS = 2

NOTE = (
    "- **At rest.** RelayPad with no settings file, so every option has its default: the clipboard is watched "
    "and the mouse tracked (`AutoActive`, `AutoDeactive` on), and an idle xterm beside it, both left alone for "
    "{seconds:g} s after {settle} s to settle, the pointer resting over the bare desktop. CPU is user plus system "
    "time of all threads from /proc/PID/stat (clock tick {tick:g} ms), as a share of one core; Xvfb's own CPU "
    "over the same span is the floor any X client adds to. Memory is VmRSS from /proc/PID/status and PSS "
    "(shared pages split among their users) from /proc/PID/smaps_rollup, read at the end of the span; "
    "MB = 10^6 bytes.")


def _mb(kib):
    return f"{kib * 1024 / 1e6:.1f} MB"


def _memory_text(rss, pss):
    return f"VmRSS {_mb(rss)}" + (f" (PSS {_mb(pss)})" if pss is not None else "")


def measure(bench, seconds):
    relaypad = bench.start_relaypad()
    bench.wait_shown(relaypad, workbench.RELAYPAD_TITLE_PREFIX)
    xterm = bench.start_xterm()
    bench.wait_shown(xterm)
    time.sleep(SETTLE_SECONDS)

    processes = {"RelayPad": relaypad.pid, "Xvfb": bench.desktop.server_pid(), "xterm": xterm.pid}
    before = {name: workbench.cpu_seconds(pid) for name, pid in processes.items()}
    started = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - started
    after = {name: workbench.cpu_seconds(pid) for name, pid in processes.items()}
    if relaypad.process.poll() is not None:
        raise RuntimeError(f"RelayPad ended at rest with status {relaypad.process.returncode}")
    percent = {name: 100 * (after[name] - before[name]) / elapsed for name in processes}
    relaypad_memory = workbench.memory_kib(relaypad.pid)
    xterm_memory = workbench.memory_kib(xterm.pid)
    bench.stop(xterm)
    bench.stop(relaypad)

    note = NOTE.format(seconds=seconds, settle=SETTLE_SECONDS, tick=workbench.CLOCK_TICK * 1000)
    return [
        Row(f"CPU at rest, {elapsed:.0f} s (% of one core)", f"{percent['RelayPad']:.2f} %",
            f"Xvfb {percent['Xvfb']:.2f} %, idle xterm {percent['xterm']:.2f} %", f"≤ {CPU_TARGET_PERCENT} %",
            percent["RelayPad"] <= CPU_TARGET_PERCENT),
        Row("Memory at rest", _memory_text(*relaypad_memory), "xterm " + _memory_text(*xterm_memory),
            f"VmRSS ≤ {RSS_TARGET_MB} MB", relaypad_memory[0] * 1024 / 1e6 <= RSS_TARGET_MB),
    ], note
