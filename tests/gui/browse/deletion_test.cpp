// Deleting the selected rows of a list: the question, the walk from the last row to
// the first, protected rows and their messages, rows without a record, hooks
// answering FALSE, the answer No, the list-box families and the default record hook
// that deletes nothing and says so.
#include <QTimer>

#include "browse_fixture.h"
#include "db/access/seek.h"
#include "gui/browse/deletion.h"
#include "gui/list/combobox.h"
#include "gui/list/listview.h"
#include "gui/window/dialogwindow.h"

namespace {

// Serves as window and hook receiver at once, which is why the tests pass *w twice. The overridden
// hooks append to log, so one vector comparison proves which hooks ran and in what order. With
// record_hook off, the record hooks fall through to LISTDELETION and leave no entry.
class WINDEL : public _DIALOGWINDOW, public LISTDELETION {
    KV_WINDOW_CLASS(WINDEL)
public:
    WINDEL() : _DIALOGWINDOW(nullptr, "WinDel", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        lv = new _LISTVIEW(this, 100, QRect(5, 5, 300, 200));
        lv->ADDLVRECNOCOLUMN();
        lv->ADDLVNOTALLOWDELETECOLUMN();
        lv->NEWLVCOLUMN("KODE", "Kode", 8, 1);
        lb = new _LISTBOX(this, 101, QRect(310, 5, 100, 200), "LBDATA");
    }
    // Appends at the end without checking recno against the table, so -1 gives a row with no
    // record behind it. The attribute names must match the columns made in INIT.
    void add(double recno, const std::string& kode, bool protectedRow = false) {
        LISTVIEWITEM it;
        it.SETVALUE("RECNO", Value(recno));
        it.SETVALUE("KODE", Value(kode));
        it.SETVALUE("LVNOTALLOWDELETE", Value(protectedRow));
        lv->ADDITEM(it);
    }
    std::vector<std::string> kodes() const {
        std::vector<std::string> out;
        for (int r = 1; r <= lv->ITEMCOUNT(); ++r) out.push_back(lv->GETITEMATTRIBUTES(r)->GETVALUE("KODE").text());
        return out;
    }
    void LVHAPUSRECORDPRE() override { log.push_back("PRE"); }
    void LVHAPUSRECORDEX() override { log.push_back("EX"); }
    // The record number is read from the current area, not from the arguments, so the log also
    // proves that the deletion had moved to the right record before it called. With refuse at 2,
    // record 2 answers FALSE and its row stays, while record 3 answers TRUE.
    bool LVHAPUSRECORDDOEX(const std::string& alias, const Value& extra) override {
        if (!record_hook) return LISTDELETION::LVHAPUSRECORDDOEX(alias, extra);
        const uint32_t recno = CURRENTAREA()->recno();
        log.push_back("DOEX" + std::to_string(recno));
        return refuse != recno;
    }
    // Logs the row's code and the control id, so row A of the list view with id 100 becomes
    // "ITEMA:100". It agrees regardless of record_hook and refuse.
    bool LVHAPUSITEMDOEX(const LISTVIEWITEM* item, int id) override {
        log.push_back("ITEM" + item->GETVALUE("KODE").text() + ":" + std::to_string(id));
        return true;
    }
    // Same contract as LVHAPUSRECORDDOEX, but this is the hook LVMULAIHAPUS calls. The different
    // log word shows which family did the work.
    bool DBTANDAHAPUS(const std::string& alias, const Value& extra) override {
        if (!record_hook) return LISTDELETION::DBTANDAHAPUS(alias, extra);
        const uint32_t recno = CURRENTAREA()->recno();
        log.push_back("TANDA" + std::to_string(recno));
        return refuse != recno;
    }
    // Does not consult refuse, so a list-box record is kept only when record_hook is off.
    bool LBHAPUSRECORDDOEX(const std::string& alias, const Value& extra) override {
        if (!record_hook) return LISTDELETION::LBHAPUSRECORDDOEX(alias, extra);
        log.push_back("LBDOEX" + std::to_string(CURRENTAREA()->recno()));
        return true;
    }
    _LISTVIEW* lv = nullptr;
    _LISTBOX* lb = nullptr;
    std::vector<std::string> log;
    bool record_hook = true;
    // Record number for which the list-view record hooks answer FALSE. The value 0 matches none of
    // the records used here.
    uint32_t refuse = 0;
};

class Deletion : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        make_kode({{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}});
        w = make_window<WINDEL>();
        w->qwidget()->show();
        // Row number, record number and letter agree: i = 3 makes row 3 with record 3 and code
        // "C". The expected logs below rely on this.
        for (int i = 1; i <= 4; ++i) w->add(i, std::string(1, char('A' + i - 1)));
    }
    void TearDown() override {
        // The window goes before the base fixture takes down what it was built on.
        w.reset();
        BrowseTest::TearDown();
    }
    std::unique_ptr<WINDEL> w;
};

