"""Time from a copy in another program to RelayPad's new history entry, beside a second client reading it."""

import subprocess
import time

import workbench
import xclient
from report import Row, median, percentile

TARGET_P95_MS = 20
MISSED_AFTER_SECONDS = 3.0

NOTE = (
    "- **Clipboard change to history entry.** RelayPad with its defaults, in the running state (Alt+S), an "
    "xterm active beside it. RelayPad writes nothing anywhere, so the entry is seen through what the running "
    "state does with the same text in the same pass: it inserts it into the edit box and activates RelayPad. "
    "Each of {copies} copies is `xclip -selection clipboard -i` of a new text; the copy is the XFixes "
    "selection-owner event of CLIPBOARD, the entry is the PropertyNotify of `_NET_ACTIVE_WINDOW` on the root "
    "that names RelayPad's frame, both timed by the X server's own timestamps (1 ms resolution) and so by "
    "neither program's scheduling; the xterm is activated again between copies. The peer is a second X "
    "client seeing the same change: `xclip -o` started the moment the XFixes event arrives, timed until it "
    "has printed the new text (process start included).")


def _first(events, test):
    return next((event for event in events if test(event)), None)


def measure(bench, copies):
    relaypad = bench.start_relaypad()
    frame = bench.wait_shown(relaypad, workbench.RELAYPAD_TITLE_PREFIX)
    previous = bench.start_xterm()
    bench.wait_shown(previous)
    bench.activate(frame)
    bench.keys("alt+s")
    bench.x.wait_for(lambda: bench.relaypad_title_has(relaypad, workbench.RUNNING_WORD), "the running state")
    home = bench.folder("copies")

    ours, peer, missed, wrong = [], [], 0, 0
    for index in range(copies):
        bench.activate(previous.window)
        bench.x.take_events()
        text = f"clipboard benchmark, copy {index}"
        bench.copy(text, home)
        copied = bench.x.wait_for(lambda: _first(bench.x.events, lambda event: isinstance(
            event, xclient.SelectionChange) and event.selection == "CLIPBOARD" and event.owner != 0), "the copy")
        reader = subprocess.Popen(bench.paste_command(), env=bench.environment(home),
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        read = None

        def reader_done():
            nonlocal read
            if read is None and reader.poll() is not None:
                read = time.monotonic()
            return read

        bench.x.wait_for(reader_done, "xclip -o")
        if reader.stdout.read().decode("utf-8", "replace") == text:
            peer.append(read - copied.received)
        else:
            wrong += 1
        reader.stdout.close()
        try:
            entry = bench.x.wait_for(lambda: _first(bench.x.events, lambda event: isinstance(
                event, xclient.PropertyChange) and event.atom == "_NET_ACTIVE_WINDOW" and event.value[:1] == (frame,)),
                "RelayPad's activation", timeout=MISSED_AFTER_SECONDS)
            ours.append((entry.server_time - copied.server_time) / 1000)
        except TimeoutError:
            missed += 1
    bench.stop(previous)
    bench.stop(relaypad)
    return [_row("Clipboard change to history entry", "xclip -o", copies, ours, peer, missed, wrong)], \
        NOTE.format(copies=copies)


def _figures(values):
    return (f"median {median(values) * 1000:.1f} ms, p95 {percentile(values, 95) * 1000:.1f} ms"
            if values else "none seen")


def _row(figure, reader, copies, ours, peer, missed, wrong):
    lost = f"; {missed} of {copies} not seen" if missed else ""
    wrong_text = f"; {wrong} read a wrong text" if wrong else ""
    met = bool(ours) and not missed and percentile(ours, 95) * 1000 <= TARGET_P95_MS
    return Row(f"{figure}, {copies} copies", _figures(ours) + lost, f"{reader} " + _figures(peer) + wrong_text,
               f"p95 ≤ {TARGET_P95_MS} ms", met)


WAYLAND_NOTE = (
    "- **Clipboard change to history entry on Wayland.** As above on the headless sway, a foot terminal active "
    "beside RelayPad, each of {copies} copies `wl-copy --foreground` of a new text. The copy is the moment the "
    "compositor announces the new selection to a data-control client of the benchmark's own, the entry the "
    "moment that client is told RelayPad's window is activated (`zwlr_foreign_toplevel_handle_v1` state), both "
    "stamped as they arrive (CLOCK_MONOTONIC), so the figure includes both messages' way through the "
    "compositor. The peer is `wl-paste --no-newline` started as soon as the copy is known, timed from the copy "
    "until it has printed the new text and ended (process start included).")


def measure_wayland(bench, copies):
    relaypad = bench.start_relaypad()
    frame = bench.wait_shown(relaypad, workbench.RELAYPAD_TITLE_PREFIX)
    previous = bench.start_foot()
    bench.wait_shown(previous)
    bench.set_running(relaypad, True)
    home = bench.folder("copies")

    ours, peer, missed, wrong = [], [], 0, 0
    for index in range(copies):
        bench.activate(previous.window)
        text = f"clipboard benchmark, copy {index}"
        if bench.ask(f"copied-then-active {frame} {MISSED_AFTER_SECONDS * 1000:.0f}") != "armed":
            raise RuntimeError("the sway driver did not watch the copy")
        bench.copy(text, home)
        copy = bench.reply()
        if copy == "timeout":
            raise RuntimeError("the compositor announced no copy")
        copied = float(copy.split()[1])
        reader = subprocess.run(bench.paste_command(), env=bench.environment(home), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=MISSED_AFTER_SECONDS)
        read = time.monotonic()
        if reader.stdout.decode("utf-8", "replace") == text:
            peer.append(read - copied)
        else:
            wrong += 1
        entry = bench.reply()
        if entry == "timeout":
            missed += 1
        else:
            ours.append(float(entry.split()[1]) - copied)
    bench.stop(previous)
    bench.stop(relaypad)
    return [_row("Wayland: clipboard change to history entry", "wl-paste", copies, ours, peer, missed, wrong)], \
        WAYLAND_NOTE.format(copies=copies)
