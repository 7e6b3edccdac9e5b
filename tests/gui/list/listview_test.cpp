// The program's list view in a window, on the offscreen platform: columns and presets,
// held-back columns from the registry, rows, numbering, check boxes, moves, colours,
// disabled rows, sorting and finding, and a screenshot.
#include "kv_test_paths.h"
#include <QDir>
#include <QHeaderView>
#include <QTreeView>
#include <QTreeWidgetItem>

#include "gui/list/listview.h"
#include "gui/window/dialogwindow.h"
#include "gui/window/progress.h"
#include "gui/window/window_ext.h"
#include "gui/button/menus.h"
#include "platform/gui/menu.h"
#include "platform/gui/treeview.h"
#include "platform/tables/workarea.h"
#include "util/kvreg.h"
#include "window/gui_fixture.h"

namespace {

// One entry for both kinds of hook. state is filled by the check box hook only and stays 0 for the
// others; item 0 means that the hook came without a row.
struct HookCall {
    std::string event;
    int item;
    int state;
};

class WINLV : public _DIALOGWINDOW, public LVOWNER {
    KV_WINDOW_CLASS(WINLV)
public:
    WINLV() : _DIALOGWINDOW(nullptr, "WinLv", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(420, 260));
        lv = new _LISTVIEW(this, 100, QRect(5, 5, 400, 240));
        lv->NAMESYM("LVDATA");
    }
    // Records the call first and runs on_event afterwards, so a test's callback already finds its
    // own event in calls. Both hooks answer Hook::Ran, as an owner that handles them would.
    Hook LVEVENT(int, const std::string& event, const LISTVIEWITEM* item, const LISTVIEWITEM*) override {
        calls.push_back({event, item ? item->ITEMINDEX : 0, 0});
        if (on_event) on_event(event);
        return Hook::Ran;
    }
    Hook LVITEMSTATECHECK(int, int item, int state, const std::string& event) override {
        // The "CHECK" in front keeps these apart from the LVEVENT entries. With an empty event
        // name the entry is just "CHECK".
        calls.push_back({"CHECK" + event, item, state});
        return Hook::Ran;
    }
    _LISTVIEW* lv = nullptr;
    std::vector<HookCall> calls;
    std::function<void(const std::string&)> on_event;
};

LISTVIEWITEM row(std::map<std::string, Value> values) {
    LISTVIEWITEM it;
    it.values = std::move(values);
    return it;
}

std::vector<std::string> names(const _LISTVIEW& lv) {
    std::vector<std::string> out;
    for (const auto& c : lv.columns()) out.push_back(c.name);
    return out;
}

// Walks the rows by their one-based numbers, as the list view counts them, and subtracts one for
// the store, which counts from zero.
std::vector<std::string> texts(const _LISTVIEW& lv, const std::string& column) {
    std::vector<std::string> out;
    for (int r = 1; r <= lv.ITEMCOUNT(); ++r) out.push_back(lv.store().text(r - 1, column));
    return out;
}

// Reads what the view would draw for a cell, straight from the model. Only the row is shifted;
// column_index() already gives the model's zero-based column.
QVariant role(const _LISTVIEW& lv, int r, const std::string& column, int role) {
    auto* m = lv.view()->model();
    return m->data(m->index(r - 1, lv.column_index(column)), role);
}

// Writes the progress texts to a vector that belongs to the test, since the display itself is
// created through the factory and may be gone when the test looks. The vector has to outlive the
// deletion.
class RecordingProgress : public PROGRESSDISPLAY {
public:
    explicit RecordingProgress(std::vector<std::string>* lines) : lines_(lines) {}
    void INFO2(const std::string& t) override { lines_->push_back(t); }
    void CLOSE() override { lines_->push_back("closed"); }

private:
    std::vector<std::string>* lines_;
};


class ListViewTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        w = make_window<WINLV>();
    }
    // The window goes first, while the GUI fixture still stands. The progress factory is global
    // and may hold references to a test's local variables, so it is taken out before the next
    // test.
    void TearDown() override {
        w.reset();
        set_progress_factory(nullptr);
        GuiTest::TearDown();
    }
    _LISTVIEW& lv() { return *w->lv; }
    std::unique_ptr<WINLV> w;
};

// ---------------------------------------------------------------- columns

TEST_F(ListViewTest, PresetColumnsInBothLanguages) {
    // Whether deleted records are hidden decides on the preset: 7 columns when they are, 10 when
    // they are not. HAPUS_OLEH is checked only in the second case, where the deletion columns are
    // of use.
    WorkAreas::global().setDeletedHidden(true);
    lv().ADD3DEFAULTCOLUMN();
    EXPECT_EQ(lv().COLUMNCOUNT(), 7);
    EXPECT_EQ(lv().GETCOLUMN("INPUT_OLEH")->caption, "Entry By");
    EXPECT_EQ(lv().GETCOLUMN("JAM_UBAH")->width, 7);
    EXPECT_EQ(lv().WIDTHPIXEL("RECNO"), 0);  // hidden, still a column
    EXPECT_EQ(lv().GETCOLUMN("RECNO")->alignment, 3);
    lv().DELETEALLCOLUMN();
    WorkAreas::global().setDeletedHidden(false);
    LANGUAGESET(1);
    lv().ADD3DEFAULTCOLUMN();
    EXPECT_EQ(lv().COLUMNCOUNT(), 10);
    EXPECT_EQ(lv().GETCOLUMN("INPUT_OLEH")->caption, "Input");
    EXPECT_EQ(lv().GETCOLUMN("HAPUS_OLEH")->caption, "Delete By");
    lv().ADDLVNOCOUNTERCOLUMN();
    lv().ADDLVCOLORCOLUMN();
    EXPECT_EQ(lv().GETCOLUMN("NOCOUNTER")->width, 5);
    EXPECT_EQ(lv().GETCOLUMN("NOCOUNTER")->caption, "No");
    EXPECT_TRUE(lv().LCOLORCOLUMN);
    EXPECT_EQ(lv().WIDTHPIXEL("LVITEMBKCOLOR"), 0);
    // Position 0 puts the new column in front of all the others. FINDCOLUMNEX counts from one, so
    // KODE is 1 and 0 is free to mean "not found".
    auto made = lv().NEWLVCOLUMNEX("KODE", "Kode", 8, 2, 0);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->at(3).number(), 2);
    EXPECT_EQ(lv().columns().front().name, "KODE");
    EXPECT_EQ(lv().FINDCOLUMNEX("KODE"), 1);
    EXPECT_EQ(lv().FINDCOLUMNEX("NONE"), 0);
}

