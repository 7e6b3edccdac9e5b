/*
 * Checks the chart of accounts that DEFAULTCHART builds from a business type, a flag for the
 * starter chart, a flag for periodic inventory and a list of currencies. The tests fix its size,
 * the order and ids of its accounts, the links between them and the names in both languages. Most
 * look an account up with byCode and compare its fields, since positions shift with the type and
 * the number of currencies. The last test watches the progress window instead, through a factory
 * that is global and has to be reset.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "db/seed/seed_perkir.h"
#include "util/globals.h"

namespace {

using Cur = std::vector<std::pair<std::string, uint16_t>>;

// Returns a pointer into the chart, so the chart must be a named variable that outlives it. A code
// that is not there gives nullptr, which several tests use to prove an account's absence.
const PERKIRACCOUNT* byCode(const std::vector<PERKIRACCOUNT>& chart, const std::string& kode) {
    for (const auto& a : chart)
        if (a.kode == kode) return &a;
    return nullptr;
}

// Ids follow the position from 1: IDR is 1, USD is 2. The table holds six codes, so n must not
// exceed 6.
Cur currencies(int n) {
    static const char* codes[] = {"IDR", "USD", "SGD", "EUR", "JPY", "AUD"};
    Cur c;
    for (int i = 0; i < n; ++i) c.emplace_back(codes[i], static_cast<uint16_t>(i + 1));
    return c;
}

}  // namespace

TEST(DefaultChart, SizeFollowsBusinessTypeMethodAndCurrencyCount) {
    struct Case {
        uint16_t type;
        bool periodic;
        // base counts the accounts written whatever the currencies are, and perCurrency those
        // added for each one. Type 1 with periodic inventory and two currencies gives 50 + 17 * 2
        // = 84 accounts; type 6 without it and six currencies gives 55 + 12 * 6 = 127.
        int base, perCurrency;
    };
    const Case cases[] = {
        {1, true, 50, 17}, {2, true, 50, 17}, {4, true, 50, 17}, {1, false, 48, 12}, {2, false, 48, 12},
        {4, false, 48, 12}, {3, true, 56, 17}, {5, true, 56, 17}, {3, false, 52, 12}, {5, false, 52, 12},
        {6, true, 57, 17}, {6, false, 55, 12},
    };
    for (const auto& c : cases)
        for (int n : {1, 2, 6}) {
            const auto chart = DEFAULTCHART(c.type, true, c.periodic, currencies(n));
            EXPECT_EQ(chart.size(), static_cast<size_t>(c.base + c.perCurrency * n))
                << "type " << c.type << " periodic " << c.periodic << " currencies " << n;
            // IDs run from 1 without a gap and every code is unique in the chart.
            std::set<std::string> codes;
            for (size_t i = 0; i < chart.size(); ++i) {
                // Links such as perkir1 hold the id of another account, so an id has to match its
                // place in the chart.
                EXPECT_EQ(chart[i].id, i + 1);
                // insert reports false in second when the code is already in the set.
                EXPECT_TRUE(codes.insert(chart[i].kode).second)
                    << "duplicate " << chart[i].kode << " type " << c.type << " periodic " << c.periodic;
                EXPECT_EQ(chart[i].kode.size(), 5u);
            }
        }
}

TEST(DefaultChart, SystemAccountsAloneWithoutTheStarterChart) {
    // With the second argument false only the system accounts are written. Their order matters
    // here, because the loop below compares them by position.
    const auto trading = DEFAULTCHART(1, false, true, currencies(1));
    ASSERT_EQ(trading.size(), 7u);
    const std::vector<std::string> codes = {"31000", "32000", "33000", "34000", "99999", "92000", "66666"};
    for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(trading[i].kode, codes[i]);
    EXPECT_EQ(trading[0].nama, "Setoran Modal IDR");
    EXPECT_EQ(trading[0].namaEng, "Capital IDR");
    EXPECT_TRUE(trading[5].multiCur);
    EXPECT_TRUE(trading[6].multiCur);
    EXPECT_FALSE(trading[4].multiCur);

    const auto coop = DEFAULTCHART(6, false, true, currencies(1));
    ASSERT_EQ(coop.size(), 9u);
    EXPECT_EQ(coop[0].kode, "31000");
    EXPECT_EQ(coop[0].nama, "SIMPANAN ANGGOTA");
    EXPECT_TRUE(coop[0].header);
    // The role accounts of the control record: 32000, 34000, 33000, 99999, 92000, 66666.
    EXPECT_EQ(coop[3].kode, "32000");
    // The role order differs from the chart order: 34000 stands at index 5 and 33000 at index 4.
    EXPECT_EQ(coop[5].kode, "34000");
    EXPECT_EQ(coop[4].kode, "33000");
    EXPECT_EQ(coop[6].kode, "99999");
    EXPECT_EQ(coop[7].kode, "92000");
    EXPECT_EQ(coop[8].kode, "66666");
}

TEST(DefaultChart, TradingPeriodicWithRupiahLinksInventoryAndAssets) {
    const auto chart = DEFAULTCHART(1, true, true, currencies(1));
    // 50 fixed accounts and 17 for the single currency.
    ASSERT_EQ(chart.size(), 67u);
    const auto* inv = byCode(chart, "11400");
    ASSERT_NE(inv, nullptr);
    // The id equals the chart size, so the inventory account comes last, after both accounts it
    // links to. Its perkir2, 66, is the id of 59000 checked below.
    EXPECT_EQ(inv->id, 67u);
    EXPECT_EQ(inv->golongan, 1);
    EXPECT_EQ(inv->perkir1, 59u);
    EXPECT_EQ(inv->perkir2, 66u);
    EXPECT_EQ(byCode(chart, "51000")->nama, "Persediaan Awal");
    EXPECT_EQ(byCode(chart, "59000")->id, 66u);
    const auto* kantor = byCode(chart, "12110");
    // The two links are the ids of 12120 and 62010, which the checks below confirm as 26 and 55.
    EXPECT_EQ(kantor->perkir1, 26u);
    EXPECT_EQ(kantor->perkir2, 55u);
    EXPECT_EQ(kantor->golongan, 3);
    EXPECT_TRUE(kantor->multiCur);
    EXPECT_EQ(byCode(chart, "12120")->id, 26u);
    EXPECT_EQ(byCode(chart, "62010")->id, 55u);
    EXPECT_EQ(byCode(chart, "81000")->korFiskal, 100);
    // Header accounts: currency 1, no links, type 0, not multi-currency.
    const auto* header = byCode(chart, "11000");
    EXPECT_TRUE(header->header);
    EXPECT_EQ(header->mauangId, 1);
    EXPECT_EQ(header->golongan, 0);
}

// The same code can carry another meaning under each inventory method, so names are checked beside
// codes: 51000 is "Harga Pokok Penjualan" here but "Persediaan Awal" in a periodic chart.
TEST(DefaultChart, PerpetualInventoryHasNoLinksAndTypeZero) {
    const auto chart = DEFAULTCHART(1, true, false, currencies(1));
    const auto* inv = byCode(chart, "11400");
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv->golongan, 0);
    EXPECT_EQ(inv->perkir1, 0u);
    EXPECT_EQ(byCode(chart, "51000")->nama, "Harga Pokok Penjualan");
    const auto prod = DEFAULTCHART(3, true, false, currencies(1));
    EXPECT_TRUE(byCode(prod, "52000")->header);
    EXPECT_EQ(byCode(prod, "52000")->nama, "DIRECT COST");
    EXPECT_EQ(byCode(prod, "53000")->namaEng, "INDIRECT COST");
    const auto prodPeriodic = DEFAULTCHART(3, true, true, currencies(1));
    EXPECT_EQ(byCode(prodPeriodic, "52000")->nama, "PEMBELIAN BAHAN BAKU");
    // Comparing with the ids of the linked accounts, not with fixed numbers, keeps these two
    // checks valid if accounts are inserted before them.
    EXPECT_EQ(byCode(prodPeriodic, "11402")->perkir1, byCode(prodPeriodic, "58100")->id);
    EXPECT_EQ(byCode(prodPeriodic, "11402")->perkir2, byCode(prodPeriodic, "58900")->id);
}

TEST(DefaultChart, SecondCurrencyTakesPartInExchangeDifferences) {
    const auto chart = DEFAULTCHART(1, true, true, currencies(2));
    const auto* idr = byCode(chart, "11101");
    const auto* usd = byCode(chart, "11102");
    ASSERT_NE(idr, nullptr);
    ASSERT_NE(usd, nullptr);
    EXPECT_EQ(usd->mauangId, 2);
    EXPECT_TRUE(usd->tarikKurs);
    EXPECT_EQ(usd->golongan, 4);
    EXPECT_FALSE(idr->tarikKurs);
    // The VAT accounts take two codes per currency, out and then in. IDR gets 21101 and 21102, USD
    // gets 21103 and 21104, so with two currencies 21105 must be absent.
    EXPECT_EQ(byCode(chart, "21101")->nama, "PPN Keluaran IDR");
    EXPECT_EQ(byCode(chart, "21102")->nama, "PPN Masukan IDR");
    EXPECT_EQ(byCode(chart, "21103")->nama, "PPN Keluaran USD");
    EXPECT_EQ(byCode(chart, "21104")->namaEng, "VAT In");
    EXPECT_TRUE(byCode(chart, "21104")->tarikKurs);
    EXPECT_EQ(byCode(chart, "21105"), nullptr);
    // Sales accounts never take part in exchange differences.
    EXPECT_FALSE(byCode(chart, "41102")->tarikKurs);
    EXPECT_EQ(byCode(chart, "41102")->mauangId, 2);
}

TEST(DefaultChart, CooperativeUsesItsOwnCashForTheBaseCurrency) {
    const auto chart = DEFAULTCHART(6, true, true, currencies(2));
    // Only the base currency loses its usual code: 11101 is absent, while 11102 for the second
    // currency and 11201 remain.
    EXPECT_EQ(byCode(chart, "11101"), nullptr);
    EXPECT_NE(byCode(chart, "11102"), nullptr);
    EXPECT_NE(byCode(chart, "11201"), nullptr);
    EXPECT_EQ(byCode(chart, "11181")->golongan, 4);
    EXPECT_EQ(byCode(chart, "11180"), nullptr);
}

TEST(DefaultChart, NoCurrencyWritesNoPerCurrencyAccounts) {
    const auto chart = DEFAULTCHART(1, true, true, {});
    // An empty list leaves just the 50 fixed accounts. The first name keeps its trailing blank
    // because the currency code that would follow it is empty.
    EXPECT_EQ(chart.size(), 50u);
    EXPECT_EQ(chart[0].nama, "Setoran Modal ");
    for (const char* kode : {"11101", "11201", "11501", "21001", "21801", "21101", "41101", "42001", "62001"})
        EXPECT_EQ(byCode(chart, kode), nullptr) << kode;
}

namespace {
struct RecordingWindow : SEEDPROCESSWINDOW {
    // Not owned: the vector belongs to the test and must outlive every window that writes to it.
    std::vector<std::string>* lines;
    explicit RecordingWindow(std::vector<std::string>* l) : lines(l) {}
    void INFO1(const std::string& t) override { lines->push_back("1:" + t); }
    void INFO2(const std::string& t) override { lines->push_back("2:" + t); }
};
}  // namespace

TEST(DefaultChart, ProgressWindowShowsNamesInTheUsersLanguage) {
    std::vector<std::string> lines;
    SEEDPROCESSWINDOWFACTORYSET([&](OBJECT*) { return std::make_unique<RecordingWindow>(&lines); });
    // The language and the factory are global. Both are put back before the checks, so that a
    // failed assertion can't leave them changed, and the factory would otherwise keep a reference
    // to the local vector.
    const auto before = LANGUAGEGET();
    LANGUAGESET(2);
    DEFAULTCHART(1, false, true, currencies(1));
    LANGUAGESET(1);
    DEFAULTCHART(1, false, true, currencies(1));
    LANGUAGESET(before);
    SEEDPROCESSWINDOWFACTORYSET(nullptr);
    // Each run writes one heading and seven account names, so two runs give 16 lines and the
    // second heading is at index 8.
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0], "1:Create Chart Of Accounts...");
    EXPECT_EQ(lines[2], "2:Retained Profit (Loss)");
    EXPECT_EQ(lines[8], "1:Membuat Kode Perkiraan...");
    EXPECT_EQ(lines[10], "2:Laba (Rugi) Ditahan");
}
