// The readers of the books while other workstations save and delete journals: the
// trial balance and the report run's journal copy, run in a loop by one workstation
// while others save journals of many lines with the program's own save and delete
// some of them again, see every journal with all of its lines or not at all.
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "common/child_workstation.h"
#include "db/access/child_process.h"
#include "db/access/journal_readhold.h"
#include "db/upgrade/dbfolderhold.h"
#include "journal_fixture.h"
#include "util/system.h"
#include "ledger/period/journal_copy.h"
#include "ledger/period/trial_balance.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/dbf.h"
#include "platform/tables/posix_io.h"

namespace {
using Clock = std::chrono::steady_clock;

// The pipes between the test and a workstation stopped inside its save.
int g_toTest = -1, g_fromTest = -1;
int g_writes = 0;
// Table writes of the stopped save: after a few of its lines are appended it tells
// the test and waits until the test lets it go on.
void stop_among_lines(const char*) {
    if (++g_writes != 4) return;
    char c = 'p';
    (void)!::write(g_toTest, &c, 1);
    (void)!::read(g_fromTest, &c, 1);
}

// A correcting workstation stopped where the test asks: it leaves a flag file for the
// test and stops itself (the test lets it go on or kills it).
std::string g_stopFlag;
std::atomic<int> g_stopCountdown{0};
void stop_here() {
    childproc::touch(g_stopFlag);
    ::raise(SIGSTOP);
}
void stop_at_countdown(const char*) {
    if (--g_stopCountdown == 0) stop_here();
}
}  // namespace

