"""RelayPad at rest: CPU over 30 s and memory, then CPU with the pointer moving over its frame; beside Xvfb and an
idle xterm on the same desktop."""

import math
import os
import time

import workbench
from report import Row

CPU_TARGET_PERCENT = 0.5
RSS_TARGET_MB = 60
# Start-up work (first paint, font loading) is not rest.
SETTLE_SECONDS = 2
MOTIONS_PER_SECOND = 250
MOTION_RADIUS = 100
MOTION_TARGET_PERCENT = 2
# The activation that the first motion over the frame brings (AutoActive) is not the steady state measured.
MOTION_SETTLE_SECONDS = 1

NOTE = (
    "- **At rest.** RelayPad with no settings file, so every option has its default: the clipboard is watched "
    "and the mouse tracked (`AutoActive`, `AutoDeactive` on), and an idle xterm beside it, both left alone for "
    "{seconds:g} s after {settle} s to settle, the pointer resting over the bare desktop. CPU is user plus system "
    "time of all threads from /proc/PID/stat (clock tick {tick:g} ms), as a share of one core; Xvfb's own CPU "
    "over the same span is the floor any X client adds to. Memory is VmRSS from /proc/PID/status and PSS "
    "(shared pages split among their users) from /proc/PID/smaps_rollup, read at the end of the span; "
    "MB = 10^6 bytes. Then the pointer moves over RelayPad's frame in a circle of {radius} px, {rate} XTest "
    "motions a second (`XTestFakeMotionEvent`, as a mouse moves, each followed by `XSync`), paced by the clock, "
    "for {motion_settle} s unmeasured (the first motion activates RelayPad) and then {seconds:g} s measured the "
    "same way; Xvfb's share then includes the benchmark's own motions. Then the same motions over the xterm, "
    "where RelayPad only follows the pointer (the mouse's switching), and over a Qt "
    "text field of the tests' own (`relaypad_test_receiver`, one `QPlainTextEdit`) for as long, measured the "
    "same way: what Qt itself costs a program for each motion over its window.")


def mb(kib):
    return f"{kib * 1024 / 1e6:.1f} MB"


def _memory_text(rss, pss):
    return f"VmRSS {mb(rss)}" + (f" (PSS {mb(pss)})" if pss is not None else "")


def cpu_shares(processes, seconds, meanwhile=None):
    """Each process's CPU time over seconds as a percentage of one core, and the span's length; meanwhile, if
    given, is called with the end of the span and runs until then (the benchmark's own load on the desktop)."""
    before = {name: workbench.cpu_seconds(pid) for name, pid in processes.items()}
    started = time.monotonic()
    if meanwhile:
        meanwhile(started + seconds)
    else:
        time.sleep(seconds)
    elapsed = time.monotonic() - started
    after = {name: workbench.cpu_seconds(pid) for name, pid in processes.items()}
    return {name: 100 * (after[name] - before[name]) / elapsed for name in processes}, elapsed


def peer_text(percent, server="Xvfb", idle="xterm"):
    return f"{server} {percent[server]:.2f} %, idle {idle} {percent[idle]:.2f} %"


def _moving_pointer(bench, frame):
    """A function that moves the pointer in a circle over frame (left, top, width, height) until the time given."""
    left, top, width, height = frame
    centre_x, centre_y = left + width // 2, top + height // 2

    def move(until):
        started = time.monotonic()
        step = 0
        while time.monotonic() < until:
            angle = 2 * math.pi * step / MOTIONS_PER_SECOND
            bench.x.move_pointer(centre_x + round(MOTION_RADIUS * math.cos(angle)),
                                 centre_y + round(MOTION_RADIUS * math.sin(angle)))
            bench.x.pump(0)
            bench.x.take_events()
            step += 1
            # Paced by the clock, not by a fixed pause: a late motion does not delay the ones after it.
            time.sleep(max(0.0, started + step / MOTIONS_PER_SECOND - time.monotonic()))
    return move


def _cpu_with_pointer_over(bench, window, processes, seconds):
    """The processes' CPU shares and the span while the pointer circles over window, after a settle unmeasured."""
    moving = _moving_pointer(bench, bench.desktop.client_geometry(window))
    moving(time.monotonic() + MOTION_SETTLE_SECONDS)
    return cpu_shares(processes, seconds, moving)


