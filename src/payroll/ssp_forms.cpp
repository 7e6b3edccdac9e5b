/*
 * Formats, proposes and stores the monthly payment amounts of two tax kinds, with no window of its
 * own. A kind selects both its fixed texts and its twelve amounts in the shared settings object,
 * so the two lookups must agree on the same SspKind. A store goes to the G_KONTRO table first and
 * reaches the settings object after the commit, which keeps memory from running ahead of the
 * table.
 */
#include "payroll/ssp_forms.h"

#include <cmath>

#include "db/access/dbserver.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_tables.h"
#include "platform/runtime/number_text.h"
#include "util/datafiles.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/names.h"

namespace payroll {

namespace {

std::string ssp_nn(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

}  // namespace

const SspFamily& ssp_family(SspKind kind) {
    // The final-tax caption names no rate: the program applies none.
    static const SspFamily f25{"WinSSP25",         "SSP PPh Pasal 25",     "SSP PPh Pasal 25 pada ",
                               "SSP PPh Pasal 25 on ", "SSP_25_",          "Rep_07",
                               "07",               "WINLAPORANSSP25",      "Tabel PPh Pasal 25",
                               "Table Tax Article 25"};
    static const SspFamily f4{"WinSSP4Final",       "SSP PPh Pasal 4 Ayat (2) Final", "SSP PPh Pasal 4(2) pada ",
                              "SSP PPh Pasal 4(2) on ", "SSP_4_",                     "Rep_10",
                              "10",                 "WINLAPORANSSP4FINAL",           "Tabel PPh Pasal 4(2)",
                              "Table Tax Article 4(2)"};
    return kind == SspKind::PPH25 ? f25 : f4;
}

// The fraction is cut, not rounded: 1500000.75 is formatted as 1500000. The sign is tested before
// the cut, so -0.5 still counts as not entered.
std::string ssp_month_text(double stored) {
    if (stored < 0) return "--- ";
    if (stored == 0) return "---NIHIL--- ";
    return rt::transform(std::trunc(stored), "999,999,999,999") + " ";
}

int64_t ssp_proposal(const std::array<double, 12>& months, int activeMonth) {
    // Capping at 12 keeps the index inside the array, and a month below 1 skips the loop and gives
    // 0. With activeMonth 3 and the amounts 500, 0, -1, March is passed over and February's 0 is
    // returned, not January's 500.
    for (int m = std::min(activeMonth, 12); m >= 1; --m) {
        const double v = months[static_cast<size_t>(m - 1)];
        if (v >= 0) return static_cast<int64_t>(std::trunc(v));
    }
    return 0;
}

// The reference leads into the settings object itself, so a write through it changes what other
// readers of the settings see.
std::array<double, 12>& ssp_months(SspKind kind) {
    DBKONTRO& k = DBKONTROGET();
    return kind == SspKind::PPH25 ? k.FSSP25 : k.FSSP4;
}

std::string ssp_label(SspKind kind, int month, int year) {
    const SspFamily& f = ssp_family(kind);
    const bool en = kv::english();
    return std::string(en ? f.labelEn : f.labelId) + MONTHTEXT(month, true, LANGUAGEGET()) + " " +
           std::to_string(year) + " :";
}

SspStore SSPSTORE(const OBJECT* owner, SspKind kind, int month, int64_t amount) {
    if (month < 1 || month > 12) return SspStore::REFUSED;
    double& setting = ssp_months(kind)[static_cast<size_t>(month - 1)];
    // The comparison is with the amount in memory; an equal amount returns before the table is
    // opened or locked.
    if (static_cast<double>(amount) == setting) return SspStore::UNCHANGED;
    std::unique_ptr<DBSERVER> k;
    try {
        k = std::make_unique<DBSERVER>(DBNATIVEFILE(kvset::tables_folder(), "G_KONTRO.DU2"), true, false);
    } catch (const std::exception&) {
        BOXERROR(owner, kv::english() ? "The database could not be opened !" : "Databasenya tidak bisa dibuka !");
        return SspStore::REFUSED;
    }
    k->GOTOP();
    if (k->EOF_() || !k->CHECKRLOCK(owner, true)) return SspStore::REFUSED;
    const std::string field = std::string(ssp_family(kind).fieldPrefix) + ssp_nn(month);
    const bool put = k->FIELDPUT(field, FieldValue(static_cast<double>(amount)));
    // COMMIT runs only after a successful FIELDPUT. The lock is dropped before the error box, so
    // the record is not held while the box waits.
    const bool committed = put && k->COMMIT();
    k->UNLOCK();
    if (!committed) {
        BOXERROR(owner, k->LASTERROR());
        return SspStore::REFUSED;
    }
    setting = static_cast<double>(amount);
    return SspStore::STORED;
}

}  // namespace payroll
