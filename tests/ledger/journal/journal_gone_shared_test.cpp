// Journals that are gone or not in sight yet, with other workstations in the data set:
// a deletion recorded while another workstation holds an index refuses a correction
// of that journal and leaves the books as they were; live lines under a deleted
// header are found and their journal's deletion finished at the opening; a stored
// journal nothing has begun to carry out holds up no reader elsewhere; a change of
// numbers kept out by a reader names it and the time waited.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "db/access/append_lock.h"
#include "db/access/journal_readhold.h"
#include "db/access/seek.h"
#include "db/access/softdelete.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/upgrade/dbfolderhold.h"
#include <QApplication>

#include "common/child_workstation.h"
#include "journal_fixture.h"
#include "ledger/journal/journal_renumber.h"
#include "ledger/journal/winjurnalentri.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/appkeys.h"
#include "ledger/ledger/ledger_compute.h"
#include "ledger/period/trial_balance.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/posix_io.h"
#include "shell/journal_readers.h"
#include "shell/menurights.h"
#include "util/globals.h"

namespace {

constexpr off_t kEngineIndexLockByte = 0x7FFFFFFE;  // where the engine locks an index file

// Another workstation in a process of its own, told what to do step by step; each step
// answers one byte. Every wait for it is bounded, and a workstation that does not end
// when told is killed, so a failing test leaves no process behind.
class GoneStation {
public:
    explicit GoneStation(const std::function<char(char)>& step) {
        // Telling a workstation that has ended already is no fault of this process.
        ::signal(SIGPIPE, SIG_IGN);
        if (!station_.start([step](childws::ChildLink& link) {
                char c = step(0);
                for (;;) {
                    link.say(c);
                    c = link.hear();
                    if (c == 0 || c == 'x') return 0;
                    c = step(c);
                }
            }))
            return;
        answer_ = station_.hear(kAnswerMs);
    }
    ~GoneStation() { end(); }
    char answer() const { return answer_; }
    char tell(char what) {
        station_.tell(what);
        return answer_ = station_.hear(kAnswerMs);
    }
    // Told to end; killed when it has not ended within 30 s. TRUE when it ended by itself.
    bool end() {
        if (!station_.started()) return true;
        station_.end(30000);
        const int raw = station_.rawStatus();
        return !(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGKILL);
    }

private:
    static constexpr int kAnswerMs = 60000;
    childws::ChildWorkstation station_;
    char answer_ = 0;
};

class JournalGoneShared : public JournalSharedTest {
protected:
    // A workstation that, told 'h', holds an index file of the data set's folder for
    // reading ('y' once it holds it).
    std::unique_ptr<GoneStation> indexHolder(const std::string& file) {
        const std::string path = nativeDb(file);
        return std::make_unique<GoneStation>([path](char step) -> char {
            static int fd = -1;
            if (step == 0) return (fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC)) >= 0 ? 'y' : 'n';
            if (step != 'h') return 'y';
            return tableio::lockRange(fd, kEngineIndexLockByte, 1, false) == tableio::RangeLock::Taken ? 'y'
                                                                                                              : 'n';
        });
    }
    // The lines of a journal in any state, and how many of them live.
    size_t liveLines(double id) {
        size_t n = 0;
        for (const JOURNALLINEROW& l : JOURNALALLLINEROWS("G_JURNEX", id)) n += l.live();
        return n;
    }
    LEDGERQUERY ledgerOfFirstAccount() {
        LEDGERQUERY q;
        q.from = Date::fromYmd(2024, 3, 1);
        q.to = Date::fromYmd(2024, 3, 31);
        q.account = static_cast<uint32_t>(plain[0]);
        return q;
    }
    // "sudah ditunggu N detik" in a text: N, or -1 when it is not there.
    static long secondsSaid(const std::string& text, const char* after = "sudah ditunggu ") {
        const size_t at = text.find(after);
        return at == std::string::npos ? -1 : std::atol(text.c_str() + at + std::strlen(after));
    }
    static int64_t msSince(std::chrono::steady_clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
    }
    // The "save waits" byte of the journal's hold file.
    int saveWaitsFlag() {
        const int fd = ::open(nativeDb("JURNAL.LCK").c_str(), O_RDONLY | O_CLOEXEC);
        char b = 0;
        const bool read = fd >= 0 && ::pread(fd, &b, 1, 24) == 1;
        if (fd >= 0) ::close(fd);
        return read ? b : -1;
    }
};

