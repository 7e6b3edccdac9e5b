// Who holds up a journal write or a reader of the books, as each is told: a workstation
// stopped inside a correction (holding the journal lock and both writers' holds) is
// named with what it is doing by every operation it keeps waiting, once and within
// the bound; a holder that wrote no record of its hold (another program, a waiting
// writer) names nobody, never this workstation's own earlier record.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "common/child_workstation.h"
#include "journal_fixture.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "ledger/journal/journal_list.h"
#include "ledger/journal/winjurnalentri.h"
#include "ledger/ledger/ledger_compute.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/appkeys.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/posix_io.h"
#include "shell/menurights.h"
#include "ledger/period/trial_balance.h"
#include "platform/sys/sharelock.h"
#include "shell/journal_readers.h"
#include "util/datafolder_files.h"
#include "util/msgbox.h"

namespace {

using Clock = std::chrono::steady_clock;

class JournalHolders : public JournalSharedTest {
protected:
    void SetUp() override {
        JournalSharedTest::SetUp();
        readWait_ = JOURNALREADWAITSET(1500);
        lockTries_ = JOURNALLOCKTRIESSET(30);  // 1.5 s
        JOURNALREADERWAITSGET() = {1500, 1500};
    }
    void TearDown() override {
        JOURNALREADWAITSET(readWait_);
        JOURNALLOCKTRIESSET(lockTries_);
        JournalSharedTest::TearDown();
    }

    // Every operation against the holder: the texts of the boxes each showed (the
    // question a reader asks is answered "no"), and how long it took.
    struct Said {
        const char* what;
        std::vector<std::string> boxes;
        int64_t ms = 0;
    };
    std::vector<Said> everyOperation(uint32_t ownRecno) {
        std::vector<Said> out;
        auto run = [&](const char* what, const std::function<void()>& op) {
            rec.clear();
            rec.answer(mb::IDNO);  // a reader's "wait again?": no
            const auto began = Clock::now();
            op();
            Said s{what, {}, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count()};
            for (const auto& b : rec.boxes) s.boxes.push_back(b.text);
            out.push_back(s);
        };
        run("save", [&] { EXPECT_NE(save(draft("HOLD-NEW"), two(5)), JOURNALSAVERESULT::SAVED); });
        run("correction", [&] {
            JOURNALDRAFT d = draft("HOLD-OWN");
            d.newData = false;
            d.editRecno = ownRecno;
            EXPECT_NE(save(d, two(7)), JOURNALSAVERESULT::SAVED);
        });
        run("deletion", [&] {
            EXPECT_NE(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", ownRecno, Date::fromYmd(2024, 3, 1),
                                    Date::fromYmd(2024, 3, 31), false),
                      JOURNALDELETERESULT::DELETED);
        });
        run("ledger", [&] {
            LEDGERQUERY q;
            q.from = Date::fromYmd(2024, 3, 1);
            q.to = Date::fromYmd(2024, 3, 31);
            q.account = static_cast<uint32_t>(plain[0]);
            LEDGERCOMPUTE(q);
        });
        run("trial balance", [&] {
            period::TrialBalance tb(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 31), 2);
            // Kept out it reads nothing (its question says by whom).
            if (!period::scanJournals(tb, WorkAreas::global().find("G_JURNAL")->table(),
                                      WorkAreas::global().find("G_JURNEX")->table())) {
                EXPECT_TRUE(tb.rows().empty());
            }
        });
        return out;
    }

    int readWait_ = 0, lockTries_ = 0;
};

// A correction stopped while it carries itself out: every operation says that
// workstation is correcting a journal (never that it reads), once, within its bound.
TEST_F(JournalHolders, AStoppedCorrectionIsNamedAsCorrectingByEveryOperationItHoldsUp) {
    open();
    ASSERT_EQ(save(draft("HOLD-OWN"), two(30)), JOURNALSAVERESULT::SAVED);
    const uint32_t own = lastRecno;
    const std::string flag = dir.path().toStdString() + "/stopped";
    const pid_t child = startCorrection(1, "HEADER_APPLIED", flag);
    ASSERT_GT(child, 0);
    childproc::Reaper reap{child};
    int status = 0;
    ASSERT_EQ(childproc::wait_stopped(child, status), 1) << "the correcting workstation did not stop";
    for (const Said& s : everyOperation(own)) {
        SCOPED_TRACE(s.what);
        ASSERT_EQ(s.boxes.size(), 1u);
        const std::string& text = s.boxes[0];
        EXPECT_NE(text.find("sedang mengoreksi jurnal"), std::string::npos) << text;
        EXPECT_EQ(text.find("membaca"), std::string::npos) << text;
        EXPECT_EQ(text.find("menyimpan jurnal"), std::string::npos) << text;
        EXPECT_EQ(text.find("orkstation lain"), std::string::npos) << text;  // the holder's own record names it
        EXPECT_LT(s.ms, 12000);
    }
    ::kill(child, SIGCONT);
    reap.pid = -1;
    EXPECT_EQ(childproc::wait(child), 0);
}

