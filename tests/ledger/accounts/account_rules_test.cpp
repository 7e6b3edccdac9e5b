// The account editor's rules, the checks of the save and the save itself.

#include "chart_fixture.h"

#include "ledger/accounts/account_rules.h"
#include "ledger/accounts/account_usage.h"

namespace {

// The lists are compared as vectors, so the order of the types counts as well as their presence.
// An account in use loses only the switch into or out of type 1: used with type 4 it is offered 4,
// 5, 2, 3, 0, while used with type 1 it still gets the full list.
TEST(AccountState, TypesPerGroupAndUse) {
    EXPECT_EQ(ACCOUNTTYPESOF(1), (std::vector<uint16_t>{4, 5, 1, 2, 3, 0}));
    EXPECT_EQ(ACCOUNTTYPESOF(2), (std::vector<uint16_t>{2, 0}));
    // Groups 3 to 8 offer type 0 alone, so form() gives their accounts a typeCount of 1.
    for (uint16_t g = 3; g <= 8; ++g) EXPECT_EQ(ACCOUNTTYPESOF(g), (std::vector<uint16_t>{0}));
    EXPECT_EQ(ACCOUNTTYPESFOR(1, true, 4), (std::vector<uint16_t>{4, 5, 2, 3, 0}));  // cannot become inventory
    EXPECT_EQ(ACCOUNTTYPESFOR(1, true, 1), ACCOUNTTYPESOF(1));                      // nor stop being one
}

TEST(AccountState, RulesPerGroupTypeAndCurrency) {
    // Each row pairs an input with the seven flags expected from it, in the order declared here.
    // Rows differ in few inputs, so a failure points to a rule: "other base" and "other foreign"
    // differ only in currency 1 or 2, which swaps the multi-currency flag for the rate-difference
    // one.
    struct Case {
        const char* what;
        ACCOUNTSTATEIN in;
        bool sub, links, multi, rate, type, currency, fiscal;
    };
    // group, detail, type, currency, used, typeCount, multiCurrencyTable
    const Case cases[] = {
        {"AR/AP detail", {2, true, 2, 1, false, 2, true}, true, false, false, false, true, true, false},
        {"AR/AP header", {2, false, 2, 1, false, 2, true}, false, false, false, false, false, false, false},
        {"inventory", {1, true, 1, 1, false, 6, true}, false, true, false, false, true, true, false},
        {"fixed asset foreign", {1, true, 3, 2, false, 6, true}, false, true, false, true, true, true, false},
        {"other base", {1, true, 0, 1, false, 6, true}, false, false, true, false, true, true, false},
        {"other foreign", {1, true, 0, 2, false, 6, true}, false, false, false, true, true, true, false},
        {"cash", {1, true, 4, 1, false, 6, false}, false, false, false, false, true, false, false},
        {"expense", {6, true, 0, 2, false, 1, true}, false, false, false, false, false, true, true},
    };
    // The checks inside are EXPECTs that print the case name, so one wrong flag does not hide the
    // remaining cases.
    for (const Case& c : cases) {
        const ACCOUNTSTATE s = ACCOUNTSTATEOF(c.in);
        EXPECT_EQ(s.subledgerEnabled, c.sub) << c.what;
        EXPECT_EQ(s.linksEnabled, c.links) << c.what;
        EXPECT_EQ(s.multiCurrencyEnabled, c.multi) << c.what;
        EXPECT_EQ(s.rateDifferenceEnabled, c.rate) << c.what;
        EXPECT_EQ(s.typeEnabled, c.type) << c.what;
        EXPECT_EQ(s.currencyEnabled, c.currency) << c.what;
        EXPECT_EQ(s.fiscalVisible, c.fiscal) << c.what;
    }
    // An unused inventory account in currency 1. Its currency field is enabled in the table above,
    // yet the state also forces the base currency and limits the links to base-currency accounts.
    ACCOUNTSTATEIN inv{1, true, 1, 1, false, 6, true};
    const ACCOUNTSTATE s = ACCOUNTSTATEOF(inv);
    EXPECT_TRUE(s.currencyForcedBase);
    EXPECT_EQ(s.firstLinkGroups, (std::vector<uint16_t>{5}));
    EXPECT_TRUE(s.linksBaseCurrencyOnly);
    // The same group with type 3, currency 2 and used set to true. The links are filtered to the
    // account's own currency, 2, and use makes the currency read-only.
    ACCOUNTSTATEIN fa{1, true, 3, 2, true, 6, true};
    const ACCOUNTSTATE f = ACCOUNTSTATEOF(fa);
    EXPECT_EQ(f.secondLinkGroups, (std::vector<uint16_t>{5, 6, 8}));
    EXPECT_EQ(f.linksCurrencyFilter, 2);
    EXPECT_TRUE(f.currencyReadOnly);  // used
}

class AccountSaveTest : public ChartTest {
protected:
    // kode is given without the group digit, which the save puts in front: group 6 with "1000" is
    // stored as "61000". The English name is filled in so that a test meets the empty-name check
    // only when it clears the name itself.
    ACCOUNTFORM form(uint16_t group, const std::string& kode, const std::string& nama) {
        ACCOUNTFORM f;
        f.group = group;
        f.kode = kode;
        f.nama = nama;
        f.namaEng = nama + " EN";
        f.typeCount = ACCOUNTTYPESOF(group).size();
        f.multiCurrencyTable = true;
        return f;
    }
    // subs is passed by reference because the save changes it: incomplete rows are removed and new
    // rows receive their SUBLED_ID. A test that saves twice with one vector continues from that
    // result.
    ACCOUNTSAVERESULT save(const ACCOUNTFORM& f, std::vector<SUBLEDGERROW>& subs) {
        return ACCOUNTSAVE(nullptr, f, subs, "G_PERKIR", "G_SUBLED", 2);
    }
    ACCOUNTSAVERESULT save(const ACCOUNTFORM& f) {
        std::vector<SUBLEDGERROW> none;
        return save(f, none);
    }
    // recno must be the row the account was stored in. With newData off, the save updates that row
    // and does not count it as a duplicate of itself.
    ACCOUNTFORM existing(uint32_t recno, uint16_t group, const std::string& kode, const std::string& nama) {
        ACCOUNTFORM f = form(group, kode, nama);
        f.newData = false;
        f.recno = recno;
        return f;
    }
};

TEST_F(AccountSaveTest, CollectedChecksInBothLanguages) {
    account(10, "11000", "KAS", {{"MAUANG_ID", 1.0}});
    // The blank inside "1 0" makes the code incomplete. With both names empty and no currency,
    // four checks fail at once and must all be reported, in this order and each with its control.
    ACCOUNTFORM f = form(1, "1 0", "");
    f.namaEng = "";
    f.currency = 0;
    LANGUAGESET(2);
    auto r = save(f);
    ASSERT_FALSE(r.ok);
    std::vector<std::string> en;
    for (const auto& c : r.checks) en.push_back(c.message + "|" + c.control);
    EXPECT_EQ(en, (std::vector<std::string>{"#Acc must be filled fully !|KODE", "Empty Name !|NAMA1",
                                             "Empty Name !|NAMA2", "Currency not selected !|MATAUANG"}));
    LANGUAGESET(1);
    // Group 1 with "1000" gives 11000, the code account 10 already has. The name "kas" matches
    // "KAS" because case is ignored.
    ACCOUNTFORM dup = form(1, "1000", "kas");
    dup.namaEng = "KAS EN";
    r = save(dup);
    std::vector<std::string> id;
    for (const auto& c : r.checks) id.push_back(c.message);
    EXPECT_EQ(id, (std::vector<std::string>{"Kode ini sudah ada !", "Nama ini sudah ada !", "Nama English ini sudah ada !"}));
    EXPECT_EQ(liveRows("G_PERKIR", "ID", 10), 1);
    // Both saves were refused, so the table still holds only the row set up at the start.
    EXPECT_EQ(area("G_PERKIR").lastRec(), 1u);
}

TEST_F(AccountSaveTest, LinkChecksComeFirst) {
    LANGUAGESET(2);
    // Code and name are empty too, yet a single check is expected: a failed link check ends the
    // checking before the other fields are looked at.
    ACCOUNTFORM f = form(1, "", "");
    f.type = GOL_PERSEDIAAN;
    f.link1 = 5;
    auto r = save(f);
    ASSERT_EQ(r.checks.size(), 1u);
    EXPECT_EQ(r.checks[0].control, "KODEAWAL");
    EXPECT_EQ(r.checks[0].message.rfind("Inventory Account must be fill", 0), 0u);
    f.type = GOL_AKTIVA;
    r = save(f);
    EXPECT_EQ(r.checks[0].message.rfind("Fixed Asset Account must be fill", 0), 0u);
}

TEST_F(AccountSaveTest, SameNameInAnotherCurrencyAndUnchangedSaveAreAccepted) {
    const uint32_t rec = account(10, "11000", "BANK", {{"MAUANG_ID", 1.0}});
    // Only the currency differs from the existing BANK, whose currency is 1, and that is enough
    // for the name to be accepted. The next form repeats the name in currency 2, collides with
    // this one and is refused.
    ACCOUNTFORM usd = form(1, "1001", "bank");
    usd.namaEng = "BANK EN";
    usd.currency = 2;
    EXPECT_TRUE(save(usd).ok);
    ACCOUNTFORM again = form(1, "1002", "BANK");
    again.currency = 2;
    EXPECT_FALSE(save(again).ok);
    ACCOUNTFORM self = existing(rec, 1, "1000", "BANK");
    self.namaEng = "BANK EN";
    EXPECT_TRUE(save(self).ok) << (self.kode);
}

TEST_F(AccountSaveTest, NewAccountGetsIdStampsAndHeaderDefaults) {
    ACCOUNTFORM f = form(6, "1000", "BIAYA");
    // The fields from here to the fiscal correction are set to values a header may not keep. The
    // save must replace them with defaults, for example currency 2 by 1 and a correction of 50 by
    // 0.
    f.header = true;
    f.type = 2;
    f.currency = 2;
    f.multiCurrency = true;
    f.link1 = 9;
    f.fiscal = rt::Decimal(50);
    f.catatan = std::string(100, 'x');
    const auto r = save(f);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.id, 1u);
    dbaccess::FreshRecord a(area("G_PERKIR"), r.recno);
    EXPECT_EQ(a.text("KODE"), "61000");
    EXPECT_EQ(a.number("ID"), 1.0);
    EXPECT_EQ(a.number("GOLONGAN"), 0.0);
    EXPECT_EQ(a.number("MAUANG_ID"), 1.0);
    EXPECT_EQ(a.number("PERKIR_1"), 0.0);
    EXPECT_EQ(a.number("KOR_FISKAL"), 0.0);
    EXPECT_EQ(a.number("INPUT_OLEH"), 1.0);
    EXPECT_EQ(a.text("CATATAN"), std::string(100, 'x'));  // the whole field
    // a detail expense account keeps its fiscal correction; a balance-sheet one never
    ACCOUNTFORM d = form(6, "1100", "BIAYA GAJI");
    d.fiscal = rt::Decimal(50);
    const auto rd = save(d);
    ASSERT_TRUE(rd.ok);
    EXPECT_EQ(dbaccess::FreshRecord(area("G_PERKIR"), rd.recno).number("KOR_FISKAL"), 50.0);
    // The code becomes 11100, so it does not clash with the 61100 saved just before.
    ACCOUNTFORM b = form(1, "1100", "KAS BESAR");
    b.fiscal = rt::Decimal(50);
    const auto rb = save(b);
    EXPECT_EQ(dbaccess::FreshRecord(area("G_PERKIR"), rb.recno).number("KOR_FISKAL"), 0.0);
    // After three successful saves no record lock may be left on the chart.
    EXPECT_TRUE(area("G_PERKIR").lockList().empty());
}