// A deletion whose header write another workstation's hold of the header index
// refuses is recorded, not carried out: it says so without "nothing was written" and
// without "it still counts"; the list loses the journal. A correction of that journal
// on the same workstation is refused plainly, before and after the deletion is
// finished, and changes nothing in the books: no line rewritten, none added.
TEST_F(JournalGoneShared, ACorrectionOfAJournalWhoseDeletionIsRecordedIsRefused) {
    using S = journal::JournalLineServer;
    open();
    ASSERT_EQ(save(draft("DC-1"), two(100)), JOURNALSAVERESULT::SAVED);
    const uint32_t recno = lastRecno;
    const double id = lastId;
    ASSERT_EQ(save(draft("DC-2"), two(5)), JOURNALSAVERESULT::SAVED);
    const double other = lastId;
    BASJURNALRINCIAN b;
    ASSERT_GE(b.LOADJURNAL("G_JURNEX", id), 2);
    for (uint32_t r : {1u, 2u}) {
        b.GOTO(r);
        const bool debit = b.num_at(r, S::DEBET) > rt::Decimal();
        b.put(debit ? S::DEBET : S::KREDIT, rt::Decimal(300));
        b.put(debit ? S::DEBET_3 : S::KREDIT_3, rt::Decimal(300));
    }
    JOURNALDRAFT correction = draft("DC-1");
    correction.newData = false;
    correction.editRecno = recno;
    const auto linesBefore = JOURNALALLLINEROWS("G_JURNEX", id);
    const int bound = CdxLockWait::setBound(1500);
    const Date first = Date::fromYmd(2024, 3, 1), last = Date::fromYmd(2024, 3, 31);
    {
        auto holder = indexHolder("G_JURNAL.CDX");
        ASSERT_EQ(holder->answer(), 'y');
        rec.clear();
        // The other workstation takes the header's index the moment the deletion is
        // recorded, before the header is written.
        char held = 0;
        EXPECT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", recno, first, last, false,
                                [&](JOURNALSAVESTEP s) {
                                    if (s == JOURNALSAVESTEP::COMMITTED) held = holder->tell('h');
                                }),
                  JOURNALDELETERESULT::FINISHLATER);
        ASSERT_EQ(held, 'y');
        ASSERT_EQ(rec.boxes.size(), 1u) << rec.boxes[0].text;
        const std::string& text = rec.boxes[0].text;
        EXPECT_EQ(text.rfind("Penghapusan jurnal ini sudah dicatat, tetapi belum bisa diselesaikan sekarang: "
                             "workstation lain memegang indeks G_JURNAL.CDX",
                             0),
                  0u)
            << text;
        for (const char* notSaid : {"Tidak ada yang ditulis", "masih dihitung"})
            EXPECT_EQ(text.find(notSaid), std::string::npos) << text;
        // Recorded: deleting it again finds it gone.
        EXPECT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", recno, first, last, false), JOURNALDELETERESULT::GONE);
        EXPECT_FALSE(JOURNALREADHEADER("G_JURNAL", recno).deleted);  // the header is kept for now
        EXPECT_TRUE(JOURNALREDOPENDING(nativeDb("JURNAL.RDO")));
        for (int language : {1, 2}) {
            LANGUAGESET(language);
            rec.clear();
            JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
            EXPECT_EQ(saver.SAVE(nullptr, correction, b), JOURNALSAVERESULT::DELETEDMEANWHILE);
            LANGUAGESET(1);
            ASSERT_EQ(rec.boxes.size(), 1u);
            EXPECT_EQ(rec.boxes[0].text, language == 1
                                             ? "Jurnal ini sudah dihapus, koreksinya tidak disimpan. Tidak ada yang diubah."
                                             : "This journal has been deleted; the correction was not saved. Nothing "
                                               "was changed.");
        }
        EXPECT_TRUE(holder->end());
    }
    CdxLockWait::setBound(bound);
    // The next save carries the recorded deletion out; the correction stays refused.
    ASSERT_EQ(save(draft("DC-3"), two(7)), JOURNALSAVERESULT::SAVED);
    EXPECT_TRUE(JOURNALREADHEADER("G_JURNAL", recno).deleted);
    rec.clear();
    JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
    EXPECT_EQ(saver.SAVE(nullptr, correction, b), JOURNALSAVERESULT::DELETEDMEANWHILE);
    // The books: the journal's lines as they were, all deleted with it; nothing added.
    const auto linesAfter = JOURNALALLLINEROWS("G_JURNEX", id);
    ASSERT_EQ(linesAfter.size(), linesBefore.size());
    for (size_t k = 0; k < linesAfter.size(); ++k) {
        EXPECT_EQ(linesAfter[k].recno, linesBefore[k].recno);
        EXPECT_EQ(linesAfter[k].nilai, linesBefore[k].nilai);
        EXPECT_FALSE(linesAfter[k].live());
    }
    EXPECT_TRUE(JOURNALINVARIANTS("G_JURNAL", "G_JURNEX", recno, 0).empty());
    EXPECT_TRUE(JOURNALORPHANLINES("G_JURNAL", "G_JURNEX").empty());
    EXPECT_EQ(liveLines(other), 2u);
    EXPECT_EQ(strayLines(), 0);
}

