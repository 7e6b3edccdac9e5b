// Soft delete and master/child rows: stamps, delete flags, the one stamp of a
// master and its lines, a line held by another workstation, re-taking the
// master's lock on a retry.
#include "access_fixture.h"
#include "child_process.h"
#include "db/access/append_lock.h"
#include "db/access/dbserver.h"
#include "db/access/fieldaccess.h"
#include "db/access/masterchild.h"
#include "db/access/seek.h"
#include "db/access/softdelete.h"
#include "db/access/workareas.h"

namespace {

// Each test builds real tables in the fixture's folder, deletes rows through the access calls and
// reads the outcome back by record number. A soft delete has two parts that are checked
// separately: the stamp fields TGL_HAPUS, JAM_HAPUS and HAPUS_OLEH, and the flag byte at the start
// of the record. The master/child tests call journals() for the data and lockMaster() for the
// starting lock, then let the delete call lock the children before it stamps anything. Open work
// areas, the active user and the language are global state that the calls share. One test needs a
// second process, which keeps in step with its parent through marker files in the same folder.
const char* kLive = "!Empty(FIELDGET(1)) .and. TGL_HAPUS==CToD('')";

// Only the business fields are listed here; audited() supplies the stamp fields that the tests
// read back, such as TGL_HAPUS.
std::vector<FieldSpec> header() { return audited({{"ID", 'N', 15, 0}, {"NO", 'C', 10, 0}}); }
std::vector<FieldSpec> lines() { return audited({{"JURNAL_ID", 'N', 15, 0}, {"JUMLAH", 'N', 19, 4}}); }

class SoftDeleteTest : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        // User 3 is the number expected in HAPUS_OLEH and UBAH_OLEH wherever a test names no other
        // user.
        useractive_set(3);
    }
    // Journal 1 with three lines, journal 2 with one; notes of 2 lines.
    void journals() {
        // An ASSERT that fails in this helper returns from the helper only; the calling test still
        // runs its next line.
        create("G_JURNAL.DU2", header());
        create("G_JURNEX.DU2", lines());
        create("G_NOTES.DU2", audited({{"JURNAL_ID", 'N', 15, 0}, {"TEKS", 'C', 10, 0}}));
        // The kLive condition admits a row only while its first field is filled and TGL_HAPUS is
        // empty. Stamping a row therefore takes it out of the order, and a seek no longer finds
        // it.
        make_index(nativeFile("G_JURNAL.DU2"), {{"ID", "ID", kLive}});
        make_index(nativeFile("G_JURNEX.DU2"), {{"JURNAL_ID", "JURNAL_ID", kLive}});
        make_index(nativeFile("G_NOTES.DU2"), {{"JURNAL_ID", "JURNAL_ID", kLive}});
        ASSERT_TRUE(VOOPEN("G_JURNAL.DU2", "G_JURNAL", {}, folder_, true));
        for (double id : {1.0, 2.0}) {
            ASSERT_TRUE(VOAPPEND(nullptr, true, true));
            VOFIELDPUT("ID", id);
        }
        ASSERT_TRUE(VOCOMMITDB());
        ASSERT_TRUE(VOUNLOCKDB());
        ASSERT_TRUE(VOOPEN("G_JURNEX.DU2", "G_JURNEX", {}, folder_, true));
        for (double id : {1.0, 2.0, 1.0, 1.0}) {
            ASSERT_TRUE(VOAPPEND(nullptr, true, true));
            VOFIELDPUT("JURNAL_ID", id);
        }
        ASSERT_TRUE(VOCOMMITDB());
        ASSERT_TRUE(VOUNLOCKDB());
        ASSERT_TRUE(VOOPEN("G_NOTES.DU2", "G_NOTES", {}, folder_, true));
        for (double id : {1.0, 1.0}) {
            ASSERT_TRUE(VOAPPEND(nullptr, true, true));
            VOFIELDPUT("JURNAL_ID", id);
        }
        ASSERT_TRUE(VOCOMMITDB());
        ASSERT_TRUE(VOUNLOCKDB());
    }
    // Positions the master on journal `id` and locks it as the callers do.
    void lockMaster(double id) {
        ALIASSELECT sel("G_JURNAL");
        VOSETORDER("ID");
        // The seek goes through the ID order, so it finds only a journal that is not yet stamped.
        ASSERT_TRUE(VOSEEK(id));
        ASSERT_TRUE(CHECKRLOCK(nullptr, true));
    }
    // Reads by record number without an order, which keeps soft-deleted rows reachable. The alias
    // must be open, because the result of find() is dereferenced unchecked.
    dbaccess::FreshRecord row(const std::string& alias, uint32_t r) {
        return dbaccess::FreshRecord(*WorkAreas::global().find(alias), r);
    }
    bool flagged(const std::string& alias, uint32_t r) {
        WorkArea& a = *WorkAreas::global().find(alias);
        std::vector<uint8_t> b(static_cast<size_t>(a.table().recordLength()));
        a.table().readRecord(r, b.data());
        // In the DBF format byte 0 of a record is its delete flag, '*' for deleted and a space
        // otherwise; the fields start at byte 1. The stamps play no part in this answer.
        return b[0] == '*';
    }
};

