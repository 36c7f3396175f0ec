#!/usr/bin/python3
"""Measures RelayPad on a private Xvfb desktop with openbox, each figure beside its peer in the same run, and
some of them again on a private headless sway.

Usage: bench/measure.py RELAYPAD QT_RECEIVER [--sway-driver DRIVER] [--output FILE] [--quick]
(bench/run builds the programs in release mode and calls this.) Without DRIVER, or where sway is not installed,
the Wayland figures are skipped, which a line says.

Prints one table and writes it, with the machine it ran on, into the measured part of FILE (docs/performance.md):
the text between the two bench/run markers is replaced, everything around it is kept.
"""

import argparse
import datetime
import os
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
import bigpaste  # noqa: E402
import clipboard  # noqa: E402
import entry  # noqa: E402
import fullrest  # noqa: E402
import idle  # noqa: E402
import keystrokes  # noqa: E402
import paste  # noqa: E402
import report  # noqa: E402
import startup  # noqa: E402
import wayland  # noqa: E402
import workbench  # noqa: E402

BEGIN = "<!-- measured by bench/run: begin -->"
END = "<!-- measured by bench/run: end -->"
FULL = {"rest_seconds": 30, "starts": 10, "copies": 200, "delivery_runs": 5, "pastes": 10, "entry_runs": 10,
        "big_pastes": 1}
QUICK = {"rest_seconds": 5, "starts": 3, "copies": 20, "delivery_runs": 1, "pastes": 3, "entry_runs": 3,
         "big_pastes": 1}
X11, WAYLAND = "X11", "Wayland"
MEASUREMENTS = {"rest": (idle.measure, "rest_seconds", X11), "full-rest": (fullrest.measure, "rest_seconds", X11),
                "start": (startup.measure, "starts", X11), "clipboard": (clipboard.measure, "copies", X11),
                "keystrokes": (keystrokes.measure, "delivery_runs", X11), "paste": (paste.measure, "pastes", X11),
                "entry": (entry.measure, "entry_runs", X11), "big-paste": (bigpaste.measure, "big_pastes", X11),
                "wayland-rest": (idle.measure_wayland, "rest_seconds", WAYLAND),
                "wayland-clipboard": (clipboard.measure_wayland, "copies", WAYLAND),
                "wayland-keystrokes": (keystrokes.measure_wayland, "delivery_runs", WAYLAND)}


def write_into(path, block):
    """Replaces the measured part of path by block, or creates the file with it."""
    measured = f"{BEGIN}\n{block}\n{END}"
    if os.path.exists(path):
        with open(path, encoding="utf-8") as existing:
            text = existing.read()
        if BEGIN in text and END in text:
            text = text[:text.index(BEGIN)] + measured + text[text.index(END) + len(END):]
        else:
            text = text.rstrip("\n") + "\n\n" + measured + "\n"
    else:
        text = "# Performance\n\n" + measured + "\n"
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def open_bench(desktop, programs, sway_driver):
    """The desktop's bench; raises wayland.Unavailable when there is no sway to measure on."""
    if desktop == X11:
        return workbench.Workbench(*programs)
    if not sway_driver:
        raise wayland.Unavailable("no sway driver was given (--sway-driver)")
    return wayland.SwayBench(os.path.abspath(sway_driver), *programs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("relaypad")
    parser.add_argument("qt_receiver")
    parser.add_argument("--sway-driver", help="relaypad_sway_bench_driver, for the figures on Wayland")
    parser.add_argument("--output", help="the Markdown file to write the table into")
    parser.add_argument("--quick", action="store_true", help="fewer and shorter runs, for trying the benchmark")
    parser.add_argument("--only", choices=MEASUREMENTS, action="append",
                        help="measure only this (may be given more than once); nothing is written")
    args = parser.parse_args()
    counts = QUICK if args.quick else FULL

    started = time.monotonic()
    when = datetime.datetime.now().astimezone().strftime("%Y-%m-%d %H:%M %Z")
    programs = os.path.abspath(args.relaypad), os.path.abspath(args.qt_receiver)
    benches, skipped = {}, None
    rows, notes = [], []
    try:
        for name, (measurement, count, desktop) in MEASUREMENTS.items():
            if args.only and name not in args.only:
                continue
            if desktop not in benches:
                try:
                    benches[desktop] = open_bench(desktop, programs, args.sway_driver)
                except wayland.Unavailable as reason:
                    benches[desktop] = None
                    skipped = f"The {desktop} figures are skipped: {reason}."
                    print(skipped, flush=True)
                    notes.append(f"- **{desktop}.** {skipped}")
            bench = benches[desktop]
            if bench is None:
                continue
            print(f"measuring: {name}", file=sys.stderr, flush=True)
            try:
                figures, note = measurement(bench, counts[count])
            except Exception:
                bench.save_failure(name)
                raise
            rows += figures
            notes.append(note)
    finally:
        for bench in benches.values():
            if bench is not None:
                bench.close()

    machine = report.machine()
    print("\n".join(machine))
    print(report.table(rows))
    if skipped:
        print(skipped)
    if args.output and not args.only:
        write_into(args.output, report.document(rows, machine, notes, when, time.monotonic() - started))
        print(f"written into {args.output}")
    if not all(row.met is not False for row in rows):
        print("some figures miss their targets", file=sys.stderr)


if __name__ == "__main__":
    main()
