// Another workstation stopped while it holds one of the short guards of the journal
// lock file (the write count's, the save queue's ticket) or a journal table's index:
// every save, correction, deletion and ledger of this workstation answers within its
// bound, says what it waited for (the holder named where it is a writer), puts back
// what it took and changes nothing it did not say.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "common/child_workstation.h"
#include "common/waited_text.h"
#include "db/access/journal_readhold.h"
#include "journal_fixture.h"
#include "ledger/ledger/ledger_compute.h"
#include "platform/sys/sharelock.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/posix_io.h"
#include "util/datafolder_files.h"
#include "util/system.h"

namespace {

using waitedtext::ms_since;

constexpr int kGuardMs = 400;
constexpr off_t kIndexLockByte = 0x7FFFFFFE;  // where the engine locks an index file

class JournalGuardShared : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        before_ = JOURNALGUARDWAITSET(kGuardMs);
    }
    void TearDown() override {
        JOURNALGUARDWAITSET(before_);
        CdxLockWait::setBound(kIndexLockWaitMs);
        JOURNALREADERWAITSGET() = {};
        JournalTest::TearDown();
    }
    std::string lockFile() { return JOURNALHOLDFOLDER(WorkAreas::global().find("G_JURNAL")->table()) + "/" +
                                    datafolder::JOURNAL_LOCK; }
    // A workstation that holds `byte` of the journal lock file exclusively until it is
    // told to end ('y' once it holds it); `asWriter`: it first takes a new journal's
    // writer's hold, as a writer stopped while it counts its hold does.
    void holder(childws::ChildWorkstation& w, int64_t byte, bool asWriter) {
        const std::string folder = JOURNALHOLDFOLDER(WorkAreas::global().find("G_JURNAL")->table());
        const std::string path = lockFile();
        w.start([=](childws::ChildLink& link) {
            JOURNALWRITEHOLD hold;
            if (asWriter && !hold.TAKE(JOURNALWRITEKIND::NEW, folder, 5000)) return link.say('n'), 1;
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            link.say(fd >= 0 && ofd_try_lock(fd, true, byte, 1) == 0 ? 'y' : 'n');
            link.hear();
            return 0;
        });
        ASSERT_EQ(w.hear(), 'y');
    }
    // A workstation that holds the index `file` of the tables folder for writing
    // until it is told to end.
    void indexHolder(childws::ChildWorkstation& w, const std::string& file) {
        const std::string path = nativeDb(file);
        w.start([=](childws::ChildLink& link) {
            const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            link.say(fd >= 0 && tableio::lockRange(fd, kIndexLockByte, 1, true) == tableio::RangeLock::Taken ? 'y'
                                                                                                          : 'n');
            link.hear();
            return 0;
        });
        ASSERT_EQ(w.hear(), 'y');
    }
    int before_ = 0;
};