TEST_F(SoftDeleteTest, DeleteMarkStampsAndFlags) {
    create("G_KARINF.DU2", audited({{"KARYAW_ID", 'N', 8, 0}}));
    ASSERT_TRUE(VOOPEN("G_KARINF.DU2", "G_KARINF", {}, folder_, true));
    ASSERT_TRUE(VOAPPEND(nullptr, true, true));
    VOFIELDPUT("KARYAW_ID", 1.0);
    ASSERT_TRUE(VODELETEMARK());
    ASSERT_TRUE(VOCOMMITDB());
    dbaccess::FreshRecord r = row("G_KARINF", 1);
    EXPECT_EQ(r.date("TGL_HAPUS"), Date::today());
    EXPECT_EQ(r.number("HAPUS_OLEH"), 3.0);
    // The time comes from the clock, so only the length of HH:MM:SS is checked, not a value.
    EXPECT_EQ(r.text("JAM_HAPUS").size(), 8u);
    EXPECT_TRUE(flagged("G_KARINF", 1));
}

TEST_F(SoftDeleteTest, GivenStampsEmptyDateAndOtherUser) {
    create("G_KARINF.DU2", audited({{"KARYAW_ID", 'N', 8, 0}}));
    ASSERT_TRUE(VOOPEN("G_KARINF.DU2", "G_KARINF", {}, folder_, true));
    ASSERT_TRUE(VOAPPEND(nullptr, true, true));
    ASSERT_TRUE(DBDELETEMARK(Date(), "10:00:00", 5));  // empty date: today and now, not ten o'clock
    EXPECT_EQ(VOFIELDGET("TGL_HAPUS"), FieldValue(Date::today()));
    EXPECT_EQ(VOFIELDGET("HAPUS_OLEH"), FieldValue(5.0));  // whoever is logged in
    ASSERT_TRUE(VOAPPEND(nullptr, true, true));
    // With a real date the given time is kept, unlike in the call above. The user -999 is not
    // stored; the active user 3 is.
    ASSERT_TRUE(DBDELETEMARK(Date::fromYmd(2024, 5, 1), "10:00:00", -999));
    EXPECT_EQ(VOFIELDGET("JAM_HAPUS"), FieldValue(std::string("10:00:00")));
    EXPECT_EQ(VOFIELDGET("HAPUS_OLEH"), FieldValue(3.0));
}

TEST_F(SoftDeleteTest, TableWithoutDeletionFieldsGetsTheFlagOnly) {
    create("G_TABLID.DU2", {{"TEXT_ID", 'C', 8, 0}, {"LAST_ID", 'N', 15, 0}});
    ASSERT_TRUE(VOOPEN("G_TABLID.DU2", "G_TABLID", {}, folder_, true));
    ASSERT_TRUE(VOAPPEND(nullptr, true, true));
    // Missing stamp fields do not count as a failure: the call still returns true.
    EXPECT_TRUE(VODELETEMARK());
    ASSERT_TRUE(VOCOMMITDB());
    EXPECT_TRUE(flagged("G_TABLID", 1));
}

TEST_F(SoftDeleteTest, RefusedDeleteFlagIsBoundedAndReported) {
    create("G_TABLID.DU2", {{"TEXT_ID", 'C', 8, 0}});
    ASSERT_TRUE(VOOPEN("G_TABLID.DU2", "G_TABLID", {}, folder_, true));
    ASSERT_TRUE(VOAPPEND(nullptr, true, true));
    // The hook stays in force until it is replaced. While it answers true, setting the delete flag
    // fails; the empty function further down switches it off again.
    dbaccess::set_delete_fault([] { return true; });
    EXPECT_FALSE(VODELETE(nullptr, false));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    // The message is built from the alias plus .DBF, although the table's file ends in .DU2.
    EXPECT_EQ(boxes_.boxes[0].text, "System failed delete rec# 1 (G_TABLID.DBF) !");
    EXPECT_FALSE(VODELETEEX());  // bounded: no endless loop
    dbaccess::set_delete_fault({});
    // With the hook removed the same row can be deleted, so the refusals before left it usable.
    EXPECT_TRUE(VODELETE(nullptr, true));
}

