// Journal writes that meet another workstation's long reader or a held index: a save
// says saved only of a journal in sight, else that it is stored and when it shows; a
// deletion waits one bounded time, names what it waited for and how long, and is
// answered by its caller, never thrown.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <tuple>

#include <QApplication>

#include "common/child_workstation.h"
#include "common/waited_text.h"
#include "db/access/journal_readhold.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/upgrade/dbfolderhold.h"
#include "journal_fixture.h"
#include "ledger/journal/winjurnalentri.h"
#include "ledger/ledger/ledger_compute.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/appkeys.h"
#include "shell/journal_readers.h"
#include "shell/menurights.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/posix_io.h"
#include "platform/sys/sharelock.h"
#include "util/datafolder_files.h"
#include "util/globals.h"

namespace {

constexpr off_t kIndexLockByte = 0x7FFFFFFE;  // where the engine locks an index file

// Another workstation in a process of its own (forked before the test starts any
// thread), told what to do step by step through a pipe; each step answers one byte.
// Every answer is waited for at most 120 s; a workstation that does not end when told
// is killed.
class Workstation {
public:
    explicit Workstation(const std::function<char(char)>& step) {
        child_.start([step](childws::ChildLink& link) {
            char c = step(0);
            for (;;) {
                link.say(c);
                c = link.hear();
                if (c == 0 || c == 'x') return 0;
                c = step(c);
            }
        });
        answer_ = child_.hear();
    }
    char answer() const { return answer_; }
    char tell(char what) { return answer_ = child_.ask(what); }
    // Tells it a step without waiting for the answer (hear() takes it later).
    bool send(char what) { return child_.tell(what); }
    char hear() { return answer_ = child_.hear(); }
    void end() { child_.end(); }

private:
    childws::ChildWorkstation child_;
    char answer_ = 0;
};

// Waits (at most 60 s) until a writer elsewhere holds the turn byte of the readers of
// `kind` in the journal lock file: it waits for the readers reading now.
bool writerWaitsFor(const std::string& folder, JOURNALREADKIND kind) {
    const int fd = ::open((folder + "/" + datafolder::JOURNAL_LOCK).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const int64_t turn = datafolder::journal_lock::TURN_BYTE[kind == JOURNALREADKIND::ORDERED ? 0 : 1];
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool held = false;
    while (!(held = ofd_test_lock(fd, false, turn, 1) != 0) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::close(fd);
    return held;
}

using waitedtext::says_waited;
using waitedtext::ms_since;

class JournalWaitsShared : public JournalSharedTest {
protected:
    // Six journals numbered from `prefix` on the first account in March; the ledger of
    // that account over March.
    LEDGERQUERY sixJournalsLedger(const std::string& prefix) {
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(save(draft(prefix + std::to_string(k), k), two(100)), JOURNALSAVERESULT::SAVED);
        LEDGERQUERY q;
        q.from = Date::fromYmd(2024, 3, 1);
        q.to = Date::fromYmd(2024, 3, 31);
        q.account = static_cast<uint32_t>(plain[0]);
        return q;
    }
    // A workstation reading the books as `who` (with the data set open): 'y' once it
    // holds its hold. Told 'r' it lets go of it ('y' again); told 'w' it lets go of it
    // once a writer waits for it ('y', or 'n' when none came within 60 s); told nothing
    // it keeps it. It lets go on the thread that took the hold, as a window does.
    std::unique_ptr<Workstation> reader(JOURNALREADKIND kind, JOURNALREADER who) {
        const std::string at = folder();
        closeDataSet();
        auto w = std::make_unique<Workstation>([=, this](char step) -> char {
            static JOURNALREADHOLD hold;
            if (step == 0) {
                if (!OPENDATASETFOLDER(nullptr, data, false)) return 'n';
                if (!hold.TAKE(kind, at, 5000, static_cast<int>(who))) return 'n';
                return 'y';
            }
            const bool waited = step != 'w' || writerWaitsFor(at, kind);
            hold.RELEASE();  // the reader ends: a save that waited for it is carried out here
            return waited ? 'y' : 'n';
        });
        open();
        return w;
    }
    bool shown(const std::string& no) {
        const auto rows = headersNumbered(no);
        return rows.size() == 1 && rows[0].valid && !rows[0].deleted && JOURNALLIVELINES("G_JURNEX", rows[0].id).size() == 2;
    }
};

// A save while another workstation's reader keeps new journals out: when the reader
// ends within the save's wait the journal is saved and in sight at once; when it reads
// on, the save says (in the language set) that the journal is stored, which reader it
// waited for and how long, and the journal shows once that reader has ended (carried
// out by the reader's own workstation), without another save.
TEST_F(JournalWaitsShared, ASaveDuringALongReaderIsInSightWhenSavedOrSaidStored) {
    open();
    ASSERT_EQ(save(draft("BASE-1"), two(10)), JOURNALSAVERESULT::SAVED);
    {
        SCOPED_TRACE("the reader ends within the save's wait");
        auto w = reader(JOURNALREADKIND::ANY, JOURNALREADER::LEDGER);
        ASSERT_EQ(w->answer(), 'y');
        ASSERT_TRUE(w->send('w'));  // it ends once the save waits for it
        // A wait the reader's end comes well within, however loaded the machine.
        JOURNALREADERWAITSGET().show = 120000;
        rec.clear();
        EXPECT_EQ(save(draft("SOON-1"), two(20)), JOURNALSAVERESULT::SAVED);
        EXPECT_EQ(w->hear(), 'y') << "the save did not wait for the reader";
        EXPECT_TRUE(rec.boxes.empty()) << rec.boxes[0].text;
        EXPECT_TRUE(shown("SOON-1"));
        EXPECT_FALSE(JOURNALREDOPENDING(nativeDb("JURNAL.RDO")));
    }
    JOURNALREADERWAITSGET().show = 1500;
    struct Case {
        int language;
        const char* stored;
        const char* reader;
        const char* waited;
    };
    int n = 0;
    for (const Case& c : {Case{1, "Jurnal sudah tersimpan, tetapi belum tampil", "(buku besar)", "sudah ditunggu |"
                                                                                                    " detik"},
                          Case{2, "The journal is stored but does not show yet", "(general ledger)", "waited | seconds"}}) {
        SCOPED_TRACE(c.language);
        const std::string no = "LATE-" + std::to_string(++n);
        auto w = reader(JOURNALREADKIND::ANY, JOURNALREADER::LEDGER);
        ASSERT_EQ(w->answer(), 'y');
        LANGUAGESET(c.language);
        rec.clear();
        const auto began = waitedtext::Clock::now();
        EXPECT_EQ(save(draft(no), two(30)), JOURNALSAVERESULT::STOREDLATER);
        const int64_t took = ms_since(began);
        LANGUAGESET(1);
        ASSERT_EQ(rec.boxes.size(), 1u);
        const std::string& said = rec.boxes[0].text;
        EXPECT_NE(said.find(c.stored), std::string::npos) << said;
        EXPECT_NE(said.find(c.reader), std::string::npos) << said;
        const std::string waited = c.waited;
        EXPECT_TRUE(says_waited(said, waited.substr(0, waited.find('|')), waited.substr(waited.find('|') + 1), 1500, took));
        EXPECT_EQ(said.find("locked"), std::string::npos) << said;
        EXPECT_EQ(said.find("dikunci"), std::string::npos) << said;
        // Stored, not in sight: no reader takes it yet.
        EXPECT_FALSE(shown(no));
        EXPECT_TRUE(JOURNALREDOPENDING(nativeDb("JURNAL.RDO")));
        // The reader ends on its workstation: the journal is carried out there.
        ASSERT_EQ(w->tell('r'), 'y');
        EXPECT_FALSE(JOURNALREDOPENDING(nativeDb("JURNAL.RDO")));
        EXPECT_TRUE(shown(no));
        EXPECT_EQ(strayLines(), 0);
    }
}

// A correction kept out of sight by a reader elsewhere says so as a correction: the
// journal shows as it was until the reader ends, then as corrected.
TEST_F(JournalWaitsShared, ACorrectionKeptOutBySaysTheJournalShowsAsItWas) {
    open();
    ASSERT_EQ(save(draft("COR-1"), two(100)), JOURNALSAVERESULT::SAVED);
    const uint32_t recno = lastRecno;
    const double id = lastId;
    auto amounts = [&] {
        int corrected = 0;
        for (const JOURNALLINEROW& r : JOURNALLIVELINES("G_JURNEX", id)) corrected += r.nilai == rt::Decimal(300);
        return corrected;
    };
    JOURNALREADERWAITSGET().show = 1000;
    auto w = reader(JOURNALREADKIND::ANY, JOURNALREADER::LEDGER);
    ASSERT_EQ(w->answer(), 'y');
    JOURNALDRAFT correction = draft("COR-1");
    correction.newData = false;
    correction.editRecno = recno;
    rec.clear();
    const auto began = waitedtext::Clock::now();
    EXPECT_EQ(save(correction, two(300)), JOURNALSAVERESULT::STOREDLATER);
    const int64_t took = ms_since(began);
    ASSERT_EQ(rec.boxes.size(), 1u);
    const std::string lead =
        "Koreksi jurnal sudah tersimpan, tetapi belum tampil: workstation lain sedang membaca jurnal (buku besar) "
        "(sudah ditunggu ";
    EXPECT_EQ(rec.boxes[0].text.rfind(lead, 0), 0u) << rec.boxes[0].text;
    EXPECT_TRUE(says_waited(rec.boxes[0].text, lead, " detik)", 1000, took));
    EXPECT_EQ(amounts(), 0);
    EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", id).size(), 2u);
    ASSERT_EQ(w->tell('r'), 'y');
    EXPECT_EQ(amounts(), 2);
    EXPECT_FALSE(JOURNALREDOPENDING(nativeDb("JURNAL.RDO")));
}

// A save that finds a journal stored earlier still waiting for a reader is refused
// naming that reader and the time waited, not a locked record.
TEST_F(JournalWaitsShared, ASaveRefusedBehindAStoredJournalNamesTheReader) {
    open();
    JOURNALREADERWAITSGET().show = 1000;
    auto w = reader(JOURNALREADKIND::ANY, JOURNALREADER::LEDGER);
    ASSERT_EQ(w->answer(), 'y');
    ASSERT_EQ(save(draft("WAIT-1"), two(40)), JOURNALSAVERESULT::STOREDLATER);
    rec.clear();
    const auto began = waitedtext::Clock::now();
    EXPECT_EQ(save(draft("WAIT-2"), two(50)), JOURNALSAVERESULT::LOCKFAILED);
    const int64_t took = ms_since(began);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_TRUE(says_waited(rec.boxes[0].text, "(buku besar) (sudah ditunggu ", " detik)", 1000, took));
    EXPECT_EQ(rec.boxes[0].text.find("dikunci"), std::string::npos) << rec.boxes[0].text;
    EXPECT_TRUE(headersNumbered("WAIT-2").empty());
    w->end();  // a reader that dies holds no one: the next save carries the first out
    rec.clear();
    EXPECT_EQ(save(draft("WAIT-2"), two(50)), JOURNALSAVERESULT::SAVED);
    EXPECT_TRUE(shown("WAIT-1"));
    EXPECT_TRUE(shown("WAIT-2"));
}

// A deletion while another workstation takes a trial balance: refused within its wait
// with nothing deleted, naming the trial balance (not report processing) and the
// seconds waited; deleted whole once the reader has ended.
TEST_F(JournalWaitsShared, ADeletionDuringALongReaderIsRefusedNamingIt) {
    open();
    ASSERT_EQ(save(draft("DEL-1"), two(60)), JOURNALSAVERESULT::SAVED);
    const uint32_t recno = lastRecno;
    const double id = lastId;
    JOURNALREADERWAITSGET().change = 1500;
    JOURNALREADERWAITSGET().show = 1500;
    const Date first = Date::fromYmd(2024, 3, 1), last = Date::fromYmd(2024, 3, 31);
    for (const auto& [kind, who, said, notSaid] :
         {std::tuple{JOURNALREADKIND::ORDERED, JOURNALREADER::TRIALBALANCE, "(neraca saldo); sudah ditunggu ",
                     "proses laporan"},
          std::tuple{JOURNALREADKIND::ANY, JOURNALREADER::LEDGER, "(buku besar); sudah ditunggu ", "neraca"}}) {
        auto w = reader(kind, who);
        ASSERT_EQ(w->answer(), 'y');
        rec.clear();
        const auto began = waitedtext::Clock::now();
        EXPECT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", recno, first, last, false),
                  JOURNALDELETERESULT::LOCKFAILED);
        const int64_t took = ms_since(began);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_TRUE(says_waited(rec.boxes[0].text, said, " detik", 1500, took));
        EXPECT_EQ(rec.boxes[0].text.find(notSaid), std::string::npos) << rec.boxes[0].text;
        EXPECT_FALSE(JOURNALREADHEADER("G_JURNAL", recno).deleted);
        EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", id).size(), 2u);
        EXPECT_FALSE(JOURNALREDOPENDING(nativeDb("JURNAL.RDO")));
        EXPECT_TRUE(WorkAreas::global().find("G_JURNAL")->lockList().empty());
        EXPECT_TRUE(WorkAreas::global().find("G_JURNEX")->lockList().empty());
    }
    EXPECT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", recno, first, last, false), JOURNALDELETERESULT::DELETED);
    EXPECT_TRUE(JOURNALREADHEADER("G_JURNAL", recno).deleted);
    EXPECT_TRUE(JOURNALLIVELINES("G_JURNEX", id).empty());
}

// The list window's delete while another workstation takes a trial balance: the
// refusal is shown by the window (naming the trial balance and the seconds waited),
// the journal stays in the list and in the books, and the window goes on.
TEST_F(JournalWaitsShared, TheListWindowShowsADeletionsRefusal) {
    appkeys::install();
    USERRIGHTSSET(std::string(65, '1'));
    ALLOWEDACCOUNTSSET({});
    open();
    auto march = [] {
        DBKONTRO& k = DBKONTROGET();
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
    };
    march();
    useractive_set(1);
    JOURNALDRAFT d = draft("WIN-1");
    d.divisi = 0;  // a company without divisions
    ASSERT_EQ(save(d, two(90)), JOURNALSAVERESULT::SAVED);
    const double id = lastId;
    JOURNALREADERWAITSGET().change = 1500;
    useractive_set(0);  // the other workstation logs in on its own
    auto w = reader(JOURNALREADKIND::ORDERED, JOURNALREADER::TRIALBALANCE);
    ASSERT_EQ(w->answer(), 'y');
    march();
    useractive_set(1);
    {
        auto list = make_window<WINJURNALENTRI>(nullptr);
        list->SHOW();
        ASSERT_TRUE(list->OBSERVER);
        ASSERT_EQ(list->OBSERVER->LASTREC(), 1u);
        rec.clear();
        rec.answer(mb::IDYES);
        const auto began = waitedtext::Clock::now();
        EXPECT_NO_THROW(list->BROWSERHAPUS());
        const int64_t took = ms_since(began);
        ASSERT_EQ(rec.boxes.size(), 2u);  // the question, then the refusal
        const std::string lead = "Workstation lain sedang membaca jurnal (neraca saldo); sudah ditunggu ";
        const std::string tail = " detik. Tidak ada yang diubah, silakan coba lagi setelah selesai !";
        const std::string& refusal = rec.boxes[1].text;
        EXPECT_EQ(refusal.rfind(lead, 0), 0u) << refusal;
        EXPECT_TRUE(refusal.size() >= tail.size() && refusal.compare(refusal.size() - tail.size(), tail.size(), tail) == 0)
            << refusal;
        EXPECT_TRUE(says_waited(refusal, lead, tail, 1500, took));
        EXPECT_EQ(list->OBSERVER->LASTREC(), 1u);
        EXPECT_FALSE(headersNumbered("WIN-1")[0].deleted);
        EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", id).size(), 2u);
        // Once the trial balance has ended the same delete goes through.
        w->end();
        rec.answer(mb::IDYES);
        list->BROWSERHAPUS();
        EXPECT_EQ(list->OBSERVER->LASTREC(), 0u);
        EXPECT_TRUE(headersNumbered("WIN-1")[0].deleted);
        list->ENDWINDOW_M();
        QApplication::processEvents();
    }
    USERRIGHTSSET("");
}

// A deletion while another workstation hangs holding the lines' index: held for
// writing, nothing can be read through it and the deletion is refused with nothing
// deleted; held for reading, the header goes and the lines cannot, which the deletion
// says as it stands (never "deleted"). Either way one bounded wait, its whole length
// named, the refusal answered and shown, not thrown. Once the index is let go the next
// save finishes the deletion.
TEST_F(JournalWaitsShared, ADeletionAgainstAHeldIndexWaitsOnceAndSaysSo) {
    open();
    const Date first = Date::fromYmd(2024, 3, 1), last = Date::fromYmd(2024, 3, 31);
    const std::string index = nativeDb("G_JURNEX.CDX");
    int n = 0;
    for (const bool write : {true, false}) {
        SCOPED_TRACE(write ? "held for writing" : "held for reading");
        const std::string no = "IDX-" + std::to_string(++n);
        ASSERT_EQ(save(draft(no), two(70)), JOURNALSAVERESULT::SAVED);
        const uint32_t recno = lastRecno;
        const double id = lastId;
        Workstation w([&](char step) -> char {
            if (step != 0) return 'y';
            const int fd = ::open(index.c_str(), O_RDWR | O_CLOEXEC);
            return fd >= 0 && tableio::lockRange(fd, kIndexLockByte, 1, write) == tableio::RangeLock::Taken
                       ? 'y'
                       : 'n';
        });
        ASSERT_EQ(w.answer(), 'y');
        rec.clear();
        JOURNALDELETERESULT r = JOURNALDELETERESULT::DELETED;
        const auto began = waitedtext::Clock::now();
        EXPECT_NO_THROW(r = JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", recno, first, last, false));
        const int64_t took = ms_since(began);
        ASSERT_EQ(rec.boxes.size(), 1u);
        const std::string& said = rec.boxes[0].text;
        // One bounded wait: its whole length named, not more than the call took.
        EXPECT_TRUE(says_waited(said, "sudah ditunggu ", " detik seluruhnya", kIndexLockWaitMs, took));
        if (write) {
            EXPECT_EQ(r, JOURNALDELETERESULT::LOCKFAILED);
            EXPECT_EQ(said.rfind("Jurnal tidak dihapus: ", 0), 0u) << said;
            EXPECT_FALSE(JOURNALREADHEADER("G_JURNAL", recno).deleted);
            EXPECT_FALSE(JOURNALREDOPENDING(nativeDb("JURNAL.RDO")));
        } else {
            EXPECT_EQ(r, JOURNALDELETERESULT::FINISHLATER);
            EXPECT_EQ(said.rfind("Jurnal sudah dihapus, tetapi baris-barisnya belum bisa dihapus sekarang", 0), 0u)
                << said;
            EXPECT_TRUE(JOURNALREADHEADER("G_JURNAL", recno).deleted);
            EXPECT_TRUE(JOURNALREDOPENDING(nativeDb("JURNAL.RDO")));
        }
        EXPECT_TRUE(WorkAreas::global().find("G_JURNAL")->lockList().empty());
        EXPECT_TRUE(WorkAreas::global().find("G_JURNEX")->lockList().empty());
        w.end();
        rec.clear();
        ASSERT_EQ(save(draft(no + "B"), two(80)), JOURNALSAVERESULT::SAVED)
            << (rec.boxes.empty() ? std::string() : rec.boxes[0].text);
        EXPECT_FALSE(JOURNALREDOPENDING(nativeDb("JURNAL.RDO")));
        if (write) {
            EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", id).size(), 2u);
            EXPECT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", recno, first, last, false),
                      JOURNALDELETERESULT::DELETED);
        }
        EXPECT_TRUE(JOURNALREADHEADER("G_JURNAL", recno).deleted);
        EXPECT_TRUE(JOURNALLIVELINES("G_JURNEX", id).empty());
        EXPECT_EQ(strayLines(), 0);
    }
}

// A deletion stopped once its record is written, met by the next opening while
// another workstation holds an index of the journal tables for reading: the opening
// says what stands, the header deleted and its lines not yet or the header kept,
// with the index named in this program's words (not the index's own "nothing was
// written") and what finishes it; the next settling does once the index is free.
TEST_F(JournalWaitsShared, TheSettlingOfAStoppedDeletionSaysWhetherItsHeaderIsDeleted) {
    open();
    const Date first = Date::fromYmd(2024, 3, 1), last = Date::fromYmd(2024, 3, 31);
    int n = 0;
    for (const bool headerGone : {true, false}) {
        SCOPED_TRACE(headerGone ? "the lines' index held" : "the headers' index held");
        ASSERT_EQ(save(draft("S-" + std::to_string(++n)), two(100)), JOURNALSAVERESULT::SAVED);
        const uint32_t recno = lastRecno;
        const double id = lastId;
        const std::string index = headerGone ? "G_JURNEX.CDX" : "G_JURNAL.CDX";
        const std::string indexPath = nativeDb(index);
        closeDataSet();
        {
            // The deleting workstation, stopped once its record is written.
            childws::ChildWorkstation deleting([&](childws::ChildLink&) {
                if (!OPENDATASETFOLDER(nullptr, data, false)) return 3;
                JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", recno, first, last, false, [](JOURNALSAVESTEP s) {
                    if (s == JOURNALSAVESTEP::COMMITTED) ::_exit(0);
                });
                return 4;
            });
            ASSERT_EQ(deleting.wait(), 0);  // it ended at its record
        }
        Workstation holder([&](char step) -> char {
            if (step != 0) return 'y';
            const int fd = ::open(indexPath.c_str(), O_RDWR | O_CLOEXEC);
            return fd >= 0 && tableio::lockRange(fd, kIndexLockByte, 1, false) == tableio::RangeLock::Taken ? 'y'
                                                                                                           : 'n';
        });
        ASSERT_EQ(holder.answer(), 'y');
        const int bound = CdxLockWait::setBound(600);
        rec.clear();
        open();
        std::string said;
        for (const auto& b : rec.boxes)
            if (b.text.find("Jurnal") != std::string::npos || b.text.find("jurnal") != std::string::npos) said = b.text;
        const std::string lead = headerGone
                                     ? "Jurnal sudah dihapus, tetapi baris-barisnya belum bisa dihapus sekarang: "
                                     : "Penghapusan jurnal ini sudah dicatat, tetapi belum bisa diselesaikan sekarang: ";
        EXPECT_EQ(said.rfind(lead + "workstation lain memegang indeks " + index + " tanpa melepaskannya", 0), 0u)
            << said;
        EXPECT_NE(said.find("penyimpanan jurnal berikutnya"), std::string::npos) << said;
        EXPECT_EQ(said.find("Tidak ada yang ditulis"), std::string::npos) << said;
        EXPECT_EQ(JOURNALREADHEADER("G_JURNAL", recno).deleted, headerGone);
        holder.end();
        CdxLockWait::setBound(bound);
        EXPECT_EQ(JOURNALSAVERECOVER(nullptr, "G_JURNAL", "G_JURNEX", false), 1);
        EXPECT_TRUE(JOURNALREADHEADER("G_JURNAL", recno).deleted);
        EXPECT_TRUE(JOURNALLIVELINES("G_JURNEX", id).empty());
    }
}

