// The report run with its system-journal steps live: the journals reach the report
// copy after the books' own, every line reaches its own balance row (inventory,
// cost accounts, revalued accounts, the asset accounts), the inventory setting
// decides step 11, and a cancel between templates stops the run.
#include "ledger/accounts/chart_fixture.h"

#include <QDir>

#include "ledger/period/report_run.h"
#include "util/paths.h"

using namespace period;
using rt::Decimal;

namespace {

class SystemJournalRunTest : public ChartTest {
protected:
    std::string rep;

    void SetUp() override {
        ChartTest::SetUp();
        table(INITDB_JURNAL());
        table(INITDB_JURREK());
        table(INITDB_KURSMA());
        table(INITDB_PCOCTR());
        DBKONTRO& k = DBKONTROGET();
        k.DWPERSEKURS = 90;
        k.DWPERLABAJALAN = 30;
        k.DWPERLABASBLM = 31;
        k.DWPERLABATAHAN = 32;
        k.LPERSBULANAN = true;
        add(area("G_KURSMA"), {{"MAUANG_ID", 2.0}, {"BULAN", 3.0}, {"KURS", 15000.0}});
        account(10, "11100", "Kas");
        account(12, "11200", "Bank USD", {{"MAUANG_ID", 2.0}, {"TARIK_KURS", true}});
        account(20, "21100", "Hutang", {{"DEBET", false}});
        account(30, "31100", "Laba Berjalan", {{"DEBET", false}});
        account(31, "31200", "Laba Lalu", {{"DEBET", false}});
        account(32, "31300", "Laba Ditahan", {{"DEBET", false}});
        account(40, "11500", "Persediaan", {{"GOLONGAN", 1.0}, {"PERKIR_1", 51.0}, {"PERKIR_2", 52.0}});
        account(51, "61000", "Persediaan Awal");
        account(52, "62000", "Persediaan Akhir");
        account(60, "13000", "Kendaraan", {{"GOLONGAN", 3.0}, {"PERKIR_1", 61.0}, {"PERKIR_2", 62.0}});
        account(61, "13900", "Akumulasi");
        account(62, "71000", "Beban Penyusutan");
        account(70, "72000", "Laba Rugi Aktiva");
        account(90, "81000", "Selisih Kurs");
        balance(40, 0, 0, 200, 200);
        balance(12, 0, 0, 1000, 14500000);
        // The gain account and the exchange-difference account have no balance row yet.
        for (double a : {10.0, 20.0, 51.0, 52.0, 60.0, 61.0, 62.0}) balance(a, 0, 0, 0, 0);
        // The books: one journal in March.
        add(area("G_JURNAL"), {{"ID", 1.0}, {"DIVISI_ID", 0.0}, {"NO", std::string("JV1")},
                               {"TANGGAL", Date::fromYmd(2024, 3, 5)}, {"DBF_VLD", std::string(DBF_VLD_MARK)}});
        for (bool debit : {true, false})
            add(area("G_JURNEX"), {{"JURNAL_ID", 1.0}, {"PERKIR_ID", debit ? 10.0 : 20.0}, {"DEBET", debit},
                                   {"MAUANG_ID", 1.0}, {"NILAI", 100.0}, {"NILAI_3", 100.0},
                                   {"DBF_VLD", std::string(DBF_VLD_MARK)}});
        // A recurring template, due every month.
        for (double id : {1.0, 2.0}) {
            add(area("G_JURREK"), {{"ID", id}, {"DIVISI_ID", 0.0}, {"NO", std::string("JR-0") + char('0' + int(id))},
                                   {"TANGGAL", 31.0}, {"JUDUL", std::string("Sewa")}, {"AUTO_JURN", true},
                                   {"AUTO_JURN2", 1.0}, {"AUTO_JURN3", 12.0}});
            for (bool debit : {true, false})
                add(area("G_JURREX"), {{"JURREK_ID", id}, {"PERKIR_ID", debit ? 10.0 : 20.0}, {"DEBET", debit},
                                       {"MAUANG_ID", 1.0}, {"NILAI", 50.0}, {"NILAI_3", 50.0}});
        }
        add(area("G_PERINV"), {{"PERKIR_ID", 40.0}, {"DIVISI_ID", 0.0}, {"S_AKH_02", 250.0}, {"S_AKH_03", 800.0}});
        // A car bought in March 2020 for 12,000,000 over five years, sold on 10 March
        // 2024 for 3,000,000: 48 months of 200,000 accumulated, a gain of 600,000.
        add(area("G_AKTTTP"), {{"TGL_BELI", Date::fromYmd(2020, 3, 1)}, {"TGL_JUAL", Date::fromYmd(2024, 3, 10)},
                               {"DIVISI_ID", 0.0}, {"PERKIR_1", 60.0}, {"PERKIR_2", 70.0}, {"PERKIR_3", 10.0},
                               {"KODE", std::string("K1")}, {"NAMA", std::string("Mobil")},
                               {"JUAL_KPD", std::string("Budi")}, {"NILAI_BELI", 12000000.0}, {"MTD_SUSUT", 0.0},
                               {"NIL_SUSUT", 100.0}, {"USIA_SUSUT", 5.0}, {"MAUANG_ID", 1.0},
                               {"NILAI", 3000000.0}, {"NILAI_3", 3000000.0}, {"INPUT", std::string("202003")}});
        QDir().mkpath(QString::fromStdString(folder() + "/Rep_01"));
        rep = windows_path(folder() + "/Rep_01") + "\\";
    }

