/*
 * Finds out what still refers to an account and deletes the account when nothing does. PERKIRUSAGE
 * gathers one text line per finding from the journals, linked accounts, system configuration,
 * fixed assets and opening balances, then lets the registered finders add theirs. An empty list
 * means the account is free; _PERKIRVALIDATE turns the list into a yes or no with an optional box,
 * and PERKIRHAPUS asks it before locking and deleting. SUBLEDGERUSED and PERKIRUSED are shorter
 * questions that look at the two journal tables alone.
 */
#include "ledger/accounts/account_usage.h"

#include <map>

#include "db/access/append_lock.h"
#include "db/access/masterchild.h"
#include "db/access/orderlayer.h"
#include "db/access/seek.h"
#include "db/access/tablesets.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_tables.h"
#include "ledger/accounts/chart_locks.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

// The map is created on the first call, so a finder can be registered during static initialisation
// of another source file, whatever the order of initialisation.
std::map<int, ACCOUNTUSEFINDER>& use_finders() {
    static std::map<int, ACCOUNTUSEFINDER> finders;
    return finders;
}

std::string num_text(double v) {
    // The cast drops the fraction; std::to_string on the double itself would give "12.000000"
    // instead of "12".
    const long long n = static_cast<long long>(v);
    return std::to_string(n);
}

// The first row of an alias whose tag finds the number; the area stays on it. FALSE
// when the alias is not open or nothing is found.
bool seek_number(const std::string& alias, const std::string& tag, double key) {
    WorkArea* a = kvset::area(alias);
    // A key of 0 or less counts as not found. Link fields hold 0 when they are unset, so a search
    // for 0 would report rows that refer to no account at all.
    if (!a || key <= 0) return false;
    if (!dbaccess::order_exists(*a, tag)) return false;
    kvset::set_order(*a, tag);
    return kvset::seek(*a, key, false);
}

void linked_accounts(uint32_t id, const std::string& perkirAlias, std::vector<std::string>& lines) {
    const bool en = kv::english();
    // Each tag adds at most one line, for the first account found. An account used as first link
    // by one and as second link by another is reported twice.
    for (const char* tag : {"PERKIR_1", "PERKIR_2"}) {
        AREASPOT spot(perkirAlias);
        if (!seek_number(perkirAlias, tag, id)) continue;
        WorkArea& a = kvset::need(perkirAlias);
        lines.push_back((en ? "Chart Of Account: #" : "Perkiraan: #") + PERKIR_KODE(kvset::str(a, "KODE")) +
                        (en ? " (linked account)" : " (perkiraan terkait)"));
    }
}

void control_record(uint32_t id, std::vector<std::string>& lines) {
    const DBKONTRO* k = dbkontro_current();
    if (!k) return;
    const bool en = kv::english();
    const std::pair<uint32_t, const char*> roles[] = {
        {k->DWPERLABATAHAN, en ? "retained earnings" : "laba ditahan"},
        {k->DWPERLABAJALAN, en ? "current-period profit/loss" : "laba/rugi periode berjalan"},
        {k->DWPERLABASBLM, en ? "previous-periods profit/loss" : "laba/rugi periode sebelumnya"},
        {k->DWPERSEKURS, en ? "exchange-rate difference" : "selisih kurs"},
        {k->DWPERBEBANAT, en ? "fixed-asset expense" : "beban aktiva tetap"},
        {k->DWPERBEBANPPH, en ? "income-tax expense" : "beban PPh badan"}};
    // There is no early exit, because one account may fill several roles and each role gets its
    // own line.
    for (const auto& [acc, role] : roles)
        if (acc == id)
            lines.push_back((en ? "System Configuration: posting account of " : "Sistem Konfigurasi: perkiraan posting ") +
                            std::string(role));
}

void fixed_assets(uint32_t id, std::vector<std::string>& lines) {
    WorkArea* a = kvset::area("G_AKTTTP");
    if (!a) return;
    AREASPOT spot("G_AKTTTP");
    const bool en = kv::english();
    // PERKIR_1 has a tag; PERKIR_2 and PERKIR_3 are read row by row (an asset
    // register is small).
    dbaccess::order_set(*a, 0);
    for (a->goTop(); !a->eof(); a->skip(1)) {
        // Assets with a TGL_HAPUS date are passed over, so they do not keep an account from being
        // deleted.
        if (!kvset::date(*a, "TGL_HAPUS").empty()) continue;
        if (kvset::num(*a, "PERKIR_1") == id || kvset::num(*a, "PERKIR_2") == id || kvset::num(*a, "PERKIR_3") == id) {
            lines.push_back((en ? "Fixed Asset: " : "Aktiva Tetap: ") + kvset::trimmed(*a, "KODE"));
            // One asset is enough to show that the account is in use, so the scan stops at the
            // first.
            return;
        }
    }
}

