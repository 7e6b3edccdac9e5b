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

The groups are made from what each test cost: in this build's last run where there
was one (kept in the build folder), else in the figures kept with the tests
(tests/test_costs.txt), so that a fresh clone groups its heavy suites as finely as a
build that ran before. A run never writes into the checkout: the kept figures are
written again only when asked (--refresh-costs), from a run in which every test passed. A group's bound is five times its
tests' cost (at least five minutes), so it holds on a machine running at half speed.
Each group, and each test run alone, runs in a process group and a temporary folder
of its own: one stopped at its bound is ended with every process it started, and its
folder is removed. A group that ends by itself and leaves something in its folder
keeps it there, for the caller's check of the temporary folder to report.

At the end every skipped test is named with the reason it gave. A test that is only a
helper of another (the binary runs it again as a second workstation) skips in an
ordinary run with a message that begins with HELPER_SKIP_MARK
(tests/common/helper_skip.h): such skips are counted apart, not as skipped tests.

Usage: run_tests.py [-j N] [--group N] [--timeout S] [--refresh-costs] [BUILD_DIR]
Exit status 0 when every test passed (or was skipped), 1 otherwise.
"""
import argparse
import concurrent.futures
import itertools
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

# The costs kept with the tests: one line per test, its name and the seconds it took.
REPO_COSTS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "test_costs.txt")
# What a test is taken to cost that no figure names (a new test).
UNKNOWN_COST = 1.0
# Each process this runner starts carries this variable, with a value of its own, to
# every process it starts in turn: what is left of a stopped one is found by it.
TAG_VARIABLE = "KV_TEST_RUN_TAG"
# The beginning of a child-process helper's skip message (tests/common/helper_skip.h).
HELPER_SKIP_MARK = "child-process helper: "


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
            try:
                with open(path, encoding="utf-8") as f:
                    costs.update(json.load(f))
            except ValueError:
                pass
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


def cost_key(name):
    """The name a test's cost is kept under: its CTest name without the text of its
    parameter, which may hold addresses that change from run to run."""
    return name.split("  # GetParam()")[0]


def kept_costs(path=REPO_COSTS):
    """The costs kept with the tests: {cost_key: seconds}."""
    costs = {}
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                parts = line.rsplit(None, 1)
                if len(parts) == 2 and not line.startswith("#"):
                    try:
                        costs[parts[0]] = float(parts[1])
                    except ValueError:
                        pass
    except OSError:
        pass
    return costs


def refresh_kept_costs(measured, names, path=REPO_COSTS):
    """Writes the kept costs again when a test is new or gone, took more than twice
    its kept cost, or less than a quarter of it (and a second or more either way).
    How busy the machine is moves a test's cost by about half either way: such moves
    would only stir the file, and a cost kept high only makes smaller groups. TRUE
    when it wrote."""
    kept = kept_costs(path)
    measured = {cost_key(n): s for n, s in measured.items()}
    names = sorted({cost_key(n) for n in names})
    fresh = {n: kept[n] for n in names if n in kept}
    moved = set(names) != set(kept)
    for n in names:
        m = measured.get(n)
        if m is None:
            continue
        k = kept.get(n)
        if k is None or (abs(m - k) >= 1.0 and (m > 2 * k or m < k / 4)):
            fresh[n] = m
            moved = True
    if not moved:
        return False
    try:
        tmp = path + ".new"
        with open(tmp, "w", encoding="utf-8") as f:
            f.write("# Seconds each registered test took, kept for scripts/run_tests.py to group\n"
                    "# the tests of a fresh clone; written again by `run_tests.py --refresh-costs`.\n")
            for n in sorted(fresh):
                f.write(f"{n} {fresh[n]:.2f}\n")
        os.replace(tmp, path)
        return True
    except OSError:
        return False


_RUN_LINE = re.compile(r"^\[ RUN      \] (\S+)$")
_SKIPPED_LINE = re.compile(r"^\[  SKIPPED \] (\S+) \(\d+ ms\)$")


def skip_reasons(printed):
    """{test: the message it skipped with} from what a GoogleTest process printed: the
    lines after its last "<file>:<line>: Skipped" up to its "[  SKIPPED ]" line (empty
    when it gave none)."""
    reasons = {}
    current, said = None, None
    for line in printed.splitlines():
        line = line.rstrip("\r")
        m = _RUN_LINE.match(line)
        if m:
            current, said = m.group(1), None
            continue
        if current is None:
            continue
        m = _SKIPPED_LINE.match(line)
        if m and m.group(1) == current:
            reasons[current] = " ".join(x.strip() for x in (said or []) if x.strip())
            current, said = None, None
        elif line.endswith(": Skipped"):
            said = []
        elif said is not None:
            said.append(line)
    return reasons


def is_helper_skip(reason):
    """Whether a skip is a child-process helper's, run on its own."""
    return reason.startswith(HELPER_SKIP_MARK)


