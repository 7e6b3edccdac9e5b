// Recurring-journal templates without windows: the editor's checks in their order,
// manual and automatic templates, the side of lines without amounts, the save of new
// and changed templates, a save killed at each write (the template old or new, whole),
// and the locks and deletion with a line held by another workstation.
#include "common/child_workstation.h"
#include "kv_test_paths.h"
#include "journal_fixture.h"

#include <filesystem>

#include "db/access/append_lock.h"
#include "db/access/child_process.h"
#include "db/access/dbcommon.h"
#include "db/access/seek.h"
#include "db/upgrade/dbfolderhold.h"
#include "platform/tables/dbf.h"
#include "ledger/journal/template_save.h"

namespace {

using S = journal::JournalLineServer;

// Joins the journal fixture with template drafts and readers of the two template tables. Tests
// build a draft and a line buffer, pass them to TEMPLATEVALIDATE or a TEMPLATESAVER, then judge
// the outcome by reading the stored records again and by the message boxes gathered in rec.
// TEMPLATEVALIDATE and SAVE are separate calls, so a test that needs the checks has to call them
// itself.
class TemplateTest : public JournalTest {
protected:
    // The message texts compared word for word in the tests hold for language 2, so the language
    // is set after the base setup and before a test can raise a box.
    void SetUp() override {
        JournalTest::SetUp();
        TEMPLATESAVEINSTALL();
        LANGUAGESET(2);
    }
    // Sets the title and leaves the other fields at the draft's defaults. Tests that change a
    // stored template set isNew and recno themselves.
    TEMPLATEDRAFT manual(const std::string& title) {
        TEMPLATEDRAFT d;
        d.judul = title;
        return d;
    }
    // A draft that passes the checks together with balanced lines, so a case can spoil one field
    // and see that check answer. Division 0 is a single division, where -1 stands for all of them,
    // and months 3 to 12 are in rising order.
    TEMPLATEDRAFT automatic(const std::string& title) {
        TEMPLATEDRAFT d;
        d.judul = title;
        d.autoJurnal = true;
        d.divisi = 0;
        d.no = "sewa";
        d.tanggal = 31;
        d.catatan = "Sewa bulanan";
        d.month1 = 3;
        d.month2 = 12;
        return d;
    }
    // Box texts in the order they were shown since rec.boxes was last cleared; a caller that
    // compares the whole list has to clear it first.
    std::vector<std::string> texts() {
        std::vector<std::string> t;
        for (const auto& b : rec.boxes) t.push_back(b.text);
        return t;
    }
    // Live headers titled so, with their record numbers.
    std::vector<uint32_t> titled(const std::string& title) {
        std::vector<uint32_t> out;
        WorkArea& h = *WorkAreas::global().find("G_JURREK");
        // Flushed before the scan, so that changes still pending in this work area are out before
        // its records are read one by one.
        h.flush();
        for (uint32_t r = 1; r <= h.lastRec(); ++r) {
            dbaccess::FreshRecord f(h, r);
            // A deleted template keeps its record and gets a date in TGL_HAPUS, so an empty date
            // is what makes a header live. The title is trimmed on the right because of the
            // field's padding; upper and lower case must match.
            if (f.valid() && f.date("TGL_HAPUS").empty() && rt::rtrim(f.text("JUDUL")) == title) out.push_back(r);
        }
        return out;
    }
    // Counts live headers with a blank title, the trace of a save stopped before its title was
    // written. The kill test expects none once the data set has been opened again.
    int untitledLive() {
        int n = 0;
        WorkArea& h = *WorkAreas::global().find("G_JURREK");
        for (uint32_t r = 1; r <= h.lastRec(); ++r) {
            dbaccess::FreshRecord f(h, r);
            if (f.valid() && f.date("TGL_HAPUS").empty() && rt::rtrim(f.text("JUDUL")).empty()) ++n;
        }
        return n;
    }
    // Live template lines whose header is not a live titled header.
    int strayTemplateLines() {
        // Looks for an owner of each live line by scanning the headers until one fits. A header
        // with a blank title does not count as an owner, so the lines of a half-written template
        // show up here even while their header exists.
        int n = 0;
        WorkArea& l = *WorkAreas::global().find("G_JURREX");
        WorkArea& h = *WorkAreas::global().find("G_JURREK");
        for (uint32_t r = 1; r <= l.lastRec(); ++r) {
            dbaccess::FreshRecord f(l, r);
            if (!f.valid() || !f.date("TGL_HAPUS").empty()) continue;
            bool owned = false;
            for (uint32_t k = 1; k <= h.lastRec() && !owned; ++k) {
                dbaccess::FreshRecord hh(h, k);
                // The link runs from the line's JURREK_ID to the header's ID field. Record numbers
                // play no part in it, so the two must not be mixed up.
                owned = hh.valid() && hh.date("TGL_HAPUS").empty() && !rt::rtrim(hh.text("JUDUL")).empty() &&
                        hh.number("ID") == f.number("JURREK_ID");
            }
            if (!owned) ++n;
        }
        return n;
    }
    // Turns a header's record number, which SAVE returns, into the ID that TEMPLATELINES and
    // TEMPLATELOADLINES take. It reads a deleted header as well, since the record stays in the
    // table.
    double idOf(uint32_t recno) {
        dbaccess::FreshRecord f(*WorkAreas::global().find("G_JURREK"), recno);
        return f.number("ID");
    }
    // Saves without running TEMPLATEVALIDATE and returns the header's record number, greater than
    // 0 on success. The saver ends with the call, and its SAVEDID with it, so callers get the ID
    // through idOf.
    uint32_t saveNew(const TEMPLATEDRAFT& d, const std::vector<LineSpec>& lines) {
        BASJURNALRINCIAN b;
        fill(b, lines);
        TEMPLATESAVER s("G_JURREK", "G_JURREX");
        return s.SAVE(nullptr, d, b);
    }
};

// Several drafts break two rules at once, and the focus that comes back shows which check runs
// first. noTitle also asks for all divisions but must answer JUDUL; allDiv also lacks a number but
// must answer DIVISI; noNo also has day 0 but must answer NO.
TEST_F(TemplateTest, ChecksInTheirOrder) {
    open();
    // Two lines with accounts but no amounts: refused for an automatic template with the focus on
    // the grid, accepted for a manual one.
    BASJURNALRINCIAN zero;
    fill(zero, {{plain[0], 0, 0}, {plain[1], 0, 0}});
    BASJURNALRINCIAN ok;
    fill(ok, two(500));
    struct Case {
        const char* what;
        TEMPLATEDRAFT d;
        BASJURNALRINCIAN* lines;
        TEMPLATEFOCUS focus;
        // Left empty, the text is not compared. For a refusal that leaves the wording open, as in
        // the zero totals case; for focus NONE the loop asks for no box at all.
        std::string message;
    };
    TEMPLATEDRAFT noTitle = automatic("  ");
    noTitle.divisi = -1;
    TEMPLATEDRAFT allDiv = automatic("Sewa");
    allDiv.divisi = -1;
    allDiv.no = "";
    TEMPLATEDRAFT noNo = automatic("Sewa");
    noNo.no = " ";
    noNo.tanggal = 0;
    TEMPLATEDRAFT noDay = automatic("Sewa");
    noDay.tanggal = 0;
    TEMPLATEDRAFT noNote = automatic("Sewa");
    noNote.catatan = "  ";
    TEMPLATEDRAFT months = automatic("Sewa");
    months.month1 = 5;
    months.month2 = 3;
    // The number becomes the journals' number: one longer than the field is refused,
    // for a manual template too; one at the width passes.
    TEMPLATEDRAFT longNo = manual("Pola");
    // Eleven characters, one more than the ten the message allows; fullNo below has exactly ten.
    longNo.no = "JU-2401-001";
    TEMPLATEDRAFT fullNo = manual("Pola");
    fullNo.no = "JU-2401-01";
    Case cases[] = {
        {"number longer than the field", longNo, &ok, TEMPLATEFOCUS::NO,
         "The Journal #No is too long (at most 10 characters): JU-2401-001 !"},
        {"number at the width", fullNo, &ok, TEMPLATEFOCUS::NONE, ""},
        {"title first", noTitle, &ok, TEMPLATEFOCUS::JUDUL, "Empty Description !"},
        {"all divisions", allDiv, &ok, TEMPLATEFOCUS::DIVISI, "All Division not allowed if Auto Create Journal selected !"},
        {"number", noNo, &ok, TEMPLATEFOCUS::NO, "Empty Journal #No !"},
        {"day", noDay, &ok, TEMPLATEFOCUS::TANGGAL, "Empty Journal Date !"},
        {"note", noNote, &ok, TEMPLATEFOCUS::CATATAN, "Empty Journal Note !"},
        {"zero totals, automatic", automatic("Sewa"), &zero, TEMPLATEFOCUS::GRID, ""},
        {"months last", months, &ok, TEMPLATEFOCUS::MONTHS, "Invalid, Auto Journal Starting Month > Ending Month !"},
        {"manual with zero amounts", manual("Pola"), &zero, TEMPLATEFOCUS::NONE, ""},
        {"automatic whole", automatic("Sewa"), &ok, TEMPLATEFOCUS::NONE, ""},
    };
    for (Case& c : cases) {
        // The recorder gathers boxes across cases, so without this a refusal would be compared
        // together with the boxes of the cases before it.
        rec.boxes.clear();
        EXPECT_EQ(TEMPLATEVALIDATE(nullptr, c.d, *c.lines, currencies), c.focus) << c.what;
        if (!c.message.empty()) {
            EXPECT_EQ(texts(), std::vector<std::string>{c.message}) << c.what;
        }
        if (c.focus == TEMPLATEFOCUS::NONE) {
            EXPECT_TRUE(rec.boxes.empty()) << c.what;
        }
    }
    // One live line and one removed in the grid: refused, the removed one does not count.
    BASJURNALRINCIAN removed;
    fill(removed, {{plain[0], 0, 0}, {plain[1], 0, 0}});
    removed.GOTO(2);
    // Removing a line in the grid sets its HAPUS flag and leaves it in the buffer. The same two
    // zero lines passed for a manual template in the table above, so the flag is what brings the
    // refusal.
    removed.FIELDPUT(S::HAPUS, true);
    EXPECT_EQ(TEMPLATEVALIDATE(nullptr, manual("Pola"), removed, currencies), TEMPLATEFOCUS::GRID);
}

// With amounts of zero the side of a line cannot be worked out from debit and credit, so it has to
// be stored and read back from DBCR, 1 for debit and 2 for credit. The third line has account 0
// and is there to be left out.
TEST_F(TemplateTest, NewManualTemplateStoresItsHeaderAndTheSideOfLinesWithoutAmounts) {
    open();
    BASJURNALRINCIAN b;
    fill(b, {{plain[0], 0, 0}, {plain[1], 0, 0}, {0, 0, 0}});
    b.GOTO(2);
    b.put(S::DBCR, rt::Decimal(2));
    b.FIELDPUT(S::CATATAN, std::string(300, 'n'));  // longer than the one-line note edit
    TEMPLATEDRAFT d = manual("Pola Gaji");
    // All divisions is allowed here because the template is manual; the same value is refused for
    // an automatic one.
    d.divisi = -1;
    d.shortkey = 2;
    d.month1 = 7;  // not automatic: stored as 1 to 12
    d.month2 = 8;
    // Kept in a variable, unlike in saveNew, because SAVEDID is read from it after the save.
    TEMPLATESAVER s("G_JURREK", "G_JURREX");
    const uint32_t recno = s.SAVE(nullptr, d, b);
    ASSERT_GT(recno, 0u);
    EXPECT_TRUE(rec.boxes.empty());
    WorkArea& h = *WorkAreas::global().find("G_JURREK");
    dbaccess::FreshRecord f(h, recno);
    EXPECT_EQ(rt::rtrim(f.text("JUDUL")), "Pola Gaji");
    EXPECT_EQ(f.number("DIVISI_ID"), -1);
    EXPECT_EQ(f.number("SHORTKEY"), 2);
    EXPECT_EQ(f.number("AUTO_JURN2"), 1);
    EXPECT_EQ(f.number("AUTO_JURN3"), 12);
    EXPECT_EQ(f.number("ID"), s.SAVEDID());
    // The line without an account is not written; zero lines keep their side.
    BASJURNALRINCIAN back;
    // Loading goes by the header's ID and returns the number of lines: two of the three in the
    // buffer were written.
    ASSERT_EQ(TEMPLATELOADLINES(back, "G_JURREX", s.SAVEDID()), 2);
    back.GOTO(1);
    EXPECT_EQ(back.n(S::DBCR), rt::Decimal(1));
    back.GOTO(2);
    EXPECT_EQ(back.n(S::DBCR), rt::Decimal(2));
    EXPECT_EQ(rt::rtrim(grid::str(back.FIELDGET(S::CATATAN))).size(), 300u);  // never shortened
    // Visible in the list's order, and every lock released.
    ALIASSELECT sel("G_JURREK");
    VOSETORDER("JUDUL");
    // The title was saved as "Pola Gaji" and is found in capitals, so a lookup in this order needs
    // its text in upper case.
    EXPECT_TRUE(VOSEEK(FieldValue(std::string("POLA GAJI"))));
    EXPECT_FALSE(h.table().recordLocked(recno));
}

// A change does not rewrite the old records. The saver writes a new header with its own ID and
// lines, then retires the old header and lines, which is why the record number differs afterwards
// and the old ID has no live lines left.
TEST_F(TemplateTest, ChangedTemplateReplacesTheOldOneWhole) {
    open();
    const uint32_t first = saveNew(automatic("Sewa"), {{plain[0], 1000, 0}, {plain[1], 0, 1000}});
    ASSERT_GT(first, 0u);
    const double oldId = idOf(first);
    // Header and lines are locked before the lines are loaded, as the kill test does for its
    // changed templates too. The save lets these locks go, which the last loop checks.
    ASSERT_TRUE(TEMPLATELOCK(nullptr, "G_JURREK", "G_JURREX", first));
    BASJURNALRINCIAN b;
    ASSERT_EQ(TEMPLATELOADLINES(b, "G_JURREX", oldId), 2);
    // Taken before the save, because afterwards TEMPLATELINES finds nothing under the old ID and
    // the lock check would have no records to look at.
    const std::vector<uint32_t> oldLines = TEMPLATELINES("G_JURREX", oldId);
    // Rewrite one line, remove one, append two.
    b.GOTO(1);
    // Raises the debit to 1500 to match the two credits appended below, 1000 + 500, so the changed
    // template still balances.
    b.put(S::DEBET, rt::Decimal(1500));
    b.put(S::DEBET_3, rt::Decimal(1500));
    b.GOTO(2);
    b.FIELDPUT(S::HAPUS, true);
    for (double amount : {1000.0, 500.0}) {
        // APPEND leaves the new line current, so the puts that follow fill it. The side is set by
        // hand to 2, since these lines hold a credit.
        b.APPEND();
        b.put(S::PERKIR_ID, rt::Decimal::from_double(plain[2]));
        b.put(S::MAUANG_ID, rt::Decimal(1));
        b.put(S::KREDIT, rt::Decimal::from_double(amount));
        b.put(S::KREDIT_3, rt::Decimal::from_double(amount));
        b.put(S::DBCR, rt::Decimal(2));
    }
    TEMPLATEDRAFT d = automatic("Sewa Kantor");
    // These two fields make the save a replacement: isNew says that there is an old template, and
    // recno which header it is.
    d.isNew = false;
    d.recno = first;
    ASSERT_EQ(TEMPLATEVALIDATE(nullptr, d, b, currencies), TEMPLATEFOCUS::NONE);
    TEMPLATESAVER s("G_JURREK", "G_JURREX");
    const uint32_t saved = s.SAVE(nullptr, d, b);
    ASSERT_GT(saved, 0u);
    EXPECT_NE(saved, first);
    EXPECT_TRUE(titled("Sewa").empty());
    EXPECT_EQ(titled("Sewa Kantor"), std::vector<uint32_t>{saved});
    EXPECT_TRUE(TEMPLATELINES("G_JURREX", oldId).empty());
    // The rewritten line and the two appended ones make three; the line flagged as removed is not
    // carried over.
    EXPECT_EQ(TEMPLATELINES("G_JURREX", s.SAVEDID()).size(), 3u);
    EXPECT_EQ(strayTemplateLines(), 0);
    // The redo file belongs to the change of an existing template and must be gone once the save
    // is complete, or the next opening would find it.
    EXPECT_FALSE(std::filesystem::exists(nativeDb("JURREK.RDO")));
    // Nothing stays locked: another workstation may open it at once.
    WorkArea& l = *WorkAreas::global().find("G_JURREX");
    for (uint32_t line : oldLines) EXPECT_FALSE(l.table().recordLocked(line));
}

// A save killed after each of its writes: at the next opening the template is the old
// one or the new one, whole, and nothing half-written is left.
TEST_F(TemplateTest, SaveKilledAtEachWriteLeavesTheOldOrTheNewTemplateWhole) {
    open();
    const uint32_t first = saveNew(automatic("Awal"), {{plain[0], 1000, 0}, {plain[1], 0, 1000}});
    ASSERT_GT(first, 0u);
    // Closed before the first fork, so that the child opens the tables itself and does not share
    // open files with the parent.
    closeDataSet();
    // The tests below compare steps with >=, so they rely on the enum's values rising in the order
    // in which the saver reaches the steps.
    const TEMPLATESAVESTEP steps[] = {TEMPLATESAVESTEP::HEADER, TEMPLATESAVESTEP::LINE, TEMPLATESAVESTEP::LINES,
                                      TEMPLATESAVESTEP::REDO, TEMPLATESAVESTEP::TITLE, TEMPLATESAVESTEP::OLDHEADER,
                                      TEMPLATESAVESTEP::OLDLINES};
    // Title of the live template that the changed passes work on. It moves on when a pass commits:
    // the new passes are T1 to T4, then T5 to T7 leave "Awal" in place, T8 dies at REDO and
    // becomes current, and T9 to T11 each replace the one before.
    std::string current = "Awal";
    int n = 0;
    for (bool changed : {false, true}) {
        for (TEMPLATESAVESTEP step : steps) {
            // A new template has no old one to retire, so the REDO, OLDHEADER and OLDLINES steps
            // are left out. That gives four passes for new and seven for changed templates.
            if (!changed && step >= TEMPLATESAVESTEP::REDO && step != TEMPLATESAVESTEP::TITLE) continue;
            ++n;
            SCOPED_TRACE(std::to_string(n) + (changed ? " changed" : " new"));
            const std::string title = "T" + std::to_string(n);
            const pid_t pid = ::fork();
            // The child leaves through _exit, so that no test or exit code of the parent runs a
            // second time in the copy. The exit codes tell the places apart: 3 opening, 5 old
            // template not found once, 6 lock refused, 4 the save came to its end without being
            // killed.
            if (pid == 0) {
                if (!OPENDATASETFOLDER(nullptr, data, false)) _exit(3);
                BASJURNALRINCIAN b;
                TEMPLATEDRAFT d = automatic(title);
                if (changed) {
                    const std::vector<uint32_t> live = titled(current);
                    if (live.size() != 1) _exit(5);
                    if (!TEMPLATELOCK(nullptr, "G_JURREK", "G_JURREX", live[0])) _exit(6);
                    // The loaded lines are saved as they are, so the old and the new template both
                    // have two lines and the count below fits either outcome.
                    TEMPLATELOADLINES(b, "G_JURREX", idOf(live[0]));
                    d.isNew = false;
                    d.recno = live[0];
                } else {
                    fill(b, two(700));
                }
                TEMPLATESAVER saver("G_JURREK", "G_JURREX");
                saver.stepHook = [step](TEMPLATESAVESTEP s) {
                    // SIGKILL cannot be caught, so no destructor, flush or unlock runs in the
                    // child, as when a workstation loses power in the middle of a save. The hook's
                    // first report of the chosen step ends it.
                    if (s == step) ::raise(SIGKILL);
                };
                saver.SAVE(nullptr, d, b);
                _exit(4);
            }
            int status = 0;
            ASSERT_EQ(childws::reap(pid, &status), pid);
            // Death by signal proves that the chosen step was reached; a normal exit prints its
            // code instead.
            ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
            rec.boxes.clear();
            // Opening the data set is what clears up after the broken save, so the checks have to
            // come after it.
            open();
            // The point from which the new template counts. A new one exists once its title is
            // written; a changed one is decided earlier, at REDO, because from then on the opening
            // finishes the change. A kill at REDO must therefore already give the new title.
            const bool committed = changed ? step >= TEMPLATESAVESTEP::REDO : step >= TEMPLATESAVESTEP::TITLE;
            EXPECT_FALSE(std::filesystem::exists(nativeDb("JURREK.RDO")));
            EXPECT_EQ(untitledLive(), 0);
            EXPECT_EQ(strayTemplateLines(), 0);
            if (changed) {
                const std::string expected = committed ? title : current;
                const std::vector<uint32_t> live = titled(expected);
                ASSERT_EQ(live.size(), 1u) << expected;
                EXPECT_EQ(TEMPLATELINES("G_JURREX", idOf(live[0])).size(), 2u);
                if (committed) {
                    EXPECT_TRUE(titled(current).empty());
                }
                // The next changed pass looks for this title in its child, so it must name the
                // template that really survived.
                current = expected;
            } else {
                EXPECT_EQ(titled(title).size(), committed ? 1u : 0u);
                if (committed) {
                    EXPECT_EQ(TEMPLATELINES("G_JURREX", idOf(titled(title)[0])).size(), 2u);
                }
            }
            // Closed again so that the next fork starts without open tables, as the first one did.
            closeDataSet();
        }
    }
}

// The other workstation: holds the second line of the template titled "Dipakai".
TEST(TemplateChild, HoldLine) {
    // The role value is set only when a parent test spawns this process; in an ordinary run it is
    // null and the test is skipped.
    const char* dir = childproc::role("KV_TEMPLATE_LINE");
    if (!dir) KV_HELPER_SKIP("runs as the second workstation only");
    const std::string native = dir;
    auto t = DbfTable::open(native + "/G_JURREX.DU2");
    // The parent chooses the line through the environment: the test below hands over the second
    // line, the window test the first.
    const uint32_t line = static_cast<uint32_t>(std::stoul(std::getenv("KV_TEMPLATE_RECNO")));
    ASSERT_TRUE(t->lockRecord(line));
    // Signalled after the lock is held, so a parent that waits for this file cannot try its own
    // lock too early.
    childproc::touch(native + "/held");
    ASSERT_TRUE(childproc::wait_for_file(native + "/release"));
    t->unlockRecord(line);
}

// Holding the second line lets the header and the first line be free when the lock is tried. The
// refusal must then leave both unlocked again, for the editor as well as for the delete.
TEST_F(TemplateTest, ALineHeldElsewhereKeepsTheEditorClosedAndTheDeleteGivesUp) {
    open();
    const uint32_t recno = saveNew(manual("Dipakai"), two(100));
    ASSERT_GT(recno, 0u);
    const std::vector<uint32_t> lines = TEMPLATELINES("G_JURREX", idOf(recno));
    ASSERT_EQ(lines.size(), 2u);
    const pid_t child = childproc::spawn("TemplateChild.HoldLine", {{"KV_TEMPLATE_LINE", nativeDb()},
                                                                     {"KV_TEMPLATE_RECNO", std::to_string(lines[1])}});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(childproc::wait_for_file(nativeDb("held")));
    rec.boxes.clear();
    EXPECT_FALSE(TEMPLATELOCK(nullptr, "G_JURREK", "G_JURREX", recno));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("locked"), std::string::npos) << rec.boxes[0].text;
    WorkArea& h = *WorkAreas::global().find("G_JURREK");
    WorkArea& l = *WorkAreas::global().find("G_JURREX");
    EXPECT_FALSE(h.table().recordLocked(recno));
    EXPECT_FALSE(l.table().recordLocked(lines[0]));
    // The delete tries three times (the user says "try again" twice), then gives up.
    rec.boxes.clear();
    rec.answer(1).answer(6).answer(1).answer(6);  // each refusal box, then "try again"
    EXPECT_FALSE(TEMPLATEDELETE(nullptr, "G_JURREK", "G_JURREX", recno, 3));
    // Three tries give three refusal boxes with two questions between them; after the last refusal
    // no further question is asked.
    int held = 0, asked = 0;
    for (const auto& b : rec.boxes) {
        held += b.text.find("locked") != std::string::npos;
        asked += b.caption == "Try again?";
    }
    EXPECT_EQ(held, 3);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(titled("Dipakai"), std::vector<uint32_t>{recno});
    EXPECT_EQ(TEMPLATELINES("G_JURREX", idOf(recno)).size(), 2u);
    EXPECT_FALSE(h.table().recordLocked(recno));
    EXPECT_FALSE(l.table().recordLocked(lines[0]));
    // Has to come before the wait, because the child holds its lock until this file appears. Its
    // exit code 0 also says that its own assertions passed.
    childproc::touch(nativeDb("release"));
    EXPECT_EQ(childproc::wait(child), 0);
    // Let go: the delete goes through, header and lines stamped.
    rec.boxes.clear();
    EXPECT_TRUE(TEMPLATEDELETE(nullptr, "G_JURREK", "G_JURREX", recno, 3));
    EXPECT_TRUE(titled("Dipakai").empty());
    EXPECT_TRUE(TEMPLATELINES("G_JURREX", idOf(recno)).empty());
}

