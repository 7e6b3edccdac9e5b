// A journal save killed while it writes, with another workstation in the data set at
// that moment (the program's everyday setting): the other workstation never sees part
// of a journal, and its own next save goes through.
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <random>
#include <string>
#include <thread>

#include "db/access/child_process.h"
#include "db/access/fieldaccess.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "db/upgrade/dbfolderhold.h"
#include "journal_fixture.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/posix_io.h"
#include "util/globals.h"

namespace {

std::atomic<int> g_countdown{0};
void kill_at_countdown(const char*) {
    if (--g_countdown == 0) ::raise(SIGKILL);
}

class JournalCrashShared : public JournalTest {
protected:
    std::vector<LineSpec> four() {
        return {{plain[0], 700, 0}, {plain[1], 300, 0}, {plain[2], 0, 600}, {plain[0], 0, 400}};
    }
    // The journal of a number as the other workstation sees it through the tags: absent
    // (0), whole and balanced (1), or broken (-1: a header in sight with lines missing
    // or not balancing).
    int seen(const std::string& no, double* id = nullptr, size_t lineCount = 4, int total = 1000) {
        ALIASSELECT sel("G_JURNAL");
        VOSETORDER("NO");
        if (!VOSEEK(FieldValue(JOURNALNOKEY(no, Date::fromYmd(2024, 3, 5), 0)))) return 0;
        const double found = std::get<double>(VOFIELDGET("ID"));
        if (id) *id = found;
        const auto lines = JOURNALLIVELINES("G_JURNEX", found);
        rt::Decimal debit, credit;
        for (const auto& l : lines) (l.debet ? debit : credit) += l.nilai3;
        return lines.size() == lineCount && debit == credit && debit == rt::Decimal(total) ? 1 : -1;
    }
    // Runs the workstation that saves journal `no` and is killed at its write `at`,
    // counted from the commit point or, with `fromStart`, from the save's start;
    // `died`: it was killed (false: its save ended first, without a fault).
    void saveKilledAt(int at, const std::string& no, bool fromStart, bool& died) {
        std::vector<std::pair<std::string, std::string>> env = {
            {"KV_JOURNAL_CRASH_DATA", data}, {"KV_JOURNAL_CRASH_AT", std::to_string(at)}, {"KV_JOURNAL_CRASH_NO", no}};
        if (fromStart) env.push_back({"KV_JOURNAL_CRASH_FROM", "start"});
        const pid_t child = childproc::spawn("JournalCrashShared.ChildSavesAndDies", env);
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_TRUE(childproc::wait_status(child, status));
        died = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (!died) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        }
    }
    // Index files of the journal tables a dead writer left marked.
    int marked() {
        int n = 0;
        for (const char* t : {"G_JURNAL", "G_JURNEX"}) {
            WorkArea& a = *WorkAreas::global().find(t);
            std::ifstream f(CdxIndex::structuralPath(a.table().path()), std::ios::binary);
            f.seekg(0x10);
            n += f.get() == 1;
        }
        return n;
    }
};

// The workstation that dies: opens the data set beside the other one and saves a
// journal of four lines, killed at the k-th table or index write after the save's
// commit point (k = 0: never), or after its start with KV_JOURNAL_CRASH_FROM=start.
TEST_F(JournalCrashShared, ChildSavesAndDies) {
    const char* folder = childproc::role("KV_JOURNAL_CRASH_DATA");
    if (!folder) KV_HELPER_SKIP("runs as the workstation that dies only");
    data = folder;
    DIR_CURRENT_SET(data);
    open();
    const int k = std::atoi(std::getenv("KV_JOURNAL_CRASH_AT"));
    const char* from = std::getenv("KV_JOURNAL_CRASH_FROM");
    const JOURNALSAVESTEP armed =
        from && std::string(from) == "start" ? JOURNALSAVESTEP::REDO_STARTED : JOURNALSAVESTEP::COMMITTED;
    BASJURNALRINCIAN b;
    fill(b, four());
    JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
    saver.stepHook = [k, armed](JOURNALSAVESTEP s) {
        if (s == armed && k > 0) {
            g_countdown = k;
            tableio::writeWatch = &kill_at_countdown;
        }
    };
    const JOURNALSAVERESULT r = saver.SAVE(nullptr, draft(std::getenv("KV_JOURNAL_CRASH_NO")), b);
    tableio::writeWatch = nullptr;
    ::_exit(r == JOURNALSAVERESULT::SAVED ? 0 : 7);
}

