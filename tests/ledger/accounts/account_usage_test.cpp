// The deletion rule of an account: every kind of reference refuses it with a line
// that names it; an unreferenced account goes with everything hanging on it.

#include "chart_fixture.h"

#include "ledger/accounts/account_usage.h"

namespace {

// Each test builds a small chart with account 10 and the target account 11, then adds references
// or child rows to the tables directly. deleteTarget runs the whole deletion, while PERKIRUSAGE
// and _PERKIRVALIDATE ask the usage rule alone. boxes_ collects the message boxes, so a refusal is
// judged by its text as well as by the return value. After a refusal the account row must still be
// live and its record unlocked, because the next attempt works on the same record.
class AccountUsageTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        account(10, "11000", "KAS");
        target_ = account(11, "11100", "KAS KECIL");
    }
    // Deletes account 11 through the chart's aliases; the box text when refused.
    bool deleteTarget() {
        // PERKIRHAPUS is given aliases but no record, so the position set in the selected G_PERKIR
        // decides which account goes.
        ALIASSELECT sel("G_PERKIR");
        EXPECT_TRUE(VOGOTO(target_, false));
        return PERKIRHAPUS(nullptr, "G_PERKIR", "G_SUBLED");
    }
    // The record number of account 11, not its ID: lock checks need this number, liveRows takes
    // the ID 11.
    uint32_t target_ = 0;
};

TEST_F(AccountUsageTest, EachReferenceRefusesWithItsOwnLine) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* english;
        const char* indonesian;
    };
    // Codes are stored without the point and shown with it, so 11200 is expected as 1.1200.
    const Case cases[] = {
        {"journal line", [&] { journalLine(77, 11); }, "Journal: ID# 77", "Jurnal: ID# 77"},
        {"template line",
         [&] { add(area("G_JURREX"), {{"JURREK_ID", 5.0}, {"PERKIR_ID", 11.0}}); },
         "Journal Recurrence: ID# 5", "Jurnal Rekurensi: ID# 5"},
        {"linked account", [&] { account(12, "11200", "PERSEDIAAN", {{"PERKIR_1", 11.0}}); },
         "Chart Of Account: #1.1200 (linked account)", "Perkiraan: #1.1200 (perkiraan terkait)"},
        {"second link", [&] { account(13, "11300", "AKTIVA", {{"PERKIR_2", 11.0}}); },
         "Chart Of Account: #1.1300 (linked account)", "Perkiraan: #1.1300 (perkiraan terkait)"},
        {"posting account", [&] { DBKONTROGET().DWPERSEKURS = 11; },
         "System Configuration: posting account of exchange-rate difference",
         "Sistem Konfigurasi: perkiraan posting selisih kurs"},
        {"fixed asset", [&] { add(area("G_AKTTTP"), {{"KODE", std::string("MOBIL-1")}, {"PERKIR_3", 11.0}}); },
         "Fixed Asset: MOBIL-1", "Aktiva Tetap: MOBIL-1"},
        {"opening balance", [&] { balance(11, 1, 0, 0, 5); }, "Opening Balance: Division ID# 1",
         "Saldo Awal: Divisi ID# 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        // 2 is English, 1 Indonesian. Both can be tried on one reference because a refused
        // deletion leaves the account in place.
        for (int lang : {2, 1}) {
            LANGUAGESET(lang);
            boxes_.clear();
            EXPECT_FALSE(deleteTarget());
            ASSERT_EQ(boxes_.boxes.size(), 1u);
            const std::string& text = boxes_.boxes[0].text;
            // Searching backwards from position 0 can match only at the very start, so a result of
            // 0 means the text begins with this head.
            EXPECT_EQ(text.rfind(lang == 2 ? "Account ID: 11 still being used by Database: "
                                           : "Perkiraan ID: 11 masih digunakan oleh Database: ",
                                 0),
                      0u)
                << text;
            // The line break in front ties the match to the start of a line. The search covers the
            // whole text since earlier references are listed too.
            EXPECT_NE(text.find("\r\n" + std::string(lang == 2 ? c.english : c.indonesian)), std::string::npos)
                << text;
        }
        EXPECT_EQ(liveRows("G_PERKIR", "ID", 11), 1);
        EXPECT_FALSE(area("G_PERKIR").recordLocked(target_));
        // the references add up from case to case
    }
    // every reference at once: one box naming all of them
    LANGUAGESET(2);
    const std::vector<std::string> lines = PERKIRUSAGE(11, "G_PERKIR");
    EXPECT_EQ(lines.size(), 7u);
}

