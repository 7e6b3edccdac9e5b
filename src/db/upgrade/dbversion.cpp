/*
 * Decides whether a data set may be used, by comparing VERSI of G_KONTRO.DU2 with DBDATAVERSION,
 * and brings an older set up to date first. DBCHECKDATAVERSION drives the other functions: it
 * looks for an interrupted table swap, reads the version, takes the upgrade turn, takes the folder
 * exclusively, runs the schema check, opens the users table and writes the new version. The stamp
 * comes last, so an upgrade that stops earlier keeps its old number and is tried again at the next
 * opening. The helpers share the alias KVTABLE, so each closes it before another opens it.
 */
#include "db/upgrade/dbversion.h"

#include <chrono>
#include <thread>

#include "db/upgrade/dbfolderhold.h"
#include "db/access/seedtable.h"
#include "platform/runtime/fatal.h"
#include "util/globals.h"
#include "util/datafiles.h"
#include "util/msgbox.h"
#include "util/shown_path.h"

namespace {

// Removes one separator at most and leaves an empty name empty: "C:\DATA\" becomes "C:\DATA".
std::string noTrailingBackslash(std::string f) {
    if (!f.empty() && (f.back() == '\\' || f.back() == '/')) f.pop_back();
    return f;
}

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

// Writes DBDATAVERSION into the first record of the control table. FALSE means that the table did
// not open, has no record or stayed locked, and then the stored version is unchanged.
bool stampVersion(const std::string& folder) {
    WorkArea* a = DBOPENTABLE(folder, "G_KONTRO.DU2", "KVTABLE", true);
    if (a == nullptr) return false;
    a->goTop();
    bool locked = false;
    // Up to 50 tries with 100 ms between them, so a record locked elsewhere delays the upgrade by
    // about five seconds before it is given up.
    for (int i = 0; i < 50 && !(locked = a->lockRecord()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!locked || a->eof()) {
        DBCLOSEAREA("KVTABLE");
        return false;
    }
    a->fieldPut("VERSI", DBVALUE(double(DBDATAVERSION)));
    a->commit(true);
    a->unlockAll();
    DBCLOSEAREA("KVTABLE");
    return true;
}

}  // namespace

std::string DBVERSIONMESSAGE(double stored) {
    if (LANGUAGEGET() == 2)
        return "Application version was lower than your data version,\r\nplease update the application !\r\nData Version: " +
               num(stored) + " - Application Version: " + std::to_string(DBDATAVERSION);
    return "Versi aplikasi anda lebih rendah daripada versi data anda,\r\nmohon update aplikasi !\r\nVersi Data: " +
           num(stored) + " - Versi Aplikasi: " + std::to_string(DBDATAVERSION);
}

bool SYSTEMINITDB(OBJECT* owner, bool dataFile, bool checkAlias, const std::string& tablesFolder, INITDBLOG* log,
                  int* openFailures) {
    MAININFOSHOW("Initialize Database...");
    INITDATABASE db(owner, log);
    db.DATAFILE(dataFile);
    db.CHECKALIAS(checkAlias);
    db.DIRDB(noTrailingBackslash(tablesFolder));
    for (auto& d : INITDBDATASETDEFINITIONS()) db.ADDINITDBTABLE(d);
    db.CHECKDB();
    // A table that cannot be opened does not stop CHECKDB; this count is how the caller learns
    // that the check was incomplete.
    if (openFailures) *openFailures = db.OPENFAILURES();
    MAININFOCLEAR();
    return true;
}

bool SYSTEMCHECKVERSI(double version, const std::string& tablesFolder) {
    const std::string folder = noTrailingBackslash(tablesFolder);
    if (version <= 355) {
        if (DBOPENTABLE(folder, "G_SECURI.DU2", "KVTABLE", true) == nullptr) return false;
        DBCLOSEAREA("KVTABLE");
    }
    return true;
}

// The two failure values differ: -1 means the table did not open and the caller refuses the set,
// while 0 means no record or no VERSI field and counts as older than any real version.
double DBREADDATAVERSION(const std::string& tablesFolder) {
    WorkArea* a = DBOPENTABLE(noTrailingBackslash(tablesFolder), "G_KONTRO.DU2", "KVTABLE", true);
    if (a == nullptr) return -1;
    a->goTop();
    double v = 0;
    if (!a->eof() && a->fieldPos("VERSI") != 0) v = a->getNumber(a->fieldPos("VERSI"));
    DBCLOSEAREA("KVTABLE");
    return v;
}

// With DBDATAVERSION 345, a stored 340 is upgraded, 345 goes straight to the users table check and
// 346 is refused. CURRENT is also the result when only a pending swap had to be settled, or when
// another instance finished the upgrade during the wait.
DBVERSIONRESULT DBCHECKDATAVERSION(OBJECT* owner, const std::string& tablesFolder, INITDBLOG* log,
                                   const std::string& holdFolderArg) {
    const std::string folder = noTrailingBackslash(tablesFolder);
    const std::string holdFolder =
        !holdFolderArg.empty() ? holdFolderArg : (!DIR_CURRENT_GET().empty() ? DIR_CURRENT_GET() : folder);
    auto& hold = DBFOLDERHOLD::global();

    // This object only looks for and settles interrupted swaps; the schema check itself runs in
    // the separate object made by SYSTEMINITDB.
    INITDATABASE probe(owner, log);
    probe.DIRDB(folder);
    for (auto& d : INITDBDATASETDEFINITIONS()) probe.ADDINITDBTABLE(d);
    auto swapPending = [&] { return probe.SWAPPENDINGANY(); };

    auto missingKontro = [&] {
        if (DBFILEEXISTS(folder, "G_KONTRO.DU2")) return false;
        const std::string file = shown_path(DBFOLDERFILE(folder, "G_KONTRO.DU2"));
        BOXERROR(owner, LANGUAGEGET() == 2 ? "File " + file + " missing !" : "File " + file + " tidak ada !");
        return true;
    };

    // Asked before the control table is looked for, because an interrupted swap may have left
    // G_KONTRO.DU2 itself under another name, and it would then be reported as missing.
    bool pending = swapPending();
    double version = 0;
    if (!pending) {
        if (missingKontro()) return DBVERSIONRESULT::REFUSED;
        version = DBREADDATAVERSION(folder);
        if (version < 0) return DBVERSIONRESULT::REFUSED;
        if (version > DBDATAVERSION) {
            BOXERROR(owner, DBVERSIONMESSAGE(version));
            return DBVERSIONRESULT::REFUSED;
        }
    }

    bool upgraded = false;
    if (pending || version < DBDATAVERSION) {
        // The upgrade turn: one instance upgrades, the others wait without holding the
        // folder, so that it can be taken exclusively.
        const bool hadHold = hold.HELD();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(DBUPGRADEWAITS().turnMs);
        while (!hold.TURNTRY(folder)) {
            if (hold.HELD()) hold.RELEASE();
            // Tested after a failed try, so at least one attempt is made even with a waiting time
            // of zero.
            if (std::chrono::steady_clock::now() >= until) {
                if (hadHold) hold.CHECKEXCLUSIVEMODE(holdFolder, false);
                BOXERROR(owner, LANGUAGEGET() == 2 ? "Process Updating Database still running on other PC/Computer !"
                                                   : "Proses Perubahan Database masih berjalan di PC/Komputer yang lain !");
                return DBVERSIONRESULT::REFUSED;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(DBUPGRADEWAITS().pollMs));
        }
        // Every way out after the turn is won must pass here once. Exclusive use is given up
        // before the turn, so the next instance does not start against a folder still held here.
        auto leave = [&] {
            if (hadHold || hold.EXCLUSIVE()) hold.CHECKEXCLUSIVEMODE(holdFolder, false);
            hold.TURNRELEASE();
        };
        // Another instance may have finished the upgrade while this one waited.
        pending = swapPending();
        if (!pending) {
            if (missingKontro()) {
                leave();
                return DBVERSIONRESULT::REFUSED;
            }
            version = DBREADDATAVERSION(folder);
            if (version < 0) {
                leave();
                return DBVERSIONRESULT::REFUSED;
            }
            if (version > DBDATAVERSION) {
                // The turn goes back before the message, so other instances do not wait while it
                // is on the screen.
                leave();
                BOXERROR(owner, DBVERSIONMESSAGE(version));
                return DBVERSIONRESULT::REFUSED;
            }
        }
        if (pending || version < DBDATAVERSION) {
            if (!hold.EXCLUSIVEWAIT(holdFolder, DBUPGRADEWAITS().exclusiveMs)) {
                leave();
                throw FatalError(LANGUAGEGET() == 2
                                     ? "Database must be updated, but system could not get in Exclusive Mode !\r\n"
                                       "Other user might be active !"
                                     : "Database mesti di-updated, tetapi sistem tidak dapat memasuki Mode Exclusive !\r\n"
                                       "Masih ada user lain yang lagi aktif !");
            }
            try {
                if (pending) {
                    // Runs under the exclusive hold, since it renames and erases table files; only
                    // afterwards can the version be read.
                    probe.SWAPRECOVERALL();
                    if (missingKontro()) {
                        leave();
                        return DBVERSIONRESULT::REFUSED;
                    }
                    version = DBREADDATAVERSION(folder);
                    if (version < 0 || version > DBDATAVERSION) {
                        leave();
                        if (version > DBDATAVERSION) BOXERROR(owner, DBVERSIONMESSAGE(version));
                        return DBVERSIONRESULT::REFUSED;
                    }
                }
                if (version < DBDATAVERSION) {
                    int failures = 0;
                    SYSTEMINITDB(owner, true, true, folder, log, &failures);
                    // The conditions are evaluated left to right, so the stamp is written only
                    // after every table opened and the users table was found usable.
                    if (failures > 0 || !SYSTEMCHECKVERSI(version, folder) || !stampVersion(folder)) {
                        leave();
                        return DBVERSIONRESULT::REFUSED;
                    }
                    upgraded = true;
                }
            } catch (...) {
                // The schema check reports its failures by throwing, and without this the turn and
                // the exclusive hold would outlast the failed upgrade.
                leave();
                throw;
            }
        }
        leave();
    }
    // An upgraded set has already passed this check before its stamp.
    if (!upgraded && !SYSTEMCHECKVERSI(version, folder)) return DBVERSIONRESULT::REFUSED;
    return upgraded ? DBVERSIONRESULT::UPGRADED : DBVERSIONRESULT::CURRENT;
}
