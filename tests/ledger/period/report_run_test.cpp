// The report run over the demo data set with journals saved through the journal
// save: the steps each mode runs, the balances written to the report folder, the
// step-1 failure, cancel in the journal copy, and the report language.
#include "../journal/journal_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>

#include "common/child_workstation.h"
#include "db/access/journal_readhold.h"
#include "ledger/period/report_run.h"
#include "platform/sys/sharelock.h"
#include "util/datafolder_files.h"
#include "util/msgbox.h"
#include "platform/runtime/runtime_settings.h"
#include "util/globals.h"

using namespace period;

namespace {

// Records which steps the writers were asked for and the language they saw.
class RecordingWriters : public ReportWriters {
public:
    // Both overrides append to this one list, so it gives the order of the steps across the two
    // kinds of call.
    std::vector<int> asked;
    // Filled by write only; systemJournals adds nothing here.
    std::vector<uint16_t> languages;
    bool failStep1 = false;
    // The step is noted before a refusal, so a failed step 1 still appears in the list. Otherwise
    // the call goes on to the base class, which does the real work.
    bool write(ReportRun& run, int step) override {
        asked.push_back(step);
        languages.push_back(LANGUAGEGET());
        if (step == 1 && failStep1) return false;
        return ReportWriters::write(run, step);
    }
    bool systemJournals(ReportRun& run, int step) override {
        asked.push_back(step);
        return ReportWriters::systemJournals(run, step);
    }
};

class ReportRunTest : public JournalTest {
protected:
    // Shared with the installed hook, so a test can still read what was recorded after the run.
    std::shared_ptr<RecordingWriters> writers = std::make_shared<RecordingWriters>();
    std::string folder;

    // The base fixture and the open tables come first, then the report folder, which is created
    // before a run writes there. The folder is kept in Windows form with a closing backslash; the
    // file checks turn it back with native_path.
    void SetUp() override {
        JournalTest::SetUp();
        open();
        QDir().mkpath(dir.filePath("ws/Rep_01"));
        folder = windows_path(dir.filePath("ws/Rep_01").toStdString()) + "\\";
        REPORTWRITERSINSTALL(writers);
        // A reference to the global settings: March 2024 is the active month of a book year
        // starting in January, which matches the period chosen in make.
        DBKONTRO& k = DBKONTROGET();
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        k.WSTARTBULAN = 1;
    }
    void TearDown() override {
        // The hook is global and would otherwise keep this test's recorder for the next one.
        REPORTWRITERSINSTALL(nullptr);
        JournalTest::TearDown();
    }

    // Mode 0 is the report run, mode 1 the month close. The period is March 2024 in both.
    std::unique_ptr<ReportRun> make(uint16_t mode) {
        auto r = std::make_unique<ReportRun>(mode, folder);
        r->input.option = PeriodOption::OneMonth;
        r->input.month1 = 3;
        r->input.year1 = 2024;
        return r;
    }

    // Step s stands at index s - 1. A row with an empty PROSES counts as a step that showed no
    // progress.
    std::vector<bool> progressShown(const ReportRun& r) {
        std::vector<bool> v;
        for (const StepRow& s : r.OBSERVER) v.push_back(!s.PROSES.empty());
        return v;
    }

