// Amount cell formatters: blank for zero, the row's currency decimals, the base
// currency's decimals, rates with four.

#include "chart_fixture.h"

#include "ledger/accounts/amount_cells.h"
#include "ledger/accounts/opening_balances.h"
#include "platform/grid/arrayserver.h"

namespace {

using ChartCellsTest = ChartTest;

// Fills an array server with three rows and evaluates each formatter by row number, counted from
// 1. The formatters are bound to the server and their columns when constructed.
TEST_F(ChartCellsTest, BlankForZeroAndDecimalsOfTheCurrency) {
    BARRAYSERVER s({{"MUID", 'N', 2, 0}, {"NILAI", 'N', 19, 4}, {"NILAI3", 'N', 19, 4}, {"KURS", 'N', 11, 4}});
    auto row = [&](int mu, const char* v, const char* v3, const char* k) {
        s.APPEND();
        s.FIELDPUT(s.FIELDPOS("MUID"), rt::Decimal(mu));
        s.FIELDPUT(s.FIELDPOS("NILAI"), *rt::Decimal::parse(v));
        s.FIELDPUT(s.FIELDPOS("NILAI3"), *rt::Decimal::parse(v3));
        s.FIELDPUT(s.FIELDPOS("KURS"), *rt::Decimal::parse(k));
    };
    row(2, "1234.5", "18517500", "15000");  // USD, 2 decimals
    row(3, "150.4", "300.8", "0.5");        // JPY, none
    row(0, "10", "0", "0");                 // no currency
    const CBNILAI nilai(s, "MUID", "NILAI", "99,999,999,999,999.9999");
    const CBNILAI3 nilai3(s, "NILAI3");
    const CBKURS kurs(s, "KURS");
    EXPECT_EQ(nilai.EVAL(1), OBFORMAT(*rt::Decimal::parse("1234.5"), "9,999.99"));
    EXPECT_EQ(nilai.EVAL(2), "150");
    // The amount is 10, yet the cell is blank because the row has no currency.
    EXPECT_EQ(nilai.EVAL(3), " ");
    // The amount in the third column follows the base currency, not the row's MUID.
    EXPECT_EQ(nilai3.EVAL(1), OBFORMAT(rt::Decimal(18517500), "99,999,999.99"));
    EXPECT_EQ(nilai3.EVAL(3), " ");
    // The row's currency has no decimals, but that does not shorten the rate: 0.5 keeps four.
    EXPECT_EQ(kurs.EVAL(2), OBFORMAT(*rt::Decimal::parse("0.5"), "9.9999"));
    EXPECT_EQ(kurs.EVAL(3), " ");
}

}  // namespace
