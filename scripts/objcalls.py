#!/usr/bin/env python3
"""What the compiled objects of a build call: the sites of calls to chosen symbols, each
named by the source file and line it is written on.

The checks of the file gate and of the bounded lock wait read the program as it was
compiled, not as it is spelled: whatever a source calls (a qualified or unqualified
name, a macro, a using-declaration, a pointer to the function, a call in an inline
function of a header) ends as a relocation against the symbol in the object. Each
relocation is a site; its address is looked up in the object's line table
(addr2line -i), and the innermost frame that lies in the source tree names the file,
line and function it is written in (for a batch object, the batched source the call
comes from; for a call inside an inline function of a header of the tree, that
header). A site with no frame in the tree (no line table, a table of function
pointers in data) is named by its object and counts as unknown.

For the lock calls, the command of an fcntl, flock or lockf call is read from the
instructions before the call (the last write of the second argument's register in the
same straight run): a constant, or None when it is computed.
"""
import concurrent.futures
import os
import re
import subprocess
from dataclasses import dataclass, field

TOPS = ("src", "app", "tests", "bench", "fuzz")


@dataclass
class Site:
    obj: str
    symbol: str          # as demangled
    file: str            # below the source root, or "" when no frame lies in the tree
    line: int
    function: str        # the function the call is written in
    command: object = None  # for fcntl/flock/lockf: the constant second argument, or None
    chain: list = field(default_factory=list)

    def where(self):
        if self.file:
            return f"{self.file}:{self.line} ({self.function})"
        return f"{self.obj} ({self.function or 'no line table'})"


def objects(build_dir):
    out = []
    for dirpath, dirs, names in os.walk(build_dir):
        dirs[:] = [d for d in dirs if not d.startswith("CompilerId") and d not in ("_deps",)]
        if "CompilerId" in dirpath:
            continue
        for n in names:
            if n.endswith(".o"):
                out.append(os.path.join(dirpath, n))
    return sorted(out)


def _run(args, stdin=None):
    return subprocess.run(args, input=stdin, capture_output=True, text=True, errors="replace").stdout


_demangled = {}


def demangle(names):
    todo = [n for n in names if n not in _demangled]
    if todo:
        out = _run(["c++filt"], "\n".join(todo) + "\n").split("\n")
        for n, d in zip(todo, out):
            _demangled[n] = d
    return {n: _demangled.get(n, n) for n in names}


def in_tree(path, root):
    """The path below the source root when it names a file of the tree's own folders."""
    p = os.path.normpath(path)
    parts = p.split(os.sep)
    for i, part in enumerate(parts):
        if part in TOPS:
            rel = "/".join(parts[i:])
            if os.path.isfile(os.path.join(root, rel)):
                return rel
    return ""


RELOC_SECTION = re.compile(r"^Relocation section '\.rela(\S+)'")
JUMP = re.compile(r"^\s*([0-9a-f]+):\s+(j\w+|call|callq|jmpq)\s+([0-9a-f]+)\b")
INSN = re.compile(r"^\s*([0-9a-f]+):\s+(\S+)\s*(.*)$")
SECOND_ARG = ("%esi", "%rsi", "%si", "%sil")


def _functions(obj):
    """FUNC symbols: {section index: [(start, size)]}, and section names by index."""
    secs = {}
    for line in _run(["readelf", "-SW", obj]).splitlines():
        m = re.match(r"^\s*\[\s*(\d+)\]\s+(\S+)", line)
        if m:
            secs[int(m.group(1))] = m.group(2)
    funcs = {}
    for line in _run(["readelf", "-sW", obj]).splitlines():
        f = line.split()
        if len(f) >= 8 and f[3] == "FUNC" and f[6].isdigit():
            funcs.setdefault(secs.get(int(f[6]), ""), []).append((int(f[1], 16), int(f[2]), f[7]))
    return funcs


def _second_argument(obj, section, start, end, call_at):
    """The constant the second argument's register holds at the call at `call_at`, or
    None when it is not a constant set in the straight run before the call."""
    text = _run(["objdump", "-d", "--no-show-raw-insn", "-j", section, f"--start-address={start}",
                 f"--stop-address={end}", obj])
    insns, targets = [], set()
    for line in text.splitlines():
        m = INSN.match(line)
        if not m:
            continue
        insns.append((int(m.group(1), 16), m.group(2), m.group(3)))
        j = JUMP.match(line)
        if j and j.group(2).startswith("j"):
            targets.add(int(j.group(3), 16))
    if call_at in targets:
        return None
    before = [i for i in insns if i[0] < call_at]
    for addr, op, args in reversed(before):
        if op.startswith(("call", "j", "ret")):
            return None
        dest = args.split(",")[-1].strip()
        if dest in SECOND_ARG:
            m = re.match(r"^\$0x([0-9a-f]+),", args)
            if op.startswith("mov") and m:
                return int(m.group(1), 16)
            if op.startswith("xor") and args.split(",")[0].strip() in SECOND_ARG:
                return 0
            return None
        if addr in targets:
            return None  # a jump lands here: the register may come from another path
    return None


