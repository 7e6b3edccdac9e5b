#include "shell/datacheck.h"

#include "platform/runtime/own_file.h"

#include <sys/stat.h>

#include <memory>
#include <utility>
#include <vector>

#include "db/schema/dbindex.h"
#include "db/maintenance/dbindexes.h"
#include "db/settings/dbkontro.h"
#include "db/upgrade/dbfolderhold.h"
#include "db/upgrade/dbversion.h"
#include "db/access/tablesets.h"
#include "db/access/workareas.h"
#include "platform/runtime/fatal.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "platform/zip/ziparchive.h"
#include "util/filecopy.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/workstation.h"
#include "util/zipfiles.h"

namespace {

std::function<void()>& konfigurasi_hook() {
    static std::function<void()> h;
    return h;
}

std::vector<std::pair<std::string, std::function<void(OBJECT*)>>>& open_checks() {
    static std::vector<std::pair<std::string, std::function<void(OBJECT*)>>> v;
    return v;
}

std::string db_file(const std::string& name) { return RET_DIR_DB() + "\\" + name; }

void sync_folder_of(const std::string& winFile) {
    kvzip::sync_folder(native_path(VORETFILEDIR(winFile)));
}

// The journals' numbering scope for an index build that runs before the settings
// object can load (it reads its lists through the indexes being rebuilt): taken from
// the control record itself.
void install_numbering_scope_from_control_record() {
    int scope = 0;
    try {
        WorkAreas areas;
        WorkArea& k = areas.open(native_path(db_file("G_KONTRO.DU2")), "KVTABLE");
        k.goTop();
        const int pos = k.fieldPos("NO_SECARA");
        if (!k.eof() && pos > 0) scope = static_cast<int>(k.getNumber(pos));
    } catch (const std::exception&) {
    }
    if (dbkontro_current()) return;  // the settings object answers already
    INDEXNOSECARAPROVIDERSET([scope] { return scope; });
}

// Erases with retries; the program ends when the file stays.
void erase_or_end(const OBJECT* owner, const std::string& file) {
    if (!VOFERASEEX(owner, file, 50)) throw FatalError("[VOFEraseEx] Cannot delete file : " + file + " !");
}

}  // namespace

bool SAFETYZIPBEGIN(const OBJECT* owner) {
    if (!DIRMAKE_NOEXIST(owner, RET_DIR_BACK(), true)) return false;
    if (!ZIPCOMPRESS(owner, RET_FILE_BACKUPTEMP(), LISTDBFILESGET(), RET_DIR_DB())) return false;
    const std::string marker = RET_FILE_SYSTEMFAILED();
    try {
        DbfTable::create(native_path(marker), {{"NOTHING", 'C', 1, 0}});
    } catch (const std::exception& e) {
        BOXERROR(owner, FAILURETEXT(e));
        return false;
    }
    kvzip::sync_file(native_path(marker));
    sync_folder_of(marker);
    return true;
}

bool SAFETYZIPCOMMIT(const OBJECT* owner, const std::string& keepAs) {
    // Every table reaches the disk before the marker goes.
    WorkAreas& areas = WorkAreas::global();
    for (const auto& alias : areas.aliases())
        if (WorkArea* a = areas.find(alias)) a->commit(true);
    for (const auto& name : zip_names_with_memos(LISTDBFILESGET(), RET_DIR_DB()))
        kvzip::sync_file(native_path(db_file(name)));
    const std::string marker = RET_FILE_SYSTEMFAILED();
    if (!VOFERASE(owner, marker)) return false;
    sync_folder_of(marker);
    const std::string zip = RET_FILE_BACKUPTEMP();
    if (keepAs.empty()) {
        VOFERASE(owner, zip);
    } else {
        VOFRENAME(owner, zip, RET_DIR_BACK() + "\\" + keepAs);
    }
    sync_folder_of(zip);
    return true;
}

void CHECKSYSTEMDELETEINDEXES(const OBJECT* owner) {
    for (const auto& name : INDEXES_FILES()) erase_or_end(owner, db_file(name + ".CDX"));
}

