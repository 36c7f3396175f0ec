"""A delivery through the clipboard: from the command key to the clipboard restored, beside the receiver's fetch."""

import subprocess

import texts
import workbench
import xclient
from report import Row, median, milliseconds

RESTORE_AFTER_FETCH_TARGET = 0.1
# The receiver's window properties that are not a selection transfer.
_WINDOW_MANAGER_PREFIXES = ("_NET_", "WM_", "_OB_")

NOTE = (
    "- **Paste delivery.** RelayPad with `SendByClip=Yes AutoActive=No AutoDeactive=No`, its edit box holding "
    "the {characters:,}-character ASCII text, the target an xterm receiver as above; before each of {runs} "
    "pastes another program (`xclip -i`) puts a text of its own on the clipboard. Shift+Enter in the edit box "
    "(XTest) starts the paste. Observed from outside: RelayPad taking CLIPBOARD and PRIMARY (XFixes "
    "selection-owner events), xterm fetching PRIMARY for its Shift+Insert (the selection property RelayPad "
    "writes on xterm's window, seen as PropertyNotify with PropertyChangeMask selected on every window of "
    "xterm's tree) and the restore (the next XFixes owner events of CLIPBOARD and PRIMARY after the fetch); "
    "all times from the Enter key press, event arrival times. Afterwards the xterm holds the text once more "
    "and `xclip -o` reads the earlier text again.")


class _Paste:
    def __init__(self, pressed, events, receiver_windows):
        after = [event for event in events if event.received >= pressed]
        self.fetches = [event for event in after if isinstance(event, xclient.PropertyChange)
                        and event.window in receiver_windows and not event.deleted
                        and not event.atom.startswith(_WINDOW_MANAGER_PREFIXES)]
        owners = [event for event in after if isinstance(event, xclient.SelectionChange)]
        self.offered = owners[:2]
        first_fetch = self.fetches[0].received if self.fetches else float("inf")
        last_fetch = self.fetches[-1].received if self.fetches else float("inf")
        later = [event for event in owners[2:] if event.received > last_fetch]
        self.early_restore = any(event.received < first_fetch for event in owners[2:])
        self.fetch = first_fetch - pressed
        restored = {event.selection: event.received for event in reversed(later)}
        self.restore = (max(restored.values()) - pressed) if len(restored) == 2 else None
        self.restore_after_fetch = (self.restore - (last_fetch - pressed)) if self.restore is not None else None


def measure(bench, runs):
    text = texts.ascii_text()
    relaypad = bench.start_relaypad(SendByClip="Yes", AutoActive="No", AutoDeactive="No")
    bench.wait_shown(relaypad, workbench.RELAYPAD_TITLE_PREFIX)
    receiver = bench.start_xterm_receiver("bench paste receiver")
    receiver_windows = set(bench.x.window_tree(receiver.window))
    for window in receiver_windows:
        bench.x.watch_properties(window)
    bench.put_edit_text(relaypad, text, receiver.window)
    bench.set_target(receiver.title)
    home = bench.folder("paste-copies")

    pastes, wrong_receipt, wrong_restore = [], 0, 0
    for index in range(runs):
        earlier = f"the text before paste {index}"
        bench.x.take_events()
        bench.copy(earlier, home)
        bench.x.wait_for(lambda: any(isinstance(event, xclient.SelectionChange) and event.selection == "CLIPBOARD"
                                     for event in bench.x.events), "the other program's copy")
        bench.activate(relaypad.window)
        bench.x.pump_for(workbench.CLIPBOARD_SEEN_SECONDS)
        bench.x.take_events()
        expected = text.encode("utf-8") * (index + 1)
        pressed = bench.press_shift_enter_in_edit_box()
        _, content = bench.watch_delivery(receiver, expected)
        bench.x.pump_for(0.3)
        bench.release_shift()
        pastes.append(_Paste(pressed, bench.x.take_events(), receiver_windows))
        wrong_receipt += content != expected
        now = subprocess.run(["xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-o"],
                             env=bench.environment(home), capture_output=True, timeout=10)
        wrong_restore += now.stdout.decode("utf-8", "replace") != earlier
    bench.stop(receiver)
    bench.stop(relaypad)

    complete = [paste for paste in pastes if paste.restore is not None and paste.fetches]
    early = sum(paste.early_restore for paste in pastes)
    problems = []
    if len(complete) < runs:
        problems.append(f"{runs - len(complete)} of {runs} without fetch or restore seen")
    if early:
        problems.append(f"{early} restored before the fetch")
    if wrong_receipt:
        problems.append(f"{wrong_receipt} received wrong")
    if wrong_restore:
        problems.append(f"{wrong_restore} left another clipboard text")
    if not complete:
        return [Row(f"Paste into xterm, {runs} pastes", "; ".join(problems), "–",
                    "restore ≤ 100 ms after the fetch, never before", False)], NOTE.format(
            characters=len(text), runs=runs)
    restore = [paste.restore for paste in complete]
    gap = [paste.restore_after_fetch for paste in complete]
    fetch = [paste.fetch for paste in complete]
    ours = (f"command → clipboard restored {milliseconds(median(restore))} (max {milliseconds(max(restore))}); "
            f"restored {milliseconds(median(gap))} after the fetch (max {milliseconds(max(gap))})")
    if problems:
        ours += "; " + "; ".join(problems)
    else:
        ours += "; never before it"
    peer = f"xterm's fetch {milliseconds(median(fetch))} after the command (max {milliseconds(max(fetch))})"
    met = not problems and max(gap) <= RESTORE_AFTER_FETCH_TARGET
    return [Row(f"Paste into xterm, median of {runs}", ours, peer,
                f"restore ≤ {RESTORE_AFTER_FETCH_TARGET * 1000:.0f} ms after the fetch, never before", met)], \
        NOTE.format(characters=len(text), runs=runs)
