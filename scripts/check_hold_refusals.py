#!/usr/bin/env python3
"""Fails on a lookup of the access layer that may turn another workstation's hold into
"not found".

A refusal because another workstation held a table's or an index's lock past the bound
is no answer of the data: inside a window action it passes up to the action's guard
(src/util/hold_refusal.h). Each function of the access wrappers (src/db/access/, the
grids' table server src/gui/grid/bdbserver.cpp) that has a handler for the table
engine's failures (std::exception, DbfError, CdxRefused) must let it pass: call
PASSHOLDREFUSAL or throw again; or be named in the list below with the reason it may
answer by itself.

This check reads the compiled objects, not the sources' spelling: a function's handlers
are read from its exception table (the LSDA its frame description in .eh_frame points
to: the action chain each try block's call sites start, the caught types through the
type table's relocations), and it must make at least as many calls of PASSHOLDREFUSAL
(or __cxa_rethrow) as it has handlers of those types, found as relocations inside the
function's code (two try blocks of one function with the same handlers share one chain
and count once); the file a function is written
in comes from the line table (addr2line). The build keeps each function's handlers in
the function's own code (-fno-reorder-blocks-and-partition).

Usage: check_hold_refusals.py [BUILD_DIR] [--root DIR] [--build DIR] [--every-object]
Exit status 1 when such a function is found.
"""
import argparse
import os
import re
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import objcalls  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WATCHED = re.compile(r"^src/(db/access/[^/]+\.(cpp|h)|gui/grid/bdbserver\.cpp)$")
LIBRARIES = ("db_access.dir", "gui_grid.dir")
# The engine's failures a handler may catch: a hold refused is one of them.
CAUGHT = {"_ZTISt9exception", "_ZTI8DbfError", "_ZTI10CdxRefused", "_ZTISt13runtime_error"}
PASSES = {"_Z15PASSHOLDREFUSALv", "__cxa_rethrow", "_ZSt17rethrow_exceptionNSt15__exception_ptr13exception_ptrE"}

# (file, a part of the demangled function's name, why it may answer by itself)
EXCEPTIONS = [
    # Openings and closings: they answer a refused table themselves, with its own text.
    ("src/db/access/workareas.cpp", "VOOPEN2", "an opening says a held table as the engine says it and answers FALSE"),
    ("src/db/access/seedtable.cpp", "DBOPENTABLE", "an opening says the engine's refusal once and answers no area"),
    ("src/db/access/orderlayer.cpp", "order_add_index", "an index added at an opening: its FALSE is said by the opening"),
    ("src/db/access/workareas.cpp", "VOCLOSEAREA", "a closing: nothing is read, and a destructor may call it"),
    ("src/db/access/dbserver.cpp", "DBSERVER::~DBSERVER", "closes its area: a destructor never throws"),
    ("src/db/access/tablesets.cpp", "CLOSEALLDB", "commits and closes every area at the program's end"),
    # Writes that answer a hold themselves, once, and stop.
    ("src/db/access/append_lock.cpp", "VOAPPEND", "says a held append lock once, naming the file, and answers FALSE"),
    ("src/db/access/append_lock.cpp", "VOCHECKRLOCKAS",
     "a refused owner write: the lock is put back and the refusal said once"),
    ("src/db/access/append_lock.cpp", "give_up", "the last try after a refusal that was already answered"),
    ("src/db/access/tableid.cpp", "TABLEID3IN",
     "under the ID counter's record lock: answers no ID, which its callers refuse the row for"),
    # Field reads and writes of the record buffer wait for no lock.
    ("src/db/access/fieldaccess.cpp", "VOFIELD", "a field of the record buffer: no lock is waited for"),
    # Cleanups and what is only shown.
    ("src/db/access/masterchild.cpp", "DBCHILDHAPUSUNLOCK2", "lets go of record locks; an unlock waits for nobody"),
    ("src/db/access/softdelete.cpp", "DBTANDAHAPUSEX",
     "lets go of its row after a refused deletion and says the commit failed"),
    ("src/db/access/recordwalk.cpp", "RecordWalk::finish", "puts a finished walk's area back; a destructor calls it"),
    ("src/db/access/usernames.cpp", "GETUSEREX", "the name shown for a user ID; a refused lookup shows the ID"),
    ("src/db/access/usernames.cpp", "LIST_USER", "the users offered in a list; a refused read offers none"),
    # The grids' table server, asked by Qt's model and delegate code: an exception there
    # would cross Qt's own frames; a refused read shows an empty cell or no rows.
    ("src/gui/grid/bdbserver.cpp", "_BDBSERVER::read_current", "a cell's value for the grid's model"),
    ("src/gui/grid/bdbserver.cpp", "_BDBSERVER::FIELDGET", "a cell's value for the grid's model"),
    ("src/gui/grid/bdbserver.cpp", "_BDBSERVER::FIELDPUT", "a cell's value from the grid's delegate"),
    ("src/gui/grid/bdbserver.cpp", "_BDBSERVER::ROWCOUNT", "the grid model's row count"),
    ("src/gui/grid/bdbserver.cpp", "_BDBSERVER::ROWNO", "the grid model's current row"),
]