// The other workstation has the data set open through every kill. After each one it
// sees the killed journal whole or not at all (never a header with part of its lines),
// and its own next save goes through; that save settles the killed one, which is then
// whole.
TEST_F(JournalCrashShared, OtherWorkstationNeverSeesHalfAJournalAndGoesOnSaving) {
    open();
    ASSERT_EQ(save(draft("BASE-1"), two(50)), JOURNALSAVERESULT::SAVED);
    int killed = 0, broken = 0, refused = 0, whole = 0;
    for (int k = 1; k <= 14; ++k) {
        SCOPED_TRACE("killed at write " + std::to_string(k) + " after the commit point");
        const std::string no = "CR-" + std::to_string(k);
        bool died = false;
        ASSERT_NO_FATAL_FAILURE(saveKilledAt(k, no, false, died));
        killed += died;
        // What this workstation sees at once.
        const int now = seen(no);
        if (now < 0) ++broken;
        EXPECT_GE(now, 0) << "a half journal is in sight";
        // Its own next save.
        rec.boxes.clear();
        const std::string mine = "OT-" + std::to_string(k);
        const JOURNALSAVERESULT r = save(draft(mine), two(10 + k));
        if (r != JOURNALSAVERESULT::SAVED) ++refused;
        EXPECT_EQ(r, JOURNALSAVERESULT::SAVED) << (rec.boxes.empty() ? std::string() : rec.boxes[0].text);
        EXPECT_EQ(seen(no), 1) << "the killed journal, settled";
        whole += seen(no) == 1;
        EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", lastId).size(), 2u);
        EXPECT_TRUE(JOURNALINVARIANTS("G_JURNAL", "G_JURNEX", lastRecno, 0).empty());
        EXPECT_EQ(strayLines(), 0);
    }
    EXPECT_GT(killed, 8);
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(whole, 14);
}

// The same with the kill at each table or index write from the start of the save: the
// rows it appends before its commit point are not flushed and no tag holds them, so a
// kill there leaves the journal out of sight and the next save removes its rows; a
// kill after the commit point leaves it to be settled whole. The other workstation
// never sees part of it, and every tag agrees with its table afterwards.
TEST_F(JournalCrashShared, KilledAtEachWriteFromTheStartTheJournalIsWholeOrAbsent) {
    open();
    ASSERT_EQ(save(draft("BASE-1"), two(50)), JOURNALSAVERESULT::SAVED);
    int absent = 0, whole = 0;
    for (int k = 1; k <= 24; ++k) {
        SCOPED_TRACE("killed at write " + std::to_string(k) + " from the start");
        const std::string no = "ST-" + std::to_string(k);
        bool died = false;
        ASSERT_NO_FATAL_FAILURE(saveKilledAt(k, no, true, died));
        EXPECT_GE(seen(no), 0) << "a half journal is in sight";
        rec.boxes.clear();
        ASSERT_EQ(save(draft("OS-" + std::to_string(k)), two(10 + k)), JOURNALSAVERESULT::SAVED)
            << (rec.boxes.empty() ? std::string() : rec.boxes[0].text);
        const int after = seen(no);
        EXPECT_GE(after, 0);
        absent += after == 0;
        whole += after == 1;
        EXPECT_EQ(strayLines(), 0);
        EXPECT_EQ(marked(), 0);
        for (const char* t : {"G_JURNAL", "G_JURNEX"}) {
            WorkArea& a = *WorkAreas::global().find(t);
            for (const auto& ix : CdxIndex::of(a.table())) EXPECT_NO_THROW(ix->file().check()) << t;
        }
    }
    EXPECT_GT(absent, 0);  // killed before the commit point
    EXPECT_GT(whole, 0);   // killed after it, or not killed
}

