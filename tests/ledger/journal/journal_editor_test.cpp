// The journal editor over the demo data set: a new journal entered and saved from the
// list (the list gets its row, the editor the next number), a correction loaded and
// saved, the read-only journals, the keys, the close question, templates filling a new
// journal (short-cut keys, the amount question), the number proposal and a screenshot.
#include "kv_test_paths.h"
#include <QApplication>
#include <QLineEdit>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include "shell/menurights.h"
#include "db/access/append_lock.h"
#include "db/access/fieldaccess.h"
#include "db/access/seek.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "gui/button/checkbox.h"
#include "gui/button/pushbutton.h"
#include "gui/edit/singlelineedit.h"
#include "gui/edit/typededits.h"
#include "gui/list/domain_combos.h"
#include "journal_fixture.h"
#include "ledger/journal/journal_templates.h"
#include "ledger/journal/winjurnalentri.h"
#include "ledger/journal/winjurnalentrie.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/appkeys.h"
#include "platform/gui/winconst.h"
#include "util/globals.h"

namespace {

using S = journal::JournalLineServer;

// The tests share one order of calls: openMarch(), then the journals the list has to start with,
// then openList(), and last an editor built on list.get(). Message boxes are checked through rec,
// and lastRecno and lastId describe the journal saved last, so a test that needs them later copies
// them at once.
class JournalEditorTest : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        appkeys::install();
        USERRIGHTSSET(std::string(65, '1'));
        ALLOWEDACCOUNTSSET({});
    }
    void TearDown() override {
        // The list goes first, and the events still pending for its widgets are run, before the
        // base class takes down what the windows work on.
        list.reset();
        QApplication::processEvents();
        JournalTest::TearDown();
    }
    void openMarch() {
        open();
        DBKONTRO& k = DBKONTROGET();
        // March 2024 is the period the expectations rest on: the editor shows it as 202403, and a
        // February journal counts as one of a previous month.
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        useractive_set(1);
    }
    uint32_t add(const std::string& no, int day, int month = 3) {
        JOURNALDRAFT d = draft(no, day, month);
        d.divisi = 0;
        // EXPECT is used because ASSERT macros return without a value and so cannot stand in a
        // function that returns one. A failed save is reported with the journal number, and the
        // test goes on.
        EXPECT_EQ(save(d, two(500)), JOURNALSAVERESULT::SAVED) << no;
        return lastRecno;
    }
    static bool locksFree() {
        // Both areas are dereferenced without a test, so they must be open when this is called. It
        // looks at the O_ areas, where the list and the editor lock journals and their lines, and
        // not at the G_ aliases.
        return WorkAreas::global().find("O_JURNAL")->lockList().empty() &&
               WorkAreas::global().find("O_JURNEX")->lockList().empty();
    }
    void openList() {
        list = make_window<WINJURNALENTRI>(nullptr);
        list->SHOW();
    }
    // A failing ASSERT in here leaves this helper and not the calling test, which goes on after
    // the failure is recorded.
    static void shot(WINDOW& w, const char* file) {
        QApplication::processEvents();
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        // mkpath(".") creates the directory itself with its missing parents, and also succeeds
        // when it is already there.
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        QPixmap p = w.qwidget()->grab();
        ASSERT_FALSE(p.isNull());
        ASSERT_TRUE(p.save(dir.filePath(QString::fromLatin1(file)), "PNG"));
    }
    // A recurring template with its lines ({account, debit side, amount}).
    double addTemplate(double id, const std::string& title, double division, int key, bool automatic,
                       const std::vector<std::tuple<double, bool, double>>& lines, const std::string& no = {},
                       int day = 0, const std::string& note = {}) {
        WorkArea& h = *WorkAreas::global().find("G_JURREK");
        h.append(false);
        h.fieldPut("ID", FieldValue(id));
        // Division -1 makes a template available to every division: the tests find such templates
        // for division 0 as well as for division 3.
        h.fieldPut("DIVISI_ID", FieldValue(division));
        // The key is a short-cut number and not a key code: 1 answers to F6 and 2 to F7, as
        // JOURNALSHORTKEYNUMBER maps them.
        h.fieldPut("SHORTKEY", FieldValue(double(key)));
        h.fieldPut("NO", FieldValue(no));
        h.fieldPut("TANGGAL", FieldValue(double(day)));
        h.fieldPut("JUDUL", FieldValue(title));
        h.fieldPut("CATATAN", FieldValue(note));
        h.fieldPut("AUTO_JURN", FieldValue(automatic));
        h.commit();
        h.unlockAll();
        WorkArea& l = *WorkAreas::global().find("G_JURREX");
        for (const auto& [account, debit, amount] : lines) {
            l.append(false);
            // The lines are tied to their header by this ID alone, so each template of a test
            // needs an ID of its own.
            l.fieldPut("JURREK_ID", FieldValue(id));
            l.fieldPut("PERKIR_ID", FieldValue(account));
            // All lines get currency 1, so whether a template asks for an amount is decided in
            // these tests by its line count and amounts.
            l.fieldPut("MAUANG_ID", FieldValue(1.0));
            l.fieldPut("DEBET", FieldValue(debit));
            l.fieldPut("NILAI", FieldValue(amount));
            l.fieldPut("NILAI_3", FieldValue(amount));
            l.fieldPut("CATATAN", FieldValue(std::string("baris ") + title));
        }
        l.commit();
        l.unlockAll();
        return id;
    }

    // Shows the editor (not waited for), runs `steps` on it, then ends it; what the
    // steps typed is cleared first, so the end does not ask.
    static void whileShown(WINJURNALENTRIE& e, const std::function<void()>& steps) {
        e.MODAL(false);
        e.SHOW();
        QApplication::processEvents();
        // Keyboard focus belongs to the active window, so the editor is activated before the steps
        // set a focus or send keys.
        e.qwidget()->activateWindow();
        QApplication::setActiveWindow(e.qwidget());
        steps();
        // The steps may have closed the editor themselves, and then there is nothing left to reset
        // or end.
        if (e.DIALOGENDED()) return;
        // Two things count as unsaved and both must go: the flag for changed lines, and a typed
        // header, which the flag does not show and BUTTONRESET puts back. A question asked here
        // would add a box to rec and upset tests that count the boxes.
        e.ODCBBROWSER1->LDATACHANGED = false;
        e.BUTTONRESET();
        e.ENDDIALOG(0);
    }

    // Owned by the fixture, while the editors get a bare pointer to it. They are locals of the
    // test body and therefore gone before TearDown resets the list.
    std::unique_ptr<WINJURNALENTRI> list;
};