// The ledger lets its hold go while it reports its progress: a save made then (here
// from the progress report itself, as another window of the program would while the
// ledger's events run) is saved at once, and the ledger, started again because a
// journal was written meanwhile, holds that journal whole.
TEST_F(JournalWaitsShared, ALedgerLetsSavesThroughBetweenItsProgressReports) {
    open();
    const LEDGERQUERY q = sixJournalsLedger("LG-");
    const LEDGERRESULT before = LEDGERCOMPUTE(q);
    ASSERT_TRUE(before.ok) << before.error;
    JOURNALSAVERESULT during = JOURNALSAVERESULT::LOCKFAILED;
    int calls = 0;
    const LEDGERRESULT r = LEDGERCOMPUTE(q, [&](uint64_t) {
        // Dated before the lines read so far: missed unless the run starts again.
        if (++calls == 3) during = save(draft("LG-0", 1), two(1234));
        return true;
    }, 0);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(during, JOURNALSAVERESULT::SAVED) << (rec.boxes.empty() ? std::string() : rec.boxes[0].text);
    EXPECT_EQ(r.rows.size(), before.rows.size() + 1);
    EXPECT_EQ(r.totalDebit, before.totalDebit + rt::Decimal(1234));
    EXPECT_EQ(r.closing(), before.closing() + rt::Decimal(1234));
}

