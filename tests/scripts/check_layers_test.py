#!/usr/bin/env python3
"""scripts/check_layers.py over small trees: each case is a few files and the
libraries' declarations, and whether the check passes."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_layers.py")

LAYERS = """library gui_window src/gui/window
group gui gui_window
library shell src/shell gui
library ledger_journal src/ledger/journal gui shell
library ledger_ledger src/ledger/ledger gui shell ledger_journal
library reports src/reports gui shell ledger_ledger
library payroll src/payroll gui shell reports
library app_lib src/app gui shell payroll
"""

BASE = {
    "src/gui/window/window.h": "#pragma once\n",
    "src/shell/shellwindow.h": '#pragma once\n#include "gui/window/window.h"\n',
    "src/ledger/journal/journal_rules.h": "#pragma once\n",
    "src/ledger/journal/winjournal.h": '#pragma once\n#include "gui/window/window.h"\n',
    "src/ledger/ledger/balance.h": '#pragma once\n#include "ledger/journal/journal_rules.h"\n',
    "src/reports/report.h": '#pragma once\n#include "ledger/ledger/balance.h"\n',
    "src/payroll/pay.h": '#pragma once\n#include "reports/report.h"\n#include "shell/shellwindow.h"\n',
    "src/app/opendataset.h": '#pragma once\n#include "shell/shellwindow.h"\n#include "payroll/pay.h"\n',
}


def run_check(extra, layers=LAYERS):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in {**BASE, **extra}.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        os.makedirs(os.path.join(root, "build"))
        with open(os.path.join(root, "build", "kv_layers.txt"), "w") as f:
            f.write(layers)
        r = subprocess.run([sys.executable, SCRIPT, "build"], cwd=root, capture_output=True, text=True)
        return r.returncode, r.stdout


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("the tree as declared", {}, LAYERS, True, ""),
            ("a domain including the program's top",
             {"src/ledger/journal/save.cpp": '#include "app/opendataset.h"\n'}, LAYERS, False,
             "never includes the program's top"),
            ("a domain including the top even where its library names it",
             {"src/reports/run.cpp": '#include "app/opendataset.h"\n'},
             LAYERS.replace("library reports src/reports gui shell ledger_ledger",
                            "library reports src/reports gui shell ledger_ledger app_lib"), False,
             "never includes the program's top"),
            ("a domain using another domain only through a third library",
             {"src/payroll/slip.cpp": '#include "ledger/ledger/balance.h"\n'}, LAYERS, False,
             "does not declare ledger_ledger"),
            ("a domain using another domain it declares",
             {"src/reports/run.cpp": '#include "ledger/ledger/balance.h"\n'}, LAYERS, True, ""),
            ("a ledger folder using another ledger folder through a declared one",
             {"src/ledger/ledger/x.cpp": '#include "ledger/journal/journal_rules.h"\n'}, LAYERS, True, ""),
            ("a domain including a domain above it",
             {"src/reports/run.cpp": '#include "payroll/pay.h"\n'}, LAYERS, False, "may not use payroll"),
            ("the shell including a domain",
             {"src/shell/menu.cpp": '#include "ledger/journal/journal_rules.h"\n'}, LAYERS, False,
             "may not use ledger_journal"),
            ("the shell including the program's top",
             {"src/shell/menu.cpp": '#include "app/opendataset.h"\n'}, LAYERS, False, "may not use app_lib"),
            ("a domain including another domain's window code",
             {"src/reports/run.cpp": '#include "ledger/journal/winjournal.h"\n'},
             LAYERS.replace("library reports src/reports gui shell ledger_ledger",
                            "library reports src/reports gui shell ledger_ledger ledger_journal"), False,
             "window code of another domain folder"),
        ]
        for name, extra, layers, passes, message in cases:
            with self.subTest(name):
                code, out = run_check(extra, layers)
                self.assertEqual(code == 0, passes, out)
                self.assertIn(message, out)


if __name__ == "__main__":
    unittest.main()