TEST_F(AccountSaveTest, SubledgersAndTheOpeningBalanceRule) {
    const uint32_t rec = account(20, "21000", "HUTANG", {{"GOLONGAN", 2.0}});
    // The third argument is the sub-ledger ID, and 0 marks a balance kept on the account itself.
    // Such balances have to go once the account gets sub-ledgers.
    balance(20, 0, 0, -100, -100);
    balance(20, 1, 0, -50, -50);
    ACCOUNTFORM f = existing(rec, 2, "1000", "HUTANG");
    f.type = GOL_PIUTANG;
    std::vector<SUBLEDGERROW> subs(2);
    subs[0].KODE = "S0001";
    subs[0].NAMA = subs[0].NAMA_ENG = "PEMASOK A";
    // This row has no NAMA_ENG, which is what makes it incomplete.
    subs[1].KODE = "S0002";  // incomplete: dropped
    subs[1].NAMA = "PEMASOK B";
    auto r = save(f, subs);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(subs.size(), 1u);
    // The new ID is written back into the caller's row, and the balance added further down depends
    // on it.
    EXPECT_GT(subs[0].SUBLED_ID, 0u);
    EXPECT_EQ(liveRows("G_SUBLED", "PERKIR_ID", 20), 1);
    EXPECT_TRUE(dbaccess::FreshRecord(area("G_PERKIR"), rec).text("SUBLED") == "T");
    EXPECT_EQ(liveRows("G_PERSAL", "PERKIR_ID", 20), 0);  // account-level balances gone

    // per-sub-ledger balance; turning the account into a header drops both
    balance(20, 0, subs[0].SUBLED_ID, -10, -10);
    f.header = true;
    // subs still holds the saved row, but the header flag outweighs it and the stored sub-ledger
    // is deleted.
    r = save(f, subs);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(liveRows("G_SUBLED", "PERKIR_ID", 20), 0);
    EXPECT_EQ(liveRows("G_PERSAL", "PERKIR_ID", 20), 0);
    EXPECT_TRUE(dbaccess::FreshRecord(area("G_PERKIR"), rec).text("SUBLED") == "F");
}