def _relocations(obj):
    """[(section, offset, symbol)] of every relocation against a named symbol."""
    relocs = []
    section = None
    for line in _run(["readelf", "-rW", obj]).splitlines():
        m = RELOC_SECTION.match(line)
        if m:
            section = m.group(1)
            continue
        f = line.split()
        if section and len(f) >= 5 and re.fullmatch(r"[0-9a-f]{8,16}", f[0]):
            relocs.append((section, int(f[0], 16), f[4]))
    return relocs


def _frames(obj, section, offsets):
    """For each offset, its frames from the innermost inline level out: [(function, file, line)]."""
    out = _run(["addr2line", "-e", obj, "-a", "-i", "-f", "-C", "-j", section] + [hex(o) for o in offsets])
    result, cur = [], None
    lines = out.splitlines()
    i = 0
    while i < len(lines):
        if re.fullmatch(r"0x[0-9a-f]+", lines[i]):
            cur = []
            result.append(cur)
            i += 1
            continue
        if cur is not None and i + 1 < len(lines):
            path, _, ln = lines[i + 1].partition(":")
            cur.append((lines[i], path, re.match(r"\d*", ln).group(0)))
        i += 2
    return result + [[]] * (len(offsets) - len(result))


def scan_object(obj, root, watched, wants_command):
    """The sites in `obj` of calls to symbols `watched(demangled)` answers a kind for.

    A call written in a function of no file of the tree (an inline function of the
    standard library or Qt emitted out of line in this object) is followed to the
    callers of that function in the object, until a caller of the tree is found."""
    undef = [l.split()[-1] for l in _run(["nm", "-u", obj]).splitlines() if l.strip()]
    names = demangle(undef)
    kinds = {n: watched(d) for n, d in names.items()}
    kinds = {n: k for n, k in kinds.items() if k}
    if not kinds:
        return []
    relocs = _relocations(obj)
    funcs = None
    sites = []
    labels = dict(names)  # symbol: what the site reports as called
    todo = dict(kinds)
    followed = set()
    while todo:
        by_section = {}
        for sec, off, sym in relocs:
            if sym in todo:
                by_section.setdefault(sec, []).append((off, sym))
        nxt = {}
        for sec, items in by_section.items():
            for (off, sym), frames in zip(items, _frames(obj, sec, [o for o, _ in items])):
                file, line, function, chain = "", 0, "", []
                for fn, path, ln in frames:
                    rel = in_tree(path, root) if path != "??" else ""
                    chain.append(f"{rel or path}:{ln} {fn}")
                    if rel and not file:
                        file, line, function = rel, int(ln or 0), fn
                enclosing = None
                if sec.startswith(".text") and (not file or wants_command(labels[sym])):
                    if funcs is None:
                        funcs = _functions(obj)
                    for s, n, name in funcs.get(sec, []):
                        if s <= off < s + n:
                            enclosing = (s, s + n, name)
                            break
                if not file and enclosing and enclosing[2] not in followed and enclosing[2] not in kinds:
                    # out-of-line library code: its callers in this object are the sites
                    followed.add(enclosing[2])
                    nxt[enclosing[2]] = todo[sym]
                    labels[enclosing[2]] = labels[sym]
                    continue
                if not function and frames:
                    function = frames[-1][0] if frames[-1][0] != "??" else ""
                site = Site(os.path.relpath(obj), labels[sym], file, line, function, chain=chain)
                if wants_command(labels[sym]) and enclosing and sym in kinds:
                    site.command = _second_argument(obj, sec, enclosing[0], enclosing[1], off - 1)
                sites.append((todo[sym], site))
        todo = nxt
    return sites


def scan(build_dir, root, watched, wants_command=lambda d: False, jobs=None, objs=None):
    objs = objs if objs is not None else objects(build_dir)
    sites = []
    # demangling is cached per process: fill it once, then scan in threads
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs or min(8, os.cpu_count() or 2)) as ex:
        for found in ex.map(lambda o: scan_object(o, root, watched, wants_command), objs):
            sites += found
    return sites, len(objs)
