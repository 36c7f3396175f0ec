#!/usr/bin/python3
"""Measures RelayPad on a private Xvfb desktop with openbox, each figure beside its peer in the same run.

Usage: bench/measure.py RELAYPAD QT_RECEIVER [--output FILE] [--quick]
(bench/run builds both programs in release mode and calls this.)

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
import workbench  # noqa: E402

BEGIN = "<!-- measured by bench/run: begin -->"
END = "<!-- measured by bench/run: end -->"
FULL = {"rest_seconds": 30, "starts": 10, "copies": 200, "delivery_runs": 5, "pastes": 10, "entry_runs": 10,
        "big_pastes": 1}
QUICK = {"rest_seconds": 5, "starts": 3, "copies": 20, "delivery_runs": 1, "pastes": 3, "entry_runs": 3,
         "big_pastes": 1}
MEASUREMENTS = {"rest": (idle, "rest_seconds"), "full-rest": (fullrest, "rest_seconds"),
                "start": (startup, "starts"), "clipboard": (clipboard, "copies"),
                "keystrokes": (keystrokes, "delivery_runs"), "paste": (paste, "pastes"),
                "entry": (entry, "entry_runs"), "big-paste": (bigpaste, "big_pastes")}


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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("relaypad")
    parser.add_argument("qt_receiver")
    parser.add_argument("--output", help="the Markdown file to write the table into")
    parser.add_argument("--quick", action="store_true", help="fewer and shorter runs, for trying the benchmark")
    parser.add_argument("--only", choices=MEASUREMENTS, action="append",
                        help="measure only this (may be given more than once); nothing is written")
    args = parser.parse_args()
    counts = QUICK if args.quick else FULL

    started = time.monotonic()
    when = datetime.datetime.now().astimezone().strftime("%Y-%m-%d %H:%M %Z")
    bench = workbench.Workbench(os.path.abspath(args.relaypad), os.path.abspath(args.qt_receiver))
    rows, notes = [], []
    try:
        for name, (module, count) in MEASUREMENTS.items():
            if args.only and name not in args.only:
                continue
            print(f"measuring: {name}", file=sys.stderr, flush=True)
            try:
                figures, note = module.measure(bench, counts[count])
            except Exception:
                bench.save_failure(name)
                raise
            rows += figures
            notes.append(note)
    finally:
        bench.close()

    machine = report.machine()
    print("\n".join(machine))
    print(report.table(rows))
    if args.output and not args.only:
        write_into(args.output, report.document(rows, machine, notes, when, time.monotonic() - started))
        print(f"written into {args.output}")
    if not all(row.met is not False for row in rows):
        print("some figures miss their targets", file=sys.stderr)


if __name__ == "__main__":
    main()