// When the index a killed save left half-written cannot be built again now, the other
// workstation's settling says so, in the language set, naming the half-written index
// (not a locked record); the save that met it is refused with that message and the
// redo record stays. Once the index can be built again, the next save settles the
// killed journal whole and goes through.
TEST_F(JournalCrashShared, SettlingRefusedByAnIndexThatCannotBeBuiltSaysWhy) {
    open();
    ASSERT_EQ(save(draft("BASE-1"), two(50)), JOURNALSAVERESULT::SAVED);
    const auto installed = CdxIndex::repairHook();
    struct HookBack {
        std::function<void(DbfTable&)> hook;
        ~HookBack() {
            CdxIndex::repairHook() = hook;
            LANGUAGESET(1);
        }
    } back{installed};
    bool met = false;
    for (int k = 1; k <= 14 && !met; ++k) {
        SCOPED_TRACE("killed at write " + std::to_string(k) + " after the commit point");
        const std::string no = "RF-" + std::to_string(k);
        const pid_t child = childproc::spawn("JournalCrashShared.ChildSavesAndDies",
                                             {{"KV_JOURNAL_CRASH_DATA", data},
                                              {"KV_JOURNAL_CRASH_AT", std::to_string(k)},
                                              {"KV_JOURNAL_CRASH_NO", no}});
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_TRUE(childproc::wait_status(child, status));
        if (marked() == 0) {
            // Nothing half-written: the next save settles it as usual.
            ASSERT_EQ(save(draft("PLAIN-" + std::to_string(k)), two(7)), JOURNALSAVERESULT::SAVED);
            continue;
        }
        met = true;
        CdxIndex::repairHook() = [](DbfTable&) { throw std::runtime_error("the index cannot be built now"); };
        const std::string redo = nativeDb("JURNAL.RDO");
        ASSERT_TRUE(JOURNALREDOPENDING(redo));
        struct Case {
            int language;
            const char* said;
            const char* notSaid;
        };
        for (const Case& c : {Case{2, "half-written", "a record is locked"},
                              Case{1, "setengah tertulis", "record sedang dikunci"}}) {
            SCOPED_TRACE(c.language);
            LANGUAGESET(c.language);
            rec.boxes.clear();
            EXPECT_EQ(save(draft("OT-" + std::to_string(k)), two(11)), JOURNALSAVERESULT::LOCKFAILED);
            ASSERT_EQ(rec.boxes.size(), 1u);
            EXPECT_NE(rec.boxes[0].text.find(c.said), std::string::npos) << rec.boxes[0].text;
            EXPECT_EQ(rec.boxes[0].text.find(c.notSaid), std::string::npos) << rec.boxes[0].text;
            // The settling of the data set's opening says the same.
            rec.boxes.clear();
            EXPECT_EQ(JOURNALSAVERECOVER(nullptr), -1);
            ASSERT_EQ(rec.boxes.size(), 1u);
            EXPECT_NE(rec.boxes[0].text.find(c.said), std::string::npos) << rec.boxes[0].text;
            EXPECT_TRUE(JOURNALREDOPENDING(redo)) << "the redo record of a settling that did not finish";
        }
        LANGUAGESET(1);
        CdxIndex::repairHook() = installed;
        rec.boxes.clear();
        EXPECT_EQ(save(draft("OT-" + std::to_string(k)), two(11)), JOURNALSAVERESULT::SAVED)
            << (rec.boxes.empty() ? std::string() : rec.boxes[0].text);
        EXPECT_EQ(marked(), 0);
        EXPECT_EQ(seen(no), 1) << "the killed journal, settled";
        EXPECT_EQ(strayLines(), 0);
        EXPECT_FALSE(JOURNALREDOPENDING(redo));
    }
    EXPECT_TRUE(met) << "no kill left an index half-written";
}

// ---------------------------------------------------------------- kill campaign
//
// Not part of the ordinary run: with KV_JOURNAL_CAMPAIGN=<kills> set, a workstation
// saving journals one after the other is killed at a random moment again and again
// while this one stays in the data set. After each kill this one looks at every
// journal the killed ones saved (through the tags, as a user would) and saves one of
// its own, and a workstation that opens the data set afresh (before that save in one
// round, after it in the next) looks at every journal and checks the tags against the
// tables. The figures go to the standard output.

// What a workstation finds in the journal tables: journals of the given numbers seen
// broken, the numbers of `own` not seen whole, and rows the tags and the tables
// disagree on (a live header its number does not find, a journal whose lines through
// the JURNAL_ID tag are not the live marked lines a scan of the table finds, a live
// marked line without a live header).
struct Sight {
    int broken = 0;
    int ownMissing = 0;
    int tagFaults = 0;
};

