/*
 * Turns a closed year's tables into the next year's and puts them in place. TUTUPTAHUN zips the
 * books, copies them to the workstation's DU2DB folder, points the program's tables folder at that
 * copy and reduces it to a January start. From it the next year is built as a staged folder,
 * either copied whole or merged into existing data by ye_carry, then indexed and swapped in by
 * ye_swap. Two things span these steps: the lock on the next year's marker, and the Back guard
 * that resets the tables folder on each way out. YEARENDCLEARSTAGE, run when a data set is opened,
 * removes the staged folder of a closing that stopped.
 */
#include "ledger/period/close/year_end.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>

#include "platform/runtime/own_file.h"
#include "platform/runtime/scope_cleanup.h"
#include "shell/datacheck.h"
#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/softdelete.h"
#include "db/access/tablesets.h"
#include "db/access/workareas.h"
#include "db/maintenance/dbindexes.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_tables.h"
#include "gui/window/progress.h"
#include "platform/gui/window.h"
#include "ledger/bank/bank_rekon.h"
#include "ledger/period/close/closing_shared.h"
#include "ledger/period/close/pack_tables.h"
#include "ledger/period/close/period_change.h"
#include "platform/runtime/text_case.h"
#include "platform/sys/sharelock.h"
#include "platform/tables/workarea.h"
#include "platform/zip/ziparchive.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/system.h"
#include "util/zipfiles.h"
#include "util/datafolder_files.h"

namespace fs = std::filesystem;

