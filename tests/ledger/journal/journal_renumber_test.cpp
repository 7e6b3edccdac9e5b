// Journal renumbering: the planner over a table of cases (prefix split, both orders,
// chosen journal in or out, widening, clashes, system journals, rights, the question
// text); the run over the demo data set writing headers and the lines' numbers; a
// journal held by another workstation, then Cancel; and runs killed at each write,
// finished by the next opening with no two journals of one number.
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "common/child_workstation.h"
#include "db/access/append_lock.h"
#include "db/access/child_process.h"
#include "db/access/journal_readhold.h"
#include "db/access/masterchild.h"
#include "db/settings/period.h"
#include "db/access/seek.h"
#include "db/settings/dbkontro.h"
#include "db/upgrade/dbfolderhold.h"
#include "shell/journal_readers.h"
#include "shell/menurights.h"
#include "journal_fixture.h"
#include "ledger/journal/journal_list.h"
#include "ledger/journal/journal_renumber.h"
#include "ledger/period/trial_balance.h"
#include "ledger/journal/winjurnalentri.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/appkeys.h"
#include <QApplication>
#include "util/globals.h"

namespace {

// Builds one planner input row. The year is fixed at 2024, and the id is ten times the record
// number, so the two can't be mistaken for each other. The user defaults to 1, the same user rq
// asks for, so a journal counts as the asker's own unless a case passes another user.
RENUMBERJOURNAL rj(uint32_t recno, const std::string& no, int month, int day, bool sistem = false, double user = 1) {
    RENUMBERJOURNAL j;
    j.recno = recno;
    j.id = recno * 10;
    j.no = no;
    j.tanggal = Date::fromYmd(2024, month, day);
    j.sistem = sistem;
    j.inputOleh = user;
    return j;
}

// The query's fixed half: active period March 2024, number field 10 wide, user 1. A journal dated
// in February or April therefore lies outside the active month. The default scope 0 numbers all
// months together, while 1 counts each month by itself.
RENUMBERQUERY rq(const std::string& no, int month, int day, bool include, bool byDate, int scope = 0) {
    RENUMBERQUERY q;
    q.chosenNo = no;
    q.chosenDate = Date::fromYmd(2024, month, day);
    q.includeChosen = include;
    q.byDate = byDate;
    q.scope = scope;
    q.noWidth = 10;
    q.activeMonth = 3;
    q.activeYear = 2024;
    q.user = 1;
    return q;
}

// "old>new" per run entry.
std::vector<std::string> runOf(const RENUMBERPLANNED& p) {
    // The entries keep the planner's order, so comparing against this list checks the order in
    // which numbers are handed out as well as the pairs.
    std::vector<std::string> v;
    for (const RENUMBERENTRY& e : p.run) v.push_back(e.oldNo + ">" + e.newNo);
    return v;
}

using V = std::vector<std::string>;

TEST(RenumberPlan, CasesOfTheRun) {
    LANGUAGESET(2);
    struct Case {
        const char* name;
        std::vector<RENUMBERJOURNAL> journals;
        RENUMBERQUERY query;
        RENUMBERPROBLEM problem;
        V run;
    };
    // The rows are deliberately not in number order: JV0105 stands before JV0100, so a run that
    // comes out 0099, 0100, 0105 has been sorted by the planner. KR0001 has another prefix and
    // must stay out of each run.
    const std::vector<RENUMBERJOURNAL> base = {rj(1, "JV0099", 3, 5), rj(2, "JV0105", 3, 2), rj(3, "JV0100", 3, 9),
                                               rj(4, "KR0001", 3, 9)};
    // With scope 1 an April JV0101 is neither renumbered nor in the way, although March's JV0100
    // becomes JV0101 in the same plan.
    RENUMBERQUERY monthly = rq("JV0099", 3, 5, true, false, 1);
    RENUMBERQUERY narrow = rq("JV99", 3, 5, true, false);
    // JV99 just fits a field of 4, but adding one gives JV100, which needs 5, so the whole plan is
    // refused instead of a number being cut.
    narrow.noWidth = 4;
    RENUMBERQUERY others = rq("JV0099", 3, 5, true, false);
    // Without seeAll, one journal in the run entered by a user other than query.user refuses the
    // whole plan; it isn't simply skipped.
    others.seeAll = false;
    // New numbers count up without gaps from the chosen number plus one: 0099, 0100, 0105 become
    // 0100, 0101, 0102. When the chosen journal is kept, counting still starts at 0100, so JV0100
    // is planned onto itself. The prefix is only a beginning: JVX001 starts with JV and is taken
    // in, and an all-digit number has an empty prefix, which lets KAS9 follow 0458. Order is by
    // text, so JV990 comes before JV99A. A clash is a new number already borne by a journal
    // outside the run, compared without regard to case.
    const std::vector<Case> cases = {
        {"number order, chosen included", base, rq("JV0099", 3, 5, true, false), RENUMBERPROBLEM::NONE,
         {"JV0099>JV0100", "JV0100>JV0101", "JV0105>JV0102"}},
        {"chosen kept", base, rq("JV0099", 3, 5, false, false), RENUMBERPROBLEM::NONE,
         {"JV0100>JV0100", "JV0105>JV0101"}},
        {"chosen typed in another case", base, rq("jv0099", 3, 5, true, false), RENUMBERPROBLEM::NONE,
         {"JV0099>JV0100", "JV0100>JV0101", "JV0105>JV0102"}},
        // date order: JV0105 (2 March) lies before the chosen journal and is not visited,
        // so the number JV0101 it would clash with... is free; the later ones follow
        {"date order", {rj(1, "JV0099", 3, 5), rj(2, "JV0050", 3, 7), rj(3, "JV0200", 3, 1)},
         rq("JV0099", 3, 5, true, true), RENUMBERPROBLEM::NONE, {"JV0099>JV0100", "JV0050>JV0101"}},
        {"date order clashes with an earlier journal", {rj(1, "JV0099", 3, 5), rj(2, "JV0050", 3, 7), rj(3, "jv0101", 3, 1)},
         rq("JV0099", 3, 5, true, true), RENUMBERPROBLEM::CLASH, {}},
        {"all digits: every later journal", {rj(1, "0457", 3, 5), rj(2, "KAS9", 3, 5), rj(3, "0458", 3, 6)},
         rq("0457", 3, 5, true, false), RENUMBERPROBLEM::NONE, {"0457>0458", "0458>0459", "KAS9>0460"}},
        {"no digits", base, rq("JV", 3, 5, true, false), RENUMBERPROBLEM::NODIGITS, {}},
        {"no trailing digits", base, rq("JV-A", 3, 5, true, false), RENUMBERPROBLEM::NODIGITS, {}},
        {"longer prefix taken in", {rj(1, "JV0001", 3, 5), rj(2, "JVX001", 3, 5)}, rq("JV0001", 3, 5, false, false),
         RENUMBERPROBLEM::NONE, {"JVX001>JV0002"}},
        {"monthly numbers: next month apart", {rj(1, "JV0099", 3, 5), rj(2, "JV0100", 3, 6), rj(3, "JV0101", 4, 1)},
         monthly, RENUMBERPROBLEM::NONE, {"JV0099>JV0100", "JV0100>JV0101"}},
        {"widening", {rj(1, "JV99", 3, 5), rj(2, "JV99A", 3, 5), rj(3, "JV990", 3, 6)}, rq("JV99", 3, 5, true, false),
         RENUMBERPROBLEM::NONE, {"JV99>JV100", "JV990>JV101", "JV99A>JV102"}},
        {"wider than the field", {rj(1, "JV99", 3, 5)}, narrow, RENUMBERPROBLEM::TOOWIDE, {}},
        {"system journal left out", {rj(1, "JV0001", 3, 5), rj(2, "JV0005", 3, 5, true), rj(3, "JV0009", 3, 5)},
         rq("JV0001", 3, 5, true, false), RENUMBERPROBLEM::NONE, {"JV0001>JV0002", "JV0009>JV0003"}},
        {"system journal's number is taken", {rj(1, "JV0001", 3, 5), rj(2, "JV0002", 3, 5, true)},
         rq("JV0001", 3, 5, true, false), RENUMBERPROBLEM::CLASH, {}},
        {"a journal of last month", {rj(1, "JV0001", 2, 5), rj(2, "JV0009", 3, 5)}, rq("JV0001", 2, 5, true, false),
         RENUMBERPROBLEM::NOTALLOWED, {}},
        {"another user's journal without right 28", {rj(1, "JV0099", 3, 5), rj(2, "JV0100", 3, 5, false, 2)}, others,
         RENUMBERPROBLEM::NOTALLOWED, {}},
        {"own journals without right 28", {rj(1, "JV0099", 3, 5), rj(2, "JV0100", 3, 5)}, others,
         RENUMBERPROBLEM::NONE, {"JV0099>JV0100", "JV0100>JV0101"}},
        {"chosen journal gone", base, rq("JV0098", 3, 5, true, false), RENUMBERPROBLEM::NONE, {}},
    };
    // A chosen journal that isn't in the table is no problem to the planner: it answers NONE with
    // an empty run, and the caller has to tell that apart from a refusal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RENUMBERPLANNED p = RENUMBERPLAN(c.journals, c.query);
        EXPECT_EQ(p.problem, c.problem) << p.message;
        EXPECT_EQ(runOf(p), c.run);
        // The message is filled exactly when there is a problem, so an empty run without a problem
        // carries no text.
        EXPECT_EQ(p.message.empty(), c.problem == RENUMBERPROBLEM::NONE);
    }
    // The refusals name what stops them.
    const RENUMBERPLANNED clash = RENUMBERPLAN({rj(1, "JV0001", 3, 5), rj(2, "JV0002", 3, 4, true)},
                                               rq("JV0001", 3, 5, true, false));
    // JV0001 would become JV0002, which the system journal holds. System journals are never moved,
    // so their numbers stay taken and the message has to name the one in the way.
    EXPECT_NE(clash.message.find("JV0002"), std::string::npos) << clash.message;
    const RENUMBERPLANNED wide = RENUMBERPLAN({rj(1, "JV99", 3, 5)}, narrow);
    // The message names the new number that doesn't fit, JV100, and not only the old JV99.
    EXPECT_NE(wide.message.find("JV100"), std::string::npos) << wide.message;
}