class JournalKillCampaign : public JournalCrashShared {
protected:
    Sight look(const std::vector<std::string>& prefixes, const std::vector<std::string>& own) {
        Sight s;
        for (const std::string& p : prefixes)
            for (int n = 1; n < 400; ++n) {
                const int v = seen(p + std::to_string(n));
                if (v < 0) ++s.broken;
                if (v == 0 && n > 3) break;  // past the last one saved (a gap only at the kill)
            }
        for (const std::string& no : own)
            if (seen(no, nullptr, 2, 5) != 1) ++s.ownMissing;  // the other workstation's: two lines of 5
        // The tables scanned once each, then every live journal through its tags.
        std::map<double, std::set<uint32_t>> linesById;
        {
            WorkArea& l = *WorkAreas::global().find("G_JURNEX");
            const int vld = l.fieldPos("DBF_VLD"), jid = l.fieldPos("JURNAL_ID"), del = l.fieldPos("TGL_HAPUS");
            for (uint32_t r = 1; r <= l.lastRec(); ++r) {
                l.goTo(r);
                if (l.deleted() || l.getString(vld) != "KVOK" || (del > 0 && !l.getDate(del).empty())) continue;
                linesById[l.getNumber(jid)].insert(r);
            }
        }
        std::vector<JOURNALHEADERROW> live;
        {
            WorkArea& h = *WorkAreas::global().find("G_JURNAL");
            for (uint32_t r = 1; r <= h.lastRec(); ++r) {
                JOURNALHEADERROW row = JOURNALREADHEADER("G_JURNAL", r);
                if (row.valid && !row.deleted) live.push_back(row);
            }
        }
        std::set<double> liveIds;
        for (const JOURNALHEADERROW& row : live) {
            liveIds.insert(row.id);
            {
                ALIASSELECT sel("G_JURNAL");
                VOSETORDER("NO");
                if (!VOSEEK(FieldValue(JOURNALNOKEY(row.no, row.tanggal, 0)))) ++s.tagFaults;
            }
            std::set<uint32_t> tagged;
            for (const JOURNALLINEROW& l : JOURNALLIVELINES("G_JURNEX", row.id)) tagged.insert(l.recno);
            if (tagged != linesById[row.id]) ++s.tagFaults;
        }
        for (const auto& [id, recnos] : linesById)
            if (!recnos.empty() && !liveIds.count(id)) s.tagFaults += static_cast<int>(recnos.size());
        return s;
    }
    static std::vector<std::string> split(const char* text) {
        std::vector<std::string> out;
        std::string cur;
        for (const char* c = text ? text : ""; *c; ++c) {
            if (*c == ',') {
                if (!cur.empty()) out.push_back(cur);
                cur.clear();
            } else {
                cur += *c;
            }
        }
        if (!cur.empty()) out.push_back(cur);
        return out;
    }
    static std::string join(const std::vector<std::string>& v) {
        std::string out;
        for (const std::string& s : v) out += (out.empty() ? "" : ",") + s;
        return out;
    }
};

TEST_F(JournalKillCampaign, ChildSavesUntilKilled) {
    const char* folder = childproc::role("KV_JOURNAL_CAMPAIGN_DATA");
    if (!folder) KV_HELPER_SKIP("runs as the workstation of the kill campaign only");
    data = folder;
    DIR_CURRENT_SET(data);
    open();
    const std::string prefix = std::getenv("KV_JOURNAL_CAMPAIGN_PREFIX");
    childproc::touch(std::getenv("KV_JOURNAL_CAMPAIGN_READY"));
    for (int n = 1;; ++n) {
        BASJURNALRINCIAN b;
        fill(b, four());
        JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
        saver.SAVE(nullptr, draft(prefix + std::to_string(n)), b);
    }
}

// A workstation opening the data set while the other one is in: its figures to a file.
TEST_F(JournalKillCampaign, FreshOpenerLooks) {
    const char* folder = childproc::role("KV_JOURNAL_FRESH_DATA");
    if (!folder) KV_HELPER_SKIP("runs as the fresh workstation of the kill campaign only");
    data = folder;
    DIR_CURRENT_SET(data);
    open();
    const Sight s = look(split(std::getenv("KV_JOURNAL_FRESH_PREFIXES")), split(std::getenv("KV_JOURNAL_FRESH_OWN")));
    std::ofstream(std::getenv("KV_JOURNAL_FRESH_OUT")) << s.broken << ' ' << s.ownMissing << ' ' << s.tagFaults << '\n';
    WorkAreas::global().closeAll();
    ::_exit(0);
}

