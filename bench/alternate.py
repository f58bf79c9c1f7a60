#!/usr/bin/env python3
"""Runs shell commands in alternation and prints the median of each.

    alternate.py [--warmup N] [--rounds N] [--json FILE] --case NAME PREP CMD [--case ...]

Each round runs every case once, in turn (the order rotates from round to round), so that a
slow spell of a shared machine falls on all of them alike; the --warmup rounds (default 1)
run the same way first and are not recorded, so that caches, page cache and CPU clocks are
in their steady state when timing starts. FILE keeps every round's sample, in round order,
so that ratios can be taken round by round. PREP runs untimed before CMD
(`true` for nothing). Besides the wall time of CMD and its CPU time (user + system, of
every process it ran, from the kernel's accounting of waited-for children), every `-Ztime-passes` line in its output
(`time: 1.234; rss: ... name`) is recorded under its pass name; the median of each goes into
the table and into FILE as JSON. A failing command stops everything.
"""

import argparse
import json
import re
import resource
import statistics
import subprocess
import sys
import time

PASS = re.compile(r"^time:\s+([0-9.]+);.*?\s(\S+)\s*$")


def run(shell, capture):
    result = subprocess.run(["bash", "-c", shell], capture_output=capture, text=True)
    if result.returncode != 0:
        if capture:
            sys.stderr.write(result.stdout[-4000:] + result.stderr[-4000:])
        sys.exit(f"command failed ({result.returncode}): {shell}")
    return (result.stdout or "") + (result.stderr or "")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--json")
    parser.add_argument("--case", nargs=3, action="append", metavar=("NAME", "PREP", "CMD"),
                        required=True)
    args = parser.parse_args()
    samples = {name: {} for name, _, _ in args.case}
    cases = list(args.case)
    for r in range(-args.warmup, args.rounds):
        order = cases[r % len(cases):] + cases[:r % len(cases)]
        for name, prep, cmd in order:
            run(prep, capture=True)
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            start = time.perf_counter()
            output = run(cmd, capture=True)
            wall = time.perf_counter() - start
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            cpu = (after.ru_utime + after.ru_stime) - (before.ru_utime + before.ru_stime)
            if r < 0:
                continue
            record = samples[name]
            record.setdefault("wall", []).append(wall)
            record.setdefault("cpu", []).append(cpu)
            passes = {}
            for line in output.splitlines():
                m = PASS.match(line.strip())
                if m:
                    # A pass that runs several times (per crate item) is summed.
                    passes[m.group(2)] = passes.get(m.group(2), 0.0) + float(m.group(1))
            for key, value in passes.items():
                record.setdefault(key, []).append(value)
        what = f"warm-up round {r + args.warmup + 1}" if r < 0 else f"round {r + 1}/{args.rounds}"
        print(f"{what} done", file=sys.stderr, flush=True)
    medians = {name: {k: statistics.median(v) for k, v in rec.items()}
               for name, rec in samples.items()}
    for name, rec in medians.items():
        shown = ", ".join(f"{k} {rec[k]:.3f} s" for k in ("wall", "cpu", "macro_expand_crate", "total")
                          if k in rec)
        print(f"{name}: {shown}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"rounds": args.rounds, "medians": medians, "samples": samples}, f,
                      indent=1)


if __name__ == "__main__":
    main()
