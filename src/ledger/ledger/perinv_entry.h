#pragma once

// Month-end inventory values per inventory account and division (G_PERINV, open as
// O_PERINV): the rows of the window, the order of its month columns and the store of a
// typed value of the active month.
//
// A value is 0 or more; a negative one is refused in the cell and nothing is stored.
// After the store the row shows what the record holds (its twelve months and the
// change stamp): a record held by another workstation, or a failed write, puts the
// cell back as stored.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ledger/ledger/month_store.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

class OBJECT;

struct PERINVROW {
    long long DIVISI_ID = 0;
    std::string KODE, NAMA, MU;
    std::array<rt::Decimal, 12> S_AKH{};
    double UBAH_OLEH = 0;
    Date TGL_UBAH;
    std::string JAM_UBAH;
    uint32_t PERKIR_ID = 0;
    uint16_t MUID = 0;
    uint32_t RECORD = 0;  // the row's G_PERINV record, 0 none
};

// The inventory table as the store sees it (alias O_PERINV, months "S_AKH_").
const MONTHTABLE& PERINVTABLE();

// The month columns in their shown order: the active month, the months before it down
// to 1, then the months after it up to 12.
std::vector<int> PERINVMONTHORDER(int activeMonth);

// A record into a row (months, stamp, record; zeros without one).
void PERINVSETRECORD(PERINVROW& row, const MONTHRECORD& record);

// The refusal of a typed value ("" when it may be taken).
std::string PERINVCELLPROBLEM(rt::Decimal typed);

// A typed value of month `month` stored at once; afterwards the row shows the record.
// A refused value is reported and nothing is written.
MONTHSTORED PERINVSTORECELL(const OBJECT* owner, PERINVROW& row, int month, rt::Decimal typed);

// One row per inventory account (by name in the interface language, then currency)
// and division of the list (company first). progress(done, total) per account.
std::vector<PERINVROW> PERINVLOAD(const std::string& perkirAlias,
                                  const std::function<void(size_t, size_t)>& progress = {});
