#!/usr/bin/env python3
"""Fails when a source file includes a header of a library it may not use.

The build writes build/kv_layers.txt: one line per library ("library <target> <folder>
<deps...>") and per group ("group <target> <members...>"). A file in a library's folder
may include headers of its own folder and of the folders of the libraries it depends on,
directly or through them; anything else is an include from a lower layer to a higher one
(or sideways) and fails the check. The domain folders (ledger, reports, payroll,
maintenance, online) stand between the shell and the program's top:
- a domain folder never includes src/app (the top registers the domains, not the
  other way round), whatever the libraries declare;
- a domain folder includes another domain's files only where its own library names
  one of that domain's libraries among its dependencies (a use reached only through
  a third library is not declared);
- a domain folder may use another domain folder's rules but never its window code:
  a header that itself includes window code (src/gui, platform/gui or a Qt widget
  header).

Usage: check_layers.py [build-dir]   (run from the source root)
"""
import os
import re
import sys

# The layers below the domain folders; every other library folder is a domain folder.
BASE_ROOTS = ("src/platform", "src/util", "src/db", "src/gui", "src/shell")
# The program's top: above every domain.
TOP_ROOT = "src/app"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
QT_WIDGET = re.compile(r'^\s*#\s*include\s+<(Q\w*(Widget|Dialog|Window|Button|Edit|Box|View|Label)\w*|QtWidgets\b[^>]*)>')


def read_layers(path):
    libs, groups = {}, {}
    with open(path) as f:
        for line in f:
            parts = line.replace(";", " ").split()
            if len(parts) >= 3 and parts[0] == "library":
                libs[parts[1]] = (parts[2].rstrip("/"), parts[3:])
            elif len(parts) >= 2 and parts[0] == "group":
                groups[parts[1]] = parts[2:]
    return libs, groups


def allowed_folders(target, libs, groups, memo):
    if target in memo:
        return memo[target]
    memo[target] = set()
    out = set()
    if target in groups:
        for m in groups[target]:
            out |= allowed_folders(m, libs, groups, memo)
    elif target in libs:
        folder, deps = libs[target]
        out.add(folder)
        for d in deps:
            out |= allowed_folders(d, libs, groups, memo)
    memo[target] = out
    return out


def includes_of(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read().splitlines()
    except OSError:
        return []


def is_window_code(header):
    for line in includes_of(header):
        m = INCLUDE.match(line)
        if m and (m.group(1).startswith("gui/") or m.group(1).startswith("platform/gui/")):
            return True
        if QT_WIDGET.match(line):
            return True
    return False


def under(folder, root):
    return folder == root or folder.startswith(root + "/")


def domain_of(folder):
    for root in BASE_ROOTS + (TOP_ROOT,):
        if under(folder, root):
            return None
    return folder


def top_domain(folder):
    """The domain a domain folder belongs to: its first folder below src/."""
    return "/".join(folder.split("/")[:2])


def declared_folders(target, libs, groups):
    """The folders of the libraries a library names itself (groups opened)."""
    out, seen = set(), set()
    todo = list(libs[target][1]) if target in libs else []
    while todo:
        d = todo.pop()
        if d in seen:
            continue
        seen.add(d)
        if d in groups:
            todo.extend(groups[d])
        elif d in libs:
            out.add(libs[d][0])
    return out


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("BUILD_DIR", "build")
    layers = os.path.join(build, "kv_layers.txt")
    if not os.path.exists(layers):
        print(f"check_layers: {layers} is missing (configure the build first)")
        return 2
    libs, groups = read_layers(layers)
    folder_owner = {folder: t for t, (folder, _) in libs.items()}
    memo = {}
    problems, checked = [], 0
    for target, (folder, _) in sorted(libs.items()):
        allowed = allowed_folders(target, libs, groups, memo)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            checked += 1
            for no, line in enumerate(includes_of(path), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                inc = m.group(1)
                target_path = os.path.join("src", inc)
                if not os.path.exists(target_path):
                    continue  # a same-folder include without a path, or a generated file
                inc_folder = os.path.dirname(target_path)
                if inc_folder not in folder_owner:
                    continue
                mine, theirs = domain_of(folder), domain_of(inc_folder)
                if mine and under(inc_folder, TOP_ROOT):
                    problems.append(f"{path}:{no}: includes {inc}: a domain never includes the program's top "
                                    f"(register with the shell instead)")
                    continue
                if inc_folder not in allowed:
                    problems.append(f"{path}:{no}: includes {inc}, but {target} may not use "
                                    f"{folder_owner[inc_folder]} (declare the dependency or move the code down)")
                    continue
                if (mine and theirs and top_domain(mine) != top_domain(theirs)
                        and inc_folder not in declared_folders(target, libs, groups)):
                    problems.append(f"{path}:{no}: includes {inc}, but {target} does not declare "
                                    f"{folder_owner[inc_folder]} among its own dependencies")
                    continue
                if mine and theirs and mine != theirs and is_window_code(target_path):
                    problems.append(f"{path}:{no}: includes {inc}, window code of another domain folder")
    for p in problems:
        print(p)
    print(f"check_layers: {checked} files checked, {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