void opening_balances(uint32_t id, std::vector<std::string>& lines) {
    if (!kvset::area("G_PERSAL")) return;
    AREASPOT spot("G_PERSAL");
    if (!seek_number("G_PERSAL", "PERKIR_ID", id)) return;
    WorkArea& a = kvset::need("G_PERSAL");
    const bool en = kv::english();
    // The order keeps the rows of an account together, so the walk ends at the first row with
    // another account.
    for (; !a.eof() && kvset::num(a, "PERKIR_ID") == id; a.skip(1)) {
        // A row blocks only when one of its amounts is not zero: with rows of 0 and 0, then 0 and
        // 250, the second is reported. Rows with zeros alone can go with the account, since
        // PERKIRHAPUS lists G_PERSAL among the children.
        if (kvset::dec(a, "SAL_AWAL").is_zero() && kvset::dec(a, "SAL_AWAL_3").is_zero()) continue;
        lines.push_back((en ? "Opening Balance: Division ID# " : "Saldo Awal: Divisi ID# ") +
                        num_text(kvset::num(a, "DIVISI_ID")));
        return;
    }
}

bool used_in(const std::string& alias, const std::string& tag, uint32_t id) {
    AREASPOT spot(alias);
    return seek_number(alias, tag, id);
}

}  // namespace

int ADDACCOUNTUSEFINDER(ACCOUNTUSEFINDER finder) {
    static int next = 1;
    use_finders()[next] = std::move(finder);
    // Numbers start at 1 and are not given out again: after finder 2 is removed, the next one gets
    // 3. An old number therefore cannot remove a later finder.
    return next++;
}

void REMOVEACCOUNTUSEFINDER(int id) { use_finders().erase(id); }

std::vector<std::string> PERKIRUSAGE(uint32_t accountId, const std::string& perkirAlias) {
    std::vector<std::string> lines;
    {
        AREASPOT spot("G_JURNEX");
        if (seek_number("G_JURNEX", "PERKIR_ID", accountId)) lines.push_back(VODBDESC("G_JURNEX", 7));
    }
    {
        AREASPOT spot("G_JURREX");
        if (seek_number("G_JURREX", "PERKIR_ID", accountId)) lines.push_back(VODBDESC("G_JURREX", 4));
    }
    linked_accounts(accountId, perkirAlias, lines);
    control_record(accountId, lines);
    fixed_assets(accountId, lines);
    opening_balances(accountId, lines);
    // The map is sorted by number, so finders run in the order in which they were registered,
    // after the built-in searches.
    for (const auto& [fid, finder] : use_finders()) finder(accountId, lines);
    return lines;
}

bool _PERKIRVALIDATE(const OBJECT* owner, uint32_t accountId, bool showMessage, const std::string& perkirAlias) {
    const std::vector<std::string> lines = PERKIRUSAGE(accountId, perkirAlias);
    // TRUE means that no use was found, so the account may be deleted.
    if (lines.empty()) return true;
    if (showMessage) {
        const bool en = kv::english();
        std::string text = (en ? "Account ID: " : "Perkiraan ID: ") + std::to_string(accountId) +
                           (en ? " still being used by Database: " : " masih digunakan oleh Database: ");
        for (const std::string& l : lines) text += "\r\n" + l;
        BOXERROR(owner, text + " !");
    }
    return false;
}

bool PERKIRHAPUS(const OBJECT* owner, const std::string& perkirAlias, const std::string& subledAlias) {
    WorkArea* a = kvset::area(perkirAlias);
    if (!a || a->eof()) return false;
    // Works on the record where the work area stands at the time of the call, so the caller must
    // have moved to the account first.
    const uint32_t id = static_cast<uint32_t>(kvset::num(*a, "ID"));
    if (!_PERKIRVALIDATE(owner, id, true, perkirAlias)) return false;
    {
        ALIASSELECT sel(perkirAlias);
        // CHECKRLOCK gets no alias, hence the selection above. The lock is tried after the usage
        // check, so an account in use is refused without being locked.
        if (!CHECKRLOCK(owner, true)) return false;
    }
    std::vector<DBCHILD> children;
    for (const std::string& c : {subledAlias, std::string("G_PERSAL"), std::string("G_PERINV"),
                                 std::string("G_BANREK"), std::string("G_BUDGET")})
        if (kvset::area(c)) children.emplace_back(c);
    // Child rows are matched by their PERKIR_ID against the ID of the account. Only tables that
    // are open were added to the list above.
    return DBCHILDHAPUS(owner, perkirAlias, "ID", "PERKIR_ID", children);
}

bool SUBLEDGERUSED(uint32_t subledgerId) {
    // The second table is searched only when the first has no hit. An ID of 0 answers false
    // through seek_number.
    return used_in("G_JURNEX", "SUBLED_ID", subledgerId) || used_in("G_JURREX", "SUBLED_ID", subledgerId);
}

bool PERKIRUSED(uint32_t accountId) {
    // Links, configuration, assets and balances are not considered here, so a FALSE does not mean
    // that the account may be deleted; PERKIRUSAGE answers that.
    return used_in("G_JURNEX", "PERKIR_ID", accountId) || used_in("G_JURREX", "PERKIR_ID", accountId);
}