TEST_F(SoftDeleteTest, WindowFormDeletesKeepsOrReplaces) {
    create("G_KARINF.DU2", audited({{"KARYAW_ID", 'N', 8, 0}, {"CATATAN", 'C', 10, 0}}));
    ASSERT_TRUE(VOOPEN("G_KARINF.DU2", "G_KARINF", {}, folder_, true));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(VOAPPEND(nullptr, false, true));
    ASSERT_TRUE(VOGOTO(1, false));
    // The callback decides the row's fate: false has it deleted, true has it kept.
    EXPECT_TRUE(DBTANDAHAPUSEX("G_KARINF", {}, [] { return false; }));
    EXPECT_TRUE(flagged("G_KARINF", 1));
    EXPECT_EQ(row("G_KARINF", 1).date("TGL_HAPUS"), Date::today());
    // Nothing in the test unlocks the row; the window form has done so itself.
    EXPECT_FALSE(CURRENTAREA()->recordLocked(1));
    ASSERT_TRUE(VOGOTO(2, false));
    EXPECT_TRUE(DBTANDAHAPUSEX("G_KARINF", {}, [] { return true; }));
    EXPECT_FALSE(flagged("G_KARINF", 2));
    EXPECT_EQ(row("G_KARINF", 2).number("UBAH_OLEH"), 3.0);
    ASSERT_TRUE(VOGOTO(3, false));
    // A replacement list turns the call into a field update, and the row stays live. CATATAN is 10
    // wide, so "kept" reads back with six trailing spaces.
    EXPECT_TRUE(DBTANDAHAPUSEX("G_KARINF", {{"CATATAN", std::string("kept")}}));
    EXPECT_EQ(row("G_KARINF", 3).text("CATATAN"), "kept      ");
    EXPECT_FALSE(flagged("G_KARINF", 3));
}

TEST_F(SoftDeleteTest, WindowFormReleasesTheRowWhenTheDeleteIsRefused) {
    // The window form commits and unlocks by itself: a refused delete flag must not
    // leave the row locked for the rest of the session.
    create("G_KARINF.DU2", audited({{"KARYAW_ID", 'N', 8, 0}}));
    ASSERT_TRUE(VOOPEN("G_KARINF.DU2", "G_KARINF", {}, folder_, true));
    ASSERT_TRUE(VOAPPEND(nullptr, false, true));
    // The row has to be locked at this point, or finding it unlocked after the refusal would prove
    // nothing.
    ASSERT_TRUE(CURRENTAREA()->recordLocked(1));
    dbaccess::set_delete_fault([] { return true; });
    EXPECT_FALSE(DBTANDAHAPUSEX("G_KARINF", {}, [] { return false; }));
    EXPECT_FALSE(CURRENTAREA()->recordLocked(1));
    EXPECT_FALSE(flagged("G_KARINF", 1));
    // A refused flag leaves no half-deleted row: the stamp is absent as well.
    EXPECT_TRUE(row("G_KARINF", 1).date("TGL_HAPUS").empty());
}

TEST_F(SoftDeleteTest, MasterAndLinesCarryOneStamp) {
    journals();
    lockMaster(1);
    // A fixed date and time let all the rows be compared with exact values. No user is passed, so
    // the active one is stamped.
    ASSERT_TRUE(DBCHILDHAPUSEX(nullptr, "G_JURNAL", "ID", "JURNAL_ID", {"G_JURNEX", "G_NOTES"},
                               Date::fromYmd(2024, 6, 30), "14:15:16"));
    for (auto [alias, r] : {std::pair{"G_JURNAL", 1u}, {"G_JURNEX", 1u}, {"G_JURNEX", 3u}, {"G_JURNEX", 4u},
                            {"G_NOTES", 1u}, {"G_NOTES", 2u}}) {
        SCOPED_TRACE(std::string(alias) + " " + std::to_string(r));
        dbaccess::FreshRecord rec = row(alias, r);
        EXPECT_EQ(rec.date("TGL_HAPUS"), Date::fromYmd(2024, 6, 30));
        EXPECT_EQ(rec.text("JAM_HAPUS"), "14:15:16");
        EXPECT_EQ(rec.number("HAPUS_OLEH"), 3.0);
        EXPECT_TRUE(flagged(alias, r));
        EXPECT_FALSE(WorkAreas::global().find(alias)->recordLocked(r));
    }
    EXPECT_TRUE(row("G_JURNEX", 2).date("TGL_HAPUS").empty());  // journal 2's line
    EXPECT_TRUE(row("G_JURNAL", 2).date("TGL_HAPUS").empty());
}

