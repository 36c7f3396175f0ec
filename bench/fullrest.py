"""RelayPad at rest holding big texts: a 10 MB clipboard, both histories full; beside Xvfb and an idle xterm, as at
rest."""

import time

import idle
import texts
import workbench
import xclient
from report import Row

HISTORY_ENTRIES = 8  # HistoryNo and ClipHistoryNo by default
ENTRY_BYTES = 1_000_000
CLIPBOARD_BYTES = 10_000_000
CPU_TARGET_PERCENT = 0.2

NOTE = (
    "- **At rest with big texts.** RelayPad with its defaults. Its transfer history "
    "is filled with {entries} short texts typed into the edit box and put on the clipboard from there "
    "(`MnTransCopyClip`, Alt+T P), then its clipboard history with {big} texts of {entry} MB and one of "
    "{clipboard} MB, each copied by `xclip -i` in the running state with the edit box's text selected (so that "
    "it replaces it) and seen arriving as at the clipboard figure; then the edit box is emptied (Alt+X, Ctrl+A, Delete) and the "
    "running state left, the 10 MB text staying on the clipboard. CPU as at rest, over {seconds:g} s after "
    "{settle} s to settle, with the VmRSS at the end.")


def _fill_transfer_history(bench, relaypad):
    for index in range(HISTORY_ENTRIES):
        bench.activate(relaypad.window)
        bench.keys("alt+x", "ctrl+a")
        bench.type(f"transfer history entry {index}")
        bench.x.take_events()
        bench.keys("alt+t", "p")
        bench.x.wait_for(lambda: any(isinstance(event, xclient.SelectionChange) and event.selection == "CLIPBOARD"
                                     for event in bench.x.events), "RelayPad's copy")


def _fill_clipboard_history(bench, relaypad, other):
    sizes = [ENTRY_BYTES] * (HISTORY_ENTRIES - 1) + [CLIPBOARD_BYTES]
    bench.set_running(relaypad, True)
    for index, size in enumerate(sizes):
        bench.activate(relaypad.window)
        bench.keys("alt+x", "ctrl+a")
        bench.collect(relaypad, texts.ascii_text(size, seed=10 + index), other.window, timeout=120)
    bench.set_running(relaypad, False)
    bench.clear_edit_box()


def measure(bench, seconds):
    relaypad = bench.start_relaypad()
    bench.wait_shown(relaypad, workbench.RELAYPAD_TITLE_PREFIX)
    xterm = bench.start_xterm()
    bench.wait_shown(xterm)
    _fill_transfer_history(bench, relaypad)
    _fill_clipboard_history(bench, relaypad, xterm)
    if relaypad.process.poll() is not None:
        raise RuntimeError(f"RelayPad ended while its histories were filled, status {relaypad.process.returncode}")
    bench.activate(xterm.window)
    bench.x.move_pointer(*workbench.REST_POINT)
    bench.wait_until_idle(relaypad.pid)
    time.sleep(idle.SETTLE_SECONDS)

    processes = {"RelayPad": relaypad.pid, "Xvfb": bench.desktop.server_pid(), "xterm": xterm.pid}
    resting, elapsed = idle.cpu_shares(processes, seconds)
    if relaypad.process.poll() is not None:
        raise RuntimeError(f"RelayPad ended at rest with status {relaypad.process.returncode}")
    memory = workbench.memory_kib(relaypad.pid)[0]
    bench.stop(xterm)
    bench.stop(relaypad)

    note = NOTE.format(entries=HISTORY_ENTRIES, big=HISTORY_ENTRIES - 1, entry=ENTRY_BYTES // 1_000_000,
                       clipboard=CLIPBOARD_BYTES // 1_000_000, seconds=seconds, settle=idle.SETTLE_SECONDS)
    return [
        Row(f"CPU at rest with a {CLIPBOARD_BYTES // 1_000_000} MB clipboard and full histories, {elapsed:.0f} s",
            f"{resting['RelayPad']:.2f} % (VmRSS {idle.mb(memory)})", idle.peer_text(resting),
            f"≤ {CPU_TARGET_PERCENT} %", resting["RelayPad"] <= CPU_TARGET_PERCENT),
    ], note