TEST_F(JournalEditorTest, NewJournalIsSavedAndTheEditorProposesTheNext) {
    openMarch();
    // The number ends in 9 so that its successor has to carry: 0009 becomes 0010 and keeps its
    // four digits.
    add("JV-0009", 2);
    openList();
    ASSERT_EQ(list->OBSERVER->LASTREC(), 1u);
    auto e = make_window<WINJURNALENTRIE>(list.get(), true);
    EXPECT_EQ(e->CJURNAL, "O_JURNAL");
    EXPECT_TRUE(e->ISNEWDATA());
    EXPECT_EQ(e->ODCNO->VALUE().text(), "JV-0010");  // the last number's successor
    // A new journal has no ID to show yet; a correction shows the stored one in the same field.
    EXPECT_EQ(e->ODCID->VALUE().text(), "???");
    EXPECT_EQ(e->ODCBULANTAHUN->VALUEEX(), "202403");
    EXPECT_TRUE(e->OCCBROWSERTEMPLATE->ISVISIBLE());
    EXPECT_EQ(e->OBJURNAL->LASTREC(), 2u);  // a debit and a credit line to start with
    // Refusals keep everything and say why.
    fill(*e->OBJURNAL, two(750));
    // Lines and day are filled in and the note is left empty, so the refusal that follows can be
    // pinned to the note.
    e->ODCTANGGAL->VALUE(sle::SleValue(rt::Decimal(7)));
    e->BUTTONSIMPAN();
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes.back().text, "Catatan belum diisi !");
    EXPECT_EQ(list->OBSERVER->LASTREC(), 1u);
    e->ODCCATATAN->VALUE(std::string("Bayar listrik"));
    // fill() writes to the line server directly, so the flag for changed lines is raised by hand.
    // The save does not depend on it: the copy test stores a journal without setting it.
    e->ODCBBROWSER1->LDATACHANGED = true;
    e->BUTTONSIMPAN();
    // Stored, shown in the list, and the editor ready for the next journal.
    const auto stored = headersNumbered("JV-0010");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].catatan, "Bayar listrik");
    EXPECT_EQ(stored[0].tanggal, Date::fromYmd(2024, 3, 7));
    // The check returns the rules it finds broken, so an empty result means that the stored header
    // and its lines agree.
    EXPECT_TRUE(JOURNALINVARIANTS("G_JURNAL", "G_JURNEX", stored[0].recno, 0).empty());
    ASSERT_EQ(list->OBSERVER->LASTREC(), 2u);
    BARRAYSERVER& s = *list->OBSERVER;
    // Rows count from 1: row 1 is JV-0009 from before the list was opened, row 2 the journal just
    // saved. Columns are looked up by name, so their order does not matter here.
    EXPECT_EQ(grid::str(s.value_at(2, s.FIELDPOS("NO"))), "JV-0010");
    EXPECT_EQ(grid::num(s.value_at(2, s.FIELDPOS("TOT_DEB3"))), rt::Decimal(750));
    EXPECT_FALSE(e->DIALOGENDED());
    EXPECT_EQ(e->ODCNO->VALUE().text(), "JV-0011");
    EXPECT_EQ(e->ODCCATATAN->VALUE().text(), "");
    EXPECT_EQ(static_cast<int>(e->ODCTANGGAL->VALUE().number().to_double()), 7);  // the day stays
    EXPECT_TRUE(locksFree());
    // The same number again is refused.
    e->ODCNO->VALUE(std::string("jv-0010"));
    // The number is in lower case, so the duplicate must be found whatever the case. Note and
    // lines are filled in again because the save emptied the editor, which leaves the number as
    // the reason to refuse.
    e->ODCCATATAN->VALUE(std::string("Dua kali"));
    fill(*e->OBJURNAL, two(10));
    e->BUTTONSIMPAN();
    // rfind with position 0 tests for a prefix, since the message goes on after this sentence.
    EXPECT_EQ(rec.boxes.back().text.rfind("No Jurnal ini sudah ada !", 0), 0u);
    EXPECT_EQ(headersNumbered("JV-0010").size(), 1u);
}