TEST_F(Deletion, SeveralRowsLastFirstAndAProtectedOneStays) {
    w->lv->DELETEALL();
    w->add(1, "A");
    w->add(2, "B", true);
    w->add(3, "C");
    // With rows A, B and C selected, the walk is 3, 2, 1. Removing row 3 first leaves the numbers
    // 1 and 2 valid; going upwards, each removal would shift the rows still to come.
    for (int r = 1; r <= 3; ++r) w->lv->SELECTITEM(r);
    rec.answer(mb::IDYES);
    // TRUE means that the question was answered Yes and the walk ran, not that every row went: B
    // is still there.
    EXPECT_TRUE(LVHAPUSRECORD(*w, *w, w->lv, "G_KODE"));
    EXPECT_EQ(w->log, (std::vector<std::string>{"PRE", "DOEX3", "DOEX1", "EX"}));
    EXPECT_EQ(w->kodes(), std::vector<std::string>{"B"});
    // ASSERT rather than EXPECT, because the lines below index into the vector.
    ASSERT_EQ(rec.boxes.size(), 2u);
    EXPECT_EQ(rec.boxes[0].kind, kv::BoxKind::Question);
    EXPECT_EQ(rec.boxes[0].caption, "Sure ?");
    EXPECT_EQ(rec.boxes[0].text, "Delete all selected record ?");
    EXPECT_EQ(rec.boxes[1].text,
              "There is 1 ListViewItem was rejected to be deleted !\r\nA protection was made to this item !");
    // The plural wording is checked by calling the text function directly, as the walk above
    // rejects just one row.
    EXPECT_EQ(lvhapus_protected_text(3),
              "There are 3 ListViewItems were rejected to be deleted !\r\nA protection was made to these items !");
}

TEST_F(Deletion, OneProtectedRowIsReportedBeforeEx) {
    w->lv->DELETEALL();
    w->add(1, "A", true);
    w->lv->SELECTITEM(1);
    rec.answer(mb::IDYES);
    LVHAPUSRECORD(*w, *w, w->lv, "G_KODE");
    // No DOEX entry: protection is decided before the record hook is asked, while PRE and EX still
    // enclose the attempt.
    EXPECT_EQ(w->log, (std::vector<std::string>{"PRE", "EX"}));
    EXPECT_EQ(rec.boxes.back().text,
              "This ListViewItem was rejected to be deleted !\r\nA protection was made to this item !");
    EXPECT_EQ(rec.boxes.front().text, "Delete current selected record ?");
}

