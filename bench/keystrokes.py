"""Keystroke delivery into xterm and into a Qt text field, RelayPad beside `xdotool type` at its default delay."""

import difflib
import subprocess
import time

import texts
import workbench
from report import Row, median

ASCII_FACTOR_TARGET = 30
# Into xterm, where the receiver does not set the pace: a calm machine's XTest probe typed ASCII at 37,000.
XTERM_ASCII_RATE_TARGET = 25000
JAPANESE_RATE_TARGETS = {"xterm": 5000, "Qt text field": 300}
LONG_JAPANESE = 5000
WINDOW_MANAGER_TARGET_MS = 50

NOTE = (
    "- **Keystroke delivery.** RelayPad with `SendByClip=No AutoActive=No AutoDeactive=No` in its settings "
    "file, driven as a user does: the text is collected into the edit box through the clipboard in the running "
    "state (Alt+S, `xclip -i`, Alt+S), the receiver's title typed into the target field (Alt+W, "
    "`xdotool type`), then Shift+Enter in the edit box (Alt+X); timed from the Enter key press (XTest) to the "
    "moment the receiver's file first holds the whole text. The receivers: `xterm -u8 -T TITLE -e sh -c "
    "'stty -icanon; cat > FILE'` and `relaypad_test_receiver` (a Qt QPlainTextEdit that writes its whole text "
    "to a file on every change), both read every 0.5 ms. The texts: {ascii} printable ASCII characters, all "
    "of \"+^%~(){{}}[]\" among them, with a line feed every {line} characters (typed as Enter), and {japanese} "
    "Japanese characters (hiragana, katakana in both widths, kanji, punctuation) without line breaks. Exact "
    "means the file's bytes equal the text in UTF-8. Each RelayPad figure is the median of {runs} runs, each "
    "into a new receiver. The peer is `xdotool type` with its default delay (12 ms) on the same text into a "
    "new receiver of the same kind, timed from its exec until the last change of the file (it ends when "
    "xdotool has exited and the file has not changed for 1 s); a text it garbles is shown with the number of "
    "characters that arrived wrong or not at all. After each run the benchmark waits for openbox to come to "
    "rest: every keyboard-map change costs it tens of milliseconds. \"Receiver busy\" is the receiver's CPU time "
    "during RelayPad's delivery as a share of the delivery's time (/proc/PID/task/*/sched): near 100 % the "
    "receiver, not RelayPad, sets the pace. The {long:,}-character Japanese text is made the same way, into "
    "xterm only and without the peer, whose keyboard-map change for each character would keep openbox busy for "
    "many minutes. The window manager's CPU per delivery is openbox's CPU time (/proc/PID/task/*/sched) from the "
    "Enter key press until openbox has used no CPU for 0.5 s, openbox having been at rest before the press "
    "too; the first Japanese delivery of a RelayPad binds its spare keys, later ones find them bound.")

RECEIVERS = {"xterm": workbench.Workbench.start_xterm_receiver,
             "Qt text field": workbench.Workbench.start_qt_receiver}


class Result:
    def __init__(self, characters, seconds, exact, wrong, receiver_busy, window_manager=None):
        self.rate = characters / seconds if seconds > 0 else float("inf")
        self.exact = exact
        self.wrong = wrong  # characters of the text missing or replaced in what arrived
        self.receiver_busy = receiver_busy / seconds if seconds > 0 else 0  # its CPU time, a share of the span
        self.window_manager = window_manager  # openbox's CPU seconds from the command until it rested again


def _result(text, started, arrived, content, receiver_busy, window_manager=None):
    expected = text.encode("utf-8")
    received = (content or b"").decode("utf-8", "replace")
    right = sum(block.size for block in difflib.SequenceMatcher(None, text, received, autojunk=False)
                .get_matching_blocks())
    return Result(len(text), arrived - started, content == expected, len(text) - right, receiver_busy,
                  window_manager)


