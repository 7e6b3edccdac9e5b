#!/usr/bin/env python3
"""scripts/run_tests.py's handling of one process: stopped at its bound, it is ended with
every process it started (in its process group or not) and its temporary folder goes;
ended by itself, what it left running is ended and what it left in its folder stays
there, named; the costs kept with the tests are written again only when asked and when
they moved, so that a run leaves the checkout as it found it; every skipped test is named
with its reason at the end, the child-process helpers counted apart."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

# Importing the runner must leave no compiled copy of it in the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import run_tests  # noqa: E402


def script(root, text):
    path = os.path.join(root, "t.sh")
    with open(path, "w") as f:
        f.write("#!/bin/bash\n" + text)
    os.chmod(path, 0o755)
    return path


def alive(pid_file):
    """Whether the process named in the file still runs (not a zombie)."""
    try:
        with open(pid_file) as f:
            pid = int(f.read())
        with open(f"/proc/{pid}/stat", "rb") as st:
            return st.read().rsplit(b")", 1)[1].split()[0] != b"Z"
    except (OSError, ValueError):
        return False


class OwnFolder(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.parent = os.path.join(self.root, "tmp")
        os.mkdir(self.parent)

    def tearDown(self):
        subprocess.run(["rm", "-rf", self.root])

    def run_script(self, text, timeout):
        cmd = script(self.root, text.replace("ROOT", self.root))
        with open(os.path.join(self.root, "out"), "wb") as out:
            return run_tests.run_in_own_folder([cmd], self.root, dict(os.environ), timeout, out, self.parent)

    def test_stopped_at_its_bound_it_leaves_nothing(self):
        start = time.monotonic()
        status, said = self.run_script(
            'mkdir "$TMPDIR/work"; echo x > "$TMPDIR/work/file"\n'
            'sleep 600 & echo $! > ROOT/inside\n'
            '( setsid sleep 600 & echo $! > ROOT/outside )\n'
            'sleep 600\n', 1)
        self.assertIsNone(status)
        self.assertLess(time.monotonic() - start, 30)
        self.assertIn("stopped after 1 s", said)
        self.assertEqual(os.listdir(self.parent), [])
        self.assertFalse(alive(os.path.join(self.root, "inside")))
        self.assertFalse(alive(os.path.join(self.root, "outside")))

    def test_ended_by_itself_what_it_left_is_named(self):
        status, said = self.run_script(
            'touch "$TMPDIR/left-behind"\n'
            '( setsid sleep 600 & echo $! > ROOT/outside )\n'
            'exit 3\n', 60)
        self.assertEqual(status, 3)
        self.assertIn("left 1 process(es) running", said)
        self.assertIn("left-behind", said)
        self.assertFalse(alive(os.path.join(self.root, "outside")))
        left = os.listdir(self.parent)
        self.assertEqual(len(left), 1)
        self.assertEqual(os.listdir(os.path.join(self.parent, left[0])), ["left-behind"])

    def test_a_clean_process_leaves_no_folder_and_no_word(self):
        status, said = self.run_script('test -d "$TMPDIR" && [ "$TMPDIR" != "${TMPDIR#ROOT/tmp/}" ]\n', 60)
        self.assertEqual(status, 0)
        self.assertEqual(said, "")
        self.assertEqual(os.listdir(self.parent), [])


class StoppedRunner(unittest.TestCase):
    def test_a_stopped_runner_ends_its_processes_and_removes_their_folders(self):
        with tempfile.TemporaryDirectory() as root:
            build = os.path.join(root, "build")
            tmp = os.path.join(root, "tmp")
            os.mkdir(build)
            os.mkdir(tmp)
            test = script(root, 'mkdir "$TMPDIR/work"\n'
                                f'( setsid sleep 600 & echo $! > {root}/outside )\n'
                                'sleep 600\n')
            with open(os.path.join(build, "CTestTestfile.cmake"), "w") as f:
                f.write(f'add_test(A.Slow "{test}" "--gtest_filter=A.Slow")\n')
            runner = subprocess.Popen([sys.executable, run_tests.__file__, "-j1", build], env=dict(os.environ, TMPDIR=tmp),
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            until = time.monotonic() + 60
            while not os.path.exists(os.path.join(root, "outside")) and time.monotonic() < until:
                time.sleep(0.05)
            time.sleep(0.2)
            runner.terminate()
            out, _ = runner.communicate(timeout=60)
            self.assertEqual(runner.returncode, 1, out)
            self.assertIn(b"1 running process(es) ended", out)
            self.assertFalse(alive(os.path.join(root, "outside")))
            self.assertEqual(os.listdir(tmp), [])


class KeptCosts(unittest.TestCase):
    def test_written_again_only_when_they_moved(self):
        with tempfile.TemporaryDirectory() as root:
            path = os.path.join(root, "costs.txt")
            names = ["A.One", "A.Two"]
            self.assertTrue(run_tests.refresh_kept_costs({"A.One": 0.5, "A.Two": 20.0}, names, path))
            self.assertEqual(run_tests.kept_costs(path), {"A.One": 0.5, "A.Two": 20.0})
            cases = [
                # the machine's moves
                ({"A.One": 0.9, "A.Two": 38.0}, False, {"A.One": 0.5, "A.Two": 20.0}),
                ({"A.One": 0.2, "A.Two": 6.0}, False, {"A.One": 0.5, "A.Two": 20.0}),
                # the test's
                ({"A.One": 0.5, "A.Two": 45.0}, True, {"A.One": 0.5, "A.Two": 45.0}),
                ({"A.One": 3.0, "A.Two": 45.0}, True, {"A.One": 3.0, "A.Two": 45.0}),
                ({"A.One": 3.0, "A.Two": 5.0}, True, {"A.One": 3.0, "A.Two": 5.0}),
            ]
            for measured, written, kept in cases:
                with self.subTest(measured=measured):
                    self.assertEqual(run_tests.refresh_kept_costs(measured, names, path), written)
                    self.assertEqual(run_tests.kept_costs(path), kept)
            # A test gone and a new one: written, the new one's figure taken as measured.
            self.assertTrue(run_tests.refresh_kept_costs({"A.Three": 2.0}, ["A.One", "A.Three"], path))
            self.assertEqual(run_tests.kept_costs(path), {"A.One": 3.0, "A.Three": 2.0})

    def test_a_parameter_shown_by_its_address_does_not_make_a_new_test(self):
        with tempfile.TemporaryDirectory() as root:
            path = os.path.join(root, "costs.txt")
            first = "P/Case.Run/Torn  # GetParam() = 64-byte object <14-23 47-46 1B-56>"
            again = "P/Case.Run/Torn  # GetParam() = 64-byte object <14-F3 C1-8A 5F-55>"
            self.assertTrue(run_tests.refresh_kept_costs({first: 4.0}, [first], path))
            self.assertFalse(run_tests.refresh_kept_costs({again: 5.0}, [again], path))
            self.assertEqual(run_tests.kept_costs(path), {"P/Case.Run/Torn": 4.0})


# A GoogleTest binary in small: runs the tests of its --gtest_filter, prints what
# GoogleTest prints and writes its JSON report. A.Skip skips for a missing tool, A.Helper
# as a child-process helper does, the rest pass. With FAKE_GROUP_DIES set, a process
# given more than one test dies before any report (its tests run again alone).
FAKE_GTEST = r"""#!/usr/bin/env python3
import json, os, sys
args = dict(a.split("=", 1) for a in sys.argv[1:] if "=" in a)
names = args["--gtest_filter"].split(":")
if len(names) > 1 and os.environ.get("FAKE_GROUP_DIES"):
    sys.exit(134)