TEST_F(AccountSaveTest, TypeChangeRefusedWhileASubledgerIsUsed) {
    const uint32_t rec = account(20, "21000", "HUTANG", {{"GOLONGAN", 2.0}, {"SUBLED", true}});
    subledger(700, 20, "S0001", "PEMASOK A");
    // This journal line on sub-ledger 700 is what makes SUBLEDGERLOAD report the row as BEINGUSED.
    journalLine(9, 20, 700);
    std::vector<SUBLEDGERROW> subs = SUBLEDGERLOAD("G_SUBLED", 20);
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_TRUE(subs[0].BEINGUSED);
    LANGUAGESET(2);
    ACCOUNTFORM f = existing(rec, 2, "1000", "HUTANG");
    f.type = GOL_LAINNYA;
    auto r = save(f, subs);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("must stay a detail AR/AP account"), std::string::npos);
    // The type goes back to one that allows sub-ledgers, so the second refusal can come only from
    // the deletion mark.
    f.type = GOL_PIUTANG;
    subs[0].HAPUS = true;  // marked while another workstation posted to it
    r = save(f, subs);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("This Sub Ledger already in Journal"), std::string::npos);
    EXPECT_EQ(liveRows("G_SUBLED", "PERKIR_ID", 20), 1);
    EXPECT_EQ(dbaccess::FreshRecord(area("G_PERKIR"), rec).number("GOLONGAN"), 2.0);
}

