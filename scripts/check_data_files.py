#!/usr/bin/env python3
"""Fails on a raw open, create, rename or removal of a data folder's file outside the gate.

Every file and folder the program opens, makes, renames or removes in a data folder
(tables, indexes, memos, its own locks, markers, journals, stamps and work files) goes
through one layer, `ownfile` (src/platform/runtime/own_file.h): it never follows a link,
never blocks on a pipe or a device, refuses anything but a plain file of one link and
gives what it makes the data set's own modes. A source file that names a data folder
(its folders, its tables, its own files) and also calls open/fopen/a stream/QFile/
rename/remove/unlink/mkdir directly goes around that layer: this check fails on it,
naming the file and line.

The allowed exceptions are listed below, each with its reason. A file listed as
PENDING is reported on every run (it is being moved onto the gate) without failing.

Usage: check_data_files.py   (run from the source root)
"""
import os
import re
import sys

GATE = {"src/platform/runtime/own_file.cpp", "src/platform/runtime/own_file.h"}

# (file, what the line holds, reason): a raw call there is allowed.
# (file, what the line holds ("" for any line of the file), reason).
ALLOWED = [
    ("src/platform/tables/cdx_file.cpp", "O_TMPFILE",
     "the sorter's work file has no name: nothing can be planted under it"),
    ("src/platform/tables/cdx_file.cpp", "::unlink(tmpl.c_str())",
     "the name mkostemp made a moment ago, O_EXCL, removed at once"),
    ("src/gui/window/exportdb.cpp", "",
     "writes the export into the folder the user chose, never into a data folder"),
    ("src/ledger/journal/journal_exchange.cpp", "",
     "the journal exchange's own folders under the user's data folder and the folder the user chose"),
    ("src/reports/rp3.cpp", "",
     "the report dictionary in the workstation's report folder, not a data folder"),
    ("src/app/opendataset.cpp", "QDir().mkpath(QFileInfo(QString::fromStdString(workstation))",
     "the workstation folder in the user's cache folder, not a data folder"),
    ("src/util/errorlog.cpp", "",
     "the crash note in the user's log folder, written from a signal handler (async-signal-safe open only)"),
]

# Code that handles the data folder's files whatever it names: always looked at.
DATA_CODE = ("src/platform/tables/", "src/platform/sys/sharelock", "src/util/filecopy", "src/util/files",
             "src/util/workstation", "src/db/", "src/shell/datacheck", "src/app/data", "src/app/opendataset",
             "src/app/newdata", "src/app/restorebackup")

# Files being moved onto the gate by the restore and archive work going on at the same
# time: reported, not failed, until they land.
PENDING = {
    "src/app/restorebackup.cpp": "the restore (its markers, work folders and swaps)",
    "src/platform/zip/ziparchive.cpp": "the archive's unpack and pack",
    "src/util/zipfiles.cpp": "the archive's unpack and pack",
    "src/maintenance/backup_data.cpp": "the backup's copy of the tables",
}

# A file that names a data folder, its tables or its own files.
DATA_CUE = re.compile(
    r"RET_DIR_DB\b|RET_DIR_BACK\b|RET_DIR_PHOTOS\b|DIR_CURRENT_GET\b|datafolder::|\bDU2DB\b|\.DU2\b|\.CDX\b|"
    r"\.FPT\b|\.IDXTMP\b|JOURNAL_LOCK|USE_MARKER|CopyQrn|KVBackup|STAMPNEW|FILEIDX|INITDB\.LCK|DATASTAMPJOURNAL|"
    r"tablesFolder|dataFolder|db_file\(")

CALL = re.compile(r"(?<![\w.>])((?:[A-Za-z_]\w*::)*|::)(open|fopen|rename|renameat2?|remove|remove_all|unlink|unlinkat|"
                  r"mkdir|create_directory|create_directories|copy_file|create_hard_link|link)\s*\(([^;]*)")
RAW_QUALIFIERS = {"", "::", "std::", "fs::", "std::filesystem::", "filesystem::"}
OTHER = [
    ("stream", re.compile(r"\bstd::(?:i|o)?fstream\b")),
    ("QFile", re.compile(r"\bQ(?:Save)?File\b(?!::(?:exists|permissions)\b)")),
    ("QDir", re.compile(r"\.(?:mkpath|mkdir|rmdir|rmpath|removeRecursively)\(|\bQDir\b[^;]*\.(?:rename|remove)\(")),
]


def raw_kind(code):
    """The kind of raw file operation on the line, or None."""
    for m in CALL.finditer(code):
        qual, name, args = m.group(1), m.group(2), m.group(3)
        if qual not in RAW_QUALIFIERS:
            continue
        if qual == "" and name == "open" and "O_" not in args:
            continue  # a method or a function object of that name, not open(2)
        if qual == "" and name in ("remove", "rename", "remove_all"):
            continue  # unqualified: the program's own functions of that name
        if name == "remove" and qual == "std::" and re.search(r"\.(?:c?begin|c?end)\(\)", args):
            continue  # the algorithm
        return name
    for kind, rx in OTHER:
        if rx.search(code):
            return kind
    return None


COMMENT = re.compile(r"^\s*(//|\*|/\*)")


def main():
    failures, pending = [], []
    for root, _, files in os.walk("src"):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(root, name)
            if path in GATE:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = f.read().split("\n")
            if not path.startswith(DATA_CODE) and not any(DATA_CUE.search(l) for l in lines):
                continue
            for n, line in enumerate(lines, 1):
                if COMMENT.match(line):
                    continue
                code = line.split("//")[0]
                kind = raw_kind(code)
                if kind is None or any(path == f and (not what or what in code) for f, what, _ in ALLOWED):
                    continue
                hit = f"{path}:{n}: raw {kind} of a file outside the gate (ownfile): {line.strip()}"
                (pending if path in PENDING else failures).append(hit)
    for p in pending:
        print("pending (" + PENDING[p.split(":")[0]] + "): " + p)
    for f in failures:
        print("FAILED: " + f)
    if failures:
        print(f"FAILED: {len(failures)} raw file operations in data-folder code go around the gate "
              "(src/platform/runtime/own_file.h); use ownfile:: or list an exception with its reason "
              "in scripts/check_data_files.py.")
        return 1
    print(f"Every data-folder file operation goes through the gate ({len(pending)} pending in code being moved).")
    return 0


if __name__ == "__main__":
    sys.exit(main())