class JournalReadersShared : public JournalTest {
protected:
    // Rows no reader takes (deleted, without ID or mark, in no tag) put before the
    // journals the writers save, as the years of journals of a real data set lie
    // there: each pass over the books then takes as long as the writes it meets.
    void padBooks(uint32_t headers, uint32_t lines) {
        for (const auto& [name, count] : {std::pair<const char*, uint32_t>{"G_JURNAL.DU2", headers}, {"G_JURNEX.DU2", lines}}) {
            auto t = DbfTable::open(nativeDb(name), {OpenMode::Exclusive, false});
            std::vector<uint8_t> rec = t->blankRecord();
            rec[0] = '*';
            for (uint32_t i = 0; i < count; ++i) t->appendRecord(rec.data(), false);
            t->commit(false);
            t->close();
        }
    }
    // Saves journals of 2 to 20 lines for `seconds`, each line count written into the
    // header's note ("N=<count>"), and deletes every second one again. A journal's
    // debit lines add up to its one credit line, so no part of it balances.
    void writer(int which, double seconds) {
        if (!OPENDATASETFOLDER(nullptr, data, false)) _exit(3);
        findAccounts();
        std::mt19937 rnd(unsigned(1000 + which));
        std::vector<double> took;  // milliseconds a save or deletion took
        const auto until = Clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
        int n = 0, saved = 0, deleted = 0;
        try {
            while (Clock::now() < until) {
                ++n;
                const int count = 2 + int(rnd() % 19);
                std::vector<LineSpec> lines;
                double total = 0;
                for (int k = 1; k < count; ++k) {
                    const double amount = double(1 + rnd() % 90000);
                    total += amount;
                    lines.push_back({plain[size_t(k) % plain.size()], amount, 0});
                }
                lines.push_back({plain[0], 0, total});
                JOURNALDRAFT d = draft("W" + std::to_string(which) + "-" + std::to_string(n));
                d.catatan = "N=" + std::to_string(count);
                JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
                auto began = Clock::now();
                if (save(d, lines, &saver) != JOURNALSAVERESULT::SAVED) continue;
                ++saved;
                took.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
                if (n % 2 == 0) {
                    began = Clock::now();
                    if (JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", saver.savedRecno, Date::fromYmd(2024, 3, 1),
                                      Date::fromYmd(2024, 3, 31), false) == JOURNALDELETERESULT::DELETED)
                        ++deleted;
                    took.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
                }
            }
        } catch (...) {
            _exit(5);
        }
        std::FILE* f = std::fopen((dir.path().toStdString() + "/saves-" + std::to_string(which)).c_str(), "w");
        if (f) {
            std::fprintf(f, "%d %d\n", saved, deleted);
            for (double t : took) std::fprintf(f, "%.2f\n", t);
            std::fclose(f);
        }
        _exit(0);
    }

    // The trial balance of the year as the function computes it: every sum of debits
    // equals every sum of credits.
    bool trialBalanceBalances(std::string& why) {
        period::TrialBalance tb(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 12, 31), 2);
        if (!period::scanJournals(tb, WorkAreas::global().find("G_JURNAL")->table(),
                                  WorkAreas::global().find("G_JURNEX")->table())) {
            why = "the scan failed";
            return false;
        }
        rt::Decimal debit, credit;
        for (const period::TbRow& r : tb.rows()) {
            debit += r.debit3;
            credit += r.credit3;
        }
        if (debit == credit) return true;
        why = "trial balance: debit " + debit.text() + " credit " + credit.text();
        return false;
    }

    // The report run's journal copy: every copied journal of the writers holds the
    // lines its note names and balances, and the balance the copy posted balances.
    // `stopped`: the copy was not made (the user chose not to wait).
    bool copyIsWhole(const std::string& folder, std::string& why, bool* stopped = nullptr) {
        period::TrialBalance tb(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 12, 31), 2);
        period::JournalCopyInput in;
        in.headers = &WorkAreas::global().find("G_JURNAL")->table();
        in.lines = &WorkAreas::global().find("G_JURNEX")->table();
        in.folder = folder;
        std::vector<period::InventoryEntry> opening, closing;
        const period::JournalCopyResult res = period::copyJournals(in, tb, opening, closing);
        if (stopped) *stopped = res.cancelled;
        if (!res.ok) {
            why = "the copy failed: " + res.errorEnglish;
            return false;
        }
        std::map<double, int> named;  // journal ID -> lines its note names
        std::map<double, std::pair<int, rt::Decimal>> found;  // lines copied, their balance
        {
            WorkAreas w;
            WorkArea& h = w.open(folder + "GLJURNAL.DBF", "GLJURNAL");
            for (uint32_t r = 1; r <= h.lastRec(); ++r) {
                h.goTo(r);
                const std::string note = rt::rtrim(h.getString(h.fieldPos("CATATAN")));
                if (note.rfind("N=", 0) == 0) named[h.getNumber(h.fieldPos("ID"))] = std::stoi(note.substr(2));
            }
            WorkArea& l = w.open(folder + "GLJURNEX.DBF", "GLJURNEX");
            for (uint32_t r = 1; r <= l.lastRec(); ++r) {
                l.goTo(r);
                auto& f = found[l.getNumber(l.fieldPos("JURNAL_ID"))];
                ++f.first;
                const rt::Decimal v = l.getDecimal(l.fieldPos("NILAI_3"));
                f.second += l.getLogical(l.fieldPos("DEBET")) ? v : -v;
            }
        }
        for (const auto& [id, count] : named) {
            const auto& f = found[id];
            if (f.first != count || !f.second.is_zero()) {
                why = "journal " + std::to_string(int64_t(id)) + " copied with " + std::to_string(f.first) + " of its " +
                      std::to_string(count) + " lines";
                return false;
            }
        }
        rt::Decimal debit, credit;
        for (const period::TbRow& r : tb.rows()) {
            debit += r.debit3;
            credit += r.credit3;
        }
        if (debit == credit) return true;
        why = "the run's trial balance: debit " + debit.text() + " credit " + credit.text();
        return false;
    }


    // The trial balance's debit of the first two plain accounts and credit of the third in
    // division 1; empty when the balance was not taken (the user chose not to wait) or
    // does not balance.
    std::optional<std::array<rt::Decimal, 3>> accountSums() {
        period::TrialBalance tb(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 12, 31), 2);
        if (!period::scanJournals(tb, WorkAreas::global().find("G_JURNAL")->table(),
                                  WorkAreas::global().find("G_JURNEX")->table()))
            return std::nullopt;
        rt::Decimal debit, credit;
        for (const period::TbRow& r : tb.rows()) {
            debit += r.debit3;
            credit += r.credit3;
        }
        EXPECT_EQ(debit.text(), credit.text()) << "the trial balance does not balance";
        auto row = [&](size_t k) {
            const long at = tb.find(uint32_t(plain[k]), 1, 0);
            return at < 0 ? nullptr : &tb.rows()[size_t(at)];
        };
        std::array<rt::Decimal, 3> out;
        if (const period::TbRow* r = row(0)) out[0] = r->debit3;
        if (const period::TbRow* r = row(1)) out[1] = r->debit3;
        if (const period::TbRow* r = row(2)) out[2] = r->credit3;
        return out;
    }
};

