"""Time from the start of the program to its frame shown, RelayPad beside xterm."""

import workbench
from report import Row, median, milliseconds

TARGET_SECONDS = 0.3

NOTE = (
    "- **Start to frame shown.** From just before the exec of the program (a fresh settings folder, no "
    "settings file) to the moment its top-level window is in the window manager's `_NET_CLIENT_LIST` with "
    "`_NET_WM_PID` of the process and is viewable (its frame mapped); checked on every root event (a property "
    "change, a window mapped), not by sleeping. {runs} starts of each, RelayPad and xterm taking turns, after "
    "one unmeasured start of each for warm file caches.")


def _start_time(bench, start, title_prefix=""):
    program = start()
    bench.wait_shown(program, title_prefix)
    bench.stop(program)
    bench.x.wait_for(lambda: program.window not in bench.x.client_windows(), "the window to be unmanaged")
    return program.shown - program.started


def measure(bench, runs):
    def relaypad():
        return _start_time(bench, bench.start_relaypad, workbench.RELAYPAD_TITLE_PREFIX)

    def xterm():
        return _start_time(bench, bench.start_xterm)

    relaypad()
    xterm()
    times = {"RelayPad": [], "xterm": []}
    for _ in range(runs):
        times["RelayPad"].append(relaypad())
        times["xterm"].append(xterm())
    ours, peer = times["RelayPad"], times["xterm"]
    return [Row(f"Start to frame shown, median (max) of {runs}",
                f"{milliseconds(median(ours))} ({milliseconds(max(ours))})",
                f"xterm {milliseconds(median(peer))} ({milliseconds(max(peer))})",
                f"≤ {TARGET_SECONDS * 1000:.0f} ms", median(ours) <= TARGET_SECONDS)], NOTE.format(runs=runs)