def run(args):
    return subprocess.run(args, capture_output=True, text=True, errors="replace").stdout


def relocations(obj):
    """{section: [(offset, symbol, addend)]} of the object's relocations."""
    out, section = {}, None
    for line in run(["readelf", "-rW", obj]).splitlines():
        m = re.match(r"^Relocation section '\.rela(\S+)'", line)
        if m:
            section = m.group(1)
            out[section] = []
            continue
        f = line.split()
        if section and len(f) >= 5 and re.fullmatch(r"[0-9a-f]{8,16}", f[0]):
            addend = 0
            m = re.search(r"([+-])\s*([0-9a-f]+)$", line)
            if m:
                addend = int(m.group(2), 16) * (-1 if m.group(1) == "-" else 1)
            out[section].append((int(f[0], 16), f[4], addend))
    return out


def functions(obj):
    """{section: [(start, size, mangled name)]} of the object's FUNC symbols."""
    secs = {}
    for line in run(["readelf", "-SW", obj]).splitlines():
        m = re.match(r"^\s*\[\s*(\d+)\]\s+(\S+)", line)
        if m:
            secs[int(m.group(1))] = m.group(2)
    out = {}
    for line in run(["readelf", "-sW", obj]).splitlines():
        f = line.split()
        if len(f) >= 8 and f[3] == "FUNC" and f[6].isdigit():
            out.setdefault(secs.get(int(f[6]), ""), []).append((int(f[1], 16), int(f[2]), f[7]))
    return out


