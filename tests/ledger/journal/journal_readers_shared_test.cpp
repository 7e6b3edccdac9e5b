// The readers of the books while other workstations save and delete journals: the
// trial balance and the report run's journal copy, run in a loop by one workstation
// while others save journals of many lines with the program's own save and delete
// some of them again, see every journal with all of its lines or not at all.
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "db/upgrade/dbfolderhold.h"
#include "journal_fixture.h"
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
}  // namespace

class JournalReadersShared : public JournalTest {
protected:
    // Leaves the data set the way a program that ends does, so that a forked
    // workstation opens its own files.
    void closeDataSet() {
        WorkAreas::global().closeAll();
        CLOSECHECKHANDLE();
        DBFOLDERHOLD::global().RELEASE();
        DBFOLDERHOLD::global().TURNRELEASE();
    }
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
        int n = 0;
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
                took.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
                if (n % 2 == 0) {
                    began = Clock::now();
                    JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", saver.savedRecno, Date::fromYmd(2024, 3, 1),
                                  Date::fromYmd(2024, 3, 31), false);
                    took.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
                }
            }
        } catch (...) {
            _exit(5);
        }
        std::FILE* f = std::fopen((dir.path().toStdString() + "/saves-" + std::to_string(which)).c_str(), "w");
        if (f) {
            std::fprintf(f, "%d\n", n);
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
    bool copyIsWhole(const std::string& folder, std::string& why) {
        period::TrialBalance tb(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 12, 31), 2);
        period::JournalCopyInput in;
        in.headers = &WorkAreas::global().find("G_JURNAL")->table();
        in.lines = &WorkAreas::global().find("G_JURNEX")->table();
        in.folder = folder;
        std::vector<period::InventoryEntry> opening, closing;
        const period::JournalCopyResult res = period::copyJournals(in, tb, opening, closing);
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
    while (running > 0) {
        std::string why;
        for (int k = 0; k < 3; ++k) {
            ++balances;
            if (!trialBalanceBalances(why)) faults.push_back(why);
        }
        ++copies;
        if (!copyIsWhole(folder, why)) faults.push_back(why);
        for (pid_t& pid : writers) {
            int status = 0;
            if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer ended " << status;
                pid = -1;
                --running;
            }
        }
    }
    // After the writers: the stored books are whole.
    std::string why;
    EXPECT_TRUE(trialBalanceBalances(why)) << why;
    EXPECT_TRUE(copyIsWhole(folder, why)) << why;
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << balances << " trial balances and " << copies
                                << " copies held part of a journal; the first: " << (faults.empty() ? "" : faults[0]);
    int saves = 0;
    std::vector<double> took;
    for (int w = 0; w < writerCount; ++w) {
        std::FILE* f = std::fopen((dir.path().toStdString() + "/saves-" + std::to_string(w)).c_str(), "r");
        int n = 0;
        if (f && std::fscanf(f, "%d", &n) == 1) saves += n;
        double t = 0;
        while (f && std::fscanf(f, "%lf", &t) == 1) took.push_back(t);
        if (f) std::fclose(f);
    }
    std::sort(took.begin(), took.end());
    auto at = [&](double q) { return took.empty() ? 0.0 : took[std::min(took.size() - 1, size_t(q * double(took.size())))]; };
    std::printf("[ readers ] %d journals saved (every second deleted again), writes %zu: median %.1f ms, p99 %.1f ms, "
                "longest %.1f ms; %d trial balances, %d copies, %zu faults\n",
                saves, took.size(), at(0.5), at(0.99), took.empty() ? 0.0 : took.back(), balances, copies,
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
    open();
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
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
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
