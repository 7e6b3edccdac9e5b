#!/usr/bin/env python3
"""Compiler launcher of the test suites' batches.

A batch file (kv_batches/*.cpp in the build folder) includes several test sources, so
that the headers they share are compiled once. Two test sources may each define a
helper of the same name for themselves, which is fine apart and a clash together; such
a batch is then compiled source by source and the objects are joined into the batch's
object, with one dependency file for all. Other compiles pass through unchanged.

Usage (as CMake's compiler launcher): batch_compile.py ROOT COMMAND... where ROOT is
the folder the batch files' includes are relative to and COMMAND is the compile.
"""
import os
import re
import subprocess
import sys
import tempfile


def option_value(args, name):
    i = args.index(name)
    return i + 1


def main():
    root, cmd = sys.argv[1], sys.argv[2:]
    source = cmd[-1] if cmd and cmd[-1].endswith(".cpp") else None
    if "-c" in cmd:
        source = cmd[cmd.index("-c") + 1]
    if source is None or "kv_batches" not in source:
        os.execvp(cmd[0], cmd)
    first = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if first.returncode == 0:
        sys.stdout.buffer.write(first.stdout)
        return 0
    with open(source, encoding="utf-8") as f:
        parts = re.findall(r'^#include "([^"]+)"', f.read(), re.M)
    obj = cmd[option_value(cmd, "-o")]
    dep = cmd[option_value(cmd, "-MF")] if "-MF" in cmd else None
    objects, deps = [], []
    with tempfile.TemporaryDirectory(dir=os.path.dirname(os.path.abspath(obj))) as tmp:
        for n, part in enumerate(parts):
            one = list(cmd)
            one[one.index("-c") + 1] = os.path.join(root, part)
            one[option_value(one, "-o")] = os.path.join(tmp, f"{n}.o")
            if dep:
                one[option_value(one, "-MF")] = os.path.join(tmp, f"{n}.d")
            r = subprocess.run(one)
            if r.returncode != 0:
                return r.returncode
            objects.append(os.path.join(tmp, f"{n}.o"))
            if dep:
                with open(os.path.join(tmp, f"{n}.d"), encoding="utf-8") as d:
                    text = d.read().replace("\\\n", " ")
                deps += text.split(":", 1)[1].split() if ":" in text else []
        r = subprocess.run(["ld", "-r", "-o", obj] + objects)
        if r.returncode != 0:
            return r.returncode
    if dep:
        seen, unique = set(), []
        for d in deps:
            if d not in seen:
                seen.add(d)
                unique.append(d)
        with open(dep, "w", encoding="utf-8") as d:
            d.write(obj + ": " + " \\\n  ".join(unique) + "\n")
    print(f"{os.path.basename(source)}: compiled source by source "
          f"({len(parts)} sources whose names clash in one batch)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
