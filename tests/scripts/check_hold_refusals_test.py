#!/usr/bin/env python3
"""scripts/check_hold_refusals.py over a small compiled tree: a handler of the engine's
failures in the access layer that lets no hold pass up is named, and one elsewhere that
neither lets it pass nor says it; one that passes it, one that throws again, a catch-all,
a listed function, one elsewhere that says the refusal and a destructor are not."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from planted_tree import run_check  # noqa: E402

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_hold_refusals.py")
FLAGS = ("-fno-reorder-blocks-and-partition",)  # as the build compiles

PRELUDE = """#include <stdexcept>
#include <string>
struct DbfError : std::runtime_error { using std::runtime_error::runtime_error; };
struct CdxRefused : DbfError { using DbfError::DbfError; };
void PASSHOLDREFUSAL();
std::string FAILURETEXT(const std::exception& e);
void say(const std::string& text);
bool look(int);
"""

ACCESS = PRELUDE + """
bool swallows(int k) {
    try { return look(k); } catch (const std::exception&) { return false; }
}
bool one_of_two_swallows(int k) {
    try { return look(k); } catch (const CdxRefused&) { PASSHOLDREFUSAL(); return false; }
      catch (const DbfError&) { return false; }
}
bool second_try_swallows(int k) {
    try { if (look(k)) return true; } catch (const DbfError&) { PASSHOLDREFUSAL(); }
    try { return look(k + 1); } catch (const std::runtime_error&) { return false; }
}
bool passes(int k) {
    try { return look(k); } catch (const std::exception&) { PASSHOLDREFUSAL(); return false; }
}
bool both_pass(int k) {
    try { return look(k); } catch (const CdxRefused&) { PASSHOLDREFUSAL(); return false; }
      catch (const std::exception&) { PASSHOLDREFUSAL(); return false; }
}
bool throws_again(int k) {
    try { return look(k); } catch (const DbfError&) { throw; }
}
bool catch_all(int k) {
    try { return look(k); } catch (...) { return false; }
}
bool VOOPEN2(int k) {
    try { return look(k); } catch (const DbfError&) { return false; }
}
"""

OUTSIDE = PRELUDE + """
bool elsewhere(int k) {
    try { return look(k); } catch (const std::exception&) { return false; }
}
bool says_english_only(int k) {
    try { return look(k); } catch (const std::exception& e) { say(e.what()); return false; }
}
bool says_it(int k) {
    try { return look(k); } catch (const std::exception& e) { say(FAILURETEXT(e)); return false; }
}
// Two calls in one try, the second with a temporary to destroy on the way to the
// handler: still one handler.
bool says_it_after_a_cleanup(int k) {
    try {
        if (look(k)) return true;
        return look(static_cast<int>(std::string(static_cast<size_t>(k), 'x').size()));
    } catch (const std::exception& e) { say(FAILURETEXT(e)); return false; }
}
struct Keep {
    __attribute__((noinline)) ~Keep() { try { look(0); } catch (const std::exception&) {} }
};
void keeps(int k) { Keep keep; look(k); }
"""


class CheckHoldRefusals(unittest.TestCase):
    def test_handlers_that_let_no_hold_pass_are_named(self):
        files = {"src/db/access/workareas.cpp": ACCESS, "src/ledger/other.cpp": OUTSIDE}
        code, out = run_check(SCRIPT, files, FLAGS, ("--every-object",))
        self.assertEqual(code, 1, out)
        for name in ("swallows(int)", "one_of_two_swallows(int)", "second_try_swallows(int)"):
            with self.subTest(name):
                self.assertIn(f"src/db/access/workareas.cpp: {name}:", out)
        for name in ("elsewhere(int)", "says_english_only(int)"):
            with self.subTest(name):
                self.assertIn(f"src/ledger/other.cpp: {name}: 1 handler(s)", out)
        for name in ("passes(int)", "both_pass(int)", "throws_again(int)", "catch_all(int)", "VOOPEN2(int)",
                     "says_it(int)", "says_it_after_a_cleanup(int)", "Keep::~Keep()"):
            with self.subTest(name):
                self.assertNotIn(f" {name}:", out)
        self.assertIn("5 problem(s)", out)

    def test_a_tree_whose_handlers_all_pass_passes(self):
        files = {"src/db/access/seek.cpp": PRELUDE + """
bool passes(int k) {
    try { return look(k); } catch (const std::exception&) { PASSHOLDREFUSAL(); return false; }
}
"""}
        code, out = run_check(SCRIPT, files, FLAGS, ("--every-object",))
        self.assertEqual(code, 0, out)
        self.assertIn("1 functions with handlers", out)


if __name__ == "__main__":
    unittest.main()
