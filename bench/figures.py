#!/usr/bin/env python3
"""Turns Google Benchmark JSON files into the ratios listed in figures.txt.

usage: figures.py FIGURES_FILE RESULT.json [RESULT.json ...]

Prints one line per figure, "<name>: <ratio> (goal <= <goal>)", and exits
non-zero when a figure misses its goal or one of its benchmarks did not run.

A figure names a benchmark by its run name, meaning its median real time, or
as "<run name>.<counter>", meaning the median of that user counter (for two
things timed in one loop, each into its own counter).
"""
import json
import sys


STANDARD_FIELDS = {"family_index", "per_family_instance_index", "repetitions", "repetition_index",
                   "threads", "iterations", "real_time", "cpu_time", "bytes_per_second", "items_per_second"}


def counters(b):
    return {k: v for k, v in b.items()
            if k not in STANDARD_FIELDS and isinstance(v, (int, float)) and not isinstance(v, bool)}


def median_times(paths):
    times = {}
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            if b.get("error_occurred"):
                continue
            name = b.get("run_name", b["name"])
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
            seconds = b["real_time"] * scale
            if b.get("run_type") == "aggregate":
                if b.get("aggregate_name") == "median":
                    times[name] = seconds
                    for key, value in counters(b).items():
                        times[f"{name}.{key}"] = value
            else:
                times.setdefault(name, seconds)   # a single run, without aggregates
                for key, value in counters(b).items():
                    times.setdefault(f"{name}.{key}", value)
    return times


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    times = median_times(argv[2:])
    ok = True
    with open(argv[1]) as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            name, measured, baseline, goal = line[0], line[1], line[2], float(line[3])
            if measured not in times or baseline not in times:
                print(f"{name}: missing (goal <= {goal:g})")
                ok = False
                continue
            ratio = times[measured] / times[baseline]
            print(f"{name}: {ratio:.2f} (goal <= {goal:g})")
            ok = ok and ratio <= goal
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
