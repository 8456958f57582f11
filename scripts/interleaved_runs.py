#!/usr/bin/env python3
"""Whole processes timed in turns, each run in a freshly emptied folder.

Runs every command once per round, in a new random order each round, so that a machine
that slows down or speeds up during the measurement weighs on all commands alike. Before
each run the folder is emptied and the files the command changes are laid anew (not
timed); the command runs there with its output thrown away. Prints the median and
quartiles of each command and writes them as JSON.

--restore NAME SOURCE TARGET: before each run of the command NAME, TARGET gets SOURCE's
bytes, written out to the device (as a file a user has had for a while is), and a time an
hour back.

usage: interleaved_runs.py --folder DIR --runs N [--warmup N] [--json FILE]
                           [--restore NAME SOURCE TARGET ...]
                           -n NAME COMMAND [-n NAME COMMAND ...]
"""
import argparse
import json
import os
import random
import shlex
import statistics
import sys
import time


def empty(folder):
    for entry in os.scandir(folder):
        os.unlink(entry.path)


def restore(source, target):
    with open(source, "rb") as src:
        data = src.read()
    with open(target, "wb") as out:
        out.write(data)
        out.flush()
        os.fsync(out.fileno())
    hour_ago = time.time() - 3600
    os.utime(target, (hour_ago, hour_ago))


def run_once(argv, folder, devnull, restores=()):
    empty(folder)
    for source, target in restores:
        restore(source, target)
    start = time.perf_counter_ns()
    pid = os.posix_spawnp(argv[0], argv, os.environ,
                          file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1),
                                        (os.POSIX_SPAWN_DUP2, devnull, 2)])
    _, status = os.waitpid(pid, 0)
    elapsed = (time.perf_counter_ns() - start) / 1e9
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{shlex.join(argv)} failed (status {status})")
    return elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--runs", type=int, required=True)
    parser.add_argument("--warmup", type=int, default=5)
    parser.add_argument("--json")
    parser.add_argument("--restore", nargs=3, action="append", default=[],
                        metavar=("NAME", "SOURCE", "TARGET"))
    parser.add_argument("-n", nargs=2, action="append", metavar=("NAME", "COMMAND"),
                        required=True)
    args = parser.parse_args()

    commands = [(name, shlex.split(command)) for name, command in args.n]
    restores = {}
    for name, source, target in args.restore:
        restores.setdefault(name, []).append((os.path.abspath(source), os.path.abspath(target)))
    times = {name: [] for name, _ in commands}
    devnull = os.open(os.devnull, os.O_WRONLY)
    os.chdir(args.folder)
    for round_number in range(args.warmup + args.runs):
        order = list(commands)
        random.shuffle(order)
        for name, argv in order:
            elapsed = run_once(argv, ".", devnull, restores.get(name, ()))
            if round_number >= args.warmup:
                times[name].append(elapsed)

    results = []
    for name, argv in commands:
        t = sorted(times[name])
        q = statistics.quantiles(t, n=4)
        results.append({"command": name, "median": statistics.median(t), "p25": q[0],
                        "p75": q[2], "runs": len(t), "times": t})
        print(f"  {name:<20} median {statistics.median(t) * 1e3:7.3f} ms   "
              f"quartiles {q[0] * 1e3:.3f} .. {q[2] * 1e3:.3f} ms   ({len(t)} runs)")
    if args.json:
        with open(args.json, "w") as out:
            json.dump({"results": results}, out)


if __name__ == "__main__":
    main()
