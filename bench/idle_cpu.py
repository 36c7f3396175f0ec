#!/usr/bin/python3
"""RelayPad's CPU use at rest: the real program on a private Xvfb desktop with openbox, left alone.

Usage: bench/idle_cpu.py [PATH_TO_RELAYPAD] [--seconds N]   (default build/relaypad, 30 s)

Prints the CPU time RelayPad and the X server used over the measurement, as a share of one core.
The goal is at most 0.5 % for RelayPad.
"""

import argparse
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402

GOAL_PERCENT = 0.5
SETTLE_SECONDS = 2


def cpu_seconds(pid):
    """User plus system time of the process, all its threads included."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    repo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("relaypad", nargs="?", default=os.path.join(repo, "build", "relaypad"))
    parser.add_argument("--seconds", type=float, default=30.0)
    args = parser.parse_args()
    harness.relaypad_binary = os.path.abspath(args.relaypad)

    scratch = tempfile.mkdtemp(prefix="relaypad-bench-")
    desktop = harness.Desktop(scratch)
    app = None
    try:
        desktop.start()
        folders = {name: os.path.join(scratch, name) for name in ("home", "config", "runtime")}
        for folder in folders.values():
            os.mkdir(folder, 0o700)
        env = desktop.environment(HOME=folders["home"], XDG_CONFIG_HOME=folders["config"],
                                  XDG_RUNTIME_DIR=folders["runtime"])
        app = harness.RelayPad(desktop, env, scratch)
        app.frame()
        # Start-up work (first paint, font loading) is not rest.
        time.sleep(SETTLE_SECONDS)

        processes = {"relaypad": app.pid, "Xvfb": desktop.server_pid()}
        before = {name: cpu_seconds(pid) for name, pid in processes.items()}
        started = time.monotonic()
        time.sleep(args.seconds)
        elapsed = time.monotonic() - started
        after = {name: cpu_seconds(pid) for name, pid in processes.items()}
        if app.process.poll() is not None:
            sys.exit(f"relaypad ended during the measurement with status {app.process.returncode}")

        percent = {name: 100 * (after[name] - before[name]) / elapsed for name in processes}
        print(f"CPU at rest over {elapsed:.1f} s, share of one core "
              f"(clock tick {1000 / os.sysconf('SC_CLK_TCK'):g} ms):")
        for name, value in percent.items():
            print(f"  {name:9} {value:6.2f} %")
        verdict = "met" if percent["relaypad"] <= GOAL_PERCENT else "NOT met"
        print(f"goal for relaypad: at most {GOAL_PERCENT} % -> {verdict}")
    finally:
        if app is not None:
            app.kill()
        desktop.stop()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
