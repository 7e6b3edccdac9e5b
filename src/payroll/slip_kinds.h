#pragma once

// The income kinds of the PPh 21 and PPh 23 slips and the rules of their rows: the
// twelve fixed descriptions of each kind (the last four of PPh 23 named in the
// configuration), the rates a new slip starts with, the tax base a PPh 21 slip takes
// from the gross amount of rows 9 and 11 from 2014 on, and the check that the rows
// are complete enough to save.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace payroll {

// One row of a slip's income kinds (amounts whole rupiah, the rate in hundredths).
struct SlipKindRow {
    std::string text;
    int64_t bruto = 0;
    int64_t hasil = 0;
    int64_t tarif = 0;
};

constexpr int kSlipKindRows = 12;

// The descriptions in row order: PPh 23 for kind 23, PPh 21 for any other kind.
std::array<std::string, kSlipKindRows> slip_kind_texts(int kind);
// The text of a company-named PPh 23 row whose setting is empty.
std::string slip_kind_placeholder();
// The rate a new slip's row starts with (hundredths): PPh 23 15 % in rows 1 to 4 and
// 2 % from row 5 on; PPh 21 none.
int64_t slip_default_rate(int kind, int row);
// TRUE when a kind keeps gross amounts in that year (PPh 21 from 2014 on).
bool slip_has_gross(int kind, int year);
// After the gross amount of a row was typed: row 9 takes it as its base; row 11 half
// of it (cut to whole rupiah) at 5 %; other rows nothing.
void slip_gross_edited(int kind, int year, int row, SlipKindRow& r);
// 0 when the rows may be saved; the first row (1-based) with a base but no rate or
// description; -1 when no row has a base above 0.
int slip_rows_problem(const std::vector<SlipKindRow>& rows);
// "Incomplete entry found !" in the current language.
std::string slip_incomplete_text();

}  // namespace payroll
