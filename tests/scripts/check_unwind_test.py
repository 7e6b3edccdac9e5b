#!/usr/bin/env python3
"""scripts/check_unwind.py over small programs: a function whose frame information the
linker's search table hides behind an empty entry at its address is named; the same
program without the empty entry, or linked so that the table keeps the function's own
entry, has no problem."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_unwind.py")
CC = os.environ.get("CC", "cc")

# main, then a function of no length (as an empty cold part is) starting exactly where
# `thrower` starts.
PROGRAM = """
	.text
	.globl	main
	.type	main, @function
main:
	.cfi_startproc
	xorl	%eax, %eax
	ret
	.cfi_endproc
	.size	main, .-main
{empty}
	.type	thrower, @function
thrower:
	.cfi_startproc
	nop
	ret
	.cfi_endproc
	.size	thrower, .-thrower
	.section	.note.GNU-stack,"",@progbits
"""
EMPTY = """
	.type	empty, @function
empty:
	.cfi_startproc
	.cfi_endproc
	.size	empty, .-empty
"""


def linked(with_empty, linker):
    """(exit code, output) of the check over the program linked by `linker`, or None
    when that linker cannot be used here."""
    with tempfile.TemporaryDirectory() as root:
        src = os.path.join(root, "t.s")
        with open(src, "w") as f:
            f.write(PROGRAM.replace("{empty}", EMPTY if with_empty else ""))
        exe = os.path.join(root, "t")
        r = subprocess.run([CC, f"-fuse-ld={linker}", "-o", exe, src], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT)
        if r.returncode != 0:
            return None
        r = subprocess.run([sys.executable, SCRIPT, exe], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return r.returncode, r.stdout


class CheckUnwind(unittest.TestCase):
    def check(self, with_empty, linker):
        got = linked(with_empty, linker)
        if got is None:
            self.skipTest(f"the linker {linker} cannot be used here")
        return got

    def test_a_function_hidden_behind_an_empty_entry_is_named(self):
        code, out = self.check(True, "lld")
        self.assertEqual(code, 1, out)
        self.assertIn("thrower", out)
        self.assertIn("1 problems", out)
        self.assertNotIn("main", out)

    def test_without_the_empty_entry_nothing_is_hidden(self):
        code, out = self.check(False, "lld")
        self.assertEqual(code, 0, out)
        self.assertIn("0 problems", out)

    def test_a_table_that_keeps_the_functions_own_entry_passes(self):
        code, out = self.check(True, "bfd")
        self.assertEqual(code, 0, out)

    def test_a_folder_is_searched_for_its_programs_only(self):
        with tempfile.TemporaryDirectory() as root:
            with open(os.path.join(root, "notes.txt"), "w") as f:
                f.write("not a program")
            shutil.copy(sys.executable, os.path.join(root, "python"))
            r = subprocess.run([sys.executable, SCRIPT, root], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               text=True)
            self.assertIn("1 files", r.stdout)


if __name__ == "__main__":
    unittest.main()