TEST_F(JournalEditorTest, CorrectionLoadsTheJournalSavesItAndCloses) {
    openMarch();
    const uint32_t recno = add("KR-1", 4);
    const double id = lastId;
    openList();
    // The list locks the journal before the editor opens.
    {
        // VOGOTO and CHECKRLOCK name no work area and act on the one selected here. The editor is
        // given no record number either: it loads the journal on which O_JURNAL stands, so the
        // positioning must come before its construction.
        ALIASSELECT sel("O_JURNAL");
        VOGOTO(recno, false);
        ASSERT_TRUE(CHECKRLOCK(nullptr, false));
    }
    auto e = make_window<WINJURNALENTRIE>(list.get(), false);
    EXPECT_FALSE(e->ISNEWDATA());
    // Opened as a correction, the editor is set to close after the save, unlike one opened for new
    // journals, which stays for the next.
    EXPECT_TRUE(e->LTUTUPWIN);
    EXPECT_EQ(e->ODCNO->VALUE().text(), "KR-1");
    EXPECT_EQ(e->ODCID->VALUE().text(), std::to_string(static_cast<long long>(id)));
    EXPECT_EQ(e->ODCCATATAN->VALUE().text(), "Sewa kantor");
    EXPECT_EQ(static_cast<int>(e->ODCTANGGAL->VALUE().number().to_double()), 4);
    EXPECT_FALSE(e->OCCBROWSERTEMPLATE->ISVISIBLE());
    EXPECT_TRUE(e->OCCBUTTONSIMPAN->ISENABLE());
    ASSERT_EQ(e->OBJURNAL->LASTREC(), 2u);
    // A line read from the store carries its record number here. Copied lines and lines from a
    // template have 0, which marks them as still to be added.
    EXPECT_GT(e->OBJURNAL->num_at(1, S::RECORD), rt::Decimal());
    // Template keys do nothing in a correction.
    EXPECT_FALSE(e->CHECKTEMPLATESHORTKEY(vk::F6));
    // A third line and a new note.
    BASJURNALRINCIAN& b = *e->OBJURNAL;
    b.GOTO(2);
    b.put(S::KREDIT, rt::Decimal(300));
    b.put(S::KREDIT_3, rt::Decimal(300));
    b.APPEND();
    b.put(S::PERKIR_ID, rt::Decimal::from_double(plain[2]));
    b.put(S::MAUANG_ID, rt::Decimal(1));
    b.put(S::KURS, rt::Decimal(1));
    b.put(S::KREDIT, rt::Decimal(200));
    b.put(S::KREDIT_3, rt::Decimal(200));
    b.put(S::DBCR, rt::Decimal(2));
    e->ODCCATATAN->VALUE(std::string("Sewa kantor dan gudang"));
    e->ODCBBROWSER1->LDATACHANGED = true;
    EXPECT_TRUE(e->CHECKKEYEVENT(wm::KEYDOWN, vk::F12, 0));  // F12 saves
    EXPECT_TRUE(e->DIALOGENDED());
    EXPECT_EQ(e->RESULT(), 1);
    EXPECT_FALSE(e->ODCBBROWSER1->LDATACHANGED);
    // Read back through G_JURNAL, not through the area the editor was opened on; the same record
    // number is valid under both aliases.
    const JOURNALHEADERROW h = JOURNALREADHEADER("G_JURNAL", recno);
    EXPECT_EQ(h.catatan, "Sewa kantor dan gudang");
    EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", id).size(), 3u);
    // The list's row shows the new note and totals without a new search.
    BARRAYSERVER& s = *list->OBSERVER;
    ASSERT_EQ(s.LASTREC(), 1u);
    EXPECT_EQ(grid::str(s.value_at(1, s.FIELDPOS("CATATAN"))), "Sewa kantor dan gudang");
    // 300 + 200 from the two credit lines.
    EXPECT_EQ(grid::num(s.value_at(1, s.FIELDPOS("TOT_KRD3"))), rt::Decimal(500));
    // This includes the lock the test itself took on the header: the editor takes it over and
    // gives it up with the save.
    EXPECT_TRUE(locksFree());
}

