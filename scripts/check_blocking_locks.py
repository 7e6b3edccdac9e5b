#!/usr/bin/env python3
"""Fails on a lock call that may wait in the kernel without a bound.

Every wait for a lock on a file that other workstations share goes through one bounded
wait (src/platform/runtime/lock_wait.cpp): it asks without blocking and asks again until
its bound, and past it the caller refuses and names the holder. A blocking lock call
anywhere else (fcntl with F_SETLKW or F_OFD_SETLKW, flock without LOCK_NB, lockf with
F_LOCK, QLockFile::lock) would let a stopped workstation freeze the others for as long
as it stays stopped; a loop of tries without a deadline does the same.

This check reads the compiled objects of the build, not the sources' spelling
(scripts/objcalls.py places each call in its source file and line, and reads the
command an fcntl, flock or lockf call is given from the instructions before it):
- in the program's code (src/, app/) outside the bounded wait, any lock call (fcntl
  with a lock command or a command not known at the call, flock, lockf, QLockFile)
  fails unless its file is in the one list of exceptions
  (scripts/file_call_exceptions.py), and even there a blocking or unknown command fails;
- in the bounded wait itself, a blocking or unknown command fails;
- in the tests and benchmarks, a blocking command, or one not known at the call, fails.

Usage: check_blocking_locks.py [--root DIR] [--build DIR]
Exit status 1 when such a call is found.
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import file_call_exceptions  # noqa: E402
import objcalls  # noqa: E402

F_GETLK, F_SETLK, F_SETLKW, F_OFD_GETLK, F_OFD_SETLK, F_OFD_SETLKW = 5, 6, 7, 36, 37, 38
LOCK_COMMANDS = {F_GETLK, F_SETLK, F_SETLKW, F_OFD_GETLK, F_OFD_SETLK, F_OFD_SETLKW, 1024}  # 1024: F_SETLEASE
FCNTL_BLOCKING = {F_SETLKW, F_OFD_SETLKW}
LOCK_NB, LOCK_UN = 4, 8
F_ULOCK, F_LOCK, F_TLOCK, F_TEST = 0, 1, 2, 3


def watched(d):
    if d in ("fcntl", "fcntl64", "__fcntl", "__fcntl64"):
        return "fcntl"
    if d in ("flock", "lockf", "lockf64", "syscall"):
        return "lockf" if d.startswith("lockf") else d
    if d.startswith("QLockFile::") and not d.startswith(("QLockFile::~", "QLockFile::QLockFile",
                                                          "QLockFile::error", "QLockFile::staleLockTime",
                                                          "QLockFile::isLocked", "QLockFile::fileName")):
        return "QLockFile"
    return None


def judge(kind, site):
    """(is a lock call, may block): None for a call that is no lock call at all."""
    c = site.command
    if kind == "fcntl":
        if c is not None and c not in LOCK_COMMANDS:
            return None
        return True, c is None or c in FCNTL_BLOCKING
    if kind == "flock":
        return True, c is None or (not (c & LOCK_NB) and not (c & LOCK_UN))
    if kind == "lockf":
        return True, c is None or c == F_LOCK
    if kind == "QLockFile":
        return True, not site.symbol.startswith("QLockFile::tryLock") and not site.symbol.startswith(
            "QLockFile::unlock")
    if kind == "syscall":
        return True, True  # the system call's number hides what it is
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap.add_argument("--build", default=None)
    ap.add_argument("-j", type=int, default=None)
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    build = args.build or os.path.join(root, os.environ.get("BUILD_DIR", "build"))
    objs = objcalls.objects(build) if os.path.isdir(build) else []
    if not objs:
        print(f"FAILED: no objects in {build}: build first (scripts/build.sh)")
        return 1
    sites, n = objcalls.scan(build, root, watched, wants_command=lambda d: watched(d) in ("fcntl", "flock", "lockf"),
                             jobs=args.j, objs=objs)
    problems = []
    for kind, site in sites:
        j = judge(kind, site)
        if j is None:
            continue
        _, blocks = j
        what = f"{site.symbol} (command {site.command if site.command is not None else 'not known at the call'})"
        program = site.file.startswith(("src/", "app/")) or not site.file
        if site.file in file_call_exceptions.LOCK_WAIT or not program:
            if blocks and kind != "syscall":  # a test's system calls are its own
                problems.append(f"{site.where()}: {what} may wait without a bound")
            continue
        if kind == "syscall" and file_call_exceptions.allowed(site, "locks") is None and \
                file_call_exceptions.allowed(site, "files") is not None:
            continue  # listed as a file call, with its reason
        if file_call_exceptions.allowed(site, "locks") is None:
            problems.append(f"{site.where()}: {what}: a lock call outside the bounded wait "
                            "(src/platform/runtime/lock_wait.cpp)")
        elif blocks:
            problems.append(f"{site.where()}: {what} may wait without a bound")
    for p in sorted(set(problems)):
        print("FAILED: " + p)
    print(f"check_blocking_locks: {n} objects, {len(set(problems))} lock call(s) that may wait without a bound "
          "or go around src/platform/runtime/lock_wait.cpp")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