// The list window's delete recorded but not carried out whole (the lines' index held
// for reading elsewhere: the header goes, the lines cannot): the journal leaves the
// list all the same, so that nobody corrects it there, and one box says how far the
// deletion came.
TEST_F(JournalGoneShared, TheListDropsAJournalWhoseDeletionIsRecorded) {
    appkeys::install();
    USERRIGHTSSET(std::string(65, '1'));
    ALLOWEDACCOUNTSSET({});
    open();
    DBKONTRO& k = DBKONTROGET();
    k.WAKTIFBULAN = 3;
    k.WAKTIFTAHUN = 2024;
    useractive_set(1);
    JOURNALDRAFT d = draft("WL-1");
    d.divisi = 0;  // a company without divisions
    ASSERT_EQ(save(d, two(90)), JOURNALSAVERESULT::SAVED);
    const double id = lastId;
    const int bound = CdxLockWait::setBound(1500);
    {
        auto holder = indexHolder("G_JURNEX.CDX");
        ASSERT_EQ(holder->answer(), 'y');
        ASSERT_EQ(holder->tell('h'), 'y');
        auto list = make_window<WINJURNALENTRI>(nullptr);
        list->SHOW();
        ASSERT_TRUE(list->OBSERVER);
        ASSERT_EQ(list->OBSERVER->LASTREC(), 1u);
        rec.clear();
        rec.answer(mb::IDYES);
        EXPECT_NO_THROW(list->BROWSERHAPUS());
        ASSERT_EQ(rec.boxes.size(), 2u);  // the question, then how far the deletion came
        EXPECT_EQ(rec.boxes[1].text.rfind("Jurnal sudah dihapus, tetapi baris-barisnya belum bisa dihapus sekarang: "
                                          "workstation lain memegang indeks G_JURNEX.CDX",
                                          0),
                  0u)
            << rec.boxes[1].text;
        EXPECT_EQ(list->OBSERVER->LASTREC(), 0u);
        EXPECT_TRUE(headersNumbered("WL-1")[0].deleted);
        list->ENDWINDOW_M();
        QApplication::processEvents();
        EXPECT_TRUE(holder->end());
    }
    CdxLockWait::setBound(bound);
    // The next save removes the lines.
    ASSERT_EQ(save(draft("WL-2"), two(1)), JOURNALSAVERESULT::SAVED);
    EXPECT_EQ(liveLines(id), 0u);
    EXPECT_EQ(strayLines(), 0);
    USERRIGHTSSET("");
}

