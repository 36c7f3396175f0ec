"""The memory a paste of a big text takes: RelayPad's peak above its resting size while it pastes 10 MB."""

import time

import texts
import workbench
from report import Row

BYTES = 10_000_000
PEAK_FACTOR_TARGET = 4
POLL_SECONDS = 0.005
TIMEOUT_SECONDS = 180

NOTE = (
    "- **Memory of a big paste.** RelayPad with `SendByClip=Yes AutoActive=No AutoDeactive=No`, its edit box "
    "holding a {mb} MB ASCII text (collected as at the keystroke figures), the target an xterm receiver as "
    "above but without echo, so that xterm does not draw the text too. Once RelayPad has used no CPU for "
    "0.5 s, its VmRSS is the resting size; the peak is VmHWM from /proc/PID/status after the paste, having been "
    "set back to the resting size just before it (`echo 5 > /proc/PID/clear_refs`; where the kernel refuses, "
    "the highest VmRSS read every {poll:g} ms), read once the receiver's file holds the whole text and "
    "RelayPad has come to rest again (the earlier clipboard put back), when the VmRSS is read once more. N is "
    "the text's size in bytes.")


def measure(bench, runs):
    del runs  # one paste: each takes seconds, and the peak is of that paste alone
    relaypad = bench.start_relaypad(SendByClip="Yes", AutoActive="No", AutoDeactive="No")
    bench.wait_shown(relaypad, workbench.RELAYPAD_TITLE_PREFIX)
    receiver = bench.start_xterm_receiver("bench big paste receiver", echo=False)
    text = texts.ascii_text(BYTES, seed=6)
    bench.put_edit_text(relaypad, text, receiver.window, timeout=TIMEOUT_SECONDS)
    bench.set_target(receiver.title)
    bench.wait_until_idle(relaypad.pid)
    resting = workbench.status_kib(relaypad.pid, "VmRSS")
    reset = workbench.reset_peak_memory(relaypad.pid)
    expected = text.encode("utf-8")
    started = bench.press_shift_enter_in_edit_box()
    polled = resting
    deadline = started + TIMEOUT_SECONDS
    while (receiver.content_size() < len(expected)) and time.monotonic() < deadline:
        polled = max(polled, workbench.status_kib(relaypad.pid, "VmRSS"))
        bench.x.pump(POLL_SECONDS)
    arrived = time.monotonic()
    bench.release_shift()
    bench.wait_until_idle(relaypad.pid)
    peak = workbench.status_kib(relaypad.pid, "VmHWM") if reset else polled
    after = workbench.status_kib(relaypad.pid, "VmRSS")
    exact = receiver.content() == expected
    bench.stop(receiver)
    bench.stop(relaypad)

    above = (peak - resting) * 1024
    ours = (f"peak {above / 1e6:.1f} MB above the resting VmRSS of {resting * 1024 / 1e6:.1f} MB "
            f"({above / BYTES:.1f} × N{'' if reset else ', polled'}), {(after - resting) * 1024 / 1e6:.1f} MB "
            f"of it still held at rest afterwards; "
            f"{'exact' if exact else 'NOT exact'} in {arrived - started:.1f} s")
    return [Row(f"Memory of a paste of N = {BYTES // 1_000_000} MB into xterm", ours, "–",
                f"peak < {PEAK_FACTOR_TARGET} × N above resting", exact and above < PEAK_FACTOR_TARGET * BYTES)], \
        NOTE.format(mb=BYTES // 1_000_000, poll=POLL_SECONDS * 1000)