TEST_F(JournalEditorTest, SystemAndPreviousMonthJournalsAreShownReadOnly) {
    openMarch();
    const uint32_t feb = add("FEB-1", 10, 2);
    const uint32_t sys = add("SYS-1", 11);
    {
        ALIASSELECT sel("G_JURNAL");
        VOGOTO(sys, false);
        // The mark is written into the stored record, since add() offers no argument for it. The
        // lock comes before the write, and the commit before the unlock.
        ASSERT_TRUE(CHECKRLOCK(nullptr, false));
        VOFIELDPUT("SISTEM", true);
        VOCOMMITDB();
        VOUNLOCKDB();
    }
    openList();
    struct Case {
        uint32_t recno;
        const char* message;
    };
    for (const Case& c : {Case{sys, "Ini adalah Jurnal Otomatis Oleh Sistem, tidak bisa diedit !"},
                          Case{feb, "Anda tidak boleh edit jurnal bulan sebelumnya !"}}) {
        // The message appears while the editor is being built, so the recorder is emptied before
        // that and the first box belongs to this case.
        rec.boxes.clear();
        {
            ALIASSELECT sel("O_JURNAL");
            VOGOTO(c.recno, false);
        }
        auto e = make_window<WINJURNALENTRIE>(list.get(), false);
        ASSERT_FALSE(rec.boxes.empty());
        EXPECT_EQ(rec.boxes[0].text, c.message);
        EXPECT_FALSE(e->OCCBUTTONSIMPAN->ISENABLE());
        EXPECT_EQ(e->OBJURNAL->LASTREC(), 2u);  // the lines are shown all the same
        e->ODCCATATAN->VALUE(std::string("Diubah"));
        // The key still counts as handled although nothing is saved. The open editor and the
        // unchanged note in the store show that F12 does not get round the disabled button.
        EXPECT_TRUE(e->CHECKKEYEVENT(wm::KEYDOWN, vk::F12, 0));
        EXPECT_FALSE(e->DIALOGENDED());
        EXPECT_NE(JOURNALREADHEADER("G_JURNAL", c.recno).catatan, "Diubah");
    }
}

TEST_F(JournalEditorTest, AnotherJournalIsCopiedOrTakenForCorrection) {
    openMarch();
    const uint32_t source = add("SRC-1", 4);
    const double sourceId = lastId;
    openList();
    auto e = make_window<WINJURNALENTRIE>(list.get(), true);
    e->SELECTCOPY(source);
    EXPECT_EQ(e->ODCCATATAN->VALUE().text(), "Sewa kantor");
    ASSERT_EQ(e->OBJURNAL->LASTREC(), 2u);
    // Record 0 makes the save add new lines. With the record numbers of the source kept, it would
    // write over the lines of SRC-1.
    EXPECT_EQ(e->OBJURNAL->num_at(1, S::RECORD), rt::Decimal());
    EXPECT_EQ(e->OBJURNAL->num_at(1, S::DEBET), rt::Decimal(500));
    e->ODCNO->VALUE(std::string("CPY-1"));
    e->BUTTONSIMPAN();
    ASSERT_EQ(headersNumbered("CPY-1").size(), 1u);
    EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", headersNumbered("CPY-1")[0].id).size(), 2u);
    EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", sourceId).size(), 2u);  // the source keeps its lines
    // The correction of another journal, then back to new journals after its save.
    e->SELECTKOREKSI(source);
    EXPECT_FALSE(e->ISNEWDATA());
    EXPECT_EQ(e->ODCNO->VALUE().text(), "SRC-1");
    // Here the editor takes the lock itself; in a correction started from the list, the list has
    // already done so.
    EXPECT_TRUE(WorkAreas::global().find("O_JURNAL")->recordLocked(source));
    e->ODCCATATAN->VALUE(std::string("Dikoreksi"));
    e->BUTTONSIMPAN();
    EXPECT_EQ(JOURNALREADHEADER("G_JURNAL", source).catatan, "Dikoreksi");
    // The editor was opened for new journals, so the save of a correction leads back to that mode
    // and does not close the window.
    EXPECT_FALSE(e->DIALOGENDED());
    EXPECT_TRUE(e->ISNEWDATA());
    // The proposal goes on from the journal just corrected, SRC-1, although CPY-1 was stored
    // later.
    EXPECT_EQ(e->ODCNO->VALUE().text(), "SRC-2");
    EXPECT_TRUE(locksFree());
}