    std::unique_ptr<ReportRun> make(uint16_t mode = 0) {
        auto r = std::make_unique<ReportRun>(mode, rep);
        r->input.option = PeriodOption::OneMonth;
        r->input.month1 = 3;
        r->input.year1 = 2024;
        r->showError = [this](const std::string& t) { errors.push_back(t); };
        return r;
    }
    std::vector<std::string> errors;

    struct Head {
        double id;
        std::string no;
        Date date;
    };
    std::vector<Head> heads() {
        WorkAreas w;
        WorkArea& a = w.open(folder() + "/Rep_01/GLJURNAL.DBF", "X");
        std::vector<Head> out;
        for (uint32_t r = 1; r <= a.lastRec(); ++r) {
            a.goTo(r);
            out.push_back({a.getNumber(a.fieldPos("ID")), rt::alltrim(a.getString(a.fieldPos("NO"))),
                           a.getDate(a.fieldPos("TANGGAL"))});
            EXPECT_EQ(a.getLogical(a.fieldPos("SISTEM")), r > 1) << r;
        }
        return out;
    }
    // SAL_AWAL + TOT_DEB - TOT_KRD + TAMBAH (and the base columns) of a row.
    std::pair<Decimal, Decimal> end(double account, double division = 0) {
        WorkAreas w;
        WorkArea& a = w.open(folder() + "/Rep_01/GLPERSAL.DBF", "X");
        for (uint32_t r = 1; r <= a.lastRec(); ++r) {
            a.goTo(r);
            if (a.getNumber(a.fieldPos("PERKIR_ID")) != account || a.getNumber(a.fieldPos("DIVISI_ID")) != division)
                continue;
            auto d = [&](const char* f) { return a.getDecimal(a.fieldPos(f)); };
            return {d("SAL_AWAL") + d("TOT_DEB") - d("TOT_KRD") + d("TAMBAH"),
                    d("SAL_AWAL_3") + d("TOT_DEB_3") - d("TOT_KRD_3") + d("TAMBAH_3")};
        }
        ADD_FAILURE() << "no row " << account;
        return {};
    }
};

TEST_F(SystemJournalRunTest, TheRunBooksEveryKindAfterTheBooksOwnJournals)
{
    auto run = make();
    run->run();
    ASSERT_TRUE(run->LCONTINUEPROCESS) << testing::PrintToString(errors);
    const auto hs = heads();
    std::vector<std::string> numbers;
    for (const Head& h : hs) numbers.push_back(h.no);
    EXPECT_EQ(numbers, (std::vector<std::string>{"JV1", "#FA01", "#DEPR01", "JR-01#03", "JR-02#03", "#INV03", "~RATE03"}));
    for (size_t i = 0; i < hs.size(); ++i) EXPECT_EQ(hs[i].id, double(i + 1));
    EXPECT_EQ(hs[1].date, Date::fromYmd(2024, 3, 10));
    EXPECT_EQ(hs[5].date, Date::fromYmd(2024, 3, 31));
    // The inventory account ends at the month-end value; the revalued account at
    // 1,000 x 15,000; the sale's lines on their own accounts.
    EXPECT_EQ(end(40), std::make_pair(Decimal(800), Decimal(800)));
    EXPECT_EQ(end(12), std::make_pair(Decimal(1000), Decimal(15000000)));
    EXPECT_EQ(end(90).second, Decimal(-500000));
    EXPECT_EQ(end(10).first, Decimal(100 + 100 + 3000000));
    EXPECT_EQ(end(60).first, Decimal(-12000000));
    EXPECT_EQ(end(61).first, Decimal(9600000));
    EXPECT_EQ(end(70).first, Decimal(-600000));
    // Their rows were made for the lines (and named), no other row took the amounts.
    for (const char* row : {"70 / 0 / 0", "90 / 0 / 0"}) {
        const bool named = std::any_of(run->notes.begin(), run->notes.end(),
                                       [&](const std::string& n) { return n.find(row) != std::string::npos; });
        EXPECT_TRUE(named) << row << testing::PrintToString(run->notes);
    }
    // Every step's row shows its progress.
    for (int s = 9; s <= 12; ++s) EXPECT_FALSE(run->OBSERVER[size_t(s - 1)].PROSES.empty()) << s;
    // The whole copy balances in the base currency.
    WorkAreas w;
    WorkArea& l = w.open(folder() + "/Rep_01/GLJURNEX.DBF", "X");
    Decimal debit, credit;
    for (uint32_t r = 1; r <= l.lastRec(); ++r) {
        l.goTo(r);
        (l.getLogical(l.fieldPos("DEBET")) ? debit : credit) += l.getDecimal(l.fieldPos("NILAI_3"));
    }
    EXPECT_EQ(debit, credit);
    // The inventory journal's cost lines are the ones step 13 kept (PCOCTR_EX true).
    for (uint32_t r = 1; r <= l.lastRec(); ++r) {
        l.goTo(r);
        if (l.getNumber(l.fieldPos("JURNAL_ID")) != 6) continue;
        const double a = l.getNumber(l.fieldPos("PERKIR_ID"));
        EXPECT_EQ(l.getLogical(l.fieldPos("PCOCTR_EX")), a != 40) << a;
    }
}

TEST_F(SystemJournalRunTest, CancelAmongTheAssetsStillBooksTheDepreciationOfThoseRead)
{
    // A second car, bought later, still in use: its March depreciation is 200,000.
    add(area("G_AKTTTP"), {{"TGL_BELI", Date::fromYmd(2021, 3, 1)}, {"DIVISI_ID", 0.0}, {"PERKIR_1", 60.0},
                           {"PERKIR_2", 70.0}, {"KODE", std::string("K2")}, {"NAMA", std::string("Mobil 2")},
                           {"NILAI_BELI", 12000000.0}, {"MTD_SUSUT", 0.0}, {"NIL_SUSUT", 100.0},
                           {"USIA_SUSUT", 5.0}, {"INPUT", std::string("202103")}});
    auto run = make(1);
    int calls = 0;
    run->pump = [&] {
        if (run->currentStep() == 9 && ++calls == 2) run->cancel();
    };
    run->run();
    EXPECT_FALSE(run->LCONTINUEPROCESS);
    WorkArea* h = WorkAreas::global().find("GLJURNAL");
    ASSERT_NE(h, nullptr);
    std::vector<std::string> numbers;
    for (uint32_t r = 1; r <= h->lastRec(); ++r) {
        h->goTo(r);
        numbers.push_back(rt::alltrim(h->getString(h->fieldPos("NO"))));
    }
    // The first car was read (its sale and its zero depreciation), the second not.
    EXPECT_EQ(numbers, (std::vector<std::string>{"JV1", "#FA01", "#DEPR01"}));
    WorkArea* l = WorkAreas::global().find("GLJURNEX");
    ASSERT_NE(l, nullptr);
    for (uint32_t r = 1; r <= l->lastRec(); ++r) {
        l->goTo(r);
        if (l->getNumber(l->fieldPos("JURNAL_ID")) == 3) {
            EXPECT_EQ(l->getDecimal(l->fieldPos("NILAI")), Decimal());
        }
    }
}

TEST_F(SystemJournalRunTest, WithoutMonthlyInventoryValuesTheRunBooksNoInventoryJournal)
{
    DBKONTROGET().LPERSBULANAN = false;
    auto run = make();
    run->run();
    ASSERT_TRUE(run->LCONTINUEPROCESS);
    for (const Head& h : heads()) EXPECT_NE(h.no, "#INV03");
    EXPECT_EQ(end(40).first, Decimal(200));
}

TEST_F(SystemJournalRunTest, CancelBetweenTemplatesKeepsTheFirstAndStopsTheRun)
{
    auto run = make(1);
    int calls = 0;
    run->pump = [&] {
        if (run->currentStep() == 10 && ++calls == 2) run->cancel();
    };
    run->run();
    EXPECT_FALSE(run->LCONTINUEPROCESS);
    // Month close leaves the copies open: the first template's journal is there.
    WorkArea* h = WorkAreas::global().find("GLJURNAL");
    ASSERT_NE(h, nullptr);
    std::vector<std::string> numbers;
    for (uint32_t r = 1; r <= h->lastRec(); ++r) {
        h->goTo(r);
        numbers.push_back(rt::alltrim(h->getString(h->fieldPos("NO"))));
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"JV1", "#FA01", "#DEPR01", "JR-01#03"}));
    // The later steps did not run.
    for (int s = 11; s <= 14; ++s) EXPECT_TRUE(run->OBSERVER[size_t(s - 1)].PROSES.empty()) << s;
}

}  // namespace
