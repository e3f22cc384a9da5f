#!/usr/bin/env python3
"""Runs a build folder's tests as ctest would (its commands, folders, environments and
PROCESSORS, a fixture's setups before the tests that need it, a test after those of the
run it DEPENDS on) and prints what each cost in
CPU time: user + sys of the test process and every child it waited for, which wall times
under a loaded machine hide.

usage: scripts/test-cpu.py BUILD [-j JOBS] [-L LABEL | -LE LABEL] [-R REGEX] [--top N]
Extra environment for every test (the sanitizer options, a seed) comes from the caller's.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import threading
import time


def props(test):
    return {p["name"]: p["value"] for p in test.get("properties", [])}


def labels(p):
    v = p.get("LABELS", [])
    return v if isinstance(v, list) else [v]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("-j", type=int, default=6)
    ap.add_argument("-L", dest="label")
    ap.add_argument("-LE", dest="exclude")
    ap.add_argument("-R", dest="regex")
    ap.add_argument("--top", type=int, default=20)
    ap.add_argument("--timeout", type=float, default=1500)
    ap.add_argument("--out", help="file for every test's figures (name wall cpu rc)")
    a = ap.parse_args()

    shown = subprocess.run(["ctest", "--show-only=json-v1"], cwd=a.build, check=True,
                           capture_output=True, text=True).stdout
    tests = []
    for t in json.loads(shown)["tests"]:
        p = props(t)
        if "command" not in t:
            continue
        if a.label and a.label not in labels(p):
            continue
        if a.exclude and a.exclude in labels(p):
            continue
        if a.regex and not re.search(a.regex, t["name"]):
            continue
        tests.append((t["name"], t["command"], p))

    # Longest first, from ctest's own timings of earlier runs.
    cost = {}
    data = os.path.join(a.build, "Testing/Temporary/CTestCostData.txt")
    if os.path.exists(data):
        for line in open(data):
            f = line.split()
            if line.startswith("---"):
                break
            if len(f) == 3:
                cost[f[0]] = float(f[2])
    setups = [t for t in tests if t[2].get("FIXTURES_SETUP")]
    rest = sorted((t for t in tests if not t[2].get("FIXTURES_SETUP")),
                  key=lambda t: -cost.get(t[0], 0))

    lock = threading.Condition()
    free = [a.j]
    results = []

    def run(test):
        name, cmd, p = test
        need = min(int(p.get("PROCESSORS", 1)), a.j)
        env = dict(os.environ)
        for kv in p.get("ENVIRONMENT", []):
            k, _, v = kv.partition("=")
            env[k] = v
        t0 = time.monotonic()
        proc = subprocess.Popen(cmd, cwd=p.get("WORKING_DIRECTORY", a.build), env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        limit = float(p.get("TIMEOUT", a.timeout))
        timer = threading.Timer(limit, lambda: os.killpg(proc.pid, 9))
        timer.start()
        _, status, ru = os.wait4(proc.pid, 0)
        timer.cancel()
        wall = time.monotonic() - t0
        cpu = ru.ru_utime + ru.ru_stime
        rc = os.waitstatus_to_exitcode(status)
        if p.get("WILL_FAIL"):
            rc = 0 if rc != 0 else 1
        with lock:
            free[0] += need
            results.append((name, wall, cpu, rc))
            lock.notify_all()
        print(f"{len(results):4}/{len(tests)} {wall:7.1f} s wall {cpu:8.1f} s cpu rc {rc:3} {name}",
              flush=True)
        ended[name].set()

    t_start = time.monotonic()
    def take(t):
        # At most JOBS processors' worth of tests in flight.
        with lock:
            need = min(int(t[2].get("PROCESSORS", 1)), a.j)
            while free[0] < need:
                lock.wait()
            free[0] -= need

    # The fixtures' setups start first; a test that requires a fixture starts once its
    # setups ended, one that depends on tests of the run once they ended, every other one
    # beside them.
    def names(v):
        return v if isinstance(v, list) else [v]
    ended = {t[0]: threading.Event() for t in tests}
    setups_of = {}
    for t in setups:
        for f in names(t[2]["FIXTURES_SETUP"]):
            setups_of.setdefault(f, []).append(ended[t[0]])

    def run_setup(t):
        run(t)

    def run_after(t, waits):
        for e in waits:
            e.wait()
        take(t)
        run(t)

    threads = []
    for t in setups:
        take(t)
        threads.append(threading.Thread(target=run_setup, args=(t,)))
        threads[-1].start()
    for t in rest:
        waits = [e for f in names(t[2].get("FIXTURES_REQUIRED", []))
                 for e in setups_of.get(f, [])]
        waits += [ended[d] for d in names(t[2].get("DEPENDS", [])) if d in ended]
        if waits:
            th = threading.Thread(target=run_after, args=(t, waits))
        else:
            take(t)
            th = threading.Thread(target=run, args=(t,))
        th.start()
        threads.append(th)
    for th in threads:
        th.join()
    total_wall = time.monotonic() - t_start

    if a.out:
        with open(a.out, "w") as f:
            for name, wall, cpu, rc in sorted(results):
                f.write(f"{name} {wall:.1f} {cpu:.1f} {rc}\n")
    total_cpu = sum(r[2] for r in results)
    failed = [r[0] for r in results if r[3] != 0]
    print(f"\n{len(results)} tests, wall {total_wall:.0f} s, CPU {total_cpu:.0f} s, "
          f"{len(failed)} failed: {' '.join(failed)}")
    print(f"\nthe {a.top} costliest by CPU (s):  cpu  wall  name")
    for name, wall, cpu, rc in sorted(results, key=lambda r: -r[2])[:a.top]:
        print(f"{cpu:8.1f} {wall:7.1f}  {name}{'' if rc == 0 else '  (rc %d)' % rc}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