TEST(RenumberPlan, QuestionShowsThreeLinesOfTheExample) {
    LANGUAGESET(2);
    // The trailing blanks of the stored number must not reach the text. With the chosen journal
    // included, the example starts one above it.
    EXPECT_EQ(RENUMBERQUESTION("JV0099  ", true),
              "This process will add 1 digit to journal number: JV0099 and above.\r\n"
              "JV0099   >>>   JV0100\r\n"
              "         >>>   JV0101\r\n"
              "         >>>   JV0102\r\n"
              "...\r\nContinue process ?");
    LANGUAGESET(1);
    // With the chosen journal left out, the first example line maps the number to itself and the
    // following lines count on from there.
    EXPECT_EQ(RENUMBERQUESTION("JV0099", false),
              "Proses ini bertujuan untuk menambah 1 digit nomor jurnal setelah nomor: JV0099\r\n"
              "JV0099   >>>   JV0099\r\n"
              "         >>>   JV0100\r\n"
              "         >>>   JV0101\r\n"
              "...\r\nLanjut proses ini ?");
    // Only the digits at the very end count: the 12 in the middle stays in the prefix, and the
    // trailing blank is ignored. The digits remain text, so the leading zero of 034 still tells
    // how wide to write the new number.
    EXPECT_EQ(RENUMBERSPLITNO("AB12C034 ").prefix, "AB12C");
    EXPECT_EQ(RENUMBERSPLITNO("AB12C034 ").digits, "034");
}

