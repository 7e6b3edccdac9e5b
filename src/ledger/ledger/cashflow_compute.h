#pragma once

// The cash flow of chosen cash and bank accounts over a date range, without a window:
// where the money came from and where it went, counter account by counter account,
// from the opening balance to the closing balance.
//
// The opening balance is the stored year opening of the chosen accounts (one division
// or all) plus their journal lines from the first day of the book year up to the day
// before the range; journals dated before the book year are already in the stored
// openings and are not counted again. Every journal of the range (and, when the range
// touches the active month, the month's system journals built in memory) spreads each
// line on a chosen account over the journal's counter lines of the opposite side, in
// proportion to their base-currency amounts; the divisor is the journal's whole total
// of that side. Each share is rounded to the decimals of the chosen accounts' currency
// and the rounding remainder goes to the last share of its cash line, so a cash line's
// shares add up to exactly the part of it that is allocated. When the opposite side's
// base total is 0 the cash line is spread evenly over that side's counter lines.
//
// A user without the right to see other users' journals counts only the journals that
// user entered and nobody else changed; the result says so (`restricted`).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

struct CASHFLOWACCOUNT {
    uint32_t id = 0;
    std::string code;  // display code
    std::string name;  // in the interface language
    uint16_t currency = 0;
    bool subledger = false;
};

// The cash and bank accounts of the chart (GOLONGAN 4 and 5, tag KODE_CASH) in code
// order that the user may use: `allowed` empty means every account.
std::vector<CASHFLOWACCOUNT> CASHFLOWACCOUNTS(const std::string& perkirAlias, const std::vector<long long>& allowed);

// One journal line as the allocation reads it.
struct CASHFLOWLINE {
    uint32_t account = 0;
    bool debit = true;
    rt::Decimal amount;  // NILAI, the line's currency
    rt::Decimal base;    // NILAI_3
};

// A journal of the active month built in memory (recurring, fixed-asset and inventory
// journals), with its lines.
struct CASHFLOWSYSJOURNAL {
    long long division = 0;
    Date date;
    std::vector<CASHFLOWLINE> lines;
};
// The source of the active month's system journals up to a date; by default (an empty
// source) the period's builders of recurring, fixed-asset and inventory journals.
using CASHFLOWSYSTEMSOURCE = std::function<std::vector<CASHFLOWSYSJOURNAL>(const Date& to)>;
void CASHFLOWSETSYSTEMJOURNALS(CASHFLOWSYSTEMSOURCE source);

// Shares of counter accounts: debit (money in) and credit (money out).
struct CASHFLOWSHARE {
    rt::Decimal debet, kredit;
};
// Spreads one journal's lines on chosen accounts (`chosen`) over its other lines.
void CASHFLOWALLOCATE(const std::vector<CASHFLOWLINE>& chosen, const std::vector<CASHFLOWLINE>& others,
                      rt::Decimal debitTotal, rt::Decimal creditTotal, int decimals,
                      std::map<uint32_t, CASHFLOWSHARE>& into);

struct CASHFLOWREQUEST {
    Date from, to;
    bool allDivisions = true;
    long long division = 0;
    std::vector<CASHFLOWACCOUNT> accounts;
    bool seeOthers = true;  // the user may see other users' journals
    int32_t user = 0;
    Date bookStart;               // first day of the book year
    Date activeFrom, activeTo;    // the active month
    std::string headerAlias = "G_JURNAL", lineAlias = "G_JURNEX", perkirAlias = "G_PERKIR";
    // Called per journal of the range with the count found and its date; FALSE stops.
    std::function<bool(size_t found, const Date& date)> progress;
};

struct CASHFLOWROW {
    uint32_t PERKIR_ID = 0;
    std::string PERKIR_KD, PERKIR_NM;
    rt::Decimal DEBET, KREDIT, SALDO;
};

enum class CASHFLOWSTATUS { DONE, CANCELLED, BADDATES, MIXEDCURRENCY };

struct CASHFLOWRESULT {
    CASHFLOWSTATUS status = CASHFLOWSTATUS::BADDATES;
    uint16_t currency = 0;  // of the chosen accounts (0 none chosen)
    int decimals = 2;
    rt::Decimal opening, totalDebet, totalKredit, closing;
    // The opening row first ("-----"), then one row per counter account by display code,
    // each with its running balance.
    std::vector<CASHFLOWROW> rows;
    size_t found = 0;        // journals of the range counted
    bool restricted = false;  // other users' journals left out
    bool complete() const { return status == CASHFLOWSTATUS::DONE; }
};

CASHFLOWRESULT CASHFLOWCOMPUTE(const CASHFLOWREQUEST& request);

// The period text of a printed cash flow: "Maret 2024", "Maret 2024 - April 2024" for
// whole months, else "05 Mar 2024 - 20 Mar 2024".
std::string CASHFLOWPERIODTEXT(const Date& from, const Date& to);