// Live lines under a deleted header (what a correction written onto a deleted journal
// left before): the journal's check names them, and the data set's opening finishes
// the deletion, says so, and leaves every other journal as it was.
TEST_F(JournalGoneShared, LiveLinesUnderADeletedHeaderAreFoundAndRemovedAtTheOpening) {
    open();
    ASSERT_EQ(save(draft("DO-1"), two(40)), JOURNALSAVERESULT::SAVED);
    const uint32_t recno = lastRecno;
    const double id = lastId;
    ASSERT_EQ(save(draft("DO-2"), two(60)), JOURNALSAVERESULT::SAVED);
    const uint32_t keptRecno = lastRecno;
    const double kept = lastId;
    {
        ALIASSELECT sel("G_JURNAL");
        ASSERT_TRUE(VOGOTO(recno, false));
        ASSERT_TRUE(CHECKRLOCK(nullptr, false));
        ASSERT_TRUE(DBDELETEMARK(Date::fromYmd(2024, 3, 6), "10:00:00", 1));
        WorkAreas::global().find("G_JURNAL")->commit(true);
        VOUNLOCKDB();
    }
    const auto bad = JOURNALINVARIANTS("G_JURNAL", "G_JURNEX", recno, 0);
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_NE(bad[0].find("under a deleted header"), std::string::npos) << bad[0];
    EXPECT_EQ(JOURNALORPHANLINES("G_JURNAL", "G_JURNEX").size(), 2u);
    EXPECT_TRUE(JOURNALINVARIANTS("G_JURNAL", "G_JURNEX", keptRecno, 0).empty());
    closeDataSet();
    rec.clear();
    open();
    bool said = false;
    for (const auto& box : rec.boxes) said = said || box.text.find("2 baris jurnal") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_TRUE(JOURNALORPHANLINES("G_JURNAL", "G_JURNEX").empty());
    EXPECT_TRUE(JOURNALINVARIANTS("G_JURNAL", "G_JURNEX", recno, 0).empty());
    EXPECT_EQ(liveLines(id), 0u);
    EXPECT_EQ(liveLines(kept), 2u);
    EXPECT_TRUE(JOURNALINVARIANTS("G_JURNAL", "G_JURNEX", keptRecno, 0).empty());
    // A second opening finds nothing more to do.
    closeDataSet();
    rec.clear();
    open();
    for (const auto& box : rec.boxes) EXPECT_EQ(box.text.find("baris jurnal"), std::string::npos) << box.text;
}

