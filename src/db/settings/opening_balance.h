#pragma once

// Opening balances of the year (G_PERSAL) per account, division and sub ledger, and
// the protected accounts: the costing accounts that inventory accounts link through
// PERKIR_1 and PERKIR_2, which the system posts itself while month-end inventory
// values are in use.

#include <cstdint>
#include <utility>
#include <vector>

struct DBPERKIRAWAL {
    uint32_t DWPERKIRID = 0;
    double FSALDOAWAL = 0;   // in the account's currency
    double FSALDOAWAL3 = 0;  // in the base currency
};

// Division -1 or 99999999: the sum over every row of the division list. With the
// flag (the account has sub ledgers) and sub ledger 0: the sum over the account's
// rows of the division; otherwise the one row (0 and 0 when missing).
DBPERKIRAWAL PERKIR_GETSALDOAWAL(long long division, uint32_t subledger, uint32_t account, bool sumSubledgers);
DBPERKIRAWAL PERKIR_GETSALDOAWALEX(long long division, uint32_t subledger, uint32_t account, bool sumSubledgers);

// Division values that mean "all divisions" to the opening-balance sum.
inline constexpr long long SALDO_ALL_DIVISIONS = -1;
inline constexpr long long SALDO_ALL_DIVISIONS2 = 99999999;

// Rebuilds the protected-account list from the live inventory accounts; true.
bool PERKIR_CEK();
// The account is protected now (the list is empty before the first PERKIR_CEK).
bool PERKIR_IN_PROTECT(uint32_t accountId);
// The list as built: rows {linked account ID, GOLONGAN of the linking account}.
const std::vector<std::pair<uint32_t, uint16_t>>& perkir_protect_list();
void perkir_protect_reset();
