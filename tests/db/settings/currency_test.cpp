// Currency lookups, monthly rates and the two rate rules.

#include "settings_fixture.h"

#include "db/settings/currency_lookup.h"

namespace {

// Builds a currency in memory, so the rule tests need no table rows. The kali flag goes into
// LMUKALI, which decides whether a rate multiplies or divides.
DBMAUANG currency(uint16_t id, bool kali, uint16_t decimals = 2) {
    DBMAUANG c;
    c.WID = id;
    c.LMUKALI = kali;
    c.WDECIMAL = decimals;
    return c;
}

using RateRuleTest = SettingsTest;

// With LMUKALI set the rate is base / amount, otherwise amount / base. That is why the pairs 100
// and 1500050 appear in both orders and both give 15000.5.
TEST_F(RateRuleTest, RateOfAnAmountPair) {
    struct Case {
        DBMAUANG cur;
        double amount, base, rate;
    };
    // Results are rounded to four decimals: 10 / 3 gives 3.3333 and 20 / 3 gives 6.6667. A zero on
    // either side gives rate 0, so nothing is divided by zero. The pair 0 and 0 gives 1 for
    // currency ID 1 and 0 for ID 2.
    const Case cases[] = {
        {currency(1, true), 0, 0, 1},
        {currency(2, true), 0, 0, 0},
        {currency(2, true), 100, 1500050, 15000.5},
        {currency(2, false), 1500050, 100, 15000.5},
        {currency(2, true), 0, 100, 0},      // one amount 0
        {currency(2, true), 100, 0, 0},
        {currency(2, false), 100, 0, 0},
        {currency(2, true), 3, 10, 3.3333},  // four decimals
        {currency(2, true), 3, 20, 6.6667},
        {currency(2, true), -3, 10, -3.3333},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RET_KURSEX(c.cur, c.amount, c.base), c.rate) << c.amount << " " << c.base;
}

// The reverse of the rate rule: amount x rate with LMUKALI set, amount / rate without it, then
// rounded to the number of decimals passed as the last argument.
TEST_F(RateRuleTest, BaseAmountAtARate) {
    struct Case {
        DBMAUANG cur;
        double amount, rate, base;
    };
    // 1 x 10.125 is a half at the third decimal and becomes 10.13, and its negative becomes
    // -10.13. Dividing by rate 0 gives 0. In the last row the currency has 0 decimals, yet 2.5 x
    // 1.5 stays 3.75 because the loop passes 2.
    const Case cases[] = {
        {currency(1, true), 10.125, 1, 10.13},
        {currency(2, true), 1, 10.125, 10.13},
        {currency(2, false), 100, 3, 33.33},
        {currency(2, false), 100, 0, 0},
        {currency(2, true), -1, 10.125, -10.13},   // halves away from zero
        {currency(2, true, 0), 2.5, 1.5, 3.75},    // base decimals, not the currency's
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ret_nilai2mu3(c.cur, c.amount, c.rate, 2), c.base) << c.amount;
    EXPECT_DOUBLE_EQ(ret_nilai2mu3(currency(2, true), 1, 10.5, 0), 11);
    // 1.0002 x 2.4995 is 2.4999999, whose four-decimal text is 2,5000: to whole rupiah
    // the number itself is rounded, once
    EXPECT_DOUBLE_EQ(ret_nilai2mu3(currency(2, true), 1.0002, 2.4995, 0), 2);
}

// The rt::Decimal overloads are compared with EXPECT_EQ, so a difference in the last digit fails.
// Each row runs through both functions, with "other" serving first as the base amount and then as
// the rate: 3 and 10 give the rate 10 / 3 = 3.3333 and the base amount 3 x 10 = 30.
TEST_F(RateRuleTest, ExactAmountsFollowTheSameRulesAndRoundOnce) {
    auto D = [](const char* t) { return rt::Decimal::parse(t).value(); };
    struct Case {
        DBMAUANG cur;
        const char *amount, *other;  // the amount pair, and "other" also as the rate
        const char* rate;            // RET_KURSEX of the pair
        uint16_t decimals;           // base currency's decimals
        const char* base;            // ret_nilai2mu3 of the amount at the rate
    };
    // Currency ID 1 has no fixed rate in this function: the pair 10.125 and 1 is calculated as 1 /
    // 10.125 = 0.0988. The answer 1 in the first row belongs to the pair of zeros.
    const Case cases[] = {
        {currency(1, true), "0", "0", "1", 2, "0"},
        {currency(2, true), "0", "0", "0", 2, "0"},
        {currency(2, true), "100", "1500050", "15000.5", 2, "150005000"},
        {currency(2, false), "1500050", "100", "15000.5", 2, "15000.5"},
        {currency(2, true), "3", "10", "3.3333", 2, "30"},
        {currency(2, true), "-3", "10", "-3.3333", 2, "-30"},
        {currency(2, false), "100", "3", "33.3333", 2, "33.33"},
        {currency(2, false), "100", "0", "0", 2, "0"},  // zero divisor
        {currency(2, true), "1", "10.125", "10.125", 2, "10.13"},
        {currency(2, true), "-1", "10.125", "-10.125", 2, "-10.13"},  // halves away from zero
        {currency(1, true), "10.125", "1", "0.0988", 2, "10.13"},
        // 1.0002 at 2.4995 is 2.4999999: rounded once to whole rupiah it is 2, where
        // rounding to four decimals first (2.5000) would give one rupiah more
        {currency(2, true), "1.0002", "2.4995", "2.499", 0, "2"},
        // an amount beyond a double's 15 digits: exact, where the runtime number is not
        {currency(2, true), "123456789.1234", "15000.5", "0.0001", 2, "1851913565245.56"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RET_KURSEX(c.cur, D(c.amount), D(c.other)), D(c.rate)) << c.amount << " " << c.other;
        EXPECT_EQ(ret_nilai2mu3(c.cur, D(c.amount), D(c.other), c.decimals), D(c.base)) << c.amount << " " << c.other;
    }
    // The product 9999999999999900 has 16 digits before the point. Such an overflow is reported by
    // an exception, so a caller never receives a shortened amount.
    EXPECT_THROW(ret_nilai2mu3(currency(2, true), D("99999999999999"), D("100"), 2), rt::DecimalError);
}

// The part after the point is rebuilt from WDECIMAL, so it can shrink, as from .9999 to .99, or
// grow, as from .99 to .9999. With 0 decimals the point goes too. A picture without a point comes
// back unchanged, whatever the currency's decimals.
TEST_F(RateRuleTest, PictureWithTheCurrencysDecimals) {
    EXPECT_EQ(MU_PICTURE(currency(2, true, 2), "99,999,999,999,999.9999"), "99,999,999,999,999.99");
    EXPECT_EQ(MU_PICTURE(currency(2, true, 0), "99,999,999,999,999.9999"), "99,999,999,999,999");
    EXPECT_EQ(MU_PICTURE(currency(2, true, 4), "999.99"), "999.9999");
    for (uint16_t d : {0, 2, 4}) EXPECT_EQ(MU_PICTURE(currency(2, true, d), "99,999"), "99,999");
}

class CurrencyTableTest : public SettingsTest {
protected:
    // The base SetUp runs first, then the settings with March as the active month, which GET_KURS
    // reads. The base currency is added last because base() writes through mu_.
    void SetUp() override {
        SettingsTest::SetUp();
        settings(3);
        mu_ = &table(INITDB_MAUANG());
        kurs_ = &table(INITDB_KURSMA());
        base();
    }
    void base() { add(*mu_, {{"ID", 1.0}, {"KODE", std::string("IDR")}, {"MU_KALI", true}, {"DECIMAL", 2.0}}); }
    // ID 3 is added before ID 2, so a lookup that took the first record found would give the wrong
    // tax currency. SGD divides and has a single rate row, which is soft-deleted. JPY is a
    // soft-deleted currency.
    void foreign() {
        add(*mu_, {{"ID", 3.0}, {"KODE", std::string("usd")}, {"MU_KALI", true}, {"DECIMAL", 2.0}, {"MU_PAJAK", true}});
        add(*mu_, {{"ID", 2.0}, {"KODE", std::string("SGD")}, {"MU_KALI", false}, {"DECIMAL", 3.0}, {"MU_PAJAK", true}});
        add(*mu_, {{"ID", 4.0}, {"KODE", std::string("JPY")}, {"TGL_HAPUS", Date::fromYmd(2024, 2, 1)}});
        add(*kurs_, {{"MAUANG_ID", 3.0}, {"BULAN", 3.0}, {"KURS", 15600.5}});
        add(*kurs_, {{"MAUANG_ID", 3.0}, {"BULAN", 4.0}, {"KURS", 15700.0}});
        add(*kurs_, {{"MAUANG_ID", 2.0}, {"BULAN", 3.0}, {"KURS", 11600.0}, {"TGL_HAPUS", Date::fromYmd(2024, 3, 2)}});
    }
    WorkArea* mu_ = nullptr;
    WorkArea* kurs_ = nullptr;
};

// The argument of LIST_MAUANG decides whether the base currency is part of the list. With nothing
// else in the table, false gives an empty list.
TEST_F(CurrencyTableTest, BaseCurrencyOnly) {
    EXPECT_TRUE(LIST_MAUANG(false).empty());
    EXPECT_EQ(LIST_MAUANG(true), (LISTROWS{{"IDR", 1}}));
    EXPECT_FALSE(IS_MULTICUR());
    EXPECT_EQ(GET_MUPAJAK(), 1);  // none flagged
    EXPECT_EQ(RETURN_MUDASAR(), "IDR");
    EXPECT_EQ(MU_ROUNDVALUE(), 2);
    // The rate table is still empty here, so the 1 comes from the currency ID and not from a row.
    for (uint16_t m = 1; m <= 12; ++m) EXPECT_EQ(GET_KURSEX(1, m), 1);
    // With the rate table closed, a lookup in it could not succeed. The next call therefore shows
    // that the base currency is answered before the table is needed.
    kvset::close("G_KURSMA");  // never touched for the base currency
    EXPECT_EQ(GET_KURS(1), 1);
}

TEST_F(CurrencyTableTest, CurrenciesAndRates) {
    foreign();
    EXPECT_EQ(LIST_MAUANG(false), (LISTROWS{{"SGD", 2}, {"usd", 3}}));  // upper-case order, stored case
    // The call leaves its own order active on the shared work area. Code that walks G_MAUANG
    // afterwards must choose the order it needs.
    EXPECT_EQ(kvset::need("G_MAUANG").orderName(), "KODE");
    EXPECT_EQ(LIST_MAUANG(true).size(), 3u);
    EXPECT_TRUE(IS_MULTICUR());
    EXPECT_EQ(GET_MUPAJAK(), 2);  // the lower ID of two flagged
    EXPECT_EQ(GET_KURSEX(3, 3), 15600.5);
    EXPECT_EQ(GET_KURS(3), 15600.5);
    // A month without a row gives 0. The April rate of 15700 is not carried forward to May.
    EXPECT_EQ(GET_KURSEX(3, 5), 0);  // no row
    EXPECT_EQ(GET_KURSEX(2, 3), 0);  // only a deleted row
    EXPECT_EQ(kvset::need("G_KURSMA").orderName(), "MU_BULAN");
    // The month is written straight into the settings object, and the next GET_KURS already uses
    // the April row.
    DBKONTROGET().WAKTIFBULAN = 4;
    EXPECT_EQ(GET_KURS(3), 15700.0);

    const DBMAUANG sgd = RETURN_DBMAUANG(2);
    EXPECT_EQ(sgd.WID, 2);
    EXPECT_EQ(sgd.CKODE, "SGD");
    EXPECT_FALSE(sgd.LMUKALI);
    EXPECT_EQ(sgd.WDECIMAL, 3);
    EXPECT_EQ(sgd.CALIAS, "G_MAUANG");
    // The lookup also leaves the shared G_MAUANG area standing on the record it found.
    EXPECT_EQ(kvset::num(kvset::need("G_MAUANG"), "ID"), 2.0);
    // An unknown ID is no error: the result has ID 0, LMUKALI false and no decimals. The calls
    // with ID 9 further down depend on these values.
    const DBMAUANG none = RETURN_DBMAUANG(9);
    EXPECT_EQ(none.WID, 0);
    EXPECT_FALSE(none.LMUKALI);
    EXPECT_EQ(none.WDECIMAL, 0);
    EXPECT_EQ(RETURN_DBMAUANG(4).WID, 0);  // soft-deleted

    // These variants take a currency ID, fetch the currency and then apply the rules tested above:
    // 1560050 / 100 = 15600.5.
    EXPECT_DOUBLE_EQ(RET_KURSEX2(3, 100, 1560050), 15600.5);
    EXPECT_DOUBLE_EQ(RET_NILAI2MU3EX2(3, 1, 10.125), 10.13);
    EXPECT_DOUBLE_EQ(RET_NILAI2MU3EX2(2, 100, 3), 33.33);  // base decimals (2), not SGD's 3
    // The empty result for ID 9 has LMUKALI false, hence 100 / 4 = 25 and not 400.
    EXPECT_DOUBLE_EQ(RET_NILAI2MU3EX2(9, 100, 4), 25);     // unknown: divides
    const rt::Decimal rate = GET_KURS_DEC(3);                // month 4
    EXPECT_EQ(rate, rt::Decimal(15700));
    EXPECT_EQ(GET_KURSEX_DEC(3, 3), rt::Decimal::parse("15600.5"));
    // In the exact variants, too, a missing rate is zero, while the base currency gives 1 without
    // a row.
    EXPECT_EQ(GET_KURSEX_DEC(3, 5), rt::Decimal());
    EXPECT_EQ(GET_KURSEX_DEC(1, 5), rt::Decimal(1));
    EXPECT_EQ(RET_KURSEX2(3, rt::Decimal(100), rt::Decimal(1560050)), rt::Decimal::parse("15600.5"));
    EXPECT_EQ(RET_NILAI2MU3EX2(2, rt::Decimal(100), rt::Decimal(3)), rt::Decimal::parse("33.33"));
    // SGD's three decimals cut the picture to 999.999. ID 9 is unknown and has 0 decimals, so the
    // point disappears as well.
    EXPECT_EQ(MU_PICTUREEX(2, "999.9999"), "999.999");
    EXPECT_EQ(MU_PICTUREEX(9, "999.9999"), "999");
}

}  // namespace
