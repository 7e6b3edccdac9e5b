// Currencies: the code test, the usage test (fixed assets included), the deletion with
// the currency's rates, the tax flag, the refusal of a direction or decimals change
// while the currency is in use, and a row another workstation holds left unwritten.

#include "accounts/chart_fixture.h"

#include "db/access/child_process.h"
#include "db/access/dbserver.h"
#include "db/settings/period.h"
#include "ledger/currency/currency_rules.h"
#include "util/globals.h"

namespace {

// Runs the currency rules against real table files, with no grid involved. Most tests open
// G_MAUANG a second time through a DBSERVER, hand it to a rule together with a record number, and
// then read the outcome back through the fixture's own work areas and the message boxes it
// collected. Rows 1 to 3 serve as the currencies, and their record numbers are also used as
// currency IDs; 1 is the base. The CurrencyChild tests are bodies for a second process, which the
// parent starts by test name and paces with marker files in the table folder.
class CurrencyTest : public ChartTest {
protected:
    // Language 2 selects the English texts that the tests compare literally. The rate and journal
    // tables are set up here because the deletion, usage and decimals tests add rows to them.
    void SetUp() override {
        ChartTest::SetUp();
        LANGUAGESET(2);
        table(INITDB_KURSMA());
        table(INITDB_JURNAL());
    }
    // Takes a record number, not a currency ID. The work area is flushed before the record is
    // read, and the text is trimmed so that padding does not matter: a logical field compares as
    // "T" or "F", zero decimals as "0".
    std::string field(const char* alias, uint32_t recno, const char* name) {
        WorkArea& a = area(alias);
        a.flush();
        dbaccess::FreshRecord r(a, recno);
        return rt::alltrim(r.text(name));
    }
    // Comparing the whole list checks the number and order of the boxes as well as their texts, so
    // an unexpected extra message fails the test.
    std::vector<std::string> boxTexts() {
        std::vector<std::string> t;
        for (const auto& b : boxes_.boxes) t.push_back(b.text);
        return t;
    }
    void rate(double currency, double month, double kurs) {
        add(area("G_KURSMA"), {{"MAUANG_ID", currency}, {"BULAN", month}, {"KURS", kurs}});
    }
};

TEST_F(CurrencyTest, CodeTest) {
    // The field own is the currency being edited, which the duplicate search leaves out: "usd"
    // collides when typed for currency 3 but passes for currency 2, whose code it is.
    struct Case {
        std::string typed;
        uint32_t own;
        std::string expected;
    } cases[] = {
        {"", 3, "Currency Code must be filled !"},
        {"   ", 3, "Currency Code must be filled !"},
        {"usd", 3, "This Currency Code already exist !"},  // any case
        {" USD", 3, "This Currency Code already exist !"},
        {"usd", 2, ""},  // its own code
        {"sgd", 3, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MAUANGKODEPROBLEM("G_MAUANG", c.typed, c.own), c.expected) << c.typed;
    LANGUAGESET(1);
    EXPECT_EQ(MAUANGKODEPROBLEM("G_MAUANG", "", 3), "Kode Mata Uang mesti diisi !");
    EXPECT_EQ(MAUANGKODEPROBLEM("G_MAUANG", "IDR", 3), "Kode Mata Uang ini sudah ada !");
}

TEST_F(CurrencyTest, CodeIsStoredInCapitalsAndADuplicateIsRefused) {
    DBSERVER s(folder() + "/G_MAUANG.DU2", true, false, "MUSERVER");
    EXPECT_EQ(MAUANGSAVECELL(nullptr, s, 3, "KODE", FieldValue(std::string("sgd"))), MAUANGSAVE::SAVED);
    EXPECT_EQ(field("G_MAUANG", 3, "KODE"), "SGD");
    EXPECT_EQ(field("G_MAUANG", 3, "UBAH_OLEH"), "1");
    // Differs from row 2's USD only in case, so it is refused, and row 3 must keep the SGD of the
    // save before.
    EXPECT_EQ(MAUANGSAVECELL(nullptr, s, 3, "KODE", FieldValue(std::string("Usd"))), MAUANGSAVE::REFUSED);
    EXPECT_EQ(field("G_MAUANG", 3, "KODE"), "SGD");
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"This Currency Code already exist !"}));
    // Neither the successful save nor the refused one may leave the row locked.
    EXPECT_FALSE(area("G_MAUANG").table().recordLockedByOther(3));
}

