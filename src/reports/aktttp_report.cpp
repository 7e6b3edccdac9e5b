#include "reports/aktttp_report.h"

#include <QApplication>

#include "shell/utilwindows.h"
#include "db/access/workareas.h"
#include "db/maintenance/dbprogress.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_tables.h"
#include "platform/gui/spinners.h"
#include "platform/gui/waitpointer.h"
#include "gui/button/fixedtext.h"
#include "reports/repdb_aktttp.h"
#include "reports/repdb_writers.h"
#include "reports/report_button.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/names.h"

namespace {

std::string ar_say(const char* id, const char* en) { return kv::english() ? en : id; }

}  // namespace

std::string AKTTTPREPORTFOLDER() { return dir_workstation() + "\\Rep_08\\"; }

AKTTTPLANGUAGEASK& AKTTTPREPORTLANGUAGE() {
    static AKTTTPLANGUAGEASK ask;
    return ask;
}

AKTTTPLISTOPEN& AKTTTPREPORTLIST() {
    static AKTTTPLISTOPEN open;
    return open;
}

bool AKTTTPREPORTWRITE(REPDBOWNER& owner, const std::string& folder, const std::function<void(const std::string&)>& step,
                       DBTEXTVIEW* info2, DBBARVIEW* bar) {
    const DBKONTRO* k = dbkontro_current();
    const uint16_t month = k ? k->WAKTIFBULAN : 1;
    const uint16_t year = k ? k->WAKTIFTAHUN : 0;
    const auto title = [&](const char* id, const char* en) {
        if (step) step(ar_say(id, en));
    };
    // The asset writer reads the table under its own name; the register keeps it under its alias.
    const bool ownAssets = !kvset::area("G_AKTTTP") &&
                           kvset::open(kvset::tables_folder() + "G_AKTTTP.DU2", "G_AKTTTP", true, true) != nullptr;
    bool ok = owner.LCONTINUEPROCESS();
    title("Profile Perusahaan & Sistem Konfigurasi", "Company Profile & System Configuration");
    ok = REPDB_KONTRO(owner, folder, owner.LANGUAGE(), AKTIFBOM(), AKTIFEOM(), 0,
                      MONTHTEXT(month, true, owner.LANGUAGE()) + " " + std::to_string(year), "") && ok;
    title("Tabel Divisi", "Table Division");
    ok = ok && REPDB_DIVISI(owner, folder, nullptr, false);
    title("Tabel Mata uang", "Table Currencies");
    ok = ok && REPDB_MAUANG(owner, folder, nullptr, month);
    title("Tabel Header Kode Perkiraan", "Table Header of Accounts");
    ok = ok && REPDB_GRPPER(owner, folder, nullptr);
    title("Tabel Perkiraan", "Table Chart Of Accounts");
    ok = ok && REPDB_PERKIR(owner, folder, nullptr, info2, bar);
    title("Tabel Aktiva Tetap", "Table Fixed Assets");
    ok = ok && REPDB_AKTTTP(owner, folder, info2, bar);
    for (const char* alias : {"KONTRO", "GLPERSAL", "GLPERKIR", "GLSUBLED"}) VOCLOSEAREA(alias);
    if (ownAssets) VOCLOSEAREA("G_AKTTTP");
    return ok;
}

void AKTTTPREPORT(WINDOW& window) {
    WaitPointer wait;
    uint16_t language = 0;
    if (AKTTTPLANGUAGEASK& ask = AKTTTPREPORTLANGUAGE()) {
        const std::optional<uint16_t> chosen = ask(&window);
        if (!chosen) return;
        language = *chosen;
    } else {
        language = REPORTBUTTONLANGUAGE(window);
        if (language == 0) return;
    }
    const std::string folder = AKTTTPREPORTFOLDER();
    REPORTBUTTONRUN(
        window, language, folder,
        [&](REPDBOWNER& owner, const std::function<void(const std::string&)>& step, DBTEXTVIEW* info2, DBBARVIEW* bar) {
            return AKTTTPREPORTWRITE(owner, folder, step, info2, bar);
        },
        [&] {
            if (AKTTTPLISTOPEN& open = AKTTTPREPORTLIST()) {
                open(&window, folder);
            } else {
                REPORTBUTTONLIST(window, folder, "08", "WINLAPORANAKTIVATETAP");
            }
        });
}