// A workstation holding the journal lock and the writers' holds for each job, stopped
// there (the holds as the program takes them, with their records): every operation it
// keeps waiting names that job, once, within the bound.
TEST_F(JournalHolders, EachJobOfTheHolderIsNamedAsItIs) {
    open();
    ASSERT_EQ(save(draft("HOLD-OWN"), two(30)), JOURNALSAVERESULT::SAVED);
    const uint32_t own = lastRecno;
    const std::string at = folder();
    struct Case {
        JOURNALJOB job;
        const char* says;
    };
    for (const Case& c : {Case{JOURNALJOB::SAVING, "sedang menyimpan jurnal"},
                          Case{JOURNALJOB::DELETING, "sedang menghapus jurnal"},
                          Case{JOURNALJOB::RENUMBERING, "sedang mengganti No Jurnal"}}) {
        SCOPED_TRACE(c.says);
        childws::ChildWorkstation holder([&, c](childws::ChildLink& link) {
            JOURNALSAVELOCK lock("G_JURNAL", c.job);
            JOURNALWRITEHOLD change, shown;
            bool held = lock.TAKE(3) && shown.TAKE(JOURNALWRITEKIND::NEW, at, 1000, c.job);
            if (c.job != JOURNALJOB::SAVING) held = held && change.TAKE(JOURNALWRITEKIND::CHANGE, at, 1000, c.job);
            link.say(held ? 'y' : 'n');
            link.hear();
            return 0;
        });
        ASSERT_EQ(holder.hear(), 'y');
        for (const Said& s : everyOperation(own)) {
            if (std::string(s.what) == "trial balance" && c.job == JOURNALJOB::SAVING) continue;  // not kept out
            SCOPED_TRACE(s.what);
            ASSERT_EQ(s.boxes.size(), 1u);
            EXPECT_NE(s.boxes[0].find(c.says), std::string::npos) << s.boxes[0];
            EXPECT_EQ(s.boxes[0].find("orkstation lain"), std::string::npos) << s.boxes[0];
            EXPECT_LT(s.ms, 12000);
        }
        holder.end();
    }
}

// Another program holding the journal lock and the readers' bytes without any record:
// nobody is named, not this workstation's record of its own earlier save.
TEST_F(JournalHolders, AHolderWithoutItsRecordNamesNobody) {
    open();
    ASSERT_EQ(save(draft("HOLD-OWN"), two(30)), JOURNALSAVERESULT::SAVED);  // this workstation's records
    const uint32_t own = lastRecno;
    const std::string path = folder() + "/" + datafolder::JOURNAL_LOCK;
    closeDataSet();
    childws::ChildWorkstation holder([path](childws::ChildLink& link) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        namespace jl = datafolder::journal_lock;
        const bool held = fd >= 0 && ofd_try_lock(fd, true, jl::SAVE_LOCK_BYTE, 1) == 0 &&
                          ofd_try_lock(fd, true, jl::READ_BYTE[0], 1) == 0 &&
                          ofd_try_lock(fd, true, jl::READ_BYTE[1], 1) == 0;
        link.say(held ? 'y' : 'n');
        link.hear();
        return 0;
    });
    ASSERT_EQ(holder.hear(), 'y');
    // The opening itself reads nothing of the books that waits for the holder.
    open();
    for (const Said& s : everyOperation(own)) {
        SCOPED_TRACE(s.what);
        ASSERT_EQ(s.boxes.size(), 1u);
        const std::string& text = s.boxes[0];
        EXPECT_EQ(text.find("user "), std::string::npos) << text;
        EXPECT_EQ(text.find("membaca"), std::string::npos) << text;
        EXPECT_NE(text.find("orkstation lain"), std::string::npos) << text;
        EXPECT_LT(s.ms, 12000);
    }
    holder.end();
}