// Two appends in a row show that the placeholder may occur twice, although typed codes must be
// unique. The IDs must still differ, because accounts, journals, rates and assets refer to a
// currency by ID.
TEST_F(CurrencyTest, AppendGivesANewCurrencyWithThePlaceholderCode) {
    DBSERVER s(folder() + "/G_MAUANG.DU2", true, false, "MUSERVER");
    ASSERT_TRUE(MAUANGAPPEND(nullptr, s));
    const uint32_t first = s.RECNO();
    ASSERT_TRUE(MAUANGAPPEND(nullptr, s));
    const uint32_t second = s.RECNO();
    for (uint32_t r : {first, second}) {
        EXPECT_EQ(field("G_MAUANG", r, "KODE"), "---");
        EXPECT_EQ(field("G_MAUANG", r, "MU_KALI"), "T");
        EXPECT_EQ(field("G_MAUANG", r, "INPUT_OLEH"), "1");
    }
    EXPECT_NE(field("G_MAUANG", first, "ID"), field("G_MAUANG", second, "ID"));
    EXPECT_NE(field("G_MAUANG", first, "ID"), "0");
}

TEST_F(CurrencyTest, UsageNamesEveryTableFixedAssetsIncluded) {
    EXPECT_TRUE(MAUANGUSAGE(2).empty());
    account(9, "11300", "KAS USD", {{"MAUANG_ID", 2.0}});
    add(area("G_JURREX"), {{"JURREK_ID", 4.0}, {"PERKIR_ID", 9.0}, {"MAUANG_ID", 2.0}});
    add(area("G_JURNEX"), {{"JURNAL_ID", 7.0}, {"PERKIR_ID", 9.0}, {"MAUANG_ID", 2.0},
                           {"DBF_VLD", std::string(DBF_VLD_MARK)}});
    add(area("G_AKTTTP"), {{"KODE", std::string("MOBIL-1")}, {"MAUANG_ID", 2.0}});
    // A deleted journal line and another currency's asset do not count.
    add(area("G_JURNEX"), {{"JURNAL_ID", 8.0}, {"PERKIR_ID", 9.0}, {"MAUANG_ID", 3.0},
                           {"DBF_VLD", std::string(DBF_VLD_MARK)}, {"TGL_HAPUS", Date::fromYmd(2024, 1, 2)}});
    add(area("G_AKTTTP"), {{"KODE", std::string("MOBIL-2")}, {"MAUANG_ID", 1.0}});
    // The order counts: accounts, recurring journals, journals, then assets. Each entry names its
    // row by what identifies it there, the asset by its code.
    const std::vector<std::string> expected = {"Chart Of Account: ID# 9, Name: KAS USD EN", "Journal Recurrence: ID# 4",
                                               "Journal: ID# 7", "Fixed Asset: MOBIL-1"};
    EXPECT_EQ(MAUANGUSAGE(2), expected);
    // Currency 3 counts as unused although a journal line names it, since that line carries a
    // deletion date.
    EXPECT_TRUE(MAUANGUSAGE(3).empty());

    DBSERVER s(folder() + "/G_MAUANG.DU2", true, false, "MUSERVER");
    EXPECT_FALSE(MAUANGHAPUS(nullptr, s, 2));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                              "Currency: USD still being used by Database: \r\nChart Of Account: ID# 9, Name: KAS USD "
                              "EN\r\nJournal Recurrence: ID# 4\r\nJournal: ID# 7\r\nFixed Asset: MOBIL-1!"}));
    EXPECT_EQ(liveRows("G_MAUANG", "ID", 2), 1);
    // A currency used only by an asset is kept too.
    boxes_.boxes.clear();
    add(area("G_AKTTTP"), {{"KODE", std::string("MESIN")}, {"MAUANG_ID", 3.0}});
    EXPECT_FALSE(MAUANGHAPUS(nullptr, s, 3));
    EXPECT_EQ(liveRows("G_MAUANG", "ID", 3), 1);
}

// The single expected box shows that the base is refused on its own ground, with no list of
// usages.
TEST_F(CurrencyTest, BaseCurrencyIsNeverDeleted) {
    DBSERVER s(folder() + "/G_MAUANG.DU2", true, false, "MUSERVER");
    EXPECT_FALSE(MAUANGHAPUS(nullptr, s, 1));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Based Currency cannot be deleted !"}));
    EXPECT_EQ(liveRows("G_MAUANG", "ID", 1), 1);
}