// The write count's guard held by a stopped workstation: a new journal is stored and
// said so (not shown yet, shown by the next save), a correction and a deletion are
// refused with nothing changed, and the ledger comes out whole; each within a few
// bounds of the guard, never as long as the hold, and the ledger no slower than its
// rounds.
TEST_F(JournalGuardShared, TheWriteCountsGuardHeldElsewhereCostsItsBoundAndIsSaid) {
    open();
    const Date first = Date::fromYmd(2024, 3, 1), last = Date::fromYmd(2024, 3, 31);
    ASSERT_EQ(save(draft("G-1"), two(100)), JOURNALSAVERESULT::SAVED);
    const uint32_t recno = lastRecno;
    const double id = lastId;
    childws::ChildWorkstation w;
    holder(w, datafolder::journal_lock::WRITE_COUNT_GUARD_BYTE, false);
    const std::string held = "workstation lain memegang penghitung tulis file kunci jurnal (JURNAL.LCK) tanpa "
                             "melepaskannya (sudah ditunggu ";
    {
        SCOPED_TRACE("a new journal");
        rec.clear();
        const auto began = waitedtext::Clock::now();
        EXPECT_EQ(save(draft("G-2"), two(200)), JOURNALSAVERESULT::STOREDLATER);
        EXPECT_LT(ms_since(began), 10 * kGuardMs);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_NE(rec.boxes[0].text.find("Jurnal sudah tersimpan, tetapi belum tampil: " + held), std::string::npos)
            << rec.boxes[0].text;
    }
    {
        SCOPED_TRACE("a correction");
        JOURNALDRAFT c = draft("G-1");
        c.newData = false;
        c.editRecno = recno;
        rec.clear();
        const auto began = waitedtext::Clock::now();
        EXPECT_EQ(save(c, two(300)), JOURNALSAVERESULT::LOCKFAILED);
        EXPECT_LT(ms_since(began), 10 * kGuardMs);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text.rfind("Tidak ada yang diubah: " + held, 0), 0u) << rec.boxes[0].text;
        EXPECT_TRUE(WorkAreas::global().find("G_JURNAL")->lockList().empty());
    }
    {
        SCOPED_TRACE("a deletion");
        rec.clear();
        const auto began = waitedtext::Clock::now();
        EXPECT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", recno, first, last, false),
                  JOURNALDELETERESULT::LOCKFAILED);
        EXPECT_LT(ms_since(began), 10 * kGuardMs);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text.rfind("Tidak ada yang diubah: " + held, 0), 0u) << rec.boxes[0].text;
        EXPECT_FALSE(JOURNALREADHEADER("G_JURNAL", recno).deleted);
        EXPECT_TRUE(WorkAreas::global().find("G_JURNAL")->lockList().empty());
        EXPECT_TRUE(WorkAreas::global().find("G_JURNEX")->lockList().empty());
    }
    {
        SCOPED_TRACE("a ledger that lets its hold go between its progress reports");
        LEDGERQUERY q;
        q.from = first;
        q.to = last;
        q.account = static_cast<uint32_t>(plain[0]);
        int reports = 0;
        const auto began = waitedtext::Clock::now();
        const LEDGERRESULT r = LEDGERCOMPUTE(q, [&](uint64_t) { return ++reports < 1000; }, 0);
        EXPECT_LT(ms_since(began), 60 * kGuardMs);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.totalDebit, rt::Decimal(100));  // the stored journal does not show yet
    }
    w.end();
    // Once the guard is let go the next save puts the stored journal in sight.
    rec.clear();
    ASSERT_EQ(save(draft("G-3"), two(50)), JOURNALSAVERESULT::SAVED);
    EXPECT_EQ(headersNumbered("G-2").size(), 1u);
    EXPECT_TRUE(headersNumbered("G-2")[0].valid);
    EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", id).size(), 2u);
    EXPECT_EQ(strayLines(), 0);
}

// Held by a writer that stopped while it counted its hold: the refusal names that
// workstation, as its writer's record says it.
TEST_F(JournalGuardShared, AWriterHoldingTheGuardIsNamed) {
    open();
    ASSERT_EQ(save(draft("N-1"), two(100)), JOURNALSAVERESULT::SAVED);
    const uint32_t recno = lastRecno;
    childws::ChildWorkstation w;
    holder(w, datafolder::journal_lock::WRITE_COUNT_GUARD_BYTE, true);
    JOURNALDRAFT c = draft("N-1");
    c.newData = false;
    c.editRecno = recno;
    rec.clear();
    EXPECT_EQ(save(c, two(300)), JOURNALSAVERESULT::LOCKFAILED);
    ASSERT_EQ(rec.boxes.size(), 1u);
    const std::string named = "Tidak ada yang diubah: workstation " + rt::alltrim(VOGETCOMPUTERNAME());
    EXPECT_EQ(rec.boxes[0].text.rfind(named, 0), 0u) << rec.boxes[0].text;
    EXPECT_NE(rec.boxes[0].text.find(" memegang penghitung tulis file kunci jurnal"), std::string::npos)
        << rec.boxes[0].text;
    w.end();
}

