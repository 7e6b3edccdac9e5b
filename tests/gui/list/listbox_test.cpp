// List box focus, tab stops, right clicks and lost-focus clearing; the combo box's
// owner hooks, mirror and edit part; the icon list box and the self-filling lists.

#include "kv_test_paths.h"
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>

#include "gui/button/menus.h"
#include "gui/list/combobox.h"
#include "gui/list/listboxicon.h"
#include "gui/window/dialogwindow.h"
#include "util/kvreg.h"
#include "util/system.h"
#include "window/gui_fixture.h"

namespace {

// A test window that owns one of each list control and writes what their hooks tell it into a
// single log, as short texts. Because messages, mouse hooks and combo box hooks share that log, a
// test can check the order between them as well as their number. The ids 101 to 105 given in INIT
// come back in the entries, so "event 102" is told by the combo box named CBOTHER.
class WINLBTEST : public _DIALOGWINDOW, public ComboBoxHooks {
    KV_WINDOW_CLASS(WINLBTEST)
public:
    WINLBTEST() : _DIALOGWINDOW(nullptr, "WinLbTest", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(360, 330));
        CAPTION("Lists");
        list = new _LISTBOX(this, 101, QRect(10, 10, 160, 100), "LBLIST");
        other = new _COMBOBOX(this, 102, QRect(180, 10, 160, 24), "CBOTHER");
        combo = new _COMBOBOX(this, 103, QRect(180, 44, 160, 24), "CBMAIN");
        edit = new _COMBOBOX(this, 104, QRect(180, 78, 160, 24), "CBEDIT", true);
        icons = new _LISTBOXICON(this, 105, QRect(10, 120, 340, 120), "LBICON");
    }
    // The entry is written before the base class handles the message, so it stands ahead of
    // anything that handling may log. The message is still passed on and the base's result
    // returned, so watching it does not change how the window behaves.
    intptr_t DISPATCH(Event& e) override {
        if (e.message == _LISTBOX::PM_LISTCHANGED) log.push_back("0x9014");
        return _DIALOGWINDOW::DISPATCH(e);
    }
    // The row is read while the hook runs, not afterwards, so the entry shows which row was
    // current at that moment. A control that is not a _LISTBOX is logged with row -1 instead of
    // being dereferenced.
    void LISTBOXMOUSEBUTTONDOWN(ControlEvent& e) override {
        auto* lb = dynamic_cast<_LISTBOX*>(e.control);
        log.push_back("mouse " + std::to_string(e.position) + " row " + std::to_string(lb ? lb->CURRENTITEMNO() : -1));
    }
    void CHECKCOMBOBOX(int id) override { log.push_back("check " + std::to_string(id)); }
    void CHECKCBLOSTFOCUS(int id) override { log.push_back("lost " + std::to_string(id)); }
    void EVENT_COMBOBOX(int id) override { log.push_back("event " + std::to_string(id)); }
    // Compares whole entries, so a caller has to spell out the full text including the id or row;
    // "mouse" alone would count nothing.
    int count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }

    _LISTBOX* list = nullptr;
    _COMBOBOX *other = nullptr, *combo = nullptr, *edit = nullptr;
    _LISTBOXICON* icons = nullptr;
    std::vector<std::string> log;
};

// Four rows with a gap: the value 4 is missing, so "Mei" has the value 5 but stands in row 4. That
// lets a test tell a row number from a row's value.
ListRows months() {
    return {{"Januari", Value(1)}, {"Februari", Value(2)}, {"Maret", Value(3)}, {"Mei", Value(5)}};
}

// Takes Qt's zero-based row, one less than CURRENTITEMNO(). The point is in viewport coordinates,
// so the click has to be sent to l->viewport() and not to the list widget itself.
QPoint row_centre(QListWidget* l, int row) { return l->visualItemRect(l->item(row)).center(); }

}  // namespace