TEST_F(SoftDeleteTest, MasterWithoutLinesAndTheChildOnlyForm) {
    journals();
    lockMaster(2);
    DBLOCKEDRECORDS locked;
    ASSERT_TRUE(DBCHILDLOCKREC(nullptr, "G_JURNAL", "ID", "JURNAL_ID", {"G_NOTES", "G_JURNEX"}, &locked));
    ASSERT_EQ(locked.size(), 2u);
    // Both notes belong to journal 1. A child without matching rows still gets its entry, so the
    // entries keep to the order of the child list.
    EXPECT_TRUE(locked[0].second.empty());
    EXPECT_EQ(locked[1].second, std::vector<uint32_t>{2});
    DBCHILDHAPUSUNLOCK("G_JURNAL", locked);
    lockMaster(2);
    ASSERT_TRUE(DBCHILDHAPUS2(nullptr, "G_JURNAL", "ID", "JURNAL_ID", {"G_JURNEX"}));
    EXPECT_FALSE(row("G_JURNEX", 2).date("TGL_HAPUS").empty());
    EXPECT_TRUE(row("G_JURNAL", 2).date("TGL_HAPUS").empty());  // the master untouched
    EXPECT_TRUE(WorkAreas::global().find("G_JURNAL")->recordLocked(2));  // and still locked
}

TEST_F(SoftDeleteTest, NestedChildren) {
    journals();
    create("G_SUB.DU2", audited({{"NOTE_ID", 'N', 5, 0}}));
    make_index(nativeFile("G_SUB.DU2"), {{"NOTE_ID", "NOTE_ID", kLive}});
    ASSERT_TRUE(VOOPEN("G_SUB.DU2", "G_SUB", {}, folder_, true));
    // the sub-rows of a note carry the note's JURNAL_ID in NOTE_ID
    ASSERT_TRUE(VOAPPEND(nullptr, true, true));
    VOFIELDPUT("NOTE_ID", 1.0);
    ASSERT_TRUE(VOCOMMITDB());
    ASSERT_TRUE(VOUNLOCKDB());
    lockMaster(1);
    DBLOCKEDRECORDS locked;
    // The inner DBCHILD links G_SUB to the notes: the JURNAL_ID of each note is looked up in
    // NOTE_ID. Both notes hold 1, so both walks arrive at the same sub-row 1, giving 1 + 2 = 3
    // entries.
    ASSERT_TRUE(DBCHILDLOCKREC(nullptr, "G_JURNAL", "ID", "JURNAL_ID",
                               {DBCHILD("G_NOTES", "JURNAL_ID", "NOTE_ID", {"G_SUB"})}, &locked));
    // one entry for the notes and one grandchild entry per note walked
    ASSERT_EQ(locked.size(), 3u);
    EXPECT_EQ(locked[0].first, "G_NOTES");
    EXPECT_EQ(locked[0].second, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(locked[1].first, "G_SUB");
    EXPECT_EQ(locked[1].second, std::vector<uint32_t>{1});
    DBCHILDHAPUSUNLOCK("G_JURNAL", locked);
}

// The second workstation holds line 3 of journal 1.
TEST(AccessChild, HoldJournalLine) {
    // In an ordinary run the role is not set and the test skips; the parent test passes the folder
    // when it spawns this one.
    const char* dir = childproc::role("KV_ACCESS_LINE_DIR");
    if (!dir) KV_HELPER_SKIP("runs as the second workstation only");
    const std::string native = dir;
    useractive_set(7);
    ASSERT_TRUE(VOOPEN("G_JURNEX.DU2", "G_JURNEX", {}, windows_path(native) + "\\", true));
    ASSERT_TRUE(VOGOTO(3, false));
    ASSERT_TRUE(CHECKRLOCK(nullptr, true));
    // The marker may appear only once the lock is held, or the parent would run its delete against
    // a free line.
    childproc::touch(native + "/locked");
    ASSERT_TRUE(childproc::wait_for_file(native + "/release"));
    WorkAreas::global().closeAll();
}

TEST_F(SoftDeleteTest, LineHeldElsewhereLeavesEverythingUnstampedAndMasterUnlocked) {
    journals();
    pid_t child = childproc::spawn("AccessChild.HoldJournalLine", {{"KV_ACCESS_LINE_DIR", native_}});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(childproc::wait_for_file(nativeFile("locked")));
    lockMaster(1);
    // the notes come first and lock fine; the second child meets the held line
    EXPECT_FALSE(DBCHILDHAPUS(nullptr, "G_JURNAL", "ID", "JURNAL_ID", {"G_NOTES", "G_JURNEX"}));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("[CheckRLock] Alias : G_JURNEX"), std::string::npos);
    for (auto [alias, r] : {std::pair{"G_JURNAL", 1u}, {"G_JURNEX", 1u}, {"G_JURNEX", 4u}, {"G_NOTES", 1u},
                            {"G_NOTES", 2u}}) {
        SCOPED_TRACE(std::string(alias) + " " + std::to_string(r));
        EXPECT_TRUE(row(alias, r).date("TGL_HAPUS").empty());
        EXPECT_FALSE(flagged(alias, r));
        EXPECT_FALSE(WorkAreas::global().find(alias)->recordLocked(r));
    }
    // a caller retrying after the refusal: the master's lock is taken again first
    childproc::touch(nativeFile("release"));
    // Waiting for the exit makes sure the line is free before the retry, and the code 0 confirms
    // that the child's own assertions held.
    EXPECT_EQ(childproc::wait(child), 0);
    {
        ALIASSELECT sel("G_JURNAL");
        // The master is unlocked here, so the success of the next call shows that it takes this
        // lock itself.
        ASSERT_FALSE(CURRENTAREA()->recordLocked(1));
    }
    EXPECT_TRUE(DBCHILDHAPUS(nullptr, "G_JURNAL", "ID", "JURNAL_ID", {"G_NOTES", "G_JURNEX"}));
    EXPECT_FALSE(row("G_JURNAL", 1).date("TGL_HAPUS").empty());
    EXPECT_FALSE(row("G_JURNEX", 3).date("TGL_HAPUS").empty());
}

