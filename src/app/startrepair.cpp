#include "app/startrepair.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "db/access/tablesets.h"
#include "db/maintenance/dbindexes.h"
#include "db/maintenance/dbrepair.h"
#include "db/schema/initdb_tables.h"
#include "db/upgrade/dbversion.h"
#include "maintenance/winrepairdb.h"
#include "platform/runtime/own_file.h"
#include "platform/sys/sharelock.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/shown_path.h"
#include "util/workstation.h"

namespace {

std::string sr_pick(const std::string& indonesian, const std::string& english) {
    return kv::english() ? english : indonesian;
}

STARTREPAIRAUTHORIZE& sr_authorize() {
    static STARTREPAIRAUTHORIZE fn;
    return fn;
}

// The data version the control table of the folder holds; 0 when it cannot be read.
double sr_version(const std::string& tablesNative) {
    const std::string file = kv::find_entry_nocase(tablesNative, "G_KONTRO.DU2");
    if (file.empty()) return 0;
    try {
        WorkAreas areas;
        WorkArea& a = areas.open(tablesNative + "/" + file, "SRKONTRO", {OpenMode::Shared, true});
        a.goTop();
        const double v = !a.eof() && a.fieldPos("VERSI") > 0 ? a.getNumber(a.fieldPos("VERSI")) : 0;
        areas.closeAll();
        return v;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

std::vector<std::string> DATASETNORIGHTFIND(const std::string& tablesNative) {
    const bool english = kv::english();
    std::vector<std::string> names;
    if (!ownfile::list(tablesNative, names)) {
        const int e = errno;
        if (ownfile::why(tablesNative, e) == ownfile::Why::NO_READ)
            return {ownfile::failure_text(tablesNative, e, english)};
        return {};
    }
    std::vector<std::string> out;
    const auto look = [&](const std::string& name) {
        const std::string file = kv::find_entry_nocase(tablesNative, name);
        if (file.empty()) return;
        const std::string path = tablesNative + "/" + file;
        const int fd = ownfile::open(path, O_RDONLY);
        if (fd >= 0) {
            ::close(fd);
            return;
        }
        const int e = errno;
        if (ownfile::why(path, e) == ownfile::Why::NO_READ) out.push_back(ownfile::failure_text(path, e, english));
    };
    for (const auto& def : INITDB_ALLTABLES()) {
        const std::string table = def->FILENAME();
        const std::string stem = table.substr(0, table.rfind('.'));
        look(table);
        look(stem + ".FPT");
        look(stem + ".DBT");
        look(stem + ".CDX");
    }
    return out;
}

std::vector<DATASETDAMAGE> DATASETDAMAGEFIND(const std::string& tablesNative) {
    std::vector<DATASETDAMAGE> out;
    // A folder this account may not open holds no damage it could see.
    std::vector<std::string> names;
    if (!ownfile::list(tablesNative, names)) {
        const int e = errno;
        if (ownfile::why(tablesNative, e) == ownfile::Why::NO_READ) return out;
    }
    const double version = sr_version(tablesNative);
    // A table a stopped upgrade holds aside is the upgrade's to put back when it
    // settles, at this opening's data version check: a repair made now would take its
    // place and lose its rows. The data set is then older, whatever its control table.
    const auto all = INITDB_ALLTABLES();
    const bool stopped = std::any_of(all.begin(), all.end(),
                                     [&](const auto& def) { return INITDBHELDASIDE(tablesNative, def->FILENAME()); });
    const bool older = stopped || (version > 0 && int(version + 0.5) < DBDATAVERSION);
    for (const auto& def : all) {
        if (INITDBHELDASIDE(tablesNative, def->FILENAME())) continue;
        const std::string file = kv::find_entry_nocase(tablesNative, def->FILENAME());
        if (file.empty()) {
            if (!older || !INITDBUPGRADECREATES(def->FILENAME()))
                out.push_back({def->FILENAME(), sr_pick("file tabel tidak ada", "the table file is missing")});
            continue;
        }
        std::string refused;
        try {
            DbfTable::open(tablesNative + "/" + file, {OpenMode::Shared, true});
            continue;
        } catch (const DbfError& e) {
            // Another account's table, memo or index: not damage (said by DATASETNORIGHTFIND).
            if (e.gateWhy() == ownfile::Why::NO_READ) continue;
            refused = e.what();
        }
        const DBTABLEREPAIR t = DBTABLECHECK(tablesNative, file);
        if (t.state == DBREPAIRSTATE::OK) continue;  // in use elsewhere, not damaged
        // Its bytes are sound and only the opening was refused while another
        // workstation holds it (an index build has it exclusively): not damaged.
        if (t.state == DBREPAIRSTATE::CANNOTREPAIR && t.findings.empty() && t.reason == refused &&
            file_in_use(tablesNative + "/" + file))
            continue;
        std::string why = t.reason;
        for (const std::string& f : t.findings) why += (why.empty() ? "" : "; ") + f;
        out.push_back({def->FILENAME(), why});
    }
    return out;
}

void STARTREPAIRAUTHORIZESET(STARTREPAIRAUTHORIZE check) { sr_authorize() = std::move(check); }

bool DATASETSTARTREPAIR(WINDOW* owner, bool& rebuildAll, bool& tookExclusive) {
    rebuildAll = false;
    tookExclusive = false;
    const std::string tables = RET_DIR_DB();
    std::string tablesNative = native_path(tables);
    while (tablesNative.size() > 1 && tablesNative.back() == '/') tablesNative.pop_back();
    // Files of another account: named, with what to do; the data set is not opened, and
    // nothing is offered a repair.
    const std::vector<std::string> noRight = DATASETNORIGHTFIND(tablesNative);
    if (!noRight.empty()) {
        std::string list;
        for (const std::string& t : noRight) list += "\r\n- " + t;
        BOXERROR(owner, sr_pick("Data ini tidak dibuka: akun user ini tidak berhak membaca file data berikut. Tidak "
                                "ada yang diubah atau diperbaiki.",
                                "This data set is not opened: this user's account has no right to read these files "
                                "of it. Nothing was changed or repaired.") +
                            list);
        return false;
    }
    std::vector<DATASETDAMAGE> damage;
    {
        // No index build holds a table alone while they are read (one running on
        // another workstation is waited for first).
        INDEXBUILDREADHOLD noBuildMeanwhile(owner);
        damage = DATASETDAMAGEFIND(tablesNative);
    }
    if (damage.empty()) return true;
    std::string list;
    for (const DATASETDAMAGE& d : damage) list += "\r\n- " + d.file + ": " + d.why;
    const std::string text =
        sr_pick("Data ini tidak dapat dibuka, tabel berikut rusak atau tidak ada:",
                "This data cannot be opened, these tables are damaged or missing:") +
        list + "\r\n" + sr_pick("Folder: ", "Folder: ") + shown_path(tables) +
        sr_pick("\r\n\r\nPerbaiki data ini sekarang (Perbaiki Database) ?\r\n(Tidak: coba buka seperti biasa)",
                "\r\n\r\nRepair this data now (Repair Database) ?\r\n(No: try to open it as it is)");
    if (!BOXASK(owner, sr_pick("Data rusak", "Damaged data"), text)) return true;
    if (!sr_authorize()) {
        BOXERROR(owner, sr_pick("Perbaikan memerlukan user yang memiliki hak Perbaiki Database.",
                                "A repair needs a user with the right to repair the database."));
        return true;
    }
    if (!sr_authorize()(owner, tablesNative)) return true;
    const bool wasExclusive = marker_hold() == MarkerHold::Exclusive;
    CLOSEALLDB();
    if (!wasExclusive && !CHECKEXCLUSIVEMODE(true)) {
        BOXERROR(owner, sr_pick("Data sedang digunakan user lain, perbaikan tidak dapat dilakukan sekarang.",
                                "Other users are working in this data, the repair cannot run now."));
        return true;
    }
    tookExclusive = !wasExclusive;
    auto w = make_window<WINREPAIRDB>(owner, tables + "\\");
    w->SHOW();
    rebuildAll = w->ISREPAIRED() && w->ISREBUILDALL();
    return true;
}