TEST_F(JournalEditorTest, ACorrectionKeepsALongNote) {
    openMarch();
    std::string note;
    // The counter makes each piece different, so a lost or repeated part shows. Ten pieces of 19
    // characters and six of 20 make 310, cut to 300 on the next line. The text then ends in
    // "Catatan pa" and not in a space, so trimming cannot change it.
    for (int i = 0; note.size() < 300; ++i) note += "Catatan panjang " + std::to_string(i) + ". ";
    note = note.substr(0, 300);
    JOURNALDRAFT d = draft("LONG-1", 4);
    d.divisi = 0;
    d.catatan = note;
    ASSERT_EQ(save(d, two(100)), JOURNALSAVERESULT::SAVED);
    const uint32_t recno = lastRecno;
    openList();
    {
        ALIASSELECT sel("O_JURNAL");
        VOGOTO(recno, false);
        ASSERT_TRUE(CHECKRLOCK(nullptr, false));
    }
    auto e = make_window<WINJURNALENTRIE>(list.get(), false);
    EXPECT_EQ(e->CATATAN(), note);
    e->OBJURNAL->GOTO(1);
    // The amount is the one already stored, so the journal still balances and the note is what
    // this save puts to the test.
    e->OBJURNAL->put(S::DEBET, rt::Decimal(100));
    e->BUTTONSIMPAN();
    EXPECT_TRUE(e->DIALOGENDED());
    EXPECT_EQ(JOURNALREADHEADER("G_JURNAL", recno).catatan, note);
}

TEST_F(JournalEditorTest, ClosingWithUnsavedLinesAsks) {
    openMarch();
    openList();
    auto e = make_window<WINJURNALENTRIE>(list.get(), true);
    Event ev{};
    // True means that the window may close. An untouched new editor gives it without a box,
    // although it already holds a proposed number and two blank lines.
    EXPECT_TRUE(e->QUERYCLOSE(ev));
    EXPECT_TRUE(rec.boxes.empty());
    e->ODCBBROWSER1->LDATACHANGED = true;
    // The answer has to be in place before the call that shows the box. No keeps the data unsaved,
    // so the next QUERYCLOSE asks again and gets Yes.
    rec.answer(mb::IDNO);
    EXPECT_FALSE(e->QUERYCLOSE(ev));
    EXPECT_EQ(rec.boxes.back().text, "Anda belum simpan data, keluar dari window tersebut ?");
    rec.answer(mb::IDYES);
    EXPECT_TRUE(e->QUERYCLOSE(ev));
}