bool CHECKSYSTEMSTATUS(OBJECT* owner, bool exclusiveHeld) {
    const std::string marker = RET_FILE_SYSTEMFAILED();
    if (!VOFILE(marker)) return true;
    const std::string zip = RET_FILE_BACKUPTEMP();
    if (!VOFILE(zip)) {
        // The zip is written before the marker and removed only after it, so a
        // marker alone was left by something else: there is nothing to restore.
        BOXWARNING(owner, kv::english() ? "Recovery" : "Perbaikan",
                   kv::english() ? "System found the failure mark of an exclusive operation without its backup data ("
                                   + zip + ").\r\nThe mark is removed; the data stays as it is."
                             : "Sistem menemukan tanda gagal operasi exclusive tanpa data backup-nya (" + zip +
                                   ").\r\nTanda tersebut dihapus; data tetap seperti adanya.");
        erase_or_end(owner, marker);
        sync_folder_of(marker);
        return true;
    }
    BOXWARNING(owner, kv::english() ? "Recovery" : "Perbaikan",
               kv::english() ? "System found out previous exclusive operation was failed, System will try to restore "
                           "backup data ..."
                         : "Sistem menemukan bahwa operasi exclusive sebelumnya gagal, Sistem akan mencoba restore "
                           "data backup ...");
    if (!exclusiveHeld && !NEEDEXCLUSIVE(owner)) return false;
    CLOSEALLDB();
    const auto back_to_shared = [&] { return exclusiveHeld || NEEDSHARED(owner); };
    // The tables come back with the modes the data set's files have.
    struct stat kontro {};
    const unsigned mode = ::stat(native_path(RET_DIR_DB() + "\\G_KONTRO.DU2").c_str(), &kontro) == 0
                              ? kontro.st_mode & 0666u
                              : 0644u;
    if (!ZIPUNCOMPRESSALL(owner, zip, RET_DIR_DB(), mode)) {
        back_to_shared();
        return false;
    }
    CHECKSYSTEMDELETEINDEXES(owner);
    CLOSEALLDB();
    // Every table is back: erasing the marker ends the restore; then the zip.
    erase_or_end(owner, marker);
    sync_folder_of(marker);
    erase_or_end(owner, zip);
    BOXINFO(owner, kv::english() ? "Successfully" : "Berhasil",
            kv::english() ? "Backup Data was restored successfully ..." : "Data Backup berhasil di-restore ...");
    // The indexes are rebuilt while no other workstation can open the tables.
    dbkontro_install(nullptr);
    install_numbering_scope_from_control_record();
    INDEXES_CREATE(owner, true, true, true);
    return back_to_shared();
}

// Whether the index file of a table lacks a tag of its definitions, holds them in
// another order or to another key or FOR condition (a file that cannot be read counts
// as such), or was left in the middle
// of a change by a program that stopped: such an index refuses every write until it
// is built anew, and it is, like the others, while no other instance uses the data
// set (its mark may be a live writer's otherwise).
static bool index_file_out_of_order(const DBINDEX& index, const std::string& name) {
    const auto defs = index.ORDERSOF(name);
    const std::string cdx = db_file(name + ".CDX");
    if (!defs || !VOFILE(cdx) || !VOFILE(db_file(name + ".DU2"))) return false;
    try {
        auto file = CdxFile::open(native_path(cdx), CdxFile::Mode::ReadOnly);
        const auto tags = file->tagNames();
        if (file->interrupted()) return true;
        const auto same = [](const std::string& a, const std::string& b) {
            return rt::ascii_upper(rt::alltrim(a)) == rt::ascii_upper(rt::alltrim(b));
        };
        for (size_t j = 0; j < defs->size(); ++j) {
            if (j >= tags.size() || rt::ascii_upper(tags[j]) != rt::ascii_upper((*defs)[j].CORDER())) return true;
            // A tag built by an earlier version to another key or condition would be
            // read as that version defined it: built again as well.
            const CdxTag* t = file->tag(tags[j]);
            if (!t || !same(t->keyExpr(), (*defs)[j].KEY()) || !same(t->forExpr(), (*defs)[j].FORCOND())) return true;
        }
    } catch (const CdxRefused& e) {
        // Held by another workstation or program past the bound: in use, not out of
        // order. Erasing it now would end this program (the file stays open there) or
        // take the index from under its holder.
        if (e.why().cause == CdxRepairFailure::Cause::Held) return false;
        return true;
    } catch (const std::exception&) {
        return true;  // an index file that cannot be read is built again as well
    }
    return false;
}

// After the opening's builds: an index file of the data set that is missing, or whose
// build failed here and that is out of step with its definitions, keeps the data set
// from being opened (its tables would be worked on without their orders, and the first
// order asked for ends the program). The user reads which index and why; nothing is
// changed, and the build's marker stays for the next opening.
static bool indexes_built(OBJECT* owner) {
    DBINDEX index;
    for (const auto& name : INDEXES_FILES()) {
        const auto defs = index.ORDERSOF(name);
        const std::string cdx = db_file(name + ".CDX");
        if (!defs || defs->empty() || !VOFILE(db_file(name + ".DU2"))) continue;
        const std::string cause = VOINDEXBUILDFAILURE(cdx);
        if (VOFILE(cdx) && (cause.empty() || !index_file_out_of_order(index, name))) continue;
        const bool english = kv::english();
        const std::string why =
            !cause.empty() ? cause
                           : (english ? "The file is missing after the index build."
                                      : "File tersebut tidak ada setelah proses index.");
        BOXERROR(owner, (english ? "This data set is not opened.\r\n" : "Data ini tidak dibuka.\r\n") +
                            VOINDEXBUILDFAILTEXT(cdx, rt::ascii_upper(name), why) +
                            (english ? "\r\nNothing in the data was changed; the index files are built again at "
                                       "the next opening."
                                     : "\r\nTidak ada data yang diubah; file index dibuat ulang saat data ini "
                                       "dibuka lagi."));
        return false;
    }
    return true;
}