namespace closing {

namespace {

// This hook and the three below are statics inside functions, made at the first call, so that
// installing one does not depend on the order of start-up code.
std::function<void(const char*)>& ye_watch() {
    static std::function<void(const char*)> w;
    return w;
}
void ye_step(const char* name) {
    if (ye_watch()) ye_watch()(name);
}
// Takes the program over to the next year's data at the end of TUTUPTAHUN. When it is empty or
// answers FALSE, the program quits there.
YearEndSwitch& ye_switch() {
    static YearEndSwitch s;
    return s;
}

// With no chooser installed, a next year that already holds data is left as it is.
YearEndChooser& ye_chooser() {
    static YearEndChooser c;
    return c;
}
// When empty, TUTUPTAHUN calls CLOSINGREPORTRUN with mode 2 instead.
YearCloseRun& ye_run_hook() {
    static YearCloseRun h;
    return h;
}

// Answers FALSE in each case, so that a caller can show the reason and leave in one return
// statement.
bool ye_error(const OBJECT* owner, const std::string& id, const std::string& en) {
    BOXERROR(owner, kv::english() ? en : id);
    return false;
}

// Makes the next year's use marker where none stands, never through a link: FALSE
// (errno kept) when it cannot be made, so that the caller says why.
bool ye_make_marker(const std::string& marker) {
    // Opened without O_TRUNC: a marker that stands already, perhaps in use by a workstation, is
    // opened and keeps its content. Only its existence matters here; the lock is taken separately
    // through ShareLock.
    const int fd = ownfile::open(marker, O_WRONLY | O_CREAT);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The progress window of the closing's own steps (PROGRESSWINDOW over the owner).
class YeProgress {
public:
    explicit YeProgress(const OBJECT* owner)
        : d_(PROGRESSWINDOW(dynamic_cast<WINDOW*>(const_cast<OBJECT*>(owner)))) {
        d_->SHOW();
    }
    // Closing in the destructor takes the window away on early returns and exceptions too, which
    // is why the callers keep the object in a narrow block.
    ~YeProgress() { d_->CLOSE(); }
    void first(const char* id, const char* en) {
        d_->INFO1(kv::english() ? en : id);
        d_->INFO2("");
        d_->POSITION(0);
    }
    void second(const std::string& text) { d_->INFO2(text); }
    // "i / n" on the second line and the whole percent on the bar.
    void count(uint32_t i, uint32_t n) {
        d_->INFO2(std::to_string(i) + " / " + std::to_string(n));
        // The product is made in 64 bits because i * 100 would overflow 32 bits from i =
        // 42,949,673 on. 50 of 200 gives 25; an empty table (n = 0) gives 0 instead of a division
        // by zero.
        d_->POSITION(n ? static_cast<int>(uint64_t(i) * 100 / n) : 0);
    }

private:
    std::unique_ptr<PROGRESSDISPLAY> d_;
};

// A table file of the data set: "G_" + name + ".DU2", its memo or its index.
bool ye_table_file(const std::string& name) {
    const std::string up = rt::ascii_upper(name);
    // Six characters are the least that "G_" and a four-character ending need; the test also keeps
    // the substr below within the name.
    if (up.rfind("G_", 0) != 0 || up.size() < 6) return false;
    const std::string ext = up.substr(up.size() - 4);
    return ext == ".DU2" || ext == ".FPT" || ext == ".CDX";
}

// Copies the table files of one folder into another (native paths), each flushed,
// then the folder. FALSE with the reason.
bool ye_copy_tables(const std::string& from, const std::string& to, std::string& why) {
    std::error_code ec;
    if (!ownfile::make_folders(to)) {
        why = OWNFILEFAILTEXT(to, errno, to + ": " + std::strerror(errno));
        return false;
    }
    std::vector<std::string> listed;
    // A listing error is kept in `ec`, since the copies below overwrite errno. The names read up
    // to then are still copied, and the error is reported after the loop, so a partial list never
    // counts as success.
    if (!ownfile::list(from, listed)) ec = std::error_code(errno, std::generic_category());
    for (const std::string& name : listed) {
        if (!ye_table_file(name)) continue;
        // Never through a link, at either end: a table that is none is refused.
        const fs::path source = fs::path(from) / name;
        const fs::path target = fs::path(to) / name;
        if (!ownfile::copy_file(source.string(), target.string())) {
            // errno is saved first because the check after it may change it. The message names the
            // source when that is not a plain file, otherwise the target.
            const int err = errno;
            const std::string bad = ownfile::plain_or_absent(source.string()) ? target.string() : source.string();
            why = OWNFILEFAILTEXT(bad, err, name + ": " + std::strerror(err));
            return false;
        }
    }
    if (ec) {
        why = from + ": " + ec.message();
        return false;
    }
    // The copied files are flushed one by one; the folder is flushed last so that their names are
    // on disk as well.
    kvzip::sync_folder(to);
    return true;
}

// Empties a folder (native) of its files and folders; made when missing.
bool ye_clear_folder(const std::string& folder, std::string& why) {
    std::error_code ec;
    if (!ownfile::make_folders(folder)) {
        why = OWNFILEFAILTEXT(folder, errno, folder + ": " + std::strerror(errno));
        return false;
    }
    std::vector<std::string> listed;
    if (!ownfile::list(folder, listed)) ec = std::error_code(errno, std::generic_category());
    for (const std::string& name : listed) {
        const std::string p = (fs::path(folder) / name).string();
        // Whatever stands there goes as itself (a link as a link), nothing behind it.
        if (!ownfile::remove_entry(p)) {
            why = p + ": " + std::strerror(errno);
            return false;
        }
    }
    return !ec;
}

// Stamps who deleted the row and when, in those of the fields the table has, then marks it. It
// works on the work area it is given, so it suits the staged tables, which ye_open opens apart
// from the program's own.
void ye_mark_deleted(WorkArea& a) {
    const Date today = dbaccess::today();
    if (a.fieldPos("TGL_HAPUS") > 0) a.fieldPut("TGL_HAPUS", today);
    if (a.fieldPos("HAPUS_OLEH") > 0) a.fieldPut("HAPUS_OLEH", static_cast<double>(USERACTIVEGET()));
    if (a.fieldPos("JAM_HAPUS") > 0) a.fieldPut("JAM_HAPUS", TIME24());
    a.deleteRecord();
}

// Pairs of a current field and the field for its previous value; ye_roll copies the first into the
// second, for example STS_JPK into STS_JPKP.
static const char* const kYePrevious[][2] = {{"STS_JPK", "STS_JPKP"},     {"BASIC_AST", "BASIC_ASTP"},
                                             {"BASIC_JPK", "BASIC_JPKP"}, {"BASIC_BPJ", "BASIC_BPJP"},
                                             {"BASIC_JP", "BASIC_JPP"},   {"DISC_BPJS", "DISC_BPJSP"}};

// The first live journal dated after the active month ("NO  DD/MM/YYYY"), empty when
// none: its lines would never reach the next year's openings.
std::string ye_journal_after(const Date& eom) {
    // Uses work areas of its own, shared and read-only, so the check leaves the tables the program
    // has open alone.
    WorkAreas areas;
    WorkArea& h = areas.open(native_path(RET_DIR_DB() + "\\G_JURNAL.DU2"), "YEJ", {OpenMode::Shared, true});
    std::string first;
    Date firstDate;
    for (h.goTop(); !h.eof(); h.skip()) {
        if (!CLOSINGROWLIVE(h)) continue;
        const Date d = kvset::date(h, "TANGGAL");
        // Journals without a date are passed over, and the last day itself still belongs to the
        // month: with October active, 31/10 passes and 01/11 is found.
        if (d.empty() || !(eom < d)) continue;
        // The earliest date wins, wherever its record stands in the table; of two journals on the
        // same day the one met first is kept.
        if (first.empty() || d < firstDate) {
            firstDate = d;
            char buf[16];
            std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day(), d.month(), d.year());
            first = kvset::trimmed(h, "NO") + "  " + buf;
        }
    }
    return first;
}

// The users the next year's user table shows logged in at other workstations, one
// "\r\nUSER >>> PC: WORKSTATION" each (nothing when the table cannot be read: the
// list only explains the refusal).
std::string ye_next_users(const std::string& nextNative) {
    std::string out;
    try {
        WorkAreas areas;
        WorkArea& a = areas.open((fs::path(nextNative) / "DU2DB" / "G_SECURI.DU2").string(), "YESEC",
                                 {OpenMode::Shared, true});
        const uint32_t last = a.lastRec();
        for (uint32_t r = 1; r <= last; ++r) {
            // A user counts as logged in when another workstation holds the lock on the user's
            // record; rows nobody holds are passed over.
            if (!a.recordLockedByOther(r)) continue;
            a.goTo(r);
            out += "\r\n" + kvset::trimmed(a, "USER") + " >>> PC: " + kvset::trimmed(a, "WORKSTAT");
        }
    } catch (const std::exception&) {
        return out;
    }
    return out;
}

// ---- processing of the working copy (the program's tables folder points at it)

// Employees who left in the closed year or before go, with their information rows.
bool ye_leavers(const OBJECT* owner, int year, std::vector<std::string>& niks, YeProgress& progress) {
    // Goes through two tables in turn. The employees come first and give the IDs in `gone`, by
    // which the information rows are then found; the numbers in `niks` are kept for
    // ye_remove_leavers, which needs them much later.
    WorkArea& k = kvset::need("G_KARYAW");
    WorkArea& inf = kvset::need("G_KARINF");
    std::set<double> gone;
    // Without an index order the walk follows the record numbers, so marking a row cannot move the
    // walk to another place.
    k.setOrder(nullptr);
    const uint32_t n = k.lastRec();
    uint32_t i = 0;
    for (k.goTop(); !k.eof(); k.skip()) {
        progress.count(++i, n);
        if (!CLOSINGROWLIVE(k)) continue;
        const Date out = kvset::date(k, "TGL_KELUAR");
        // An empty leaving date means still employed. When 2024 is closed, someone who left on
        // 31/12/2024 goes and someone leaving on 01/01/2025 stays.
        if (out.empty() || out.year() > year) continue;
        niks.push_back(kvset::trimmed(k, "NIK"));
        gone.insert(kvset::num(k, "ID"));
        // DBDELETEMARK takes no work area and acts on the selected one, so the table is selected
        // for the length of this turn.
        ALIASSELECT sel("G_KARYAW");
        if (!k.lockRecord() || !DBDELETEMARK(dbaccess::today(), TIME24(), -999))
            return ye_error(owner, "Karyawan " + niks.back() + " tidak bisa dihapus.",
                            "Employee " + niks.back() + " cannot be deleted.");
    }
    inf.setOrder(nullptr);
    for (inf.goTop(); !inf.eof(); inf.skip()) {
        if (!CLOSINGROWLIVE(inf) || !gone.count(kvset::num(inf, "KARYAW_ID"))) continue;
        ALIASSELECT sel("G_KARINF");
        if (!inf.lockRecord() || !DBDELETEMARK(dbaccess::today(), TIME24(), -999))
            return ye_error(owner, "Info karyawan tidak bisa dihapus.", "An employee information row cannot be deleted.");
    }
    k.commit(true);
    inf.commit(true);
    k.unlockAll();
    inf.unlockAll();
    return true;
}

bool ye_ter_rows(const OBJECT* owner, const std::vector<std::pair<int, std::vector<TARIFTER>>>& lists) {
    // Writes the tax brackets as rows of month 1. TUTUPTAHUN calls it after G_PPHTER was emptied;
    // on a filled table the new rows would stand beside the old ones.
    WorkArea& t = kvset::need("G_PPHTER");
    ALIASSELECT sel("G_PPHTER");
    for (const auto& [code, rows] : lists)
        for (const TARIFTER& r : rows) {
            // The append goes to the selected table too, hence the selection above the loops.
            if (!VOAPPEND(owner, false, true)) return false;
            t.fieldPut("BULAN", 1.0);
            t.fieldPut("PTKP", static_cast<double>(code));
            t.fieldPut("BATAS_1", r.FBATAS1);
            t.fieldPut("BATAS_2", r.FBATAS2);
            t.fieldPut("TARIF", r.FTARIF);
        }
    t.commit(true);
    t.unlockAll();
    return true;
}

bool ye_counter_and_control(int nextYear) {
    WorkArea& id = kvset::need("G_TABLID");
    // The row is found by its record number, not by a key, so the rows of G_TABLID must keep their
    // places. A table with fewer than 8 records ends up at its end and is refused.
    id.goTo(8);
    if (id.eof() || !id.lockRecord()) return false;
    id.fieldPut("LAST_ID", 0.0);
    id.commit(true);
    id.unlockAll();
    WorkArea& k = kvset::need("G_KONTRO");
    k.goTop();
    if (k.eof() || !k.lockRecord()) return false;
    const auto put = [&](const std::string& f, const FieldValue& v) {
        // A control table that lacks one of these fields is still accepted; the missing field is
        // skipped.
        if (k.fieldPos(f) > 0) k.fieldPut(f, v);
    };
    // Read before the loop, because the loop overwrites it. A December value of 1,500,000 moves to
    // SSP_25_01, while SSP_25_02 to SSP_25_12 become -1.
    const double december25 = kvset::num(k, "SSP_25_12");
    for (int m = 1; m <= 12; ++m) {
        char two[3];
        std::snprintf(two, sizeof two, "%02d", m);
        put(std::string("SSP_4_") + two, -1.0);
        put(std::string("SSP_25_") + two, m == 1 ? december25 : -1.0);
    }
    put("START_BLN", 1.0);
    put("AKT_BULAN", 1.0);
    put("AKT_TAHUN", static_cast<double>(nextYear));
    // Twelve zeros: no month of the new year is closed yet. TUTUPBULAN later sets them to "1" one
    // by one.
    put("PROTEKSI", std::string(12, '0'));
    k.commit(true);
    k.unlockAll();
    return true;
}

// ---- the next year's folder, built beside it

struct YeTable {
    // The set of work areas lives on the heap, so the pointer `a` into it stays valid when the
    // struct is returned or moved. The table stays open as long as the struct lives.
    std::unique_ptr<WorkAreas> areas = std::make_unique<WorkAreas>();
    WorkArea* a = nullptr;
};
YeTable ye_open(const std::string& folder, const char* table, bool write) {
    YeTable t;
    // Each call has its own WorkAreas, so two tables can be open at once under the same alias
    // "YE", as ye_carry needs for the old and the new one.
    t.a = &t.areas->open((fs::path(folder) / (std::string(table) + ".DU2")).string(), "YE",
                         {OpenMode::Exclusive, !write});
    return t;
}

void ye_copy_fields(WorkArea& to, WorkArea& from) {
    // Fields are matched by name, so the two tables may order them differently. A field the source
    // lacks keeps the value it has in the target.
    for (int i = 1; i <= to.fieldCount(); ++i) {
        const int j = from.fieldPos(to.field(i).name);
        if (j > 0) to.fieldPut(i, from.fieldGet(j));
    }
}

void ye_roll(WorkArea& row, WorkArea& from) {
    // Both arguments may be the same record: its current values are then copied into its previous
    // ones, and the current ones stay.
    for (const auto& p : kYePrevious)
        if (row.fieldPos(p[1]) > 0 && from.fieldPos(p[0]) > 0) row.fieldPut(p[1], from.fieldGet(p[0]));
}

// Carries the rows of a table of the working copy into the staged next year, matched
// by their business key. A row whose key is there under another ID, or whose ID is
// there under another key, would attach the carried balances and rows to the wrong
// record: refused, naming it. `replace`: a found row takes the closed year's fields.
bool ye_carry(const OBJECT* owner, const std::string& work, const std::string& stage, const char* table,
              const std::function<std::string(WorkArea&)>& key, bool replace, bool employees) {
    YeTable oldT = ye_open(work, table, false), newT = ye_open(stage, table, true);
    WorkArea& o = *oldT.a;
    WorkArea& n = *newT.a;
    std::map<std::string, uint32_t> byKey;
    std::map<double, std::string> idKey;
    // A table without IDs (the fixed assets) is matched by its key alone.
    const bool ids = n.fieldPos("ID") > 0 && o.fieldPos("ID") > 0;
    // The staged table is read once into two maps, key to record number and ID to key, so that
    // each old row is matched without another search. Of two live rows with the same key the later
    // one counts.
    for (n.goTop(); !n.eof(); n.skip()) {
        if (!CLOSINGROWLIVE(n)) continue;
        byKey[key(n)] = n.recno();
        if (ids) idKey[kvset::num(n, "ID")] = key(n);
    }
    for (o.goTop(); !o.eof(); o.skip()) {
        if (!CLOSINGROWLIVE(o)) continue;
        const std::string k = key(o);
        const double id = ids ? kvset::num(o, "ID") : 0;
        auto f = byKey.find(k);
        auto i = ids ? idKey.find(id) : idKey.end();
        // Take an old row "1100" with ID 5. A staged "1100" with ID 5 matches, and with neither
        // the key nor the ID there the row is added. A staged "1100" with ID 9, or ID 5 standing
        // under "1200", is a conflict.
        const bool conflict = ids && ((f != byKey.end() && (i == idKey.end() || i->second != k)) ||
                                      (f == byKey.end() && i != idKey.end()));
        // The rows carried so far stand only in the staged folder, so a refusal leaves the next
        // year's own tables unchanged.
        if (conflict)
            return ye_error(owner,
                            std::string("Update dibatalkan: ") + table + " " + rt::rtrim(k) +
                                " memakai ID lain di tahun berikutnya. Pilih Timpa atau perbaiki datanya.",
                            std::string("Update refused: ") + table + " " + rt::rtrim(k) +
                                " has another ID in the next year. Choose Overwrite or correct the data.");
        if (f != byKey.end()) {
            // Without `replace` and `employees` a row already there is kept as the next year has
            // it; only the missing rows are added.
            if (!replace && !employees) continue;
            n.goTo(f->second);
            if (replace) ye_copy_fields(n, o);
        } else {
            n.append(false);
            ye_copy_fields(n, o);
            // The added row enters the maps at once, so that a later old row with the same key or
            // ID is checked against it.
            byKey[k] = n.recno();
            if (ids) idKey[id] = k;
        }
        // Has to follow the field copy, which also brings the old row's previous-value fields;
        // rolling first would have its result overwritten.
        if (employees) ye_roll(n, o);
        n.flush();
    }
    n.commit(true);
    return true;
}

// The leavers of the closed year go from the staged next year, with their
// information rows.
void ye_remove_leavers(const std::string& stage, const std::vector<std::string>& niks) {
    // Needed besides ye_carry, which adds and updates rows but removes none: an existing next year
    // may still hold people who left in the closed year.
    if (niks.empty()) return;
    std::set<std::string> want;
    // Both sides are trimmed and put in upper case, so that a different spelling of the same
    // number still matches.
    for (const auto& k : niks) want.insert(rt::ascii_upper(rt::rtrim(k)));
    YeTable kt = ye_open(stage, "G_KARYAW", true);
    std::set<double> gone;
    for (kt.a->goTop(); !kt.a->eof(); kt.a->skip())
        if (CLOSINGROWLIVE(*kt.a) && want.count(rt::ascii_upper(kvset::trimmed(*kt.a, "NIK")))) {
            // The IDs are gathered from the staged table itself, since it is the staged
            // information rows that they must match.
            gone.insert(kvset::num(*kt.a, "ID"));
            ye_mark_deleted(*kt.a);
        }
    kt.a->commit(true);
    YeTable it = ye_open(stage, "G_KARINF", true);
    for (it.a->goTop(); !it.a->eof(); it.a->skip())
        if (CLOSINGROWLIVE(*it.a) && gone.count(kvset::num(*it.a, "KARYAW_ID"))) ye_mark_deleted(*it.a);
    it.a->commit(true);
}

bool ye_replace_file(const std::string& work, const std::string& stage, const char* table, std::string& why) {
    std::error_code ec;
    // The old memo and index go together with the table, so that none is left beside a table it
    // does not belong to. No index is copied; INDEXES_CREATE runs over the staged folder later.
    for (const char* ext : {".DU2", ".FPT", ".CDX"}) ownfile::remove((fs::path(stage) / (std::string(table) + ext)).string());
    for (const char* ext : {".DU2", ".FPT"}) {
        const fs::path src = fs::path(work) / (std::string(table) + ext);
        // A table without memo fields has no .FPT file, which is no error.
        if (!fs::exists(src)) continue;
        const std::string target = (fs::path(stage) / src.filename()).string();
        if (!ownfile::copy_file(src.string(), target)) {
            const int err = errno;
            why = OWNFILEFAILTEXT(ownfile::plain_or_absent(src.string()) ? target : src.string(), err,
                                  src.string() + ": " + std::strerror(err));
            return false;
        }
    }
    return true;
}

// Swaps the staged folder in: one rename, or one exchange of the two folders.
bool ye_swap(const std::string& stage, const std::string& target, std::string& why) {
    const std::string parent = fs::path(target).parent_path().string();
    // With no tables folder there, a rename is enough. Otherwise the two folders trade names in
    // one step, so the next year is at no moment without tables, and the old ones then stand under
    // the staged name.
    if (!fs::exists(target)) {
        if (!ownfile::rename(stage, target, true)) {
            why = target + ": " + std::strerror(errno);
            return false;
        }
    } else {
        if (!ownfile::exchange_folders(stage, target)) {
            why = OWNFILEFAILTEXT(target, errno, target + ": " + std::strerror(errno));
            return false;
        }
    }
    // The swap is flushed before the old tables are deleted; the other way round, a power cut
    // could lose both.
    kvzip::sync_folder(parent);
    std::error_code ec;
    ownfile::remove_tree(stage);  // the old tables, when there were
    kvzip::sync_folder(parent);
    return true;
}

}  // namespace

// Derives the next year's folder from the name of this one: "D:\DATA\2024" with year 2024 gives
// "D:\DATA\2025\". The closing separator is the one found before the year. Empty, with the reason
// in `why` when asked for, if the last part is not exactly the year.
std::string YEARENDNEXTFOLDER(const std::string& dataFolder, int year, std::string* why) {
    std::string f = dataFolder;
    while (!f.empty() && (f.back() == '\\' || f.back() == '/')) f.pop_back();
    const size_t cut = f.find_last_of("\\/");
    const std::string last = cut == std::string::npos ? f : f.substr(cut + 1);
    const std::string digits = std::to_string(year);
    // The limits keep both years at four digits, the last pair being 9998 and 9999. A path without
    // a separator is refused because the result is built from the part before it.
    if (year < 1000 || year > 9998 || last != digits || cut == std::string::npos) {
        if (why)
            *why = kv::english() ? "The data folder " + dataFolder + " is not named by its year " + digits +
                                       "; the next year's folder cannot be found."
                                 : "Folder data " + dataFolder + " tidak bernama tahunnya " + digits +
                                       "; folder tahun berikutnya tidak bisa ditentukan.";
        return {};
    }
    return f.substr(0, cut + 1) + std::to_string(year + 1) + f[cut];
}

bool YEARENDCLEARSTAGE(const std::string& dataFolder) {
    std::string f = dataFolder;
    while (!f.empty() && (f.back() == '\\' || f.back() == '/')) f.pop_back();
    const size_t cut = f.find_last_of("\\/");
    const std::string last = cut == std::string::npos ? f : f.substr(cut + 1);
    // A data folder not named by a four-digit year has no staged folder to look for. The test also
    // keeps std::stoi from meeting a text it cannot convert.
    if (last.size() != 4 || last.find_first_not_of("0123456789") != std::string::npos) return false;
    const std::string next = YEARENDNEXTFOLDER(dataFolder, std::stoi(last));
    if (next.empty()) return false;
    const std::string nextNative = native_path(next);
    const fs::path stage = fs::path(nextNative) / "DU2DB.~new";
    std::error_code ec;
    // Tested before the marker is made, so that opening a data set with nothing to clear creates
    // no file in the next year's folder.
    if (!fs::exists(stage, ec)) return false;
    // A closing running now holds the next year's marker; so does a workstation in
    // the next year's data. Only a stopped closing's folder is cleared.
    const std::string marker = (fs::path(nextNative) / datafolder::USE_MARKER).string();
    // An account that may not write the next year (or a link there) leaves it alone.
    if (!ye_make_marker(marker)) return false;
    ShareLock hold;
    if (!hold.acquire(marker, ShareLock::Mode::Exclusive)) return false;
    ownfile::remove_tree(stage);
    kvzip::sync_folder(nextNative);
    // TRUE only when the staged folder is really gone, not merely when its removal was tried.
    return !ec && !fs::exists(stage, ec);
}

void YEARENDINSTALL() {
    // The answer is dropped: whether something was cleared, or could not be, makes no difference
    // to the opening.
    DATASETOPENCHECKADD("year-end stage", [](OBJECT*) { YEARENDCLEARSTAGE(DIR_CURRENT_GET()); });
}

void YEARENDCHOOSERSET(YearEndChooser chooser) { ye_chooser() = std::move(chooser); }
void YEARENDSWITCHSET(YearEndSwitch folderSwitch) { ye_switch() = std::move(folderSwitch); }
void YEARCLOSERUNSET(YearCloseRun run) { ye_run_hook() = std::move(run); }
void YEARENDWATCH(std::function<void(const char*)> watch) { ye_watch() = std::move(watch); }

// Used for a next year copied whole. Every employee's current values also become the previous ones
// there; when updating an existing year, ye_carry does the same row by row.
bool TUTUPTAHUNUPDATEKARYAWAN(const OBJECT* owner, const std::string& tablesFolder) {
    try {
        YeTable t = ye_open(tablesFolder, "G_KARYAW", true);
        for (t.a->goTop(); !t.a->eof(); t.a->skip()) {
            if (t.a->deleted()) continue;
            ye_roll(*t.a, *t.a);
            t.a->flush();
        }
        t.a->commit(true);
        return true;
    } catch (const std::exception& e) {
        return ye_error(owner, FAILURETEXT(e), FAILURETEXT(e));
    }
}

// The books of the closed year are only read; the processing works on the copy, and the next year
// changes in the swap at the end. Whatever step fails before that, a FALSE leaves both years'
// tables as they were.
bool TUTUPTAHUN(const OBJECT* owner) {
    DBKONTRO& k = DBKONTROGET();
    const int year = k.WAKTIFTAHUN;
    const int nextYear = year + 1;
    std::string why;
    const std::string nextData = YEARENDNEXTFOLDER(DIR_CURRENT_GET(), year, &why);
    if (nextData.empty()) return ye_error(owner, why, why);
    // Checked before anything is zipped or copied, so a refusal costs the user no waiting and
    // leaves no files.
    const std::string after = ye_journal_after(AKTIFEOM());
    if (!after.empty())
        return ye_error(owner,
                        "Masih ada jurnal sesudah bulan aktif (" + after +
                            "); jurnal tersebut tidak masuk saldo awal tahun berikutnya. Tutup bulan sampai bulan "
                            "jurnal tersebut dulu.",
                        "There are journals after the active month (" + after +
                            "); they would not reach the next year's openings. Close the months up to that "
                            "journal's month first.");

    // The next year's folder is ours alone from here to the swap.
    const std::string nextNative = native_path(nextData);
    // Declared outside the block because one lock object serves both cases: a next year that
    // exists is held from here, one made later from its making.
    ShareLock nextHold;
    if (fs::exists(nextNative)) {
        const std::string marker = (fs::path(nextNative) / datafolder::USE_MARKER).string();
        if (!ye_make_marker(marker)) {
            const int e = errno;
            return ye_error(owner, OWNFILEFAILTEXT(marker, e, "File " + marker + " tidak dapat dibuat: " + std::strerror(e)),
                            OWNFILEFAILTEXT(marker, e, "The file " + marker + " cannot be made: " + std::strerror(e)));
        }
        if (!nextHold.acquire(marker, ShareLock::Mode::Exclusive)) {
            const std::string users = ye_next_users(nextNative);
            return ye_error(owner,
                            "System gagal memasuk Mode Exclusive!\r\nMasih ada user lain yang menggunakan data tahun " +
                                std::to_string(nextYear) + "!\r\n" + users,
                            "System failed enter to Exclusive Mode!\r\nThere is another user still opening the year " +
                                std::to_string(nextYear) + " data!\r\n" + users);
        }
    }

    // The closed year: zipped, copied, and from here on only read.
    CLOSEALLDB();
    if (!DIRMAKE_NOEXIST(owner, RET_DIR_BACK(), false)) return false;
    // The closing goes no further without this backup, which is named after the active month, for
    // example "B_202412.zip".
    if (!ZIPCOMPRESS(owner, RET_DIR_BACK() + "\\B_" + AKTIFYYYYMM() + ".zip", LISTDBFILESGET(), RET_DIR_DB()))
        return false;
    ye_step("copy");
    const std::string workWin = dir_workstation() + "\\DU2DB";
    const std::string work = native_path(workWin);
    // Cleared first, since copying alone would leave tables of an earlier closing among the new
    // ones.
    if (!ye_clear_folder(work, why) || !ye_copy_tables(native_path(RET_DIR_DB()), work, why))
        return ye_error(owner, "Gagal menyalin data: " + why, "Copying the data failed: " + why);

    const std::string closedDb = DIR_DB_GET();
    // Takes the program back to the books' folder on each way out, exceptions included. The tables
    // are closed before the folder changes, and both calls go through rt::quietly because an
    // exception leaving a destructor would end the program.
    struct Back {
        std::string db;
        ~Back() {
            rt::quietly("closing the closing's work copy", [] { CLOSEALLDB(); });
            rt::quietly("going back to the books' folder", [&] { DIR_DB_SET(db); });
        }
    } back{closedDb};
    // From here on the shared routines for reports, packing and bank items work on the copy
    // without knowing it, since they go by the program's tables folder.
    DIR_DB_SET(workWin);
    std::vector<std::string> leavers;
    {
        if (!CLOSINGBOOKSOPEN(owner, false)) return false;
        ye_step("run");
        const bool ran = ye_run_hook() ? ye_run_hook()(owner) : CLOSINGREPORTRUN(owner, 2);
        CLOSEALLDB();
        if (!ran) return false;
        // The tables were closed after the run and are opened anew for the steps that change the
        // copy.
        if (!CLOSINGBOOKSOPEN(owner, false)) return false;
        ye_step("leavers");
        // Holds the open bank items in memory across the pack. They are collected before G_BANREK
        // and G_JURNAL are emptied and written back afterwards; without this they would be lost
        // with the old rows.
        auto carry = bankrec::BASBANKREKONSILIASI2();
        std::string err;
        {
            YeProgress progress(owner);
            progress.first("Menghapus data karyawan yang telah berhenti...", "Delete resign employee records...");
            if (!ye_leavers(owner, year, leavers, progress)) return false;
            progress.first("Mengambil Record Bank Rekonsiliasi...", "Getting Bank Reconciliation Records...");
            bankrec::CarryProgress shown;
            shown.step = [&progress](bool journal, uint32_t recno) {
                progress.second((journal ? (kv::english() ? "Journal #Rec: " : "Jurnal #Rec: ")
                                         : (kv::english() ? "Bank Reconciliation #Rec: " : "Bank Rekonsiliasi #Rec: ")) +
                                std::to_string(recno));
            };
            if (!bankrec::BANKCARRYCOLLECT(*carry, &err, shown)) return ye_error(owner, err, err);
        }
        // The brackets in force for the active month become month 1's.
        k.LOADDATAPPHTER(kvset::need("G_PPHTER"));
        // Each list is paired with the code that ye_ter_rows writes to PTKP, so ATARIFTER_TK1 goes
        // in under 6 and ATARIFTER_K0 under 2. The pairing, not the order of the list, is what
        // counts.
        const std::vector<std::pair<int, std::vector<TARIFTER>>> ter = {
            {1, k.ATARIFTER_TK0}, {6, k.ATARIFTER_TK1}, {7, k.ATARIFTER_TK2}, {8, k.ATARIFTER_TK3},
            {2, k.ATARIFTER_K0},  {3, k.ATARIFTER_K1},  {4, k.ATARIFTER_K2},  {5, k.ATARIFTER_K3}};
        ye_step("empty");
        // Runs after the leavers were marked, so that packing also drops their rows. The named
        // tables start the new year empty, apart from the brackets and bank items written back
        // below.
        if (!PACKRUN(owner, {"G_SAVKON", "G_BANREK", "G_JURNAL", "G_JURNEX", "G_PERINV", "G_KURSMA", "G_GAJIAN",
                                   "G_GAJTHR", "G_POTP21", "G_POTP23", "G_POTP04", "G_PPHTER"}))
            return false;
        if (!CLOSINGBOOKSOPEN(owner, false)) return false;
        {
            YeProgress progress(owner);
            progress.first("Update Tarif PPh 21 Bulanan...", "Update Income Tax 21 Monthly Rate...");
            if (!ye_ter_rows(owner, ter)) return false;
            progress.first("Update Record Bank Rekonsiliasi...", "Update Bank Reconciliation Records...");
            if (!bankrec::BANKCARRYWRITE(*carry, &err, [&progress](uint32_t i, uint32_t n) { progress.count(i, n); }))
                return ye_error(owner, err, err);
        }
        ye_step("control");
        if (!ye_counter_and_control(nextYear))
            return ye_error(owner, "Record kontrol tidak bisa ditulis.", "The control record cannot be written.");
        // The next steps copy the tables as files, so nothing may be open or unwritten at this
        // point.
        CLOSEALLDB();
    }

    // The next year, built beside its tables folder and swapped in whole.
    ye_step("stage");
    const std::string target = (fs::path(nextNative) / "DU2DB").string();
    // Stands in the same parent folder as the target, so that the swap is a mere change of names
    // and moves no data.
    const std::string stage = target + ".~new";
    if (!DIRMAKE_NOEXIST(owner, nextData, false)) return false;
    if (!nextHold.held()) {
        // A next year made just now is held too: the opening that clears a stopped
        // closing's staged folder leaves this one alone.
        const std::string marker = (fs::path(nextNative) / datafolder::USE_MARKER).string();
        if (!ye_make_marker(marker)) {
            const int e = errno;
            return ye_error(owner, OWNFILEFAILTEXT(marker, e, "File " + marker + " tidak dapat dibuat: " + std::strerror(e)),
                            OWNFILEFAILTEXT(marker, e, "The file " + marker + " cannot be made: " + std::strerror(e)));
        }
        nextHold.acquire(marker, ShareLock::Mode::Exclusive);
    }
    std::error_code ec;
    // Remains of an earlier closing must go first, because ye_copy_tables adds files without
    // emptying the folder.
    ownfile::remove_tree(stage);
    // The control table tells whether the next year holds data. A folder without it counts as new,
    // and nobody is asked.
    const bool existing = fs::exists(fs::path(target) / "G_KONTRO.DU2");
    YearEndChoice choice;
    if (existing) {
        choice = ye_chooser() ? ye_chooser()(owner, nextYear) : YearEndChoice{};
        // Whatever the chooser answers besides overwrite and update counts as leave, the choice
        // that changes nothing.
        if (choice.kind != YearEndChoice::Overwrite && choice.kind != YearEndChoice::Update) choice.kind =
            YearEndChoice::Leave;
    } else {
        choice.kind = YearEndChoice::Overwrite;
    }
    // With leave nothing is staged or swapped, but the program still switches to the next year
    // below.
    if (choice.kind != YearEndChoice::Leave) {
        try {
            if (choice.kind == YearEndChoice::Overwrite) {
                if (!ye_copy_tables(work, stage, why))
                    return ye_error(owner, "Gagal menyalin data: " + why, "Copying the data failed: " + why);
                if (!TUTUPTAHUNUPDATEKARYAWAN(owner, stage)) return false;
            } else {
                // An update starts from the next year's own tables, so that its entries survive.
                // G_PERSAL and G_BANREK are then replaced whole by those of the working copy.
                if (!ye_copy_tables(target, stage, why) || !ye_replace_file(work, stage, "G_PERSAL", why) ||
                    !ye_replace_file(work, stage, "G_BANREK", why))
                    return ye_error(owner, "Gagal menyalin data: " + why, "Copying the data failed: " + why);
                const auto code = [](WorkArea& a) { return rt::ascii_upper(kvset::trimmed(a, "KODE")); };
                // A code here is looked up together with its account's ID, because different
                // accounts may use the same code: account 12 with code "a01" gives "12/A01".
                const auto subKey = [](WorkArea& a) {
                    return std::to_string(static_cast<long long>(kvset::num(a, "PERKIR_ID"))) + "/" +
                           rt::ascii_upper(kvset::trimmed(a, "KODE"));
                };
                const auto nik = [](WorkArea& a) { return rt::ascii_upper(kvset::trimmed(a, "NIK")); };
                // G_PERKIR goes first: its check has made sure that equal accounts have equal IDs
                // before the keys of G_SUBLED, which contain that ID, are compared.
                if (!ye_carry(owner, work, stage, "G_PERKIR", code, false, false) ||
                    !ye_carry(owner, work, stage, "G_SUBLED", subKey, false, false))
                    return false;
                if (choice.assets && !ye_carry(owner, work, stage, "G_AKTTTP", code, true, false)) return false;
                if (choice.employees) {
                    if (!ye_carry(owner, work, stage, "G_KARYAW", nik, true, true)) return false;
                    ye_remove_leavers(stage, leavers);
                }
            }
            // The staged folder gets its indexes before it is swapped in.
            DIR_DB_SET(windows_path(stage));
            INDEXES_CREATE(const_cast<OBJECT*>(owner), true, false, true);
            CLOSEALLDB();
            // Set back before the swap, so that the program does not point at a folder whose name
            // is about to change.
            DIR_DB_SET(closedDb);
        } catch (const std::exception& e) {
            ownfile::remove_tree(stage);
            return ye_error(owner, FAILURETEXT(e), FAILURETEXT(e));
        }
        if (choice.kind == YearEndChoice::Overwrite && existing) {
            // A failure mark of the next year belongs to the tables being replaced.
            ownfile::remove((fs::path(nextNative) / "FailedGL.sys").string());
            // The zip goes with the mark. Left in place, the two would have the next opening put
            // the old tables back over the new ones.
            ownfile::remove((fs::path(nextNative) / "DU2Back" / "TEMP.zip").string());
        }
        ye_step("swap");
        // A failed swap leaves the next year's tables under their own name, so only the staged
        // folder has to be removed.
        if (!ye_swap(stage, target, why)) {
            ownfile::remove_tree(stage);
            return ye_error(owner, "Gagal memindah data tahun berikutnya: " + why,
                            "The next year's data could not be put in place: " + why);
        }
    }
    // Let go before the switch, since the program is about to use the next year's data itself and
    // would meet its own exclusive hold.
    nextHold.release();
    ye_step("switch");
    CLOSEALLDB();
    DIR_DB_SET(closedDb);
    back.db = closedDb;
    // Without a working switch the program quits rather than going on in the year just closed.
    if (!ye_switch() || !ye_switch()(const_cast<OBJECT*>(owner), nextData)) VOQUIT();
    // The guard still runs at the return below. It must now set the folder the switch has chosen,
    // or it would take the program back to the closed year.
    back.db = DIR_DB_GET();
    return true;
}

}  // namespace closing
