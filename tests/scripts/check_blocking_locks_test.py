#!/usr/bin/env python3
"""scripts/check_blocking_locks.py over small compiled trees: each planted wait, however
it is spelled, is found in the object and named by its source line."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from planted_tree import run_check  # noqa: E402

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_blocking_locks.py")

PRELUDE = """#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QLockFile>
#include <QString>
#define WAIT_FOR(fd, l) fcntl(fd, F_OFD_SETLKW, l)
"""

# (what, file, the planted function's body): each may wait without a bound.
PLANTED = [
    ("F_OFD_SETLKW", "src/db/a.cpp", "struct flock l{}; return fcntl(fd, F_OFD_SETLKW, &l);"),
    ("the command as a number", "src/db/a.cpp", "struct flock l{}; return fcntl(fd, 7, &l);"),
    ("a computed command", "src/db/a.cpp", "struct flock l{}; return fcntl(fd, n, &l);"),
    ("F_SETLKW64", "src/db/a.cpp", "struct flock l{}; return fcntl(fd, F_SETLKW64, &l);"),
    ("a macro", "src/db/a.cpp", "struct flock l{}; return WAIT_FOR(fd, &l);"),
    ("flock with a parenthesis", "src/db/a.cpp", "return flock(fd, (LOCK_EX));"),
    ("flock over two lines", "src/db/a.cpp", "return flock(fd,\n        LOCK_EX);"),
    ("lockf with its command in a variable", "src/db/a.cpp", "int c = F_LOCK; return lockf(fd, c, 0);"),
    ("QLockFile::lock", "src/db/a.cpp", 'QLockFile l(QStringLiteral("x")); return l.lock() ? 0 : n;'),
    ("a retry loop without a deadline", "src/db/a.cpp",
     "struct flock l{}; while (fcntl(fd, F_OFD_SETLK, &l) != 0) usleep(1000); return 0;"),
    ("after a quote literal", "src/db/a.cpp", "const char q = '\"'; struct flock l{}; return q + fcntl(fd, F_SETLKW, &l);"),
    ("in a test", "tests/t.cpp", "struct flock l{}; return fcntl(fd, F_SETLKW, &l);"),
    ("a .cxx file", "src/db/b.cxx", "return flock(fd, LOCK_SH);"),
    ("the bounded wait itself", "src/platform/runtime/lock_wait.cpp",
     "struct flock l{}; return fcntl(fd, F_OFD_SETLKW, &l);"),
    ("the bounded wait with a computed command", "src/platform/runtime/lock_wait.cpp",
     "struct flock l{}; return fcntl(fd, n, &l);"),
]


def sources(cases):
    files, lines = {}, {}
    for i, (what, rel, body) in enumerate(cases):
        text = files.get(rel, PRELUDE)
        text += f"__attribute__((noinline)) int planted_{i}(int fd, int n) {{\n    (void)n;\n"
        lines[what] = (rel, text.count("\n") + 1)
        text += f"    {body}\n}}\n"
        files[rel] = text
    return files, lines


def check(files):
    return run_check(SCRIPT, files)


class CheckBlockingLocks(unittest.TestCase):
    def test_every_planted_wait_fails_by_its_line(self):
        files, lines = sources(PLANTED)
        # inline functions of headers, placed by their own lines
        files["src/db/c.hh"] = '#include <fcntl.h>\ninline int c(int fd) {\n    return lockf(fd, F_LOCK, 0);\n}\n'
        files["src/db/d.inl"] = '#include <sys/file.h>\ninline int d(int fd) {\n    return flock(fd, LOCK_EX);\n}\n'
        files["src/db/user.cpp"] = '#include "db/c.hh"\n#include "db/d.inl"\nint u(int fd) { return c(fd) + d(fd); }\n'
        code, out = check(files)
        self.assertEqual(code, 1, out)
        for what, (rel, line) in list(lines.items()) + [("a .hh header", ("src/db/c.hh", 3)),
                                                          ("an .inl file", ("src/db/d.inl", 3))]:
            with self.subTest(what):
                self.assertTrue(f"{rel}:{line} " in out or f"{rel}:{line + 1} " in out,
                                f"{what} ({rel}:{line}) not found:\n{out}")

    def test_tries_and_other_commands_pass(self):
        files, _ = sources([
            ("the one try of the bounded wait", "src/platform/runtime/lock_wait.cpp",
             "struct flock l{}; return fcntl(fd, F_OFD_SETLK, &l);"),
            ("flags, not a lock", "src/db/e.cpp", "return fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);"),
            ("a test's try", "tests/f.cpp", "struct flock l{}; return fcntl(fd, F_OFD_SETLK, &l) + flock(fd, LOCK_EX | LOCK_NB);"),
            ("a test's letting go", "tests/g.cpp", "return flock(fd, LOCK_UN) + lockf(fd, F_ULOCK, 0);"),
        ])
        code, out = check(files)
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