def skip_summary(skips):
    """The lines naming each skipped test with its reason, the helpers counted apart:
    (real skips {name: reason}, number of helpers, lines)."""
    real = {n: r for n, r in skips.items() if not is_helper_skip(r)}
    helpers = len(skips) - len(real)
    lines = [f"\tSkipped: {n}: {r or '(no reason given)'}" for n, r in sorted(real.items())]
    return real, helpers, lines


def tagged_processes(tag):
    """The processes that carry `tag` in their environment."""
    want = f"{TAG_VARIABLE}={tag}".encode() + b"\0"
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if want in f.read() + b"\0":
                    with open(f"/proc/{entry}/stat", "rb") as st:
                        if st.read().rsplit(b")", 1)[1].split()[0] == b"Z":
                            continue  # ended already, only not yet waited for
                    found.append(int(entry))
        except OSError:
            pass
    return found


def end_everything(proc, tag):
    """Ends the process, its process group and every process that carries its tag,
    and waits until they are gone (at most 30 s). The number of those left, besides
    the process itself, that had to be ended."""
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except OSError:
        pass
    try:
        proc.kill()
    except OSError:
        pass
    proc.wait()
    ended = set()
    until = time.monotonic() + 30
    while time.monotonic() < until:
        left = tagged_processes(tag)
        if not left:
            break
        for pid in left:
            ended.add(pid)
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        time.sleep(0.05)
    return len(ended)


_folder_numbers = itertools.count()
_folder_lock = threading.Lock()
# The processes running now: {folder: (process, tag)}, and the runner's own folder
# for their reports, for the runner's own end.
_running = {}
_reports_folder = []
# Set when the runner is stopped: no process starts any more.
_stopping = []
# Every folder made for a process, for the runner's own end.
_made = []


def own_folder(tmp_parent):
    """A new folder for one process below `tmp_parent`, its name as short as can be
    (its number: 0, 1, ... in the order the processes start, the heaviest groups
    first): the tests' windows show paths below it, and they must show as they do
    below the temporary folder itself."""
    while True:
        with _folder_lock:
            n = next(_folder_numbers)
        path = os.path.join(tmp_parent, str(n))
        try:
            # Others may pass through (never list it): the tests that act as another
            # account reach their own data set below it.
            os.mkdir(path, 0o711)
            os.chmod(path, 0o711)
            with _folder_lock:
                _made.append(path)
            return path
        except FileExistsError:
            continue


