"""Keystroke delivery into xterm and into a Qt text field, RelayPad beside `xdotool type` at its default delay."""

import difflib
import subprocess
import time

import texts
import workbench
from report import Row, median

ASCII_FACTOR_TARGET = 30
JAPANESE_RATE_TARGET = 300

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
    "receiver, not RelayPad, sets the pace.")

RECEIVERS = {"xterm": workbench.Workbench.start_xterm_receiver,
             "Qt text field": workbench.Workbench.start_qt_receiver}


class Result:
    def __init__(self, characters, seconds, exact, wrong, receiver_busy):
        self.rate = characters / seconds if seconds > 0 else float("inf")
        self.exact = exact
        self.wrong = wrong  # characters of the text missing or replaced in what arrived
        self.receiver_busy = receiver_busy / seconds if seconds > 0 else 0  # its CPU time, a share of the span


def _result(text, started, arrived, content, receiver_busy):
    expected = text.encode("utf-8")
    received = (content or b"").decode("utf-8", "replace")
    right = sum(block.size for block in difflib.SequenceMatcher(None, text, received, autojunk=False)
                .get_matching_blocks())
    return Result(len(text), arrived - started, content == expected, len(text) - right, receiver_busy)


def _relaypad_run(bench, relaypad, start_receiver, title, text):
    receiver = start_receiver(title)
    bench.put_edit_text(relaypad, text, receiver.window)
    bench.set_target(title)
    busy = workbench.exact_cpu_seconds(receiver.pid)
    started = bench.press_shift_enter_in_edit_box()
    arrived, content = bench.watch_delivery(receiver, text.encode("utf-8"))
    busy = workbench.exact_cpu_seconds(receiver.pid) - busy
    bench.release_shift()
    bench.stop(receiver)
    bench.wait_until_idle(bench.window_manager_pid)
    return _result(text, started, arrived, content, busy)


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


def measure(bench, runs):
    cases = (("ASCII", texts.ascii_text()), ("Japanese", texts.japanese_text()))
    # The peer types first, on the keyboard as the user has it: RelayPad keeps its spare keys bound while it
    # runs, which would put the Japanese characters on the keyboard for xdotool too.
    peers = {}
    serial = 0
    for receiver_name, starter in RECEIVERS.items():
        for kind, text in cases:
            serial += 1
            peers[receiver_name, kind] = _xdotool_run(
                bench, lambda title, starter=starter: starter(bench, title), f"bench receiver {serial}", text)
    relaypad = bench.start_relaypad(SendByClip="No", AutoActive="No", AutoDeactive="No")
    bench.wait_shown(relaypad, workbench.RELAYPAD_TITLE_PREFIX)
    rows = []
    for receiver_name, starter in RECEIVERS.items():
        def start_receiver(title, starter=starter):
            return starter(bench, title)

        for kind, text in cases:
            ours = []
            for _ in range(runs):
                serial += 1
                ours.append(_relaypad_run(bench, relaypad, start_receiver, f"bench receiver {serial}", text))
            peer = peers[receiver_name, kind]
            ours_rate = median(result.rate for result in ours)
            slowest = min(result.rate for result in ours)
            all_exact = all(result.exact for result in ours)
            figure = f"Keys into {receiver_name}, {len(text):,} {kind} characters"
            busy = median(result.receiver_busy for result in ours)
            relaypad_text = (f"{_rate(ours_rate)} (slowest {_rate(slowest)}), {_exactness(ours, len(text))}, "
                             f"receiver busy {busy:.0%}")
            peer_text = f"xdotool {_rate(peer.rate)}, {_exactness([peer], len(text))}"
            if kind == "ASCII":
                factor = ours_rate / peer.rate
                met = all_exact and factor >= ASCII_FACTOR_TARGET
                rows.append(Row(figure, f"{relaypad_text}; {factor:.0f} × xdotool", peer_text,
                                f"exact, ≥ {ASCII_FACTOR_TARGET} × xdotool", met))
            else:
                rows.append(Row(figure, relaypad_text, peer_text, f"exact at ≥ {JAPANESE_RATE_TARGET} chars/s",
                                all_exact and ours_rate >= JAPANESE_RATE_TARGET))
    bench.stop(relaypad)
    return rows, NOTE.format(ascii=f"{len(cases[0][1]):,}", japanese=len(cases[1][1]), line=texts.LINE_LENGTH,
                             runs=runs)