TEST_F(GuiTest, ListBoxValueHelpersAndFocus) {
    auto w = make_window<WINLBTEST>();
    _LISTBOX* lb = w->list;
    lb->FILLUSING(months());
    EXPECT_EQ(lb->VALUE(), Value()) << "no row current yet";
    lb->VALUE(Value(3));
    // Row 0 means the current row here, which the value 3 has just made "Maret". Other numbers
    // count from one, so 4 is "Mei".
    EXPECT_EQ(lb->GETITEMTEXTVALUE(0), "Maret");
    EXPECT_EQ(lb->GETITEMTEXTVALUE(4), "Mei");
    EXPECT_EQ(lb->VALUEEX(), Value(3));
    EXPECT_EQ(lb->GETVALUE(), Value(3));
    // Disabling hides the value but does not drop it: VALUEEX() and GETVALUE() answer 0, while
    // GETVALUE(false) looks past the disabled state and still finds 3.
    lb->DISABLE();
    EXPECT_EQ(lb->VALUEEX(), Value(0));
    EXPECT_EQ(lb->GETVALUE(), Value(0));
    EXPECT_EQ(lb->GETVALUE(false), Value(3));
    EXPECT_TRUE(lb->ISMATCHEDITEMVALUE()) << "disabled: whatever the value";
    lb->ENABLE();
    EXPECT_TRUE(lb->SELECTITEM(Value(5)));
    EXPECT_EQ(lb->CURRENTITEMNO(), 4);
    // A value found in no row returns false and leaves the current row alone, so row 4 from the
    // successful call remains.
    EXPECT_FALSE(lb->SELECTITEM(Value(9)));
    EXPECT_EQ(lb->CURRENTITEMNO(), 4);

    // Rows with the value 1 elsewhere: the first row is the first by position.
    lb->FILLUSING({{"Nol", Value(0)}, {"Satu", Value(1)}});
    w->SHOW();
    activate(w->qwidget());
    // The first row now has the value 0 and the second the value 1. Choosing by the value 1 would
    // end in row 2, so row 1 proves that the position decides.
    lb->SETFOCUSONFIRSTITEM();
    EXPECT_TRUE(lb->HASFOCUS());
    EXPECT_EQ(lb->CURRENTITEMNO(), 1);
    EXPECT_EQ(lb->list()->currentRow(), 0);
    w->combo->SETFOCUS();
    lb->SETFOCUSONSELECTEDITEM();
    EXPECT_EQ(lb->CURRENTITEMNO(), 1);

    // Clears what the earlier fills and focus moves have logged, so the two messages counted below
    // belong to FILLSET_FOCUS alone.
    w->log.clear();
    lb->FILLSET_FOCUS(months(), Value(9));  // no row has 9: row 1 made current again
    EXPECT_EQ(lb->CURRENTITEMNO(), 1);
    EXPECT_EQ(w->count("0x9014"), 2) << "the assignment and the position each told once";
    // months() has filled four rows, so this row is number 5, index 4 in the Qt widget. An empty
    // text is replaced by one blank, whereas the two blanks of row 6 are kept as they were given.
    lb->ADDITEM("", Value(7));
    EXPECT_EQ(lb->list()->item(4)->text(), " ") << "an empty text shows one blank";
    lb->ADDITEM("  ", Value(8));
    EXPECT_EQ(lb->rows().GETITEMTEXT(6), "  ");
}

TEST_F(GuiTest, ListBoxRightClickMakesTheRowCurrentBeforeTheHook) {
    auto w = make_window<WINLBTEST>();
    _LISTBOX* lb = w->list;
    lb->FILLUSING(months());
    lb->VALUE(Value(1));
    w->SHOW();
    activate(w->qwidget());
    settle();
    w->log.clear();
    // Index 2 is row 3, while row 1 is current. The hook's entry can therefore end in "row 3" only
    // if the click has moved the current row before the hook is called.
    QTest::mouseClick(lb->list()->viewport(), Qt::RightButton, {}, row_centre(lb->list(), 2));
    // An assertion and not an expectation, because the next lines index the log; with fewer than
    // two entries they would read past its end.
    ASSERT_GE(w->log.size(), 2u);
    EXPECT_EQ(w->log[0], "0x9014") << "the owner hears of the new row first";
    EXPECT_EQ(w->log[1], "mouse " + std::to_string(wm::RBUTTONDOWN) + " row 3");
    EXPECT_EQ(lb->VALUE(), Value(3));

    // Below the last row nothing changes; a read-only list still follows a right click.
    w->log.clear();
    QTest::mouseClick(lb->list()->viewport(), Qt::RightButton, {}, QPoint(20, 95));
    EXPECT_EQ(lb->CURRENTITEMNO(), 3);
    EXPECT_EQ(w->count("0x9014"), 0);
    lb->READONLY(true);
    QTest::mouseClick(lb->list()->viewport(), Qt::RightButton, {}, row_centre(lb->list(), 0));
    EXPECT_EQ(lb->CURRENTITEMNO(), 1);
    w->log.clear();
    QTest::mouseClick(lb->list()->viewport(), Qt::LeftButton, {}, row_centre(lb->list(), 3));
    EXPECT_EQ(lb->CURRENTITEMNO(), 1) << "a left click on a read-only list only gives the focus";
    // Row 1 is still current, so a mouse hook called for this left click would have logged exactly
    // this text. A count of 0 shows that the click on a read-only list does not reach the hook.
    EXPECT_EQ(w->count("mouse " + std::to_string(wm::LBUTTONDOWN) + " row 1"), 0);
}

