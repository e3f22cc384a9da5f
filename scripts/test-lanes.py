#!/usr/bin/env python3
"""Checks by name that every test case runs in at least one lane of the test command: the
normal build (one ctest a case, or a binary whole) or the sanitizer build (each binary
whole, with the cases tests/sanitizer_lane.cmake leaves to the normal build filtered out,
binaries it leaves out whole not built there). Every case any binary of either build holds must run in one of them.
Prints the cases each lane runs, what runs in one lane only, and fails on a case in none.

usage: scripts/test-lanes.py BUILD ASAN_BUILD [--list]   (--list: every case with its lanes)
"""
import collections
import json
import os
import subprocess
import sys


def ctest_tests(build):
    shown = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True,
                           capture_output=True, text=True).stdout
    tests = []
    for t in json.loads(shown)["tests"]:
        if "command" not in t:
            continue
        p = {q["name"]: q["value"] for q in t.get("properties", [])}
        labels = p.get("LABELS", [])
        tests.append((t["name"], t["command"], labels if isinstance(labels, list) else [labels],
                      p.get("WORKING_DIRECTORY", build)))
    return tests


def gtest_cases(command, cwd, extra=()):
    """The cases a gtest binary runs with its command's own filter (none: all)."""
    args = [command[0], "--gtest_list_tests"]
    args += [a for a in command[1:] if a.startswith("--gtest_filter=")]
    args += list(extra)
    env = {k: v for k, v in os.environ.items() if k != "GTEST_FILTER"}
    out = subprocess.run(args, cwd=cwd, capture_output=True, text=True, env=env).stdout
    cases, suite = [], None
    for line in out.splitlines():
        if not line.strip() or line.startswith("Running main()"):
            continue
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
        else:
            cases.append(suite + line.split("#")[0].strip())
    return cases


def is_gtest(command):
    return any(a.startswith("--gtest") for a in command[1:])


def lane(build):
    """Names of the cases the lane runs, and every case its binaries hold."""
    runs, holds, binaries = set(), set(), {}
    for name, command, labels, cwd in ctest_tests(build):
        gtest = is_gtest(command) or "whole" in labels
        if gtest:
            binaries.setdefault(command[0], cwd)
        if gtest and not any(a.startswith("--gtest_filter=") and "." in a and
                             not a.startswith("--gtest_filter=-") for a in command):
            # A whole binary: the cases its own filter keeps.
            if "nosan" not in labels:
                runs.update(gtest_cases(command, cwd))
        elif "nosan" not in labels:
            runs.add(name)
    for exe, cwd in binaries.items():
        holds.update(gtest_cases([exe], cwd))
    # ctest names that are no gtest case (replays, scripts) count as themselves.
    return runs, holds


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build, asan = sys.argv[1], sys.argv[2]
    normal_runs, normal_holds = lane(build)
    san_runs, san_holds = lane(asan)
    every = normal_holds | san_holds | normal_runs | san_runs
    lanes = collections.defaultdict(list)
    for case in sorted(every):
        key = ("normal" if case in normal_runs else "") + (
            "+sanitizer" if case in san_runs else "")
        lanes[key.strip("+") or "none"].append(case)
    print(f"cases held by the binaries of both builds: {len(every)}")
    print(f"run by the normal build: {len(normal_runs)}; by the sanitizer build: {len(san_runs)}")
    for key in ("normal+sanitizer", "normal", "sanitizer", "none"):
        print(f"  in {key:17} {len(lanes[key]):5}")
    if "--list" in sys.argv:
        for key, cases in sorted(lanes.items()):
            for case in cases:
                print(f"{key:17} {case}")
    else:
        # The cases of the normal lane alone, by suite: what the sanitizer build leaves.
        suites = collections.Counter(c.split(".")[0] for c in lanes["normal"])
        print("left to the normal build, by suite (cases):")
        for suite, n in sorted(suites.items()):
            print(f"  {suite} {n}")
    if lanes["none"]:
        print("FAILED: cases that no lane runs:")
        for case in lanes["none"]:
            print("  " + case)
        return 1
    print("every case runs in at least one lane")
    return 0


if __name__ == "__main__":
    sys.exit(main())