// Rows alone are not a use: the balance row belongs to account 11 but holds no amount, and the
// journal line belongs to account 10.
TEST_F(AccountUsageTest, ZeroOpeningBalanceOrOtherAccountsDoNotStopIt) {
    journalLine(1, 10);                 // the header above it is used, not the account
    balance(11, 0, 0, 0, 0);            // a zero row
    EXPECT_TRUE(PERKIRUSAGE(11, "G_PERKIR").empty());
}

TEST_F(AccountUsageTest, DeletionTakesEveryChildWithOneStamp) {
    subledger(500, 11, "C0001", "TOKO A");
    subledger(501, 11, "C0002", "TOKO B");
    subledger(502, 10, "C0001", "OTHER ACCOUNT");
    // Both balance rows carry zero amounts. With a 5 in the last place, as in the opening balance
    // case above, the deletion would be refused.
    balance(11, 0, 500, 0, 0);
    balance(11, 1, 0, 0, 0);
    add(area("G_PERINV"), {{"PERKIR_ID", 11.0}});
    add(area("G_BANREK"), {{"PERKIR_ID", 11.0}, {"DBF_VLD", std::string(DBF_VLD_MARK)}});
    add(area("G_BUDGET"), {{"PERKIR_ID", 11.0}});
    EXPECT_TRUE(deleteTarget());
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(liveRows("G_PERKIR", "ID", 11), 0);
    EXPECT_EQ(liveRows("G_SUBLED", "PERKIR_ID", 11), 0);
    EXPECT_EQ(liveRows("G_SUBLED", "PERKIR_ID", 10), 1);
    for (const char* t : {"G_PERSAL", "G_PERINV", "G_BANREK", "G_BUDGET"}) EXPECT_EQ(liveRows(t, "PERKIR_ID", 11), 0) << t;
    // The row is not removed but stamped, so it can still be read at its old record number.
    dbaccess::FreshRecord acc(area("G_PERKIR"), target_);
    EXPECT_EQ(acc.date("TGL_HAPUS"), Date::today());
    EXPECT_EQ(acc.number("HAPUS_OLEH"), 1.0);
    EXPECT_TRUE(area("G_PERKIR").lockList().empty());
    EXPECT_TRUE(area("G_SUBLED").lockList().empty());
}

// A second WorkAreas plays the other workstation. One held child must stop the deletion before the
// account or its sub ledger is stamped.
TEST_F(AccountUsageTest, ChildLockedElsewhereDeletesNothing) {
    const uint32_t sl = subledger(500, 11, "C0001", "TOKO A");
    WorkAreas other;
    WorkArea& o = other.open(folder() + "/G_SUBLED.DU2", "OTHER", {OpenMode::Shared, false});
    ASSERT_TRUE(o.lockRecord(sl));
    EXPECT_FALSE(deleteTarget());
    EXPECT_EQ(boxes_.boxes.size(), 1u);  // the lock protocol names the holder
    EXPECT_EQ(liveRows("G_PERKIR", "ID", 11), 1);
    EXPECT_EQ(liveRows("G_SUBLED", "PERKIR_ID", 11), 1);
    EXPECT_FALSE(area("G_PERKIR").recordLocked(target_));
}

TEST_F(AccountUsageTest, ExtraFinderNamesItsUse) {
    const int id = ADDACCOUNTUSEFINDER([](uint32_t acc, std::vector<std::string>& lines) {
        if (acc == 11) lines.push_back("Payroll: salary expense");
    });
    // With false as third argument the refusal comes back without a box.
    EXPECT_FALSE(_PERKIRVALIDATE(nullptr, 11, false, "G_PERKIR"));
    EXPECT_TRUE(boxes_.boxes.empty());
    REMOVEACCOUNTUSEFINDER(id);
    // The same account passes once the finder is gone, so nothing else had refused it.
    EXPECT_TRUE(_PERKIRVALIDATE(nullptr, 11, true, "G_PERKIR"));
}

TEST_F(AccountUsageTest, UsageCheckPutsTheJournalTablesBack) {
    journalLine(77, 11);
    journalLine(78, 10);
    WorkArea& j = area("G_JURNEX");
    kvset::set_order(j, "JURNAL_ID");
    // Record 2 is the line of account 10. The use of account 11 is found on another line, so a
    // check that stayed on its hit would fail below.
    j.goTo(2);
    EXPECT_FALSE(PERKIRUSAGE(11, "G_PERKIR").empty());
    EXPECT_EQ(j.orderName(), "JURNAL_ID");
    EXPECT_EQ(j.recno(), 2u);
}

}  // namespace