TEST_F(AccountSaveTest, CodeChangedToAnotherRowsCodeIsRefused) {
    const uint32_t rec = account(20, "21000", "HUTANG", {{"GOLONGAN", 2.0}, {"SUBLED", true}});
    subledger(700, 20, "S0001", "A");
    subledger(701, 20, "S0002", "B");
    std::vector<SUBLEDGERROW> subs = SUBLEDGERLOAD("G_SUBLED", 20);
    // The lower-case code still collides with S0001, and the message shows it in upper case.
    subs[1].KODE = "s0001";
    ACCOUNTFORM f = existing(rec, 2, "1000", "HUTANG");
    f.type = GOL_PIUTANG;
    LANGUAGESET(2);
    const auto r = save(f, subs);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Sub Ledger code S0001: already exist !");
}

TEST_F(AccountSaveTest, LockHeldElsewhereWritesNothing) {
    const uint32_t rec = account(20, "21000", "HUTANG", {{"GOLONGAN", 2.0}});
    const uint32_t bal = balance(20, 0, 0, -100, -100);
    // A second set of work areas opens the same balance file and stands for another workstation.
    // The save has to delete this account-level balance, so the lock held on that one row must
    // stop all of it, including the new name and the sub-ledger.
    WorkAreas other;
    WorkArea& o = other.open(folder() + "/G_PERSAL.DU2", "OTHER", {OpenMode::Shared, false});
    ASSERT_TRUE(o.lockRecord(bal));
    ACCOUNTFORM f = existing(rec, 2, "1000", "HUTANG BARU");
    f.type = GOL_PIUTANG;
    std::vector<SUBLEDGERROW> subs(1);
    subs[0].KODE = "S0001";
    subs[0].NAMA = subs[0].NAMA_ENG = "PEMASOK A";
    LANGUAGESET(2);
    const auto r = save(f, subs);
    EXPECT_FALSE(r.ok);
    // The lock protocol's box is the refusal's one box (it names the row as held); the
    // editor adds none of its own.
    EXPECT_TRUE(r.message.empty()) << r.message;
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("[CheckRLock] Alias : G_PERSAL, record locked !"), std::string::npos)
        << boxes_.boxes[0].text;
    dbaccess::FreshRecord a(area("G_PERKIR"), rec);
    EXPECT_EQ(rt::rtrim(a.text("NAMA")), "HUTANG");
    EXPECT_EQ(liveRows("G_SUBLED", "PERKIR_ID", 20), 0);
    EXPECT_EQ(liveRows("G_PERSAL", "PERKIR_ID", 20), 1);
    // An ID taken before every lock was held would leave a row here.
    EXPECT_EQ(area("G_TABLID").lastRec(), 0u);  // no ID issued either
    EXPECT_TRUE(area("G_PERKIR").lockList().empty());
    // the chart's own lock on the account stays with the chart
    o.unlockAll();
    // VOGOTO and the lockRecord call without a record number work on the current area and row, so
    // the selection and the move must come first.
    ALIASSELECT sel("G_PERKIR");
    ASSERT_TRUE(VOGOTO(rec, false));
    ASSERT_TRUE(area("G_PERKIR").lockRecord());
    EXPECT_TRUE(save(f, subs).ok);
    // The save may release only the locks it took itself; this one was held before it began.
    EXPECT_TRUE(area("G_PERKIR").recordLocked(rec));
}

}  // namespace
