#!/usr/bin/env python3
"""Fails on a handler of the table engine's failures that may turn another
workstation's hold into "not found", or say it in a text of no language set.

A refusal because another workstation held a table's or an index's lock past the bound
is no answer of the data: inside a window action it passes up to the action's guard
(src/util/hold_refusal.h), or the handler says it as the engine says it (the file, the
holder) in the language set (TABLEREFUSALTEXT, FAILURETEXT in src/util/errorlog.h).

Every function of the program (src/) that has a handler for the engine's failures
(std::exception, std::runtime_error, DbfError, CdxRefused) is read:
- in the access wrappers (src/db/access/, the grids' table server
  src/gui/grid/bdbserver.cpp) each such handler must let the hold pass: call
  PASSHOLDREFUSAL or throw again;
- elsewhere each must let it pass or say it (call TABLEREFUSALTEXT, FAILURETEXT or
  SHOWREFUSEDWRITE);
or the function is named in a list below with the reason it may answer by itself.
A destructor is not held to it (it may not throw, and what it puts back reads no data
for the user).

This check reads the compiled objects, not the sources' spelling: a function's handlers
are read from its exception table (the LSDA its frame description in .eh_frame points
to: the action chain each try block's call sites start, the caught types through the
type table's relocations), and it must make at least as many calls of the passing (or
saying) functions as it has handlers of those types, found as relocations inside the
function's code (a handler is one catch record of the action chains; two try blocks of
one function with the same handlers share them and count once); the file a function is written in comes from the line table
(addr2line). The build keeps each function's handlers in the function's own code
(-fno-reorder-blocks-and-partition). The objects of the tests and benchmarks are not
read unless --every-object is given.

Usage: check_hold_refusals.py [BUILD_DIR] [--root DIR] [--build DIR] [--every-object]
Exit status 1 when such a function is found.
"""
import argparse
import concurrent.futures
import os
import re
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import objcalls  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ACCESS = re.compile(r"^src/(db/access/[^/]+\.(cpp|h)|gui/grid/bdbserver\.cpp)$")
PROGRAM = re.compile(r"^src/.+\.(cpp|h)$")
# Objects of the tests and benchmarks (read with --every-object only).
NOT_PROGRAM = re.compile(r"/CMakeFiles/(\w+_tests|bench_\w+)\.dir/")
# The engine's failures a handler may catch: a hold refused is one of them.
CAUGHT = {"_ZTISt9exception", "_ZTI8DbfError", "_ZTI10CdxRefused", "_ZTISt13runtime_error"}
PASSES = {"_Z15PASSHOLDREFUSALv", "__cxa_rethrow", "_ZSt17rethrow_exceptionNSt15__exception_ptr13exception_ptrE"}
# Outside the access wrappers a handler may say the refusal itself, in the language set.
SAYS = {
    "_Z16TABLEREFUSALTEXTB5cxx11NSt15__exception_ptr13exception_ptrE",
    "_Z11FAILURETEXTB5cxx11RKSt9exception",
    "_Z16SHOWREFUSEDWRITENSt15__exception_ptr13exception_ptrE",
}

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

