/*
 * Runs the chart window's report button: language, data sets, then the list of templates.
 * CHARTLISTREPORT gives REPORTBUTTONRUN two callbacks, one that writes the data sets and one that
 * opens the list over the same folder. Three replaceable functions stand in front of the built-in
 * question, writers and list; an empty one means the built-in way is taken.
 */
#include "reports/chart_list_report.h"

#include "db/access/workareas.h"
#include "db/settings/dbkontro.h"
#include "platform/gui/waitpointer.h"
#include "reports/repdb_writers.h"
#include "reports/report_button.h"
#include "util/folders.h"
#include "util/globals.h"

namespace {

std::string cl_say(const char* id, const char* en) { return kv::english() ? en : id; }

}  // namespace

CHARTLISTLANGUAGEASK& CHARTLISTREPORTLANGUAGE() {
    static CHARTLISTLANGUAGEASK ask;
    return ask;
}

CHARTLISTOPEN& CHARTLISTREPORTLIST() {
    static CHARTLISTOPEN open;
    return open;
}

CHARTLISTWRITER& CHARTLISTREPORTWRITER() {
    static CHARTLISTWRITER writer;
    return writer;
}

bool CHARTLISTREPORTWRITE(REPDBOWNER& owner, const std::string& folder,
                          const std::function<void(const std::string&)>& step, DBTEXTVIEW* info2, DBBARVIEW* bar) {
    const DBKONTRO* k = dbkontro_current();
    const uint16_t month = k ? k->WAKTIFBULAN : 1;
    const auto title = [&](const char* id, const char* en) {
        if (step) step(cl_say(id, en));
    };
    // Each writer checks the owner's flag itself: after a cancel or a failure the later
    // ones return at once.
    bool ok = owner.LCONTINUEPROCESS();
    title("Profile Perusahaan & Sistem Konfigurasi", "Company Profile & System Configuration");
    // The call stands left of "&& ok", so this writer is entered even when the flag was already
    // clear. From here on ok comes first, and once it is false the later writers are skipped while
    // their titles are still told.
    ok = REPDB_KONTRO(owner, folder, owner.LANGUAGE(), Date(), Date(), 0, "", "") && ok;
    title("Tabel Divisi", "Table Division");
    ok = ok && REPDB_DIVISI(owner, folder, nullptr, false);
    title("Tabel Mata uang", "Table Currencies");
    ok = ok && REPDB_MAUANG(owner, folder, nullptr, month);
    title("Tabel Header Kode Perkiraan", "Table Header of Accounts");
    ok = ok && REPDB_GRPPER(owner, folder, nullptr);
    title("Tabel Perkiraan", "Table Chart Of Accounts");
    ok = ok && REPDB_PERKIR(owner, folder, nullptr, info2, bar);
    // Reached after a failure too, so no exit of this function leaves these four areas open.
    for (const char* alias : {"KONTRO", "GLPERSAL", "GLPERKIR", "GLSUBLED"}) VOCLOSEAREA(alias);
    return ok;
}

void CHARTLISTREPORT(WINDOW& window) {
    WaitPointer wait;
    uint16_t language = 0;
    if (CHARTLISTLANGUAGEASK& ask = CHARTLISTREPORTLANGUAGE()) {
        const std::optional<uint16_t> chosen = ask(&window);
        if (!chosen) return;
        language = *chosen;
    } else {
        language = REPORTBUTTONLANGUAGE(window);
        if (language == 0) return;
    }
    const std::string folder = RET_DIR_REPDB();
    // Both callbacks hold references to window and the local folder, so they may be called only
    // while this function is still running.
    REPORTBUTTONRUN(
        window, language, folder,
        [&](REPDBOWNER& owner, const std::function<void(const std::string&)>& step, DBTEXTVIEW* info2, DBBARVIEW* bar) {
            if (CHARTLISTWRITER& w = CHARTLISTREPORTWRITER()) return w(owner, folder, step, info2, bar);
            return CHARTLISTREPORTWRITE(owner, folder, step, info2, bar);
        },
        [&] {
            if (CHARTLISTOPEN& open = CHARTLISTREPORTLIST()) {
                open(&window, folder);
            } else {
                REPORTBUTTONLIST(window, folder, "Daftar", "WINPRINTDAFTAR");
            }
        });
}
