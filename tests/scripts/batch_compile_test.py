#!/usr/bin/env python3
"""scripts/batch_compile.py over small batches: two sources each defining a helper of
one name are compiled apart and joined; a real error still fails; a warning made an
error that only the batch shows fails instead of vanishing in the sources alone."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "batch_compile.py")
CXX = os.environ.get("CXX", "c++")


def compile_batch(sources, flags=("-Wall", "-Wextra")):
    """Writes the sources and a batch including them, compiles it through the launcher;
    (exit code, output, object exists)."""
    with tempfile.TemporaryDirectory() as root:
        for name, text in sources.items():
            with open(os.path.join(root, name), "w") as f:
                f.write(text)
        batches = os.path.join(root, "kv_batches")
        os.makedirs(batches)
        batch = os.path.join(batches, "t_0.cpp")
        with open(batch, "w") as f:
            f.write("".join(f'#include "{n}"\n' for n in sources))
        obj = os.path.join(root, "t_0.o")
        cmd = [sys.executable, SCRIPT, root, CXX, *flags, "-std=c++20", "-I", root, "-o", obj, "-c", batch]
        r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return r.returncode, r.stdout, os.path.exists(obj)


CLASH_A = "namespace { int helper() { return 1; } }\nint a() { return helper(); }\n"
CLASH_B = "namespace { int helper() { return 2; } }\nint b() { return helper(); }\n"
# A class of external linkage deriving from a type of the anonymous namespace: fine in
# its own main file, a one-definition hazard (and a warning) once included in a batch.
SUBOBJECT = "namespace { struct Fixture { int x = 0; }; }\nstruct Case : Fixture { int y = 1; };\nint c() { return Case{}.y; }\n"
BROKEN = "int d() { return undeclared_name; }\n"


class BatchCompile(unittest.TestCase):
    def test_clashing_helpers_are_compiled_apart(self):
        rc, out, made = compile_batch({"a.cpp": CLASH_A, "b.cpp": CLASH_B})
        self.assertEqual(rc, 0, out)
        self.assertTrue(made)
        self.assertIn("names clash in one batch", out)

    def test_a_real_error_fails(self):
        rc, out, _ = compile_batch({"a.cpp": CLASH_A, "d.cpp": BROKEN})
        self.assertNotEqual(rc, 0)
        self.assertIn("undeclared_name", out)

    def test_a_batch_only_warning_made_an_error_fails(self):
        rc, out, _ = compile_batch({"a.cpp": CLASH_A, "c.cpp": SUBOBJECT}, ("-Wall", "-Wextra", "-Werror"))
        self.assertNotEqual(rc, 0, out)
        self.assertIn("subobject-linkage", out)

    def test_the_same_batch_without_werror_compiles(self):
        rc, out, made = compile_batch({"a.cpp": CLASH_A, "c.cpp": SUBOBJECT})
        self.assertEqual(rc, 0, out)
        self.assertTrue(made)


if __name__ == "__main__":
    unittest.main()