def run_in_own_folder(cmd, cwd, env, timeout, out, tmp_parent):
    """Runs `cmd` in a process group and a temporary folder of its own (TMPDIR), its
    output to `out`. Stopped at `timeout`: ended with everything it started and its
    folder removed. Ended by itself: whatever it left running is ended, its folder
    removed when empty and kept otherwise. (exit status or None when stopped, what the
    runner says about it)."""
    folder = own_folder(tmp_parent)
    tag = folder  # no other run has a folder of that path now
    env = dict(env, TMPDIR=folder, **{TAG_VARIABLE: tag})
    said = ""
    with _folder_lock:
        if _stopping:
            os.rmdir(folder)
            return None, "*** not started: the runner is stopped"
        proc = subprocess.Popen(cmd, cwd=cwd, env=env, stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
        _running[folder] = (proc, tag)
    try:
        status = proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        status = None
    finally:
        with _folder_lock:
            _running.pop(folder, None)
    if status is None:
        n = end_everything(proc, tag)
        shutil.rmtree(folder, ignore_errors=True)
        said = (f"*** stopped after {timeout:.0f} s, with its process group and {n} more process(es) it had"
                " started; its temporary folder removed")
        return None, said
    if tagged_processes(tag):
        n = end_everything(proc, tag)
        said = f"*** left {n} process(es) running after it ended; they were ended"
    try:
        os.rmdir(folder)
    except OSError:
        entries = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
        if entries:
            said += (("\n" if said else "") + f"*** left in its temporary folder {folder}: " + ", ".join(entries[:10]))
    return status, said


def end_all_and_leave(signum, _frame):
    """The runner is stopped (Ctrl+C, a kill): every process it runs ends with what it
    started, their folders go, and the runner ends."""
    with _folder_lock:
        _stopping.append(signum)
        running = dict(_running)
        _running.clear()
    for folder, (proc, tag) in running.items():
        end_everything(proc, tag)
        shutil.rmtree(folder, ignore_errors=True)
    for folder in _reports_folder + _made:
        shutil.rmtree(folder, ignore_errors=True)
    print(f"\n*** stopped by signal {signum}: {len(running)} running process(es) ended, their folders removed",
          flush=True)
    os._exit(1)


def run_alone(t, tmp_parent):
    start = time.monotonic()
    with tempfile.TemporaryFile() as out:
        status, said = run_in_own_folder(t["command"], t["cwd"], t["env"], t["timeout"], out, tmp_parent)
        out.seek(0)
        printed = out.read().decode("utf-8", "replace")
    if status is None:
        result = "failed"
    else:
        result = "passed" if status == 0 else "failed"
        if result == "passed" and "[  SKIPPED ]" in printed:
            result = "skipped"
    if said:
        printed += "\n" + said + "\n"
    reason = skip_reasons(printed).get(t["filter"] or t["name"], "") if result == "skipped" else ""
    return result, printed, time.monotonic() - start, said, reason


def run_group(group, tmp, index, timeout, tmp_parent):
    """Results {name: status} of the tests the group's process reported on."""
    first = group[0]
    report = os.path.join(tmp, f"group{index}.json")
    names = ":".join(t["filter"] for t in group)
    cmd = [first["binary"], f"--gtest_filter={names}", f"--gtest_output=json:{report}"] + first["extra"]
    start = time.monotonic()
    log = os.path.join(tmp, f"group{index}.log")
    with open(log, "wb") as out:
        _, said = run_in_own_folder(cmd, first["cwd"], first["env"], timeout, out, tmp_parent)
        if said:
            out.write(("\n" + said + "\n").encode())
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
    reasons = skip_reasons(printed)
    skips = {n: reasons.get(n, "") for n, r in results.items() if r == "skipped"}
    return results, times, took, failures, printed, said, skips


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default="build")
    ap.add_argument("-j", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--group", type=int, default=40, help="tests per process at most")
    ap.add_argument("--group-seconds", type=float, default=20.0,
                    help="a group is closed once its tests took this long in the last run")
    ap.add_argument("--timeout", type=float, default=1500.0, help="seconds a group may take")
    ap.add_argument("--refresh-costs", action="store_true",
                    help=f"write the costs kept with the tests ({os.path.relpath(REPO_COSTS)}) again from this"
                         " run's figures where they moved (only when every test passed)")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    wall = time.monotonic()

    signal.signal(signal.SIGTERM, end_all_and_leave)
    signal.signal(signal.SIGINT, end_all_and_leave)
    tests = registered_tests(build)
    by_name = {t["name"]: t for t in tests}
    # This build's last figures where there are some, else those kept with the tests.
    costs = kept_costs()
    costs.update({cost_key(n): s for n, s in cost_data(build).items()})

    def cost_of(t):
        return costs.get(cost_key(t["name"]), UNKNOWN_COST)

    # Groups: consecutive tests of one binary, closed at --group tests or once the
    # tests' known cost reaches --group-seconds.
    groups, current, cost = [], [], 0.0
    alone_first = [t for t in tests if t["filter"] is None]
    for t in tests:
        if t["filter"] is None:
            continue
        c = cost_of(t)
        if current and (t["binary"] != current[0]["binary"] or len(current) >= args.group
                        or cost + c > args.group_seconds):
            groups.append(current)
            current, cost = [], 0.0
        current.append(t)
        cost += c
    if current:
        groups.append(current)
    # The longest groups first, so that the last to finish are short ones.
    groups.sort(key=lambda g: -sum(cost_of(t) for t in g))

    # A test that is not one GoogleTest test (no filter) runs in a process of its own
    # from the start: it never ran in a group, so it is no test "run again alone" and
    # never a finding (counted and printed apart from those).
    status, seconds, again = {}, {}, list(alone_first)
    own = {t["name"] for t in alone_first}
    # Why a test did not pass in its group: {name: (group, what it said)}.
    in_group = {}
    # Why a test skipped: {name: its message}.
    skips = {}
    tmp_parent = tempfile.gettempdir()
    with tempfile.TemporaryDirectory(prefix="kv_tests_") as tmp, \
            concurrent.futures.ThreadPoolExecutor(max_workers=args.j) as pool:
        _reports_folder.append(tmp)
        # A group may take five times its tests' known cost (twice what it takes at
        # half speed, with room to spare), at least five minutes, at most --timeout;
        # what it did not finish runs again alone.
        futures = {pool.submit(run_group, g, tmp, i,
                               min(args.timeout, max(300.0, 5 * sum(cost_of(t) for t in g))), tmp_parent): g
                   for i, g in enumerate(groups)}
        done = 0
        for fut in concurrent.futures.as_completed(futures):
            g = futures[fut]
            results, times, _, failures, printed, said, group_skips = fut.result()
            if said:
                print(f"  group of {len(g)} test(s) of {os.path.basename(g[0]['binary'])} from {g[0]['name']}:\n"
                      + said, flush=True)
            for t in g:
                r = results.get(t["filter"]) or results.get(t["name"])
                if r in ("passed", "skipped"):
                    status[t["name"]] = r
                    seconds[t["name"]] = times.get(t["filter"], times.get(t["name"], 0.0))
                    if r == "skipped":
                        skips[t["name"]] = group_skips.get(t["filter"], group_skips.get(t["name"], ""))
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
        alone = {pool.submit(run_alone, t, tmp_parent): t for t in again}
        for fut in concurrent.futures.as_completed(alone):
            t = alone[fut]
            st, out, took, said, reason = fut.result()
            status[t["name"]] = st
            if st == "skipped":
                skips[t["name"]] = reason
            seconds[t["name"]] = took
            outputs[t["name"]] = out
            how = "own process" if t["name"] in own else "again alone"
            print(f"  {how}: {t['name']} {st} ({took:.2f} s)", flush=True)
            if said:
                print("  " + said, flush=True)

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
    # The kept figures follow the tests only when asked, from a run where every test
    # passed: a run on a busy machine must not stir a tracked file.
    if args.refresh_costs:
        if failed:
            print(f"Not written: {REPO_COSTS} (tests failed).")
        elif refresh_kept_costs(seconds, [t["name"] for t in tests]):
            print(f"The tests' costs moved: {REPO_COSTS} was written again.")
        else:
            print(f"The tests' costs did not move: {REPO_COSTS} is unchanged.")
    total = len(tests)
    passed = total - len(failed)
    real_skips, helpers, skip_lines = skip_summary(skips)
    print(f"\n{100 * passed // max(total, 1)}% tests passed, {len(failed)} tests failed out of {total}"
          f" ({len(real_skips)} skipped, named below; {helpers} child-process helper(s) not run on their own;"
          f" {len(again) - len(own)} run again alone; {len(own)} in a process of"
          f" their own; {len(groups)} processes for the groups)")
    for line in skip_lines:
        print(line)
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
