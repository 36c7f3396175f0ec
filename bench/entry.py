"""How soon RelayPad answers the next key when its clipboard history shows a 1 MB entry: focusing that field, and
recalling the entry into the edit box."""

import texts
import workbench
from report import Row, median, milliseconds

ENTRY_BYTES = 1_000_000
TARGET_SECONDS = 0.1

NOTE = (
    "- **A 1 MB clipboard-history entry.** RelayPad with `ClrText=No AutoActive=No AutoDeactive=No`; a text of "
    "{size} MB is copied by `xclip -i` in the running state (seen arriving as at the clipboard figure), the "
    "running state left and the edit box emptied (Alt+X, Ctrl+A, Delete), so that the clipboard history shows that entry. "
    "Each of {runs} runs, from the edit box (Alt+X): Alt+B (the clipboard history's label: the field gets the "
    "focus), and at once Alt+S, which switches the running state and so RelayPad's title; the time is from the "
    "S key's press to the first change of the title (PropertyNotify of `_NET_WM_NAME` or `WM_NAME` on "
    "RelayPad's frame), both in the X server's time: just before the press the benchmark changes a property "
    "of a window of its own in the same stream of requests, whose PropertyNotify carries the server's time of "
    "the press (1 ms resolution). The recall is the same with Return after Alt+B (the entry is inserted into "
    "the edit box), the edit box emptied again after each run. xdotool sends Alt+B and Return.")


def _answer(bench, relaypad, keys, running):
    """Alt+X, the keys (xdotool), then Alt+S at once (stamped); the seconds from its press to the title."""
    bench.activate(relaypad.window)
    bench.keys("alt+x", *keys)
    bench.x.take_events()
    bench.stamped_keys("Alt_L", "s")
    word = workbench.RUNNING_WORD if running else workbench.STOPPED_WORD
    pressed, answered = bench.title_change_after(relaypad, word, f"RelayPad's title to show {word}")
    return answered - pressed


def measure(bench, runs):
    relaypad = bench.start_relaypad(ClrText="No", AutoActive="No", AutoDeactive="No")
    bench.wait_shown(relaypad, workbench.RELAYPAD_TITLE_PREFIX)
    bench.x.watch_properties(relaypad.window)
    xterm = bench.start_xterm()
    bench.wait_shown(xterm)
    bench.set_running(relaypad, True)
    bench.collect(relaypad, texts.ascii_text(ENTRY_BYTES, seed=5), xterm.window, timeout=60)
    bench.set_running(relaypad, False)
    bench.clear_edit_box()

    focus, recall = [], []
    for _ in range(runs):
        focus.append(_answer(bench, relaypad, ["alt+b"], running=True))
        bench.set_running(relaypad, False)
        recall.append(_answer(bench, relaypad, ["alt+b", "Return"], running=True))
        bench.set_running(relaypad, False)
        bench.clear_edit_box()
    bench.stop(xterm)
    bench.stop(relaypad)

    def figures(values):
        return f"median {milliseconds(median(values))}, max {milliseconds(max(values))}"

    target = f"next key answered ≤ {TARGET_SECONDS * 1000:.0f} ms"
    size = ENTRY_BYTES // 1_000_000
    return [
        Row(f"A {size} MB clipboard-history entry: focus its field (Alt+B), next key, {runs} runs",
            figures(focus), "–", target, max(focus) <= TARGET_SECONDS),
        Row(f"A {size} MB clipboard-history entry: recall it (Alt+B, Return), next key, {runs} runs",
            figures(recall), "–", target, max(recall) <= TARGET_SECONDS),
    ], NOTE.format(size=size, runs=runs)
