#include "db/access/workareas.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>

#include "db/access/dbcommon.h"
#include "db/access/orderlayer.h"
#include "platform/runtime/own_file.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/cdx_index.h"
#include "util/callstack.h"
#include "util/errorlog.h"
#include "util/files.h"
#include "util/filecopy.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/strings.h"
#include "util/system.h"
#include "util/workstation.h"

WorkArea* CURRENTAREA() { return WorkAreas::global().current(); }

std::string VOALIAS() {
    WorkArea* a = CURRENTAREA();
    return a ? a->alias() : std::string();
}

ALIASSELECT::ALIASSELECT(const std::string& alias) {
    WorkAreas& areas = WorkAreas::global();
    if (WorkArea* cur = areas.current()) previous_ = cur->number();
    area_ = areas.find(alias);
    if (area_) areas.select(area_);
}

ALIASSELECT::~ALIASSELECT() {
    if (!area_) return;
    WorkAreas& areas = WorkAreas::global();
    areas.select(previous_ ? areas.area(previous_) : nullptr);
}

std::string DBNATIVEPATH(const std::string& path) { return native_path(path); }

namespace {

std::string normal_folder(std::string folder) {
    while (folder.size() >= 2 && folder[folder.size() - 1] == '\\' && folder[folder.size() - 2] == '\\')
        folder.pop_back();
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

// The file name up to its last dot (dots of folders do not count).
std::string without_extension(const std::string& fileName) {
    size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return fileName;
    return fileName.substr(0, dot);
}

// What a file looks like from outside (size and times), to tell a file that another
// workstation is writing from one that stays as it is.
std::string file_look(const std::string& nativePath) {
    struct stat st {};
    if (::stat(nativePath.c_str(), &st) != 0) return "-";
    return std::to_string(st.st_size) + "/" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + "/" + std::to_string(st.st_ctim.tv_sec) + "." +
           std::to_string(st.st_ctim.tv_nsec) + "/" + std::to_string(st.st_ino);
}

// How often, and after what pauses, an index that did not decode is read again before
// it counts as damaged: one read in the middle of another workstation's write (whose
// locks do not reach this one) decodes at a later look.
constexpr int kDamagedLooks = 5;
constexpr int kDamagedPauseMs[kDamagedLooks] = {50, 150, 300, 600, 1000};

// The refusal of an index that changed while it was read and would not decode: it is
// being written by a workstation whose locks this one does not see.
std::string index_changing_text(const std::string& nativeIndex, const std::string& detail, bool english) {
    return english ? "The index file \"" + nativeIndex +
                         "\" changed while this workstation read it, and what it read does not decode (" + detail +
                         ").\r\nAnother workstation is writing it without this workstation seeing its locks: the "
                         "share this data folder lies on does not keep the workstations apart.\r\nNothing was "
                         "erased and nothing was written. The table is not opened; see the README, \"Sharing a data "
                         "folder between computers\"."
                   : "File index \"" + nativeIndex +
                         "\" berubah saat dibaca workstation ini, dan isinya tidak dapat dibaca (" + detail +
                         ").\r\nWorkstation lain sedang menulisnya tanpa kuncinya terlihat dari workstation ini: "
                         "share tempat folder data ini berada tidak memisahkan workstation.\r\nTidak ada yang "
                         "dihapus dan tidak ada yang ditulis. Tabel tidak dibuka; lihat README, \"Sharing a data "
                         "folder between computers\".";
}

}  // namespace

[[noreturn]] bool VOOPENFAILED(const std::string& indexPath, bool eraseAll, const std::string& remark) {
    // Index files are erased only while this workstation has the data set to
    // itself: another one that has it open keeps working on the files it holds,
    // and an index erased under it would leave it writing to a file nobody can
    // open again.
    if (!DATASETALONE()) {
        const std::string why =
            LANGUAGEGET() == 2
                ? "The index file is damaged. Other workstations have this data set open, so no index file has been "
                  "erased.\r\nAsk everyone to close the program, then open the data set again: the index files are "
                  "made anew then.\r\n"
                : "File index rusak. Workstation lain sedang membuka data ini, jadi tidak ada file index yang "
                  "dihapus.\r\nMinta semua user menutup program, lalu buka data ini lagi: file index dibuat ulang "
                  "saat itu.\r\n";
        BOXERROR(nullptr, "Invalid File Index \"" + DBNATIVEPATH(indexPath) + "\"\r\n" + why + remark + CALLSTACK(1));
        try {
            WorkAreas::global().closeAll();
        } catch (...) {
        }
        VOQUIT();
    }
    BOXERROR(nullptr, "Invalid File Index \"" + DBNATIVEPATH(indexPath) + "\"\r\nPlease re-open this application...\r\n"
                      "System will automatically run \"File Index Creating...\"\r\n" + remark + CALLSTACK(1));
    try {
        WorkAreas::global().closeAll();
    } catch (...) {
    }
    VOFERASE(nullptr, indexPath);
    if (eraseAll) {
        for (const std::string& name : INDEXFILESGET()) {
            const std::string path = RET_DIR_DB() + "\\" + name + ".CDX";
            if (VOFILE(path)) VOFERASE(nullptr, path);
        }
    }
    VOQUIT();
}

namespace {
thread_local int g_dataSetTables = 0;
}  // namespace

DataSetTableScope::DataSetTableScope() { ++g_dataSetTables; }
DataSetTableScope::~DataSetTableScope() { --g_dataSetTables; }
bool DataSetTableScope::active() { return g_dataSetTables > 0; }

bool VOINDEXNOTNOW(const std::string& tablePath, const CdxRefused& refusal) {
    const bool english = LANGUAGEGET() == 2;
    // A table of the data set's sets: the data set is not opened without it.
    const std::string no =
        DataSetTableScope::active()
            ? (english ? "(No: the data set cannot be opened without this table; the program will close)"
                       : "(Tidak: data ini tidak dapat dibuka tanpa tabel ini; program akan ditutup)")
            : (english ? "(No: the table is not opened)" : "(Tidak: tabel tidak dibuka)");
    const std::string text =
        (english ? "Table : " : "Tabel : ") + DBNATIVEPATH(tablePath) + "\r\n" + refusal.message(english) +
        (english ? ".\r\nThe other workstations go on working with this data set.\r\n\r\nTry again now? "
                 : ".\r\nWorkstation lain tetap bekerja dengan data ini.\r\n\r\nCoba lagi sekarang? ") +
        no;
    return BOXASK(nullptr, english ? "Index not ready" : "Indeks belum siap", text, 1);
}

bool VOOPEN2(const std::string& fileNameIn, const std::string& alias, const std::vector<std::string>& indexFiles,
             const std::string& folderIn, bool shared, bool readOnly) {
    std::string fileName = fileNameIn;
    std::string folder = folderIn;
    size_t bs = fileName.rfind('\\');
    if (bs != std::string::npos) {
        folder = fileName.substr(0, bs + 1);
        fileName = fileName.substr(bs + 1);
    }
    const bool openShared = shared && !WorkAreas::global().exclusive();
    folder = normal_folder(folder);
    const std::string path = folder + fileName;
    const std::string indexPath = folder + without_extension(fileName) + ".CDX";

    if (!VOFILE(path) || !ownfile::plain_name_or_absent(native_path(path))) {
        BOXERROR(nullptr, MISSINGFILETEXT(path));
        return false;
    }
    if (VOFILE(indexPath) && VOFILESIZE(indexPath) == 0) VOOPENFAILED(indexPath, true, "");
    LASTOPENDBSET(path);

    OpenOptions opts;
    opts.mode = openShared ? OpenMode::Shared : OpenMode::Exclusive;
    opts.readOnly = readOnly;
    WorkArea* area = nullptr;
    // Everything this opening waits for other workstations' index locks, in all (part
    // of the caller's wait when it has one: an opening of the whole data set).
    CdxLockWait wait;
    int damagedLook = 0;      // how often the index was read again after it did not decode
    std::string firstLook;    // how the index file looked then
    for (;;) {
        // errno of this attempt alone: an earlier call's is no cause of this failure.
        errno = 0;
        try {
            area = &WorkAreas::global().open(native_path(path), alias, opts);
        } catch (const DbfError& e) {
            if (e.gateRefusal() || e.heldElsewhere()) {
                // What stands under the table's name (a link, a pipe, a device) or a full
                // or read-only disk, or a lock of the table another workstation held past
                // the bound: said as it is, with no retry that would meet it again (and
                // never the end of the program).
                BOXERROR(nullptr, e.message(LANGUAGEGET() == 2));
                return false;
            }
            ERROROBJECT err;
            err.SUBSYSTEM = "DBFCDX";
            err.GENCODE = gencode::OPEN;
            err.SUBCODE = subcode::OPEN_FAILED;
            err.OPERATION = "DBUSEAREA";
            err.DESCRIPTION = e.message(LANGUAGEGET() == 2);
            err.FILENAME = path;
            err.OSCODE = static_cast<uint32_t>(errno);
            // Another try changes nothing the program itself holds (no alias, or one in
            // use): only a file's own state is offered one, else a scripted or patient
            // "try again" would meet the same error for ever.
            const std::string upperAlias = rt::ascii_upper(alias);
            err.CANRETRY = !upperAlias.empty() && WorkAreas::global().find(upperAlias) == nullptr;
            MYERRORHANDLER(err);  // ends the program unless the user asks to retry
            if (err.CHOICE == 2) {
                CdxLockWait::renew();
                continue;
            }
            return false;
        }
        try {
            dbaccess::order_open_structural(*area);
        } catch (const CdxRefused& e) {
            // A half-written index that cannot be built again now: nothing is
            // erased (others have it open); the user may try again or go without.
            WorkAreas::global().close(area->alias());
            // A sound index another workstation holds, met by a window action (not by
            // the data set's opening): the action's guard says it once and puts the
            // window back, where a declined "try again" would leave its caller without
            // the table (many end the program then).
            if (e.heldElsewhere() && !DataSetTableScope::active()) PASSHOLDREFUSAL();
            if (VOINDEXNOTNOW(path, e)) {
                CdxLockWait::renew();  // the user waits again: a new bound
                continue;
            }
            return false;
        } catch (const CdxBuildFailed& e) {
            // An index out of step with its table that its disk would not take anew:
            // said as the index build says it, kept for the orders of the table, and
            // nothing erased (the old file stays; the next opening builds it).
            const std::string areaAlias = area->alias();
            WorkAreas::global().close(areaAlias);
            const std::string cause = OWNFILEFAILTEXT(native_path(indexPath), e.err(), e.message(LANGUAGEGET() == 2));
            VOINDEXBUILDFAILED(indexPath, cause);
            BOXERROR(nullptr, VOINDEXBUILDFAILTEXT(indexPath, areaAlias, cause));
            return false;
        } catch (const DbfError& e) {
            WorkAreas::global().close(area->alias());
            if (!e.gateRefusal()) VOOPENFAILED(indexPath, true, e.what());
            // An index file that is no plain file: said, nothing erased, no retry.
            BOXERROR(nullptr, e.message(LANGUAGEGET() == 2));
            return false;
        } catch (const CdxDamaged& e) {
            WorkAreas::global().close(area->alias());
            // Looked at again a few times: a whole index another workstation is writing
            // (its locks not reaching this one) decodes once that write is over.
            const std::string nativeIndex = DBNATIVEPATH(indexPath);
            if (damagedLook == 0) firstLook = file_look(nativeIndex);
            if (damagedLook < kDamagedLooks) {
                dbaccess::retry_pause(static_cast<uint32_t>(kDamagedPauseMs[damagedLook++]));
                continue;
            }
            if (file_look(nativeIndex) != firstLook) {
                BOXERROR(nullptr, index_changing_text(nativeIndex, e.detail(), LANGUAGEGET() == 2));
                return false;
            }
            VOOPENFAILED(indexPath, true, e.what());
        } catch (const std::exception& e) {
            WorkAreas::global().close(area->alias());
            VOOPENFAILED(indexPath, true, e.what());
        }
        break;
    }
    if (!indexFiles.empty()) {
        for (const std::string& entry : indexFiles) {
            if (!VOSETINDEX(folder + entry)) {
                WorkAreas::global().close(area->alias());
                return false;
            }
        }
        if (!VOSETORDER(1)) {
            WorkAreas::global().close(area->alias());
            return false;
        }
    }
    return true;
}

bool VOOPEN(const std::string& fileName, const std::string& alias, const std::vector<std::string>& indexFiles,
            const std::string& folder, bool shared) {
    return VOOPEN2(fileName, alias, indexFiles, folder, shared, false);
}

bool VOOPENEX(const std::vector<VOOPENENTRY>& tables, const std::string& folderIn, bool shared) {
    std::string folder = folderIn;
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    std::vector<std::string> opened;
    for (const VOOPENENTRY& t : tables) {
        if (!VOOPEN(t.fileName, t.alias, t.indexFiles, folder, shared)) {
            for (const std::string& a : opened) VOCLOSEAREA(a);
            return false;
        }
        opened.push_back(VOALIAS());
    }
    return true;
}

bool VOCLOSEAREA(const std::string& alias) {
    if (alias.empty()) return true;
    WorkAreas& areas = WorkAreas::global();
    if (!areas.find(alias)) return true;
    try {
        return areas.close(alias);
    } catch (const std::exception&) {
        return false;  // the area is gone; its last write failed
    }
}

bool ISOPENED(const std::string& alias) {
    if (alias.empty()) return false;
    WorkArea* a = WorkAreas::global().find(alias);
    return a != nullptr && a->alias() == alias;
}

std::string GETRANDOMALIAS() {
    for (;;) {
        std::string a = RETRANDOMSTRING(6);
        if (a.size() == 6 && !WorkAreas::global().find(a)) return a;
    }
}

bool VOSETINDEX(const std::string& indexPath) {
    WorkArea* a = CURRENTAREA();
    if (!a || !VOFILE(indexPath)) return false;
    return dbaccess::order_add_index(*a, native_path(indexPath));
}

namespace {
std::map<std::string, std::string>& build_failures() {
    static std::map<std::string, std::string> failures;
    return failures;
}

std::string build_failure_key(const std::string& indexPath) { return rt::ascii_upper(native_path(indexPath)); }

bool set_order_failed(const std::string& text) {
    SYSTEMERROR(text, 2);
}

// A tag not found in an index whose build failed here: the build's own cause (a full
// disk) is what the user reads, not a request to build it again.
bool set_order_missing(WorkArea& a, const std::string& order) {
    const std::string cause = VOINDEXBUILDFAILURE(CdxIndex::structuralPath(a.table().path()));
    if (!cause.empty()) {
        const bool english = LANGUAGEGET() == 2;
        return set_order_failed((english ? "The index of " + a.alias() + " could not be built, so order \"" + order +
                                               "\" cannot be set.\r\n"
                                         : "File index " + a.alias() + " tidak dapat dibuat, jadi urutan \"" + order +
                                               "\" tidak dapat dipakai.\r\n") +
                                cause);
    }
    return set_order_failed("Cannot set order to \"" + order + "\", alias " + a.alias() +
                            ", please run Create Indexes");
}
}  // namespace

void VOINDEXBUILDFAILED(const std::string& indexPath, const std::string& text) {
    if (text.empty()) build_failures().erase(build_failure_key(indexPath));
    else build_failures()[build_failure_key(indexPath)] = text;
}

std::string VOINDEXBUILDFAILURE(const std::string& indexPath) {
    const auto it = build_failures().find(build_failure_key(indexPath));
    return it == build_failures().end() ? std::string() : it->second;
}

std::string VOINDEXBUILDFAILTEXT(const std::string& indexPath, const std::string& alias, const std::string& cause) {
    const std::string file = native_path(indexPath);
    return (LANGUAGEGET() == 2 ? "The index file " + file + " of " + alias + " could not be built.\r\n"
                               : "File index " + file + " untuk " + alias + " tidak dapat dibuat.\r\n") +
           cause;
}

bool VOSETORDER(const std::string& orderName) {
    WorkArea* a = CURRENTAREA();
    if (!a || a->alias().empty())
        return set_order_failed("Cannot set order to \"" + orderName + "\", empty alias name !");
    if (orderName.empty())
        return set_order_failed("Cannot set order to \"" + orderName + "\", alias " + a->alias() +
                                ", empty order name");
    if (!dbaccess::order_set(*a, orderName)) return set_order_missing(*a, orderName);
    return true;
}

bool VOSETORDER(int orderNumber) {
    WorkArea* a = CURRENTAREA();
    const std::string text = std::to_string(orderNumber);
    if (!a || a->alias().empty()) return set_order_failed("Cannot set order to \"" + text + "\", empty alias name !");
    if (!dbaccess::order_set(*a, orderNumber)) return set_order_missing(*a, text);
    return true;
}

std::string VOORDERNAME() {
    WorkArea* a = CURRENTAREA();
    return a ? a->orderName() : std::string();
}

std::string VOORDERBAGNAME() {
    WorkArea* a = CURRENTAREA();
    return a ? dbaccess::order_index_path(*a) : std::string();
}
