// Effective-rate (TER) brackets: the set in force for the active month, the bracket
// of an income (cents between two whole-rupiah bounds included), "no bracket" told
// apart from a tax of 0.

#include <cmath>

#include "db/schema/seed_pphter.h"
#include "settings_fixture.h"

namespace {

struct Bracket {
    double lower, upper, rate;
};

// Brackets of one category (made-up middle rows; the edges are those of the law).
const std::vector<Bracket> kCategoryA = {
    {0, 5400000, 0},
    {5400001, 5650000, 0.25},
    {5650001, 9650000, 1},
    {9650001, 10050000, 2},
    {10050001, 1400000000, 30},
    {1400000001, 0, 34},
};

class PphTerTest : public SettingsTest {
protected:
    WorkArea& ter() {
        if (!ter_) ter_ = &table(INITDB_PPHTER());
        return *ter_;
    }
    void rows(int month, int ptkp, const std::vector<Bracket>& brackets) {
        for (const Bracket& b : brackets)
            add(ter(), {{"BULAN", double(month)}, {"PTKP", double(ptkp)}, {"BATAS_1", b.lower},
                        {"BATAS_2", b.upper}, {"TARIF", b.rate}});
    }
    DBKONTRO& load(uint16_t activeMonth) {
        DBKONTRO& k = settings(activeMonth);
        WorkAreas::global().closeAll();
        ter_ = nullptr;
        k.LOADDATAPPHTER();
        return k;
    }
    WorkArea* ter_ = nullptr;
};

TEST_F(PphTerTest, BracketOfTheIncome) {
    // Written out of order: the tag orders them by lower bound.
    rows(1, 1, {kCategoryA.rbegin(), kCategoryA.rend()});
    const DBKONTRO& k = load(1);
    ASSERT_EQ(k.WTARIFTER_BLN, 1);
    ASSERT_EQ(k.ATARIFTER_TK0.size(), kCategoryA.size());
    EXPECT_EQ(k.ATARIFTER_TK0.front().FBATAS1, 0);
    EXPECT_EQ(k.ATARIFTER_TK0.back().FTARIF, 34);
    EXPECT_TRUE(k.ATARIFTER_K0.empty());
    EXPECT_EQ(kvset::area("TMPPPHTER"), nullptr);

    struct Case {
        double comparison, base;
        long long tax;
    };
    const Case cases[] = {
        {0, 0, 0},
        {5400000, 5400000, 0},
        {5400001, 5400001, 13500},            // 13,500.0025 cut
        {5400000.5, 5400000.5, 13500},        // cents above the first bound: second bracket
        {5650000.99, 1000000, 10000},         // just below the third lower bound: 1 %
        {10000000, 4000000, 80000},           // holiday allowance at the rate of the combined income
        {1500000000, 1500000000, 510000000},  // open-ended top bracket
        {10050000, 3333333.33, 66666},        // 66,666.6666 cut, no binary rounding up
    };
    for (const Case& c : cases) {
        const auto tax = k.HITUNGPPHTER(c.comparison, c.base, 1);
        ASSERT_TRUE(tax.has_value()) << c.comparison;
        EXPECT_EQ(*tax, c.tax) << c.comparison;
    }
}

TEST_F(PphTerTest, NoBracketIsReportedNotZero) {
    rows(1, 1, {{0, 5400000, 0}, {5400001, 5650000, 0.25}});  // no open-ended bracket
    rows(1, 2, kCategoryA);
    rows(1, 9, kCategoryA);  // an unknown category is read and dropped
    const DBKONTRO& k = load(1);
    EXPECT_FALSE(k.HITUNGPPHTER(5650000.01, 1000, 1).has_value());  // beyond the last bound
    EXPECT_FALSE(k.HITUNGPPHTER(-1, -1, 1).has_value());            // below the first bracket
    EXPECT_FALSE(k.HITUNGPPHTER(6000000, 6000000, 9).has_value());  // unknown status
    EXPECT_FALSE(k.HITUNGPPHTER(6000000, 6000000, 6).has_value());  // TK/1 has no rows
    EXPECT_EQ(k.HITUNGPPHTER(6000000, 6000000, 2), 60000);          // K/0
    EXPECT_EQ(k.HITUNGPPHTER(5400000, 5400000, 1), 0);              // a real zero
}

TEST_F(PphTerTest, LatestMonthNotAfterTheActiveOne) {
    rows(1, 1, kCategoryA);
    rows(7, 1, {{0, 6000000, 0}, {6000001, 0, 5}});
    struct Case {
        uint16_t active, loaded;
        size_t brackets;
    };
    for (const Case c : {Case{1, 1, 6}, Case{6, 1, 6}, Case{7, 7, 2}, Case{12, 7, 2}}) {
        const DBKONTRO& k = load(c.active);
        EXPECT_EQ(k.WTARIFTER_BLN, c.loaded) << c.active;
        EXPECT_EQ(k.ATARIFTER_TK0.size(), c.brackets) << c.active;
    }
}

TEST_F(PphTerTest, NoRowsUpToTheActiveMonth) {
    rows(4, 1, kCategoryA);
    const DBKONTRO& k = load(3);
    EXPECT_EQ(k.WTARIFTER_BLN, 0);
    EXPECT_TRUE(k.ATARIFTER_TK0.empty());
    EXPECT_FALSE(k.HITUNGPPHTER(5400001, 5400001, 1).has_value());
}

TEST_F(PphTerTest, ReloadReplacesTheBrackets) {
    rows(1, 1, kCategoryA);
    DBKONTRO& k = load(1);
    int heard = 0;
    k.SUBSCRIBE([&](const DBKONTRO&, DBKONTRO::Change c) { heard += c == DBKONTRO::Change::TerLoaded; });
    k.LOADDATAPPHTER();
    EXPECT_EQ(k.ATARIFTER_TK0.size(), kCategoryA.size());  // not doubled
    EXPECT_EQ(heard, 1);
}

TEST_F(PphTerTest, MissingTableEndsTheProgram) {
    settings(1);
    EXPECT_THROW(DBKONTROGET().LOADDATAPPHTER(), ProgramEnd);
}

TEST_F(PphTerTest, SeededBracketsGiveTheirRateAtEveryBound) {
    // The rows a new table receives, written by its seeder into a table with its tags,
    // loaded for a month after the seeded one: every bound of every tax-status code.
    const INITDB_PPHTER def;
    ASSERT_TRUE(INITDBCREATE(nullptr, folder() + "/", def));
    INITDB_PPHTER().NEWTABLERECORDS(folder(), nullptr);
    const std::string path = folder() + "/" + def.FILENAME();
    std::vector<CdxOrderSpec> orderDefs;
    const auto orders = DBINDEX(0).ORDERSOF(def.TABLEALIAS());
    ASSERT_TRUE(orders.has_value());
    for (const auto& o : *orders)
        orderDefs.push_back({o.ORDER(), o.KEY(), o.FORCOND(), o.DESCEND(), false});
    {
        WorkAreas own;
        WorkArea& wa = own.open(path, "BUILD", {OpenMode::Exclusive, false});
        ASSERT_EQ(wa.lastRec(), 333u);
        CdxIndex::createFile(wa.table(), CdxIndex::structuralPath(path), orderDefs);
    }
    DBKONTRO& k = settings(5);
    k.LOADDATAPPHTER();
    ASSERT_EQ(k.WTARIFTER_BLN, 1);
    const double base = 100000000;  // the tax is the rate x 1,000,000
    for (const auto& [code, category] : PPHTERCODES()) {
        const auto& law = PPHTERCATEGORY(category);
        const std::vector<TARIFTER>* loaded = k.TARIFTERFOR(static_cast<uint16_t>(code));
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->size(), law.size()) << code;
        double lower = 0;
        for (size_t i = 0; i < law.size(); ++i) {
            EXPECT_EQ((*loaded)[i].FBATAS1, lower) << code << " row " << i;
            EXPECT_EQ((*loaded)[i].FBATAS2, law[i].upper) << code << " row " << i;
            EXPECT_EQ((*loaded)[i].FTARIF, law[i].rate) << code << " row " << i;
            const long long tax = std::llround(law[i].rate * 1000000);
            EXPECT_EQ(k.HITUNGPPHTER(lower, base, static_cast<uint16_t>(code)), tax) << code << " at " << lower;
            if (law[i].upper > 0) {
                EXPECT_EQ(k.HITUNGPPHTER(law[i].upper, base, static_cast<uint16_t>(code)), tax)
                    << code << " at " << law[i].upper;
            }
            lower = law[i].upper + 1;
        }
    }
}

}  // namespace