# Outside the access wrappers: (file, a part of the demangled function's name, why it
# may answer by itself).
LEFT = [
    # Numbers and texts converted: no table is read in the try.
    ("src/app/calcengine.cpp", "CALCENGINE::apply", "a number too large for the calculator, said as such"),
    ("src/ledger/currency/taxrate_form.cpp", "KURSPAJAKNUMBER", "a typed rate that is no number"),
    ("src/ledger/journal/journal_csv.cpp", "JOURNALCSVVAL", "an amount of a CSV file that is no number"),
    ("src/ledger/journal/journal_web.cpp", "wj_amount", "an amount of a JSON answer that is no number"),
    ("src/platform/http/json.cpp", "JSONOBJECT::FINDDECIMAL", "a JSON number beyond the range"),
    ("src/platform/print/band_expr.cpp", "print::BValue::as_number", "a report value that is no number"),
    ("src/platform/print/band_expr.cpp", "print::ExprParser::parse_primary", "a literal of a report formula"),
    ("src/platform/print/band_report.cpp", "br_mm", "a size of the report template"),
    ("src/platform/print/band_report.cpp", "br_param_value", "a parameter of the report template"),
    ("src/platform/print/band_report.cpp", "br_field_value", "a field of a row already read into the report's data"),
    ("src/payroll/bdbkarinf.cpp", "karinf_whole", "a field of the record buffer that is no whole number"),
    ("src/payroll/employee_restore.cpp", "rs_whole", "a field of the record buffer that is no whole number"),
    ("src/payroll/search_walk.cpp", "payroll::pay_field_text", "a field of the record buffer shown as text"),
    ("src/payroll/employee_search.cpp", "payroll::employee_hit", "fields of the record buffer"),
    ("src/payroll/slip_search.cpp", "payroll::slip_hit", "fields of the record buffer"),
    ("src/payroll/bdbkaryaw.cpp", "BDBKARYAW::FIELDPUT", "an amount the field refuses: said as such, in both languages"),
    ("src/payroll/bdbkaryaw.cpp", "BDBKARYAW::eval_area", "a grid cell's value for Qt's model"),
    # Cleanups: what they let go of or put back waits for nobody, and is done however
    # the step before ended.
    ("src/platform/runtime/scope_cleanup.h", "rt::quietly<", "a step on the way out of a scope: never throws"),
    ("src/ledger/accounts/chart_locks.cpp", "CHARTLOCKSET::release", "lets go of the chart's record locks"),
    ("src/ledger/journal/journal_rowlocks.cpp", "JOURNALROWLOCKS::RELEASE", "lets go of the journal's record locks"),
    ("src/ledger/currency/rate_scan.cpp", "RATECORRECTION::CLOSE", "lets go of the rate cursors' locks and closes them"),
    # Openings and work under the data folder held exclusively, or before the event loop:
    # no other workstation reaches these tables.
    ("src/app/datastamp.cpp", "VALIDASIDATAGET", "the stamps read at an opening: a file that does not open is named"),
    ("src/app/restorebackup.cpp", "restore_year", "the year of a backup being restored, read from its own copy"),
    ("src/app/startrepair.cpp", "DATASETDAMAGEFIND",
     "before the event loop; a table that cannot be read is said by DATASETNORIGHTFIND"),
    ("src/app/winpilihdatafolder.cpp", "NOLKDIRLOCATION", "this workstation's own folder file (MTDIR)"),
    ("src/app/users/rightslogin.cpp", "rl_read_rows", "the users' table at the login: a refused read is repaired from a copy"),
    ("src/db/maintenance/dbpack.cpp", "VOPACKDB", "the table is open exclusively (needExclusive): no hold of another"),
    ("src/db/maintenance/dbcreateorder.cpp", "VOCREATEORDEREX", "an index built under an exclusive open: the build's failure said"),
    ("src/db/maintenance/dbcreateorder.cpp", "VOCREATEORDERSEX", "an index built under an exclusive open: the build's failure said"),
    ("src/db/maintenance/dbindexes.cpp", "indexInStep", "the index rebuild at an opening: a held file is built by the next"),
    ("src/db/maintenance/dbindexes.cpp", "INDEXENGINE::buildOne", "the index rebuild: says the engine's text (message) itself"),
    ("src/db/maintenance/dbindexes.cpp", "INDEXENGINE::markerRow", "the rebuild's marker: the marker file tells the others"),
    ("src/db/maintenance/dbindexes.cpp", "INDEXENGINE::markerDone", "the rebuild's marker let go"),
    ("src/db/maintenance/dbrepair.cpp", "rpr_", "the repair's diagnosis: what cannot be read is listed in its report"),
    ("src/db/schema/dbcreate.cpp", "VOCREATE", "a new table: the gate's refusal said in the language set"),
    ("src/db/upgrade/initdatabase.cpp", "INITDATABASE::", "the structure upgrade under the data folder held exclusively"),
    ("src/shell/datacheck.cpp", "install_numbering_scope_from_control_record", "before the event loop: defaults stay"),
    ("src/shell/datacheck.cpp", "index_file_out_of_order", "a held index is in use, not out of order: left as it is"),
    ("src/platform/tables/cdx_index.cpp", "CdxIndex::repairInPlace", "the engine's own repair: the refusal kept as its cause"),
    ("src/platform/tables/cdx_index.cpp", "cdx_check_table", "the engine's own check: the refusal kept as its reason"),
    ("src/ledger/period/winproseslaporan.cpp", "WINPROSESLAPORAN::restorePrevious",
     "the previous run's head table for the form's defaults"),
    # Only shown, or offered in a list: a refused read shows or offers nothing.
    ("src/gui/grid/checkcolumn.cpp", "grid::shown_records", "the ticks shown for the grid's model"),
    ("src/gui/grid/grid_columns.cpp", "grid_currency_codes", "the codes a grid column offers"),
    ("src/platform/print/report_data.cpp", "rd_head", "the head table's company name in a report header"),
    ("src/platform/print/report_held.cpp", "rh_head_date", "the date of a report's head table, shown"),
    ("src/platform/print/band_report.cpp", "bl_read_joins", "the joined rows of a report band: none shown"),
    ("src/platform/print/report_data.cpp", "rd_load_table", "a report total beyond the range, marked as such"),
    ("src/platform/print/report_data.cpp", "print::open_report_table",
     "throws the engine's failure again as a report error, the engine's text in each language"),
    ("src/payroll/pay_overtime.cpp", "payroll::OvertimeFile::OPEN", "the overtime amounts of a worksheet file of its own"),
    ("src/reports/repdb_common.cpp", "REPDBTABLE::BUILDTAGS", "tags of the report's own work table: said, naming the file"),
    # Saves, deletions and journals that answer the engine's refusal in their own words
    # (the refusal kept and said once by the operation's refusal text, naming the holder):
    # the journal's writes and the renumbering keep the engine's failure as their cause
    # (jsave::refusal_cause, g_rnWhy) and say it in the language set.
    ("src/ledger/journal/journal_apply.cpp", "jsave::", "the save's apply keeps the refusal for its cause text"),
    ("src/ledger/journal/journal_write_common.cpp", "jsave::commit_durable", "keeps the refusal for the cause text"),
    ("src/ledger/journal/journal_save.cpp", "JOURNALSAVER::SAVE", "answers the refusal in the save's refusal text"),
    ("src/ledger/journal/journal_save.cpp", "refused_by_engine", "the refusal's own cause read for its text"),
    ("src/ledger/journal/journal_refusal_texts.cpp", "jsave::refusal_cause", "makes the refusal's text itself"),
    ("src/ledger/journal/journal_settle.cpp", "JOURNALSAVERECOVERLOCKED", "a stopped save finished; its refusal kept"),
    ("src/ledger/journal/journal_settle.cpp", "jsave::finish_stopped_save", "left for the settling at the next opening"),
    ("src/ledger/journal/journal_settle.cpp", "jsave::settle_for_readers", "left for the settling at the next opening"),
    ("src/ledger/journal/journal_settle.cpp", "jsave::unfinished_for_readers", "a reader's look for a stopped save"),
    ("src/ledger/journal/journal_orphans.cpp", "JOURNALORPHANLINES", "looked for again at the next opening"),
    ("src/ledger/journal/journal_orphans.cpp", "jsave::finish_orphan_lines", "looked for again at the next opening"),
    ("src/ledger/journal/template_save.cpp", "tp_redo_apply", "a refused step undoes the template's save"),
    ("src/ledger/journal/template_save.cpp", "TEMPLATESAVER::SAVE", "a refused step undoes the template's save"),
    ("src/ledger/journal/journal_delete.cpp", "JOURNALDELETE", "says the engine's text, or that the journal was not deleted"),
    ("src/ledger/journal/journal_renumber.cpp", "", "keeps the engine's text as the renumbering's reason (g_rnWhy)"),
    ("src/ledger/journal/journal_find.cpp", "journal_find_parts::", "fields of a found record: a number or text that is none"),
    ("src/ledger/journal/journal_list.cpp", "JOURNALSEARCH", "hands the engine's text to the list window to say"),
    ("src/ledger/journal/winjurnalentri.cpp", "WINJURNALENTRI::BROWSERSHOWJURNAL", "says the engine's text itself"),
    ("src/ledger/period/system_journals.cpp", "period::CopyJournalTarget::",
     "a refused copy stops the run, said; the other handler is the held notes' append, inlined"),
    ("src/ledger/currency/rate_scan.cpp", "RATESCAN", "its cursors' closing, inlined: lets go of their locks"),
    ("src/ledger/assets/asset_store.cpp", "assets::AKTTTPSAVE", "a refused new row deleted again, then the failure said"),
    ("src/app/users/login.cpp", "LOGINCORE::BUTTONOK", "fields of the locked user row; the commit's refusal said by it"),
    ("src/app/users/useradmin.cpp", "USER", "the user row put back (a cleanup) after the refusal was said"),
    ("src/payroll/ssp_forms.cpp", "payroll::SSPSTORE", "the control table refused: said as not opened"),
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
    """The handlers of the LSDA at `start`: the catch records of the action chains its
    call sites start, one list of one caught type each (two try blocks with the same
    handlers share their records)."""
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
    # A handler is one catch record: call sites whose landing pads run different
    # cleanups first start different chains that end in the same records.
    records = {}
    for action in sorted(chains):
        a = cs_end + action - 1
        while True:
            flt, q = sleb(d, a)
            disp, _ = sleb(d, q)
            if flt > 0:
                records[a] = types_at.get(tt_base - flt * FIXED.get(tt_enc & 0x0F, 4), "")
            if disp == 0:
                break
            a = q + disp
    return [[records[a]] for a in sorted(records)]


def scan(obj):
    """[(section, start, mangled name, caught types, handlers of them, passes, says)] of the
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
        calls = [sym for o, sym, _ in rel.get(section, []) if start <= o < start + size]
        passes = sum(1 for sym in calls if sym in PASSES)
        says = sum(1 for sym in calls if sym in SAYS)
        found.append((section, start, name, set(caught), len(caught), passes, says))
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


def listed(file, name):
    return any(file == f and part in name for f, part, _ in EXCEPTIONS + LEFT)


def judge(obj, root):
    """The problems of one object and how many functions it holds checked / listed."""
    found = scan(obj)
    if not found:
        return [], 0, 0
    files = source_of(obj, [(f[0], f[1]) for f in found], root)
    names = objcalls.demangle([f[2] for f in found])
    problems, checked, nlisted = [], 0, 0
    for sec, start, mangled, caught, count, passes, says in found:
        file = files.get((sec, start), "")
        access = bool(ACCESS.match(file))
        if not access and not PROGRAM.match(file):
            continue
        checked += 1
        name = names[mangled]
        answered = passes if access else passes + says
        if answered >= count:
            continue
        if not access and re.search(r"::~\w+\(\)", name.split(" [clone")[0]) and "::{lambda" not in name:
            continue  # a destructor
        if listed(file, name):
            nlisted += 1
            continue
        what = "letting a hold pass up" if access else "letting a hold pass up or saying it"
        problems.append(f"{file}: {name}: {count} handler(s) of {', '.join(sorted(caught))}, "
                        f"{answered} {what}")
    return problems, checked, nlisted


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("build_dir", nargs="?", help="the build folder (default: build)")
    ap.add_argument("--root", default=ROOT, help="the source tree (default: this checkout)")
    ap.add_argument("--build", help="the build folder")
    ap.add_argument("--every-object", action="store_true",
                    help="read every object of the build, the tests' and benchmarks' too")
    ap.add_argument("-j", "--jobs", type=int, default=4, help="objects read at once (default: 4)")
    args = ap.parse_args(argv[1:])
    build = args.build or args.build_dir or os.path.join(args.root, "build")
    objs = [o for o in objcalls.objects(build) if args.every_object or not NOT_PROGRAM.search(o)]
    if not objs:
        print(f"check_hold_refusals: no objects of the program under {build}")
        return 1
    problems, checked, nlisted = set(), 0, 0
    objcalls.demangle([])
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as ex:
        for found, c, n in ex.map(lambda o: judge(o, args.root), objs):
            problems.update(found)
            checked += c
            nlisted += n
    for p in sorted(problems):
        print(p)
    print(f"check_hold_refusals: {checked} functions with handlers, {nlisted} listed, {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
