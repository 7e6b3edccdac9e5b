// Appends, commits and unlocks with bounded retries, record locks whose holder
// is written into the row (with a second process holding the lock), and the
// audit stamps.
#include <signal.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>

#include "common/child_workstation.h"
#include "access_fixture.h"
#include "child_process.h"
#include "db/access/append_lock.h"
#include "db/schema/dbindex.h"
#include "db/access/fieldaccess.h"
#include "db/access/seek.h"
#include "db/access/softdelete.h"
#include "db/access/workareas.h"
#include "platform/runtime/date_text.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/posix_io.h"

namespace {

// Drives the appends, commits, unlocks and record locks of the access layer on small real tables,
// and judges them by the return value, the recorded boxes, the status texts and what the file then
// holds. The fixture fills a users table and makes user 3 the active one, so stamps and lock
// messages have names to show. Rival workstations are separate processes: a raw lock holder spoken
// to over a link, this binary run again as one of the child tests and steered by marker files, and
// a fork that kills itself in the middle of a batch. In these tests a rival has its lock or has
// died before the call under test runs, except where both sides append at once.
class StatusRecorder : public StatusBarInfo {
public:
    // Texts are kept in the order shown, so texts[0] is the first try and back() the latest; the
    // second argument is dropped.
    void SETTEXT(const std::string& text, const std::string&) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// The order and widths of these two fields matter: catatan_in_file() reads CATATAN at a fixed byte
// offset that follows from them. audited() puts the owner, deletion and stamp fields behind them.
std::vector<FieldSpec> karinf() {
    return audited({{"KARYAW_ID", 'N', 8, 0}, {"CATATAN", 'C', 20, 0}});
}
const std::vector<FieldSpec> kSecuri = {{"ID", 'N', 3, 0}, {"USER", 'C', 10, 0}, {"PEMILIK", 'C', 30, 0}};

// The users table: 3 ANI, 7 BUDI.
void fill_users(const std::string& folder) {
    // An ASSERT here leaves just this helper, not the SetUp() that calls it. The table stays open
    // afterwards, and lock messages look up the holder's name in it.
    ASSERT_TRUE(VOOPEN("G_SECURI.DU2", "G_SECURI", {}, folder, true));
    for (auto [id, name] : {std::pair{3.0, "ANI"}, std::pair{7.0, "BUDI"}}) {
        // The false keeps the locks of earlier appends, so both new rows are still locked at the
        // commit and are let go together by VOUNLOCKDB().
        ASSERT_TRUE(VOAPPEND(nullptr, false, true));
        VOFIELDPUT("ID", id);
        VOFIELDPUT("USER", std::string(name));
    }
    ASSERT_TRUE(VOCOMMITDB());
    ASSERT_TRUE(VOUNLOCKDB());
}

class AppendLockTest : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        // Both tables must exist on disk before fill_users() opens the second one. G_KARINF is
        // left closed, as the tests open it in the mode they need.
        create("G_KARINF.DU2", karinf());
        create("G_SECURI.DU2", kSecuri);
        fill_users(folder_);
        ALIASSECURISET("G_SECURI");
        // From here on the active user is 3 (ANI): audit stamps and lock owners written by this
        // process are expected to carry that number.
        useractive_set(3);
        // Hands out the address of a member, so TearDown() has to take it back before the fixture
        // object goes.
        MAININFOSET(&status_);
    }
    void TearDown() override {
        // Cleared before the base class closes the work areas, so nothing done there or later
        // reaches a recorder that is about to be destroyed.
        MAININFOSET(nullptr);
        AccessTest::TearDown();
    }
    StatusRecorder status_;
};

TEST_F(AppendLockTest, AppendMarksLocksAndStandsOnTheNewRecord) {
    // This table has the two fields an append fills by itself: DBF_VLD gets the mark and IMP_OWNID
    // a zero.
    create("G_JURNAL.DU2", {{"ID", 'N', 15, 0}, {"DBF_VLD", 'C', 4, 0}, {"IMP_OWNID", 'N', 5, 0}});
    ASSERT_TRUE(VOOPEN("G_JURNAL.DU2", "G_JURNAL", {}, folder_, true));
    ASSERT_TRUE(VOAPPEND(nullptr, false, true));
    WorkArea* a = CURRENTAREA();
    EXPECT_EQ(a->recno(), 1u);
    EXPECT_EQ(VOFIELDGET("DBF_VLD"), FieldValue(std::string(DBF_VLD_MARK)));
    EXPECT_EQ(VOFIELDGET("IMP_OWNID"), FieldValue(0.0));
    EXPECT_TRUE(a->recordLocked(1));
    // release-locks FALSE keeps the header locked while a line is appended
    ASSERT_TRUE(VOAPPEND(nullptr, false, true));
    EXPECT_TRUE(a->recordLocked(1));
    EXPECT_TRUE(a->recordLocked(2));
    // With release-locks true the append first lets the earlier rows go: rows 1 and 2 were locked,
    // and afterwards row 1 is free while the new row 3 is held.
    ASSERT_TRUE(VOAPPEND(nullptr, true, true));
    EXPECT_FALSE(a->recordLocked(1));
    EXPECT_TRUE(a->recordLocked(3));
}

