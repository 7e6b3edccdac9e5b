#!/usr/bin/env python3
"""scripts/check_blocking_locks.py over small trees: each case is one source file and
whether the check passes."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_blocking_locks.py")


def passes(files):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        r = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return r.returncode == 0


class CheckBlockingLocks(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("a waiting fcntl", "src/db/a.cpp", "int f(int fd, flock* l) { return fcntl(fd, F_OFD_SETLKW, l); }", False),
            ("a waiting process lock", "tests/b.cpp", "int f(int fd, flock* l) { return fcntl(fd, F_SETLKW, l); }", False),
            ("flock without LOCK_NB", "app/c.cpp", "int f(int fd) { return flock(fd, LOCK_EX); }", False),
            ("lockf(F_LOCK)", "bench/d.cpp", "int f(int fd) { return lockf(fd, F_LOCK, 0); }", False),
            ("a try", "src/e.cpp", "int f(int fd, flock* l) { return fcntl(fd, F_OFD_SETLK, l) + flock(fd, LOCK_EX | LOCK_NB); }", True),
            ("a letting go", "src/f.cpp", "int f(int fd) { return flock(fd, LOCK_UN) + lockf(fd, F_ULOCK, 0); }", True),
            ("named in a comment or a text", "src/g.cpp", '// F_OFD_SETLKW never\nconst char* s = "F_SETLKW"; /* flock(fd, LOCK_EX) */', True),
            ("the struct", "src/h.h", "struct flock fl {};", True),
            ("the one lock wait", "src/platform/runtime/lock_wait.cpp", "int f(int fd, flock* l) { return fcntl(fd, F_OFD_SETLKW, l); }", True),
        ]
        for name, rel, text, ok in cases:
            with self.subTest(name):
                self.assertEqual(passes({rel: text}), ok)

    def test_the_tree_passes(self):
        root = os.path.join(os.path.dirname(SCRIPT), "..")
        self.assertEqual(subprocess.run([sys.executable, SCRIPT, root], capture_output=True).returncode, 0)


if __name__ == "__main__":
    unittest.main()
