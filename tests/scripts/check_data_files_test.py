#!/usr/bin/env python3
"""scripts/check_data_files.py over small trees: each case is a few files, and whether
the check passes."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_data_files.py")


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        r = subprocess.run([sys.executable, SCRIPT], cwd=root, capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr


class CheckDataFiles(unittest.TestCase):
    def test_raw_operations_on_a_data_folder_fail(self):
        cases = [
            'int fd = ::open((RET_DIR_DB() + "X").c_str(), O_RDONLY);',
            'FILE* f = std::fopen(db_file("G_JURNAL.DU2").c_str(), "rb");',
            'std::ifstream in(dataFolder + "/KVBackup.sta");',
            'QFile f(QString::fromStdString(dataFolder));',
            'std::rename(a.c_str(), (dataFolder + "/DU2DB").c_str());',
            'std::filesystem::remove(dataFolder + "/G_JURNAL.CDX", ec);',
            'fs::remove_all(dataFolder, ec);',
            '::unlink((dataFolder + "/JURNAL.LCK").c_str());',
            'std::filesystem::create_directories(dataFolder, ec);',
        ]
        for line in cases:
            with self.subTest(line=line):
                code, out = run_check({"src/ledger/x.cpp": "void f() {\n    " + line + "\n}\n"})
                self.assertEqual(code, 1, out)
                self.assertIn("src/ledger/x.cpp:2", out)

    def test_the_gate_and_code_without_a_data_folder_pass(self):
        files = {
            # through the gate
            "src/ledger/a.cpp": 'void f() { int fd = ownfile::open(RET_DIR_DB() + "X", O_RDONLY); '
                                'ownfile::remove(dataFolder + "/G_JURNAL.CDX"); }\n',
            # the algorithm, a method of that name, a comment
            "src/ledger/b.cpp": 'void f(std::vector<int>& v) { v.erase(std::remove(v.begin(), v.end(), 1), v.end());'
                                ' table->open(dataFolder); }\n// ::unlink(dataFolder)\n',
            # no data folder named: a file the user chose
            "src/reports/c.cpp": 'void f(const std::string& pdf) { std::ofstream out(pdf); }\n',
            # the gate itself
            "src/platform/runtime/own_file.cpp": 'int g() { return ::open(RET_DIR_DB().c_str(), O_RDONLY); }\n',
        }
        code, out = run_check(files)
        self.assertEqual(code, 0, out)

    def test_the_table_engine_is_looked_at_whatever_it_names(self):
        code, out = run_check({"src/platform/tables/t.cpp": 'int f(const std::string& p) { return ::open(p.c_str(), O_RDWR); }\n'})
        self.assertEqual(code, 1, out)

    def test_an_allowed_exception_passes_and_pending_code_is_reported(self):
        files = {
            "src/gui/window/exportdb.cpp": 'void f() { fs::remove(dataFolder + "/X.DBF", ec); }\n',
            "src/app/restorebackup.cpp": 'void f() { ::rename(a.c_str(), (dataFolder + "/DU2DB").c_str()); }\n',
        }
        code, out = run_check(files)
        self.assertEqual(code, 0, out)
        self.assertIn("pending", out)
        self.assertIn("src/app/restorebackup.cpp:1", out)


if __name__ == "__main__":
    unittest.main()