TEST_F(ListViewTest, DeletingAColumnRemovesEveryEntryOfItsName) {
    lv().NEWLVCOLUMN("A", "A", 5, 1);
    lv().NEWLVCOLUMN("B", "B", 5, 1);
    lv().NEWLVCOLUMN("B", "B", 5, 1);
    lv().NEWLVCOLUMN("C", "C", 5, 1);
    lv().ADDITEM(row({{"A", "a"}, {"B", "b"}, {"C", "c"}}));
    EXPECT_EQ(lv().ACOLUMNTYPE.size(), 4u);
    // Two columns share the name B, and one call removes both. ACOLUMNTYPE shrinks from 4 to 2 in
    // step with them; if it did not, the types of the later columns would be off. A second call
    // finds nothing and returns false.
    EXPECT_TRUE(lv().DELETECOLUMN("B"));
    EXPECT_EQ(names(lv()), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(lv().ACOLUMNTYPE.size(), 2u);
    EXPECT_FALSE(lv().DELETECOLUMN("B"));
    EXPECT_EQ(lv().GETITEMATTRIBUTES(1)->GETVALUE("C"), Value("c"));
}

TEST_F(ListViewTest, HeldBackColumnsTakeTheUsersPlacesAndWidths) {
    const std::string key = REGISTRYKEY(lv());
    KVREGWRITEINT(key + "\\LVColumnPosition", "NAMA", 1);
    // NAMA is defined first and takes place 1; KODE then claims the same place and pushes it to
    // the second. So the result starts with KODE, NAMA.
    KVREGWRITEINT(key + "\\LVColumnPosition", "KODE", 1);  // two claim place 1
    KVREGWRITEINT(key + "\\LVColumn", "KODE", 120);
    KVREGWRITEINT(key + "\\LVColumn", "NAMA", 5);           // ignored
    KVREGWRITEINT(key + "\\LVColumn", "KET", 0);            // hidden
    // Must be set before the columns are defined. From here on they are only collected, which is
    // why the count stays 0 until LVSETABLECOLUMNSHOW() creates them together.
    lv().SETABLECOLUMN(true);
    EXPECT_FALSE(lv().NEWLVCOLUMN("NAMA", "Nama", 20, 1));  // held back: a null array
    lv().NEWLVCOLUMN("KODE", "Kode", 8, 1);
    lv().NEWLVCOLUMN("KET", "Keterangan", 30, 1);
    lv().ADDLVRECNOCOLUMN();
    EXPECT_EQ(lv().COLUMNCOUNT(), 0);
    // Gives the defined width in characters, not the user's: 30 for KET although the registry
    // hides it. RECNO takes the default passed in, and an unknown column gives 0.
    EXPECT_EQ(lv().LVSETABLECOLUMNWIDTH("KET"), 30);
    EXPECT_EQ(lv().LVSETABLECOLUMNWIDTH("RECNO", 4), 4);
    EXPECT_EQ(lv().LVSETABLECOLUMNWIDTH("NONE"), 0);
    lv().ACOLUMNHIDE = {"RECNO"};
    lv().LVSETABLECOLUMNSHOW();
    EXPECT_EQ(names(lv()), (std::vector<std::string>{"KODE", "NAMA", "KET", "RECNO"}));
    EXPECT_EQ(lv().WIDTHPIXEL("KODE"), 120);
    // The stored 5 was too small to be used, so the defined 20 characters count, converted to
    // pixels. The stored 0 for KET does count and hides the column.
    EXPECT_EQ(lv().WIDTHPIXEL("NAMA"), lv().chars_to_pixels(20));
    EXPECT_EQ(lv().WIDTHPIXEL("KET"), 0);
    EXPECT_TRUE(lv().SETABLECOLUMN());  // left as it was
}

TEST_F(ListViewTest, HeaderImagesLeftAndRight) {
    lv().NEWLVCOLUMN("A", "Alpha", 8, 1);
    lv().NEWLVCOLUMN("B", "Beta", 8, 3);
    // An image on the left is the header's normal decoration, while one on the right is kept under
    // a role of its own, UserRole + 1. Setting image 0 on the right takes it away again.
    lv().SETHEADERIMAGE(1, 1, true);
    lv().SETHEADERIMAGE(2, 2);
    auto* m = lv().view()->model();
    EXPECT_FALSE(m->headerData(0, Qt::Horizontal, Qt::DecorationRole).isNull());
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::UserRole + 1).toInt(), 0);
    EXPECT_TRUE(m->headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull());
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::UserRole + 1).toInt(), 2);
    lv().SETHEADERIMAGE(2, 0);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::UserRole + 1).toInt(), 0);
}