TEST_F(JournalKillCampaign, Run) {
    const char* want = std::getenv("KV_JOURNAL_CAMPAIGN");
    if (!want) GTEST_SKIP() << "set KV_JOURNAL_CAMPAIGN=<kills> to run the kill campaign";
    const int kills = std::atoi(want);
    open();
    std::mt19937 rng(static_cast<unsigned>(::getpid()));
    int killed = 0, markedAfterKill = 0, broken = 0, refused = 0, saves = 0, brokenAfterSettle = 0;
    int ownLost = 0, tagFaults = 0, freshBroken = 0, freshOwnMissing = 0, freshTagFaults = 0, freshFailed = 0;
    std::vector<std::string> prefixes, own;
    auto fresh = [&](int round) {
        const std::string out = nativeDb("fresh" + std::to_string(round));
        const pid_t child = childproc::spawn("JournalKillCampaign.FreshOpenerLooks",
                                             {{"KV_JOURNAL_FRESH_DATA", data},
                                              {"KV_JOURNAL_FRESH_PREFIXES", join(prefixes)},
                                              {"KV_JOURNAL_FRESH_OWN", join(own)},
                                              {"KV_JOURNAL_FRESH_OUT", out}});
        int b = 0, m = 0, t = 0;
        if (child <= 0 || childproc::wait(child) != 0 || !(std::ifstream(out) >> b >> m >> t)) {
            ++freshFailed;
            return;
        }
        freshBroken += b;
        freshOwnMissing += m;
        freshTagFaults += t;
        if (b + m + t) std::printf("fresh workstation after kill %d: broken %d, own missing %d, tag faults %d\n", round, b, m, t);
    };
    for (int round = 1; round <= kills; ++round) {
        const std::string prefix = "K" + std::to_string(round) + "-";
        prefixes.push_back(prefix);
        const std::string ready = nativeDb("ready" + std::to_string(round));
        const pid_t child = childproc::spawn("JournalKillCampaign.ChildSavesUntilKilled",
                                             {{"KV_JOURNAL_CAMPAIGN_DATA", data},
                                              {"KV_JOURNAL_CAMPAIGN_PREFIX", prefix},
                                              {"KV_JOURNAL_CAMPAIGN_READY", ready}});
        ASSERT_GT(child, 0);
        ASSERT_TRUE(childproc::wait_for_file(ready, 120));
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 200000)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        childproc::wait_status(child, status);
        killed += WIFSIGNALED(status);
        markedAfterKill += marked() > 0;
        // What this workstation sees at once.
        broken += look(prefixes, own).broken;
        if (round % 2 == 1) fresh(round);
        rec.boxes.clear();
        const std::string mine = "OWN-" + std::to_string(round);
        const JOURNALSAVERESULT r = save(draft(mine), two(5));
        ++saves;
        if (r != JOURNALSAVERESULT::SAVED) {
            ++refused;
            std::printf("save refused after kill %d: %s\n", round, rec.boxes.empty() ? "" : rec.boxes[0].text.c_str());
        } else {
            own.push_back(mine);
        }
        if (r == JOURNALSAVERESULT::SAVED && seen(mine, nullptr, 2, 5) != 1) ++ownLost;
        const Sight after = look(prefixes, {});
        brokenAfterSettle += after.broken;
        tagFaults += after.tagFaults;
        if (round % 2 == 0) fresh(round);
    }
    std::printf("kill campaign: kills %d (index left marked %d), saves by the other workstation %d, "
                "saves refused %d, saves reported done but not whole %d, broken journals seen at once %d, "
                "after its save %d, tag faults %d; fresh workstation: broken %d, own missing %d, tag faults %d, "
                "failed %d\n",
                killed, markedAfterKill, saves, refused, ownLost, broken, brokenAfterSettle, tagFaults, freshBroken,
                freshOwnMissing, freshTagFaults, freshFailed);
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(brokenAfterSettle, 0);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(ownLost, 0);
    EXPECT_EQ(tagFaults, 0);
    EXPECT_EQ(freshBroken + freshOwnMissing + freshTagFaults + freshFailed, 0);
}

}  // namespace
