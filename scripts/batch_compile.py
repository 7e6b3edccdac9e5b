#!/usr/bin/env python3
"""Compiler launcher of the test suites' batches.

A batch file (kv_batches/*.cpp in the build folder) includes several test sources, so
that the headers they share are compiled once. Two test sources may each define a
helper of the same name for themselves, which is fine apart and a clash together. When
a batch does not compile, the launcher reads which sources the compiler found defining
the same name twice and compiles the batch again as a few smaller batches that keep
such sources apart (kv_batches/split/*.cpp); a smaller batch that still fails is split
the same way, and a source whose clash the compiler does not name is compiled alone.
A batch that fails on a warning made an error (-Werror) and names no clash fails as it
is: such a warning (a class using another source's anonymous namespace) may be the
batch's own and vanish in a source compiled alone.
The objects are joined into the batch's object with `ld -r`, with one dependency file
for all. A real error thus still shows, from the smallest compile that has it. Other
compiles pass through unchanged.

Usage (as CMake's compiler launcher): batch_compile.py ROOT COMMAND... where ROOT is
the folder the batch files' includes are relative to and COMMAND is the compile.
"""
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)
# How the compiler marks a warning that -Werror turned into an error.
WARNING_AS_ERROR = "[-Werror="
# "file:line:col: error: redefinition of ..." followed (not always at once) by
# "file:line:col: note: previous definition of ..." / "... previously defined here".
LOCATION = re.compile(r"^(/?[^:\n]+\.cpp):\d+:\d+: (error|note): (.*)$", re.M)


def option_value(args, name):
    return args.index(name) + 1


def clashes(output, parts, root):
    """Pairs of parts (indexes) the compiler found defining one name twice."""
    def part_of(path):
        path = os.path.normpath(path)
        for i, p in enumerate(parts):
            if path == os.path.normpath(os.path.join(root, p)) or path.endswith("/" + p):
                return i
        return None

    pairs = set()
    pending = None
    for m in LOCATION.finditer(output):
        kind, text = m.group(2), m.group(3)
        if kind == "error":
            pending = part_of(m.group(1)) if ("redefinition" in text or "conflicting declaration" in text) else None
        elif pending is not None and "previous" in text:
            other = part_of(m.group(1))
            if other is not None and other != pending:
                pairs.add((min(other, pending), max(other, pending)))
            pending = None
    return pairs


def groups_apart(indexes, pairs):
    """Indexes in as few groups as a greedy pass finds, no clashing pair in one group."""
    groups = []
    for i in indexes:
        for g in groups:
            if not any((min(i, j), max(i, j)) in pairs for j in g):
                g.append(i)
                break
        else:
            groups.append([i])
    return groups


class Batch:
    def __init__(self, root, cmd, source):
        self.root, self.cmd, self.source = root, cmd, source
        self.obj = cmd[option_value(cmd, "-o")]
        self.dep = cmd[option_value(cmd, "-MF")] if "-MF" in cmd else None
        with open(source, encoding="utf-8") as f:
            self.parts = INCLUDE.findall(f.read())
        base = os.path.splitext(os.path.basename(source))[0]
        self.split_dir = os.path.join(os.path.dirname(os.path.abspath(source)), "split")
        self.work_dir = os.path.join(os.path.dirname(os.path.abspath(self.obj)), base + ".split")
        self.base = base
        self.objects, self.deps, self.compiles = [], [], 0

    def compile(self, indexes, pairs):
        """Compiles the parts `indexes` as one batch, splitting on clashes; 0 when done."""
        self.compiles += 1
        n = self.compiles
        one = list(self.cmd)
        if len(indexes) == 1:
            src = os.path.join(self.root, self.parts[indexes[0]])
        else:
            os.makedirs(self.split_dir, exist_ok=True)
            src = os.path.join(self.split_dir, f"{self.base}_{'_'.join(map(str, indexes))}.cpp")
            text = "".join(f'#include "{self.parts[i]}"\n' for i in indexes)
            old = open(src, encoding="utf-8").read() if os.path.exists(src) else None
            if old != text:
                with open(src, "w", encoding="utf-8") as f:
                    f.write(text)
        one[one.index("-c") + 1] = src
        obj = os.path.join(self.work_dir, f"{n}.o")
        one[option_value(one, "-o")] = obj
        if self.dep:
            one[option_value(one, "-MF")] = os.path.join(self.work_dir, f"{n}.d")
        r = subprocess.run(one, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        out = r.stdout.decode("utf-8", "replace")
        if r.returncode == 0:
            self.objects.append(obj)
            if self.dep:
                with open(os.path.join(self.work_dir, f"{n}.d"), encoding="utf-8") as d:
                    t = d.read().replace("\\\n", " ")
                self.deps += t.split(":", 1)[1].split() if ":" in t else []
            return 0
        if len(indexes) == 1:
            sys.stdout.write(out)
            return r.returncode
        found = clashes(out, self.parts, self.root) - pairs
        if not found and WARNING_AS_ERROR in out:
            # A warning made an error in the batch (one that may not show in a source
            # compiled alone, such as a type of one source's anonymous namespace used by
            # a class of another): it is the batch's fault to mend, not to split away.
            sys.stdout.write(out)
            return r.returncode
        if found:
            pairs = pairs | found
            for g in groups_apart(indexes, pairs):
                rc = self.compile(g, pairs)
                if rc != 0:
                    return rc
            return 0
        # Nothing named: each source alone shows the error where it is.
        for i in indexes:
            rc = self.compile([i], pairs)
            if rc != 0:
                return rc
        return 0

    def join(self):
        r = subprocess.run(["ld", "-r", "-o", self.obj] + self.objects)
        if r.returncode != 0:
            return r.returncode
        if self.dep:
            seen, unique = set(), []
            for d in self.deps:
                if d not in seen:
                    seen.add(d)
                    unique.append(d)
            with open(self.dep, "w", encoding="utf-8") as d:
                d.write(self.obj + ": " + " \\\n  ".join(unique) + "\n")
        return 0


def main():
    root, cmd = sys.argv[1], sys.argv[2:]
    source = cmd[-1] if cmd and cmd[-1].endswith(".cpp") else None
    if "-c" in cmd:
        source = cmd[cmd.index("-c") + 1]
    if source is None or "kv_batches" not in source or os.sep + "split" + os.sep in source:
        os.execvp(cmd[0], cmd)
    first = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if first.returncode == 0:
        sys.stdout.buffer.write(first.stdout)
        return 0
    batch = Batch(root, cmd, source)
    os.makedirs(batch.work_dir, exist_ok=True)
    for f in os.listdir(batch.work_dir):
        os.remove(os.path.join(batch.work_dir, f))
    out = first.stdout.decode("utf-8", "replace")
    pairs = clashes(out, batch.parts, root)
    if not pairs and WARNING_AS_ERROR in out:
        sys.stdout.write(out)
        return first.returncode
    indexes = list(range(len(batch.parts)))
    if pairs:
        rc = 0
        for g in groups_apart(indexes, pairs):
            rc = batch.compile(g, pairs)
            if rc != 0:
                return rc
    else:
        for i in indexes:
            rc = batch.compile([i], pairs)
            if rc != 0:
                return rc
    rc = batch.join()
    if rc == 0:
        print(f"{os.path.basename(source)}: names clash in one batch; compiled as {len(batch.objects)} "
              f"smaller batches of its {len(batch.parts)} sources")
    return rc


if __name__ == "__main__":
    sys.exit(main())