// A new journal stored while one workstation's ledger keeps it out of sight: a ledger
// on a second workstation reads the books at once, without the stored journal and
// without a question, and so does a trial balance here; the "save waits" flag stays up
// through that reading; once the first ledger ends the journal shows and the flag is
// down.
TEST_F(JournalGoneShared, AStoredJournalKeptOutByOneLedgerHoldsUpNoOtherReader) {
    open();
    ASSERT_EQ(save(draft("BASE-1"), two(10)), JOURNALSAVERESULT::SAVED);
    const std::string at = folder();
    const LEDGERQUERY q = ledgerOfFirstAccount();
    const LEDGERRESULT before = LEDGERCOMPUTE(q);
    ASSERT_TRUE(before.ok) << before.error;
    const size_t base = before.rows.size();
    closeDataSet();
    auto keeping = std::make_unique<GoneStation>([=, this](char step) -> char {
        static JOURNALREADHOLD hold;
        if (step == 0) {
            if (!OPENDATASETFOLDER(nullptr, data, false)) return 'n';
            return hold.TAKE(JOURNALREADKIND::ANY, at, 5000, static_cast<int>(JOURNALREADER::LEDGER)) ? 'y' : 'n';
        }
        hold.RELEASE();  // the ledger ends on its own thread: a save that waited is carried out here
        return 'y';
    });
    // Answers 'a' + the rows of the ledger more than before, or 'n' when it asked or failed.
    auto second = std::make_unique<GoneStation>([=, this](char step) -> char {
        if (step == 0) return OPENDATASETFOLDER(nullptr, data, false) ? 'y' : 'n';
        JOURNALREADWAITSET(JOURNALREADWAITMS);
        rec.clear();
        const LEDGERRESULT r = LEDGERCOMPUTE(q);
        return r.ok && rec.boxes.empty() && r.rows.size() >= base ? char('a' + (r.rows.size() - base)) : 'n';
    });
    ASSERT_EQ(keeping->answer(), 'y');
    ASSERT_EQ(second->answer(), 'y');
    open();
    JOURNALREADERWAITSGET().show = 300;
    rec.clear();
    ASSERT_EQ(save(draft("ST-1"), two(30)), JOURNALSAVERESULT::STOREDLATER);
    EXPECT_EQ(saveWaitsFlag(), 1);
    EXPECT_EQ(second->tell('l'), 'a') << "the second ledger reads at once, without the stored journal";
    EXPECT_TRUE(JOURNALREDOPENDING(nativeDb("JURNAL.RDO")));
    EXPECT_EQ(saveWaitsFlag(), 1) << "still waiting for the first ledger";
    {
        rec.clear();
        period::TrialBalance tb(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 12, 31), 2);
        EXPECT_TRUE(period::scanJournals(tb, WorkAreas::global().find("G_JURNAL")->table(),
                                         WorkAreas::global().find("G_JURNEX")->table()));
        EXPECT_TRUE(rec.boxes.empty()) << rec.boxes[0].text;
    }
    ASSERT_EQ(keeping->tell('r'), 'y');
    EXPECT_FALSE(JOURNALREDOPENDING(nativeDb("JURNAL.RDO")));
    EXPECT_EQ(saveWaitsFlag(), 0);
    EXPECT_EQ(second->tell('l'), 'a' + 1) << "the stored journal, in sight now";
    EXPECT_TRUE(second->end());
    EXPECT_TRUE(keeping->end());
    EXPECT_EQ(strayLines(), 0);
}

// A new journal's save stopped after its commit point: stopped before anything was
// carried out, a reader reads past it (nothing of it in sight, no question, the record
// left for the next save); stopped with its lines marked and its header not, the
// reader carries it out first and reads it whole.
TEST_F(JournalGoneShared, AStoppedNewJournalMakesAReaderWaitOnlyWhenHalfShown) {
    open();
    ASSERT_EQ(save(draft("BASE-1"), two(10)), JOURNALSAVERESULT::SAVED);
    const LEDGERQUERY q = ledgerOfFirstAccount();
    int n = 0;
    for (const auto& [stopAt, halfShown] :
         {std::pair{JOURNALSAVESTEP::COMMITTED, false}, std::pair{JOURNALSAVESTEP::LINES_APPLIED, true}}) {
        SCOPED_TRACE(int(stopAt));
        const std::string no = "HS-" + std::to_string(++n);
        const LEDGERRESULT before = LEDGERCOMPUTE(q);
        ASSERT_TRUE(before.ok) << before.error;
        closeDataSet();
        GoneStation saver([&](char step) -> char {
            if (step == 0) return OPENDATASETFOLDER(nullptr, data, false) ? 'y' : 'n';
            BASJURNALRINCIAN b;
            fill(b, two(20));
            JOURNALSAVER s("G_JURNAL", "G_JURNEX", currencies);
            s.stepHook = [stop = stopAt](JOURNALSAVESTEP at) {
                if (at == stop) ::_exit(0);  // as a workstation killed there
            };
            s.SAVE(nullptr, draft(no), b);
            return 'n';
        });
        ASSERT_EQ(saver.answer(), 'y');
        open();
        saver.tell('s');  // no answer: it ends inside the save
        EXPECT_TRUE(saver.end());
        ASSERT_TRUE(JOURNALREDOPENDING(nativeDb("JURNAL.RDO")));
        rec.clear();
        const LEDGERRESULT r = LEDGERCOMPUTE(q);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(rec.boxes.empty()) << rec.boxes[0].text;
        EXPECT_EQ(r.rows.size(), before.rows.size() + (halfShown ? 1 : 0));
        EXPECT_EQ(JOURNALREDOPENDING(nativeDb("JURNAL.RDO")), !halfShown);
        // The next save carries out what was left; the journal is whole.
        ASSERT_EQ(save(draft("NX-" + std::to_string(n)), two(1)), JOURNALSAVERESULT::SAVED);
        const auto rows = headersNumbered(no);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_TRUE(rows[0].valid);
        EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", rows[0].id).size(), 2u);
        EXPECT_EQ(strayLines(), 0);
    }
}