    // Debit and credit sums of an account over GLPERSAL's rows of division 0.
    std::pair<double, double> balanceOf(double account) {
        // A separate set of work areas, so that reading the file leaves the global ones, which the
        // tests inspect, as the run left them.
        WorkAreas w;
        WorkArea& a = w.open(native_path(folder) + "/GLPERSAL.DBF", "GLPERSAL");
        double d = 0, c = 0;
        for (uint32_t r = 1; r <= a.lastRec(); ++r) {
            a.goTo(r);
            // Rows count when the account matches and DIVISI_ID is 1. An account without such a
            // row gives 0 and 0.
            if (a.getNumber(a.fieldPos("PERKIR_ID")) != account || a.getNumber(a.fieldPos("DIVISI_ID")) != 1) continue;
            d += a.getNumber(a.fieldPos("TOT2_DEB"));
            c += a.getNumber(a.fieldPos("TOT2_KRD"));
        }
        return {d, c};
    }
};

TEST_F(ReportRunTest, ReportModeRunsEveryStepAndWritesTheBalances) {
    ASSERT_EQ(save(draft("JV-1", 5), two(1500)), JOURNALSAVERESULT::SAVED);
    ASSERT_EQ(save(draft("JV-2", 6), two(250)), JOURNALSAVERESULT::SAVED);
    auto run = make(0);
    run->run();
    EXPECT_TRUE(run->LCONTINUEPROCESS) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
    EXPECT_EQ(run->RESULT, 0);  // report mode opens the report list instead
    // Step 8, the journal copy, is missing because the run does not ask the writers for it; its
    // progress is checked below instead.
    EXPECT_EQ(writers->asked, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12}));
    EXPECT_EQ(run->DTANGGAL1, Date::fromYmd(2024, 3, 1));
    EXPECT_EQ(run->DTANGGAL2, Date::fromYmd(2024, 3, 31));
    const auto shown = progressShown(*run);
    for (int s : {1, 8, 14, 15, 16, 17}) EXPECT_TRUE(shown[size_t(s - 1)]) << s;
    // 1500 + 250 = 1750, debit on the first account and credit on the second.
    EXPECT_EQ(balanceOf(plain[0]), (std::pair<double, double>{1750, 0}));
    EXPECT_EQ(balanceOf(plain[1]), (std::pair<double, double>{0, 1750}));
    for (const char* f : {"GLJURNAL.DBF", "GLJURNEX.DBF", "GLARSKAS.DBF", "GLBUDGET.DBF", "GLPERSAL.DBF"})
        EXPECT_TRUE(QFile::exists(QString::fromStdString(native_path(folder) + "/" + f))) << f;
    // Report mode closes its copies, unlike month close, which keeps the journal copies open.
    EXPECT_EQ(WorkAreas::global().find("GLJURNAL"), nullptr);
    EXPECT_EQ(WorkAreas::global().find("GLPERSAL"), nullptr);
    EXPECT_TRUE(run->AJURNALPERSAWAL.empty());
    // Balance rows the run had to add are named below the steps.
    EXPECT_EQ(run->OBSERVER.size(), 17u + run->notes.size());
    for (size_t i = 17; i < run->OBSERVER.size(); ++i) EXPECT_EQ(run->OBSERVER[i].NAMAFILE, "GLPERSAL.DBF");
}

// RESULT 1 reports a finished month close. The journal copies stay in the global work areas under
// their names, while GLPERSAL is closed, so its balances are read from the file.
TEST_F(ReportRunTest, MonthCloseSkipsTheReportStepsAndKeepsTheJournalCopiesOpen) {
    ASSERT_EQ(save(draft("JV-1", 5), two(100)), JOURNALSAVERESULT::SAVED);
    auto run = make(1);
    run->run();
    EXPECT_EQ(run->RESULT, 1);
    const auto shown = progressShown(*run);
    for (int s : {15, 16, 17}) EXPECT_FALSE(shown[size_t(s - 1)]) << s;
    EXPECT_TRUE(shown[7]);
    EXPECT_NE(WorkAreas::global().find("GLJURNAL"), nullptr);
    EXPECT_NE(WorkAreas::global().find("GLJURNEX"), nullptr);
    EXPECT_EQ(WorkAreas::global().find("GLPERSAL"), nullptr);
    // The balances still reach the file.
    EXPECT_EQ(balanceOf(plain[0]).first, 100);
}

TEST_F(ReportRunTest, StepOneFailingStopsTheChain) {
    writers->failStep1 = true;
    auto run = make(1);
    run->run();
    EXPECT_FALSE(run->LCONTINUEPROCESS);
    EXPECT_EQ(run->RESULT, 0);
    // Step 1 was asked and refused, and nothing was asked after it. No row shows progress either,
    // not even that of step 1.
    EXPECT_EQ(writers->asked, std::vector<int>{1});
    for (bool b : progressShown(*run)) EXPECT_FALSE(b);
}

TEST_F(ReportRunTest, CancelInTheJournalCopyEndsTheChainAndASecondRunStartsAgain) {
    for (int i = 0; i < 3; ++i) ASSERT_EQ(save(draft("JV-" + std::to_string(i), 5 + i), two(10)), JOURNALSAVERESULT::SAVED);
    auto run = make(1);
    // The run calls pump while it works, so the cancel arrives in the middle of step 8 and not
    // between two runs.
    run->pump = [&] {
        if (run->currentStep() == 8) run->cancel();
    };
    run->run();
    EXPECT_FALSE(run->LCONTINUEPROCESS);
    EXPECT_EQ(run->RESULT, 0);
    const auto shown = progressShown(*run);
    for (int s : {14, 15, 16, 17}) EXPECT_FALSE(shown[size_t(s - 1)]) << s;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(native_path(folder) + "/GLARSKAS.DBF")));
    // Left in place, the callback would cancel the second run at step 8 as well. The list is
    // emptied so that its front is the first step of the new run.
    run->pump = nullptr;
    writers->asked.clear();
    run->RESET();
    run->run();
    EXPECT_EQ(run->RESULT, 1);
    EXPECT_EQ(writers->asked.front(), 1);
    // Three journals of 10 give 30, so the second run counted each journal once, whatever the
    // cancelled one had already copied.
    EXPECT_EQ(balanceOf(plain[0]).first, 30);
}

