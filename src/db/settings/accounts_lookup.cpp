/*
 * Turns account codes into display codes, groups and levels, and copies account, sub ledger and
 * profit/cost centre rows into plain objects. A lookup by ID first places the work area on the row
 * and then builds the object from it, so it may also move that area for other users of the same
 * alias. Groups come from the settings object, which must be installed before a code is classified
 * or an account object is filled from a row. The displayed name follows the language in force when
 * the object is built.
 */
#include "db/settings/accounts_lookup.h"

#include <cmath>

#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_tables.h"
#include "platform/tables/workarea.h"
#include "util/callstack.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/system.h"

namespace {
// Negative values become 0 before the cast, as they have no unsigned counterpart; 12.6 becomes 13.
uint32_t acct_u32(double v) { return v <= 0 ? 0u : static_cast<uint32_t>(std::llround(v)); }
// Keeps the low 16 bits of the rounded value, so 65537 becomes 1 and not an upper limit.
uint16_t acct_u16(double v) { return static_cast<uint16_t>(std::llround(v) & 0xFFFF); }

// The record of an ID in a work area: stays when it stands on it, else tag ID and
// an exact seek.
void positionOnId(WorkArea& a, uint32_t id) {
    // Staying put saves the seek and leaves the selected order alone; after a seek the area is
    // left in tag ID.
    if (std::llround(kvset::num(a, "ID")) == static_cast<long long>(id)) return;
    kvset::set_order(a, "ID");
    kvset::seek(a, static_cast<double>(id));
}
}  // namespace

DBPERKIR::DBPERKIR(const std::string& alias) {
    if (alias.empty()) {
        LDEBET = true;
        return;
    }
    WorkArea& a = kvset::need(alias);
    using namespace kvset;
    DWID = acct_u32(num(a, "ID"));
    DWPERKIR1 = acct_u32(num(a, "PERKIR_1"));
    DWPERKIR2 = acct_u32(num(a, "PERKIR_2"));
    LSUBLEDGER = logical(a, "SUBLED");
    LDEBET = logical(a, "DEBET");
    CKODE = PERKIR_KODE(str(a, "KODE"));
    CNAMAIND = str(a, "NAMA");
    CNAMAENG = str(a, "NAMA_ENG");
    CNAMA = LANGUAGEGET() == 2 ? CNAMAENG : CNAMAIND;
    WMU = acct_u16(num(a, "MAUANG_ID"));
    WGOLONGAN = acct_u16(num(a, "GOLONGAN"));
    LTARIKKURS = logical(a, "TARIK_KURS");
    FKORFISKAL = num(a, "KOR_FISKAL");
    CCATATAN = str(a, "CATATAN");
    // The MULTI_CUR flag counts just for accounts kept in the base currency (ID 1); with WMU 2 the
    // result is false even if the flag is set.
    LMULTICUR = WMU == 1 && logical(a, "MULTI_CUR");
    // Needs CKODE from above and asks the settings object for its groups. A code that matches no
    // group counts as a profit/cost account, since group 0 is not a balance-sheet group.
    LPROFITCOST = !PERKIR_NERACA(CKODE);
    // Past the last row the number is one more than the row count: 40 rows give 41.
    LIRECNO = a.eof() ? static_cast<int32_t>(a.lastRec() + 1) : static_cast<int32_t>(a.recno());
}

std::string DBPERKIR::PERKIRMU() const { return RETURN_MAUANG(WMU) + (LMULTICUR ? " *" : ""); }

DBSUBLED::DBSUBLED(const std::string& alias) {
    if (alias.empty()) return;
    WorkArea& a = kvset::need(alias);
    DWID = acct_u32(kvset::num(a, "ID"));
    DWPERKIRID = acct_u32(kvset::num(a, "PERKIR_ID"));
    CKODE = kvset::str(a, "KODE");
    CNAMA = LANGUAGEGET() == 2 ? kvset::str(a, "NAMA_ENG") : kvset::str(a, "NAMA");
}

DBPCOCTR::DBPCOCTR(const std::string& alias) {
    if (alias.empty()) return;
    WorkArea& a = kvset::need(alias);
    DWID = acct_u32(kvset::num(a, "ID"));
    CKODE = kvset::str(a, "KODE");
    CNAMA = LANGUAGEGET() == 2 ? kvset::str(a, "NAMA_ENG") : kvset::str(a, "NAMA");
}

// ---------------------------------------------------------------- codes and groups

std::string PERKIR_KODE(const std::string& code) {
    if (code.size() == 1) return code + ".0000";
    if (code.size() == 5) return code.substr(0, 1) + "." + code.substr(1, 4);
    return "##ERR##";
}

