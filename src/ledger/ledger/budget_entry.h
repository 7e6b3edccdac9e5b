#pragma once

// Monthly budgets per account and division (G_BUDGET, open as O_BUDGET): the rows of a
// division's page, the sign rule between a stored month and its debit and credit
// cells, and the store of a typed cell.
//
// A month is stored signed: above 0 a debit, below 0 a credit (stored negated). A row
// shows it as a debit or a credit cell, both 0 or more. A typed cell is refused when
// negative; a debit above 0 clears the month's credit and a credit above 0 clears its
// debit; what is stored is then the month's debit minus its credit, so a 0 typed over
// a credit keeps the credit in the table and on screen alike. After the store the row
// shows what the record holds (all twelve months and the change stamp): a record held
// by another workstation, or a failed write, puts the cells back as stored.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ledger/ledger/month_store.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

class OBJECT;

struct BUDGETROW {
    std::string KODE, NAMA, MU;
    std::array<rt::Decimal, 12> DEBET{}, KREDIT{};
    double UBAH_OLEH = 0;
    Date TGL_UBAH;
    std::string JAM_UBAH;
    uint32_t PERKIR_ID = 0;
    uint16_t MUID = 0;
    uint32_t BUDGETREC = 0;  // the row's G_BUDGET record, 0 none
};

// The budget table as the store sees it (alias O_BUDGET, months "BLN_").
const MONTHTABLE& BUDGETTABLE();

// A stored month into the row's cells, and a whole record (months, stamp, record).
void BUDGETSETMONTH(BUDGETROW& row, int month, rt::Decimal stored);
void BUDGETSETRECORD(BUDGETROW& row, const MONTHRECORD& record);
// What the row stores for a month: debit minus credit.
rt::Decimal BUDGETSTOREDVALUE(const BUDGETROW& row, int month);

// The refusal of a typed cell value ("" when it may be taken).
std::string BUDGETCELLPROBLEM(rt::Decimal typed);
// A typed debit (credit false) or credit into the row, with the clearing rule.
void BUDGETTYPED(BUDGETROW& row, int month, bool credit, rt::Decimal typed);

// A typed cell stored at once: the value must pass BUDGETCELLPROBLEM (else the row is
// put back as stored and nothing is written); afterwards the row shows the record.
MONTHSTORED BUDGETSTORECELL(const OBJECT* owner, BUDGETROW& row, uint32_t division, int month, bool credit,
                            rt::Decimal typed);

// Cells: "DEBET01".."DEBET12", "KREDIT01".."KREDIT12".
struct BUDGETCELL {
    int month = 0;  // 1..12
    bool credit = false;
};
std::optional<BUDGETCELL> BUDGETCELLOF(const std::string& field);
std::string BUDGETCELLFIELD(int month, bool credit);

// The last entry cell of a row: KREDIT12, or DEBET12 holding an amount.
bool BUDGETISSKIPCOLUMN(const BUDGETROW& row, const std::string& field);

// One page per division of the list (company first), each with a row per detail
// account in code order: no header accounts and not the two profit-and-loss accounts
// of the control record. progress(done, total) per account.
struct BUDGETPAGE {
    long long division = 0;
    std::string name;
    std::vector<BUDGETROW> rows;
};
std::vector<BUDGETPAGE> BUDGETLOAD(const std::string& perkirAlias,
                                   const std::function<void(size_t, size_t)>& progress = {});