TEST_F(AppendLockTest, AppendOnTableWithoutMarkFieldsWritesNeither) {
    ASSERT_TRUE(VOOPEN("G_KARINF.DU2", "G_KARINF", {}, folder_, true));
    ASSERT_TRUE(VOAPPEND(nullptr, false, true));
    // A fresh numeric field reads as 0. The table has neither DBF_VLD nor IMP_OWNID, and their
    // absence must not bring up a box.
    EXPECT_EQ(VOFIELDGET("KARYAW_ID"), FieldValue(0.0));
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(AppendLockTest, RefusedAppendIsBoxedOnceAndRetriesAreBounded) {
    ASSERT_TRUE(VOOPEN2("G_KARINF.DU2", "G_KARINF", {}, folder_, true, true));  // read-only
    std::vector<uint32_t> pauses;
    // Records the pauses instead of sleeping, so that an empty list at the end proves no second
    // try was made.
    dbaccess::set_retry_pause([&](uint32_t ms) { pauses.push_back(ms); });
    LANGUAGESET(2);
    EXPECT_FALSE(VOAPPEND(nullptr, false, false));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    // rfind(..., 0) == 0 is a "starts with" test; the rest of the box may vary.
    EXPECT_EQ(boxes_.boxes[0].text.rfind("System failed adding new record to file G_KARINF.DU2 !\r\n", 0), 0u)
        << boxes_.boxes[0].text;
    EXPECT_TRUE(VOAPPENDSAID());
    boxes_.clear();
    LANGUAGESET(1);
    EXPECT_FALSE(VOAPPEND(nullptr, false, true));
    ASSERT_EQ(boxes_.boxes.size(), 1u);  // a table open read-only is not tried again
    const std::string& text = boxes_.boxes[0].text;
    EXPECT_EQ(text.rfind("Sistem gagal menambah record baru pada file G_KARINF.DU2 !\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("hanya-baca"), std::string::npos) << text;
    // The tail "Tries: 1 times" is 14 characters long, hence the 14.
    EXPECT_EQ(text.substr(text.size() - 14), "Tries: 1 times") << text;
    EXPECT_TRUE(pauses.empty());
    EXPECT_EQ(CURRENTAREA()->lastRec(), 0u);
}

// Another workstation in a process of its own holding one kind of lock of G_KARINF.DU2
// (raw, as another program or a stopped workstation holds it) until told to go.
class TableHolder {
public:
    // APPEND bars new rows, TABLE locks the whole file, and the two ROW kinds lock row 1. They
    // differ in whether the holder also marks itself as the lock's owner.
    enum Hold { APPEND, TABLE, ROW_UNSTAMPED, ROW_STAMPED };
    TableHolder(const std::string& native, Hold hold) {
        ::signal(SIGPIPE, SIG_IGN);
        // The table is opened inside the child, because the lock has to belong to another process
        // to stand in this one's way.
        station_.start([native, hold](childws::ChildLink& link) {
            auto t = DbfTable::open(native + "/G_KARINF.DU2", {OpenMode::Shared, false});
            bool held = false;
            switch (hold) {
                // One byte at offset 0x40000000 (1 GiB) is far beyond the data of this small
                // table, so the lock covers no row: it stands for the right to append.
                case APPEND: {
                    // The append lock of a table without an index file (the plain scheme).
                    held = tableio::lockRange(t->fd(), 0x40000000ull, 1, true) == tableio::RangeLock::Taken;
                    break;
                }
                case TABLE: held = t->lockFile(); break;
                // The owner fields keep what an earlier holder wrote, so a reader must not take
                // them for the name of the present holder.
                case ROW_UNSTAMPED: held = t->lockRecord(1); break;
                case ROW_STAMPED:
                    // The lock comes first and the owner mark second; the answer sent to the test
                    // reports the lock alone.
                    held = t->lockRecord(1);
                    t->markLockOwner(1);
                    break;
            }
            // Tells the test whether the lock was taken, then waits with the table still open,
            // since closing it would end the lock.
            link.say(held ? 'y' : 'n');
            link.hear();
            return 0;
        });
        // Waits up to 60 seconds for the child's word. The constructor cannot fail the test
        // itself, so the test checks answer() for 'y' before relying on the lock.
        answer_ = station_.hear(60000);
    }
    char answer() const { return answer_; }
    // Ends the child also when an ASSERT leaves the test early, so a hold does not outlast its
    // case.
    ~TableHolder() { station_.end(30000); }

private:
    childws::ChildWorkstation station_;
    char answer_ = 0;
};

// Each hold of the table against the append, the record lock and a write: one box
// each, within the bound, saying the hold as it is (a lock of the whole table names
// nobody; a row's owner fields name its holder only when the holder wrote them under
// its lock), the file named as on disk.
TEST_F(AppendLockTest, EveryHoldOfATableIsSaidOnceWithinTheBoundAsItIs) {
    ASSERT_TRUE(VOOPEN("G_KARINF.DU2", "G_KARINF", {}, folder_, true));
    // Row 1 carries BUDI's earlier lock: a stale owner.
    ASSERT_TRUE(VOAPPEND(nullptr, true, true));
    // Number, date and time are the very ones expected in the ROW_STAMPED message. Both row cases
    // thus meet the same BUDI fields, and just the holder's mark decides whether he is named.
    VOFIELDPUT("KARYAW_ID", 1.0);
    VOFIELDPUT("KUNCI_OLEH", 7.0);
    VOFIELDPUT("TGL_KUNCI", Date::fromYmd(2024, 2, 1));
    VOFIELDPUT("JAM_KUNCI", std::string("07:40:19"));
    ASSERT_TRUE(VOCOMMITDB());
    ASSERT_TRUE(VOUNLOCKDB());
    // This closes the users table as well, which is why the loop opens it again: the name BUDI
    // comes from there.
    WorkAreas::global().closeAll();
    // setBound() returns the bound it replaces; it is kept for the last line of the test to put
    // back.
    const int bound = CdxLockWait::setBound(1500);
    struct Case {
        TableHolder::Hold hold;
        const char* appendSays;  // empty: the append goes through
        // Null means the record lock is not tried: a hold on appending says nothing about row 1.
        const char* lockSays;
    };
    // A lock on row 1 does not bar a new row, so both row cases append without a box; the table
    // lock stops the append and the record lock alike.
    const Case cases[] = {
        {TableHolder::APPEND, "Workstation lain memegang kunci tabel ini", nullptr},
        {TableHolder::TABLE, "workstation lain memegang kunci seluruh tabel G_KARINF.DU2",
         ", record 1: workstation lain memegang kunci seluruh tabel G_KARINF.DU2"},
        {TableHolder::ROW_UNSTAMPED, "", ", record sedang dikunci oleh workstation lain !"},
        {TableHolder::ROW_STAMPED, "", ", record sedang dikunci oleh : BUDI 01/02/2024 07:40:19 !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.hold));
        // Built anew in each round and destroyed at its end, after the areas are closed. The
        // tables are opened once the hold stands, as a workstation arriving later would find it.
        TableHolder holder(native_, c.hold);
        ASSERT_EQ(holder.answer(), 'y');
        ASSERT_TRUE(VOOPEN("G_SECURI.DU2", "G_SECURI", {}, folder_, true));
        ASSERT_TRUE(VOOPEN("G_KARINF.DU2", "G_KARINF", {}, folder_, true));
        // Taken before the append, for the check at the end of the round of whether the file grew.
        const uint32_t rows = CURRENTAREA()->lastRec();
        boxes_.clear();
        const auto began = std::chrono::steady_clock::now();
        const bool appended = VOAPPEND(nullptr, false, true);
        const auto took = std::chrono::steady_clock::now() - began;
        EXPECT_LT(took, std::chrono::seconds(15));
        if (std::string(c.appendSays).empty()) {
            EXPECT_TRUE(appended);
            EXPECT_TRUE(boxes_.boxes.empty());
            // The new row is committed and unlocked, so that the record lock tried next meets no
            // lock of this process.
            VOFIELDPUT("KARYAW_ID", 9.0);
            ASSERT_TRUE(VOCOMMITDB());
            ASSERT_TRUE(VOUNLOCKDB());
        } else {
            EXPECT_FALSE(appended);
            ASSERT_EQ(boxes_.boxes.size(), 1u);
            const std::string& text = boxes_.boxes[0].text;
            EXPECT_EQ(text.rfind("Sistem gagal menambah record baru pada file G_KARINF.DU2 !\r\n", 0), 0u) << text;
            EXPECT_NE(text.find(c.appendSays), std::string::npos) << text;
            // The box must give the name on disk, G_KARINF.DU2, and not a name with the usual
            // table extension.
            EXPECT_EQ(text.find(".DBF"), std::string::npos) << text;
        }
        if (c.lockSays) {
            // A successful append stands on the new row, so the test goes back to row 1, the one
            // the holder has.
            ASSERT_TRUE(VOGOTO(1, false));
            boxes_.clear();
            // With the program's own pauses 50 tries take some 21 s; the bound (1.5 s
            // here) ends them first.
            if (c.hold == TableHolder::ROW_UNSTAMPED) dbaccess::set_retry_pause({});
            const auto lockBegan = std::chrono::steady_clock::now();
            // The last argument false asks for an answer instead of the end of the program. Of up
            // to 50 tries just the final one may show a box.
            EXPECT_FALSE(CHECKRLOCKEX(nullptr, 50, false));
            EXPECT_LT(std::chrono::steady_clock::now() - lockBegan, std::chrono::seconds(12));
            // The pauses are switched off again before the next case, or its retries would really
            // sleep.
            dbaccess::set_retry_pause([](uint32_t) {});
            ASSERT_EQ(boxes_.boxes.size(), 1u);
            EXPECT_EQ(boxes_.boxes[0].text.rfind(std::string("[CheckRLock] Alias : G_KARINF") + c.lockSays, 0), 0u)
                << boxes_.boxes[0].text;
            if (c.hold == TableHolder::TABLE) {
                // A write under the table lock says the lock, not the rule of writes.
                try {
                    CURRENTAREA()->fieldPut("CATATAN", FieldValue(std::string("x")));
                    ADD_FAILURE() << "a write under another workstation's table lock went through";
                } catch (const DbfError& e) {
                    EXPECT_NE(e.message(false).find("workstation lain memegang kunci seluruh tabel"),
                              std::string::npos)
                        << e.message(false);
                }
            }
        }
        // Under TABLE the row count grows although VOAPPEND() answered FALSE: the refusal comes
        // after the file has taken the row. Under APPEND the count stays as it was.
        EXPECT_EQ(CURRENTAREA()->lastRec() > rows, std::string(c.appendSays).empty() || c.hold == TableHolder::TABLE);
        WorkAreas::global().closeAll();
    }
    CdxLockWait::setBound(bound);
}

TEST_F(AppendLockTest, CommitFailuresAreCountedThenReportedAsFalse) {
    ASSERT_TRUE(VOOPEN("G_KARINF.DU2", "G_KARINF", {}, folder_, true));
    std::vector<uint32_t> pauses;
    dbaccess::set_retry_pause([&](uint32_t ms) { pauses.push_back(ms); });
    // The hook makes each commit attempt fail, so the loop runs to its limit of 10.
    dbaccess::set_commit_fault([] { return true; });
    EXPECT_FALSE(VOCOMMITDB());  // no end of the program: the caller reports and stops
    ASSERT_EQ(status_.texts.size(), 10u);
    EXPECT_EQ(status_.texts[0], "Trying to commit records on alias : G_KARINF, times: 1");
    EXPECT_EQ(status_.texts[9], "Trying to commit records on alias : G_KARINF, times: 10");
    // Ten tries have nine gaps between them; no pause follows the last one. The loop below checks
    // that the pauses do not get shorter.
    ASSERT_EQ(pauses.size(), 9u);
    for (size_t i = 1; i < pauses.size(); ++i) EXPECT_GE(pauses[i], pauses[i - 1]);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("G_KARINF"), std::string::npos);

    // The hook answers true while the counter goes 3, 2, 1 and false at 0, so the fourth try
    // commits. Failures that are overcome must not leave a box.
    int failures = 3;
    dbaccess::set_commit_fault([&] { return failures-- > 0; });
    boxes_.clear();
    EXPECT_TRUE(VOCOMMITDB());
    EXPECT_TRUE(boxes_.boxes.empty());

    // The commit hook is used up by now and answers false, so what fails here is the unlock alone.
    dbaccess::set_unlock_fault([] { return true; });
    EXPECT_FALSE(VOUNLOCKDB());
    EXPECT_EQ(status_.texts.back(), "Trying to unlock record on alias : G_KARINF, times: 10");
}

TEST_F(AppendLockTest, AuditStampsTouchOnlyTheirBlock) {
    ASSERT_TRUE(VOOPEN("G_KARINF.DU2", "G_KARINF", {}, folder_, true));
    ASSERT_TRUE(VOAPPEND(nullptr, false, true));
    // True stamps the INPUT block with the active user, 3; the UBAH block must stay at 0 and the
    // empty date.
    ASSERT_TRUE(UPDATESECINFO(true));
    EXPECT_EQ(VOFIELDGET("INPUT_OLEH"), FieldValue(3.0));
    EXPECT_EQ(VOFIELDGET("TGL_INPUT"), FieldValue(Date::today()));
    const std::string t = std::get<std::string>(VOFIELDGET("JAM_INPUT"));
    ASSERT_EQ(t.size(), 8u);
    EXPECT_TRUE(t[2] == ':' && t[5] == ':') << t;
    EXPECT_EQ(VOFIELDGET("UBAH_OLEH"), FieldValue(0.0));
    EXPECT_EQ(VOFIELDGET("TGL_UBAH"), FieldValue(Date()));

    // False picks the UBAH block, and the number passed in, 7, is used instead of the active user;
    // the INPUT block keeps its 3.
    ASSERT_TRUE(UPDATESECINFO2(false, 7));
    EXPECT_EQ(VOFIELDGET("UBAH_OLEH"), FieldValue(7.0));
    EXPECT_EQ(VOFIELDGET("INPUT_OLEH"), FieldValue(3.0));
}

TEST_F(AppendLockTest, LockWritesHolderAndCommitsAtOnce) {
    ASSERT_TRUE(VOOPEN("G_KARINF.DU2", "G_KARINF", {}, folder_, true));
    ASSERT_TRUE(VOAPPEND(nullptr, true, true));
    VOFIELDPUT("KARYAW_ID", 1.0);
    ASSERT_TRUE(VOCOMMITDB());
    // The append left the row locked. Without this unlock CHECKRLOCK() would find the lock already
    // held and write no owner.
    ASSERT_TRUE(VOUNLOCKREC());
    ASSERT_TRUE(CHECKRLOCK(nullptr, true));
    dbaccess::FreshRecord r(*CURRENTAREA(), 1);
    // No VOCOMMITDB() stands between the lock and this read, so the owner must have been committed
    // by the lock itself.
    EXPECT_EQ(r.number("KUNCI_OLEH"), 3.0);
    EXPECT_EQ(r.date("TGL_KUNCI"), Date::today());
    // held already: TRUE and nothing rewritten
    VOFIELDPUT("KUNCI_OLEH", 99.0);
    ASSERT_TRUE(VOCOMMITDB());
    ASSERT_TRUE(CHECKRLOCK(nullptr, true));
    // 99 serves as a marker: a second stamping would have put user 3 back.
    EXPECT_EQ(VOFIELDGET("KUNCI_OLEH"), FieldValue(99.0));
}

TEST_F(AppendLockTest, ExclusiveTableAndTableWithoutOwnerFields) {
    create("PLAIN.DBF", {{"A", 'C', 3, 0}});
    ASSERT_TRUE(VOOPEN("PLAIN.DBF", "PLAIN", {}, folder_, true));
    ASSERT_TRUE(VOAPPEND(nullptr, true, true));
    ASSERT_TRUE(VOUNLOCKDB());
    // There are no KUNCI fields to write the holder into, yet the lock must be taken all the same.
    ASSERT_TRUE(CHECKRLOCK(nullptr, true));
    EXPECT_TRUE(CURRENTAREA()->recordLocked(1));
    ASSERT_TRUE(VOCLOSEAREA("PLAIN"));
    // The last argument false opens the table exclusively. No other process can hold a row then,
    // so the lock succeeds and nobody is reported as holder.
    ASSERT_TRUE(VOOPEN("PLAIN.DBF", "PLAIN", {}, folder_, false));
    ASSERT_TRUE(VOGOTO(1, false));
    EXPECT_TRUE(CHECKRLOCK(nullptr, true));
    EXPECT_FALSE(ISRECORDLOCKEDBYOTHERS());
}

// ---------------------------------------------------------------------------
// Two workstations

// The second workstation: user 7 locks row 1 of G_KARINF and holds it until
// told to let go.
TEST(AccessChild, HoldRowLock) {
    // Without the variable this is an ordinary run of the suite and the test skips. With it, the
    // value is the parent's table folder.
    const char* dir = childproc::role("KV_ACCESS_HOLD_DIR");
    if (!dir) KV_HELPER_SKIP("runs as the second workstation only");
    const std::string native = dir;
    const std::string folder = windows_path(native) + "\\";
    // A plain TEST has no fixture behind it, so pauses, users table and active user are set here;
    // the fixture would make a folder of its own instead of using the parent's.
    dbaccess::set_retry_pause([](uint32_t) {});
    ALIASSECURISET("G_SECURI");
    useractive_set(7);
    ASSERT_TRUE(VOOPEN("G_SECURI.DU2", "G_SECURI", {}, folder, true));
    ASSERT_TRUE(VOOPEN("G_KARINF.DU2", "G_KARINF", {}, folder, true));
    ASSERT_TRUE(VOGOTO(1, false));
    ASSERT_TRUE(CHECKRLOCK(nullptr, true));
    // Touched after the lock call has returned, so a parent that sees the file finds row 1 locked
    // and its owner already written.
    childproc::touch(native + "/locked");
    ASSERT_TRUE(childproc::wait_for_file(native + "/release"));
    ASSERT_TRUE(VOUNLOCKREC());
    WorkAreas::global().closeAll();
}

// The second workstation appending while the first does.
TEST(AccessChild, AppendRows) {
    const char* dir = childproc::role("KV_ACCESS_APPEND_DIR");
    if (!dir) KV_HELPER_SKIP("runs as the second workstation only");
    const std::string folder = windows_path(dir) + "\\";
    dbaccess::set_retry_pause([](uint32_t) {});
    ASSERT_TRUE(VOOPEN("G_JURNAL.DU2", "G_JURNAL", {}, folder, true));
    for (int i = 1; i <= 150; ++i) {
        ASSERT_TRUE(VOAPPEND(nullptr, false, true));
        // IDs 1001 to 1150 here and 2001 to 2150 in the parent do not overlap, so a row
        // overwritten by the other side would show as a missing ID.
        VOFIELDPUT("ID", 1000.0 + i);
        ASSERT_TRUE(VOCOMMITDB());
        ASSERT_TRUE(VOUNLOCKREC());
    }
    WorkAreas::global().closeAll();
}

TEST_F(AppendLockTest, TwoWorkstationsLockHolderDeletedRowAndRelease) {
    ASSERT_TRUE(VOOPEN("G_KARINF.DU2", "G_KARINF", {}, folder_, true));
    ASSERT_TRUE(VOAPPEND(nullptr, true, true));
    VOFIELDPUT("KARYAW_ID", 1.0);
    ASSERT_TRUE(VOAPPEND(nullptr, true, true));
    VOFIELDPUT("KARYAW_ID", 2.0);
    // A deletion is told by these three fields; the row itself stays in the table and can still be
    // reached by its number.
    VOFIELDPUT("HAPUS_OLEH", 7.0);
    VOFIELDPUT("TGL_HAPUS", Date::fromYmd(2024, 2, 1));
    VOFIELDPUT("JAM_HAPUS", std::string("08:30:00"));
    ASSERT_TRUE(VOCOMMITDB());
    ASSERT_TRUE(VOUNLOCKDB());

    // Runs this binary again for the one child test, with the folder handed over in the
    // environment.
    pid_t child = childproc::spawn("AccessChild.HoldRowLock", {{"KV_ACCESS_HOLD_DIR", native_}});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(childproc::wait_for_file(nativeFile("locked")));

    ASSERT_TRUE(VOGOTO(1, false));
    dbaccess::FreshRecord held(*CURRENTAREA(), 1);
    EXPECT_EQ(held.number("KUNCI_OLEH"), 7.0);  // committed by the holder at once
    EXPECT_EQ(held.date("TGL_KUNCI"), Date::today());
    const std::string jam = held.text("JAM_KUNCI");
    EXPECT_EQ(jam.size(), 8u);
    // The time is read from the row because the child chose it; the name comes from the users
    // table, where 7 is BUDI.
    const std::string stamp = "BUDI " + rt::dtoc(Date::today()) + " " + jam + " !";

    LANGUAGESET(2);
    EXPECT_TRUE(ISRECORDLOCKEDBYOTHERS());
    EXPECT_FALSE(CHECKRLOCK(nullptr, true));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text.rfind("[CheckRLock] Alias : G_KARINF, record locked by : " + stamp, 0), 0u);
    LANGUAGESET(1);
    EXPECT_FALSE(CHECKRLOCK(nullptr, true));
    EXPECT_EQ(boxes_.boxes[1].text.rfind("[CheckRLock] Alias : G_KARINF, record sedang dikunci oleh : " + stamp, 0),
              0u);

    // the repeated form: tries + 1 silent attempts, the pauses doubling from 1 ms,
    // then one with the box
    std::vector<uint32_t> pauses;
    dbaccess::set_retry_pause([&](uint32_t ms) { pauses.push_back(ms); });
    boxes_.clear();
    EXPECT_FALSE(CHECKRLOCKEX(nullptr, 3, false));
    EXPECT_EQ(pauses, (std::vector<uint32_t>{1, 2, 4}));
    EXPECT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(status_.texts.back(), "CheckRLockEx Trying Lock G_KARINF Recno : 1 4 Time(s)");
    boxes_.clear();
    // True turns the final refusal into the end of the program, seen here as a thrown ProgramEnd.
    // The ended state is then reset and both tables are opened again, G_KARINF last so that it is
    // the current area.
    EXPECT_THROW(CHECKRLOCKEX(nullptr, 1, true), ProgramEnd);
    program_end_reset_for_tests();
    ASSERT_TRUE(VOOPEN("G_SECURI.DU2", "G_SECURI", {}, folder_, true));
    ASSERT_TRUE(VOOPEN("G_KARINF.DU2", "G_KARINF", {}, folder_, true));

    // a soft-deleted row is refused, naming who deleted it
    ASSERT_TRUE(VOGOTO(2, false));
    boxes_.clear();
    LANGUAGESET(2);
    EXPECT_FALSE(CHECKRLOCK(nullptr, true));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text.rfind(
                  "[CheckRLock] Alias : G_KARINF, record already deleted by : BUDI 01/02/2024 08:30:00 !", 0),
              0u);
    // The refusal must not leave the row locked behind the caller's back.
    EXPECT_FALSE(CURRENTAREA()->recordLocked(2));
    EXPECT_TRUE(VOCHECKRLOCK(nullptr, true, false));  // without the check it is locked
    ASSERT_TRUE(VOUNLOCKREC());

    childproc::touch(nativeFile("release"));
    // Waiting for the exit makes sure the lock is gone before the next checks; code 0 also says
    // that the child's own assertions held.
    EXPECT_EQ(childproc::wait(child), 0);
    ASSERT_TRUE(VOGOTO(1, false));
    EXPECT_FALSE(ISRECORDLOCKEDBYOTHERS());
    EXPECT_TRUE(CHECKRLOCK(nullptr, true));
    EXPECT_EQ(dbaccess::FreshRecord(*CURRENTAREA(), 1).number("KUNCI_OLEH"), 3.0);
}

TEST_F(AppendLockTest, TwoWorkstationsAppendingAtOnceNeverLeaveBlankRows) {
    create("G_JURNAL.DU2", {{"ID", 'N', 15, 0}, {"DBF_VLD", 'C', 4, 0}});
    ASSERT_TRUE(VOOPEN("G_JURNAL.DU2", "G_JURNAL", {}, folder_, true));
    pid_t child = childproc::spawn("AccessChild.AppendRows", {{"KV_ACCESS_APPEND_DIR", native_}});
    ASSERT_GT(child, 0);
    for (int i = 1; i <= 150; ++i) {
        ASSERT_TRUE(VOAPPEND(nullptr, false, true)) << i;
        VOFIELDPUT("ID", 2000.0 + i);
        ASSERT_TRUE(VOCOMMITDB());
        ASSERT_TRUE(VOUNLOCKREC());
    }
    // The rows can be counted only when the child has finished: 150 from each side make 300.
    EXPECT_EQ(childproc::wait(child), 0);
    WorkArea* a = CURRENTAREA();
    ASSERT_EQ(a->lastRec(), 300u);
    std::set<double> ids;
    for (uint32_t r = 1; r <= 300; ++r) {
        dbaccess::FreshRecord rec(*a, r);
        EXPECT_EQ(rec.text("DBF_VLD"), DBF_VLD_MARK) << r;
        ids.insert(rec.number("ID"));
    }
    // 300 different IDs in 300 rows mean that no append landed on the other's row; the next check
    // finds rows added but left blank.
    EXPECT_EQ(ids.size(), 300u);
    EXPECT_EQ(ids.count(0.0), 0u);
}

// The record-lock retry pause: 1 ms, doubling, never above 500 ms.
TEST(LockRetryPause, DoublesFromOneMillisecondUpToHalfASecond) {
    // After 256 the doubling would give 512, which is cut to 500. Try 1000 checks that a high
    // count does not overflow the doubling.
    const std::vector<uint32_t> want = {1, 2, 4, 8, 16, 32, 64, 128, 256, 500, 500, 500};
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(dbaccess::lock_retry_ms(int(i) + 1), want[i]) << i + 1;
    EXPECT_EQ(dbaccess::lock_retry_ms(1000), 500u);
}

// A workstation dies inside a batch of appends to the table: its index keeps the
// dead writer's mark.
void kill_writer_inside_a_batch(const std::string& nativeTable) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child works with work areas of its own and not with those it inherited through the
        // fork.
        WorkAreas areas;
        WorkArea& wa = areas.open(nativeTable, "K", {OpenMode::Shared, false});
        cdx_open_structural(wa);
        // SIGKILL runs no destructors, so this batch is never closed and its mark stays in the
        // index.
        WorkArea::Batch batch(wa);
        wa.append(false);
        // Field 1 is KARYAW_ID. The flush brings the row into the file before the kill, and a
        // later test seeks this 99.
        wa.putNumber(1, 99);
        wa.flush();
        ::raise(SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    // The writer must be dead before the caller goes on; how it ended is not looked at.
    childws::reap(pid, &status);
}

std::string catatan_in_file(const std::string& nativeTable, uint32_t recno) {
    auto t = DbfTable::open(nativeTable, {OpenMode::Shared, true});
    std::vector<uint8_t> rec(size_t(t->recordLength()));
    t->readRecord(recno, rec.data());
    // Byte 0 is the deletion flag and bytes 1 to 8 are KARYAW_ID, so CATATAN starts at 9 and fills
    // 20 bytes, padded with blanks.
    return std::string(reinterpret_cast<char*>(rec.data()) + 9, 20);
}

// A write the table's half-written index refuses (the index cannot be built again
// now) is answered FALSE with the half-written-index message, in the language set,
// and is not taken for written: the file keeps its value and the caller's view shows
// it. A refused append says the same. Once the index can be built again, the same
// write goes through.
TEST_F(AppendLockTest, WriteRefusedByAHalfWrittenIndexAnswersFalse) {
    struct HookReset {
        // The hook outlives the test; clearing it in a destructor covers an early return by ASSERT
        // too, so later tests can rebuild their indexes.
        ~HookReset() { CdxIndex::repairHook() = nullptr; }
    } reset;
    // Comes before VOOPEN() because make_index() opens the table exclusively.
    make_index(nativeFile("G_KARINF.DU2"), {{"KARYAW_ID", "KARYAW_ID", "!Deleted()", false, false}});
    ASSERT_TRUE(VOOPEN("G_KARINF.DU2", "G_KARINF", {}, folder_, true));
    ASSERT_TRUE(VOAPPEND(nullptr, false, true));
    VOFIELDPUT("KARYAW_ID", 5.0);
    VOFIELDPUT("CATATAN", std::string("before"));
    ASSERT_TRUE(VOCOMMITDB());
    // The row is released before the fork, so the writer about to die is not held up by a lock of
    // this test.
    ASSERT_TRUE(VOUNLOCKDB());
    kill_writer_inside_a_batch(nativeFile("G_KARINF.DU2"));
    // The rebuild of the damaged index now fails whenever it is tried, which keeps the index
    // half-written for both languages.
    CdxIndex::repairHook() = [](DbfTable&) { throw std::runtime_error("cannot be built now"); };
    for (int language : {2, 1}) {
        SCOPED_TRACE(language);
        LANGUAGESET(language);
        boxes_.clear();
        VOGOTO(1, false);
        ASSERT_TRUE(CURRENTAREA()->lockRecord());
        VOFIELDPUT("CATATAN", std::string("after"));
        EXPECT_FALSE(VOCOMMITDB());
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        EXPECT_NE(boxes_.boxes[0].text.find(language == 2 ? "half-written" : "setengah tertulis"), std::string::npos)
            << boxes_.boxes[0].text;
        // Read through a table handle of its own, so this shows the file and not the value still
        // waiting in the work area.
        EXPECT_EQ(catatan_in_file(nativeFile("G_KARINF.DU2"), 1), "before              ");
        // Given up with the lock: told again, and the caller's view is the file's.
        EXPECT_FALSE(VOUNLOCKDB());
        EXPECT_EQ(boxes_.boxes.size(), 2u);
        EXPECT_FALSE(CURRENTAREA()->recordLocked(1));
        EXPECT_EQ(VOFIELDGET("CATATAN"), FieldValue(std::string("before              ")));
        boxes_.clear();
        EXPECT_FALSE(VOAPPEND(nullptr, false, true));
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        EXPECT_NE(boxes_.boxes[0].text.find(language == 2 ? "half-written" : "setengah tertulis"), std::string::npos)
            << boxes_.boxes[0].text;
        EXPECT_TRUE(VOCOMMITDB());  // nothing pending
    }
    // With the hook gone the index can be built again, and the write refused above succeeds
    // unchanged.
    CdxIndex::repairHook() = nullptr;
    boxes_.clear();
    VOGOTO(1, false);
    ASSERT_TRUE(CURRENTAREA()->lockRecord());
    VOFIELDPUT("CATATAN", std::string("after"));
    EXPECT_TRUE(VOCOMMITDB());
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(catatan_in_file(nativeFile("G_KARINF.DU2"), 1), "after               ");
}

// Reads through an index left half-written that cannot be built again now: a seek is
// refused with the half-written-index message, never answered "not found" without a
// word, and a move through the order says the same (not that the move failed). Once
// the index can be built again, the seek finds the row.
TEST_F(AppendLockTest, SeekThroughAHalfWrittenIndexIsRefusedWithItsMessage) {
    struct HookReset {
        ~HookReset() { CdxIndex::repairHook() = nullptr; }
    } reset;
    make_index(nativeFile("G_KARINF.DU2"), {{"KARYAW_ID", "KARYAW_ID", "!Deleted()", false, false}});
    ASSERT_TRUE(VOOPEN("G_KARINF.DU2", "G_KARINF", {}, folder_, true));
    ASSERT_TRUE(VOAPPEND(nullptr, false, true));
    VOFIELDPUT("KARYAW_ID", 5.0);
    ASSERT_TRUE(VOCOMMITDB());
    ASSERT_TRUE(VOUNLOCKDB());
    // The order is set while the index is still whole; the reads below then go through it.
    ASSERT_TRUE(VOSETORDER("KARYAW_ID"));
    kill_writer_inside_a_batch(nativeFile("G_KARINF.DU2"));
    CdxIndex::repairHook() = [](DbfTable&) { throw std::runtime_error("cannot be built now"); };
    struct Read {
        const char* what;
        std::function<bool()> read;
    };
    const std::vector<Read> reads = {
        {"seek", [] { return VOSEEK(FieldValue(5.0)); }},
        {"go top", [] { return VOGOTOP(); }},
        {"skip", [] { return VOSKIP(1); }},
    };
    for (int language : {2, 1}) {
        LANGUAGESET(language);
        for (const Read& r : reads) {
            SCOPED_TRACE(std::string(r.what) + ", language " + std::to_string(language));
            boxes_.clear();
            // FALSE alone could also mean "not found" or the end of the table, so the box is what
            // tells the refusal apart.
            EXPECT_FALSE(r.read());
            ASSERT_EQ(boxes_.boxes.size(), 1u);
            EXPECT_NE(boxes_.boxes[0].text.find(language == 2 ? "half-written" : "setengah tertulis"),
                      std::string::npos)
                << boxes_.boxes[0].text;
        }
    }
    CdxIndex::repairHook() = nullptr;
    boxes_.clear();
    EXPECT_TRUE(VOSEEK(FieldValue(5.0)));
    EXPECT_TRUE(VOSEEK(FieldValue(99.0)));  // the row the stopped writer appended
    EXPECT_TRUE(boxes_.boxes.empty());
}

}  // namespace