// Fixture for runs against real tables. Journals go in through the normal save, so headers and
// lines start out consistent, and liveNumbers reads both tables back after a run. Tests that close
// the data set must call openMarch again before using the other helpers.
class JournalRenumberTest : public JournalTest {
protected:
    void openMarch() {
        open();
        // All 65 positions are granted, right 28 among them, so a run isn't refused for touching
        // journals that another user entered.
        USERRIGHTSSET(std::string(65, '1'));
        ALLOWEDACCOUNTSSET({});
        DBKONTRO& k = DBKONTROGET();
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        // Numbers are counted across all months, the same as scope 0 in the planner cases.
        k.WNOSECARA = 0;
        useractive_set(1);
    }
    uint32_t add(const std::string& no, int day) {
        JOURNALDRAFT d = draft(no, day);
        d.divisi = 0;  // the company itself: the list shows it without divisions set up
        // EXPECT and not ASSERT, because a function that returns a value can't use ASSERT. A
        // failed save is reported here, but the test goes on with the last record number.
        EXPECT_EQ(save(d, two()), JOURNALSAVERESULT::SAVED) << no;
        return lastRecno;
    }
    // Only the tables and the chosen journal are filled in; the other options keep their defaults,
    // under which the chosen journal is renumbered too (JV0099 becomes JV0100 below). The day must
    // be the one the journal was added with, always in March 2024.
    static RENUMBERRUN runFrom(const std::string& no, int day) {
        RENUMBERRUN r;
        r.headerAlias = "G_JURNAL";
        r.linesAlias = "G_JURNEX";
        r.chosenNo = no;
        r.chosenDate = Date::fromYmd(2024, 3, day);
        return r;
    }
    // Each header's number and its lines' copies agree; answers the live numbers.
    std::vector<std::string> liveNumbers() {
        std::vector<std::string> v;
        WorkArea& h = *WorkAreas::global().find("G_JURNAL");
        // Walks by record number, not through an index, so a header missing from an index would
        // still be seen. Two journals with one number appear twice in the result and fail the
        // comparison.
        for (uint32_t r = 1; r <= h.lastRec(); ++r) {
            const JOURNALHEADERROW row = JOURNALREADHEADER("G_JURNAL", r);
            if (!row.valid || row.deleted) continue;
            v.push_back(row.no);
            // A line stores only the first 8 characters of its journal's number, so the header's
            // number is cut and trimmed the same way before comparing.
            for (const JOURNALLINEROW& l : JOURNALLIVELINES("G_JURNEX", row.id))
                EXPECT_EQ(l.jurnNo, rt::rtrim(row.no.substr(0, 8))) << row.no;
        }
        // Records lie in the order they were added, so sorting lets tests compare against a plain
        // list of numbers.
        std::sort(v.begin(), v.end());
        return v;
    }
    // The file that records a run in progress. It exists from the intent being written until the
    // run is finished, so its presence means there is work left to complete.
    std::string intent() { return nativeDb("JURNAL.RNO"); }
};