TEST_F(CurrencyTest, DeletionTakesTheRatesWithOneStamp) {
    // These become rows 1 to 12 of G_KURSMA, and currency 2's rate becomes row 13. The stamp loop
    // below addresses them by record number, so it relies on this order and on the table starting
    // empty.
    for (int m = 1; m <= 12; ++m) rate(3, m, 0);
    rate(2, 1, 15000);
    DBSERVER s(folder() + "/G_MAUANG.DU2", true, false, "MUSERVER");
    ASSERT_TRUE(MAUANGHAPUS(nullptr, s, 3));
    EXPECT_EQ(liveRows("G_MAUANG", "ID", 3), 0);
    EXPECT_EQ(liveRows("G_KURSMA", "MAUANG_ID", 3), 0);
    EXPECT_EQ(liveRows("G_KURSMA", "MAUANG_ID", 2), 1);
    // Deletion only marks a row with a date and a time, so the row can still be read by number.
    // Date and time are joined so that all twelve rates must match the currency in both.
    const std::string stamp = field("G_MAUANG", 3, "TGL_HAPUS") + field("G_MAUANG", 3, "JAM_HAPUS");
    EXPECT_FALSE(stamp.empty());
    for (uint32_t r = 1; r <= 12; ++r)
        EXPECT_EQ(field("G_KURSMA", r, "TGL_HAPUS") + field("G_KURSMA", r, "JAM_HAPUS"), stamp) << r;
    EXPECT_FALSE(area("G_KURSMA").table().recordLockedByOther(1));
}

TEST_F(CurrencyTest, TaxFlagMovesAndFallsBackToTheBase) {
    DBSERVER s(folder() + "/G_MAUANG.DU2", true, false, "MUSERVER");
    // Gives one letter per row, so "FTF" means that only currency 2 is flagged.
    auto flags = [&] {
        std::string f;
        for (uint32_t r = 1; r <= 3; ++r) f += field("G_MAUANG", r, "MU_PAJAK") == "T" ? "T" : "F";
        return f;
    };
    ASSERT_EQ(MAUANGSAVECELL(nullptr, s, 2, "MU_PAJAK", FieldValue(true)), MAUANGSAVE::SAVED);
    EXPECT_EQ(flags(), "FTF");
    ASSERT_EQ(MAUANGSAVECELL(nullptr, s, 3, "MU_PAJAK", FieldValue(true)), MAUANGSAVE::SAVED);
    EXPECT_EQ(flags(), "FFT");
    // Taking the flag off its holder does not leave the table without a tax currency: "FFT"
    // becomes "TFF", with the base taking over.
    ASSERT_EQ(MAUANGSAVECELL(nullptr, s, 3, "MU_PAJAK", FieldValue(false)), MAUANGSAVE::SAVED);
    EXPECT_EQ(flags(), "TFF");
    // Flagging the base clears the others as well.
    ASSERT_EQ(MAUANGSAVECELL(nullptr, s, 2, "MU_PAJAK", FieldValue(true)), MAUANGSAVE::SAVED);
    ASSERT_EQ(MAUANGSAVECELL(nullptr, s, 1, "MU_PAJAK", FieldValue(true)), MAUANGSAVE::SAVED);
    EXPECT_EQ(flags(), "TFF");
    for (uint32_t r = 1; r <= 3; ++r) EXPECT_FALSE(area("G_MAUANG").table().recordLockedByOther(r));
}