// ---------------------------------------------------------------- the windows

}  // namespace

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include "shell/shellcommands.h"
#include "gui/button/checkbox.h"
#include "gui/button/pushbutton.h"
#include "gui/list/domain_combos.h"
#include "gui/journalgrid/journal_grid.h"
#include "ledger/journal/winjurnalrekurensi.h"
#include "util/datafiles.h"
#include "util/registry.h"

namespace {

// Adds what the windows need to the template fixture: a registry store in a temporary folder, so
// that a run does not touch the settings of others, and a list window on the header table.
class TemplateWindowTest : public TemplateTest {
protected:
    void SetUp() override {
        TemplateTest::SetUp();
        ASSERT_TRUE(reg.isValid());
        winreg::set_store_file(reg.filePath("Registry.ini").toStdString());
    }
    // Events still queued for the windows are run first, before the registry store is changed and
    // the base class tears down.
    void TearDown() override {
        QApplication::processEvents();
        winreg::set_store_file("");
        TemplateTest::TearDown();
    }
    // The window takes over its own server on the header table and gets the line table by its
    // alias, so open() has to come first. The caller owns the window.
    std::unique_ptr<WINJURNALREKURENSI> list() {
        auto server = std::make_unique<_BDBSERVER>(nativeDb("G_JURREK.DU2"), true, false);
        auto w = make_window<WINJURNALREKURENSI>(nullptr, std::move(server), "G_JURREX");
        w->SHOW();
        QApplication::processEvents();
        return w;
    }
    // Pending events are handled first, so that the picture shows the finished window. mkpath also
    // succeeds when the folder is already there.
    static void shot(WINDOW& w, const char* file) {
        QApplication::processEvents();
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        ASSERT_TRUE(w.qwidget()->grab().save(dir.filePath(QString::fromLatin1(file)), "PNG"));
    }
    // A member, so the folder lasts through TearDown and is removed with the fixture.
    QTemporaryDir reg;
};

// Drives one editor through two saves. The first succeeds and empties the title for the next
// template; the second is refused by the division check and must leave no header behind.
TEST_F(TemplateWindowTest, EditorSavesNewTemplatesOneAfterAnotherAndTheListShowsThem) {
    open();
    templates_register();
    EXPECT_TRUE(SHELLCOMMANDHAS("SISTEMSETUP_JURNALREKURENSI"));
    auto w = list();
    EXPECT_FALSE(w->OCCBROWSERKOREKSI->ISENABLE());  // empty list
    auto e = make_window<WINJURNALREKURENSIE>(w.get(), true);
    // Placeholder shown while the template has no ID yet.
    EXPECT_EQ(e->ODCID->TEXTVALUE(), "???");
    EXPECT_EQ(e->ODCTANGGAL->TEXTVALUE(), "1");
    EXPECT_FALSE(e->ODCAUTOJURNAL2->ISENABLE());
    EXPECT_EQ(e->OBJURNAL->LASTREC(), 2u);  // the buffer's two initial lines
    e->ODCJUDUL->TEXTVALUE("Biaya Sewa");
    // The text was set by code, so the test raises the change event itself to have the title
    // copied into the note.
    e->EVENT_EDITCHANGE(e->ODCJUDUL->CONTROLID());
    EXPECT_EQ(e->ODCCATATAN->TEXTVALUE(), "Biaya Sewa");  // the title feeds the note
    fill(*e->OBJURNAL, {{plain[0], 250, 0}, {plain[1], 0, 250}});
    shot(*e, "recurrence_journal_editor.png");
    e->BUTTONSIMPAN();
    EXPECT_TRUE(rec.boxes.empty()) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
    EXPECT_EQ(e->ODCJUDUL->TEXTVALUE(), "");  // ready for the next one
    ASSERT_EQ(titled("Biaya Sewa").size(), 1u);
    // An automatic one for all divisions is refused, nothing written.
    e->ODCJUDUL->TEXTVALUE("Otomatis");
    e->ODCAUTOJURNAL->CHECKED(true);
    e->ODCDIVISI->SETVALUESEMUADIVISI();
    e->BUTTONSIMPAN();
    EXPECT_TRUE(titled("Otomatis").empty());
    // The list was opened on an empty table. It is read again, placed on its first record and told
    // to check its state, and then the edit button must be enabled.
    w->REREAD();
    w->ODCBBROWSER1->GOTOP();
    w->CHECKSTATE();
    EXPECT_TRUE(w->OCCBROWSERKOREKSI->ISENABLE());
    shot(*w, "recurrence_journal_list.png");
    // The editor was made with the list as its owner, so it goes first.
    e.reset();
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(TemplateWindowTest, AHeldLineKeepsTheEditorClosedAndTheDeleteGivesUpFromTheList) {
    open();
    const uint32_t recno = saveNew(manual("Dipakai"), two(100));
    const std::vector<uint32_t> lines = TEMPLATELINES("G_JURREX", idOf(recno));
    const pid_t child = childproc::spawn("TemplateChild.HoldLine", {{"KV_TEMPLATE_LINE", nativeDb()},
                                                                     {"KV_TEMPLATE_RECNO", std::to_string(lines[0])}});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(childproc::wait_for_file(nativeDb("held")));
    auto w = list();
    w->ODCBBROWSER1->GOTOP();
    // The list must stand on the template with the held line, since both commands below act on the
    // selected record.
    ASSERT_EQ(w->SELECTED(), recno);
    rec.boxes.clear();
    w->BROWSERKOREKSI();  // returns at once: no editor opens
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("locked"), std::string::npos);
    rec.boxes.clear();
    // 6 is yes, 1 closes a refusal box, 7 is no. In turn: the delete is confirmed, refused, tried
    // again, refused again and then given up, so here the user's no ends it.
    rec.answer(6).answer(1).answer(6).answer(1).answer(7);  // delete? yes; try again twice; then no
    w->BROWSERHAPUS();
    EXPECT_EQ(titled("Dipakai"), std::vector<uint32_t>{recno});
    EXPECT_EQ(TEMPLATELINES("G_JURREX", idOf(recno)).size(), 2u);
    childproc::touch(nativeDb("release"));
    EXPECT_EQ(childproc::wait(child), 0);
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

}  // namespace