TEST_F(JournalReadersShared, TrialBalanceAndJournalCopyHoldEveryJournalWholeOrNotAtAll) {
    padBooks(40000, 200000);
    open();
    closeDataSet();  // each workstation opens the data set itself
    // A few seconds by default; longer and with more workstations as a soak
    // (KV_READERS_SECONDS, KV_READERS_WRITERS).
    const char* secondsSet = std::getenv("KV_READERS_SECONDS");
    const char* writersSet = std::getenv("KV_READERS_WRITERS");
    const int writerCount = writersSet ? std::max(1, std::atoi(writersSet)) : 3;
    const double seconds = secondsSet ? std::max(1.0, std::atof(secondsSet)) : 5;
    std::vector<pid_t> writers;
    for (int w = 0; w < writerCount; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) writer(w, seconds);
        ASSERT_GT(pid, 0);
        writers.push_back(pid);
    }
    open();
    const std::string folder = dir.path().toStdString() + "/Rep_01/";
    QDir().mkpath(QString::fromStdString(folder));
    int balances = 0, copies = 0;
    std::vector<std::string> faults;
    size_t running = writers.size();
    const auto writersEnd = std::chrono::steady_clock::now() +
                            std::chrono::milliseconds(static_cast<int>(seconds * 1000) + childws::kEndMs);
    while (running > 0) {
        std::string why;
        for (int k = 0; k < 3; ++k) {
            ++balances;
            if (!trialBalanceBalances(why)) faults.push_back(why);
        }
        ++copies;
        if (!copyIsWhole(folder, why)) faults.push_back(why);
        // A writer still running well past its time is killed (the test failing).
        const bool late = std::chrono::steady_clock::now() >= writersEnd;
        for (pid_t& pid : writers) {
            int status = 0;
            if (pid <= 0) continue;
            if (late) childws::reap(pid, &status, 0);
            else if (::waitpid(pid, &status, WNOHANG) != pid) continue;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer ended " << status;
            pid = -1;
            --running;
        }
    }
    // After the writers: the stored books are whole.
    std::string why;
    EXPECT_TRUE(trialBalanceBalances(why)) << why;
    EXPECT_TRUE(copyIsWhole(folder, why)) << why;
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << balances << " trial balances and " << copies
                                << " copies held part of a journal; the first: " << (faults.empty() ? "" : faults[0]);
    // The readers met writes: every workstation saved journals and deleted some of them
    // again while they read (a run where every write failed tested nothing).
    int saves = 0, deletes = 0;
    std::vector<double> took;
    for (int w = 0; w < writerCount; ++w) {
        std::FILE* f = std::fopen((dir.path().toStdString() + "/saves-" + std::to_string(w)).c_str(), "r");
        int saved = 0, deleted = 0;
        EXPECT_TRUE(f && std::fscanf(f, "%d %d", &saved, &deleted) == 2) << "writer " << w << " left no count";
        EXPECT_GE(saved, 2) << "writer " << w;
        EXPECT_GE(deleted, 1) << "writer " << w;
        saves += saved;
        deletes += deleted;
        double t = 0;
        while (f && std::fscanf(f, "%lf", &t) == 1) took.push_back(t);
        if (f) std::fclose(f);
    }

    std::sort(took.begin(), took.end());
    auto at = [&](double q) { return took.empty() ? 0.0 : took[std::min(took.size() - 1, size_t(q * double(took.size())))]; };
    std::printf("[ readers ] %d journals saved, %d deleted again, writes %zu: median %.1f ms, p99 %.1f ms, "
                "longest %.1f ms; %d trial balances, %d copies, %zu faults\n",
                saves, deletes, took.size(), at(0.5), at(0.99), took.empty() ? 0.0 : took.back(), balances, copies,
                faults.size());
}