def section_bytes(obj, name):
    """The bytes of the object's section `name` (empty when it has none)."""
    with open(obj, "rb") as f:
        d = f.read()
    shoff, = struct.unpack_from("<Q", d, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", d, 0x3A)
    heads = [struct.unpack_from("<IIQQQQ", d, shoff + i * shentsize) for i in range(shnum)]
    strtab = heads[shstrndx][4]
    for sname, _stype, _flags, _addr, off, size in heads:
        end = d.index(b"\0", strtab + sname)
        if d[strtab + sname:end].decode() == name:
            return d[off:off + size]
    return b""


def uleb(d, p):
    result = shift = 0
    while True:
        b = d[p]
        p += 1
        result |= (b & 0x7F) << shift
        shift += 7
        if not b & 0x80:
            return result, p


def sleb(d, p):
    result = shift = 0
    while True:
        b = d[p]
        p += 1
        result |= (b & 0x7F) << shift
        shift += 7
        if not b & 0x80:
            if b & 0x40:
                result -= 1 << shift
            return result, p


FIXED = {0x02: 2, 0x03: 4, 0x04: 8, 0x0A: 2, 0x0B: 4, 0x0C: 8, 0x00: 8}


def encoded(d, p, enc):
    """Skips one pointer of encoding `enc` at p: its value (as stored) and the position after."""
    low = enc & 0x0F
    if low == 0x01:
        return uleb(d, p)
    if low == 0x09:
        return sleb(d, p)
    n = FIXED[low]
    return int.from_bytes(d[p:p + n], "little"), p + n


def handlers(table, start, types_at):
    """The handlers of the LSDA at `start`, one list of caught types per try block: the
    action chains its call sites start (the call sites of one try block share theirs,
    whatever cleanups their landing pads run first)."""
    d, p = table, start
    lp_enc = d[p]
    p += 1
    if lp_enc != 0xFF:
        _, p = encoded(d, p, lp_enc)
    tt_enc = d[p]
    p += 1
    tt_base = None
    if tt_enc != 0xFF:
        off, p = uleb(d, p)
        tt_base = p + off
    cs_enc = d[p]
    p += 1
    cs_len, p = uleb(d, p)
    cs_end = p + cs_len
    chains = set()
    while p < cs_end:
        _, p = encoded(d, p, cs_enc)
        _, p = encoded(d, p, cs_enc)
        lp, p = encoded(d, p, cs_enc)
        action, p = uleb(d, p)
        if action and lp and tt_base is not None:
            chains.add(action)
    out = []
    for action in sorted(chains):
        caught, a = [], cs_end + action - 1
        while True:
            flt, q = sleb(d, a)
            disp, _ = sleb(d, q)
            if flt > 0:
                caught.append(types_at.get(tt_base - flt * FIXED.get(tt_enc & 0x0F, 4), ""))
            if disp == 0:
                break
            a = q + disp
        out.append(caught)
    return out


def scan(obj):
    """[(section, start, mangled name, caught types, handlers of them, passes)] of the
    object's functions that have handlers of the engine's failures."""
    rel = relocations(obj)
    funcs = functions(obj)

    def function_at(section, offset):
        for start, size, name in funcs.get(section, []):
            if start <= offset < start + max(size, 1):
                return (section, start, size, name)
        return None

    # Each frame description: the function its code starts in, and its LSDA.
    lsdas = []  # (lsda offset, function)
    current = None
    for off, sym, addend in sorted(rel.get(".eh_frame", [])):
        if sym.startswith(".text"):
            current = function_at(sym, addend)
        elif sym == ".gcc_except_table" and current:
            lsdas.append((addend, current))
            current = None
    if not lsdas:
        return []
    table = section_bytes(obj, ".gcc_except_table")
    types_at = {}
    for off, sym, _ in rel.get(".gcc_except_table", []):
        types_at[off] = sym[len("DW.ref."):] if sym.startswith("DW.ref.") else sym
    found = []
    for lsda, (section, start, size, name) in lsdas:
        caught = [t for chain in handlers(table, lsda, types_at) for t in chain if t in CAUGHT]
        if not caught:
            continue
        passes = sum(1 for o, sym, _ in rel.get(section, []) if start <= o < start + size and sym in PASSES)
        found.append((section, start, name, set(caught), len(caught), passes))
    return found


def source_of(obj, places, root):
    """The file (below the root) each function is written in: the outermost frame of the
    line table at its first instruction."""
    out = {}
    by_section = {}
    for sec, start in places:
        by_section.setdefault(sec, []).append(start)
    for sec, starts in by_section.items():
        for start, frames in zip(starts, objcalls._frames(obj, sec, starts)):
            out[(sec, start)] = objcalls.in_tree(frames[-1][1], root) if frames else ""
    return out


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("build_dir", nargs="?", help="the build folder (default: build)")
    ap.add_argument("--root", default=ROOT, help="the source tree (default: this checkout)")
    ap.add_argument("--build", help="the build folder")
    ap.add_argument("--every-object", action="store_true",
                    help="read every object of the build, not only the access layer's libraries")
    args = ap.parse_args(argv[1:])
    build = args.build or args.build_dir or os.path.join(args.root, "build")
    objs = [o for o in objcalls.objects(build) if args.every_object or any(f"/{lib}/" in o for lib in LIBRARIES)]
    if not objs:
        print(f"check_hold_refusals: no objects of {', '.join(LIBRARIES)} under {build}")
        return 1
    problems, checked, listed = [], 0, 0
    for obj in objs:
        found = scan(obj)
        if not found:
            continue
        files = source_of(obj, [(f[0], f[1]) for f in found], args.root)
        names = objcalls.demangle([f[2] for f in found])
        for sec, start, mangled, caught, count, passes in found:
            file = files.get((sec, start), "")
            if not WATCHED.match(file):
                continue
            checked += 1
            name = names[mangled]
            if passes >= count:
                continue
            if any(file == f and part in name for f, part, _ in EXCEPTIONS):
                listed += 1
                continue
            problems.append(f"{file}: {name}: {count} handler(s) of {', '.join(sorted(caught))}, "
                            f"{passes} letting a hold pass up")
    for p in sorted(problems):
        print(p)
    print(f"check_hold_refusals: {checked} functions with handlers, {listed} listed, {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