TEST_F(GuiTest, ListBoxLostFocusClearing) {
    auto w = make_window<WINLBTEST>();
    _LISTBOX* lb = w->list;
    lb->FILLUSING(months());
    lb->VALUE(Value(2));
    lb->LOSTFOCUSNOSELECTION(true);
    w->SHOW();
    activate(w->qwidget());
    // The list must hold the focus before it can lose it. The log is cleared after settle(), so a
    // message sent while the focus arrives is not taken for the one sent by the clearing.
    lb->SETFOCUS();
    settle();
    w->log.clear();
    w->combo->SETFOCUS();
    settle();
    EXPECT_EQ(lb->CURRENTITEMNO(), 0);
    EXPECT_TRUE(lb->list()->selectedItems().isEmpty());
    EXPECT_EQ(w->count("0x9014"), 1);
}

TEST_F(GuiTest, ListBoxTabStops) {
    auto w = make_window<WINLBTEST>();
    _LISTBOX* lb = w->list;
    // Tab stops are given in quarters of the font's average character width, and the text starts 2
    // pixels in. With an average width of 7, the stop 40 lies at 2 + 40 * 7 / 4 = 72 pixels.
    // Multiplying before dividing matters, as the integer division cuts off the remainder.
    const int base = lb->list()->fontMetrics().averageCharWidth();
    lb->ASSIGNTABS({40, 100});
    std::vector<int> px = lb->tab_positions_px();
    ASSERT_GE(px.size(), 2u);
    EXPECT_EQ(px[0], 2 + 40 * base / 4);
    EXPECT_EQ(px[1], 2 + 100 * base / 4);
    // One distance given to SETTABS repeats: 20 produces stops at 20 and 40. Two zeros bring back
    // the default, whose first stop is at 32 units.
    lb->SETTABS(20, 1);
    px = lb->tab_positions_px();
    ASSERT_GE(px.size(), 2u);
    EXPECT_EQ(px[0], 2 + 20 * base / 4);
    EXPECT_EQ(px[1], 2 + 40 * base / 4);
    lb->SETTABS(0, 0);
    EXPECT_EQ(lb->tab_positions_px().front(), 2 + 32 * base / 4) << "the default stops";
}

TEST_F(GuiTest, ComboOwnerHooksAndMirror) {
    auto w = make_window<WINLBTEST>();
    w->combo->FILLUSING(months());
    w->other->FILLUSING(months());
    // The link runs one way at first: what is assigned to combo is handed to other. The reverse
    // link is added further down, after the hook counts have been taken.
    w->combo->CBDUPLICATE(w->other);
    w->log.clear();
    w->combo->VALUE(Value(5));
    EXPECT_EQ(w->other->VALUE(), Value(5)) << "the mirror follows";
    EXPECT_EQ(w->count("check 103"), 2) << "once for the value, once in MEVENT_SELCHANGE";
    EXPECT_EQ(w->count("event 103"), 1);
    EXPECT_EQ(w->count("event 102"), 2) << "the mirror is given the value by the assignment and by MEVENT_SELCHANGE";
    // Two combo boxes mirroring each other do not loop.
    w->other->CBDUPLICATE(w->combo);
    // With both links set, this value goes to combo, which has other as its mirror in turn. That
    // the call returns with both boxes on 2 shows that the round ends.
    w->other->VALUE(Value(2));
    EXPECT_EQ(w->combo->VALUE(), Value(2));

    w->SHOW();
    activate(w->qwidget());
    w->combo->SETFOCUS();
    settle();
    w->log.clear();
    w->list->SETFOCUS();
    settle();
    EXPECT_EQ(w->count("lost 103"), 1);
}

