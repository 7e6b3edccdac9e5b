#!/usr/bin/env python3
"""Runs every registered test (the same tests as `ctest`) in fewer processes.

CTest starts one process per test, and starting a test binary (loading Qt and the
program's libraries, the offscreen platform) costs about a fifth of a second, more
than most tests take. This runner asks CTest for the registered tests, runs them in
groups of consecutive tests of one binary (`--gtest_filter` with the group's names),
several groups at once, and reads each group's results from GoogleTest's JSON report.
A test that fails in a group, or that a group did not get to (a crash, a time-out), is
run again alone in a fresh process exactly as CTest would run it; only its result alone
counts. So a test never fails here because an earlier test of its group left something
behind, and a failure is reported with the output of the test run alone. A test that
failed in its group and passed alone is listed at the end as a finding, with what it
printed in the group: it depends on the order, on state another test left, or on
timing, and that is a fault of the tests to mend. A test that is not one GoogleTest
test (a command such as the program's list of commands without a window) runs in a
process of its own from the start and is printed as such, never as run again alone.

Usage: run_tests.py [-j N] [--group N] [--timeout S] [BUILD_DIR]
Exit status 0 when every test passed (or was skipped), 1 otherwise.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile
import time


def registered_tests(build):
    out = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True,
                         stdout=subprocess.PIPE).stdout
    tests = []
    for t in json.loads(out)["tests"]:
        props = {p["name"]: p["value"] for p in t.get("properties", [])}
        if props.get("DISABLED"):
            continue
        env = dict(os.environ)
        for kv in props.get("ENVIRONMENT", []):
            k, _, v = kv.partition("=")
            env[k] = v
        cmd = t["command"]
        gtest = [a for a in cmd[1:] if a.startswith("--gtest_filter=")]
        tests.append({
            "name": t["name"],
            "command": cmd,
            "binary": cmd[0],
            "filter": gtest[0][len("--gtest_filter="):] if gtest else None,
            "extra": [a for a in cmd[1:] if not a.startswith("--gtest_filter=")],
            "env": env,
            "cwd": props.get("WORKING_DIRECTORY", build),
            "timeout": float(props.get("TIMEOUT", 1500)),
        })
    return tests


def cost_data(build):
    """Seconds each test took in CTest's or this runner's last run, where known."""
    costs = {}
    for name in ("Testing/Temporary/CTestCostData.txt", "Testing/Temporary/kv_test_costs.json"):
        path = os.path.join(build, name)
        if not os.path.exists(path):
            continue
        if path.endswith(".json"):
            with open(path, encoding="utf-8") as f:
                costs.update(json.load(f))
            continue
        with open(path, encoding="utf-8") as f:
            for line in f:
                parts = line.split()
                if line.startswith("---"):
                    break
                if len(parts) >= 3:
                    try:
                        costs[parts[0]] = float(parts[2])
                    except ValueError:
                        pass
    return costs


def run_alone(t):
    start = time.monotonic()
    try:
        r = subprocess.run(t["command"], cwd=t["cwd"], env=t["env"], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, timeout=t["timeout"])
        out = r.stdout.decode("utf-8", "replace")
        status = "passed" if r.returncode == 0 else "failed"
        if status == "passed" and "[  SKIPPED ]" in out:
            status = "skipped"
    except subprocess.TimeoutExpired as e:
        out = (e.stdout or b"").decode("utf-8", "replace") + f"\n*** timed out after {t['timeout']:.0f} s\n"
        status = "failed"
    return status, out, time.monotonic() - start


def run_group(group, tmp, index, timeout):
    """Results {name: status} of the tests the group's process reported on."""
    first = group[0]
    report = os.path.join(tmp, f"group{index}.json")
    names = ":".join(t["filter"] for t in group)
    cmd = [first["binary"], f"--gtest_filter={names}", f"--gtest_output=json:{report}"] + first["extra"]
    start = time.monotonic()
    log = os.path.join(tmp, f"group{index}.log")
    with open(log, "wb") as out:
        try:
            subprocess.run(cmd, cwd=first["cwd"], env=first["env"], stdout=out,
                           stderr=subprocess.STDOUT, timeout=timeout)
        except subprocess.TimeoutExpired:
            out.write(f"\n*** the group timed out after {timeout:.0f} s\n".encode())
    took = time.monotonic() - start
    results, times, failures = {}, {}, {}
    if os.path.exists(report):
        try:
            with open(report, encoding="utf-8") as f:
                data = json.load(f)
            for suite in data.get("testsuites", []):
                for case in suite.get("testsuite", []):
                    name = f"{suite['name']}.{case['name']}"
                    if case.get("status") != "RUN":
                        continue
                    if case.get("result") == "SKIPPED":
                        results[name] = "skipped"
                    elif case.get("failures"):
                        results[name] = "failed"
                        failures[name] = "\n".join(f.get("failure", "") for f in case["failures"])
                    else:
                        results[name] = "passed"
                    times[name] = float(str(case.get("time", "0s")).rstrip("s") or 0)
        except (ValueError, KeyError):
            results = {}
        os.remove(report)
    # What the group's process printed: kept for the tests that did not pass in it.
    with open(log, encoding="utf-8", errors="replace") as f:
        printed = f.read()
    os.remove(log)
    return results, times, took, failures, printed


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default="build")
    ap.add_argument("-j", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--group", type=int, default=40, help="tests per process at most")
    ap.add_argument("--group-seconds", type=float, default=20.0,
                    help="a group is closed once its tests took this long in the last run")
    ap.add_argument("--timeout", type=float, default=1500.0, help="seconds a group may take")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    wall = time.monotonic()

    tests = registered_tests(build)
    by_name = {t["name"]: t for t in tests}
    costs = cost_data(build)

    # Groups: consecutive tests of one binary, closed at --group tests or once the
    # tests' known cost reaches --group-seconds.
    groups, current, cost = [], [], 0.0
    alone_first = [t for t in tests if t["filter"] is None]
    for t in tests:
        if t["filter"] is None:
            continue
        c = costs.get(t["name"], 0.3)
        if current and (t["binary"] != current[0]["binary"] or len(current) >= args.group
                        or cost + c > args.group_seconds):
            groups.append(current)
            current, cost = [], 0.0
        current.append(t)
        cost += c
    if current:
        groups.append(current)
    # The longest groups first, so that the last to finish are short ones.
    groups.sort(key=lambda g: -sum(costs.get(t["name"], 0.3) for t in g))

    # A test that is not one GoogleTest test (no filter) runs in a process of its own
    # from the start: it never ran in a group, so it is no test "run again alone" and
    # never a finding (counted and printed apart from those).
    status, seconds, again = {}, {}, list(alone_first)
    own = {t["name"] for t in alone_first}
    # Why a test did not pass in its group: {name: (group, what it said)}.
    in_group = {}
    with tempfile.TemporaryDirectory(prefix="kv_tests_") as tmp, \
            concurrent.futures.ThreadPoolExecutor(max_workers=args.j) as pool:
        # A group may take five times its tests' known cost, at least five minutes, at
        # most --timeout; what it did not finish runs again alone.
        futures = {pool.submit(run_group, g, tmp, i,
                               min(args.timeout, max(300.0, 5 * sum(costs.get(t["name"], 0.3) for t in g)))): g
                   for i, g in enumerate(groups)}
        done = 0
        for fut in concurrent.futures.as_completed(futures):
            g = futures[fut]
            results, times, _, failures, printed = fut.result()
            for t in g:
                r = results.get(t["filter"]) or results.get(t["name"])
                if r in ("passed", "skipped"):
                    status[t["name"]] = r
                    seconds[t["name"]] = times.get(t["filter"], times.get(t["name"], 0.0))
                else:
                    again.append(t)
                    why = failures.get(t["filter"]) or failures.get(t["name"])
                    if not why:
                        why = ("not reached: the group's process ended before it (crash or time-out); "
                               "the group's last output:\n" + printed[-2000:])
                    in_group[t["name"]] = ([x["name"] for x in g], why)
            done += len(g)
            print(f"{done}/{len(tests)} tests run ({len(again) - len(own)} to run again alone)", flush=True)

        # Whatever failed or was not reached in a group: alone, as CTest runs it.
        outputs = {}
        alone = {pool.submit(run_alone, t): t for t in again}
        for fut in concurrent.futures.as_completed(alone):
            t = alone[fut]
            st, out, took = fut.result()
            status[t["name"]] = st
            seconds[t["name"]] = took
            outputs[t["name"]] = out
            how = "own process" if t["name"] in own else "again alone"
            print(f"  {how}: {t['name']} {st} ({took:.2f} s)", flush=True)

    failed = sorted(n for n, s in status.items() if s == "failed")
    for n in failed:
        how = "its own process" if n in own else "run alone"
        print(f"\n===== {n} ({how}) =====\n{outputs.get(n, '')}")
    # Findings: passed alone after failing in a group (counted as passed).
    lone = sorted(n for n in in_group if status.get(n) in ("passed", "skipped"))
    for n in lone:
        group, why = in_group[n]
        before = group[:group.index(n)] if n in group else group
        print(f"\n===== FINDING: {n} failed in its group and passed alone =====")
        print(f"Ran in its group after {len(before)} test(s)"
              + (f", the last: {', '.join(before[-3:])}" if before else "") + ".")
        print(why.rstrip())
    try:
        os.makedirs(os.path.join(build, "Testing", "Temporary"), exist_ok=True)
        with open(os.path.join(build, "Testing", "Temporary", "kv_test_costs.json"), "w",
                  encoding="utf-8") as f:
            json.dump({n: round(s, 3) for n, s in seconds.items() if n in by_name}, f)
    except OSError:
        pass
    total = len(tests)
    passed = total - len(failed)
    skipped = sum(1 for s in status.values() if s == "skipped")
    print(f"\n{100 * passed // max(total, 1)}% tests passed, {len(failed)} tests failed out of {total}"
          f" ({skipped} skipped; {len(again) - len(own)} run again alone; {len(own)} in a process of"
          f" their own; {len(groups)} processes for the groups)")
    for n in failed:
        print(f"\tFailed: {n}")
    if lone:
        print(f"{len(lone)} test(s) passed only alone (findings above):")
        for n in lone:
            print(f"\tPassed only alone: {n}")
    print(f"Total test time (real) = {time.monotonic() - wall:.2f} sec")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