// A save that appends its lines while the trial balance reads the headers: the
// balance takes the journal with all of its lines (or none), never with the lines
// that happened to be in the table when the scan began.
TEST_F(JournalReadersShared, SaveWhoseLinesArriveWhileTheHeadersAreReadIsTakenWhole) {
    padBooks(20000, 0);  // a header pass long enough to be asked for its progress
    open();
    closeDataSet();
    int up[2], down[2];
    ASSERT_EQ(::pipe(up), 0);
    ASSERT_EQ(::pipe(down), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!OPENDATASETFOLDER(nullptr, data, false)) _exit(3);
        findAccounts();
        g_toTest = up[1];
        g_fromTest = down[0];
        // The save begins once this workstation has the data set open too: an opening
        // meeting the save's index locks half way would wait for them.
        char opened = 0;
        if (::read(down[0], &opened, 1) != 1 || opened != 'o') _exit(4);
        std::vector<LineSpec> lines;
        for (int k = 0; k < 11; ++k) lines.push_back({plain[1], 100, 0});
        lines.push_back({plain[0], 0, 1100});
        JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
        saver.stepHook = [](JOURNALSAVESTEP s) {
            if (s == JOURNALSAVESTEP::HEADER_PREPARED) tableio::writeWatch = &stop_among_lines;
            if (s == JOURNALSAVESTEP::LINES_PREPARED) tableio::writeWatch = nullptr;
        };
        const JOURNALSAVERESULT r = save(draft("MID-1"), lines, &saver);
        char c = r == JOURNALSAVERESULT::SAVED ? 'd' : 'f';
        (void)!::write(up[1], &c, 1);
        _exit(0);
    }
    ASSERT_GT(pid, 0);
    childproc::Reaper reaper{pid};  // killed when the test fails half way
    ::close(up[1]);                 // its end alone: a child that dies ends the reads
    open();
    const char opened = 'o';
    ASSERT_EQ(::write(down[1], &opened, 1), 1);
    char c = 0;
    ASSERT_EQ(::read(up[0], &c, 1), 1);  // some of its lines are in the table
    ASSERT_EQ(c, 'p');
    bool released = false;
    period::TrialBalance tb(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 12, 31), 2);
    ASSERT_TRUE(period::scanJournals(
        tb, WorkAreas::global().find("G_JURNAL")->table(), WorkAreas::global().find("G_JURNEX")->table(),
        [&](uint64_t, uint64_t) {
            if (!released) {
                // Half way through the headers the save goes on and ends.
                released = true;
                char go = 'g';
                EXPECT_EQ(::write(down[1], &go, 1), 1);
                char done = 0;
                EXPECT_EQ(::read(up[0], &done, 1), 1);
                EXPECT_EQ(done, 'd');
            }
            return true;
        },
        1));
    EXPECT_TRUE(released);
    int status = 0;
    ASSERT_EQ(childws::reap(pid, &status), pid);
    reaper.pid = -1;
    rt::Decimal debit, credit;
    for (const period::TbRow& r : tb.rows()) {
        debit += r.debit3;
        credit += r.credit3;
    }
    EXPECT_EQ(debit.text(), credit.text());
    // The account the saved journal debits holds its 1,100 or nothing of it.
    const long row = tb.find(uint32_t(plain[1]), 1, 0);
    const rt::Decimal taken = row < 0 ? rt::Decimal() : tb.rows()[size_t(row)].debit3;
    EXPECT_TRUE(taken.is_zero() || taken == rt::Decimal(1100)) << taken.text();
}