TEST_F(GuiTest, ComboNotEmpty) {
    auto w = make_window<WINLBTEST>();
    EXPECT_FALSE(w->combo->NOTEMPTY()) << "no rows";
    // An empty combo box fails the check while it is enabled but passes it once disabled: a box
    // the user cannot fill in must not block him.
    w->combo->DISABLE();
    EXPECT_TRUE(w->combo->NOTEMPTY());
    w->combo->ENABLE();
    w->combo->FILLUSING({{"---", Value(0)}, {"Satu", Value(1)}, {"Teks", Value("A")}, {"Kosong", Value(" ")}});
    struct Case {
        Value value;
        bool notEmpty;
    };
    // The value decides, not its type or the row's text: the number 0 and a blank string count as
    // empty, the number 1 and "A" do not. The row's text goes into the failure message to name the
    // case.
    const Case cases[] = {{Value(0), false}, {Value(1), true}, {Value("A"), true}, {Value(" "), false}};
    for (const Case& c : cases) {
        w->combo->VALUE(c.value);
        EXPECT_EQ(w->combo->NOTEMPTY(), c.notEmpty) << w->combo->TEXTVALUE();
    }
}

TEST_F(GuiTest, EditableComboTypingOpensTheListAndKeepsTheKeys) {
    auto w = make_window<WINLBTEST>();
    w->edit->FILLUSING({{"Februari", Value(2)}, {"Maret", Value(3)}, {"Mei", Value(5)}});
    w->edit->VALUE(Value(2));
    w->SHOW();
    activate(w->qwidget());
    QLineEdit* e = w->edit->combo()->lineEdit();
    w->edit->SETFOCUS();
    // With the old text selected, the first key replaces "Februari" instead of being appended to
    // it. "m" fits both Maret and Mei; after "a" only Maret is left, which is why the value
    // becomes 3 at the end. The lower-case keys show that the match ignores case.
    e->selectAll();
    QTest::keyClicks(e, "m");
    QCompleter* c = w->edit->combo()->completer();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->popup()->isVisible()) << "typing opens the list";
    QTest::keyClicks(e, "a");  // the edit part still takes the keys
    EXPECT_EQ(e->text(), "ma");
    // The completer's popup and the combo box's own view() are two different lists. The popup is
    // closed first, so that F4 meets the edit part with no list open and the check on view()
    // speaks for that key alone.
    c->popup()->hide();
    // F4 ends at the combo box: the list stays closed, the text as it was.
    QTest::keyClick(e, Qt::Key_F4);
    EXPECT_FALSE(w->edit->combo()->view()->isVisible());
    // Leaving the box turns the typed text into a value: "ma" is no full row text, yet VALUE()
    // answers 3, the value of Maret.
    w->list->SETFOCUS();
    settle();
    EXPECT_EQ(w->edit->VALUE(), Value(3));
}

TEST_F(GuiTest, ComboContextMenuIsTheEmptyListMenu) {
    LANGUAGESET(1);
    auto w = make_window<WINLBTEST>();
    ASSERT_NE(w->combo->CONTEXTMENU(), nullptr);
    EXPECT_EQ(w->combo->CONTEXTMENU()->CLASSNAME(), "LVMENUEMPTY");
    EXPECT_EQ(w->combo->CONTEXTMENU()->item_text(8001), "Set Sebagai Default  (Ctrl+Shift+F8)");
    EXPECT_EQ(w->combo->CONTEXTMENU()->item_text(8002), "Reset Default Value");
    w->combo->FILLUSING(months());
    w->combo->VALUE(Value(3));
    const int choose = 8001;
    // The menu takes its answer through a pointer to a local variable, so the pointer is set back
    // to null right after the call; otherwise it would outlive the variable. The emitted signal
    // takes the place of a real right click.
    MENU::set_track_answer_for_tests(&choose);
    emit w->combo->combo()->customContextMenuRequested(QPoint(5, 5));
    MENU::set_track_answer_for_tests(nullptr);
    // The stored choice lies under the window's class name and the control's name, and what is
    // stored is the row's value: 3 for Maret.
    EXPECT_EQ(KVREGGETINT("WINLBTEST\\CBMAIN", "Value"), 3);
}