bool CHECKSYSTEMEX(OBJECT* owner, bool checkOrder) {
    const auto& names = INDEXES_FILES();
    if (!dbkontro_current()) install_numbering_scope_from_control_record();
    // An index file that is no plain file (a link, a pipe, a folder, a device) is neither
    // read, erased nor built over: the opening stops and says which.
    for (const auto& name : names) {
        const std::string cdx = native_path(db_file(name + ".CDX"));
        if (!ownfile::plain_or_absent(cdx)) {
            BOXERROR(owner, OWNFILENOTPLAINTEXT(cdx));
            return false;
        }
    }
    if (checkOrder) {
        DBINDEX index;
        for (const auto& name : names) {
            MAININFOSHOW("Check index-order file : " + name + ".CDX");
            if (index_file_out_of_order(index, name)) erase_or_end(owner, db_file(name + ".CDX"));
        }
        MAININFOCLEAR();
    }
    for (const auto& name : names) {
        if (!VOFILE(db_file(name + ".CDX"))) {
            INDEXES_CREATE(owner, false, true, false);
            break;
        }
    }
    return true;
}

void DATASETOPENCHECKADD(const std::string& name, std::function<void(OBJECT*)> check) {
    for (auto& c : open_checks())
        if (c.first == name) {
            c.second = std::move(check);
            return;
        }
    open_checks().emplace_back(name, std::move(check));
}

void CHECKSISTEMKONFIGURASISET(std::function<void()> hook) { konfigurasi_hook() = std::move(hook); }

void CHECKSISTEMKONFIGURASI() {
    if (konfigurasi_hook()) konfigurasi_hook()();
}

bool SYSTEMVALIDATEDB(OBJECT* owner, bool rebuildAll) {
    // From the first table read to the last table opened no index build runs on any
    // workstation (one running is waited for first): none holds a table alone under
    // the checks, and none ends between a check and the opening of its table. A build
    // this opening needs takes the lock over and gives it back.
    INDEXBUILDREADHOLD noBuildMeanwhile(owner);
    const DBVERSIONRESULT version = DBCHECKDATAVERSION(owner, RET_DIR_DB());
    if (version == DBVERSIONRESULT::REFUSED) return false;
    const bool older = version == DBVERSIONRESULT::UPGRADED;
    // The settings object reads its lists through the indexes, so it is loaded once
    // they are complete; the index build takes the numbering scope from the control
    // record meanwhile.
    dbkontro_install(nullptr);
    install_numbering_scope_from_control_record();
    // Under the hold no build runs: a marker is one a build that failed or was
    // stopped left, and then all are built again.
    if (ISPROSESINDEXES()) {
        INDEXES_CREATEEX(owner, nullptr, true, false);
    } else if (rebuildAll) {
        CLOSEALLDB();
        INDEXES_CREATE(owner, true, true, false);
    }
    INDEXBUILDREADHOLD::RESUME(owner);
    // Index files without a tag the definitions have gained are built again, with no
    // change of the data version, while no other instance uses the data set (else at
    // a later opening; meanwhile the tag is simply missing).
    bool checkOrder = older;
    auto& hold = DBFOLDERHOLD::global();
    bool reshare = false;
    const bool hadHold = hold.HELD(), wasExclusive = hold.EXCLUSIVE();
    if (!checkOrder) {
        DBINDEX index;
        bool differs = false;
        for (const auto& name : INDEXES_FILES()) differs = differs || index_file_out_of_order(index, name);
        if (differs) {
            const std::string holdFolder = !DIR_CURRENT_GET().empty() ? DIR_CURRENT_GET() : RET_DIR_DB();
            if (wasExclusive) {
                checkOrder = true;
            } else if (hold.CHECKEXCLUSIVEMODE(holdFolder, true)) {
                checkOrder = true;
                reshare = true;
            } else if (!hadHold) {
                hold.RELEASE();
            }
            if (reshare) {
                CLOSEALLDB();
                CHECKSYSTEMEX(owner, true);
                if (hadHold)
                    hold.CHECKEXCLUSIVEMODE(holdFolder, false);
                else
                    hold.RELEASE();
                checkOrder = false;
            }
        }
    }
    if (!CHECKSYSTEMEX(owner, checkOrder) || !indexes_built(owner)) {
        CLOSEALLDB();
        INDEXBUILDREADHOLD::RESUME(owner);
        return false;
    }
    // The hold again after a build here, once another workstation's build that came
    // in between has ended.
    INDEXBUILDREADHOLD::RESUME(owner);
    WorkAreas::global().close("KVTABLE");
    dbkontro_install(std::make_unique<DBKONTRO>());
    DBKONTROGET().LOADDATAPPHTER();
    if (!DBSECURIOPEN(true)) return false;
    if (!DBSHAREDOPEN(owner, true)) return false;
    for (const auto& check : open_checks()) check.second(owner);
    CHECKSISTEMKONFIGURASI();
    return true;
}