// ---------------------------------------------------------------- rows

TEST_F(ListViewTest, NumberingWithInsertsAtTheTopAndDeletes) {
    lv().ENABLENUMBERING(true);
    // The second call must not add a second LVROWNO column; the names below show it once, at the
    // front.
    lv().ENABLENUMBERING(true);  // once
    lv().NEWLVCOLUMN("KODE", "Kode", 8, 1);
    EXPECT_EQ(names(lv()), (std::vector<std::string>{"LVROWNO", "KODE"}));
    for (const char* k : {"B", "C", "D"}) lv().ADDITEM(row({{"KODE", k}}));
    // Position 0 inserts above the first row, so the rows after it have to be renumbered. The
    // delete that follows checks the same for a gap: C moves up and becomes "2.".
    lv().INSERTITEM(row({{"KODE", "A"}}), 0);
    EXPECT_EQ(texts(lv(), "LVROWNO"), (std::vector<std::string>{"1.", "2.", "3.", "4."}));
    EXPECT_EQ(texts(lv(), "KODE"), (std::vector<std::string>{"A", "B", "C", "D"}));
    lv().DELETEITEM(2);
    EXPECT_EQ(texts(lv(), "LVROWNO"), (std::vector<std::string>{"1.", "2.", "3."}));
    EXPECT_EQ(texts(lv(), "KODE"), (std::vector<std::string>{"A", "C", "D"}));
    EXPECT_EQ(lv().GETITEMATTRIBUTES(3)->GETVALUE("LVROWNO"), Value("3."));
    lv().ENABLENUMBERING(false);
    EXPECT_EQ(names(lv()), (std::vector<std::string>{"KODE"}));
}

TEST_F(ListViewTest, NumberingSwitchedOnOverRowsKeepsIdsAndRecordNumbers) {
    lv().NEWLVCOLUMN("KODE", "Kode", 8, 1);
    lv().ADDLVRECNOCOLUMN();
    // Ids (101 to 103) and record numbers (10 to 30) are chosen to differ from the row numbers, so
    // a value mixed up when the number column is put in front would be noticed.
    for (int i = 1; i <= 3; ++i) lv().ADDITEM(row({{"KODE", "K" + std::to_string(i)}, {"RECNO", 10 * i}}), 100 + i);
    lv().ENABLENUMBERING(true);
    EXPECT_EQ(lv().GETID(2), 102);
    // There is no row 9; the answer is 0 rather than an error.
    EXPECT_EQ(lv().GETID(9), 0);
    EXPECT_EQ(lv().GETITEMATTRIBUTES(3)->GETVALUE("RECNO"), Value(30));
    EXPECT_EQ(lv().store().text(1, "LVROWNO"), "2.");
    // SELECTITEM adds to the selection and does not replace it: after rows 1 and 3 both are
    // reported.
    lv().SELECTITEM(1);
    lv().SELECTITEM(3);
    auto item = lv().GETITEMATTRIBUTES(3);
    EXPECT_TRUE(item->SELECTED);
    EXPECT_EQ(lv().selected_rows(), (std::vector<int>{1, 3}));
}

TEST_F(ListViewTest, RowColoursWithAndWithoutColourColumns) {
    lv().NEWLVCOLUMN("KODE", "Kode", 8, 1);
    // Colours are Windows colour numbers with red in the lowest byte: 0x0000FF is red and 0x00FF00
    // green. Any negative number means no colour of its own.
    lv().ADDITEM(row({{"KODE", "A"}}), 1, 0x0000FF, -1);
    lv().ADDITEM(row({{"KODE", "B"}}), 2, -1, 0x00FF00);
    EXPECT_EQ(lv().store().row(0).textColor, 0x0000FF);
    EXPECT_LT(lv().store().row(0).bkColor, 0);
    EXPECT_EQ(role(lv(), 2, "KODE", Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 255, 0));
    EXPECT_FALSE(role(lv(), 2, "KODE", Qt::ForegroundRole).isValid());
    // SETITEMATTRIBUTES without colours keeps them; -1 removes one
    auto it = lv().GETITEMATTRIBUTES(2);
    // Leaving the colours out keeps the stored ones, while an explicit -1 removes a colour. The
    // two must stay distinct, or a plain change of a row's values would wipe its colours.
    lv().SETITEMATTRIBUTES(*it);
    EXPECT_EQ(lv().store().row(1).bkColor, 0x00FF00);
    lv().SETITEMATTRIBUTES(*it, std::nullopt, -1, nullptr);
    EXPECT_LT(lv().store().row(1).bkColor, 0);

    _LISTVIEW* c = new _LISTVIEW(w.get(), 101, QRect(0, 0, 100, 100));
    c->NEWLVCOLUMN("KODE", "Kode", 8, 1);
    // With colour columns in the list, a row's colours come from its values and the colour
    // arguments are passed over. To colour such a row, its values are changed and written back:
    // BKCOLORRGB(255, 0, 0) is stored as 255, red in the lowest byte.
    c->ADDLVCOLORCOLUMN();
    c->ADDITEM(row({{"KODE", "A"}}), 1, 0x0000FF, 0x00FF00);  // the arguments are ignored
    EXPECT_EQ(c->GETITEMATTRIBUTES(1)->GETVALUE("LVITEMTEXTCOLOR"), Value(-1));
    EXPECT_LT(c->store().row(0).textColor, 0);
    auto r = c->GETITEMATTRIBUTES(1);
    r->BKCOLORRGB(255, 0, 0);
    c->SETITEMATTRIBUTES(*r);
    EXPECT_EQ(c->store().row(0).bkColor, 255);
}