TEST_F(Deletion, ARowWithoutARecordGoesWithoutHooks) {
    w->add(-1, "X");
    // X is row 5, behind the four rows from SetUp. Its record number of -1 lets it go although the
    // hook is active.
    w->lv->SELECTITEM(5);
    rec.answer(mb::IDYES);
    LVHAPUSRECORD(*w, *w, w->lv, "G_KODE");
    EXPECT_EQ(w->log, (std::vector<std::string>{"PRE", "EX"}));
    EXPECT_EQ(w->lv->ITEMCOUNT(), 4);
    // and in the several-rows path
    w->log.clear();
    w->add(-1, "Y");
    // Drops whatever selection the first deletion left, so that exactly rows 1 and 5 are selected.
    w->lv->DESELECTALL();
    w->lv->SELECTITEM(1);
    w->lv->SELECTITEM(5);
    // Refusing record 1 keeps A, so one walk shows both outcomes: Y goes without a hook call, then
    // DOEX1 is logged and A stays.
    w->refuse = 1;
    rec.answer(mb::IDYES);
    LVHAPUSRECORD(*w, *w, w->lv, "G_KODE");
    EXPECT_EQ(w->log, (std::vector<std::string>{"PRE", "DOEX1", "EX"}));
    EXPECT_EQ(w->kodes(), (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST_F(Deletion, ARefusedRowStaysSelected) {
    w->lv->SELECTITEM(2);
    w->lv->SELECTITEM(3);
    w->refuse = 2;
    rec.answer(mb::IDYES);
    LVHAPUSRECORD(*w, *w, w->lv, "G_KODE");
    EXPECT_EQ(w->kodes(), (std::vector<std::string>{"A", "B", "D"}));
    // C was row 3, below B, so B keeps its number 2 as well as its selection.
    EXPECT_EQ(w->lv->selected_rows(), std::vector<int>{2});
}

TEST_F(Deletion, NoSelectionAndTheAnswerNo) {
    rec.answer(mb::IDYES);
    EXPECT_TRUE(LVHAPUSRECORD(*w, *w, w->lv, "G_KODE"));  // the one-row question all the same
    EXPECT_EQ(w->log, (std::vector<std::string>{"PRE", "EX"}));
    EXPECT_EQ(w->lv->ITEMCOUNT(), 4);
    // Forgets the boxes so far, so that the empty check below speaks for LVHAPUSITEM alone.
    rec.clear();
    w->lv->DESELECTALL();  // the focus step above may have selected the first row
    EXPECT_FALSE(LVHAPUSITEM(*w, *w, w->lv));  // entries: no question without a selection
    EXPECT_TRUE(rec.boxes.empty());

    w->log.clear();
    w->lv->SELECTITEM(1);
    rec.answer(mb::IDNO);
    EXPECT_FALSE(LVHAPUSRECORD(*w, *w, w->lv, "G_KODE"));
    // The answer No ends the call before PRE, so a window sees no hook at all for a deletion that
    // was declined.
    EXPECT_TRUE(w->log.empty());
    EXPECT_EQ(w->lv->ITEMCOUNT(), 4);
    // No is the default button.
    EXPECT_EQ(rec.boxes.back().style & mb::DEFBUTTON_MASK, mb::DEFBUTTON2);
}

TEST_F(Deletion, TheDefaultRecordHookDeletesNothingAndSaysSo) {
    w->record_hook = false;
    w->lv->SELECTITEM(1);
    rec.answer(mb::IDYES);
    LVHAPUSRECORD(*w, *w, w->lv, "G_KODE");
    EXPECT_EQ(w->lv->ITEMCOUNT(), 4);
    // One box is the question, the other the message of the default hook.
    ASSERT_EQ(rec.boxes.size(), 2u);
    EXPECT_NE(rec.boxes[1].text.find("cannot delete records here"), std::string::npos);
    // The entry family's default lets the row go.
    rec.answer(mb::IDYES);
    // Row 1 was kept by the attempt above and is still selected, so it need not be selected again.
    EXPECT_TRUE(LVHAPUSITEM(*w, *w, w->lv));
    EXPECT_EQ(w->kodes(), (std::vector<std::string>{"B", "C", "D"}));
    // The entry hook is the last thing logged: this family adds no EX entry after it.
    EXPECT_EQ(w->log.back(), "ITEMA:100");
}

TEST_F(Deletion, ASoftDeletedRecordStays) {
    {
        // The block ends the area selection before the deletion starts, so the deletion has to
        // find the record through the alias it is given.
        ALIASSELECT sel("G_KODE");
        VOGOTO(3, false);
        // The lock is held for the field write and released before the deletion needs the record
        // itself.
        ASSERT_TRUE(CURRENTAREA()->lockRecord());
        VOFIELDPUT("TGL_HAPUS", Date::fromYmd(2024, 5, 1));
        CURRENTAREA()->unlockAll();
    }
    w->lv->SELECTITEM(3);
    rec.answer(mb::IDYES);
    LVHAPUSRECORD(*w, *w, w->lv, "G_KODE");
    EXPECT_EQ(w->lv->ITEMCOUNT(), 4);
    // A filled TGL_HAPUS marks the record as deleted although it still exists. The number in
    // brackets is the record number, and the row stays in the list.
    EXPECT_NE(rec.boxes.back().text.find("[VOGotoNoDelete] Record already deleted (3) !"), std::string::npos);
}

TEST_F(Deletion, IndonesianQuestions) {
    LANGUAGESET(1);
    w->lv->SELECTITEM(1);
    // Two answers are queued, one for each question asked below.
    rec.answer(mb::IDNO).answer(mb::IDNO);
    LVHAPUSRECORD(*w, *w, w->lv, "G_KODE");
    // The answer No left row 1 selected, so two rows are selected now and the question takes its
    // plural form.
    w->lv->SELECTITEM(2);
    LVHAPUSITEM(*w, *w, w->lv);
    EXPECT_EQ(rec.boxes[0].caption, "Pasti ?");
    EXPECT_EQ(rec.boxes[0].text, "Apakah anda mau menghapus record ini ?");
    EXPECT_EQ(rec.boxes[1].text, "Apakah anda ingin hapus semua list-item yang dipilih ini ?");
}

TEST_F(Deletion, ListBoxFamilies) {
    // The second part of each pair is the entry's value and serves as its record number: B leads
    // to record 2, hence "LBDOEX2" below.
    w->lb->FILLUSING({{"A", Value(1.0)}, {"B", Value(2.0)}, {"none", Value(0.0)}});
    // The current entry's value is 0: no question.
    w->lb->CURRENTITEMNO(3);
    EXPECT_FALSE(LBHAPUSRECORD(*w, *w, w->lb, "G_KODE"));
    EXPECT_TRUE(rec.boxes.empty());
    w->lb->CURRENTITEMNO(2);
    rec.answer(mb::IDYES);
    EXPECT_TRUE(LBHAPUSRECORD(*w, *w, w->lb, "G_KODE"));
    // Unlike the list-view family, no PRE or EX entry surrounds the hook.
    EXPECT_EQ(w->log, std::vector<std::string>{"LBDOEX2"});
    EXPECT_EQ(w->lb->ITEMCOUNT(), 2);
    EXPECT_EQ(w->lb->rows().GETITEMTEXT(2), "none");
    // entries: the current entry goes through the default hooks
    w->lb->CURRENTITEMNO(1);
    rec.answer(mb::IDYES);
    EXPECT_TRUE(LBHAPUSITEM(*w, *w, w->lb));
    EXPECT_EQ(w->lb->ITEMCOUNT(), 1);
    EXPECT_EQ(rec.boxes.back().text, "Delete current selected list-item ?");
    // the default record hook of a list box keeps the entry
    w->record_hook = false;
    w->lb->FILLUSING({{"C", Value(3.0)}});
    w->lb->CURRENTITEMNO(1);
    rec.answer(mb::IDYES);
    LBHAPUSRECORD(*w, *w, w->lb, "G_KODE");
    EXPECT_EQ(w->lb->ITEMCOUNT(), 1);
}

// ---------------------------------------------------------------- the general variant

TEST_F(Deletion, GeneralVariantOnAListViewChecksSkipsProtectedAndCallsNoPreOrEx) {
    w->lv->DELETEALL();
    w->add(1, "A");
    w->add(2, "B", true);
    w->add(3, "C");
    w->add(-1, "X");
    for (int r = 1; r <= 4; ++r) w->lv->SELECTITEM(r);
    std::vector<std::string> checked;
    // Answering FALSE keeps the row and prevents the record hook from being called for it.
    const LvMulaiCheck keepC = [&](const LISTVIEWITEM* item, int position) {
        checked.push_back(item->GETVALUE("KODE").text() + ":" + std::to_string(position));
        return item->GETVALUE("KODE").text() != "C";
    };
    rec.answer(mb::IDYES);
    EXPECT_TRUE(LVMULAIHAPUS(*w, *w, w->lv, "G_KODE", false, {}, keepC));
    // Traced from row 4 up: X passes the check and goes without a record hook, C is refused by the
    // check, B is protected and skipped, and A reaches the hook as TANDA1. The position is 0 for
    // each row checked.
    EXPECT_EQ(checked, (std::vector<std::string>{"X:0", "C:0", "A:0"}));  // last first, the protected one never
    EXPECT_EQ(w->log, std::vector<std::string>{"TANDA1"});
    EXPECT_EQ(w->kodes(), (std::vector<std::string>{"B", "C"}));
    ASSERT_EQ(rec.boxes.size(), 2u);
    EXPECT_EQ(rec.boxes[0].text, "Delete all selected record ?");
    // Only the protected B is counted; C, kept by the check, is not reported.
    EXPECT_EQ(rec.boxes[1].text,
              "There is 1 ListViewItem was rejected to be deleted !\r\nA protection was made to this item !");
}

TEST_F(Deletion, GeneralVariantRowsOnlyTheMissingAliasAndTheDefaultRecordHook) {
    // Without rowsOnly an alias is needed: a message, no question.
    w->lv->SELECTITEM(1);
    EXPECT_FALSE(LVMULAIHAPUS(*w, *w, w->lv, ""));
    ASSERT_EQ(rec.boxes.size(), 1u);
    // A search with rfind from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(rec.boxes[0].text.rfind("Invalid Paremeter/Argument on Window:LVMulaiHapus !", 0), 0u);
    EXPECT_EQ(w->lv->ITEMCOUNT(), 4);
    // Rows only: the row goes, no record is touched.
    rec.answer(mb::IDYES);
    // Row 1 is still selected from the refused call. The empty alias is accepted here because no
    // record is needed.
    EXPECT_TRUE(LVMULAIHAPUS(*w, *w, w->lv, "", true));
    EXPECT_EQ(w->kodes(), (std::vector<std::string>{"B", "C", "D"}));
    EXPECT_TRUE(w->log.empty());
    // A window without its own record hook deletes nothing and says so.
    w->record_hook = false;
    // Row 1 is now B, as A went in the step before.
    w->lv->SELECTITEM(1);
    rec.answer(mb::IDYES);
    EXPECT_TRUE(LVMULAIHAPUS(*w, *w, w->lv, "G_KODE"));
    EXPECT_EQ(w->lv->ITEMCOUNT(), 3);
    EXPECT_NE(rec.boxes.back().text.find("cannot delete records here"), std::string::npos);
}

TEST_F(Deletion, GeneralVariantOnAListBox) {
    w->lb->FILLUSING({{"A", Value(1.0)}, {"B", Value(2.0)}, {"none", Value(-1.0)}});
    w->lb->CURRENTITEMNO(0);
    EXPECT_FALSE(LVMULAIHAPUS(*w, *w, w->lb, "G_KODE"));  // nothing current: no question
    EXPECT_TRUE(rec.boxes.empty());
    std::vector<int> positions;
    const LvMulaiCheck seen = [&](const LISTVIEWITEM* item, int position) {
        // A list box has no LISTVIEWITEM to offer, so a check used for both kinds of list must be
        // ready for a null item.
        EXPECT_EQ(item, nullptr);
        positions.push_back(position);
        return true;
    };
    w->lb->CURRENTITEMNO(2);
    rec.answer(mb::IDYES);
    EXPECT_TRUE(LVMULAIHAPUS(*w, *w, w->lb, "G_KODE", std::nullopt, {}, seen));
    EXPECT_EQ(positions, std::vector<int>{0});  // the one-entry path passes no position
    EXPECT_EQ(w->log, std::vector<std::string>{"TANDA2"});
    ASSERT_EQ(w->lb->ITEMCOUNT(), 2);
    w->lb->CURRENTITEMNO(2);  // "none": no record behind it
    rec.answer(mb::IDYES);
    EXPECT_TRUE(LVMULAIHAPUS(*w, *w, w->lb, "G_KODE"));
    EXPECT_EQ(w->lb->ITEMCOUNT(), 1);
    // The size is still 1 from TANDA2: the entry with value -1 went after a Yes but without a hook
    // call.
    EXPECT_EQ(w->log.size(), 1u);
}

TEST_F(Deletion, GeneralVariantStopsWhenTheListGoesDuringItsWalk) {
    for (int r = 1; r <= 4; ++r) w->lv->SELECTITEM(r);
    bool scheduled = false;
    const LvMulaiCheck closeOnce = [&](const LISTVIEWITEM*, int) {
        // The check runs for more than one row if the walk goes on, so the flag keeps the removal
        // to a single timer.
        if (!scheduled) {
            scheduled = true;
            // A zero timer fires when events are next processed, not inside the check. The list
            // therefore disappears in the middle of the walk, after row 4 was approved, and the
            // walk must notice this before it touches row 3.
            QTimer::singleShot(0, w->qwidget(), [&] {
                delete w->lv;
                // Clearing the pointer lets the last check of the test confirm that the timer
                // really ran.
                w->lv = nullptr;
            });
        }
        return true;
    };
    rec.answer(mb::IDYES);
    EXPECT_TRUE(LVMULAIHAPUS(*w, *w, w->lv, "G_KODE", false, {}, closeOnce));
    EXPECT_EQ(w->log, std::vector<std::string>{"TANDA4"});  // the rows after the list went are not handled
    EXPECT_EQ(w->lv, nullptr);
}

}  // namespace
