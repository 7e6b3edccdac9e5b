/*
 * Builds the ledger tables a bank test runs on and gives helpers that append rows to them through
 * the shared work areas. SetUp adds the currency and the accounts and sets up the remaining tables
 * without rows; the helpers then find their areas by alias, so they work only after it has run.
 * Each helper unlocks its area after adding, and line and item hand back record numbers.
 * standardBook keeps most of those numbers in members, which tests compare with what a load shows
 * or pass to the code that writes.
 */
#pragma once

// A small bank data set: currency IDR, two bank accounts (501 plain, 502 with sub
// ledgers), a cash account that is no bank account, divisions 0 and 1, year openings,
// journals around March 2024 and reconciliation items of several months. Active
// period March 2024.

#include "db/settings/settings_fixture.h"

#include "db/access/dbcommon.h"
#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "ledger/bank/bank_rekon.h"

class BankTest : public SettingsTest {
protected:
    static constexpr double kBank = 501, kBankSub = 502, kKas = 111;

    void SetUp() override {
        SettingsTest::SetUp();
        // Replaces the pause between lock retries with a function that does nothing, so a test
        // that meets a locked record does not wait.
        dbaccess::set_retry_pause([](uint32_t) {});
        // User 1 is the active user until a test changes it; rows added by the code under test
        // carry this number in INPUT_OLEH.
        useractive_set(1);
        settings(3, 2024).ALISTDIVISI = {{"PT Contoh", 0}, {"Cabang", 1}};
        WorkArea& mu = table(INITDB_MAUANG());
        add(mu, {{"ID", 1.0}, {"KODE", std::string("IDR")}, {"MU_KALI", true}, {"DECIMAL", 0.0}});
        mu.unlockAll();
        WorkArea& per = table(INITDB_PERKIR());
        add(per, {{"ID", kBank}, {"KODE", std::string("11200")}, {"NAMA", std::string("Bank BCA")},
                  {"NAMA_ENG", std::string("BCA Bank")}, {"MAUANG_ID", 1.0}, {"GOLONGAN", 5.0}});
        // Differs from account 501 by SUBLED and MULTI_CUR; its openings and lines are told apart
        // by SUBLED_ID.
        add(per, {{"ID", kBankSub}, {"KODE", std::string("11300")}, {"NAMA", std::string("Bank Mandiri")},
                  {"NAMA_ENG", std::string("Mandiri Bank")}, {"MAUANG_ID", 1.0}, {"GOLONGAN", 5.0},
                  {"SUBLED", true}, {"MULTI_CUR", true}});
        // GOLONGAN is 4 here and 5 on the two bank accounts.
        add(per, {{"ID", kKas}, {"KODE", std::string("11100")}, {"NAMA", std::string("Kas")},
                  {"NAMA_ENG", std::string("Cash")}, {"MAUANG_ID", 1.0}, {"GOLONGAN", 4.0}});
        per.unlockAll();
        // These four get no rows here; a test that calls no helper sees an account without
        // openings, lines or items.
        table(INITDB_PERSAL());
        table(INITDB_JURNAL());
        table(INITDB_JURNEX());
        table(INITDB_BANREK());
    }
    void TearDown() override {
        dbaccess::set_retry_pause({});
        SettingsTest::TearDown();
    }

    static Date ymd(int y, int m, int d) { return Date::fromYmd(y, m, d); }