std::string PERKIR_KODE_REV(const std::string& display) {
    // The second character is dropped without a look at what it is: "1.1100" gives "11100".
    if (display.size() == 6) return display.substr(0, 1) + display.substr(2, 4);
    return "##ERR#";
}

uint16_t PERKIR_GROUP(const std::string& code) {
    if (code.empty()) return 0;
    const DBKONTRO& k = DBKONTROGET();
    // Just the first character is compared, so stored and display codes give the same group. When
    // two groups share a character, the lower number wins.
    for (size_t i = 0; i < 8; ++i)
        if (!k.AHEADERPER[i].empty() && k.AHEADERPER[i][0] == code[0]) return static_cast<uint16_t>(i + 1);
    return 0;
}

std::string PERKIR_GROUPTEXT(const std::string& code) { return PERKIR_GROUPTEXTEX(PERKIR_GROUP(code)); }

std::string PERKIR_GROUPTEXTEX(uint16_t group) {
    if (group < 1 || group > 8) return "###";
    return DBKONTROGET().AHEADERNAMA[group - 1];
}

std::string PERKIR_GROUPKODEEX(uint16_t group) {
    if (group < 1 || group > 8) return "###";
    return DBKONTROGET().AHEADERPER[group - 1];
}

bool PERKIR_GROUPDEBETEX(uint16_t group) {
    if (group < 1 || group > 8) return false;
    return DBKONTROGET().AHEADERDEBET[group - 1];
}

bool PERKIR_NERACAEX(uint16_t group) { return group >= 1 && group <= 3; }

bool PERKIR_NERACA(const std::string& code) { return PERKIR_NERACAEX(PERKIR_GROUP(code)); }

bool PERKIR_NERACA2(uint32_t accountId) { return PERKIR_NERACA(RETURN_PERKIR(accountId).CKODE); }

bool PERKIR_NERACA3(const DBPERKIR& account) { return PERKIR_NERACA(account.CKODE); }

// ---------------------------------------------------------------- levels

int PERKIR_LEVELACCEX(const std::string& code) {
    // The level is the length left after the trailing zeros: "11100" gives 3, "10000" gives 1. An
    // empty code or one of zeros alone gives 1.
    const size_t last = code.find_last_not_of('0');
    return last == std::string::npos ? 1 : static_cast<int>(last) + 1;
}

int PERKIR_LEVELACC(const std::string& code, const LEVELLIST& levels) {
    // Walks from the newest entry back, so the latest parent whose significant part starts the
    // code wins. With the entry ("11000", 1), k is 2 and "11100" begins with "11", so the result
    // is 2.
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        const size_t k = static_cast<size_t>(PERKIR_LEVELACCEX(it->first));
        if (code.size() >= k && it->first.size() >= k && code.compare(0, k, it->first, 0, k) == 0)
            return it->second + 1;
    }
    return 0;
}

bool PERKIR_LEVELACCADD(LEVELLIST& levels, const std::string& code, bool add, uint16_t level) {
    if (add) levels.emplace_back(code, level);
    return true;
}

// ---------------------------------------------------------------- record lookups

bool OPEN_ALIAS_PERKIR() { return OPEN_ALIAS_PERKIREX(true); }

bool OPEN_ALIAS_PERKIREX(bool sharedReadOnly) {
    // An area that is already open is kept in the mode it has, whatever mode is asked for here.
    if (kvset::area("G_PERKIR")) return true;
    const std::string path = kvset::tables_folder() + "G_PERKIR.DU2";
    if (!kvset::open(path, "G_PERKIR", sharedReadOnly, sharedReadOnly)) {
        VOQUIT();
    }
    return kvset::area("G_PERKIR") != nullptr;
}

DBPERKIR RETURN_PERKIR(uint32_t accountId) {
    // The table is opened on demand here; the two lookups below expect theirs to be open already.
    OPEN_ALIAS_PERKIR();
    positionOnId(kvset::need("G_PERKIR"), accountId);
    return DBPERKIR("G_PERKIR");
}

DBSUBLED RETURN_SUBLED(uint32_t subledgerId) {
    positionOnId(kvset::need("G_SUBLED"), subledgerId);
    return DBSUBLED("G_SUBLED");
}

DBPCOCTR RETURN_PCOCTR(uint32_t pcoctrId) {
    positionOnId(kvset::need("G_PCOCTR"), pcoctrId);
    return DBPCOCTR("G_PCOCTR");
}

bool IS_PERS_PERIODIC() { return kvset::key_count(kvset::need("G_PERKIR"), "NAMA_MU_PS") > 0; }