TEST_F(GuiTest, ItemDisableMakesCombosAndListsReadOnly) {
    auto w = make_window<WINLBTEST>();
    // One call on the window reaches the combo box and the list box alike. Read-only and disabled
    // are separate states: as other tests here show, a disabled control changes its answers to
    // GETVALUE() or NOTEMPTY().
    w->ITEMDISABLE();
    EXPECT_TRUE(w->combo->READONLY());
    EXPECT_TRUE(w->list->READONLY());
    EXPECT_TRUE(w->combo->ISENABLE()) << "read-only, not disabled";
    w->ITEMENABLE();
    EXPECT_FALSE(w->combo->READONLY());
    EXPECT_FALSE(w->list->READONLY());
}

TEST_F(GuiTest, FlatAndBottomLineCombos) {
    auto w = make_window<WINLBTEST>();
    w->combo->FLAT(true);
    EXPECT_TRUE(w->combo->combo()->styleSheet().contains("QComboBox:focus"));
    EXPECT_TRUE(w->combo->combo()->styleSheet().contains("QComboBox:disabled"));
    w->combo->BOTTOMLINE(true);
    EXPECT_TRUE(w->combo->combo()->styleSheet().contains("border-bottom"));
    // Both switches write into the same style sheet, so both have to be taken back before it can
    // be empty; text left by either one would show here.
    w->combo->FLAT(false);
    w->combo->BOTTOMLINE(false);
    EXPECT_TRUE(w->combo->combo()->styleSheet().isEmpty());
}

// ---------------------------------------------------------------- icon list box

TEST(IconListLayout, ColumnsAndIcon) {
    struct Case {
        std::string text;
        bool icon;
        int iconWidth;
        std::vector<int> tabs;
        std::vector<std::pair<int, std::string>> texts;
    };
    // An empty column between others keeps its place, as the "" at 75 shows, while a blank one at
    // the end is dropped. An empty row has no texts at all but still gets its icon.
    const Case cases[] = {
        {"Kas\tBank\t\tLain", true, 16, {}, {{25, "Kas"}, {50, "Bank"}, {75, ""}, {100, "Lain"}}},
        {"Kas\t  ", true, 16, {}, {{25, "Kas"}}},
        {"Kas\tBank", false, 0, {}, {{3, "Kas"}, {50, "Bank"}}},
        {"A\tB\tC", true, 32, {40, 50}, {{41, "A"}, {40, "B"}, {50, "C"}}},
        {"A\tB\tC", true, 16, {60}, {{25, "A"}, {60, "B"}, {75, "C"}}},
        {"", true, 16, {}, {}},
    };
    for (const Case& c : cases) {
        const IconRowLayout l = iconlist_layout(c.text, QRect(0, 20, 200, 50), c.icon, c.iconWidth, 32, c.tabs, 14);
        EXPECT_EQ(l.texts, c.texts) << c.text;
        EXPECT_EQ(l.icon.has_value(), c.icon);
    }
    // The icon sits 2 pixels in from the left and top edges, while the text is centred. QRect's
    // bottom() is 20 + 50 - 1 = 69, so the 1 is added back: (20 + 69 + 1 - 14) / 2 = 38.
    const IconRowLayout l = iconlist_layout("Kas", QRect(0, 20, 200, 50), true, 32, 32, {}, 14);
    EXPECT_EQ(*l.icon, QRect(2, 22, 32, 32));
    EXPECT_EQ(l.y, (20 + 69 + 1 - 14) / 2);
}