// A ledger started again because a journal was written meanwhile reads the books as
// they stood at its start: saves made while it reads are saved at once (none waits
// for it), and each of their journals is left out of it whole; the next run holds
// them all.
TEST_F(JournalWaitsShared, ALedgerStartedAgainLetsEverySaveThroughAndTakesJournalsWhole) {
    open();
    const LEDGERQUERY q = sixJournalsLedger("LS-");
    const LEDGERRESULT before = LEDGERCOMPUTE(q);
    ASSERT_TRUE(before.ok) << before.error;
    std::vector<JOURNALSAVERESULT> during;
    const LEDGERRESULT r = LEDGERCOMPUTE(q, [&](uint64_t) {
        // The first starts the run again; the others come while the second run reads.
        if (during.size() < 4) during.push_back(save(draft("LS-0" + std::to_string(during.size()), 1), two(1000)));
        return true;
    }, 0);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(during.size(), 4u);
    for (JOURNALSAVERESULT d : during)
        EXPECT_EQ(d, JOURNALSAVERESULT::SAVED) << (rec.boxes.empty() ? std::string() : rec.boxes[0].text);
    EXPECT_EQ(r.rows.size(), before.rows.size() + 1);
    EXPECT_EQ(r.totalDebit, before.totalDebit + rt::Decimal(1000));
    EXPECT_EQ(r.closing(), before.closing() + rt::Decimal(1000));
    const LEDGERRESULT after = LEDGERCOMPUTE(q);
    ASSERT_TRUE(after.ok) << after.error;
    EXPECT_EQ(after.rows.size(), before.rows.size() + 4);
    EXPECT_EQ(after.closing(), before.closing() + rt::Decimal(4000));
}

}  // namespace
