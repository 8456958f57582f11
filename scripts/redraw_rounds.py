#!/usr/bin/env python3
"""Rounds of the redraw timing programs (bench/wine/redraw_timer) taken in turns.

Starts every program once, as a long-lived process (so that Wine's start-up weighs on no
round), waits for its "ready", then in each round sends each one "round" in a new random
order and reads its line of medians. Prints the median over the rounds of each program's
round medians, and writes all of them as JSON: {name: {case: {"median": us, "rounds": [..]}}}.

usage: redraw_rounds.py --rounds N [--warmup N] [--json FILE] -n NAME COMMAND [-n ...]
"""
import argparse
import json
import random
import shlex
import statistics
import subprocess
import sys


def read_line(name, process):
    line = process.stdout.readline()
    if not line:
        sys.exit(f"redraw_rounds.py: {name} ended early (status {process.wait()})")
    return line.strip()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, required=True)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--json")
    parser.add_argument("-n", nargs=2, action="append", metavar=("NAME", "COMMAND"),
                        required=True)
    args = parser.parse_args()

    processes = {}
    for name, command in args.n:
        processes[name] = subprocess.Popen(shlex.split(command), stdin=subprocess.PIPE,
                                           stdout=subprocess.PIPE, text=True, bufsize=1)
        if read_line(name, processes[name]) != "ready":
            sys.exit(f"redraw_rounds.py: {name} did not start")
    rounds = {name: {} for name in processes}
    for number in range(args.warmup + args.rounds):
        order = list(processes.items())
        random.shuffle(order)
        for name, process in order:
            process.stdin.write("round\n")
            process.stdin.flush()
            figures = dict(field.split("=") for field in read_line(name, process).split())
            if number >= args.warmup:
                for case, value in figures.items():
                    rounds[name].setdefault(case, []).append(float(value))
    for name, process in processes.items():
        process.stdin.write("quit\n")
        process.stdin.close()
        if process.wait() != 0:
            sys.exit(f"redraw_rounds.py: {name} failed (status {process.returncode})")

    result = {name: {case: {"median": statistics.median(values), "rounds": values}
                     for case, values in cases.items()}
              for name, cases in rounds.items()}
    for name, cases in result.items():
        print(f"{name}: " + ", ".join(f"{case} {figure['median']:.1f} us"
                                      for case, figure in cases.items()))
    if args.json:
        with open(args.json, "w") as out:
            json.dump(result, out, indent=1)


if __name__ == "__main__":
    main()