// A header typed into a new journal is unsaved data too, also while its lines are
// still blank: closing asks; put back as it was, it does not.
TEST_F(JournalEditorTest, ClosingANewJournalWithATypedHeaderAsks) {
    openMarch();
    // JV-0009 fixes the proposed number at JV-0010, the value the number case puts back.
    add("JV-0009", 2);
    openList();
    struct Case {
        const char* what;
        // change types into one header field and back restores what a new journal started with.
        // The day case has no back, so for it the question alone is tested.
        std::function<void(WINJURNALENTRIE&)> change, back;
    };
    const std::vector<Case> cases = {
        {"number", [](WINJURNALENTRIE& e) { e.ODCNO->VALUE(std::string("JV-0077")); },
         [](WINJURNALENTRIE& e) { e.ODCNO->VALUE(std::string("JV-0010")); }},
        {"day", [](WINJURNALENTRIE& e) { e.ODCTANGGAL->VALUE(sle::SleValue(rt::Decimal(3))); }, nullptr},
        {"note", [](WINJURNALENTRIE& e) { e.ODCCATATAN->VALUE(std::string("Bayar sewa")); },
         [](WINJURNALENTRIE& e) { e.ODCCATATAN->VALUE(std::string()); }},
    };
    for (const Case& c : cases) {
        auto e = make_window<WINJURNALENTRIE>(list.get(), true);
        Event ev{};
        rec.clear();
        c.change(*e);
        // The flag follows the lines and stays false here, so the question must come from the
        // header itself.
        EXPECT_FALSE(e->ODCBBROWSER1->LDATACHANGED) << c.what;
        rec.answer(mb::IDNO);
        EXPECT_FALSE(e->QUERYCLOSE(ev)) << c.what;
        ASSERT_EQ(rec.boxes.size(), 1u) << c.what;
        EXPECT_EQ(rec.boxes.back().text, "Anda belum simpan data, keluar dari window tersebut ?");
        if (c.back) {
            c.back(*e);
            rec.clear();
            // The header is compared with its starting values: once the old text is back there is
            // nothing to ask, even though the field was changed twice.
            EXPECT_TRUE(e->QUERYCLOSE(ev)) << c.what;
            EXPECT_TRUE(rec.boxes.empty()) << c.what;
        }
    }
    // From the keyboard: Esc on the changed number asks, No keeps the editor open.
    auto e = make_window<WINJURNALENTRIE>(list.get(), true);
    bool open = false;
    rec.clear();
    rec.answer(mb::IDNO);
    whileShown(*e, [&] {
        e->ODCNO->VALUE(std::string("JV-0123"));
        QWidget* no = e->ODCNO->line_edit();
        no->setFocus(Qt::TabFocusReason);
        QTest::keyClick(no, Qt::Key_Escape);
        QApplication::processEvents();
        // Noted inside the steps, because whileShown ends the editor right after them and it would
        // then be closed in any case.
        open = !e->DIALOGENDED() && e->qwidget()->isVisible();
    });
    EXPECT_TRUE(open);
    // Exactly one box also shows that the clean-up in whileShown did not ask a second time.
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Anda belum simpan data, keluar dari window tersebut ?");
}

// Return walks the header in reading order and goes on from the note to the lines (not to
// the buttons below them).
TEST_F(JournalEditorTest, ReturnFromTheNoteGoesOnToTheLines) {
    openMarch();
    openList();
    auto e = make_window<WINJURNALENTRIE>(list.get(), true);
    // Holds where each Return led. A wrong target is stored as its class name, or as "none", so a
    // failing comparison tells where the focus went.
    std::vector<std::string> path;
    whileShown(*e, [&] {
        e->qwidget()->activateWindow();
        QApplication::setActiveWindow(e->qwidget());
        QWidget* day = e->ODCTANGGAL->line_edit();
        day->setFocus(Qt::TabFocusReason);
        QTest::keyClick(day, Qt::Key_Return);
        QWidget* f = QApplication::focusWidget();
        path.push_back(f == e->ODCCATATAN->line_edit() ? "note" : f ? f->metaObject()->className() : "none");
        QTest::keyClicks(f, QStringLiteral("Bayar listrik"));
        QTest::keyClick(f, Qt::Key_Return);
        f = QApplication::focusWidget();
        path.push_back(f == e->ODCBBROWSER1->view() ? "lines" : f ? f->metaObject()->className() : "none");
        EXPECT_EQ(e->CATATAN(), "Bayar listrik");
    });
    EXPECT_EQ(path, (std::vector<std::string>{"note", "lines"}));
}