TEST_F(CurrencyTest, DirectionAndDecimalsRefusedWhileInUse) {
    DBSERVER s(folder() + "/G_MAUANG.DU2", true, false, "MUSERVER");
    // Unused: both change.
    EXPECT_EQ(MAUANGSAVECELL(nullptr, s, 2, "MU_KALI", FieldValue(false)), MAUANGSAVE::SAVED);
    EXPECT_EQ(MAUANGSAVECELL(nullptr, s, 2, "DECIMAL", FieldValue(0.0)), MAUANGSAVE::SAVED);
    // "F0" is the state every refused change below must leave: direction false, no decimals.
    EXPECT_EQ(field("G_MAUANG", 2, "MU_KALI") + field("G_MAUANG", 2, "DECIMAL"), "F0");
    // Each case holds one row that uses currency 2 and the line the refusal must quote for it.
    struct Use {
        const char* alias;
        Row row;
        std::string first;
    } uses[] = {
        {"G_JURNEX", {{"JURNAL_ID", 7.0}, {"MAUANG_ID", 2.0}, {"DBF_VLD", std::string(DBF_VLD_MARK)}}, "Journal: ID# 7"},
        {"G_JURREX", {{"JURREK_ID", 4.0}, {"MAUANG_ID", 2.0}}, "Journal Recurrence: ID# 4"},
        {"G_AKTTTP", {{"KODE", std::string("MOBIL-1")}, {"MAUANG_ID", 2.0}}, "Fixed Asset: MOBIL-1"},
        {"G_KURSMA", {{"MAUANG_ID", 2.0}, {"BULAN", 5.0}, {"KURS", 15000.0}}, "Exchange Rate: Month 5"},
    };
    for (const Use& u : uses) {
        WorkArea& a = area(u.alias);
        add(a, u.row);
        // Noted straight after the append, while the area still stands on the new row, so that the
        // row can be found again after the saves.
        const uint32_t rec = a.recno();
        boxes_.boxes.clear();
        // True and 2 both differ from the stored "F0", so these are real changes and not repeats
        // of the present value.
        EXPECT_EQ(MAUANGSAVECELL(nullptr, s, 2, "MU_KALI", FieldValue(true)), MAUANGSAVE::REFUSED) << u.alias;
        EXPECT_EQ(MAUANGSAVECELL(nullptr, s, 2, "DECIMAL", FieldValue(2.0)), MAUANGSAVE::REFUSED) << u.alias;
        ASSERT_EQ(boxes_.boxes.size(), 2u);
        EXPECT_EQ(boxes_.boxes[0].text, "The rate direction of Currency: USD cannot be changed, still being used by "
                                        "Database: \r\n" + u.first + " !");
        EXPECT_NE(boxes_.boxes[1].text.find("The decimals of Currency: USD"), std::string::npos);
        EXPECT_EQ(field("G_MAUANG", 2, "MU_KALI") + field("G_MAUANG", 2, "DECIMAL"), "F0");
        // Taken away again: the next use is tested alone.
        a.goTo(rec);
        // A deletion date is enough to end the use. The record has to be locked for the write,
        // then flushed and released before the next case runs.
        ASSERT_TRUE(a.lockRecord());
        a.fieldPut("TGL_HAPUS", FieldValue(Date::fromYmd(2024, 1, 1)));
        a.flush();
        a.unlockAll();
    }
    // A zero rate does not count; the code may change while in use.
    rate(2, 6, 0);
    EXPECT_EQ(MAUANGSAVECELL(nullptr, s, 2, "MU_KALI", FieldValue(true)), MAUANGSAVE::SAVED);
    EXPECT_EQ(MAUANGSAVECELL(nullptr, s, 2, "DECIMAL", FieldValue(9.0)), MAUANGSAVE::REFUSED);  // beyond 4
}

// The journal added here names no currency at all, yet it blocks the base currency's decimals. The
// same kind of change succeeds just before it exists.
TEST_F(CurrencyTest, BaseDecimalsRefusedOnceAJournalExists) {
    DBSERVER s(folder() + "/G_MAUANG.DU2", true, false, "MUSERVER");
    EXPECT_EQ(MAUANGSAVECELL(nullptr, s, 1, "DECIMAL", FieldValue(0.0)), MAUANGSAVE::SAVED);
    add(area("G_JURNAL"), {{"ID", 12.0}, {"TANGGAL", Date::fromYmd(2024, 3, 1)}});
    EXPECT_EQ(MAUANGSAVECELL(nullptr, s, 1, "DECIMAL", FieldValue(2.0)), MAUANGSAVE::REFUSED);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("Journal: ID# 12"), std::string::npos) << boxes_.boxes[0].text;
    EXPECT_EQ(field("G_MAUANG", 1, "DECIMAL"), "0");
}

// The other workstation: holds a row of the currencies locked until told to let go.
TEST(CurrencyChild, HoldRow) {
    const char* dir = childproc::role("KV_MAUANG_DIR");
    // In an ordinary run the role is not set, and the test skips instead of waiting for a release
    // file that nobody creates.
    if (!dir) KV_HELPER_SKIP("runs as the second workstation only");
    const std::string native = dir;
    const char* file = std::getenv("KV_MAUANG_FILE");
    const uint32_t recno = static_cast<uint32_t>(std::atoi(std::getenv("KV_MAUANG_REC")));
    WorkAreas::global().setDeletedHidden(true);
    DBSERVER s(native + "/" + file, true, false, "HOLDER");
    // A different user number from the parent's, whose own changes are stamped "1".
    useractive_set(2);
    ASSERT_TRUE(s.GOTO(recno));
    ASSERT_TRUE(s.CHECKRLOCK(nullptr, false));
    // Announced only once the lock is held; any earlier and the parent could try its save while
    // the row was still free.
    childproc::touch(native + "/held");
    ASSERT_TRUE(childproc::wait_for_file(native + "/release"));
    s.UNLOCK(recno);
    WorkAreas::global().closeAll();
}