    // Each call appends one row and does not look for an existing one, so openings add up:
    // standardBook's 1000 and 500 make 1500 over both divisions.
    void opening(double account, double division, double sub, double amount) {
        WorkArea& a = kvset::need("G_PERSAL");
        add(a, {{"PERKIR_ID", account}, {"DIVISI_ID", division}, {"SUBLED_ID", sub}, {"SAL_AWAL", amount},
                {"SAL_AWAL_3", amount}});
        a.unlockAll();
    }
    // A journal with one line on the account; returns the line's record number.
    uint32_t line(const Date& d, double division, double account, bool debit, double amount, Date bank = {},
                  double sub = 0, bool deleted = false) {
        // Head and line are joined by this ID; the first journal gets 7001 and the number J7001.
        const double id = ++lastId_;
        WorkArea& h = kvset::need("G_JURNAL");
        Row head = {{"ID", id}, {"DIVISI_ID", division}, {"NO", "J" + std::to_string(int(id))}, {"TANGGAL", d},
                    {"CATATAN", "Jurnal " + std::to_string(int(id))}, {"INPUT_OLEH", 2.0},
                    {"JAM_INPUT", std::string("08:00:00")}, {"DBF_VLD", std::string(DBF_VLD_MARK)}};
        // Only the head is marked deleted. The line stays as it is, so code that reads lines must
        // look up the journal to leave it out.
        if (deleted) head["TGL_HAPUS"] = d;
        add(h, head);
        h.unlockAll();
        WorkArea& l = kvset::need("G_JURNEX");
        // An empty BANK_REKON means the line is not cleared yet. JURN_NO and JURN_TGL repeat the
        // head's number and date and must agree with it.
        add(l, {{"JURNAL_ID", id}, {"PERKIR_ID", account}, {"SUBLED_ID", sub}, {"MAUANG_ID", 1.0}, {"DEBET", debit},
                {"NILAI", amount}, {"NILAI_3", amount}, {"JURN_NO", "J" + std::to_string(int(id))}, {"JURN_TGL", d},
                {"BANK_REKON", bank}, {"DBF_VLD", std::string(DBF_VLD_MARK)}});
        l.unlockAll();
        // Read while the area still stands on the new row. This is the position in G_JURNEX, not
        // the journal ID.
        return l.recno();
    }
    // A G_BANREK row; returns its record number.
    uint32_t item(double account, double bulan, double division, bool debit, double amount, Date acc, Date bank,
                  const std::string& note = "item", bool deleted = false) {
        WorkArea& b = kvset::need("G_BANREK");
        Row r = {{"PERKIR_ID", account}, {"BULAN", bulan}, {"DIVISI_ID", division}, {"DEBET", debit},
                 {"NILAI", amount}, {"ACC_TGL", acc}, {"BANK_TGL", bank}, {"CATATAN", note},
                 {"INPUT_OLEH", 3.0}, {"DBF_VLD", std::string(DBF_VLD_MARK)}};
        // The deletion date is fixed, whatever month the item belongs to.
        if (deleted) r["TGL_HAPUS"] = ymd(2024, 3, 1);
        add(b, r);
        b.unlockAll();
        return b.recno();
    }

    // The standard rows of account 501 (see the loader's test for what each shows).
    void standardBook() {
        opening(kBank, 0, 0, 1000);
        opening(kBank, 1, 0, 500);
        jPrevOpen = line(ymd(2024, 2, 10), 0, kBank, true, 200);
        jPrevCleared = line(ymd(2024, 2, 12), 0, kBank, false, 40, ymd(2024, 2, 20));
        jMarch = line(ymd(2024, 3, 5), 0, kBank, true, 100);
        jMarchCleared = line(ymd(2024, 3, 6), 0, kBank, false, 30, ymd(2024, 3, 8));
        // Dated after March, so March's book balance for division 0 stays 1245 and April's becomes
        // 1245 + 999 = 2244.
        jApril = line(ymd(2024, 4, 2), 0, kBank, true, 999);
        jOtherDiv = line(ymd(2024, 3, 7), 1, kBank, true, 70);
        jDeleted = line(ymd(2024, 3, 9), 0, kBank, true, 5000, {}, 0, true);
        // A February line cleared in March: its 15 counts in March's book balance, yet it is
        // expected in neither grid.
        jPrevClearedMarch = line(ymd(2024, 2, 1), 0, kBank, true, 15, ymd(2024, 3, 2));
        // Same date as the March line but on the cash account; 12345 would stand out in a balance
        // of 501.
        line(ymd(2024, 3, 5), 0, kKas, true, 12345);
        bMarch = item(kBank, 3, 0, true, 7, {}, ymd(2024, 3, 20), "charges");
        bFeb = item(kBank, 2, 0, false, 15, {}, ymd(2024, 2, 27), "admin");
        bJan = item(kBank, 1, 0, true, 3, {}, ymd(2024, 1, 25));
        // BULAN 0 marks an item carried over from the year before; this one has no bank date and
        // so takes 50 off the bank balance.
        bCarriedOpen = item(kBank, 0, 0, true, 50, ymd(2023, 12, 20), {});
        bCarriedFeb = item(kBank, 0, 0, true, 60, ymd(2023, 12, 21), ymd(2024, 2, 10));
        bCarriedMarch = item(kBank, 0, 0, false, 80, ymd(2023, 12, 22), ymd(2024, 3, 3));
        bOtherDiv = item(kBank, 3, 1, false, 9, {}, {});
        bDeleted = item(kBank, 3, 0, true, 400, {}, ymd(2024, 3, 4), "gone", true);
        bDecember = item(kBank, 0, 0, false, 11, {}, ymd(2023, 12, 28), "december");
    }

    // Record numbers, 0 until standardBook has run.
    uint32_t jPrevOpen = 0, jPrevCleared = 0, jMarch = 0, jMarchCleared = 0, jApril = 0, jOtherDiv = 0,
             jDeleted = 0, jPrevClearedMarch = 0;
    uint32_t bMarch = 0, bFeb = 0, bJan = 0, bCarriedOpen = 0, bCarriedFeb = 0, bCarriedMarch = 0, bOtherDiv = 0,
             bDeleted = 0, bDecember = 0;
    // IDs start far above the record numbers of this small set, so mixing up the two does not hit
    // a valid row by chance.
    double lastId_ = 7000;
};
