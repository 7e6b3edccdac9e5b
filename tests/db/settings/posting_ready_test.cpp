// The readiness check before report processing and closing: the first gap wins, with
// its exact message.

#include "settings_fixture.h"

#include "db/settings/posting_ready.h"

namespace {

class PostingReadyTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // October is the active month, which leaves room for a close that spans several months.
        // The four accounts set here get their chart rows below, so the starting state passes and
        // each test adds its own gap.
        DBKONTRO& k = settings(10, 2024);
        k.DWPERLABAJALAN = 32;
        k.DWPERLABASBLM = 33;
        k.DWPERLABATAHAN = 31;
        k.DWPERSEKURS = 34;
        mu_ = &table(INITDB_MAUANG());
        kurs_ = &table(INITDB_KURSMA());
        per_ = &table(INITDB_PERKIR());
        add(*mu_, {{"ID", 1.0}, {"KODE", std::string("IDR")}, {"MU_KALI", true}, {"DECIMAL", 2.0}});
        for (double id : {31.0, 32.0, 33.0, 34.0})
            add(*per_, {{"ID", id}, {"KODE", std::string("3") + std::to_string(int(id)) + "00"},
                        {"NAMA", std::string("Laba")}});
    }
    // Adds a second currency with the given month and rate pairs. An empty list creates the
    // currency without a single rate row.
    void usd(std::initializer_list<std::pair<double, double>> rates) {
        add(*mu_, {{"ID", 2.0}, {"KODE", std::string("USD")}, {"MU_KALI", true}, {"DECIMAL", 2.0}});
        for (const auto& [month, rate] : rates) add(*kurs_, {{"MAUANG_ID", 2.0}, {"BULAN", month}, {"KURS", rate}});
    }
    bool check(uint16_t month) {
        // Clearing first makes message() belong to this check, since it returns the last recorded
        // box.
        boxes_.clear();
        return IS_SYSTEMENTRYOK(nullptr, month);
    }
    std::string message() const { return boxes_.boxes.empty() ? std::string() : boxes_.boxes.back().text; }

    WorkArea *mu_ = nullptr, *kurs_ = nullptr, *per_ = nullptr;
};