TEST_F(ListViewTest, RowsCopyWithoutInsertingTouchesNothingElse) {
    lv().NEWLVCOLUMN("KODE", "Kode", 8, 1);
    std::vector<LvStoredRow> copy;
    // The last argument decides whether the row goes into the list. With false it is only appended
    // to the vector, complete with its id, and the owner hears nothing; with true it goes to both.
    lv().INSERTITEM(row({{"KODE", "A"}}), std::nullopt, 7, std::nullopt, -1, -1, nullptr, &copy, false);
    EXPECT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0].id, 7);
    EXPECT_EQ(lv().ITEMCOUNT(), 0);
    EXPECT_TRUE(w->calls.empty());
    lv().INSERTITEM(row({{"KODE", "B"}}), std::nullopt, 8, std::nullopt, -1, -1, nullptr, &copy, true);
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(lv().ITEMCOUNT(), 1);
}

TEST_F(ListViewTest, TypeMismatchIsReportedWhileTheRowIsStored) {
    lv().NEWLVCOLUMN("KODE", "Kode", 8, 1);
    lv().NEWLVCOLUMN("JUMLAH", "", 8, 3);
    lv().ADDITEM(row({{"KODE", "A"}, {"JUMLAH", 5}}));
    EXPECT_TRUE(rec.boxes.empty());
    // The column holds numbers since the first row, so the text "5" differs in type. The box only
    // reports this: the row is stored all the same and the count reaches 2.
    lv().ADDITEM(row({{"KODE", "B"}, {"JUMLAH", "5"}}));
    ASSERT_EQ(rec.boxes.size(), 1u);
    // rfind with position 0 tests whether the text begins with this. A column without a caption is
    // reported by its name, JUMLAH, while the second message shows the caption, Kode.
    EXPECT_EQ(rec.boxes[0].text.rfind("[_ListView:InsertItem()] Tipe Data beda pada ListView, column 2, JUMLAH [lapor] !", 0),
              0u);
    EXPECT_GT(rec.boxes[0].text.size(), 80u);  // the call stack follows
    EXPECT_EQ(lv().ITEMCOUNT(), 2);
    auto it = lv().GETITEMATTRIBUTES(1);
    it->SETVALUE("KODE", 3);
    lv().SETITEMATTRIBUTES(*it);
    ASSERT_EQ(rec.boxes.size(), 2u);
    EXPECT_EQ(rec.boxes[1].text.rfind("[_ListView:SetItemAttributes()] Tipe Data beda pada ListView, column 1, Kode", 0),
              0u);
    EXPECT_EQ(lv().GETITEMATTRIBUTES(1)->GETVALUE("KODE"), Value(3));
}

TEST_F(ListViewTest, RefreshKeepsColoursImagesAndChecksAndSelectsTheFirstRow) {
    lv().NEWLVCOLUMN("KODE", "Kode", 8, 1);
    lv().CHECKBOXES(true);
    for (int i = 1; i <= 3; ++i) {
        LISTVIEWITEM it = row({{"KODE", "K" + std::to_string(i)}});
        it.IMAGEINDEX = i;
        it.STATEIMAGEINDEX = i == 2 ? 2 : 1;
        lv().ADDITEM(it, 10 + i, -1, i == 3 ? 0xFF : -1);
    }
    lv().SELECTITEM(3);
    // Drops the calls made by filling and selecting, so the four left are those of REFRESH(): one
    // for clearing the list and one for each of the three rows put back. No check box hook is
    // among them.
    w->calls.clear();
    lv().REFRESH();
    // The old selection, row 3, is not restored; the first row gets both the selection and the
    // focus.
    EXPECT_EQ(lv().selected_rows(), (std::vector<int>{1}));
    EXPECT_TRUE(lv().GETITEMATTRIBUTES(1)->FOCUSED);
    EXPECT_EQ(lv().GETITEMATTRIBUTES(3)->IMAGEINDEX, 3);
    EXPECT_TRUE(lv().ISCHECKED(2));
    EXPECT_EQ(lv().store().row(2).bkColor, 0xFF);
    EXPECT_EQ(lv().GETID(3), 13);
    EXPECT_EQ(lv().NLASTSELECTED, -2);
    ASSERT_EQ(w->calls.size(), 4u);
    EXPECT_EQ(w->calls[0].event, "LVDELETEALL");
    EXPECT_EQ(w->calls[3].event, "LVINSERT");
}

