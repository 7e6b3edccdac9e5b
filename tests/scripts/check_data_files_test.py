#!/usr/bin/env python3
"""scripts/check_data_files.py over small compiled trees: each planted call, however it
is spelled, is found in the object and named by its source line."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from planted_tree import run_check  # noqa: E402

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_data_files.py")

PRELUDE = """#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <QFile>
#include <QDir>
#include <QTemporaryFile>
#include <QLockFile>
#include <QSaveFile>
namespace fs = std::filesystem;
using namespace std;
#define OPEN_IT(p) ::open(p, O_RDONLY)
"""

# (what, the line planted): each is a call around the gate.
PLANTED = [
    ("filesystem copy", 'std::error_code ec; fs::copy(p, q, ec);'),
    ("resize_file", 'std::error_code ec; fs::resize_file(p, 0, ec);'),
    ("permissions", 'std::error_code ec; fs::permissions(p, fs::perms::all, ec);'),
    ("create_symlink", 'std::error_code ec; fs::create_symlink(p, q, ec);'),
    ("copy_file", 'std::error_code ec; fs::copy_file(p, q, ec);'),
    ("remove_all", 'std::error_code ec; fs::remove_all(p, ec);'),
    ("create_directories", 'std::error_code ec; fs::create_directories(p, ec);'),
    ("directory_iterator", 'std::error_code ec; for (auto& e : fs::directory_iterator(p, ec)) (void)e;'),
    ("unqualified rename", 'rename(p, q);'),
    ("unqualified remove", 'remove(p);'),
    ("QTemporaryFile", 'QTemporaryFile t; t.open();'),
    ("QLockFile", 'QLockFile l(QString::fromUtf8(p)); l.tryLock(0);'),
    ("QSaveFile", 'QSaveFile s(QString::fromUtf8(p)); s.open(QIODevice::WriteOnly); s.commit();'),
    ("QFile", 'QFile f(QString::fromUtf8(p)); f.open(QIODevice::ReadOnly);'),
    ("QDir mkpath", 'QDir().mkpath(QString::fromUtf8(p));'),
    ("openat", '::openat(AT_FDCWD, p, O_RDONLY);'),
    ("creat", '::creat(p, 0600);'),
    ("truncate", '::truncate(p, 0);'),
    ("chmod", '::chmod(p, 0600);'),
    ("utimensat", '::utimensat(AT_FDCWD, p, nullptr, 0);'),
    ("rmdir", '::rmdir(p);'),
    ("mkstemp", 'char t[] = "/tmp/xXXXXXX"; ::mkstemp(t);'),
    ("freopen", 'std::freopen(p, "r", stdin);'),
    ("unqualified open", 'open(p, O_RDWR);'),
    ("a line starting with *", 'int x = 2\n    * ::open(p, O_RDONLY);'),
    ("file:// before the call", 'const char* u = "file://"; ::unlink(p); (void)u;'),
    ("a stream", 'std::ofstream o(p);'),
    ("fopen", 'std::fopen(p, "rb");'),
    ("a macro", 'OPEN_IT(p);'),
    ("a pointer to the function", 'int (*f)(const char*) = &::unlink; volatile auto g = f; g(p);'),
    ("a call through syscall", '::syscall(257, AT_FDCWD, p, O_RDONLY);'),
    ("mkdir", '::mkdir(p, 0700);'),
    ("link", '::link(p, q);'),
    ("symlink", '::symlink(p, q);'),
    ("renameat", '::renameat(AT_FDCWD, p, AT_FDCWD, q);'),
]


def planted_source(cases):
    """One function per case; the line of each case's call."""
    text, lines = PRELUDE, {}
    for i, (what, code) in enumerate(cases):
        text += f"int planted_{i}(const char* p, const char* q) {{\n    (void)q;\n"
        lines[what] = text.count("\n") + 1
        text += f"    {code}\n    return 0;\n}}\n"
    return text, lines


def check(files):
    return run_check(SCRIPT, files)


class CheckDataFiles(unittest.TestCase):
    def test_every_planted_call_fails_by_its_line(self):
        text, lines = planted_source(PLANTED)
        code, out = check({"src/ledger/planted.cpp": text})
        self.assertEqual(code, 1, out)
        for i, (what, line) in enumerate(lines.items()):
            with self.subTest(what):
                # named by the planted function's file and a line of it (a tail call is
                # placed on the function's first line)
                self.assertRegex(out, rf"src/ledger/planted\.cpp:\d+ \(planted_{i}\(", f"{what} (line {line}) not found")

    def test_other_file_kinds_and_inline_functions_of_headers(self):
        code, out = check({
            "src/db/a.cxx": '#include <unistd.h>\nint a(const char* p) {\n    return ::unlink(p);\n}\n',
            "src/db/b.hh": '#include <unistd.h>\ninline int b(const char* p) {\n    return ::rmdir(p);\n}\n',
            "src/db/c.inl": '#include <fcntl.h>\ninline int c(const char* p) {\n    return ::open(p, O_RDONLY);\n}\n',
            "src/db/user.cpp": '#include "db/b.hh"\n#include "db/c.inl"\nint u(const char* p) { return b(p) + c(p); }\n',
        })
        self.assertEqual(code, 1, out)
        for where in ("src/db/a.cxx:3", "src/db/b.hh:3", "src/db/c.inl:3"):
            self.assertIn(where + " ", out)

    def test_the_gate_an_exception_and_harmless_calls_pass(self):
        code, out = check({
            "src/platform/runtime/own_file.cpp": '#include <fcntl.h>\n#include <unistd.h>\n'
                                                 'int g(const char* p) { return ::open(p, O_RDONLY) + ::unlink(p); }\n',
            # listed: the export writes into the folder the user chose
            "src/gui/window/exportdb.cpp": '#include <filesystem>\nvoid e(const char* p) { std::error_code ec; '
                                           'std::filesystem::remove(p, ec); }\n',
            # looks, not file calls
            "src/ledger/look.cpp": '#include <filesystem>\n#include <sys/stat.h>\n#include <QFile>\n'
                                   'bool l(const char* p) { std::error_code ec; struct stat st; '
                                   'return std::filesystem::exists(p, ec) && ::lstat(p, &st) == 0 && '
                                   'QFile::exists(QString::fromUtf8(p)); }\n',
            # the tests make their fixtures as they like
            "tests/fixture.cpp": '#include <unistd.h>\nint t(const char* p) { return ::unlink(p); }\n',
        })
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