TEST_F(PostingReadyTest, BaseCurrencyOnlyNeedsNoRateNorExchangeAccount) {
    // The exchange difference account may stay unset while there is just the base currency. Once
    // USD exists, the same 0 is a gap, as the account test below shows.
    DBKONTROGET().DWPERSEKURS = 0;
    EXPECT_TRUE(check(0));
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(PostingReadyTest, RatesOfTheMonthsConcerned) {
    // November has a row, but with rate 0, which counts as not filled in.
    usd({{10, 15000}, {11, 0}, {12, 15200}});
    EXPECT_TRUE(check(0));
    // November's missing rate is not noticed here: with October active, the argument 11 checks
    // October alone.
    EXPECT_TRUE(check(11));  // the usual one-month close: the active month only
    EXPECT_FALSE(check(12));  // year end from month 10: 10, 11 and 12
    EXPECT_EQ(message(), "Kurs Mata Uang: USD belum diisi !\r\nPeriode : Nopember 2024");
    LANGUAGESET(2);
    EXPECT_FALSE(check(12));
    EXPECT_EQ(message(), "Missing Exchange Rate for Currency : USD !\r\nPeriod : November 2024");
    // Active month 11: only that month.
    DBKONTROGET().WAKTIFBULAN = 11;
    EXPECT_FALSE(check(12));
    EXPECT_EQ(message(), "Missing Exchange Rate for Currency : USD !\r\nPeriod : November 2024");
    DBKONTROGET().WAKTIFBULAN = 12;
    // With December active the range starts and ends there, so the gap in November lies outside it
    // and 15200 is enough.
    EXPECT_TRUE(check(12));
}

TEST_F(PostingReadyTest, NegativeRateIsMissing) {
    usd({{10, -1}});
    LANGUAGESET(2);
    EXPECT_FALSE(check(0));
    EXPECT_EQ(message(), "Missing Exchange Rate for Currency : USD !\r\nPeriod : October 2024");
}

// Two gaps exist at once, the USD rate and the current profit account. Rates are checked before
// accounts, and the check stops after one message.
TEST_F(PostingReadyTest, FirstGapWins) {
    usd({});
    DBKONTROGET().DWPERLABAJALAN = 0;
    EXPECT_FALSE(check(0));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(message(), "Kurs Mata Uang: USD belum diisi !\r\nPeriode : Oktober 2024");
}

TEST_F(PostingReadyTest, SystemAccountsInOrder) {
    // The second currency makes the exchange difference account necessary, and its October rate
    // lets the check get as far as the accounts.
    usd({{10, 15000}});
    // A pointer to member lets one loop clear, replace and restore each of the four settings in
    // turn.
    struct Case {
        uint32_t DBKONTRO::*field;
        const char* english;
    };
    const Case cases[] = {
        {&DBKONTRO::DWPERLABAJALAN, "Unknown #Acc Profit (Loss) Current Period (Please refer to System Configuration) !"},
        {&DBKONTRO::DWPERLABASBLM, "Unknown #Acc Profit (Loss) Previous Period (Please refer to System Configuration) !"},
        {&DBKONTRO::DWPERLABATAHAN, "Unknown #Acc Retained Profit (Loss) (Please refer to System Configuration) !"},
        {&DBKONTRO::DWPERSEKURS, "Unknown #Acc Currency Rate Different (Please refer to System Configuration) !"},
    };
    LANGUAGESET(2);
    for (const Case& c : cases) {
        DBKONTRO& k = DBKONTROGET();
        const uint32_t kept = k.*c.field;
        k.*c.field = 0;  // unset
        EXPECT_FALSE(check(0));
        EXPECT_EQ(message(), c.english);
        // An ID without a chart row gives the same message as 0, so the check looks the account up
        // and does not stop at "not zero".
        k.*c.field = 77;  // set, but not in the chart
        EXPECT_FALSE(check(0));
        EXPECT_EQ(message(), c.english);
        // Restoring the field leaves one gap at a time. Otherwise the first account would hide the
        // messages of the later ones.
        k.*c.field = kept;
    }
    EXPECT_TRUE(check(0));
    LANGUAGESET(1);
    DBKONTROGET().DWPERLABASBLM = 0;
    EXPECT_FALSE(check(0));
    EXPECT_EQ(message(), "User belum mengeset Perkiraan Laba (Rugi) Periode Sebelumnya (Sistem Konfigurasi) !");
}

TEST_F(PostingReadyTest, LinkedAccountsOfInventoryAndFixedAssets) {
    // PERKIR_2 is 0, so one of the two links is missing, and one is enough to fail. In the message
    // the code 11500 appears as 1.1500.
    add(*per_, {{"ID", 40.0}, {"KODE", std::string("11500")}, {"NAMA", std::string("Persediaan")},
                {"GOLONGAN", 1.0}, {"PERKIR_1", 41.0}, {"PERKIR_2", 0.0}});
    EXPECT_FALSE(check(0));
    EXPECT_EQ(message(), "1.1500  Persediaan\r\nPerkiraan Persediaan belum diisi dengan lengkap !\r\n"
                         "Cek: Persediaan Awal dan Akhir Harga Pokok Perkiraan Persediaan");
    // The check moves the record pointer of this shared area, so the test returns to the row it
    // added last before changing it.
    per_->goTo(per_->lastRec());
    per_->fieldPut("PERKIR_2", 42.0);
    per_->commit();
    // The inventory account is complete now, so the check goes on to the fixed assets. This row
    // has PERKIR_2 but no PERKIR_1, the other half of the pair. With English set, the name comes
    // from NAMA_ENG.
    add(*per_, {{"ID", 50.0}, {"KODE", std::string("13000")}, {"NAMA", std::string("Kendaraan")},
                {"NAMA_ENG", std::string("Vehicles")}, {"GOLONGAN", 3.0}, {"PERKIR_2", 52.0}});
    LANGUAGESET(2);
    EXPECT_FALSE(check(0));
    EXPECT_EQ(message(), "1.3000  Vehicles\r\nIncomplete Entry of Fixed Assets Chart of Account !\r\n"
                         "Check: Accumulation and Depreciation of Fixed Assets");
    EXPECT_EQ(per_->orderName(), "NAMA_MU_AT");
}

}  // namespace