// The workstation that corrects journal KV_READERS_FIX_ID (header row ..._RECNO): the
// first two lines get 1,500 and 500, the third credit 2,000, the fourth goes, and the
// note names three lines. It stops (SIGSTOP) at the step KV_READERS_FIX_AT of the
// correction's apply, or at that table write after the commit point ("W<k>").
TEST_F(JournalReadersShared, ChildCorrectsAndStops) {
    const char* folder = childproc::role("KV_READERS_FIX_DATA");
    if (!folder) KV_HELPER_SKIP("runs as the correcting workstation only");
    data = folder;
    DIR_CURRENT_SET(data);
    open();
    g_stopFlag = std::getenv("KV_READERS_FIX_FLAG");
    const std::string at = std::getenv("KV_READERS_FIX_AT");
    const double id = std::atof(std::getenv("KV_READERS_FIX_ID"));
    using S = journal::JournalLineServer;
    BASJURNALRINCIAN b;
    if (b.LOADJURNAL("G_JURNEX", id) != 4) ::_exit(3);
    for (uint32_t r = 1; r <= b.LASTREC(); ++r) {
        b.GOTO(r);
        const double account = b.num_at(r, S::PERKIR_ID).to_double();
        const rt::Decimal credit = b.num_at(r, S::KREDIT);
        auto put = [&](int field, int amount) {
            b.put(field, rt::Decimal(amount));
            b.put(field == S::DEBET ? S::DEBET_3 : S::KREDIT_3, rt::Decimal(amount));
        };
        if (account == plain[0]) put(S::DEBET, 1500);
        else if (account == plain[1]) put(S::DEBET, 500);
        else if (credit == rt::Decimal(600)) put(S::KREDIT, 2000);
        else b.FIELDPUT(S::HAPUS, true);
    }
    JOURNALDRAFT d = draft("FIX-" + std::string(std::getenv("KV_READERS_FIX_ID")));
    d.catatan = "N=3";
    d.newData = false;
    d.editRecno = uint32_t(std::atoi(std::getenv("KV_READERS_FIX_RECNO")));
    JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
    saver.stepHook = [&at](JOURNALSAVESTEP s) {
        if (at[0] == 'W' && s == JOURNALSAVESTEP::COMMITTED) {
            g_stopCountdown = std::atoi(at.c_str() + 1);
            tableio::writeWatch = &stop_at_countdown;
        }
        if ((at == "COMMITTED" && s == JOURNALSAVESTEP::COMMITTED) ||
            (at == "LINES_APPLIED" && s == JOURNALSAVESTEP::LINES_APPLIED) ||
            (at == "HEADER_APPLIED" && s == JOURNALSAVESTEP::HEADER_APPLIED))
            stop_here();
    };
    const JOURNALSAVERESULT r = saver.SAVE(nullptr, d, b);
    tableio::writeWatch = nullptr;
    ::_exit(r == JOURNALSAVERESULT::SAVED ? 0 : 7);
}

