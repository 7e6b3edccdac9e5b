/*
 * Finds opening balances and keeps the list of accounts whose posting is protected.
 * PERKIR_GETSALDOAWAL hands a single division straight to PERKIR_GETSALDOAWALEX and otherwise adds
 * up that function's results over the division list. The protected accounts sit in one static
 * vector shared by the whole program: PERKIR_CEK refills it and PERKIR_IN_PROTECT searches it, so
 * a link changed in the account table shows up after the next PERKIR_CEK.
 */
#include "db/settings/opening_balance.h"

#include <cmath>

#include "db/settings/accounts_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "platform/tables/workarea.h"

namespace {
std::vector<std::pair<uint32_t, uint16_t>>& protectList() {
    static std::vector<std::pair<uint32_t, uint16_t>> list;
    return list;
}
}  // namespace

DBPERKIRAWAL PERKIR_GETSALDOAWALEX(long long division, uint32_t subledger, uint32_t account, bool sumSubledgers) {
    DBPERKIRAWAL r;
    r.DWPERKIRID = account;
    WorkArea& a = kvset::need("G_PERSAL");
    kvset::set_order(a, "PER_DIV_SL");
    // A negative number has no place in a zero-padded key: nothing matches it.
    if (division < 0) return r;
    const std::string head = kvset::padl0(account, kvset::field_len(a, "PERKIR_ID")) +
                             kvset::padl0(division, kvset::field_len(a, "DIVISI_ID"));
    // Without a sub ledger the key stops after the division, so the seek aims at the first row of
    // the pair. The loop tests account and division again on each row, so landing on a row of
    // another account adds nothing.
    if (sumSubledgers && subledger == 0) {
        kvset::seek(a, head, true);
        while (!a.eof() && std::llround(kvset::num(a, "PERKIR_ID")) == static_cast<long long>(account) &&
               std::llround(kvset::num(a, "DIVISI_ID")) == division) {
            r.FSALDOAWAL += kvset::num(a, "SAL_AWAL");
            r.FSALDOAWAL3 += kvset::num(a, "SAL_AWAL_3");
            a.skip(1);
        }
        // Sums of N 19.4 amounts: kept at their four decimals.
        r.FSALDOAWAL = std::round(r.FSALDOAWAL * 10000.0) / 10000.0;
        r.FSALDOAWAL3 = std::round(r.FSALDOAWAL3 * 10000.0) / 10000.0;
    } else if (kvset::seek(a, head + kvset::padl0(subledger, kvset::field_len(a, "SUBLED_ID")))) {
        r.FSALDOAWAL = kvset::num(a, "SAL_AWAL");
        r.FSALDOAWAL3 = kvset::num(a, "SAL_AWAL_3");
    }
    return r;
}

DBPERKIRAWAL PERKIR_GETSALDOAWAL(long long division, uint32_t subledger, uint32_t account, bool sumSubledgers) {
    if (division != SALDO_ALL_DIVISIONS && division != SALDO_ALL_DIVISIONS2)
        return PERKIR_GETSALDOAWALEX(division, subledger, account, sumSubledgers);
    DBPERKIRAWAL r;
    r.DWPERKIRID = account;
    // Whole numbers keep binary fractions from drifting over many divisions: 0.1 and 0.2 become
    // 1000 and 2000, and 3000 gives back 0.3.
    long long sum = 0, sum3 = 0;  // ten-thousandths
    for (const auto& row : LIST_DIVISI()) {
        const DBPERKIRAWAL one = PERKIR_GETSALDOAWALEX(row.second, subledger, account, sumSubledgers);
        sum += std::llround(one.FSALDOAWAL * 10000.0);
        sum3 += std::llround(one.FSALDOAWAL3 * 10000.0);
    }
    r.FSALDOAWAL = static_cast<double>(sum) / 10000.0;
    r.FSALDOAWAL3 = static_cast<double>(sum3) / 10000.0;
    return r;
}

bool PERKIR_CEK() {
    auto& list = protectList();
    list.clear();
    OPEN_ALIAS_PERKIR();
    WorkArea& a = kvset::need("G_PERKIR");
    kvset::set_order(a, "NAMA_MU_PS");
    a.goTop();
    while (!a.eof()) {
        const uint16_t gol = static_cast<uint16_t>(std::llround(kvset::num(a, "GOLONGAN")) & 0xFFFF);
        const double p1 = kvset::num(a, "PERKIR_1");
        const double p2 = kvset::num(a, "PERKIR_2");
        // A link of 0 is unset and left out; an account linked by several inventory accounts gets
        // several entries.
        if (p1 > 0) list.emplace_back(static_cast<uint32_t>(std::llround(p1)), gol);
        if (p2 > 0) list.emplace_back(static_cast<uint32_t>(std::llround(p2)), gol);
        a.skip(1);
    }
    return true;
}

// The first entry with the ID decides. A GOLONGAN other than 1 protects by itself; 1 protects only
// while LPERSBULANAN is set, read at each call, and gives false when no settings object is
// installed.
bool PERKIR_IN_PROTECT(uint32_t accountId) {
    for (const auto& [id, gol] : protectList()) {
        if (id != accountId) continue;
        if (gol != 1) return true;
        const DBKONTRO* k = dbkontro_current();
        return k && k->LPERSBULANAN;
    }
    return false;
}

const std::vector<std::pair<uint32_t, uint16_t>>& perkir_protect_list() { return protectList(); }
void perkir_protect_reset() { protectList().clear(); }