SKIPS = {"A.Skip": ["no locale with a decimal comma installed"],
         "A.Helper": ["child-process helper: runs as the second workstation only"]}
suites = {}
for n in names:
    suite, case = n.split(".")
    print("[ RUN      ] " + n)
    if n in SKIPS:
        print("fake_test.cpp:12: Skipped")
        print("\n".join(SKIPS[n]))
        print("[  SKIPPED ] " + n + " (0 ms)")
        entry = {"name": case, "status": "RUN", "result": "SKIPPED", "time": "0s"}
    else:
        print("some output of the test")
        print("[       OK ] " + n + " (3 ms)")
        entry = {"name": case, "status": "RUN", "result": "COMPLETED", "time": "0.5s"}
    suites.setdefault(suite, []).append(entry)
for n in names:
    if n in SKIPS:
        print("[  SKIPPED ] " + n)
out = args.get("--gtest_output", "")
if out.startswith("json:"):
    with open(out[5:], "w") as f:
        json.dump({"testsuites": [{"name": s, "testsuite": c} for s, c in suites.items()]}, f)
"""


class Checkout(unittest.TestCase):
    """The runner run from a checkout of its own (a git repository holding the runner, its
    kept costs and a build folder with three tests, two of them new to the kept costs)."""

    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.repo = os.path.join(self.root, "repo")
        self.tmp = os.path.join(self.root, "tmp")
        os.makedirs(os.path.join(self.repo, "scripts"))
        os.makedirs(os.path.join(self.repo, "tests"))
        os.makedirs(os.path.join(self.repo, "build"))
        os.mkdir(self.tmp)
        shutil.copy(run_tests.__file__, os.path.join(self.repo, "scripts", "run_tests.py"))
        self.costs = os.path.join(self.repo, "tests", "test_costs.txt")
        with open(self.costs, "w") as f:
            f.write("# kept\nA.Pass 9.00\n")
        with open(os.path.join(self.repo, ".gitignore"), "w") as f:
            f.write("/build*/\n")
        fake = os.path.join(self.repo, "build", "fake_tests")
        with open(fake, "w") as f:
            f.write(FAKE_GTEST)
        os.chmod(fake, 0o755)
        with open(os.path.join(self.repo, "build", "CTestTestfile.cmake"), "w") as f:
            for n in ("A.Pass", "A.Skip", "A.Helper"):
                f.write(f'add_test({n} "{fake}" "--gtest_filter={n}")\n')
        self.git("init", "-q")
        self.git("add", "-A")
        self.git("-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qm", "start")

    def tearDown(self):
        subprocess.run(["rm", "-rf", self.root])

    def git(self, *args):
        return subprocess.run(["git", *args], cwd=self.repo, check=True, stdout=subprocess.PIPE,
                              text=True).stdout

    def run_runner(self, *extra, env=None):
        env = dict(os.environ, TMPDIR=self.tmp, **(env or {}))
        env.pop("PYTHONDONTWRITEBYTECODE", None)  # as on a newcomer's machine
        r = subprocess.run([sys.executable, os.path.join(self.repo, "scripts", "run_tests.py"), "-j1", *extra,
                            os.path.join(self.repo, "build")], env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stdout)
        return r.stdout

    def test_a_run_leaves_the_checkout_as_it_found_it(self):
        out = self.run_runner()
        self.assertEqual(self.git("status", "--porcelain", "--untracked-files=all"), "", out)
        # What it measured stays in the build folder, for the next run's groups.
        with open(os.path.join(self.repo, "build", "Testing", "Temporary", "kv_test_costs.json")) as f:
            self.assertEqual(sorted(json.load(f)), ["A.Helper", "A.Pass", "A.Skip"])
        self.assertEqual(os.listdir(self.tmp), [])

    def test_the_kept_costs_are_written_again_only_when_asked(self):
        out = self.run_runner("--refresh-costs")
        self.assertIn("was written again", out)
        self.assertEqual(self.git("status", "--porcelain"), " M tests/test_costs.txt\n")
        self.assertEqual(run_tests.kept_costs(self.costs), {"A.Pass": 0.5, "A.Skip": 0.0, "A.Helper": 0.0})

    def test_every_skip_is_named_with_its_reason_and_the_helpers_are_counted_apart(self):
        for how, env in (("in a group", {}), ("run again alone", {"FAKE_GROUP_DIES": "1"})):
            with self.subTest(how):
                out = self.run_runner("--group-seconds", "1000", env=env)
                self.assertIn("(1 skipped, named below; 1 child-process helper(s) not run on their own;", out)
                self.assertIn("\tSkipped: A.Skip: no locale with a decimal comma installed\n", out)
                self.assertNotIn("Skipped: A.Helper", out)
                self.assertNotIn("Skipped: A.Pass", out)
                self.assertIn("0 tests failed out of 3", out)
                self.assertIn(f"; {3 if env else 0} run again alone;", out)


class SkipReasons(unittest.TestCase):
    def test_the_message_each_test_skipped_with(self):
        printed = "\n".join([
            "Note: Google Test filter = A.One:A.Two:A.Three:P/B.Run/0",
            "[ RUN      ] A.One",
            "../t.cpp:4: Skipped",
            "pdftotext missing",
            "[  SKIPPED ] A.One (0 ms)",
            "[ RUN      ] A.Two",
            "[       OK ] A.Two (1 ms)",
            "[ RUN      ] A.Three",
            "QStandardPaths: XDG_RUNTIME_DIR not set",
            "../t.cpp:9: Skipped",
            "cannot read as another account here: ",
            "  EPERM\r",
            "[  SKIPPED ] A.Three (2 ms)",
            "[ RUN      ] P/B.Run/0",
            "../t.cpp:20: Skipped",
            "",
            "[  SKIPPED ] P/B.Run/0 (0 ms)",
            "[  SKIPPED ] 3 tests, listed below:",
            "[  SKIPPED ] A.One",
        ])
        self.assertEqual(run_tests.skip_reasons(printed), {
            "A.One": "pdftotext missing",
            "A.Three": "cannot read as another account here: EPERM",
            "P/B.Run/0": "",
        })
        real, helpers, lines = run_tests.skip_summary({"A.One": "pdftotext missing", "P/B.Run/0": "",
                                                       "C.Child": run_tests.HELPER_SKIP_MARK + "runs as x only"})
        self.assertEqual((sorted(real), helpers), (["A.One", "P/B.Run/0"], 1))
        self.assertEqual(lines, ["\tSkipped: A.One: pdftotext missing", "\tSkipped: P/B.Run/0: (no reason given)"])

    def test_the_mark_is_the_one_the_tests_use(self):
        header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common", "helper_skip.h")
        with open(header, encoding="utf-8") as f:
            self.assertIn(f'kSkipMark[] = "{run_tests.HELPER_SKIP_MARK}";', f.read())


if __name__ == "__main__":
    unittest.main()