// The save queue's ticket guard held by a stopped workstation: a save is refused
// within the guard's bound as the journal lock not had, nothing written.
TEST_F(JournalGuardShared, TheTicketGuardHeldElsewhereRefusesASaveWithinItsBound) {
    open();
    const uint32_t lines = WorkAreas::global().find("G_JURNEX")->lastRec();
    childws::ChildWorkstation w;
    holder(w, datafolder::journal_lock::TICKET_GUARD_BYTE, false);
    rec.clear();
    const auto began = waitedtext::Clock::now();
    EXPECT_EQ(save(draft("T-1"), two(100)), JOURNALSAVERESULT::LOCKFAILED);
    EXPECT_LT(ms_since(began), 10 * kGuardMs);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text.rfind("Workstation lain memegang antrean kunci jurnal (JURNAL.LCK); sudah ditunggu ", 0),
              0u)
        << rec.boxes[0].text;
    EXPECT_NE(rec.boxes[0].text.find(" detik. Tidak ada yang diubah, silakan coba lagi !"), std::string::npos);
    EXPECT_EQ(WorkAreas::global().find("G_JURNEX")->lastRec(), lines);
    w.end();
    EXPECT_EQ(save(draft("T-1"), two(100)), JOURNALSAVERESULT::SAVED);
}

// A correction while another workstation holds the header index: the header's lock
// cannot carry its owner, so the correction is refused with its box, answered, not
// thrown, and the header's lock is let go; once the index is free the next
// correction is taken at once.
TEST_F(JournalGuardShared, ACorrectionMeetingAHeldHeaderIndexIsRefusedAndLetsTheRowGo) {
    open();
    ASSERT_EQ(save(draft("X-1"), two(100)), JOURNALSAVERESULT::SAVED);
    const uint32_t recno = lastRecno;
    JOURNALDRAFT c = draft("X-1");
    c.newData = false;
    c.editRecno = recno;
    childws::ChildWorkstation w;
    indexHolder(w, "G_JURNAL.CDX");
    CdxLockWait::setBound(600);
    rec.clear();
    JOURNALSAVERESULT r = JOURNALSAVERESULT::SAVED;
    EXPECT_NO_THROW(r = save(c, two(300)));
    EXPECT_EQ(r, JOURNALSAVERESULT::LOCKFAILED);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text.rfind("[CheckRLock] Alias : G_JURNAL, record tidak dikunci: Workstation lain memegang "
                                      "indeks ini tanpa melepaskannya",
                                      0),
              0u)
        << rec.boxes[0].text;
    EXPECT_TRUE(WorkAreas::global().find("G_JURNAL")->lockList().empty());
    // Another open (another workstation) takes the header's lock at once.
    {
        WorkAreas other;
        WorkArea& h = other.open(nativeDb("G_JURNAL.DU2"), "OTHERJN", {OpenMode::Shared, false});
        EXPECT_TRUE(h.lockRecord(recno));
        h.unlockRecord(recno);
    }
    w.end();
    rec.clear();
    const auto began = waitedtext::Clock::now();
    EXPECT_EQ(save(c, two(300)), JOURNALSAVERESULT::SAVED) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
    EXPECT_LT(ms_since(began), 3000);
}

// A new journal saved while another workstation holds an index of the journal
// tables: the save answers with its refusal and its box, never by an exception, and
// leaves nothing of itself (no row in sight, none locked); once the index is free
// the same journal saves at once.
TEST_F(JournalGuardShared, ASaveMeetingAHeldIndexIsRefusedAndLeavesNothing) {
    open();
    ASSERT_EQ(save(draft("B-0"), two(10)), JOURNALSAVERESULT::SAVED);
    for (const char* index : {"G_JURNAL.CDX", "G_JURNEX.CDX"}) {
        SCOPED_TRACE(index);
        childws::ChildWorkstation w;
        indexHolder(w, index);
        CdxLockWait::setBound(600);
        rec.clear();
        JOURNALSAVERESULT r = JOURNALSAVERESULT::SAVED;
        EXPECT_NO_THROW(r = save(draft(std::string("B-") + index[7]), two(20)));
        EXPECT_NE(r, JOURNALSAVERESULT::SAVED);
        EXPECT_GE(rec.boxes.size(), 1u);
        EXPECT_TRUE(WorkAreas::global().find("G_JURNAL")->lockList().empty());
        EXPECT_TRUE(WorkAreas::global().find("G_JURNEX")->lockList().empty());
        w.end();
        CdxLockWait::setBound(kIndexLockWaitMs);
        rec.clear();
        // The next save settles what the refused one left (a stored one shows).
        EXPECT_EQ(save(draft(std::string("C-") + index[7]), two(30)), JOURNALSAVERESULT::SAVED)
            << (rec.boxes.empty() ? "" : rec.boxes[0].text);
        EXPECT_EQ(strayLines(), 0);
    }
}

}  // namespace