TEST_F(GuiTest, IconListRowsIconsFontsAndTabs) {
    auto w = make_window<WINLBTEST>();
    _LISTBOXICON* lb = w->icons;
    lb->FILLUSING(months());
    EXPECT_EQ(lb->row_icon(1), 1) << "every filled row gets icon 1";
    QFont bold = lb->list()->font();
    bold.setBold(true);
    // The row keeps a one-based number into AFONTS rather than the font itself; this first font
    // gets number 1. CLEAR() therefore has to empty AFONTS together with the rows.
    lb->ADDITEM("Tebal", Value(9), 3, &bold);
    EXPECT_EQ(lb->row_icon(5), 3);
    EXPECT_EQ(lb->row_font(5), 1);
    EXPECT_EQ(lb->AFONTS.size(), 1u);
    lb->NOICON(true);
    lb->ADDITEM("Polos", Value(10));
    EXPECT_EQ(lb->row_icon(6), 0);
    EXPECT_EQ(lb->row_layout(6, QRect(0, 0, 300, 20)).texts.front().first, 3);

    // The arguments are the first stop, the distance and the count: 40, then 40 + 10 and 40 + 20.
    // A count of 0 still leaves the first stop.
    lb->AUTOSETTABS(40, 10, 3);
    EXPECT_EQ(lb->ASETCOLUMNTABS, (std::vector<int>{40, 50, 60}));
    lb->AUTOSETTABS(40, 10, 0);
    EXPECT_EQ(lb->ASETCOLUMNTABS, (std::vector<int>{40}));
    // Adds a ruler row: after "T" comes one column per stop, each showing the last digit of its
    // number, so column 10 shows 0. It is row 7, after four months and two added rows.
    lb->SHOWTABS(12);
    EXPECT_EQ(lb->GETITEMTEXTVALUE(7), "T\t1\t2\t3\t4\t5\t6\t7\t8\t9\t0\t1\t2");
    EXPECT_EQ(lb->rows().GETITEMVALUE(7), Value(0));

    EXPECT_TRUE(lb->IMAGEHANDLE(0).isNull());
    lb->CLEAR();
    EXPECT_TRUE(lb->AFONTS.empty());
    EXPECT_EQ(lb->rows().ITEMCOUNT(), 0);
}

TEST_F(GuiTest, IconListImageOutOfRangeEndsTheProgram) {
    auto w = make_window<WINLBTEST>();
    // ProgramEnd is thrown where the program would end, so the test can go on and read the
    // recorded message box. Image 0 was accepted above as an empty image; -1 and 10 lie outside
    // the range on either side.
    EXPECT_THROW(w->icons->IMAGEHANDLE(10), ProgramEnd);
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_NE(rec.boxes.back().text.find("ListBoxIcon: LBICON\r\nInvalid data input 'nImageIndex'='10' IN "
                                         "_ListBoxIcon:ImageHandle()"),
              std::string::npos);
    EXPECT_THROW(w->icons->IMAGEHANDLE(-1), ProgramEnd);
}

TEST_F(GuiTest, IconListArrowsMoveTheCaretOnly) {
    auto w = make_window<WINLBTEST>();
    _LISTBOXICON* lb = w->icons;
    lb->FILLUSING(months());
    lb->VALUE(Value(1));
    w->SHOW();
    activate(w->qwidget());
    lb->SETFOCUS();
    // Qt's current row is the caret and its selection is separate: the key moves the caret to
    // index 1, while index 0, the row with the value 1, stays selected.
    QTest::keyClick(lb->list(), Qt::Key_Down);
    EXPECT_EQ(lb->list()->currentRow(), 1);
    EXPECT_TRUE(lb->list()->item(0)->isSelected()) << "the selection stays";
}

// ---------------------------------------------------------------- self-filling lists

namespace {

class CBMONTHS : public _COMBOBOXEDIT {
public:
    // REFRESH() is called in this constructor's body because virtual calls there reach this
    // class's FILLITEMS(), and the counters have already been set to 0. From a base class
    // constructor the override would not be reached yet.
    CBMONTHS(WINDOW* owner) : _COMBOBOXEDIT(owner, 120, QRect(10, 250, 160, 24), "CBMONTHS", true) { REFRESH(); }
    void FILLITEMS() override {
        ++fills;
        ValueList::FillArgs a;
        // Hands the stored switch on to the fill; this is how the "---" row gets into the list
        // when PUTNONE(true) causes a refill.
        a.put_none = PUTNONE();
        FILLUSING(months(), a);
    }
    void SHOWDATA() override { ++shown; }
    int fills = 0, shown = 0;
};

}  // namespace