TEST_F(ListViewTest, MovesAtBothEndsKeepIdsAndOrder) {
    lv().NEWLVCOLUMN("KODE", "Kode", 8, 1);
    lv().ENABLENUMBERING(true);
    for (int i = 1; i <= 3; ++i) lv().ADDITEM(row({{"KODE", "K" + std::to_string(i)}}), 100 + i);
    lv().SELECTITEM(1);
    // With the first row selected there is nowhere to go, and the order stays. The same holds
    // below for the last row.
    lv().MOVINGITEMUP();  // first row: nothing
    EXPECT_EQ(texts(lv(), "KODE"), (std::vector<std::string>{"K1", "K2", "K3"}));
    lv().MOVINGITEMDOWN();
    EXPECT_EQ(texts(lv(), "KODE"), (std::vector<std::string>{"K2", "K1", "K3"}));
    // The id travels with the row and the selection follows it to row 2, so repeated calls keep
    // moving the same row. The numbers in LVROWNO stay with the places instead.
    EXPECT_EQ(lv().GETID(2), 101);
    EXPECT_EQ(lv().selected_rows(), (std::vector<int>{2}));
    EXPECT_EQ(texts(lv(), "LVROWNO"), (std::vector<std::string>{"1.", "2.", "3."}));
    lv().MOVINGITEMDOWN();
    lv().MOVINGITEMDOWN();  // last row: nothing
    EXPECT_EQ(texts(lv(), "KODE"), (std::vector<std::string>{"K2", "K3", "K1"}));
    lv().MOVINGITEMUP();
    EXPECT_EQ(texts(lv(), "KODE"), (std::vector<std::string>{"K2", "K1", "K3"}));
    EXPECT_EQ(lv().GETID(1), 102);
    EXPECT_EQ(lv().GETID(3), 103);
    EXPECT_FALSE(lv().LONMOVINGITEM);
    lv().SELECTITEM(3);  // two selected: nothing
    lv().MOVINGITEMUP();
    EXPECT_EQ(texts(lv(), "KODE"), (std::vector<std::string>{"K2", "K1", "K3"}));
}

TEST_F(ListViewTest, MovesPastSixtyFiveThousandRows) {
    lv().NEWLVCOLUMN("KODE", "Kode", 8, 1);
    // Goes past 65535, the largest 16-bit number. Cut to 16 bits, row 65538 would become row 2,
    // and the wrong rows would change places.
    for (int i = 1; i <= 65540; ++i) lv().INSERTITEM(row({{"KODE", i}}), std::nullopt, i);
    lv().SELECTITEM(65538);
    lv().MOVINGITEMDOWN();
    EXPECT_EQ(lv().GETID(65539), 65538);
    EXPECT_EQ(lv().GETID(65538), 65539);
}

TEST_F(ListViewTest, DeleteAllWithProgressStopsWhenTheWindowGoes) {
    std::vector<std::string> lines;
    set_progress_factory([&](WINDOW*) { return std::make_unique<RecordingProgress>(&lines); });
    lv().NEWLVCOLUMN("KODE", "Kode", 8, 1);
    lv().SHOWBOXDELETE = true;
    for (int i = 1; i <= 51; ++i) lv().ADDITEM(row({{"KODE", i}}));
    lv().DELETEALL();
    // 51 rows give 51 lines and the final "closed". Deletion runs from the last row to the first,
    // and the percentage counts the rows already gone: 0 of 51 at the start, 50 of 51 = 98.04% for
    // the last row.
    ASSERT_EQ(lines.size(), 52u);
    EXPECT_EQ(lines.front(), "Deleting LVItem No : 51 (0.00%)");
    EXPECT_EQ(lines[50], "Deleting LVItem No : 1 (98.04%)");
    EXPECT_EQ(lines.back(), "closed");
    EXPECT_EQ(lv().ITEMCOUNT(), 0);

    for (int i = 1; i <= 60; ++i) lv().ADDITEM(row({{"KODE", i}}));
    lines.clear();
    int deletes = 0;
    w->on_event = [&](const std::string& e) {
        // The window is not destroyed inside the hook, where the list view is still at work, but
        // by a timer as soon as events are processed. That happens between two deletions, so
        // DELETEALL has to notice that its own object is gone.
        if (e == "LVDELETE" && ++deletes == 3) QTimer::singleShot(0, [&] { w.reset(); });
    };
    // w is emptied during the call, so the call goes through a plain pointer, which must not be
    // used afterwards.
    WINLV* raw = w.get();
    raw->lv->DELETEALL();  // the window goes between two deletions
    EXPECT_FALSE(w);
    EXPECT_EQ(deletes, 3);
    // Once the window has gone, DELETEALL stops without the closing step: 3 of the 60 rows were
    // deleted and the last line is a progress text.
    EXPECT_NE(lines.back(), "closed");
}

// ---------------------------------------------------------------- check boxes

TEST_F(ListViewTest, CheckBoxesMenuItemsAndTheCheckedCount) {
    lv().NEWLVCOLUMN("KODE", "Kode", 8, 1);
    lv().ENABLENUMBERING(true);
    lv().CHECKBOXES(true);
    MENU* sub = lv().CONTEXTMENU()->GETSUBMENU(0);
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->has_item(15152));
    EXPECT_EQ(sub->item_text(15153), "&Unselect All");
    EXPECT_EQ(lv().GETCOLUMN("LVROWNO")->width, 8);
    for (int i = 1; i <= 4; ++i) {
        LISTVIEWITEM it = row({{"KODE", i}});
        // Rows 1 and 3 start checked. Rows 2 and 4 ask for state 0, no box, but get state 1, an
        // empty box, because the list shows check boxes.
        it.STATEIMAGEINDEX = i % 2 ? 2 : 0;
        lv().ADDITEM(it);
    }
    EXPECT_EQ(lv().CHECKBOXSELECTED(), 2);
    EXPECT_EQ(lv().GETITEMATTRIBUTES(2)->STATEIMAGEINDEX, 1);  // every row has a box
    lv().set_check_state(2, 2);  // as the user's click
    EXPECT_EQ(lv().CHECKBOXSELECTED(), 3);
    ASSERT_FALSE(w->calls.empty());
    EXPECT_EQ(w->calls.back().event, "CHECK");
    EXPECT_EQ(w->calls.back().item, 2);
    EXPECT_EQ(w->calls.back().state, 2);
    // Reports row 1 as unchecked, and the count falls from 3 to 2. This leaves rows 2 and 3
    // checked for the delete below.
    lv().ITEMSTATECHANGED(1, 1);
    EXPECT_EQ(lv().CHECKBOXSELECTED(), 2);
    w->calls.clear();
    // A checked row is first reported unchecked with state 1, so an owner keeping its own count
    // can correct it before the row disappears. Row 2 remains as the only checked one.
    lv().DELETEITEM(3);  // checked: the owner hears it unchecked, then the delete
    ASSERT_EQ(w->calls.size(), 2u);
    EXPECT_EQ(w->calls[0].event, "CHECK");
    EXPECT_EQ(w->calls[0].state, 1);
    EXPECT_EQ(w->calls[1].event, "LVDELETE");
    EXPECT_EQ(lv().CHECKBOXSELECTED(), 1);
    lv().CHECKBOXES(false);
    EXPECT_FALSE(sub->has_item(15152));
    EXPECT_EQ(lv().CHECKBOXSELECTED(), 0);
    LANGUAGESET(3);
    lv().CHECKBOXES(true);
    EXPECT_FALSE(sub->has_item(15152));  // no items for another language
}

