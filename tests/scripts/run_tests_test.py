#!/usr/bin/env python3
"""scripts/run_tests.py's handling of one process: stopped at its bound, it is ended with
every process it started (in its process group or not) and its temporary folder goes;
ended by itself, what it left running is ended and what it left in its folder stays
there, named; the costs kept with the tests are written again only when they moved."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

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


if __name__ == "__main__":
    unittest.main()