TEST_F(GuiTest, SelfFillingComboRefillsAndOpensItsData) {
    auto w = make_window<WINLBTEST>();
    auto* cb = new CBMONTHS(w.get());
    EXPECT_EQ(cb->fills, 1);
    EXPECT_EQ(cb->rows().ITEMCOUNT(), 4);
    // The window is not shown yet, but the box itself has not been hidden, so the switch refills
    // at once. What delays a refill further down is the box's own HIDE().
    cb->PUTNONE(true);
    EXPECT_EQ(cb->fills, 2);
    EXPECT_EQ(cb->rows().GETITEMTEXT(1), "---");
    w->SHOW();
    activate(w->qwidget());
    cb->SETFOCUS();
    QLineEdit* e = cb->combo()->lineEdit();
    QTest::keyClick(e, Qt::Key_F12);
    EXPECT_EQ(cb->shown, 1);
    QTest::keyClick(e, Qt::Key_F12, Qt::ControlModifier);
    EXPECT_EQ(cb->shown, 1) << "Ctrl+F12 does nothing";
    cb->READONLY(true);
    QTest::keyClick(cb->combo(), Qt::Key_F12);
    EXPECT_EQ(cb->shown, 1) << "read-only";
    cb->READONLY(false);
    cb->VALUE(Value(3));
    EXPECT_EQ(cb->VALUE(), Value(3));
    cb->HIDE();
    EXPECT_EQ(cb->VALUE(), Value(0)) << "hidden";
    cb->PUTNONE(false);
    EXPECT_EQ(cb->fills, 2) << "hidden: the switch is only stored";
    QTest::keyClick(cb->combo(), Qt::Key_F12);
    EXPECT_EQ(cb->shown, 1);
    // Showing the box makes up for the switch stored while it was hidden. Four rows, not five,
    // prove that this fill ran with the none row turned off.
    cb->SHOW();
    EXPECT_EQ(cb->fills, 3);
    EXPECT_EQ(cb->rows().ITEMCOUNT(), 4);
}

TEST_F(GuiTest, ScreenshotOfTheIconList) {
    auto w = make_window<WINLBTEST>();
    w->list->FILLUSING({{"Kas\tIDR", Value(1)}, {"Bank\tUSD", Value(2)}});
    w->list->ASSIGNTABS({40});
    w->list->VALUE(Value(1));
    w->combo->FILLUSING(months());
    w->combo->VALUE(Value(2));
    w->combo->FLAT(true);
    w->edit->FILLUSING(months());
    w->edit->VALUE(Value(3));
    w->other->FILLUSING(months());
    w->other->VALUE(Value(5));
    w->other->BOTTOMLINE(true);
    _LISTBOXICON* lb = w->icons;
    lb->ICONWIDTH = 16;
    lb->SETITEMHEIGHT(0, 22);
    // Gives stops at 120 and 210 (120 + 90) for the second and third columns. With icons 16 wide,
    // the first column's text starts at 25.
    lb->AUTOSETTABS(120, 90, 2);
    lb->FILLUSING({{"1-000\tAktiva\tDebet", Value(1)}, {"2-000\tKewajiban\tKredit", Value(2)},
                   {"3-000\tModal\tKredit", Value(3)}});
    QFont bold = lb->list()->font();
    bold.setBold(true);
    lb->ADDITEM("4-000\tPendapatan\tKredit", Value(4), 5, &bold);
    lb->VALUE(Value(2));
    w->SHOW();
    activate(w->qwidget());
    settle();
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    // mkpath(".") creates the folder itself and also succeeds when it already exists, so repeated
    // runs work. The picture is only saved for a person to look at; no pixels are compared.
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    QPixmap shot = w->qwidget()->grab();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(dir.filePath(QStringLiteral("list_icon_controls.png")), "PNG"));
}

namespace {

class LBMONTHS : public _LISTBOXLISTDB {
public:
    // Unlike CBMONTHS, the constructor does not refresh, so fills stays 0 until a switch or SHOW()
    // brings about the first fill.
    explicit LBMONTHS(WINDOW* owner) : _LISTBOXLISTDB(owner, 121, QRect(10, 250, 160, 60), "LBMONTHS") {}
    void FILLITEMS() override {
        ++fills;
        ValueList::FillArgs a;
        a.put_none = PUTNONE();
        FILLUSING(months(), a);
    }
    int fills = 0;
};

}  // namespace