TEST_F(JournalRenumberTest, RunWritesHeadersAndTheLinesNumbers) {
    openMarch();
    add("JV0099", 5);
    add("JV0105", 2);
    add("JV0100", 9);
    add("KR0001", 9);
    // The journals were entered as user 1. Switching now makes the change stamp checked below
    // prove who ran the renumbering, not who entered the journal.
    useractive_set(2);
    rec.boxes.clear();
    std::vector<std::string> texts;
    RENUMBERRUN run = runFrom("JV0099", 5);
    run.progress = [&](const std::string& t) { texts.push_back(t); };
    EXPECT_EQ(JOURNALRENUMBER(nullptr, run), RENUMBERRESULT::DONE);
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(liveNumbers(), (V{"JV0100", "JV0101", "JV0102", "KR0001"}));
    EXPECT_FALSE(std::filesystem::exists(intent()));
    // back() on an empty vector is undefined, so the test has to stop here if no progress was
    // reported.
    ASSERT_FALSE(texts.empty());
    // Three journals are in the run; KR0001 is not counted.
    EXPECT_EQ(texts.back(), "Update #3/3");
    // stamped with the user who ran it
    const auto changed = headersNumbered("JV0102");
    ASSERT_EQ(changed.size(), 1u);
    WorkArea& h = *WorkAreas::global().find("G_JURNAL");
    h.goTo(changed[0].recno);
    EXPECT_EQ(h.getNumber(h.fieldPos("UBAH_OLEH")), 2);
    EXPECT_TRUE(h.lockList().empty());
    EXPECT_TRUE(WorkAreas::global().find("G_JURNEX")->lockList().empty());
    // A refusal changes nothing and says why.
    EXPECT_EQ(JOURNALRENUMBER(nullptr, runFrom("KR", 9)), RENUMBERRESULT::REFUSED);
    EXPECT_EQ(JOURNALRENUMBER(nullptr, runFrom("JV0001", 9)), RENUMBERRESULT::NOTHING);
    EXPECT_EQ(liveNumbers(), (V{"JV0100", "JV0101", "JV0102", "KR0001"}));
}