// The first run on a workstation (no copies in its report folder yet) kept out by
// another workstation's journal work and answered No at "Tunggu?": that one question,
// in the session's language (Indonesian), and nothing after it; nothing is copied.
TEST_F(ReportRunTest, AFirstRunAnsweredNoAtTheWaitShowsOneBoxInTheSessionsLanguage) {
    ASSERT_EQ(save(draft("JV-1", 5), two(10)), JOURNALSAVERESULT::SAVED);
    const std::string lockFile = JOURNALHOLDFOLDER(WorkAreas::global().find("G_JURNAL")->table()) + "/" +
                                 datafolder::JOURNAL_LOCK;
    // A writer that keeps the readers who read headers first out, and stays.
    childws::ChildWorkstation w([&](childws::ChildLink& link) {
        // The child says 'y' only if it both opened the file and got the lock. It then waits in
        // hear, which keeps the descriptor open and with it the lock.
        const int fd = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
        link.say(fd >= 0 && ofd_try_lock(fd, true, datafolder::journal_lock::READ_BYTE[0], 1) == 0 ? 'y' : 'n');
        link.hear();
        return 0;
    });
    // The run may start only once the lock is held, or it could read the journals without having
    // to wait.
    ASSERT_EQ(w.hear(), 'y');
    // Shortens the wait so the question comes soon, and keeps the former value to restore it at
    // the end.
    const int before = JOURNALREADWAITSET(300);
    {
        const int language = 1;
        LANGUAGESET(language);
        rec.clear();
        // Prepares the answer No before the run, since the question comes up inside run().
        rec.answer(mb::IDNO);
        auto run = make(1);
        run->run();
        EXPECT_FALSE(run->LCONTINUEPROCESS);
        EXPECT_EQ(run->RESULT, 0);
        std::string all;
        for (const auto& b : rec.boxes) all += "[" + b.caption + "] " + b.text + "\n";
        // Stops here unless there is exactly one box, because the checks below read the first. The
        // collected texts show which boxes came instead.
        ASSERT_EQ(rec.boxes.size(), 1u) << all;
        EXPECT_EQ(rec.boxes[0].caption, language == 1 ? "Tunggu?" : "Wait?") << all;
        // rfind with start 0 gives 0 only when the text begins with these words; what follows them
        // is left open.
        EXPECT_EQ(rec.boxes[0].text.rfind(language == 1 ? "Buku belum bisa dibaca utuh" : "The books cannot be read whole",
                                          0),
                  0u)
            << rec.boxes[0].text;
        EXPECT_EQ(WorkAreas::global().find("GLJURNAL"), nullptr);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(native_path(folder) + "/GLJURNAL.DBF")));
    }
    LANGUAGESET(1);
    JOURNALREADWAITSET(before);
    w.end();
}

// The run switches the global language to reportLanguage and must put it back: the writers see 2,
// the session has 1 again afterwards. The emptiness check comes first because the loop would pass
// over an empty list. "March" shows that the period text was made in English too.
TEST_F(ReportRunTest, ReportLanguageHoldsDuringTheRunOnly) {
    LANGUAGESET(1);
    auto run = make(1);
    run->reportLanguage = 2;
    run->run();
    ASSERT_FALSE(writers->languages.empty());
    for (uint16_t l : writers->languages) EXPECT_EQ(l, 2);
    EXPECT_EQ(LANGUAGEGET(), 1);
    EXPECT_NE(run->periodText.find("March"), std::string::npos);
}

TEST_F(ReportRunTest, StepRowsInTheLanguageOfTheWindow) {
    LANGUAGESET(2);
    // Each run takes its step texts when it is built, so the later switch to Indonesian leaves
    // this one in English.
    ReportRun en(0, folder);
    LANGUAGESET(1);
    ReportRun id(0, folder);
    ASSERT_EQ(en.OBSERVER.size(), 17u);
    EXPECT_EQ(en.OBSERVER[15].KETERANGAN, "Update Profit (Lost)");
    EXPECT_EQ(id.OBSERVER[15].KETERANGAN, "Update Laba (Rugi)");
    EXPECT_EQ(id.OBSERVER[14].NAMAFILE, "GLPERSAL.DBF");
    // 1234 of 5000 is 24.68 percent and shows as 24, cut off and not rounded. The separator comes
    // from the runtime settings, so the test holds for whichever one is set.
    EXPECT_EQ(progressText(1234, 5000), "1" + std::string(1, rt::thousand_sep()) + "234 / 5" +
                                            std::string(1, rt::thousand_sep()) + "000   ( 24% )");
}

}  // namespace