// A workstation correcting a journal is stopped (suspended, or a share stalled) at
// each step of carrying the correction out, while this one takes a trial balance and
// a report run's journal copy: each is whole (the journal before or after the
// correction, never part of each) or, when the hold does not come within the bound,
// the user is asked whether to wait, naming the workstation, and nothing is read.
// Killed there instead, the correction is carried out by the reader before it reads.
TEST_F(JournalReadersShared, ACorrectionStoppedOrKilledWhileCarriedOutIsNeverReadHalf) {
    open();
    const std::string report = dir.path().toStdString() + "/Rep_01/";
    QDir().mkpath(QString::fromStdString(report));
    const int keepWait = JOURNALREADWAITSET(300);
    const std::string workstation = rt::alltrim(VOGETCOMPUTERNAME());
    const std::vector<std::string> steps = {"COMMITTED", "W1", "W2", "W4", "LINES_APPLIED", "HEADER_APPLIED"};
    int n = 0, asked = 0;
    for (const bool kill : {false, true}) {
        for (const std::string& step : steps) {
            SCOPED_TRACE(step + (kill ? " killed" : " stopped"));
            ++n;
            const auto base = accountSums();
            ASSERT_TRUE(base);
            auto plus = [&](int a, int b, int c) {
                return std::array<rt::Decimal, 3>{(*base)[0] + rt::Decimal(a), (*base)[1] + rt::Decimal(b),
                                                  (*base)[2] + rt::Decimal(c)};
            };
            const auto before = plus(700, 300, 1000), after = plus(1500, 500, 2000);
            const std::string flag = dir.path().toStdString() + "/stopped-" + std::to_string(n);
            const pid_t child = startCorrection(n, step, flag);
            ASSERT_GT(child, 0);
            childproc::Reaper reap{child};
            // Stopped where asked (or ended first: a write count beyond its writes).
            int status = 0;
            const int state = childproc::wait_stopped(child, status);
            ASSERT_GE(state, 0) << "the correcting workstation neither stopped nor ended";
            const bool stopped = state == 1, ended = state == 0;
            EXPECT_TRUE(!stopped || std::filesystem::exists(flag));
            if (ended) {
                reap.pid = -1;
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
            }
            if (stopped && kill) {
                ::kill(child, SIGKILL);
                reap.pid = -1;
                ASSERT_TRUE(childproc::wait_status(child, status));
            }
            // The reads, each answered "stop" should it ask.
            rec.clear();
            rec.answer(mb::IDNO);
            const auto sums = accountSums();
            const bool balanceAsked = !sums;
            rec.answer(mb::IDNO);
            std::string why;
            bool copyStopped = false;
            const bool copyWhole = copyIsWhole(report, why, &copyStopped);
            if (sums) {
                EXPECT_TRUE(*sums == before || *sums == after)
                    << (*sums)[0].text() << " " << (*sums)[1].text() << " " << (*sums)[2].text();
            }
            EXPECT_TRUE(copyWhole || copyStopped) << why;
            size_t questions = 0;
            for (const auto& b : rec.boxes) {
                EXPECT_EQ(b.kind, kv::BoxKind::Question) << b.text;
                EXPECT_NE(b.text.find(workstation), std::string::npos) << b.text;
                ++questions;
            }
            EXPECT_EQ(questions, size_t(balanceAsked) + size_t(copyStopped));
            asked += int(questions);
            if (kill || ended) {
                // Nothing to wait for: carried out before the reads, which took it whole.
                EXPECT_EQ(questions, 0u);
                EXPECT_TRUE(sums && *sums == after);
                EXPECT_TRUE(copyWhole) << why;
            } else {
                ::kill(child, SIGCONT);
                reap.pid = -1;
                ASSERT_EQ(childproc::wait(child), 0);
                rec.clear();
                const auto done = accountSums();
                EXPECT_TRUE(done && *done == after);
                EXPECT_TRUE(copyIsWhole(report, why)) << why;
                EXPECT_TRUE(rec.boxes.empty());
            }
            EXPECT_FALSE(JOURNALREDOPENDING(nativeDb("JURNAL.RDO")));
        }
    }
    // The stopped correction held the readers out at every step.
    EXPECT_GE(asked, int(steps.size()));
    JOURNALREADWAITSET(keepWait);
}

// Asked whether to wait, the user waits again: the other workstation goes on meanwhile,
// and the trial balance then takes the corrected journal whole.
TEST_F(JournalReadersShared, WaitingAgainReadsTheBooksOnceTheOtherWorkstationHasFinished) {
    open();
    const int keepWait = JOURNALREADWAITSET(300);
    const auto base = accountSums();
    ASSERT_TRUE(base);
    const pid_t child = startCorrection(1, "LINES_APPLIED", dir.path().toStdString() + "/stopped");
    ASSERT_GT(child, 0);
    childproc::Reaper reap{child};
    int status = 0;
    ASSERT_EQ(childproc::wait_stopped(child, status), 1);
    // The user answers Yes; the stopped workstation goes on as the question shows.
    struct WaitAgain : kv::MsgBoxRecorder {
        pid_t other = -1;
        int show(const kv::BoxRequest& request) override {
            kv::MsgBoxRecorder::show(request);
            if (other > 0) ::kill(other, SIGCONT);
            return mb::IDYES;
        }
    } user;
    user.other = child;
    {
        kv::MsgBoxRecorder::Scope use(user);
        const auto sums = accountSums();
        ASSERT_TRUE(sums);
        EXPECT_EQ((*sums)[0], (*base)[0] + rt::Decimal(1500));
        EXPECT_EQ((*sums)[1], (*base)[1] + rt::Decimal(500));
        EXPECT_EQ((*sums)[2], (*base)[2] + rt::Decimal(2000));
    }
    ASSERT_FALSE(user.boxes.empty());
    EXPECT_EQ(user.boxes[0].kind, kv::BoxKind::Question);
    reap.pid = -1;
    EXPECT_EQ(childproc::wait(child), 0);
    JOURNALREADWAITSET(keepWait);
}