def _relaypad_run(bench, relaypad, start_receiver, title, text):
    receiver = start_receiver(title)
    bench.put_edit_text(relaypad, text, receiver.window)
    bench.set_target(title)
    manager = bench.window_manager_pid
    bench.wait_until_idle(manager)
    busy = workbench.exact_cpu_seconds(receiver.pid)
    manager_busy = workbench.exact_cpu_seconds(manager)
    started = bench.press_shift_enter_in_edit_box()
    arrived, content = bench.watch_delivery(receiver, text.encode("utf-8"))
    busy = workbench.exact_cpu_seconds(receiver.pid) - busy
    bench.release_shift()
    bench.wait_until_idle(manager)
    manager_busy = workbench.exact_cpu_seconds(manager) - manager_busy
    result = _result(text, started, arrived, content, busy, manager_busy)
    if not result.exact:
        bench.keep_received(receiver)
    bench.stop(receiver)
    bench.wait_until_idle(manager)
    return result


def _xdotool_run(bench, start_receiver, title, text):
    receiver = start_receiver(title)
    bench.activate(receiver.window)
    started = time.monotonic()
    typer = subprocess.Popen(["xdotool", "type", "--", text], env=bench.environment(bench.folder("xdotool")),
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    arrived, content = bench.watch_delivery(receiver, text.encode("utf-8"),
                                            finished=lambda: typer.poll() is not None)
    typer.wait()
    bench.stop(receiver)
    bench.wait_until_idle(bench.window_manager_pid)
    return _result(text, started, arrived, content, receiver_busy=0)


def _exactness(results, characters):
    exact = sum(result.exact for result in results)
    if exact == len(results):
        return "exact" if len(results) == 1 else f"exact {exact}/{len(results)}"
    worst = max(result.wrong for result in results)
    verdict = "NOT exact" if len(results) == 1 else f"exact {exact}/{len(results)}"
    return f"{verdict}: {worst} of {characters:,} characters lost or wrong"


def _rate(value):
    return f"{value:,.0f} chars/s"


def _window_manager_row(ours, characters, figure="Window manager's CPU per delivery", receiver="xterm"):
    """The window manager's CPU per delivery: the first binds RelayPad's spare keys (on X), the later ones find
    them bound."""
    costs = [result.window_manager * 1000 for result in ours]
    later = f", later ones median {median(costs[1:]):.1f} ms" if len(costs) > 1 else ""
    return Row(f"{figure}, {characters:,} Japanese characters into {receiver}",
               f"first delivery {costs[0]:.1f} ms{later}, max {max(costs):.1f} ms", "–",
               f"≤ {WINDOW_MANAGER_TARGET_MS} ms", max(costs) <= WINDOW_MANAGER_TARGET_MS)


def _delivery_text(ours, characters):
    """RelayPad's rate (median, slowest), exactness and how busy the receiver was."""
    rate = median(result.rate for result in ours)
    slowest = min(result.rate for result in ours)
    busy = median(result.receiver_busy for result in ours)
    return f"{_rate(rate)} (slowest {_rate(slowest)}), {_exactness(ours, characters)}, receiver busy {busy:.0%}"


def _row(receiver_name, kind, text, ours, peer):
    ours_rate = median(result.rate for result in ours)
    all_exact = all(result.exact for result in ours)
    figure = f"Keys into {receiver_name}, {len(text):,} {kind} characters"
    relaypad_text = _delivery_text(ours, len(text))
    peer_text = f"xdotool {_rate(peer.rate)}, {_exactness([peer], len(text))}" if peer else "–"
    if kind == "Japanese":
        target = JAPANESE_RATE_TARGETS[receiver_name]
        return Row(figure, relaypad_text, peer_text, f"exact at ≥ {target:,} chars/s",
                   all_exact and ours_rate >= target)
    factor = ours_rate / peer.rate
    target = f"exact, ≥ {ASCII_FACTOR_TARGET} × xdotool"
    met = all_exact and factor >= ASCII_FACTOR_TARGET
    if receiver_name == "xterm":
        target += f" and ≥ {XTERM_ASCII_RATE_TARGET:,} chars/s"
        met = met and ours_rate >= XTERM_ASCII_RATE_TARGET
    return Row(figure, f"{relaypad_text}; {factor:.0f} × xdotool", peer_text, target, met)


def _runs(bench, relaypad, start_receiver, text, runs, first_serial):
    return [_relaypad_run(bench, relaypad, start_receiver, f"bench receiver {serial}", text)
            for serial in range(first_serial, first_serial + runs)]


def measure(bench, runs):
    ascii, japanese = texts.ascii_text(), texts.japanese_text()
    cases = [("xterm", "ASCII", ascii), ("xterm", "Japanese", japanese),
             ("xterm", "Japanese", texts.japanese_text(LONG_JAPANESE)),
             ("Qt text field", "ASCII", ascii), ("Qt text field", "Japanese", japanese)]
    # The peer types first, on the keyboard as the user has it: RelayPad keeps its spare keys bound while it
    # runs, which would put the Japanese characters on the keyboard for xdotool too. Not the long text: xdotool
    # changes the keyboard map twice a character, and 10,000 changes would keep openbox busy for many minutes.
    peers = []
    for serial, (receiver_name, _, text) in enumerate(cases, start=1):
        starter = RECEIVERS[receiver_name]
        peers.append(None if len(text) == LONG_JAPANESE else _xdotool_run(
            bench, lambda title, starter=starter: starter(bench, title), f"bench receiver {serial}", text))
    relaypad = bench.start_relaypad(SendByClip="No", AutoActive="No", AutoDeactive="No")
    bench.wait_shown(relaypad, workbench.RELAYPAD_TITLE_PREFIX)
    rows = []
    serial = len(cases)
    for (receiver_name, kind, text), peer in zip(cases, peers):
        def start_receiver(title, starter=RECEIVERS[receiver_name]):
            return starter(bench, title)

        ours = _runs(bench, relaypad, start_receiver, text, runs, serial + 1)
        serial += runs
        rows.append(_row(receiver_name, kind, text, ours, peer))
        if receiver_name == "xterm" and text is japanese:
            rows.append(_window_manager_row(ours, len(text)))
    bench.stop(relaypad)
    return rows, NOTE.format(ascii=f"{len(ascii):,}", japanese=len(japanese), line=texts.LINE_LENGTH,
                             runs=runs, long=LONG_JAPANESE)


WAYLAND_NOTE = (
    "- **Keystroke delivery on Wayland.** RelayPad as above (`RELAYPAD_BACKEND=wayland`) on the headless sway, "
    "driven the same way: the text collected through the clipboard (`wl-copy`), which makes the receiver the "
    "target (its title is not typed: an Alt+W lost now and then put it into the edit box), Shift+Enter in the "
    "edit box, by virtual keyboards; timed from the sending of "
    "the Enter key to the moment the receiver's file first holds the whole text, read every 0.5 ms. The "
    "receivers: `foot -T TITLE sh -c 'stty -icanon; cat > FILE'` and `relaypad_test_receiver` with "
    "`QT_QPA_PLATFORM=wayland`; the same texts; the median of {runs} runs, each into a new receiver. No peer: "
    "no typing tool is installed for Wayland. RelayPad paces its keys on Wayland (64 keystrokes every 40 ms, "
    "about 1,600 a second), as a compositor disconnects a receiver whose unread keys pile up, so the target is "
    "exactness. The "
    "compositor's CPU per delivery is sway's, measured as openbox's is on X.")
WAYLAND_RECEIVERS = {"foot": "start_foot_receiver", "Qt text field": "start_qt_receiver"}


def measure_wayland(bench, runs):
    ascii, japanese = texts.ascii_text(), texts.japanese_text()
    relaypad = bench.start_relaypad(SendByClip="No", AutoActive="No", AutoDeactive="No")
    bench.wait_shown(relaypad, workbench.RELAYPAD_TITLE_PREFIX)
    rows, serial = [], 1
    for receiver_name in WAYLAND_RECEIVERS:
        start_receiver = getattr(bench, WAYLAND_RECEIVERS[receiver_name])
        for kind, text in (("ASCII", ascii), ("Japanese", japanese)):
            ours = _runs(bench, relaypad, start_receiver, text, runs, serial)
            serial += runs
            rows.append(Row(f"Wayland: keys into {receiver_name}, {len(text):,} {kind} characters",
                            _delivery_text(ours, len(text)), "–", "exact", all(result.exact for result in ours)))
            if receiver_name == "foot" and kind == "Japanese":
                rows.append(_window_manager_row(ours, len(text), "Wayland: compositor's CPU per delivery", "foot"))
    bench.stop(relaypad)
    return rows, WAYLAND_NOTE.format(runs=runs)