TEST_F(JournalRenumberTest, AJournalHeldElsewhereThenCancelChangesNothing) {
    openMarch();
    add("JV0001", 2);
    add("JV0002", 3);
    const uint32_t held = add("JV0005", 4);
    const double heldId = lastId;
    // The lock will be on the second line of the last journal, not on its header. The run must
    // therefore secure lines as well as headers, and must find this out before it writes JV0001
    // and JV0002.
    const uint32_t line = JOURNALLIVELINES("G_JURNEX", heldId)[1].recno;
    (void)held;
    // Closed before the other copy starts, as that copy opens the folder itself. This side opens
    // again only after the lock is known to be held.
    closeDataSet();
    useractive_set(0);  // the other workstation is not logged in as this user
    auto other = std::make_unique<OtherCopy>([&] {
        if (!OPENDATASETFOLDER(nullptr, data, false)) return false;
        // CHECKRLOCK works on the current record of the selected area, so the selection and the
        // move have to come first.
        ALIASSELECT sel("G_JURNEX");
        VOGOTO(line, false);
        return CHECKRLOCK(nullptr, false);
    });
    ASSERT_TRUE(other->answer());
    openMarch();
    rec.boxes.clear();
    // No to the question whether to try again is what ends the run as CANCELLED.
    rec.answer(mb::IDNO);
    EXPECT_EQ(JOURNALRENUMBER(nullptr, runFrom("JV0001", 2)), RENUMBERRESULT::CANCELLED);
    // The question is the refusal's one box: it names the journal and its line as held.
    ASSERT_EQ(rec.boxes.size(), 1u);
    // rfind with position 0 tests only the beginning of the text, so whatever follows the question
    // is left open.
    EXPECT_EQ(rec.boxes[0].text.rfind("Jurnal JV0005 sedang dipakai workstation lain: G_JURNEX, record sedang dikunci "
                                      "oleh workstation lain.\r\nCoba lagi ?",
                                      0),
              0u)
        << rec.boxes[0].text;
    EXPECT_EQ(liveNumbers(), (V{"JV0001", "JV0002", "JV0005"}));
    EXPECT_TRUE(WorkAreas::global().find("G_JURNAL")->lockList().empty());
    EXPECT_TRUE(WorkAreas::global().find("G_JURNEX")->lockList().empty());
    EXPECT_FALSE(std::filesystem::exists(intent()));
    // Once the other workstation let go the run goes through.
    other->end();
    EXPECT_EQ(JOURNALRENUMBER(nullptr, runFrom("JV0001", 2)), RENUMBERRESULT::DONE);
    EXPECT_EQ(liveNumbers(), (V{"JV0002", "JV0003", "JV0004"}));
}