TEST_F(CurrencyTest, RowHeldElsewhereIsNeverWritten) {
    DBSERVER s(folder() + "/G_MAUANG.DU2", true, false, "MUSERVER");
    const pid_t child = childproc::spawn("CurrencyChild.HoldRow", {{"KV_MAUANG_DIR", folder()},
                                                                   {"KV_MAUANG_FILE", "G_MAUANG.DU2"},
                                                                   {"KV_MAUANG_REC", "3"}});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(childproc::wait_for_file(folder() + "/held"));
    // A held row gives LOCKED, distinct from the REFUSED of a broken rule, and neither the code
    // nor the changing user is written.
    EXPECT_EQ(MAUANGSAVECELL(nullptr, s, 3, "KODE", FieldValue(std::string("SGD"))), MAUANGSAVE::LOCKED);
    EXPECT_EQ(field("G_MAUANG", 3, "KODE"), "JPY");
    EXPECT_EQ(field("G_MAUANG", 3, "UBAH_OLEH"), "");
    // The tax walk leaves the held currency flagged as it was and says so.
    area("G_MAUANG").flush();
    boxes_.boxes.clear();
    // The result concerns the row being flagged: currency 2 is free, so the save succeeds even
    // though the walk cannot write the held currency 3.
    EXPECT_EQ(MAUANGSAVECELL(nullptr, s, 2, "MU_PAJAK", FieldValue(true)), MAUANGSAVE::SAVED);
    EXPECT_FALSE(MAUANGHAPUS(nullptr, s, 3));  // the held currency is not deleted either
    EXPECT_EQ(liveRows("G_MAUANG", "ID", 3), 1);
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_NE(boxes_.boxes.back().text.find("record locked by"), std::string::npos) << boxes_.boxes.back().text;
    // The release must come before the wait, because the child ends only after it sees this file.
    // Its exit code 0 then confirms that its own checks passed.
    childproc::touch(folder() + "/release");
    EXPECT_EQ(childproc::wait(child), 0);
    boxes_.boxes.clear();
    // The same save that was LOCKED now goes through, which shows that the lock was the only
    // obstacle.
    EXPECT_EQ(MAUANGSAVECELL(nullptr, s, 3, "KODE", FieldValue(std::string("SGD"))), MAUANGSAVE::SAVED);
    EXPECT_EQ(field("G_MAUANG", 3, "KODE"), "SGD");
}

// The other workstation: flags currency 3 as the tax currency when told to.
TEST(CurrencyChild, FlagTax) {
    const char* dir = childproc::role("KV_MUPAJAK_DIR");
    if (!dir) KV_HELPER_SKIP("runs as the second workstation only");
    const std::string native = dir;
    WorkAreas::global().setDeletedHidden(true);
    DBSERVER s(native + "/G_MAUANG.DU2", true, false, "FLAGGER");
    useractive_set(2);
    // The table is already open when the child reports ready, so after the go signal little but
    // the save itself remains and the two processes can overlap.
    childproc::touch(native + "/ready");
    ASSERT_TRUE(childproc::wait_for_file(native + "/go"));
    EXPECT_EQ(MAUANGSAVECELL(nullptr, s, 3, "MU_PAJAK", FieldValue(true)), MAUANGSAVE::SAVED);
    WorkAreas::global().closeAll();
}

// Either process may write last, so the test does not ask which currency ends up flagged, only
// that exactly one is.
TEST_F(CurrencyTest, TwoWorkstationsFlaggingLeaveOneTaxCurrency) {
    DBSERVER s(folder() + "/G_MAUANG.DU2", true, false, "MUSERVER");
    const pid_t child = childproc::spawn("CurrencyChild.FlagTax", {{"KV_MUPAJAK_DIR", folder()}});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(childproc::wait_for_file(folder() + "/ready"));
    childproc::touch(folder() + "/go");
    EXPECT_EQ(MAUANGSAVECELL(nullptr, s, 2, "MU_PAJAK", FieldValue(true)), MAUANGSAVE::SAVED);
    // The child must have finished before the flags are counted, or its walk could still be under
    // way.
    EXPECT_EQ(childproc::wait(child), 0);
    int flagged = 0;
    for (uint32_t r = 1; r <= 3; ++r) flagged += field("G_MAUANG", r, "MU_PAJAK") == "T" ? 1 : 0;
    EXPECT_EQ(flagged, 1);
}

}  // namespace
