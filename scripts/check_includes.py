#!/usr/bin/env python3
"""Compiles source files one by one, as a build without batches would, to find a file
that does not include what it uses.

The batched build (KV_UNITY=ON, what CI builds) compiles several sources of a folder in
one unit and the test sources with a precompiled header: a source that leans on a
header an earlier source of its batch included, or on the precompiled header, builds
there and fails in a build of single sources (the configuration's default). This check
takes each source's compile command from the batched build folder's
compile_commands.json (the command of the batch that includes it, without the
precompiled header) and runs it on the source alone with -fsyntax-only; a header is
checked in a unit of its own that includes it first.

Usage:
  check_includes.py BUILD_DIR                 the files changed since main (the
                                              commits of this branch), or in the last
                                              commit when there are none
  check_includes.py BUILD_DIR --all           every source and header of the tree
  check_includes.py BUILD_DIR FILE...         the files named (paths below the root)
  -j N                                        compiles at once (default 2)
Exit status 1 when a file does not compile alone.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)
CHECKED = ("src/", "tests/", "app/", "bench/")
SUFFIXES = (".cpp", ".h")


def git(*args):
    return subprocess.run(["git", "-C", ROOT, *args], capture_output=True, text=True).stdout


def changed_files():
    """Files changed on this branch since it left main; on main itself (or without a
    main), the files of the last commit."""
    base = ""
    for ref in ("origin/main", "main"):
        if git("rev-parse", "--verify", "-q", ref).strip():
            base = git("merge-base", ref, "HEAD").strip()
            break
    head = git("rev-parse", "HEAD").strip()
    if not base or base == head:
        base = git("rev-parse", "--verify", "-q", "HEAD~1").strip()
    if not base:
        return []
    names = git("diff", "--name-only", "--diff-filter=d", base, "HEAD").split()
    # Work not committed yet counts too (a check run by hand before a commit).
    names += git("diff", "--name-only", "--diff-filter=d", "HEAD").split()
    return sorted(set(names))


def all_files():
    names = git("ls-files", *CHECKED).split()
    return sorted(names)


def strip_command(args):
    """A compile command without its output, dependency file and precompiled header."""
    out = []
    skip = 0
    for i, a in enumerate(args):
        if skip:
            skip -= 1
            continue
        if a in ("-o", "-MT", "-MF", "-MQ"):
            skip = 1
            continue
        if a in ("-MD", "-MMD", "-c", "-Winvalid-pch"):
            continue
        if a == "-include" and i + 1 < len(args) and "cmake_pch" in args[i + 1]:
            skip = 1
            continue
        out.append(a)
    return out


class Commands:
    """Which compile command compiles each file of the tree."""

    def __init__(self, build):
        with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
            entries = json.load(f)
        self.by_file = {}    # source path below ROOT -> (directory, args)
        self.by_folder = {}  # folder below ROOT -> (directory, args)
        for e in entries:
            args = shlex.split(e["command"]) if "command" in e else e["arguments"]
            src = os.path.normpath(os.path.join(e["directory"], e["file"]))
            cmd = (e["directory"], strip_command(args[:-1] if args[-1] == e["file"] else args))
            cmd = (cmd[0], [a for a in cmd[1] if a != e["file"]])
            parts = [src]
            if "/kv_batches/" in src:
                # A batch names its sources below src/ or tests/, whichever its target
                # compiles (its include folders hold that root).
                with open(src, encoding="utf-8") as f:
                    rels = INCLUDE.findall(f.read())
                root = "tests" if os.path.basename(src).split("_tests_")[0] != os.path.basename(src) else "src"
                parts = [os.path.join(ROOT, root, r) for r in rels]
            for p in parts:
                rel = os.path.relpath(p, ROOT)
                if rel.startswith(".."):
                    continue
                self.by_file.setdefault(rel, cmd)
                self.by_folder.setdefault(os.path.dirname(rel), cmd)

    def for_file(self, rel):
        if rel in self.by_file:
            return self.by_file[rel]
        folder = os.path.dirname(rel)
        while folder:
            if folder in self.by_folder:
                return self.by_folder[folder]
            folder = os.path.dirname(folder)
        return None


def check(rel, cmd, scratch):
    directory, args = cmd
    path = os.path.join(ROOT, rel)
    if rel.endswith(".h"):
        unit = os.path.join(scratch, rel.replace("/", "__") + ".cpp")
        with open(unit, "w", encoding="utf-8") as f:
            f.write('#include "%s"\n' % path)
        target = unit
    else:
        target = path
    run = subprocess.run(args + ["-fsyntax-only", target], cwd=directory, capture_output=True, text=True)
    return rel, run.returncode, run.stdout + run.stderr


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("build")
    p.add_argument("files", nargs="*")
    p.add_argument("--all", action="store_true")
    p.add_argument("-j", type=int, default=2)
    a = p.parse_intermixed_args()
    names = all_files() if a.all else (a.files or changed_files())
    names = [n for n in names if n.startswith(CHECKED) and n.endswith(SUFFIXES) and os.path.exists(os.path.join(ROOT, n))]
    commands = Commands(a.build)
    jobs, unknown = [], []
    for n in names:
        c = commands.for_file(n)
        if c is None:
            unknown.append(n)
        else:
            jobs.append((n, c))
    failed = []
    with tempfile.TemporaryDirectory(prefix="check_includes-") as scratch:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(a.j, 1)) as pool:
            for rel, rc, text in pool.map(lambda j: check(j[0], j[1], scratch), jobs):
                if rc != 0:
                    failed.append(rel)
                    sys.stdout.write("---- %s does not compile alone:\n%s\n" % (rel, text))
                    sys.stdout.flush()
    for n in unknown:
        print("(not built by any target, not checked: %s)" % n)
    print("check_includes: %d file(s) compiled alone, %d failed" % (len(jobs), len(failed)))
    for f in failed:
        print("  " + f)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
