#!/usr/bin/env python3
"""Fails on a lock call that waits in the kernel without a bound.

Every wait for a lock on a file that other workstations share goes through one bounded
wait (src/platform/runtime/lock_wait.cpp): it asks without blocking and asks again until
its bound, and past it the caller refuses and names the holder. A blocking lock call
anywhere else (fcntl with F_SETLKW or F_OFD_SETLKW, flock without LOCK_NB,
lockf with F_LOCK) would let a stopped workstation freeze the others for as long as it
stays stopped. Comments are not looked at.

Usage: check_blocking_locks.py [root]   (default: the source root)
Exit status 1 when such a call is found.
"""
import os
import re
import sys

FOLDERS = ("src", "app", "tests", "bench", "fuzz")
SUFFIXES = (".cpp", ".h", ".hpp", ".c", ".cc")
# The one bounded wait: it asks without blocking only, but it is the one place that
# may ever wait for a lock.
ALLOWED = {"src/platform/runtime/lock_wait.cpp"}

BLOCKING = [
    (re.compile(r"\bF_(OFD_)?SETLKW\b"), "fcntl with F_SETLKW / F_OFD_SETLKW waits without a bound"),
    (re.compile(r"\blockf\s*\([^;]*\bF_LOCK\b"), "lockf(F_LOCK) waits without a bound"),
]
FLOCK = re.compile(r"(?<!struct )\bflock\s*\(([^()]*)\)")


def code_of(line, in_block):
    """The line without its comments; whether a block comment is still open after it."""
    out = ""
    i = 0
    while i < len(line):
        if in_block:
            end = line.find("*/", i)
            if end < 0:
                return out, True
            i = end + 2
            in_block = False
            continue
        if line.startswith("//", i):
            break
        if line.startswith("/*", i):
            in_block = True
            i += 2
            continue
        if line[i] == '"':
            # a string literal: skipped whole
            j = i + 1
            while j < len(line) and line[j] != '"':
                j += 2 if line[j] == "\\" else 1
            out += '""'
            i = j + 1
            continue
        out += line[i]
        i += 1
    return out, in_block


def problems_in(path, rel):
    found = []
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except OSError:
        return found
    in_block = False
    for n, line in enumerate(lines, 1):
        code, in_block = code_of(line, in_block)
        for pattern, why in BLOCKING:
            if pattern.search(code):
                found.append(f"{rel}:{n}: {why}: {line.strip()}")
        for m in FLOCK.finditer(code):
            if "LOCK_NB" not in m.group(1) and "LOCK_UN" not in m.group(1):
                found.append(f"{rel}:{n}: flock without LOCK_NB waits without a bound: {line.strip()}")
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = []
    files = 0
    for top in FOLDERS:
        for dirpath, _dirs, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if not name.endswith(SUFFIXES):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                files += 1
                if rel in ALLOWED:
                    continue
                problems += problems_in(path, rel)
    for p in problems:
        print(p)
    print(f"check_blocking_locks: {files} files, {len(problems)} blocking lock call(s) outside "
          "src/platform/runtime/lock_wait.cpp")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