TEST_F(SoftDeleteTest, RetryStopsWhenTheMasterIsNowHeldElsewhere) {
    journals();
    ALIASSELECT sel("G_JURNAL");
    VOSETORDER("ID");
    // The master is positioned but deliberately not locked, the same state a refused attempt
    // leaves behind.
    ASSERT_TRUE(VOSEEK(1.0));
    // another open of the table (a second workstation) holds the master
    auto other = DbfTable::open(nativeFile("G_JURNAL.DU2"));
    ASSERT_TRUE(other->lockRecord(1));
    // The master's lock is tried first and fails, so the child rows stay unstamped.
    EXPECT_FALSE(DBCHILDHAPUS(nullptr, "G_JURNAL", "ID", "JURNAL_ID", {"G_JURNEX"}));
    EXPECT_TRUE(row("G_JURNEX", 1).date("TGL_HAPUS").empty());
    EXPECT_TRUE(row("G_JURNAL", 1).date("TGL_HAPUS").empty());
}

TEST_F(SoftDeleteTest, TableServerLockNamesItsFile) {
    journals();
    DBSERVER a(folder_ + "G_JURNEX.DU2", true);
    DBSERVER b(folder_ + "G_JURNEX.DU2", true);  // a second open behaves like another workstation
    ASSERT_TRUE(a.GOTO(1));
    ASSERT_TRUE(b.GOTO(1));
    ASSERT_TRUE(a.CHECKRLOCK(nullptr, true));
    LANGUAGESET(2);
    EXPECT_FALSE(b.CHECKRLOCK(nullptr, true));
    // Comparing rfind(text, 0) with 0 is a test for a prefix; the rest of the message is left
    // unchecked. A table server says "File" where the work area calls say "Alias".
    EXPECT_EQ(boxes_.boxes.back().text.rfind("[CheckRLock] File : G_JURNEX, record locked by : User ID: 3 ", 0), 0u);
    ASSERT_TRUE(a.DELETEMARK(Date::fromYmd(2024, 1, 2), std::nullopt));
    ASSERT_TRUE(a.COMMIT());
    ASSERT_TRUE(a.UNLOCKREC());
    // The lock is free again, yet the call still refuses, now because the row is stamped. The
    // message writes 2 January 2024 with the day first.
    EXPECT_FALSE(b.CHECKRLOCK(nullptr, true));
    EXPECT_EQ(boxes_.boxes.back().text.rfind("[CheckRLock] File : G_JURNEX, record already deleted by : User ID: 3 02/01/2024 ", 0),
              0u);
    EXPECT_EQ(a.ORDERNAME(), "");
    // The tag is given by name, so the count works with no order selected. Four lines less the
    // stamped one leave 3.
    EXPECT_EQ(a.VOORDERKEYCOUNT("JURNAL_ID"), std::optional<uint32_t>(3));  // the deleted line left the tag
}

