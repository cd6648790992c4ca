#!/usr/bin/env python3
"""Prints one table of benchmark figures from Google Benchmark JSON files (one file per executable),
each figure beside the reference of the same run that bench/run's naming rule pairs it with."""

import json
import os
import re
import sys

NANOSECONDS_PER_UNIT = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
REFERENCE_WORD = "reference"
# Name parts that say how a benchmark was run rather than what it measures.
RUN_SETTING = re.compile(r"^(manual_time|real_time|process_time|\w+:.*)$")


def words(text):
    return set(word for word in re.split(r"[^A-Za-z0-9]+", text) if word)


class Run:
    def __init__(self, entry):
        self.name = entry["run_name"]
        parts = self.name.split("/")
        self.base = parts[0]
        self.arguments = [part for part in parts[1:] if not RUN_SETTING.match(part)]
        self.words = words(self.base) - {REFERENCE_WORD}
        self.is_reference = REFERENCE_WORD in words(self.base)
        self.nanoseconds = entry["real_time"] * NANOSECONDS_PER_UNIT[entry["time_unit"]]


def runs_of(report):
    """One run per benchmark: the median when the benchmark was repeated, else its only run."""
    chosen = {}
    for entry in report["benchmarks"]:
        if "error_occurred" in entry and entry["error_occurred"]:
            continue
        is_median = entry.get("run_type") == "aggregate" and entry.get("aggregate_name") == "median"
        if entry.get("run_type") == "iteration" and entry["run_name"] not in chosen:
            chosen[entry["run_name"]] = Run(entry)
        elif is_median:
            chosen[entry["run_name"]] = Run(entry)
    return list(chosen.values())


def reference_for(figure, runs):
    references = [run for run in runs if run.is_reference]
    if len(references) == 1:
        return references[0]
    same_arguments = [ref for ref in references if ref.arguments == figure.arguments] or references
    best = max(same_arguments, key=lambda ref: len(ref.words & figure.words), default=None)
    if best is not None and best.words & figure.words:
        return best
    following = runs[runs.index(figure) + 1:]
    return next((run for run in following if run.is_reference), None)


def readable(nanoseconds):
    for unit in ("s", "ms", "us"):
        if nanoseconds >= NANOSECONDS_PER_UNIT[unit]:
            return f"{nanoseconds / NANOSECONDS_PER_UNIT[unit]:.3g} {unit}"
    return f"{nanoseconds:.3g} ns"


def rows_of(executable, runs):
    for figure in (run for run in runs if not run.is_reference):
        reference = reference_for(figure, runs)
        if reference is None:
            yield [executable, figure.name, readable(figure.nanoseconds), "(none)", "", ""]
        else:
            yield [executable, figure.name, readable(figure.nanoseconds), reference.name,
                   readable(reference.nanoseconds), f"{figure.nanoseconds / reference.nanoseconds:.3f}"]


def print_table(rows):
    header = ["executable", "figure", "time", "reference", "time", "ratio"]
    widths = [max(len(row[column]) for row in [header] + rows) for column in range(len(header))]
    for row in [header] + rows:
        print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())


def main(paths):
    rows = []
    for path in paths:
        with open(path) as report_file:
            report = json.load(report_file)
        executable = os.path.splitext(os.path.basename(path))[0]
        rows.extend(rows_of(executable, runs_of(report)))
    print_table(rows)


if __name__ == "__main__":
    main(sys.argv[1:])