TEST_F(JournalRenumberTest, KilledRunIsFinishedAtTheNextOpening) {
    openMarch();
    // Leaves JV0002, JV0004, JV0006 and JV0008 on the 2nd to the 5th. The first lies on day 2, the
    // day each killed run passes for its chosen journal.
    for (int i = 1; i <= 4; ++i) add("JV000" + std::to_string(i * 2), i + 1);
    closeDataSet();
    // Killed after the intent, after the first and the third journal, after the commit.
    struct Stop {
        RENUMBERSTEP step;
        int count;
    };
    const Stop stops[] = {{RENUMBERSTEP::INTENT_WRITTEN, 1}, {RENUMBERSTEP::JOURNAL_WRITTEN, 1},
                          {RENUMBERSTEP::JOURNAL_WRITTEN, 3}, {RENUMBERSTEP::COMMITTED, 1}};
    V expected = {"JV0002", "JV0004", "JV0006", "JV0008"};
    int base = 2;
    // Each round starts from the numbers the round before left. The first moves 2, 4, 6, 8 to 3,
    // 4, 5, 6; the later ones shift the whole row by one, ending at 6 to 9. A step lost or carried
    // out twice would show in the next comparison.
    for (const Stop& stop : stops) {
        SCOPED_TRACE(static_cast<int>(stop.step) * 10 + stop.count);
        const std::string chosen = expected[0];
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The child opens the data set for itself and sets the period again after opening. It
            // leaves through _exit, so it never runs on into the parent's tests: 3 means the
            // opening failed, 4 that the run ended without reaching its stop.
            if (!OPENDATASETFOLDER(nullptr, data, false)) _exit(3);
            DBKONTRO& k = DBKONTROGET();
            k.WAKTIFBULAN = 3;
            k.WAKTIFTAHUN = 2024;
            RENUMBERRUN run = runFrom(chosen, 2);
            int seen = 0;
            run.stepHook = [&](RENUMBERSTEP s) {
                // SIGKILL can't be caught, so no destructor or cleanup runs. The files stay as the
                // last write left them, and the system drops the process's locks.
                if (s == stop.step && ++seen == stop.count) ::raise(SIGKILL);
            };
            JOURNALRENUMBER(nullptr, run);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(childws::reap(pid, &status), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
        // The intent must outlive the killed process even when the stop came after the commit, as
        // the next opening relies on it.
        ASSERT_TRUE(std::filesystem::exists(intent()));
        rec.boxes.clear();
        // The opening itself finishes the run. A run killed right after its intent, before any
        // journal was written, is also carried forward and not undone.
        openMarch();
        EXPECT_FALSE(std::filesystem::exists(intent()));
        // all new: the chosen journal's number plus one onwards
        ++base;
        V now;
        for (int i = 0; i < 4; ++i) now.push_back("JV" + std::string(i + base < 10 ? "000" : "00") + std::to_string(i + base));
        EXPECT_EQ(liveNumbers(), now);
        expected = now;
        closeDataSet();
    }
}

// The workstation that renumbers from KV_RENUMBER_STOP_FROM and stops itself (SIGSTOP)
// once the first journal has its new number, leaving the flag file KV_RENUMBER_STOP_FLAG.
TEST_F(JournalRenumberTest, ChildRenumbersAndStops) {
    // In an ordinary test run this role isn't set and the test skips itself. It does its work only
    // when the reader test below spawns it with the folder, the flag and the chosen number.
    const char* folder = childproc::role("KV_RENUMBER_STOP_DATA");
    if (!folder) KV_HELPER_SKIP("runs as the renumbering workstation only");
    data = folder;
    DIR_CURRENT_SET(data);
    openMarch();
    const std::string flag = std::getenv("KV_RENUMBER_STOP_FLAG");
    RENUMBERRUN run = runFrom(std::getenv("KV_RENUMBER_STOP_FROM"), 2);
    run.stepHook = [&](RENUMBERSTEP s) {
        // The flag file makes this happen once. Without that check the process would stop again at
        // the next journal after being continued, and the parent would wait for an exit that
        // doesn't come.
        if (s != RENUMBERSTEP::JOURNAL_WRITTEN || std::filesystem::exists(flag)) return;
        childproc::touch(flag);
        ::raise(SIGSTOP);
    };
    // Tells the parent that the run is about to start, so its short pause is measured from here
    // and not from the launch of the process. The exit code is 0 for DONE and 7 for any other
    // result.
    childproc::touch(flag + ".began");
    ::_exit(JOURNALRENUMBER(nullptr, run) == RENUMBERRESULT::DONE ? 0 : 7);
}

// Another workstation stopped half way through a renumbering (some headers with new
// numbers, the rest and the lines with old ones) keeps the readers of the books out:
// the trial balance and the journal list ask whether to wait and read nothing. Killed
// there, the run is finished by the next reader before it reads.
TEST_F(JournalRenumberTest, AStoppedRunKeepsTheReadersOutAndAKilledOneIsFinishedBeforeTheyRead) {
    openMarch();
    for (int i = 1; i <= 3; ++i) add("JV000" + std::to_string(i * 2), i + 1);
    // A short wait makes the readers ask soon instead of holding up the test. The former value is
    // kept, because the setting outlasts this test, and is put back at the end.
    const int keepWait = JOURNALREADWAITSET(300);
    V expected = {"JV0002", "JV0004", "JV0006"};
    int n = 0;
    // The first round continues the stopped process to its end, the second kills it. The second
    // starts from the numbers the first produced.
    for (const bool kill : {false, true}) {
        SCOPED_TRACE(kill ? "killed" : "stopped");
        const std::string flag = dir.path().toStdString() + "/renumber-" + std::to_string(++n);
        // A reader already reading: the run waits for it before it writes anything.
        auto reading = std::make_unique<JOURNALREADHOLD>();
        ASSERT_TRUE(JOURNALREADBEGIN(nullptr, *reading, JOURNALREADKIND::ORDERED,
                                     WorkAreas::global().find("G_JURNAL")->table(), JOURNALREADER::JOURNALLIST));
        const pid_t child = childproc::spawn("JournalRenumberTest.ChildRenumbersAndStops",
                                             {{"KV_RENUMBER_STOP_DATA", data},
                                              {"KV_RENUMBER_STOP_FLAG", flag},
                                              {"KV_RENUMBER_STOP_FROM", expected[0]}});
        ASSERT_GT(child, 0);
        childproc::Reaper reap{child};
        ASSERT_TRUE(childproc::wait_for_file(flag + ".began", 60));
        // Proving that nothing is written needs some time in which it could have been: the child
        // has begun, and after this pause there must still be no intent.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(std::filesystem::exists(intent())) << "renumbered under a reader";
        // Letting go of the reader's hold is what allows the child to go on to its first journal,
        // where it stops itself.
        reading.reset();
        int status = 0;
        ASSERT_EQ(childproc::wait_stopped(child, status), 1) << "the renumbering did not stop: " << status;
        ASSERT_TRUE(std::filesystem::exists(intent()));
        if (kill) {
            ::kill(child, SIGKILL);
            // The child is dealt with here, so the reaper must no longer act on its process
            // number. Until then it covers an ASSERT that leaves the test early.
            reap.pid = -1;
            ASSERT_TRUE(childproc::wait_status(child, status));
        }
        rec.clear();
        // One No for each of the two readers, the trial balance and the journal list. Neither
        // answer is used in the killed round, where no question may appear.
        rec.answer(mb::IDNO).answer(mb::IDNO);
        period::TrialBalance tb(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 12, 31), 2);
        const bool balanced = period::scanJournals(tb, WorkAreas::global().find("G_JURNAL")->table(),
                                                   WorkAreas::global().find("G_JURNEX")->table());
        JOURNALSEARCHFILTER march;
        march.from = Date::fromYmd(2024, 3, 1);
        march.to = Date::fromYmd(2024, 3, 31);
        march.divisi = JOURNALALLDIVISIONS;
        const std::vector<JOURNALLISTROW> listed = JOURNALSEARCH("G_JURNAL", "G_JURNEX", march);
        V now;
        // The number after JV, plus one. The first round turns 2, 4, 6 into 3, 4, 5, and the
        // second turns 3, 4, 5 into 4, 5, 6.
        const int first = std::stoi(expected[0].substr(2)) + 1;
        for (int i = 0; i < 3; ++i) now.push_back("JV" + std::string(first + i < 10 ? "000" : "00") + std::to_string(first + i));
        if (kill) {
            // Finished before the reads, which took every journal with its new number.
            EXPECT_TRUE(balanced);
            EXPECT_EQ(listed.size(), 3u);
            EXPECT_TRUE(rec.boxes.empty()) << rec.boxes[0].text;
            EXPECT_FALSE(std::filesystem::exists(intent()));
        } else {
            // A reader that gives up must return nothing at all, since the tables hold a mix of
            // new and old numbers at this moment.
            EXPECT_FALSE(balanced);
            EXPECT_TRUE(listed.empty());
            ASSERT_EQ(rec.boxes.size(), 2u);
            for (const auto& b : rec.boxes) EXPECT_EQ(b.kind, kv::BoxKind::Question) << b.text;
            ::kill(child, SIGCONT);
            reap.pid = -1;
            // After SIGCONT the child finishes its own run. Exit code 0 shows that the turned-away
            // readers did not disturb it.
            ASSERT_EQ(childproc::wait(child), 0);
        }
        EXPECT_EQ(liveNumbers(), now);
        expected = now;
    }
    JOURNALREADWAITSET(keepWait);
}