// ---------------------------------------------------------------- disabled rows, drawing

TEST_F(ListViewTest, DisabledRowsAreRefusedUnlessAllowed) {
    lv().NEWLVCOLUMN("KODE", "Kode", 8, 1);
    for (int i = 1; i <= 3; ++i) {
        LISTVIEWITEM it = row({{"KODE", i}});
        it.DISABLED = i == 2;
        lv().ADDITEM(it);
    }
    lv().SELECTITEM(2);
    EXPECT_EQ(lv().SELECTEDCOUNT(), 0);
    // Selecting everything goes through the Qt view and not through SELECTITEM, and row 2 is left
    // out there as well. The arrow key below tries a third way in.
    lv().view()->selectAll();
    EXPECT_EQ(lv().selected_rows(), (std::vector<int>{1, 3}));
    lv().DESELECTALL();
    lv().view()->setFocus();
    lv().SELECTITEM(1);
    QTest::keyClick(lv().view(), Qt::Key_Down);
    EXPECT_NE(lv().FOCUSEDITEM(), 2);
    // Lifts the refusal for the whole list; the row itself is still disabled but can now be
    // selected.
    lv().DISABLEITEMFOCUS(true);
    lv().SELECTITEM(2);
    EXPECT_TRUE(lv().GETITEMATTRIBUTES(2)->SELECTED);
}

