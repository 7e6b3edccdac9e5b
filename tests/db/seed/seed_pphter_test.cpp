/*
 * Checks the seed rows that PPHTERSEEDROWS returns, each with a month, a code, a lower and an
 * upper bound and a rate. The first test covers the number and order of the rows, the second
 * compares chosen rows with fixed values, and the third proves that the rows of a code join up
 * without gap or overlap. An upper bound of 0 means that the row has no upper limit.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "db/schema/seed_pphter.h"

TEST(PphTerSeed, WritesThreeHundredThirtyThreeRowsOfMonthOneInCodeOrder) {
    const auto rows = PPHTERSEEDROWS();
    ASSERT_EQ(rows.size(), 333u);
    std::map<int, int> perCode;
    std::vector<int> codeOrder;
    for (const auto& r : rows) {
        EXPECT_EQ(r.bulan, 1);
        // The count is still zero only at a code's first row, so codeOrder gets each code once, in
        // order of appearance.
        if (perCode[r.ptkp]++ == 0) codeOrder.push_back(r.ptkp);
    }
    EXPECT_EQ(codeOrder, (std::vector<int>{1, 6, 2, 7, 8, 3, 4, 5}));
    for (int c : {1, 6, 2}) EXPECT_EQ(perCode[c], 44) << c;
    for (int c : {7, 8, 3, 4}) EXPECT_EQ(perCode[c], 40) << c;
    // The counts add up to the total: 3 * 44 + 4 * 40 + 41 = 333.
    EXPECT_EQ(perCode[5], 41);
}

TEST(PphTerSeed, RowsMatchThePublishedBrackets) {
    const auto rows = PPHTERSEEDROWS();
    // First three and last rows as written.
    EXPECT_EQ(rows[0], (PPHTERROW{1, 1, 0, 5400000, 0}));
    EXPECT_EQ(rows[1], (PPHTERROW{1, 1, 5400001, 5650000, 0.25}));
    EXPECT_EQ(rows[2], (PPHTERROW{1, 1, 5650001, 5950000, 0.5}));
    EXPECT_EQ(rows.back(), (PPHTERROW{1, 5, 1419000001, 0, 34}));

    // A handful of rows of each category, found by code and lower bound.
    struct Case {
        int ptkp;
        double lower, upper, rate;
    };
    const Case cases[] = {
        {6, 10050001, 10350000, 2.25},  {2, 11600001, 12500000, 4},     {1, 454000001, 550000000, 30},
        {2, 1400000001, 0, 34},         {7, 9200001, 10750000, 1.5},    {4, 26000001, 27700000, 10},
        {3, 1405000001, 0, 34},         {8, 6200001, 6500000, 0.25},    {5, 6600001, 6950000, 0.25},
        {5, 12050001, 12950000, 3},     {5, 965000001, 1419000000, 33}, {5, 0, 6600000, 0},
    };
    for (const auto& c : cases) {
        bool found = false;
        for (const auto& r : rows)
            if (r.ptkp == c.ptkp && r.batas1 == c.lower) {
                found = true;
                EXPECT_EQ(r.batas2, c.upper) << c.ptkp << " " << c.lower;
                EXPECT_EQ(r.tarif, c.rate) << c.ptkp << " " << c.lower;
            }
        EXPECT_TRUE(found) << c.ptkp << " " << c.lower;
    }
}

TEST(PphTerSeed, EveryCodeIsAContiguousLadderEndingOpenAtThirtyFourPercent) {
    const auto rows = PPHTERSEEDROWS();
    std::map<int, std::vector<PPHTERROW>> byCode;
    for (const auto& r : rows) byCode[r.ptkp].push_back(r);
    const std::map<int, double> lastLower = {{1, 1400000001}, {6, 1400000001}, {2, 1400000001}, {7, 1405000001},
                                             {8, 1405000001}, {3, 1405000001}, {4, 1405000001}, {5, 1419000001}};
    for (const auto& [code, list] : byCode) {
        EXPECT_EQ(list.front().batas1, 0) << code;
        for (size_t i = 1; i < list.size(); ++i) {
            // Bounds are whole amounts and both are inclusive: a row ending at 5400000 is followed
            // by one starting at 5400001. The rows are not sorted first, so this checks the
            // written order too.
            EXPECT_EQ(list[i].batas1, list[i - 1].batas2 + 1) << code << " row " << i;
            EXPECT_GE(list[i].tarif, list[i - 1].tarif) << code << " row " << i;
        }
        EXPECT_EQ(list.back().batas2, 0) << code;
        EXPECT_EQ(list.back().tarif, 34) << code;
        EXPECT_EQ(list.back().batas1, lastLower.at(code)) << code;
    }
}