// A change of journal numbers while another workstation takes a trial balance: refused
// with nothing changed, naming the trial balance and the seconds waited in all, never
// a locked record.
TEST_F(JournalGoneShared, ARenumberingKeptOutByAReaderNamesItAndTheWait) {
    open();
    USERRIGHTSSET(std::string(65, '1'));
    ALLOWEDACCOUNTSSET({});
    auto march = [] {
        DBKONTRO& k = DBKONTROGET();
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        k.WNOSECARA = 0;
    };
    march();
    useractive_set(1);
    for (const auto& [no, day] : {std::pair{"RN0002", 2}, std::pair{"RN0004", 3}}) {
        JOURNALDRAFT d = draft(no, day);
        d.divisi = 0;
        ASSERT_EQ(save(d, two()), JOURNALSAVERESULT::SAVED) << no;
    }
    const std::string at = folder();
    closeDataSet();
    useractive_set(0);
    GoneStation reading([=, this](char step) -> char {
        static JOURNALREADHOLD hold;
        if (step != 0) return 'y';
        if (!OPENDATASETFOLDER(nullptr, data, false)) return 'n';
        return hold.TAKE(JOURNALREADKIND::ORDERED, at, 5000, static_cast<int>(JOURNALREADER::TRIALBALANCE)) ? 'y' : 'n';
    });
    ASSERT_EQ(reading.answer(), 'y');
    open();
    march();
    useractive_set(1);
    JOURNALREADERWAITSGET().change = 1200;
    RENUMBERRUN run;
    run.headerAlias = "G_JURNAL";
    run.linesAlias = "G_JURNEX";
    run.chosenNo = "RN0002";
    run.chosenDate = Date::fromYmd(2024, 3, 2);
    rec.clear();
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(JOURNALRENUMBER(nullptr, run), RENUMBERRESULT::LOCKFAILED);
    const int64_t took = msSince(began);
    ASSERT_EQ(rec.boxes.size(), 1u);
    const std::string& text = rec.boxes[0].text;
    EXPECT_EQ(text.rfind("No Jurnal tidak diganti: Workstation lain sedang membaca jurnal (neraca saldo); sudah ditunggu ",
                         0),
              0u)
        << text;
    const long secs = secondsSaid(text);
    EXPECT_GE(secs * 1000 + 500, 1200) << text;
    EXPECT_LE(secs * 1000 - 500, took) << text;
    EXPECT_EQ(text.find("dikunci"), std::string::npos) << text;
    EXPECT_EQ(headersNumbered("RN0003").size(), 0u);
    EXPECT_EQ(headersNumbered("RN0004").size(), 1u);
    EXPECT_TRUE(reading.end());
    rec.clear();
    EXPECT_EQ(JOURNALRENUMBER(nullptr, run), RENUMBERRESULT::DONE) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
    USERRIGHTSSET("");
}

}  // namespace