TEST_F(ListViewTest, DrawingColoursComeFromColumnThenRowThenList) {
    lv().NEWLVCOLUMN("A", "A", 8, 1, 0x0000FF);  // red text column
    lv().NEWLVCOLUMN("B", "B", 8, 1);
    auto font = std::make_shared<QFont>("Sans", 14, QFont::Bold);
    // Cell A has a text colour from its column and one from its row, and the column's red wins.
    // Cell B has only the row's blue. 0x00FFFF is red plus green, hence yellow.
    lv().ADDITEM(row({{"A", "x"}, {"B", "y"}}), 1, 0xFF0000, 0x00FFFF, font);  // blue on yellow
    lv().ADDITEM(row({{"A", "x"}, {"B", "y"}}));
    EXPECT_EQ(role(lv(), 1, "A", Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_EQ(role(lv(), 1, "B", Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 255));
    EXPECT_EQ(role(lv(), 1, "B", Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 0));
    EXPECT_TRUE(role(lv(), 1, "B", Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(role(lv(), 2, "B", Qt::ForegroundRole).isValid());
    EXPECT_FALSE(role(lv(), 2, "B", Qt::BackgroundRole).isValid());
    // A disabled list gives no colours or fonts of its own, so Qt's grey look shows through.
    // Nothing is lost: enabling brings them back.
    lv().DISABLE();
    EXPECT_FALSE(role(lv(), 1, "A", Qt::ForegroundRole).isValid());
    EXPECT_FALSE(role(lv(), 1, "B", Qt::FontRole).isValid());
    lv().ENABLE();
    EXPECT_TRUE(role(lv(), 1, "A", Qt::ForegroundRole).isValid());
}

// ---------------------------------------------------------------- sorting and finding

TEST_F(ListViewTest, SortingTogglesMovesTheArrowAndReturnsToTheOriginal) {
    lv().NEWLVCOLUMN("NAMA", "Nama", 10, 1);
    lv().NEWLVCOLUMN("JUMLAH", "Jumlah", 8, 3);
    const std::pair<const char*, int> rows[] = {{"Zebra", 3}, {"apple", 1}, {"Mango", 2}, {"Apple", 4}};
    for (auto [n, j] : rows) lv().ADDITEM(row({{"NAMA", n}, {"JUMLAH", j}}));
    auto header = [&](int col) {
        return lv().view()->model()->headerData(col - 1, Qt::Horizontal, Qt::UserRole + 1).toInt();
    };
    using V = std::vector<std::string>;
    struct Step { const char* column; std::optional<int> type; V want; int arrowColumn; int image; };
    // The steps build on each other, so their order matters. A first sort goes up and a repeat
    // goes down; another column starts going up again. Going back to the original order removes
    // the arrow but not the memory, so the next JUMLAH sorts down. Names are ordered without
    // regard to case, with "Apple" before "apple" when going up.
    const Step steps[] = {
        {"NAMA", {}, {"Apple", "apple", "Mango", "Zebra"}, 1, 1},
        {"NAMA", {}, {"Zebra", "Mango", "apple", "Apple"}, 1, 2},
        {"JUMLAH", {}, {"apple", "Mango", "Zebra", "Apple"}, 2, 1},
        {GOINGTOORIGINAL_99999, {}, {"Zebra", "apple", "Mango", "Apple"}, 0, 0},
        {"JUMLAH", {}, {"Apple", "Zebra", "Mango", "apple"}, 2, 2},  // the toggle goes on
        {"NAMA", 2, {"Zebra", "Mango", "apple", "Apple"}, 1, 2},
        {"NOSUCH", {}, {"Zebra", "Mango", "apple", "Apple"}, 0, 0},
    };
    for (const Step& s : steps) {
        // Row 3 is selected before each step, so finding row 1 selected afterwards is the work of
        // the sort and not left over from the step before.
        lv().SELECTITEM(3);
        lv().SORTING(s.column, s.type);
        EXPECT_EQ(texts(lv(), "NAMA"), s.want) << s.column;
        EXPECT_EQ(lv().NSORTIMAGECOLUMN, s.arrowColumn) << s.column;
        if (s.arrowColumn) {
            EXPECT_EQ(header(s.arrowColumn), s.image) << s.column;
        }
        // Both headers added up must equal the one expected image. An old arrow left standing on
        // the other column would make the sum too large.
        EXPECT_EQ(header(1) + header(2), s.image) << "one arrow at most";
        if (s.arrowColumn) {
            EXPECT_EQ(lv().selected_rows(), (std::vector<int>{1})) << s.column;
        }
    }
    lv().SORTING("NAMA");
    // DELETEALL(false) empties the list but keeps the arrow, and the plain call takes it away too.
    // NSORTIMAGECOLUMN keeps its number in either case.
    lv().DELETEALL(false);
    EXPECT_NE(header(1), 0);  // the arrow stays
    lv().DELETEALL();
    EXPECT_EQ(header(1), 0);
    EXPECT_EQ(lv().NSORTIMAGECOLUMN, 1);  // the number stays
}

TEST_F(ListViewTest, FindingSelectsScrollsOrOnlyAnswers) {
    lv().NEWLVCOLUMN("KODE", "Kode", 10, 1);
    lv().NEWLVCOLUMN("JUMLAH", "Jumlah", 8, 3);
    for (int i = 1; i <= 40; ++i) lv().ADDITEM(row({{"KODE", (i % 2 ? "AB" : "XY") + std::to_string(i)}, {"JUMLAH", i}}));
    lv().SELECTITEM(1);
    // The answer is a one-based row number. With the third argument false the search only answers,
    // and the selection stays on row 1.
    EXPECT_EQ(lv().FINDVALUEEX(Value(30), "JUMLAH", false), 30);
    EXPECT_EQ(lv().selected_rows(), (std::vector<int>{1}));  // not selected when asked
    // Looks for the beginning of a text, ignoring case, from row 4 on. AB3 in row 3 lies before
    // the start, so the first hit is AB31 in row 31, and it replaces the old selection.
    EXPECT_EQ(lv().FINDVALUEEX(Value("ab3"), "KODE", true, std::nullopt, true, true, 4), 31);
    EXPECT_EQ(lv().selected_rows(), (std::vector<int>{31}));
    // The column may also be given by its number. The false after it keeps the rows already
    // selected, so 31 and 39 are selected together.
    EXPECT_EQ(lv().FINDVALUEEX(Value("AB39"), 1, true, false), 39);
    EXPECT_EQ(lv().selected_rows(), (std::vector<int>{31, 39}));
    EXPECT_FALSE(lv().view()->visualRect(lv().view()->model()->index(38, 0)).isEmpty());
    // The search starts at row 40 and does not go round to the top, so AB39 just before it is not
    // found and the answer is 0.
    EXPECT_EQ(lv().FINDVALUEEX(Value("AB39"), "KODE", true, std::nullopt, false, false, 40), 0);
    EXPECT_TRUE(lv().FINDVALUE(Value("xy"), "KODE", false, std::nullopt, true, true));
    // A search by function gets the store's zero-based row: 37 is the first index whose value, 38,
    // is above 37. The answer is converted back to row 38.
    EXPECT_EQ(lv().FINDVALUEEX([](const LvStore& s, int r) { return s.value(r, "JUMLAH").number() > 37; }, false), 38);
    EXPECT_THROW(lv().FINDVALUEEX(Value("x"), "NOSUCH"), ProgramEnd);
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes.back().text.rfind("[_ListView:FindValueEx] Parameter 'uColumn' = NOSUCH invalid !", 0), 0u);
}

// ---------------------------------------------------------------- screenshot

TEST_F(ListViewTest, ScreenshotOfAListViewGoesToAPngFile) {
    lv().ENABLENUMBERING(true);
    lv().CHECKBOXES(true);
    lv().ADD3IMAGES();
    lv().NEWLVCOLUMN("KODE", "Kode", 8, 1);
    lv().NEWLVCOLUMN("NAMA", "Nama", 16, 1, -1, 0xE0F0FF);
    lv().NEWLVCOLUMN("JUMLAH", "Jumlah", 10, 3, 0x000080);
    auto font = std::make_shared<QFont>(lv().FONT());
    font->setItalic(true);
    font->setBold(true);
    const char* names[] = {"Kas", "Bank BCA", "Piutang", "Persediaan", "Hutang"};
    for (int i = 0; i < 5; ++i) {
        LISTVIEWITEM it = row({{"KODE", "1100" + std::to_string(i)}, {"NAMA", names[i]}, {"JUMLAH", 1000 * (i + 1)}});
        it.IMAGEINDEX = i == 3 ? 9 : 1;
        it.STATEIMAGEINDEX = i % 2 ? 2 : 1;
        it.DISABLED = i == 4;
        // Mixes the row looks in one picture: a red text in row 2, a light blue background in row
        // 4 (red 128, green 128, blue 255) and the bold italic font in row 3.
        lv().ADDITEM(it, i + 1, i == 1 ? 0x0000C0 : -1, i == 3 ? (128 | (128 << 8) | (255 << 16)) : -1, i == 2 ? font : nullptr);
    }
    // The amounts already rise, so the first sort leaves the order as it is and the second turns
    // it round. The picture thus shows the arrow for falling order, with colours and font still on
    // their own rows.
    lv().SORTING("JUMLAH");
    lv().SORTING("JUMLAH");
    w->qwidget()->show();
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    const QString file = dir.filePath(QStringLiteral("listview_core.png"));
    QPixmap shot = w->qwidget()->grab();
    ASSERT_TRUE(shot.save(file, "PNG"));
    // Reads the file back and compares its size with the grabbed picture, so a truncated or empty
    // file does not pass.
    EXPECT_EQ(QImage(file).size(), shot.size());
}

// ---------------------------------------------------------------- additions

TEST_F(ListViewTest, TheListStartsWithTheEmptyListViewMenu) {
    auto* menu = dynamic_cast<LVMENUEMPTY*>(lv().CONTEXTMENU());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->NAMESYM, "LVMENU1");
    MENU* sub = menu->GETSUBMENU(0);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->GETSUBMENU(0), lv().OCONTEXTMENU());  // "Additional" comes first
    EXPECT_EQ(sub->item_count(), 1);                     // with no separator before or after it
    // Adding the first item also puts in a separator, shown as id -1, between the "Additional"
    // submenu and the new entry. While the submenu stood alone there was none.
    lv().MENUCONTEXTADD(true, 15152, "Select All");
    EXPECT_EQ(sub->item_ids(), (std::vector<int>{sub->item_ids().front(), -1, 15152}));
}

TEST_F(ListViewTest, RenamingKeepsTheCaptionDescriptionAndHelp) {
    lv().HYPERLABEL(::HYPERLABEL{"LVDATA", "Data", "The data", "H12"});
    // NAMESYM replaces only the name inside the label. The caption, description and help context
    // set in one go above have to survive the renaming.
    lv().NAMESYM("LVOTHER");
    EXPECT_EQ(lv().NAMESYM(), "LVOTHER");
    EXPECT_EQ(lv().HYPERLABEL().name, "LVOTHER");
    EXPECT_EQ(lv().HYPERLABEL().caption, "Data");
    EXPECT_EQ(lv().HYPERLABEL().description, "The data");
    EXPECT_EQ(lv().HYPERLABEL().helpcontext, "H12");
}

// An owner that tells its lists how to sort. ascending is public so the test can turn the
// direction round between two comparisons.
class SortingOwner : public _DIALOGWINDOW, public LvSortOwner {
    KV_WINDOW_CLASS(SortingOwner)
public:
    SortingOwner() : _DIALOGWINDOW(nullptr, "SortingOwner", false) {}
    std::string CSORTCOLUMN() const override { return "NAMA"; }
    bool LASCEN() const override { return ascending; }
    bool ascending = true;
};

TEST_F(ListViewTest, CompareRoutineFollowsTheOwnersColumnAndDirection) {
    auto owner = make_window<SortingOwner>();
    LISTVIEW plain(owner.get(), 7, QRect(0, 0, 100, 100));
    // The two columns are in opposite order: Ani comes before Budi, but Z after A. Comparing by
    // KODE by mistake would therefore turn the sign round. A falling direction also swaps the
    // sign, and equal rows give 0.
    LISTVIEWITEM a = row({{"NAMA", Value("Ani")}, {"KODE", Value("Z")}});
    LISTVIEWITEM b = row({{"NAMA", Value("Budi")}, {"KODE", Value("A")}});
    struct Case { bool ascending; const LISTVIEWITEM* first; const LISTVIEWITEM* second; int expected; };
    const Case cases[] = {
        {true, &a, &b, -1}, {true, &b, &a, 1}, {false, &a, &b, 1}, {false, &b, &a, -1}, {true, &a, &a, 0},
    };
    for (const Case& c : cases) {
        owner->ascending = c.ascending;
        EXPECT_EQ(plain.LISTVIEWSORT(*c.first, *c.second), c.expected);
    }
    EXPECT_EQ(lv().LISTVIEWSORT(a, b), 0);  // an owner without a sort column
}

TEST_F(ListViewTest, TreeViewGetsTheSharedImages) {
    TREEVIEW tree(w.get(), 8, QRect(0, 0, 100, 100));
    TREEVIEWITEM* before = tree.ADDITEM(nullptr, "A", "A");
    // The image number is set while the tree has no images, so nothing is shown yet. ADD3IMAGES
    // has to go back over the existing nodes for this one to get its icon.
    before->IMAGEINDEX = 1;
    tree.SETITEMATTRIBUTES(before);
    EXPECT_TRUE(before->node->icon(0).isNull());
    ADD3IMAGES(tree);
    EXPECT_FALSE(before->node->icon(0).isNull());
    TREEVIEWITEM* none = tree.ADDITEM(nullptr, "B", "B");
    EXPECT_TRUE(none->node->icon(0).isNull());  // image 0 shows nothing
}

}  // namespace