TEST_F(GuiTest, ListWithNoneSwitch) {
    auto w = make_window<WINLBTEST>();
    auto* lb = new LBMONTHS(w.get());
    lb->HIDE();
    lb->PUTNONE(true);
    EXPECT_EQ(lb->fills, 0) << "hidden: only stored";
    lb->SHOW();
    // SHOW() and this repeat of the same setting lead to one fill between them, not two.
    lb->PUTNONE(true);
    EXPECT_EQ(lb->fills, 1);
    EXPECT_EQ(lb->rows().GETITEMTEXT(1), "---") << "the fill uses the switch";
    lb->VALUE(Value(3));
    EXPECT_EQ(lb->VALUE(), Value(3));
    // Hiding leaves the row chosen and changes only the answer: nil here, where the self-filling
    // combo box answers 0. After SHOW() the value 3 is back without a new choice.
    lb->HIDE();
    EXPECT_TRUE(lb->VALUE().is_nil()) << "hidden: no value";
    lb->SHOW();
    EXPECT_EQ(lb->VALUE(), Value(3));
}

TEST_F(GuiTest, EnterInAListBoxRunsTheOwnersSelect) {
    auto w = make_window<WINLBTEST>();
    int selected = 0;
    // The method's name is the list box's name, LBLIST, followed by "_Select"; pressing Enter
    // looks it up in the owner. After ENTERTOSELECT(false) the same key leaves the counter at 1.
    w->ADDMETHOD("LBLIST_Select", [&] { ++selected; });
    w->list->FILLUSING(months());
    w->list->VALUE(Value(2));
    w->SHOW();
    activate(w->qwidget());
    w->list->SETFOCUS();
    QTest::keyClick(w->list->list(), Qt::Key_Return);
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(w->list->HASFOCUS()) << "consumed: the focus stays";
    w->list->ENTERTOSELECT(false);
    QTest::keyClick(w->list->list(), Qt::Key_Return);
    EXPECT_EQ(selected, 1);
}

namespace {

struct GroupView : LbGroupTarget {
    std::vector<int> shown;
    void LBGROUPSELECT(int group) override { shown.push_back(group); }
};

}  // namespace

TEST_F(GuiTest, GroupingListDrivesItsListView) {
    auto w = make_window<WINLBTEST>();
    auto* lb = new _LBGROUPING(w.get(), 130, QRect(10, 250, 160, 60), "LBGROUP");
    GroupView view;
    // The target is connected before the fill, so it may hear of rows chosen by the fill as well.
    // For that reason the check below looks at the last entry and not at the number of entries.
    lb->LVGROUPINGLB = &view;
    lb->FILLUSING({{"Aktiva", Value(1)}, {"Pasiva", Value(2)}});
    w->log.clear();
    lb->VALUE(Value(2));
    EXPECT_EQ(view.shown.back(), 2);
    EXPECT_EQ(w->count("0x9014"), 1) << "then the owner hears of it";
}

TEST_F(GuiTest, NamingAppliesTheStoredChoice) {
    KVREGCREATEKEY("WINLBTEST\\CBLATER");
    // The choice is stored before the window exists, under the name CBLATER that the combo box
    // does not have yet. Naming the box makes this path its own, so the stored 5 replaces the 2
    // chosen by hand.
    KVREGWRITEINT("WINLBTEST\\CBLATER", "Value", 5);
    auto w = make_window<WINLBTEST>();
    w->combo->FILLUSING(months());
    w->combo->VALUE(Value(2));
    w->combo->HYPERLABEL({"CBLATER", "", "", ""});
    EXPECT_EQ(w->combo->VALUE(), Value(5));
    // A list box picks its none value's row first when it gets its name.
    w->list->FILLUSING({{"Satu", Value(1)}, {"Nol", Value(0)}});
    w->list->HYPERLABEL({"LBLATER", "", "", ""});
    EXPECT_EQ(w->list->VALUE(), Value(0));
    w->log.clear();
    w->list->TEXTVALUE("Satu");
    EXPECT_EQ(w->list->VALUE(), Value(1));
    EXPECT_EQ(w->count("0x9014"), 1);
}
