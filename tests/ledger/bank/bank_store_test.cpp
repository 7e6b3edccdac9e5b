/*
 * Checks the functions that write bank dates and reconciliation items by calling them on the
 * standard rows and reading the fields back from the work areas. Every write names both the
 * account and the record number, and its result tells whether it was written, refused because the
 * record no longer fits, refused as locked, or refused for another month. Most tests run in one
 * process; the last forks a child that acts as a second workstation and holds a record lock, with
 * two pipes keeping both sides in step.
 */
#include "common/child_workstation.h"
#include "bank_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include "db/access/append_lock.h"
#include "db/access/seek.h"
#include "ledger/bank/bank_store.h"

using namespace bankrec;

// Both readers move the record pointer of the shared area, so a test must position it again before
// reading another record.
class BankStoreTest : public BankTest {
protected:
    Date jurnexBank(uint32_t recno) {
        WorkArea& a = kvset::need("G_JURNEX");
        a.goTo(recno);
        return kvset::date(a, "BANK_REKON");
    }
    // Returns the shared area itself, not a copy of the row: a later call with another number also
    // changes what an earlier reference reads. The using line below keeps the base class's item,
    // which adds rows, from being hidden by this overload.
    WorkArea& item(uint32_t recno) {
        WorkArea& a = kvset::need("G_BANREK");
        a.goTo(recno);
        return a;
    }
    using BankTest::item;
    std::string jurnexPath() const { return folder() + "/G_JURNEX.DU2"; }
};

TEST_F(BankStoreTest, BankDateOfAJournalLineIsWrittenAloneAndReadBack) {
    standardBook();
    WorkArea& l = kvset::need("G_JURNEX");
    l.goTo(jMarch);
    // Remarks and amount are joined into one string, so a single comparison after the write shows
    // that neither changed.
    const std::string before = kvset::str(l, "CATATAN") + std::to_string(kvset::num(l, "NILAI"));
    EXPECT_EQ(UPDATEJURNEX(nullptr, 501, jMarch, ymd(2024, 3, 31)), Write::Written);
    EXPECT_EQ(jurnexBank(jMarch), ymd(2024, 3, 31));
    l.goTo(jMarch);
    EXPECT_EQ(kvset::str(l, "CATATAN") + std::to_string(kvset::num(l, "NILAI")), before);
    // The write must give its record lock back, or other workstations could not edit the line.
    EXPECT_FALSE(l.recordLocked(jMarch));
    Date stored;
    ASSERT_TRUE(STOREDJURNEX(501, jMarch, stored));
    EXPECT_EQ(stored, ymd(2024, 3, 31));
    EXPECT_EQ(JURNEXCLEAR(nullptr, 501, jMarch), Write::Written);
    EXPECT_TRUE(jurnexBank(jMarch).empty());
}

// A row's record number that now points at another account's line, or at a deleted
// item, is refused without writing.
TEST_F(BankStoreTest, RecordOfAnotherAccountOrDeletedIsRefused) {
    standardBook();
    const uint32_t kasLine = line(ymd(2024, 3, 9), 0, kKas, true, 5);
    EXPECT_EQ(UPDATEJURNEX(nullptr, 501, kasLine, ymd(2024, 3, 10)), Write::Changed);
    EXPECT_TRUE(jurnexBank(kasLine).empty());
    // A number past the end of the table gives the same result as a record of the wrong account.
    EXPECT_EQ(UPDATEJURNEX(nullptr, 501, 99999, ymd(2024, 3, 10)), Write::Changed);
    EXPECT_EQ(UPDATEBANREK(nullptr, 501, bDeleted, ymd(2024, 3, 10), "x", rt::Decimal(1), {}), Write::Changed);
    EXPECT_EQ(kvset::trimmed(item(bDeleted), "CATATAN"), "gone");
    // bMarch belongs to 501, so asking for it under 502 must leave its bank date at 20 March.
    EXPECT_EQ(UPDATEBANREK2(nullptr, 502, bMarch, ymd(2024, 3, 10)), Write::Changed);
    EXPECT_EQ(kvset::date(item(bMarch), "BANK_TGL"), ymd(2024, 3, 20));
}

TEST_F(BankStoreTest, ItemEditStoresSideAmountAndStamp) {
    standardBook();
    // Differs from the set-up's user 1, so the change stamp can only come from the edits below.
    useractive_set(4);
    struct Case {
        long long debet, kredit;
        bool side;
        long long nilai;
    } cases[] = {{25, 0, true, 25}, {0, 12, false, 12}, {0, 0, false, 0}};
    // The same record is rewritten three times, so the side has to flip from debit to credit. With
    // both amounts zero it is stored as credit with NILAI 0.
    for (const Case& c : cases) {
        ASSERT_EQ(UPDATEBANREK(nullptr, 501, bMarch, ymd(2024, 3, 21), "charges", rt::Decimal(c.debet),
                               rt::Decimal(c.kredit)),
                  Write::Written);
        WorkArea& b = item(bMarch);
        EXPECT_EQ(kvset::logical(b, "DEBET"), c.side);
        EXPECT_EQ(kvset::dec(b, "NILAI"), rt::Decimal(c.nilai));
        EXPECT_EQ(kvset::num(b, "UBAH_OLEH"), 4);
        EXPECT_FALSE(kvset::date(b, "TGL_UBAH").empty());
    }
    const StoredItem s = STOREDBANREK(501, bMarch);
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.bank, ymd(2024, 3, 21));
    EXPECT_EQ(s.ubahOleh, rt::Decimal(4));
    // F2's write: the bank date only, no stamp.
    useractive_set(5);
    ASSERT_EQ(UPDATEBANREK2(nullptr, 501, bCarriedOpen, ymd(2024, 3, 15)), Write::Written);
    EXPECT_EQ(kvset::date(item(bCarriedOpen), "BANK_TGL"), ymd(2024, 3, 15));
    // This row was not edited before, so 0 means no stamp; a stamping write would have left 5.
    EXPECT_EQ(kvset::num(item(bCarriedOpen), "UBAH_OLEH"), 0);
}