TEST_F(JournalEditorTest, CorrectionFromTheListHoldsTheJournalWhileTheEditorIsOpen) {
    openMarch();
    const uint32_t recno = add("LK-1", 4);
    openList();
    bool heldInside = false;
    // BROWSERKOREKSI does not return while the editor is open, so the check is queued beforehand
    // and runs in the event loop of the modal window.
    QTimer::singleShot(0, [&] {
        WorkArea& h = *WorkAreas::global().find("O_JURNAL");
        WorkArea& l = *WorkAreas::global().find("O_JURNEX");
        // The header and both of its lines must be locked. The result is kept in a variable and
        // judged after the window has closed.
        heldInside = h.recordLocked(recno) && l.lockList().size() == 2;
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    // Should a window still be open after 8000 ms, this closes every modal one in turn, so the
    // test fails instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        while (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    watchdog.start(8000);
    list->BROWSERKOREKSI();
    EXPECT_TRUE(heldInside);
    EXPECT_TRUE(locksFree());
}

TEST_F(JournalEditorTest, TemplatesFillANewJournal) {
    openMarch();
    const double a = plain[0], b = plain[1], c = plain[2];
    // Each template stands for one rule: 1 has no amounts and a header of its own, 2 belongs to
    // division 2 and balances as 100 = 60 + 40, 3 is automatic, 4 shares its key with 1, and 5 has
    // an amount on one line of two.
    addTemplate(1, "Sewa bulanan", -1, 1, false, {{a, true, 0}, {b, false, 0}}, "SW-01", 25, "Sewa bulan ini");
    addTemplate(2, "Gaji cabang", 2, 2, false, {{a, true, 100}, {b, false, 60}, {c, false, 40}});
    addTemplate(3, "Otomatis", -1, 3, true, {{a, true, 5}, {b, false, 5}});
    addTemplate(4, "Sewa kedua", -1, 1, false, {{a, true, 1}, {b, false, 1}});
    addTemplate(5, "Dengan nilai", 0, 4, false, {{a, true, 0}, {b, false, 70}});

    // Short-cut keys: automatic templates have none; the first of a key wins.
    const std::vector<JOURNALSHORTKEY> keys = JOURNALTEMPLATESHORTKEYS();
    // Five templates less the automatic one. Template 4 stays in the result although its key is
    // taken; the lookup picks the first match, template 1.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(JOURNALTEMPLATEFORKEY(keys, JOURNALSHORTKEYNUMBER(vk::F6), 3), 1);
    EXPECT_EQ(JOURNALTEMPLATEFORKEY(keys, JOURNALSHORTKEYNUMBER(vk::F7), 3), 0);  // division 2's only
    EXPECT_EQ(JOURNALTEMPLATEFORKEY(keys, JOURNALSHORTKEYNUMBER(vk::F7), 2), 2);
    EXPECT_EQ(JOURNALTEMPLATEFORKEY(keys, JOURNALSHORTKEYNUMBER(vk::F8), 0), 0);  // automatic
    // 0 means that the key is no template key, and F11 then goes on with 5.
    EXPECT_EQ(JOURNALSHORTKEYNUMBER(vk::F10), 0);
    EXPECT_EQ(JOURNALSHORTKEYNUMBER(vk::F11), 5);
    // The pick list of a division, by title; automatic ones never.
    std::vector<std::string> titles;
    for (const auto& r : JOURNALTEMPLATELIST(0)) titles.push_back(r.judul);
    // "Gaji cabang" is missing because it belongs to division 2, and "Otomatis" because it is
    // automatic.
    EXPECT_EQ(titles, (std::vector<std::string>{"Dengan nilai", "Sewa bulanan", "Sewa kedua"}));
    // The amount question only for two lines without amounts of one currency.
    EXPECT_TRUE(JOURNALTEMPLATEASKCURRENCY(1).has_value());
    EXPECT_FALSE(JOURNALTEMPLATEASKCURRENCY(2).has_value());
    EXPECT_FALSE(JOURNALTEMPLATEASKCURRENCY(5).has_value());

    openList();
    auto e = make_window<WINJURNALENTRIE>(list.get(), true);
    int asked = 0;
    // The hook stands in for the amount dialog, which would otherwise wait for a user. Returning
    // true accepts the two amounts it has set.
    e->ASKVALUE = [&](uint16_t currency, rt::Decimal& amount, rt::Decimal& base) {
        ++asked;
        EXPECT_EQ(currency, 1);
        amount = base = rt::Decimal(1000);
        return true;
    };
    EXPECT_TRUE(e->CHECKKEYEVENT(wm::KEYDOWN, vk::F6, 0));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(e->ODCNO->VALUE().text(), "SW-01");
    EXPECT_EQ(e->ODCCATATAN->VALUE().text(), "Sewa bulan ini");
    EXPECT_EQ(static_cast<int>(e->ODCTANGGAL->VALUE().number().to_double()), 25);
    ASSERT_EQ(e->OBJURNAL->LASTREC(), 2u);
    EXPECT_EQ(e->OBJURNAL->num_at(1, S::DEBET), rt::Decimal(1000));
    EXPECT_EQ(e->OBJURNAL->num_at(2, S::KREDIT_3), rt::Decimal(1000));
    EXPECT_EQ(e->OBJURNAL->num_at(2, S::RECORD), rt::Decimal());
    // Taken before the save, which empties the editor for the next journal.
    shot(*e, "journal_editor.png");
    e->BUTTONSIMPAN();
    ASSERT_EQ(headersNumbered("SW-01").size(), 1u);
    EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", headersNumbered("SW-01")[0].id).size(), 2u);
    // A template with its own amounts fills them without asking; a day 0 keeps the day.
    e->BUTTONRESETTEMPLATE(2);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(e->OBJURNAL->LASTREC(), 3u);
    EXPECT_EQ(e->OBJURNAL->num_at(3, S::KREDIT), rt::Decimal(40));
    EXPECT_EQ(static_cast<int>(e->ODCTANGGAL->VALUE().number().to_double()), 25);
    // The amount question answered with Close leaves the lines without amounts.
    e->ASKVALUE = [&](uint16_t, rt::Decimal&, rt::Decimal&) { return false; };
    e->BUTTONRESETTEMPLATE(1);
    EXPECT_EQ(e->OBJURNAL->num_at(1, S::DEBET), rt::Decimal());
}

// The number edit holds no more than the number field: typed or pasted characters
// beyond it are not taken, and the proposal never outgrows the field (the edit would
// cut it to another number, here the journal just stored).
TEST_F(JournalEditorTest, TheNumberEditHoldsNoMoreThanTheFieldAndTheProposalFitsIt) {
    openMarch();
    // This number has ten characters, the full width of the field, and counting on to 100 would
    // need an eleventh. The proposal is then left empty rather than shortened.
    add("JU-2401-99", 2);
    EXPECT_EQ(JOURNALNUMBERPROPOSAL("G_JURNAL", 0, 3, 2024), "");  // JU-2401-100 would not fit
    // The journal stored last decides, not the highest number: after 98 comes 99, which has ten
    // characters and fits.
    add("JU-2401-98", 3);
    EXPECT_EQ(JOURNALNUMBERPROPOSAL("G_JURNAL", 0, 3, 2024), "JU-2401-99");
    openList();
    auto e = make_window<WINJURNALENTRIE>(list.get(), true);
    EXPECT_EQ(e->ODCNO->TEXTLIMIT(), 10);
    // Cleared first, since an edit already holding ten characters would take none of the typed
    // ones. Of the eleven typed below, the final 1 is dropped.
    e->ODCNO->VALUE(std::string());
    QTest::keyClicks(e->ODCNO->qwidget(), "JU-2401-001");
    EXPECT_EQ(e->ODCNO->VALUE().text(), "JU-2401-00");
}

TEST_F(JournalEditorTest, NumberProposalAndTheDayOfANewJournal) {
    openMarch();
    EXPECT_EQ(JOURNALNUMBERPROPOSAL("G_JURNAL", 1, 3, 2024), "");  // no journal at all
    add("JV/03/0099", 2);
    // This number and the next contain a # and are passed over under scope 1. AB#12 is the latest
    // March journal and ends in digits, yet the proposal goes on from JV/03/0099.
    add("#SYS-01", 3);
    add("AB#12", 4);
    add("FEB-7", 5, 2);
    // Scope 1: the last ordinary journal of the active month by ID.
    EXPECT_EQ(JOURNALNUMBERPROPOSAL("G_JURNAL", 1, 3, 2024), "JV/03/0100");
    EXPECT_EQ(JOURNALNUMBERPROPOSAL("G_JURNAL", 1, 4, 2024), "");  // nothing in April
    // Scope 0: the last journal by ID, here of February.
    EXPECT_EQ(JOURNALNUMBERPROPOSAL("G_JURNAL", 0, 3, 2024), "FEB-8");
    add("KAS", 6);
    // The search does not go back to FEB-7: if the last journal has no number to count on, there
    // is no proposal.
    EXPECT_EQ(JOURNALNUMBERPROPOSAL("G_JURNAL", 0, 3, 2024), "");  // no trailing digits

    // With todaySetting the day is that of today, otherwise that of the day before, and days is
    // the upper limit for both.
    struct DayCase {
        Date today;
        bool todaySetting;
        int days;
        int expected;
    };
    // The day before 1 March 2024 is 29 February, which gives 29. The day before 1 May is 30
    // April, cut to 28 by the limit. With the setting on, the 31st is cut to 29.
    for (const DayCase& c : {DayCase{Date::fromYmd(2024, 3, 15), true, 31, 15},
                             DayCase{Date::fromYmd(2024, 3, 15), false, 31, 14},
                             DayCase{Date::fromYmd(2024, 3, 1), false, 31, 29},
                             DayCase{Date::fromYmd(2024, 5, 1), false, 28, 28},
                             DayCase{Date::fromYmd(2024, 1, 31), true, 29, 29}})
        EXPECT_EQ(JOURNALNEWDAY(c.today, c.todaySetting, c.days), c.expected) << c.today.dtos();
}

}  // namespace