def _at_rest(bench, start_idle, server, seconds):
    """RelayPad with its defaults and an idle program beside it, left alone after settling: RelayPad, the idle
    program, the processes measured (RelayPad, the display server's name, the idle program's), their CPU shares
    and the span, and the memory of RelayPad and of the idle program at its end."""
    relaypad = bench.start_relaypad()
    bench.wait_shown(relaypad, workbench.RELAYPAD_TITLE_PREFIX)
    idle = start_idle()
    bench.wait_shown(idle)
    time.sleep(SETTLE_SECONDS)

    name = os.path.basename(idle.process.args[0])
    processes = {"RelayPad": relaypad.pid, server[0]: server[1], name: idle.pid}
    percent, elapsed = cpu_shares(processes, seconds)
    if relaypad.process.poll() is not None:
        raise RuntimeError(f"RelayPad ended at rest with status {relaypad.process.returncode}")
    return relaypad, idle, processes, percent, elapsed, workbench.memory_kib(relaypad.pid), \
        workbench.memory_kib(idle.pid)


def _rest_rows(prefix, percent, elapsed, relaypad_memory, idle_memory, server, idle):
    return [
        Row(f"{prefix}CPU at rest, {elapsed:.0f} s (% of one core)", f"{percent['RelayPad']:.2f} %",
            peer_text(percent, server, idle), f"≤ {CPU_TARGET_PERCENT} %",
            percent["RelayPad"] <= CPU_TARGET_PERCENT),
        Row(f"{prefix}Memory at rest", _memory_text(*relaypad_memory), f"{idle} " + _memory_text(*idle_memory),
            f"VmRSS ≤ {RSS_TARGET_MB} MB", relaypad_memory[0] * 1024 / 1e6 <= RSS_TARGET_MB),
    ]


def measure(bench, seconds):
    relaypad, xterm, processes, percent, elapsed, relaypad_memory, xterm_memory = _at_rest(
        bench, bench.start_xterm, ("Xvfb", bench.desktop.server_pid()), seconds)
    motion, motion_elapsed = _cpu_with_pointer_over(bench, relaypad.window, processes, seconds)
    elsewhere, _ = _cpu_with_pointer_over(bench, xterm.window, processes, seconds)
    bench.x.move_pointer(*workbench.REST_POINT)
    bench.stop(xterm)
    bench.stop(relaypad)
    field = bench.start_qt_receiver("Qt field under the pointer")
    field_motion, _ = _cpu_with_pointer_over(bench, field.window, {"field": field.pid}, seconds)
    bench.x.move_pointer(*workbench.REST_POINT)
    bench.stop(field)

    note = NOTE.format(seconds=seconds, settle=SETTLE_SECONDS, tick=workbench.CLOCK_TICK * 1000,
                       radius=MOTION_RADIUS, rate=MOTIONS_PER_SECOND, motion_settle=MOTION_SETTLE_SECONDS)
    return [
        *_rest_rows("", percent, elapsed, relaypad_memory, xterm_memory, "Xvfb", "xterm"),
        Row(f"CPU with the pointer moving over RelayPad, {MOTIONS_PER_SECOND} motions/s, {motion_elapsed:.0f} s",
            f"{motion['RelayPad']:.2f} %",
            peer_text(motion) + f"; a Qt text field under the same motions {field_motion['field']:.2f} %; "
            f"RelayPad with them over the xterm {elsewhere['RelayPad']:.2f} %",
            f"≤ {MOTION_TARGET_PERCENT} %",
            motion["RelayPad"] <= MOTION_TARGET_PERCENT),
    ], note


WAYLAND_NOTE = (
    "- **At rest on Wayland.** As above on the headless sway (`RELAYPAD_BACKEND=wayland`), an idle foot "
    "terminal beside RelayPad, for {seconds:g} s after {settle} s to settle; sway's own CPU over the same span "
    "is the floor any Wayland client adds to. No pointer moves: Wayland tells no program where it is outside "
    "its own windows.")


def measure_wayland(bench, seconds):
    relaypad, foot, _, percent, elapsed, relaypad_memory, foot_memory = _at_rest(
        bench, bench.start_foot, ("sway", bench.window_manager_pid), seconds)
    bench.stop(foot)
    bench.stop(relaypad)
    return _rest_rows("Wayland: ", percent, elapsed, relaypad_memory, foot_memory, "sway", "foot"), \
        WAYLAND_NOTE.format(seconds=seconds, settle=SETTLE_SECONDS)