// The list's menu items: the question (No changes nothing), the renumbering from the
// journal under the cursor, the list searched again; a number without digits refused.
TEST_F(JournalRenumberTest, ListRenumbersFromTheJournalUnderTheCursor) {
    openMarch();
    appkeys::install();
    add("JV0010", 2);
    add("JV0020", 3);
    add("BANK", 4);
    LANGUAGESET(2);
    auto w = make_window<WINJURNALENTRI>(nullptr);
    w->SHOW();
    ASSERT_TRUE(w->OBSERVER);
    BARRAYSERVER& s = *w->OBSERVER;
    ASSERT_EQ(s.LASTREC(), 3u) << (rec.boxes.empty() ? "" : rec.boxes.back().text);
    // Looks for the row by its displayed number, since the list's order isn't that of adding. The
    // ASSERTs inside leave only this lambda, not the test.
    auto goTo = [&](const std::string& no) {
        for (uint32_t r = 1; r <= s.LASTREC(); ++r)
            if (grid::str(s.value_at(r, s.FIELDPOS("NO"))) == no) s.GOTO(r);
        ASSERT_TRUE(w->HASCURRENT());
        ASSERT_EQ(grid::str(s.FIELDGET(s.FIELDPOS("NO"))), no);
    };
    goTo("BANK");
    rec.boxes.clear();
    w->BUTTONGANTINOEX(true, false);
    // The refusal comes in place of the question: one box, and no answer is needed.
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Sorry, this process only apply to numeric Journal Number !");
    goTo("JV0010");
    rec.answer(mb::IDNO);
    w->BUTTONGANTINOEX(false, true);
    EXPECT_EQ(liveNumbers(), (V{"BANK", "JV0010", "JV0020"}));
    rec.answer(mb::IDYES);
    // The same renumbering reached through the menu command's name. It leaves the chosen journal
    // alone, so JV0010 stays and JV0020 closes up to JV0011.
    ASSERT_TRUE(w->SEND("BUTTONGANTINO2BASED2"));
    EXPECT_EQ(rec.boxes.back().text.rfind("This process will add 1 digit after journal number: JV0010", 0), 0u);
    EXPECT_EQ(liveNumbers(), (V{"BANK", "JV0010", "JV0011"}));
    // the list shows the new numbers
    std::vector<std::string> shown;
    // Read through the list's own server and not from the tables, so stale rows would show here
    // even though the books are right.
    for (uint32_t r = 1; r <= s.LASTREC(); ++r) shown.push_back(grid::str(s.value_at(r, s.FIELDPOS("NO"))));
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (V{"BANK", "JV0010", "JV0011"}));
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

}  // namespace
