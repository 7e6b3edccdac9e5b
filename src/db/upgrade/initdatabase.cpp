/*
 * Brings the tables of a folder to the structures their definitions describe: it creates missing
 * tables, copies changed ones record by record into a new file, and handles deleted, renamed and
 * copied files. CHECKDB alternates a check-only pass with a working pass until nothing is left to
 * do, and the CHECKDBEX methods serve both through their checkOnly argument. DBCHANGE replaces a
 * table through a fixed series of renames guarded by a marker file. SWAPRECOVER reads the file
 * names left by an interrupted series and finishes or undoes it, so the two must be changed
 * together. Most failures close the work areas and throw FatalError.
 */
#include "db/upgrade/initdatabase.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "db/schema/dbcreate.h"
#include "db/upgrade/dbfolderhold.h"
#include "db/schema/initdb_tables.h"
#include "db/access/seedtable.h"
#include "platform/runtime/fatal.h"
#include "platform/runtime/own_file.h"
#include "platform/tables/workarea.h"
#include "util/datafiles.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/shown_path.h"
#include "platform/runtime/text_case.h"

namespace fs = std::filesystem;

namespace {

// The one-letter type is turned into a string so that the result has the same form as a definition
// and INITDBSTRUCTEQUAL can compare the two.
TABLESTRUCTARRAY storedStructure(WorkArea& a) {
    TABLESTRUCTARRAY s;
    for (const auto& f : a.table().fields()) s.push_back({f.name, std::string(1, f.type), f.length, f.decimals});
    return s;
}

// The old row under KVUPDATE as a fill method reads it.
class AreaRow : public DBROWSOURCE {
public:
    explicit AreaRow(WorkArea& a) : a_(a) {}
    std::optional<DBVALUE> FIELDGET(const std::string& name) const override {
        const int pos = a_.fieldPos(name);
        // Position 0 means that the old table has no such field, which a fill method can thus tell
        // from a field that is blank.
        if (pos == 0) return std::nullopt;
        return a_.fieldGet(pos);
    }

private:
    // Only a reference: the area must stay open while the row is used, and a read returns the
    // record the area stands on at that moment.
    WorkArea& a_;
};

// A value converted to the type of the target field where the two differ.
DBVALUE convertFor(char type, const DBVALUE& v) {
    // An empty value has no type to convert and is passed on as it is.
    if (std::holds_alternative<std::monostate>(v)) return v;
    switch (type) {
        case 'C':
        case 'M':
            if (auto s = std::get_if<std::string>(&v)) return *s;
            if (auto d = std::get_if<Date>(&v)) return d->dtos();
            if (auto b = std::get_if<bool>(&v)) return std::string(*b ? "T" : "F");
            if (auto n = std::get_if<double>(&v)) {
                char buf[64];
                // Up to 15 significant digits and no trailing zeros: 12.50 becomes "12.5".
                std::snprintf(buf, sizeof buf, "%.15g", *n);
                return std::string(buf);
            }
            break;
        case 'N':
        case 'F':
            if (std::holds_alternative<double>(v)) return v;
            if (auto s = std::get_if<std::string>(&v)) return DBVAL(*s);
            if (auto b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
            // What is neither number, text nor logical, such as a date, becomes 0.
            return DBVALUE(0.0);
        case 'D':
            if (std::holds_alternative<Date>(v)) return v;
            if (auto s = std::get_if<std::string>(&v)) return Date::fromDToS(*s);
            return DBVALUE(Date());
        case 'L':
            if (std::holds_alternative<bool>(v)) return v;
            if (auto s = std::get_if<std::string>(&v)) {
                // Case and outer blanks do not matter: " y " gives true, while "1" gives false.
                const std::string t = rt::ascii_upper(rt::alltrim(*s));
                return DBVALUE(t == "T" || t == "Y" || t == ".T.");
            }
            if (auto n = std::get_if<double>(&v)) return DBVALUE(*n != 0);
            return DBVALUE(false);
        default:
            break;
    }
    return v;
}

// A failure of the upgrade in `folder`: when a folder of the data set on the way is no
// plain folder now (exchanged for a link, a file or a device since the opening held
// it), that is the cause, said first and by the folder's name.
std::string withFolderRefusal(const std::string& folder, const std::string& text) {
    const std::string refused = ownfile::refused_folder(native_path(folder));
    if (refused.empty()) return text;
    return ownfile::not_plain_folder_text(refused, LANGUAGEGET() == 2) + "\r\n" + text;
}

}  // namespace

// Replaces what follows the last dot, or adds the extension when there is none: G_KONTRO.DU2 with
// "OLD" gives G_KONTRO.OLD. It expects a bare file name, since a dot in a folder name would be
// taken for the extension.
std::string INITDBCHANGEEXT(const std::string& fileName, const std::string& ext) {
    const auto dot = fileName.find_last_of('.');
    return (dot == std::string::npos ? fileName : fileName.substr(0, dot)) + "." + ext;
}

// The first two characters give way to "IN": G_KONTRO.DU2 becomes INKONTRO.INT. Tables of one
// folder must therefore differ in the part between the second character and the extension, or they
// would share one in-progress file.
std::string INITDBINPROGRESSNAME(const std::string& fileName) {
    return INITDBCHANGEEXT("IN" + (fileName.size() > 2 ? fileName.substr(2) : std::string()), "INT");
}

// Follows from the in-progress name, so G_KONTRO.DU2 has the marker INKONTRO.SWP.
std::string INITDBSWAPMARKERNAME(const std::string& fileName) {
    return INITDBCHANGEEXT(INITDBINPROGRESSNAME(fileName), "SWP");
}

// Fields are compared by position, so the same fields in another order count as a difference and
// lead to a restructure. Case and outer blanks of names and types are ignored; length and decimals
// must match exactly.
bool INITDBSTRUCTEQUAL(const TABLESTRUCTARRAY& stored, const TABLESTRUCTARRAY& def) {
    if (stored.size() != def.size()) return false;
    for (size_t i = 0; i < def.size(); ++i) {
        if (rt::ascii_upper(rt::alltrim(stored[i].name)) != rt::ascii_upper(rt::alltrim(def[i].name))) return false;
        if (rt::ascii_upper(rt::alltrim(stored[i].type)) != rt::ascii_upper(rt::alltrim(def[i].type))) return false;
        if (stored[i].len != def[i].len || stored[i].dec != def[i].dec) return false;
    }
    return true;
}

std::vector<std::shared_ptr<INITDBTABLE>> INITDBDATASETDEFINITIONS() {
    std::vector<std::shared_ptr<INITDBTABLE>> v;
    // Each definition is moved out of the list into a shared_ptr, the form ADDINITDBTABLE takes.
    for (auto& d : INITDB_ALLTABLES()) v.push_back(std::shared_ptr<INITDBTABLE>(std::move(d)));
    return v;
}

// A null log is replaced by the object's own nullLog_, so the methods use log_ without testing it.
// Under FOLDERLIST the data-file flag starts off, and with it off ensureExclusive does nothing and
// the INITDB.PRS file is not used.
INITDATABASE::INITDATABASE(OBJECT* owner, INITDBLOG* log, INITDBPOLICY policy)
    : owner_(owner), log_(log ? log : &nullLog_), policy_(policy), cDirDb_(RET_DIR_DB()) {
    if (policy_ == INITDBPOLICY::FOLDERLIST) lDataFile_ = false;
}

// The object may be destroyed while a FatalError is on its way, and a second exception leaving the
// destructor would end the process.
INITDATABASE::~INITDATABASE() {
    try {
        closeWork();
    } catch (...) {
    }
}

// Tables are checked and recovered in the order they are added here.
bool INITDATABASE::ADDINITDBTABLE(std::shared_ptr<INITDBTABLE> d) {
    if (!d) return false;
    defs_.push_back(std::move(d));
    return true;
}
bool INITDATABASE::ADDDELETETABLE(const std::string& f) {
    deleteTable_.push_back(f);
    return true;
}
// The keep flag concerns only the list of data files in DBCHECK2; CHECKDBEX2 renames the file on
// disk either way.
bool INITDATABASE::ADDRENAMETABLE(const std::string& o, const std::string& n, bool keep) {
    renameTable_.push_back({o, n, keep});
    return true;
}
bool INITDATABASE::ADDCOPYTABLE(const std::string& s, const std::string& t) {
    copyTable_.emplace_back(s, t);
    return true;
}
// Differs from ADDCOPYTABLE in one point: a duplicate is skipped when its target already exists.
bool INITDATABASE::ADDDUPLICATETABLE(const std::string& s, const std::string& t) {
    duplicateTable_.emplace_back(s, t);
    return true;
}

// Strips all trailing separators and adds one, so the callers can put a file name directly behind
// the result.
std::string INITDATABASE::folderSlash() const {
    std::string f = cDirDb_;
    while (!f.empty() && (f.back() == '\\' || f.back() == '/')) f.pop_back();
    return f + "\\";
}

// The folder set explicitly comes first, then the current data folder, then the tables folder.
// Taking and releasing the hold both ask here, so the answer must not change between them.
std::string INITDATABASE::holdFolder() const {
    if (!holdFolder_.empty()) return holdFolder_;
    const std::string cur = DIR_CURRENT_GET();
    return cur.empty() ? cDirDb_ : cur;
}

void INITDATABASE::INFOTEXT(const std::string& text) {
    if (log_->ISOPEN())
        log_->INFOTEXT(text);
    else
        MAININFOSHOW(text);
}

void INITDATABASE::INFO2(const std::string& text) { log_->INFO2(text); }

// Closes by alias whatever a run may have open, including the extra tables of all definitions. It
// is called from several stages, so some of these aliases may not be open.
void INITDATABASE::closeWork() {
    for (const char* a : {"KVUPDATE", "MTEMP", "INITDBPRS"}) DBCLOSEAREA(a);
    for (const auto& d : defs_)
        for (const auto& [file, alias] : d->EXTRAOPENDB()) DBCLOSEAREA(alias);
}

// Does not return. The message is shown first, then the areas are closed and the same text is
// thrown.
void INITDATABASE::stillRunning() {
    const std::string msg = LANGUAGEGET() == 2 ? "Process Updating Database still running on other PC/Computer !"
                                               : "Proses Perubahan Database masih berjalan di PC/Komputer yang lain !";
    BOXINFO(WINDOW(), "Init DB", msg);
    closeWork();
    throw FatalError(msg);
}

// Does not return, and the callers rely on this: the statements after a failed step assume that
// the step succeeded.
void INITDATABASE::DBCHANGEERROR(const INITDBTABLE& d, const std::string& text) {
    closeWork();
    throw FatalError(withFolderRefusal(cDirDb_, d.FILENAME() + "\r\n" + text));
}

bool INITDATABASE::ISPROCESSBYOTHER(const std::string& folder, const INITDBTABLE& d) const {
    // Only the DATASET policy uses in-progress names; the other one copies into MTemp.dbf.
    if (policy_ != INITDBPOLICY::DATASET) return false;
    const std::string in = INITDBINPROGRESSNAME(d.FILENAME());
    if (!DBFILEEXISTS(folder, in)) return false;
    // Any hold on the file (the table engine's shared or exclusive use) means another
    // open has it; a left-over nobody holds can be taken over.
    return !ShareLock::available(DBNATIVEFILE(folder, in), ShareLock::Mode::Exclusive);
}

// ---------------------------------------------------------------- swap recovery

bool INITDBHELDASIDE(const std::string& folder, const std::string& f) {
    const std::string in = INITDBINPROGRESSNAME(f);
    // True when the table's data, or its memo, lies under another name. With the table in place
    // that is one case: the marker is there, the in-progress table has been renamed and its memo
    // has not. With the table gone, either the OLD file or a marked in-progress file holds the
    // data.
    const bool marked = DBFILEEXISTS(folder, INITDBSWAPMARKERNAME(f));
    if (DBFILEEXISTS(folder, f))
        return marked && !DBFILEEXISTS(folder, in) && DBFILEEXISTS(folder, INITDBCHANGEEXT(in, "FPT")) &&
               !DBFILEEXISTS(folder, INITDBCHANGEEXT(f, "FPT"));
    return DBFILEEXISTS(folder, INITDBCHANGEEXT(f, "OLD")) || (marked && DBFILEEXISTS(folder, in));
}

// A marker alone is enough. Without one, a table under its own name is not pending, even beside an
// in-progress file, because that is just a copy that was never completed. A missing table with an
// OLD or in-progress file is pending, which keeps CHECKDBEX3 from creating an empty one in its
// place.
bool INITDATABASE::SWAPPENDING(const std::string& folder, const INITDBTABLE& d) const {
    if (policy_ != INITDBPOLICY::DATASET) return false;
    const std::string f = d.FILENAME();
    if (DBFILEEXISTS(folder, INITDBSWAPMARKERNAME(f))) return true;
    if (DBFILEEXISTS(folder, f)) return false;
    return DBFILEEXISTS(folder, INITDBCHANGEEXT(f, "OLD")) || DBFILEEXISTS(folder, INITDBINPROGRESSNAME(f));
}

bool INITDATABASE::SWAPPENDINGANY() const {
    const std::string folder = folderSlash();
    return std::any_of(defs_.begin(), defs_.end(), [&](const auto& d) { return SWAPPENDING(folder, *d); });
}

bool INITDATABASE::SWAPRECOVER(const std::string& folder, const INITDBTABLE& d) {
    if (!SWAPPENDING(folder, d)) return false;
    const std::string f = d.FILENAME();
    const std::string in = INITDBINPROGRESSNAME(f);
    const std::string inMemo = INITDBCHANGEEXT(in, "FPT");
    const std::string marker = INITDBSWAPMARKERNAME(f);
    const std::string old = INITDBCHANGEEXT(f, "OLD");
    const std::string oldMemo = INITDBCHANGEEXT(f, "OLF");
    const std::string memo = INITDBCHANGEEXT(f, "FPT");
    // Read once before any file is touched, so the decisions below rest on the state the
    // interrupted run left.
    const bool marked = DBFILEEXISTS(folder, marker);

    auto fail = [&](const std::string& what) {
        DBCHANGEERROR(d, "An interrupted restructure could not be settled: " + what + " !");
    };
    // The in-progress file is complete only when the marker says so and it opens.
    auto inComplete = [&] {
        if (!marked || !DBFILEEXISTS(folder, in)) return false;
        try {
            // Opened only as a test: t ends with this block, before the file is renamed.
            auto t = DbfTable::open(DBNATIVEFILE(folder, in), {OpenMode::Exclusive, true});
            return true;
        } catch (const DbfError&) {
            return false;
        }
    };

    // The table is under its own name, so the run stopped either before the old table was moved or
    // after the new one took its place. The in-progress file tells which.
    if (DBFILEEXISTS(folder, f)) {
        if (DBFILEEXISTS(folder, in)) {
            // The old table was not moved yet: drop the copy; the check rebuilds it.
            if (!kv::data_file_erase(folder, in) || !kv::data_file_erase(folder, inMemo)) fail("cannot erase " + in);
        } else if (DBFILEEXISTS(folder, inMemo) && !DBFILEEXISTS(folder, memo)) {
            // The table is in place; its memo file still has the in-progress name.
            if (!kv::data_file_rename(folder, inMemo, memo)) fail("cannot rename " + inMemo);
        }
        // The marker goes last. While it exists the swap counts as pending, so a recovery that is
        // itself interrupted is taken up again.
        if (!kv::data_file_erase(folder, marker)) fail("cannot erase " + marker);
        INFO2("Recover File Table : " + f);
        return true;
    }

    if (inComplete()) {
        // Finish the swap: the old files are kept as they were moved (or stay).
        if (DBFILEEXISTS(folder, memo) && !DBFILEEXISTS(folder, oldMemo) && !kv::data_file_rename(folder, memo, oldMemo))
            fail("cannot rename " + memo);
        // The table is renamed before its memo, as in DBCHANGE. A stop between the two leaves the
        // table in place with the memo under the in-progress name, which the first branch above
        // completes.
        if (!kv::data_file_rename(folder, in, f)) fail("cannot rename " + in);
        if (DBFILEEXISTS(folder, inMemo) && !kv::data_file_rename(folder, inMemo, memo)) fail("cannot rename " + inMemo);
    } else if (DBFILEEXISTS(folder, old)) {
        // Undo: the kept old table goes back in place.
        if (!kv::data_file_rename(folder, old, f)) fail("cannot rename " + old);
        if (DBFILEEXISTS(folder, oldMemo) && !DBFILEEXISTS(folder, memo) && !kv::data_file_rename(folder, oldMemo, memo))
            fail("cannot rename " + oldMemo);
        // The copy is dropped only after the old table is back, so a readable table exists
        // throughout.
        if (!kv::data_file_erase(folder, in) || !kv::data_file_erase(folder, inMemo)) fail("cannot erase " + in);
    } else {
        // Only a partial copy is left and no table: nothing can be made of it here, and
        // an empty table must not take its place.
        fail("the table is missing and only an incomplete copy (" + in + ") exists");
    }
    if (!kv::data_file_erase(folder, marker)) fail("cannot erase " + marker);
    // The old files are removed only now that a table stands under the proper name.
    if (DBFILEEXISTS(folder, f)) eraseOldCopy(folder, d);
    INFO2("Recover File Table : " + f);
    return true;
}

// Must run only when the new table is in place, since the OLD and OLF files are until then the one
// way back. Definitions that ask to keep their old file are left alone.
void INITDATABASE::eraseOldCopy(const std::string& folder, const INITDBTABLE& d) {
    if (d.KEEPOLDFILE()) return;
    const std::string f = d.FILENAME();
    for (const char* ext : {"OLD", "OLF"})
        if (!kv::data_file_erase(folder, INITDBCHANGEEXT(f, ext)))
            DBCHANGEERROR(d, "New Database Structure found, but system couldn't delete old database file !");
}

// Tables with nothing pending are passed over by SWAPRECOVER itself.
void INITDATABASE::SWAPRECOVERALL() {
    const std::string folder = folderSlash();
    for (const auto& d : defs_) SWAPRECOVER(folder, *d);
}

// ---------------------------------------------------------------- file list upkeep

void INITDATABASE::DBCHECK1() {
    INFOTEXT("Check [Deleted Table]...");
    // Works on a local list and stores it once at the end. Only the list changes here; CHECKDBEX1
    // erases the files.
    auto list = LISTDBFILESGET();
    for (const auto& name : deleteTable_) {
        log_->EVENTS();
        auto it = std::find_if(list.begin(), list.end(), [&](const std::string& e) { return rt::ascii_iequal(e, name); });
        if (it != list.end()) list.erase(it);
    }
    LISTDBFILESSET(list);
}

void INITDATABASE::DBCHECK2() {
    INFOTEXT("Check [Renamed Table]...");
    auto list = LISTDBFILESGET();
    for (const auto& r : renameTable_) {
        log_->EVENTS();
        auto it = std::find_if(list.begin(), list.end(), [&](const std::string& e) { return rt::ascii_iequal(e, r.oldName); });
        // A name not in the list is not added under its new name either.
        if (it == list.end()) continue;
        // With keep the entry takes the new name in upper case at the same place; without it the
        // table leaves the list although the file is still renamed.
        if (r.keep)
            *it = rt::ascii_upper(r.newName);
        else
            list.erase(it);
    }
    LISTDBFILESSET(list);
}

// ---------------------------------------------------------------- the passes

bool INITDATABASE::CHECKDBEX1(const std::string& folder, bool checkOnly) {
    // With checkOnly the method answers TRUE at the first listed file that exists and touches
    // nothing. A working call erases them all and returns FALSE.
    const bool english = policy_ == INITDBPOLICY::FOLDERLIST;
    for (const auto& name : deleteTable_) {
        log_->EVENTS();
        INFOTEXT("Check [Deleted File] : " + name);
        if (!DBFILEEXISTS(folder, name)) continue;
        if (checkOnly) return true;
        INFO2("Deleting File : " + name);
        const std::vector<std::string> order =
            english ? std::vector<std::string>{name, INITDBCHANGEEXT(name, "FPT"), INITDBCHANGEEXT(name, "CDX")}
                    : std::vector<std::string>{INITDBCHANGEEXT(name, "CDX"), name, INITDBCHANGEEXT(name, "FPT")};
        for (const auto& f : order)
            if (!kv::data_file_erase(folder, f))
                throw FatalError(withFolderRefusal(folder, "VOFEraseEx Trying Delete File : \r\n" + folder + f));
    }
    return false;
}

bool INITDATABASE::CHECKDBEX2(const std::string& folder, bool checkOnly) {
    for (const auto& r : renameTable_) {
        log_->EVENTS();
        INFOTEXT("Check [Renamed File] : " + r.oldName);
        if (!DBFILEEXISTS(folder, r.oldName)) continue;
        if (checkOnly) return true;
        INFO2("Rename File : " + r.oldName + " to " + r.newName);
        // The index is not carried over to the new name but erased, and this happens before the
        // rename: if the run stops in between, the old name still exists and the step is repeated.
        if (!kv::data_file_erase(folder, INITDBCHANGEEXT(r.oldName, "CDX")))
            throw FatalError(withFolderRefusal(
                folder, "VOFEraseEx Trying Delete File : \r\n" +
                            shown_path(DBFOLDERFILE(folder, INITDBCHANGEEXT(r.oldName, "CDX")))));
        if (!kv::data_file_rename(folder, r.oldName, r.newName))
            throw FatalError(withFolderRefusal(folder, "VOFRenameEx Trying Rename File : \r\n" +
                                                           shown_path(DBFOLDERFILE(folder, r.oldName)) + " to \r\n" +
                                                           shown_path(DBFOLDERFILE(folder, r.newName))));
    }
    // Copies and duplicates alone never make a working pass necessary; they are done when some
    // other change has caused one.
    if (checkOnly) return false;
    for (const auto& [src, dst] : copyTable_) {
        log_->EVENTS();
        if (!DBFILEEXISTS(folder, src)) continue;
        INFO2("Copy File : " + src + " to " + dst);
        // A failed copy is shown but does not end the run, unlike a failed erase or rename.
        if (!kv::data_file_copy(folder, src, dst)) BOXERROR(WINDOW(), withFolderRefusal(folder, "[VOFCopy] Failed copying file : " + shown_path(DBFOLDERFILE(folder, src)) + " !"));
    }
    for (const auto& [src, dst] : duplicateTable_) {
        log_->EVENTS();
        // An existing target is left as it is, so a later working pass does not start the
        // duplicate over from the source.
        if (!DBFILEEXISTS(folder, src) || DBFILEEXISTS(folder, dst)) continue;
        INFO2("Copy File : " + src + " to " + dst);
        if (!kv::data_file_copy(folder, src, dst)) BOXERROR(WINDOW(), withFolderRefusal(folder, "[VOFCopy] Failed copying file : " + shown_path(DBFOLDERFILE(folder, src)) + " !"));
    }
    return false;
}

bool INITDATABASE::CHECKDBEX3(const std::string& folder, bool checkOnly) {
    const bool dataSet = policy_ == INITDBPOLICY::DATASET;
    bool changed = false;
    for (const auto& dp : defs_) {
        const INITDBTABLE& d = *dp;
        log_->EVENTS();
        if (dataSet)
            INFOTEXT("CheckDB: " + d.TABLEALIAS());
        else
            MAININFOSHOW("CheckDB: " + d.TABLEALIAS());
        // One difference is enough to answer a check, so the remaining tables are not opened. The
        // working pass visits them all.
        if (checkOnly && changed) return true;
        // The areas are found by alias, so a table the program already has open is refused before
        // any of its files is touched.
        if (lCheckAlias_ && WorkAreas::global().find(rt::ascii_upper(d.TABLEALIAS())) != nullptr) {
            if (dataSet)
                DBCHANGEERROR(d, LANGUAGEGET() == 2 ? "Initialize Database Failed, Table Alias : " + d.TABLEALIAS() +
                                                          " already being used !"
                                                    : "Inisialisasi Database Gagal, Table Alias : " + d.TABLEALIAS() +
                                                          " sudah dipakai !");
            DBCHANGEERROR(d, "System couldn't run InitDB:CheckDBEx(), alias : " + d.TABLEALIAS() +
                                 " already openned !");
        }
        if (SWAPPENDING(folder, d)) {
            // Settled at the start of every working pass; still here means it could
            // not be settled, and no empty table may be made in its place.
            if (!checkOnly) SWAPRECOVER(folder, d);
            changed = true;
            if (checkOnly) continue;
        }
        const std::string f = d.FILENAME();
        if (DBFILEEXISTS(folder, f)) {
            if (ISPROCESSBYOTHER(folder, d)) {
                // Another workstation is rebuilding this table: the folder is not
                // current yet, so nobody may go on working in it.
                changed = true;
                if (checkOnly) continue;
                stillRunning();
            }
            WorkArea* a = DBOPENTABLE(folder, f, "KVUPDATE", true);
            if (a == nullptr) {
                // Counted and passed over, so the other tables are still checked. The count is of
                // failed openings, not of tables: one table can add to it in each check and each
                // working pass.
                ++openFailures_;
                continue;
            }
            // The answer is taken before DBCHANGE is called, because DBCHANGE closes KVUPDATE and
            // the pointer a must not be used afterwards.
            const bool differs = !INITDBSTRUCTEQUAL(storedStructure(*a), d.TABLESTRUCT());
            if (differs) {
                changed = true;
                if (!checkOnly) DBCHANGE(d, folder);
            }
            DBCLOSEAREA("KVUPDATE");
            continue;
        }
        // A missing table is an error unless its definition allows creation, and that holds in a
        // check-only pass too.
        if (!d.CREATEIFNOTEXIST()) DBCHANGEERROR(d, "Missing Database-Table File !");
        changed = true;
        if (checkOnly) continue;
        if (ISPROCESSBYOTHER(folder, d)) stillRunning();
        if (!INITDBCREATE(WINDOW(), folder, d))
            DBCHANGEERROR(d, "New Database found, but system couldn't create new database file !");
        INFO2("New Table : " + f);
        if (lDataFile_) {
            auto list = LISTDBFILESGET();
            auto has = [&](const std::string& n) {
                return std::any_of(list.begin(), list.end(), [&](const std::string& e) { return rt::ascii_iequal(e, n); });
            };
            // The list may already name the file, for instance when a listed table had been lost
            // from the folder; no second entry is made then.
            if (!has(f)) {
                list.push_back(f);
                const std::string memo = INITDBCHANGEEXT(f, "FPT");
                // The memo is listed only if creating the table produced one.
                if (DBFILEEXISTS(folder, memo) && !has(memo)) list.push_back(memo);
                LISTDBFILESSET(list);
            }
        }
        if (dp->HASNEWTABLERECORDS()) {
            try {
                dp->NEWTABLERECORDS(folder, this);
            } catch (...) {
                // A table holding only part of its first rows has the right structure,
                // so no later check would fill it: it goes, and the next start creates
                // and fills it again.
                try {
                    DBCLOSEAREA("KVTABLE");  // its last write may fail too; the area goes anyway
                } catch (...) {
                }
                closeWork();
                for (const char* ext : {"CDX", "FPT"}) kv::data_file_erase(folder, INITDBCHANGEEXT(f, ext));
                kv::data_file_erase(folder, f);
                throw;
            }
        }
    }
    return changed;
}

// ---------------------------------------------------------------- the restructure

bool INITDATABASE::DBCHANGE(const INITDBTABLE& d, const std::string& folder) {
    const bool dataSet = policy_ == INITDBPOLICY::DATASET;
    const std::string f = d.FILENAME();
    // DATASET names the copy after its table, so recovery can find it and other workstations can
    // see whose rebuild is running.
    const std::string in = dataSet ? INITDBINPROGRESSNAME(f) : std::string("MTemp.dbf");
    const std::string inMemo = INITDBCHANGEEXT(in, "FPT");
    const std::string marker = INITDBSWAPMARKERNAME(f);
    const std::string prefix = "New Database Structure found, but system ";

    // The table was opened for comparison only and must be closed before its index is erased and
    // its stamp is read.
    DBCLOSEAREA("KVUPDATE");
    if (!kv::data_file_erase(folder, INITDBCHANGEEXT(f, "CDX"))) DBCHANGEERROR(d, prefix + "couldn't delete old database index file !");
    // A marker from an earlier run must be gone before the new copy is begun. If it stayed and
    // this run stopped halfway, recovery would take the partial copy for a complete one.
    if (dataSet && !kv::data_file_erase(folder, marker)) DBCHANGEERROR(d, prefix + "couldn't create new database file !");
    if (!VOCREATE(WINDOW(), DBFOLDERFILE(folder, in), d.TABLESTRUCT()))
        DBCHANGEERROR(d, prefix + "couldn't create new database file !");
    try {
        // The new file takes over the stamp of the old one before either is opened for copying.
        DbfTable::writeStamp(DBNATIVEFILE(folder, in), DbfTable::readStamp(DBNATIVEFILE(folder, f)));
    } catch (const DbfError&) {
        DBCHANGEERROR(d, prefix + "failed validating database file !");
    }
    WorkArea* old = DBOPENTABLE(folder, f, "KVUPDATE", true);
    if (old == nullptr) return false;
    WorkArea* neu = DBOPENTABLE(folder, in, "MTEMP", false);
    if (neu == nullptr) DBCHANGEERROR(d, prefix + "couldn't open new database file !");
    for (const auto& [file, alias] : d.EXTRAOPENDB()) {
        // The extra tables are opened as TMP copies under their own aliases, so the original files
        // are not held open during the copying.
        const std::string tmp = INITDBCHANGEEXT(file, "TMP");
        if (!kv::data_file_copy(folder, file, tmp)) DBCHANGEERROR(d, prefix + "couldn't copy extra database file !");
        if (DBOPENTABLE(folder, tmp, alias, true) == nullptr)
            DBCHANGEERROR(d, prefix + "couldn't open extra database file !");
    }
    INFO2((dataSet ? "Modifikasi File Table : " : "Modify Table : ") + f);

    // The field map.
    struct Copy {
        int src, dst;
    };
    struct Fill {
        int dst;
        const FIELDFILLWITH* entry;
    };
    std::vector<Copy> copies;
    // The pointers kept here lead into the definition's rule lists, which must not change until
    // the last record is written.
    std::vector<Fill> forced, fills;
    const auto& force = d.FIELDSFILLFORCE();
    const auto& renames = d.FIELDSCHANGENAME();
    const auto& fillWith = d.FIELDSFILLWITH();
    for (const auto& fd : d.TABLESTRUCT()) {
        const std::string name = rt::ascii_upper(rt::alltrim(fd.name));
        const int dst = neu->fieldPos(name);
        auto fe = std::find_if(force.begin(), force.end(), [&](const auto& e) { return rt::ascii_upper(rt::alltrim(e.field)) == name; });
        // A forced rule comes before everything else: the field is filled by its method even if
        // the old table has a field of that name.
        if (fe != force.end()) {
            forced.push_back({dst, &*fe});
            continue;
        }
        if (int src = old->fieldPos(name)) {
            // A field the stored table has keeps its values: fill rules are for new fields.
            copies.push_back({src, dst});
            continue;
        } else {
            auto re = std::find_if(renames.begin(), renames.end(),
                                   [&](const auto& e) { return rt::ascii_upper(rt::alltrim(e.target)) == name; });
            if (re != renames.end()) {
                // The values come from the field's former name. If that is missing too, the run
                // ends only when the rule says must; otherwise the field may still get a fill rule
                // below.
                if (int s = old->fieldPos(rt::ascii_upper(rt::alltrim(re->source))))
                    copies.push_back({s, dst});
                else if (re->must)
                    DBCHANGEERROR(d, "FieldsChangeName: Missing FIELD SOURCE: " + re->source);
            }
        }
        auto we = std::find_if(fillWith.begin(), fillWith.end(), [&](const auto& e) { return rt::ascii_upper(rt::alltrim(e.field)) == name; });
        // A renamed field can have a fill rule as well. It then stands in both lists, and since
        // fills are written after copies, the fill value remains.
        if (we != fillWith.end()) fills.push_back({dst, &*we});
    }

    auto& areas = WorkAreas::global();
    const bool hidden = areas.deletedHidden();
    // Deleted records must be visible during the copy, since record numbers are to stay the same.
    // The former setting is kept in hidden and put back afterwards.
    areas.setDeletedHidden(false);
    const uint32_t last = old->lastRec();
    // One row object serves the whole loop, because it reads whichever record the old area is on.
    const AreaRow row(*old);
    auto put = [&](int dst, const DBVALUE& v, uint32_t recno) {
        // The value is converted to the type of the new field, so a field whose type changed, say
        // from N to C, keeps its content in the new form.
        const char type = neu->field(dst).type;
        try {
            neu->fieldPut(dst, convertFor(type, v));
        } catch (const DbfError&) {
            // The visibility setting belongs to all work areas, so it is put back before the error
            // leaves this method.
            areas.setDeletedHidden(hidden);
            DBCHANGEERROR(d, prefix + "couldn't store field " + neu->field(dst).name + " of record " +
                                 std::to_string(recno) + " in the new structure !");
        }
    };
    try {
        // Each old record gives exactly one new record. Of three records with the second deleted,
        // three are written and the second is marked deleted again.
        for (uint32_t r = 1; r <= last; ++r) {
            log_->EVENTS();
            old->goTo(r);
            log_->INFOTEXT(f + ", proses recno : " + std::to_string(r) + " / " + std::to_string(last));
            // Widened to 64 bits because r * 100 would overflow 32 bits from record 42,949,673 on.
            // The division is sound for an empty table too, since the loop is then not entered.
            log_->PROGRESS(static_cast<int>(static_cast<uint64_t>(r) * 100 / last));
            DBAPPENDRECORD(*neu);
            for (const auto& c : copies) put(c.dst, old->fieldGet(c.src), r);
            for (const auto& fe : forced) put(fe.dst, d.SENDFILLMETHOD(fe.entry->method, row), r);
            // A rule without a method supplies its fixed value; otherwise the method computes it
            // from the old record.
            for (const auto& fe : fills)
                put(fe.dst, fe.entry->method.empty() ? fe.entry->value : d.SENDFILLMETHOD(fe.entry->method, row), r);
            if (old->deleted()) neu->deleteRecord();
        }
        // Written out before the records are counted and the marker is made, because the marker
        // declares this file complete.
        neu->commit(true);
    } catch (const DbfError& e) {
        areas.setDeletedHidden(hidden);
        DBCHANGEERROR(d, prefix + "couldn't copy the records: " + std::string(e.what()));
    }
    areas.setDeletedHidden(hidden);
    // Read while the area is still open. Both tables must be closed before the renames below.
    const uint32_t copied = neu->lastRec();
    DBCLOSEAREA("KVUPDATE");
    DBCLOSEAREA("MTEMP");
    for (const auto& [file, alias] : d.EXTRAOPENDB()) DBCLOSEAREA(alias);
    if (copied != last) DBCHANGEERROR(d, prefix + "couldn't copy every record !");

    // The swap. The marker says that the in-progress file is complete: from here on an
    // interrupted run is finished at the next start instead of undone.
    if (STEPHOOK) STEPHOOK(13);
    if (dataSet) {
        // Made new, never through a link.
        const std::string markerPath = DBNATIVEFILE(folder, marker);
        // O_EXCL refuses a name that exists, so anything left there is removed first.
        ownfile::remove(markerPath);
        if (const int fd = ownfile::open(markerPath, O_WRONLY | O_CREAT | O_EXCL); fd >= 0) {
            // The record count is only content; recovery looks at whether the marker exists and
            // does not read it.
            const std::string line = std::to_string(copied) + "\r\n";
            (void)!::write(fd, line.data(), line.size());
            ::close(fd);
        }
        // Tests the outcome of the whole step, including a failed open. Without a marker the old
        // table must not be moved, since recovery would then undo the swap instead of finishing
        // it.
        if (!DBFILEEXISTS(folder, marker)) DBCHANGEERROR(d, prefix + "couldn't rename old database file name !");
    }
    // The marker exists and the old table still has its name. A stop here makes recovery drop the
    // copy, and the next check rebuilds it.
    if (STEPHOOK) STEPHOOK(14);
    if (!kv::data_file_rename(folder, f, INITDBCHANGEEXT(f, "OLD"))) DBCHANGEERROR(d, prefix + "couldn't rename old database file name !");
    // The table now exists only as the OLD file and the marked copy; from here recovery finishes
    // the swap.
    if (STEPHOOK) STEPHOOK(15);
    // The old memo must free its name before the new one can take it.
    if (DBFILEEXISTS(folder, INITDBCHANGEEXT(f, "FPT")) &&
        !kv::data_file_rename(folder, INITDBCHANGEEXT(f, "FPT"), INITDBCHANGEEXT(f, "OLF")))
        DBCHANGEERROR(d, prefix + "couldn't rename old database file name (MEMO FILE) !");
    if (STEPHOOK) STEPHOOK(16);
    if (!kv::data_file_rename(folder, in, f)) DBCHANGEERROR(d, prefix + "couldn't rename new database file name !");
    // The new table is in place while its memo may still have the in-progress name, the case
    // INITDBHELDASIDE and SWAPRECOVER test for.
    if (STEPHOOK) STEPHOOK(17);
    if (DBFILEEXISTS(folder, inMemo) && !kv::data_file_rename(folder, inMemo, INITDBCHANGEEXT(f, "FPT")))
        DBCHANGEERROR(d, prefix + "couldn't rename new database file name (MEMO FILE) !");
    // The result is not checked: a marker that stays is reported by SWAPPENDING in the next pass
    // and erased by SWAPRECOVER, which finds the table in place.
    if (dataSet) kv::data_file_erase(folder, marker);
    eraseOldCopy(folder, d);
    return true;
}

// ---------------------------------------------------------------- the run

void INITDATABASE::ensureExclusive() {
    if (!lDataFile_) return;
    auto& hold = DBFOLDERHOLD::global();
    // When the caller already holds the folder exclusively, heldHere_ stays false and CHECKDB does
    // not end that hold. DBCHECKDATAVERSION depends on this to keep the folder until the version
    // is stamped.
    if (hold.EXCLUSIVE()) return;
    if (!hold.EXCLUSIVEWAIT(holdFolder(), DBUPGRADEWAITS().exclusiveMs)) {
        const std::string msg = LANGUAGEGET() == 2
                                    ? "Database must be updated, but system could not get in Exclusive Mode !\r\n"
                                      "Other user might be active !"
                                    : "Database mesti di-updated, tetapi sistem tidak dapat memasuki Mode Exclusive !\r\n"
                                      "Masih ada user lain yang lagi aktif !";
        closeWork();
        throw FatalError(msg);
    }
    heldHere_ = true;
}

// A folder that is already current passes through one check and is not changed, apart from a
// left-over INITDB.PRS. In a data set every working pass is followed by a new check, which
// confirms the result.
bool INITDATABASE::CHECKDB() {
    const std::string folder = folderSlash();
    const std::string lockFile = "INITDB.PRS";
    const bool dataSet = policy_ == INITDBPOLICY::DATASET;
    for (int pass = 0;; ++pass) {
        // Evaluated left to right up to the first TRUE. Interrupted swaps are asked for first,
        // since the table files cannot be judged while one is open.
        const bool pending = SWAPPENDINGANY() || CHECKDBEX1(folder, true) || CHECKDBEX2(folder, true) ||
                             CHECKDBEX3(folder, true);
        if (!pending) break;
        // Passes 0 to 19 may work; if the check still finds something at pass 20, the changes are
        // not taking hold and the run ends instead of looping forever.
        if (pass >= 20) throw FatalError(withFolderRefusal(cDirDb_, "Initialize Database: the tables of " + cDirDb_ + " do not settle."));
        if (!log_->ISOPEN()) {
            const std::string shown = shown_path(cDirDb_);
            log_->OPEN(dataSet ? "Folder: " + shown : "DB Initialize (Folder: " + shown + ")");
        }
        log_->BUSY(true);
        // Must come before the first change to a file. Later passes find the hold already taken
        // and return at once.
        ensureExclusive();
        if (dataSet && lDataFile_) {
            if (!DBFILEEXISTS(folder, lockFile)) {
                if (!VOCREATE(WINDOW(), DBFOLDERFILE(folder, lockFile), {{"INITDB", "C", 12, 0}})) {
                    closeWork();
                    throw FatalError(withFolderRefusal(cDirDb_, "Initialize Database: cannot create " + folder + lockFile));
                }
            }
            // Stays open during the whole pass; other workstations recognise a running update by
            // this file being in use.
            if (DBOPENTABLE(folder, lockFile, "INITDBPRS", true) == nullptr) {
                closeWork();
                throw FatalError(withFolderRefusal(cDirDb_, "Initialize Database: cannot open " + folder + lockFile));
            }
        }
        // Interrupted swaps are settled before anything else, so the steps below see tables under
        // their proper names.
        SWAPRECOVERALL();
        DBCHECK1();
        DBCHECK2();
        // Renames come before the structure check, so a renamed table is checked under its new
        // name and not created empty. Deletions come last, so a table due to go is still there
        // while the others are rebuilt.
        CHECKDBEX2(folder, false);
        CHECKDBEX3(folder, false);
        CHECKDBEX1(folder, false);
        DBCLOSEAREA("INITDBPRS");
        // The other policy makes a single working pass and does not check its result again.
        if (!dataSet) break;
    }
    if (log_->ISOPEN()) {
        log_->FINISH();
        log_->BUSY(false);
    }
    if (dataSet && lDataFile_ && DBFILEEXISTS(folder, lockFile)) {
        bool heldByOther = false;
        try {
            // An exclusive opening succeeds only if nobody else uses the file; the result is
            // dropped at once so that the file can be erased. This also clears a file left by an
            // interrupted run.
            DbfTable::open(DBNATIVEFILE(folder, lockFile), {OpenMode::Exclusive, true});
        } catch (const DbfError&) {
            heldByOther = true;
        }
        if (heldByOther || !kv::data_file_erase(folder, lockFile)) {
            const std::string msg = LANGUAGEGET() == 2 ? "Process Updating Database still running on other PC/Computer !"
                                                       : "Proses Perubahan Database masih berjalan di PC/Komputer yang lain !";
            BOXINFO(WINDOW(), "Init DB", msg);
            throw FatalError(msg);
        }
    }
    // Gives back only a hold that ensureExclusive took in this run.
    if (heldHere_) {
        DBFOLDERHOLD::global().CHECKEXCLUSIVEMODE(holdFolder(), false);
        heldHere_ = false;
    }
    return true;
}