TEST_F(BankStoreTest, NewAndCopiedItems) {
    standardBook();
    const uint32_t fresh = BANREKAPPEND(nullptr, 501, 1, 3);
    ASSERT_GT(fresh, 0u);
    WorkArea& b = item(fresh);
    EXPECT_EQ(kvset::num(b, "BULAN"), 3);
    EXPECT_EQ(kvset::num(b, "DIVISI_ID"), 1);
    // A new item starts on the debit side although its amount is 0, unlike an edit with two zero
    // amounts.
    EXPECT_TRUE(kvset::logical(b, "DEBET"));
    EXPECT_EQ(kvset::num(b, "NILAI"), 0);
    EXPECT_TRUE(kvset::date(b, "ACC_TGL").empty());
    EXPECT_EQ(kvset::num(b, "INPUT_OLEH"), 1);
    // A copy of February's credit 15 of the 27th keeps date, side, amount and remarks.
    NewItem src{ymd(2024, 2, 27), "admin", {}, rt::Decimal(15)};
    const uint32_t a = BANREKAPPEND(nullptr, 501, 0, 3, &src);
    // The same source again must append a second record rather than reuse the first.
    const uint32_t c = BANREKAPPEND(nullptr, 501, 0, 3, &src);
    ASSERT_TRUE(a && c && a != c);
    WorkArea& n = item(a);
    EXPECT_EQ(kvset::date(n, "BANK_TGL"), ymd(2024, 2, 27));
    EXPECT_FALSE(kvset::logical(n, "DEBET"));
    EXPECT_EQ(kvset::num(n, "NILAI"), 15);
    EXPECT_EQ(kvset::trimmed(n, "CATATAN"), "admin");
    // The copy belongs to the month passed in, 3, although its bank date stays in February.
    EXPECT_EQ(kvset::num(n, "BULAN"), 3);
    EXPECT_FALSE(n.recordLocked(a));
}

TEST_F(BankStoreTest, DeleteOnlyItemsOfTheMonth) {
    standardBook();
    // Carried items return their stored month 0, which does not match 3, so the delete below is
    // refused.
    EXPECT_EQ(BANREKMONTH(501, bCarriedOpen), 0);
    EXPECT_EQ(BANREKDELETE(nullptr, 501, bCarriedOpen, 3), Write::NotThisMonth);
    EXPECT_EQ(BANREKDELETE(nullptr, 501, bFeb, 3), Write::NotThisMonth);
    EXPECT_EQ(BANREKDELETE(nullptr, 501, bMarch, 3), Write::Written);
    // Deleting sets TGL_HAPUS and leaves the record in place, which is why its fields can still be
    // read.
    EXPECT_FALSE(kvset::date(item(bMarch), "TGL_HAPUS").empty());
    // A deleted item gives -1, distinct from the 0 of a carried one.
    EXPECT_EQ(BANREKMONTH(501, bMarch), -1);
    EXPECT_EQ(BANREKDELETE(nullptr, 501, bMarch, 3), Write::Changed);
}

// Another workstation holds the journal line: the edit is refused as locked (the
// journal lines keep no holder field to name), nothing is written and the stored value is what the row goes back to. What it
// stores is seen here at the next read.
TEST_F(BankStoreTest, LineHeldByAnotherWorkstation) {
    standardBook();
    const uint32_t rec = jMarch;
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child reports on ready that it holds the lock; the parent tells it on done to let go.
    ASSERT_EQ(::pipe(done), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Drops the areas inherited through the fork and opens the line file anew, so the child
        // works with handles of its own.
        WorkAreas::global().closeAll();
        kvset::open(jurnexPath(), "G_JURNEX", true, false);
        useractive_set(7);
        const bool wrote = UPDATEJURNEX(nullptr, 501, rec, ymd(2024, 3, 11)) == Write::Written;
        ALIASSELECT sel("G_JURNEX");
        VOGOTO(rec, false);
        // UPDATEJURNEX has released its own lock by now, so the record is locked again here and
        // stays so while the child waits on the pipe.
        const bool locked = CHECKRLOCK(nullptr, false);
        (void)!::write(ready[1], wrote && locked ? "1" : "0", 1);
        char c = 0;
        (void)!::read(done[0], &c, 1);
        // Ends the child at once, without running the test framework's remaining code or exit
        // handlers a second time.
        _exit(0);
    }
    char c = 0;
    // Blocks until the child has written 11 March and tried its lock; without this wait the
    // parent's update could come first.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    // Empties the recorded message boxes so that the last one must stem from the refused update.
    boxes_.clear();
    EXPECT_EQ(UPDATEJURNEX(nullptr, 501, rec, ymd(2024, 3, 12)), Write::Locked);
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_NE(boxes_.boxes.back().text.find("record locked"), std::string::npos) << boxes_.boxes.back().text;
    Date stored;
    ASSERT_TRUE(STOREDJURNEX(501, rec, stored));
    // The child's date, not the refused 12 March: reading the stored value works while the record
    // is locked.
    EXPECT_EQ(stored, ymd(2024, 3, 11));
    (void)!::write(done[1], "x", 1);
    int status = 0;
    childws::reap(pid, &status);
    // With the child gone its lock is gone too, so the same call now succeeds.
    EXPECT_EQ(UPDATEJURNEX(nullptr, 501, rec, ymd(2024, 3, 12)), Write::Written);
    EXPECT_EQ(jurnexBank(rec), ymd(2024, 3, 12));
}
