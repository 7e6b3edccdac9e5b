#include <gtest/gtest.h>

#include "db/seed/seed_records.h"
#include "db/settings/dbkontro.h"
#include "payroll/pph21_rules.h"

using namespace payroll;

TEST(PayCaps, NewDataSetsAreSeededWithThePublishedCapsAndRounding) {
    struct Case {
        int year;
        int64_t before, after;
        int from;
    };
    const Case cases[] = {
        {2024, 9559600, 10042300, 202403},
        {2025, 10042300, 10547400, 202503},
        {2031, 10042300, 10547400, 202503},  // later years: the latest published pair
        {2019, 9077600, 9077600, 202203},
    };
    for (const auto& c : cases) {
        const SEEDJPCAPS s = SEEDJPCAPSFOR(c.year);
        EXPECT_EQ(s.before, c.before) << c.year;
        EXPECT_EQ(s.after, c.after) << c.year;
        EXPECT_EQ(s.from, c.from) << c.year;
    }
    NEWINITDB_KONTRO k;
    k.WAKTBULAN = 1;
    k.WAKTTAHUN = 2024;
    const DBRECORD r = k.KONTRORECORD();
    EXPECT_EQ(std::get<double>(*DBRECORDGET(r, "JP_CAP_1")), 9559600);
    EXPECT_EQ(std::get<double>(*DBRECORDGET(r, "JP_CAP_2")), 10042300);
    EXPECT_EQ(std::get<double>(*DBRECORDGET(r, "JP_CAP_BLN")), 202403);
    EXPECT_EQ(std::get<double>(*DBRECORDGET(r, "BPJS_CAP")), 12000000);
    EXPECT_TRUE(std::get<bool>(*DBRECORDGET(r, "ROUND_PKP")));
    // The monthly copies of the rates carry the caps too.
    EXPECT_TRUE(INITDB_SAVKON().FINDFIELD("BPJS_CAP"));
    EXPECT_TRUE(INITDB_KONTRO().FINDFIELD("JP_CAP_BLN"));
}

TEST(PayCaps, SettingsObjectConvertsToExactHundredthsAndRupiah) {
    DBKONTRO k{DBKONTRO::Unloaded{}};
    k.FJKK = 0.24;
    k.FJHT1 = 3.7;
    k.FBPJS1DISC = 33.33;
    k.FMAXPPH214 = 5000000000.0;
    k.FJPCAP1 = 9559600;
    k.FJPCAP2 = 10042300;
    k.FJPCAPBLN = 202403;
    k.FBPJSCAP = 12000000;
    k.WAKTIFBULAN = 2;
    k.WAKTIFTAHUN = 2024;
    k.CPOT02 = "Koperasi";
    k.ATARIFTER_K3 = {{0, 6600000, 0}, {6600001, 6950000, 0.25}};
    const PayrollSettings s = payroll_settings_from(k);
    EXPECT_EQ(s.jkk, 24);
    EXPECT_EQ(s.jht1, 370);
    EXPECT_EQ(s.bpjs1Disc, 3333);
    EXPECT_EQ(s.bracketBound[3], 5000000000);
    EXPECT_EQ(jp_cap_now(s), 9559600);
    EXPECT_TRUE(s.anyDeductionCaption);
    EXPECT_FALSE(s.anyAllowanceCaption);
    ASSERT_EQ(s.terTables[5].size(), 2u);
    EXPECT_EQ(s.terTables[5][1].rate, 25);
    EXPECT_EQ(s.terTables[5][1].upper, 6950000);
}