TEST_F(SoftDeleteTest, TableServerDeletesMasterWithTheChildrenStamp) {
    create("G_MAUANG.DU2", audited({{"ID", 'N', 2, 0}}));
    create("G_KURSMA.DU2", audited({{"MAUANG_ID", 'N', 2, 0}}));
    make_index(nativeFile("G_KURSMA.DU2"), {{"MAUANG_ID", "MAUANG_ID", kLive}});
    ASSERT_TRUE(VOOPEN("G_KURSMA.DU2", "G_KURSMA", {}, folder_, true));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(VOAPPEND(nullptr, true, true));
        VOFIELDPUT("MAUANG_ID", 4.0);
    }
    ASSERT_TRUE(VOCOMMITDB());
    ASSERT_TRUE(VOUNLOCKDB());
    DBSERVER mu(folder_ + "G_MAUANG.DU2", true);
    mu.AREA().append();
    mu.FIELDPUT("ID", 4.0);
    ASSERT_TRUE(mu.COMMIT());
    ASSERT_TRUE(mu.CHECKRLOCK(nullptr, true));
    // The server is itself the master, so no master alias is passed, while the child must already
    // be open under its alias. Without a date the stamp comes from the clock, which is why the
    // children are compared with the master rather than with fixed values.
    ASSERT_TRUE(mu.DBCHILDHAPUS(nullptr, "ID", "MAUANG_ID", {"G_KURSMA"}));
    dbaccess::FreshRecord master(mu.AREA(), 1);
    for (uint32_t r : {1u, 2u}) {
        dbaccess::FreshRecord k = row("G_KURSMA", r);
        EXPECT_EQ(k.date("TGL_HAPUS"), master.date("TGL_HAPUS"));
        EXPECT_EQ(k.text("JAM_HAPUS"), master.text("JAM_HAPUS"));
    }
    // Without this check the comparisons above would also pass if nothing had been stamped, as
    // empty equals empty.
    EXPECT_FALSE(master.date("TGL_HAPUS").empty());
}

// A record method that answers FALSE keeps the engine's reason for the caller, in the
// program's language; the next method that succeeds clears it.
TEST_F(SoftDeleteTest, TableServerKeepsTheReasonOfAFailure) {
    journals();
    DBSERVER ro(folder_ + "G_JURNEX.DU2", true, /*readOnly=*/true);
    ASSERT_TRUE(ro.GOTO(1));
    EXPECT_EQ(ro.LASTERROR(), "");
    LANGUAGESET(2);
    EXPECT_FALSE(ro.DELETE());
    EXPECT_NE(ro.LASTERROR().find("read-only"), std::string::npos) << ro.LASTERROR();
    LANGUAGESET(1);
    // The language changed after the failure and the text follows it, so the reason is put into
    // words when LASTERROR is called, not when the method fails.
    EXPECT_FALSE(ro.LASTERROR().empty());
    EXPECT_EQ(ro.LASTERROR().find("read-only"), std::string::npos) << "Indonesian text expected";
    EXPECT_TRUE(ro.GOTOP());
    EXPECT_EQ(ro.LASTERROR(), "");

    DBSERVER gone(folder_ + "G_JURNEX.DU2", true);
    // The area is closed through the global list while the server object lives on. Its next move
    // must answer false with a reason instead of using the closed area.
    WorkAreas::global().close(gone.ALIAS());
    LANGUAGESET(2);
    EXPECT_FALSE(gone.SKIP(1));
    EXPECT_EQ(gone.LASTERROR().rfind("The table server is closed", 0), 0u) << gone.LASTERROR();
}

}  // namespace