// The journal list beside another workstation holding the headers' index (a writer
// stopped inside its change): the search answers once with the index's refusal within
// the one bound (its orders put back included), leaves by no exception and keeps the
// rows it showed.
TEST_F(JournalHolders, TheJournalListBesideAHeldIndexSaysSoOnceAndKeepsItsRows) {
    appkeys::install();
    USERRIGHTSSET(std::string(65, '1'));
    ALLOWEDACCOUNTSSET({});
    open();
    DBKONTRO& k = DBKONTROGET();
    k.WAKTIFBULAN = 3;
    k.WAKTIFTAHUN = 2024;
    JOURNALDRAFT d = draft("LIST-1");
    d.divisi = 0;
    ASSERT_EQ(save(d, two(10)), JOURNALSAVERESULT::SAVED);
    auto list = make_window<WINJURNALENTRI>(nullptr);
    list->SHOW();
    ASSERT_TRUE(list->OBSERVER);
    ASSERT_EQ(list->OBSERVER->LASTREC(), 1u);
    const std::string cdx = nativeDb("G_JURNAL.CDX");
    childws::ChildWorkstation holder([cdx](childws::ChildLink& link) {
        const int fd = ::open(cdx.c_str(), O_RDWR | O_CLOEXEC);
        const bool held = fd >= 0 && tableio::lockRange(fd, 0x7FFFFFFE, 1, true) == tableio::RangeLock::Taken;
        link.say(held ? 'y' : 'n');
        link.hear();
        return 0;
    });
    ASSERT_EQ(holder.hear(), 'y');
    const int bound = CdxLockWait::setBound(1500);
    rec.clear();
    const auto began = Clock::now();
    EXPECT_NO_THROW(list->BUTTONCARI());
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count(), 12000);
    CdxLockWait::setBound(bound);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("Workstation lain memegang indeks ini"), std::string::npos) << rec.boxes[0].text;
    EXPECT_EQ(list->OBSERVER->LASTREC(), 1u);
    holder.end();
    rec.clear();
    list->BUTTONCARI();
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(list->OBSERVER->LASTREC(), 1u);
    ASSERT_EQ(list->OBJURNAL->LASTREC(), 2u);
    // The lines' index held: the search and the showing of a journal's lines each say
    // so once and leave by no exception.
    const std::string linesCdx = nativeDb("G_JURNEX.CDX");
    childws::ChildWorkstation lines([linesCdx](childws::ChildLink& link) {
        const int fd = ::open(linesCdx.c_str(), O_RDWR | O_CLOEXEC);
        const bool held = fd >= 0 && tableio::lockRange(fd, 0x7FFFFFFE, 1, true) == tableio::RangeLock::Taken;
        link.say(held ? 'y' : 'n');
        link.hear();
        return 0;
    });
    ASSERT_EQ(lines.hear(), 'y');
    CdxLockWait::setBound(1500);
    for (const char* action : {"search", "lines"}) {
        SCOPED_TRACE(action);
        rec.clear();
        if (std::string(action) == "search")
            EXPECT_NO_THROW(list->BUTTONCARI());
        else
            EXPECT_NO_THROW(list->BROWSERSHOWJURNAL());
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_NE(rec.boxes[0].text.find("Workstation lain memegang indeks ini"), std::string::npos) << rec.boxes[0].text;
        EXPECT_EQ(list->OBSERVER->LASTREC(), 1u);
    }
    CdxLockWait::setBound(bound);
    lines.end();
    list->ENDWINDOW_M();
    USERRIGHTSSET("");
}

// A save meeting another workstation's append lock of a journal table: one box naming
// the table's file as it lies on disk and the engine's reason, within the bound, and
// nothing of the journal stored.
TEST_F(JournalHolders, ASaveMeetingAHeldAppendLockSaysSoOnce) {
    open();
    for (const char* table : {"G_JURNAL.DU2", "G_JURNEX.DU2"}) {
        SCOPED_TRACE(table);
        const uint32_t headers = WorkAreas::global().find("G_JURNAL")->lastRec();
        const std::string path = nativeDb(table);
        childws::ChildWorkstation holder([path](childws::ChildLink& link) {
            // The append lock of a table with its index file.
            const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            const bool held = fd >= 0 && tableio::lockRange(fd, 0x7FFFFFFE, 1, true) == tableio::RangeLock::Taken;
            link.say(held ? 'y' : 'n');
            link.hear();
            return 0;
        });
        ASSERT_EQ(holder.hear(), 'y');
        const int bound = CdxLockWait::setBound(1500);
        rec.clear();
        const auto began = Clock::now();
        EXPECT_NE(save(draft("APP-1"), two(5)), JOURNALSAVERESULT::SAVED);
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count(), 12000);
        CdxLockWait::setBound(bound);
        ASSERT_EQ(rec.boxes.size(), 1u);
        const std::string& text = rec.boxes[0].text;
        EXPECT_NE(text.find(std::string("Sistem gagal menambah record baru pada file ") + table), std::string::npos) << text;
        EXPECT_NE(text.find("Workstation lain memegang kunci tabel ini"), std::string::npos) << text;
        EXPECT_EQ(text.find(".DBF"), std::string::npos) << text;
        holder.end();
        // Nothing of it in sight, and the next save goes through.
        EXPECT_TRUE(JOURNALSEARCH("G_JURNAL", "G_JURNEX", [] {
                        JOURNALSEARCHFILTER f;
                        f.from = Date::fromYmd(2024, 3, 1);
                        f.to = Date::fromYmd(2024, 3, 31);
                        return f;
                    }()).empty());
        EXPECT_GE(WorkAreas::global().find("G_JURNAL")->lastRec(), headers);
    }
    EXPECT_EQ(save(draft("APP-2"), two(5)), JOURNALSAVERESULT::SAVED);
}

}  // namespace
