#include "db/access/softdelete.h"

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/fieldaccess.h"
#include "db/access/workareas.h"
#include "util/filecopy.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/msgbox.h"
#include "util/system.h"

namespace {

constexpr int kDeleteAttempts = 50;

bool try_delete(WorkArea& a) {
    if (dbaccess::delete_fault()) return false;
    try {
        a.deleteRecord();
        return true;
    } catch (const std::exception&) {
        PASSHOLDREFUSAL();
        return false;
    }
}

void stamp_delete(WorkArea& a, const Date& date, const std::string& time, double user) {
    dbaccess::put_if(a, "TGL_HAPUS", date);
    dbaccess::put_if(a, "HAPUS_OLEH", user);
    dbaccess::put_if(a, "JAM_HAPUS", time);
}

void stamp_change(WorkArea& a) {
    dbaccess::put_if(a, "TGL_UBAH", dbaccess::today());
    dbaccess::put_if(a, "UBAH_OLEH", static_cast<double>(USERACTIVEGET()));
    dbaccess::put_if(a, "JAM_UBAH", TIME24());
}

}  // namespace

bool VODELETEEX() {
    WorkArea* a = CURRENTAREA();
    if (!a) return false;
    for (int refusals = 0;;) {
        if (try_delete(*a)) {
            MAININFOCLEAR();
            return true;
        }
        ++refusals;
        MAININFOSHOW("VODelete Trying Delete Recno : " + std::to_string(a->recno()) + " " + std::to_string(refusals) +
                     " time(s)");
        if (refusals >= kDeleteAttempts || program_end_requested()) return false;
        dbaccess::retry_pause(dbaccess::lock_retry_ms(refusals));
    }
}

bool VODELETEMARK() {
    WorkArea* a = CURRENTAREA();
    if (!a) return false;
    stamp_delete(*a, dbaccess::today(), TIME24(), static_cast<double>(USERACTIVEGET()));
    return VODELETEEX();
}

bool DBDELETEMARK(const Date& date, const std::string& time, double userId) {
    WorkArea* a = CURRENTAREA();
    if (!a) return false;
    Date d = date;
    std::string t = time;
    if (d.empty()) {
        d = dbaccess::today();
        t = TIME24();
    }
    const double user = userId == -999 ? static_cast<double>(USERACTIVEGET()) : userId;
    stamp_delete(*a, d, t, user);
    return VODELETEEX();
}

bool VODELETE(const OBJECT* owner, bool retry) {
    WorkArea* a = CURRENTAREA();
    if (!a) return false;
    for (int attempt = 1;; ++attempt) {
        if (try_delete(*a)) return true;
        BOXERROR(owner, "System failed delete rec# " + std::to_string(a->recno()) + " (" + a->alias() + ".DBF) !");
        if (!retry || attempt >= 10 || program_end_requested()) return false;
        dbaccess::retry_pause(100);
    }
}

bool DBTANDAHAPUSEX(const std::string& alias, const std::vector<std::pair<std::string, FieldValue>>& replacements,
                    const std::function<bool()>& resetting) {
    ALIASSELECT sel(alias);
    if (!sel.ok()) return false;
    WorkArea& a = *sel.area();
    if (resetting && resetting()) {
        stamp_change(a);
    } else if (replacements.empty()) {
        if (!VODELETEEX()) {
            // Refused: nothing was written; the row is released as on success.
            try {
                a.unlockRecord(a.recno());
            } catch (const std::exception&) {
            }
            return false;
        }
        stamp_delete(a, dbaccess::today(), TIME24(), static_cast<double>(USERACTIVEGET()));
    } else {
        for (const auto& [name, value] : replacements) VOFIELDPUT(name, value);
        stamp_change(a);
    }
    bool saved = true;
    try {
        a.commit();
    } catch (const std::exception&) {
        saved = false;
    }
    try {
        a.unlockRecord(a.recno());
    } catch (const std::exception&) {
        saved = false;
    }
    return saved;
}

int DELETEALLFILES(const OBJECT* owner, const std::string& fileMask) {
    std::string folder;
    size_t bs = fileMask.find_last_of("\\/");
    if (bs != std::string::npos) folder = fileMask.substr(0, bs + 1);
    const std::vector<DirEntry> entries = VODIR(fileMask, 0);
    int listed = 0;
    for (const DirEntry& e : entries) {
        if (e.attributeBits & fattr::DIRECTORY) continue;
        ++listed;
        MAININFOSHOW("Delete File : " + e.name);
        VOFERASE(owner, folder + e.name);
    }
    return listed;
}
