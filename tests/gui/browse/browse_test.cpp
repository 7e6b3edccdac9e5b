// The browse design on the offscreen platform: button states by list and switch,
// the central test of every request path, picking (also of a record deleted
// meanwhile), accelerators, the context-menu items, the rows by record number and
// the record walk behind LVSHOWALLDATA.
#include <QListWidget>
#include <QMouseEvent>
#include <QTreeView>
#include <QTreeWidget>

#include "browse_fixture.h"
#include "db/access/dbcodelookup.h"
#include "db/access/seek.h"
#include "db/access/softdelete.h"
#include "gui/browse/browse.h"
#include "gui/button/menus.h"
#include "gui/list/combobox.h"
#include "gui/list/listview.h"
#include "platform/gui/menu.h"
#include "platform/runtime/text_case.h"

namespace {

// The window under test, written once for both browse base classes. It builds the list and the
// five buttons and writes each handler call to the calls log, which the tests compare to see
// whether a request got through and from which control.
template <class Base>
class TestBrowse : public Base {
public:
    using Base::Base;
    // Runs from INIT and creates the controls without telling the base about them; members does
    // that from POSTINIT.
    void build() {
        this->SIZE(QSize(460, 300));
        lv = new _LISTVIEW(this, 100, QRect(5, 5, 300, 250));
        lv->NAMESYM("LVDATA");
        lv->ADDLVRECNOCOLUMN();
        lv->NEWLVCOLUMN("KODE", "Kode", 10, 1);
        auto owned = std::make_unique<LVMENU1>();
        // The list takes ownership of the menu. The plain pointer is kept so that tests can read
        // item states, and it is valid as long as the list holds the menu.
        menu = owned.get();
        lv->CONTEXTMENU(std::move(owned));
        // The array order is relied on elsewhere: states reports in it, and switchIndex 1 to 3
        // picks add, edit and delete. The ids run from 110 to 114.
        for (int i = 0; i < 5; ++i) {
            static const char* names[] = {"BUTTONPILIH", "BUTTONTAMBAH", "BUTTONKOREKSI", "BUTTONHAPUS", "BUTTONCETAK"};
            buttons[i] = new PUSHBUTTON(this, 110 + i, QRect(320, 5 + 30 * i, 120, 25), names[i]);
            buttons[i]->NAMESYM(names[i]);
        }
    }
    // Called before the base POSTINIT, so the base finds its alias, list and button members
    // already set.
    void members() {
        this->CACTALIAS = "G_KODE";
        this->ODATALISTVIEW = lv;
        this->OBUTTONPILIH = buttons[0];
        this->OBUTTONTAMBAH = buttons[1];
        this->OBUTTONKOREKSI = buttons[2];
        this->OBUTTONHAPUS = buttons[3];
        this->OBUTTONCETAK = buttons[4];
    }
    void switches(bool all, bool tambah, bool koreksi, bool hapus, bool cetak) {
        this->LDISABLEALL = all;
        this->LDISABLETAMBAH = tambah;
        this->LDISABLEKOREKSI = koreksi;
        this->LDISABLEHAPUS = hapus;
        this->LDISABLECETAK = cetak;
    }
    // Puts the current record into the list, as a new row or over the one it already has. The log
    // entry tells a refresh (GETDATA:T) from a plain load.
    bool GETDATA(bool refresh) override {
        WorkArea* a = CURRENTAREA();
        LISTVIEWITEM it;
        it.SETVALUE("RECNO", Value(double(a->recno())));
        // KODE is a fixed field of 8 characters, so the padding blanks are cut before the value is
        // shown and compared.
        it.SETVALUE("KODE", Value(rt::rtrim(std::get<std::string>(a->fieldGet("KODE")))));
        // Without this look-up a refreshed record would appear in a second row.
        if (std::optional<LISTVIEWITEM> old = this->GETLVITEM()) {
            it.ITEMINDEX = old->ITEMINDEX;
            lv->SETITEMATTRIBUTES(it);
        } else {
            lv->ADDITEM(it);
        }
        calls.push_back(refresh ? "GETDATA:T" : "GETDATA");
        if (on_getdata) on_getdata();
        return true;
    }
    // These three handlers just log. The text after the colon is the name of the control the
    // request came from, and is empty when none was given.
    void BUTTONTAMBAH(const std::string& from) override { calls.push_back("TAMBAH:" + from); }
    void BUTTONKOREKSI(const std::string& from) override { calls.push_back("KOREKSI:" + from); }
    void BUTTONHAPUS(const std::string& from) override { calls.push_back("HAPUS:" + from); }
    // Logs like the others, then runs the real pick, because the pick tests check its result and
    // whether the window closes.
    void BUTTONPILIH(const std::string& from) override {
        calls.push_back("PILIH:" + from);
        Base::BUTTONPILIH(from);
    }
    _LISTVIEW* lv = nullptr;
    PUSHBUTTON* buttons[5] = {};
    LVMENU1* menu = nullptr;
    std::vector<std::string> calls;
    std::function<void()> on_getdata;
};

class WINBROWSE : public TestBrowse<_DWBROWSER> {
    KV_WINDOW_CLASS(WINBROWSE)
public:
    WINBROWSE() : TestBrowse<_DWBROWSER>(nullptr, "WinBrowse", false) {}
    void INIT() override {
        _DWBROWSER::INIT();
        build();
    }
    void POSTINIT() override {
        members();
        _DWBROWSER::POSTINIT();
    }
};

class WINDATABROWSE : public TestBrowse<_DWDATABROWSER> {
    KV_WINDOW_CLASS(WINDATABROWSE)
public:
    WINDATABROWSE() : TestBrowse<_DWDATABROWSER>(nullptr, "WinDataBrowse") {}
    void INIT() override {
        _DWDATABROWSER::INIT();
        build();
    }
    void POSTINIT() override {
        members();
        _DWDATABROWSER::POSTINIT();
    }
};

// A dialog that is no browse. It serves as the entry window of a browse and as an owner that
// cannot refresh a list.
class WINENTRY : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINENTRY)
public:
    explicit WINENTRY(WINDOW* owner) : _DIALOGWINDOW(owner, "WinEntry", false) {}
};

// Opens a browse over three records whose list order differs from their record order. Sorted by
// KODE, row 1 is A (record 2), row 2 is B (record 1) and row 3 is C (record 3), so mixing up row
// and record number makes a test fail.
class BrowseDesign : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        make_kode({{"B", "Bank"}, {"A", "Aset"}, {"C", "Cash"}});
        w = make_window<WINBROWSE>();
        w->SHOW();
        w->LVSHOWALLDATA("KODE");
        // Drops what opening and loading have logged, so a test compares its own calls alone.
        w->calls.clear();
    }
    void TearDown() override {
        // The window goes first, while the table and the settings it was opened with are still
        // there.
        w.reset();
        BrowseTest::TearDown();
    }
    std::vector<bool> states() {
        std::vector<bool> out;
        for (PUSHBUTTON* b : w->buttons) out.push_back(b->ISENABLE());
        return out;
    }
    std::unique_ptr<WINBROWSE> w;
};

// ---------------------------------------------------------------- button states

TEST_F(BrowseDesign, ButtonStatesFollowListSelectionAndSwitches) {
    struct Case {
        const char* what;
        // These are set on the window as they stand. The column lcetak is 1 in every case; the
        // value 0 has its own test below.
        bool all, tambah, koreksi, hapus, cetak, lcetak, pickMode, onSelected;
        int selected;  // rows selected
        bool disabledList;
        std::vector<bool> want;  // pilih, tambah, koreksi, hapus, cetak
    };
    // The two pick-mode cases without a selection differ in one flag: rows in the list are enough
    // to enable the pick button, unless onSelected asks for a selected row. Add needs no
    // selection, while edit, delete and print do.
    const Case cases[] = {
        {"nothing set, no selection", 0, 0, 0, 0, 0, 1, 0, 0, 0, false, {0, 1, 0, 0, 0}},
        {"selection", 0, 0, 0, 0, 0, 1, 0, 0, 1, false, {0, 1, 1, 1, 1}},
        {"pick mode, rows, none selected", 0, 0, 0, 0, 0, 1, 1, 0, 0, false, {1, 1, 0, 0, 0}},
        {"pick only a selected row", 0, 0, 0, 0, 0, 1, 1, 1, 0, false, {0, 1, 0, 0, 0}},
        {"pick a selected row", 0, 0, 0, 0, 0, 1, 1, 1, 1, false, {1, 1, 1, 1, 1}},
        {"DISABLEALL", 1, 0, 0, 0, 0, 1, 1, 0, 1, false, {0, 0, 0, 0, 0}},
        {"DISABLETAMBAH", 0, 1, 0, 0, 0, 1, 0, 0, 1, false, {0, 0, 1, 1, 1}},
        {"DISABLEKOREKSI", 0, 0, 1, 0, 0, 1, 0, 0, 1, false, {0, 1, 0, 1, 1}},
        {"DISABLEHAPUS", 0, 0, 0, 1, 0, 1, 0, 0, 1, false, {0, 1, 1, 0, 1}},
        {"DISABLECETAK", 0, 0, 0, 0, 1, 1, 0, 0, 1, false, {0, 1, 1, 1, 0}},
        {"list disabled", 0, 0, 0, 0, 0, 1, 1, 0, 1, true, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->switches(c.all, c.tambah, c.koreksi, c.hapus, c.cetak);
        w->LCETAK = c.lcetak;
        w->LMODEPILIH = c.pickMode;
        w->LPILIHONSELECTEDITEM = c.onSelected;
        // Selection and enabled state are set afresh both ways for every case, so nothing carries
        // over from the case before.
        w->lv->DESELECTALL();
        if (c.selected) w->lv->SELECTITEM(1);
        if (c.disabledList) w->lv->DISABLE();
        else w->lv->ENABLE();
        w->CHECKBUTTONSTATELV();
        EXPECT_EQ(states(), c.want);
    }
}

// Both halves put the button in the state opposite to what the rules would give: disabled with a
// row selected, then enabled with none. If CHECKBUTTONSTATELV touched it, one of the two would
// flip.
TEST_F(BrowseDesign, WithoutLcetakThePrintButtonIsLeftAlone) {
    w->buttons[4]->DISABLE();
    w->LCETAK = false;
    w->lv->SELECTITEM(1);
    w->CHECKBUTTONSTATELV();
    EXPECT_FALSE(w->buttons[4]->ISENABLE());
    w->buttons[4]->ENABLE();
    w->lv->DESELECTALL();
    w->CHECKBUTTONSTATELV();
    EXPECT_TRUE(w->buttons[4]->ISENABLE());
}

TEST_F(BrowseDesign, ListBoxRulesUseTheCurrentEntry) {
    auto* lb = new _LISTBOX(w.get(), 130, QRect(5, 5, 100, 100), "LBDATA");
    lb->FILLUSING({{"A", Value(1.0)}, {"B", Value(2.0)}});
    // Entry numbers start at 1, and 0 means no current entry. That plays the part of an empty
    // selection: pick and add are enabled, the rest is not.
    lb->CURRENTITEMNO(0);
    // The list view member is cleared so that the list box is the one data list of the window.
    w->ODATALISTVIEW = nullptr;
    w->ODATALISTBOX = lb;
    w->LMODEPILIH = true;
    w->LCETAK = true;
    w->CHECKBUTTONSTATELB();
    EXPECT_EQ(states(), (std::vector<bool>{1, 1, 0, 0, 0}));
    lb->CURRENTITEMNO(2);
    // The list box tells its owner with 0x9014; the rules run on it.
    w->SENDMESSAGE(browseid::PM_LISTCHANGED, 130, 0);
    EXPECT_EQ(states(), (std::vector<bool>{1, 1, 1, 1, 1}));
}

TEST_F(BrowseDesign, StateNoticesAreIgnoredBeforeShowingAndForOtherLists) {
    w->lv->SELECTITEM(1);
    w->CHECKLVSTATE(999);  // another list view of the window
    // Selecting the row has not enabled the edit button by itself, and a notice with a foreign id
    // does not either. The notice with 100, the id given in build, does.
    EXPECT_FALSE(w->buttons[2]->ISENABLE());
    w->CHECKLVSTATE(100);
    EXPECT_TRUE(w->buttons[2]->ISENABLE());
}

// ---------------------------------------------------------------- the central test

TEST_F(BrowseDesign, EveryRequestPathPassesTheSwitchTest) {
    enum Path { ButtonByName, Accel, Menu, ListDouble, TreeDouble };
    struct Case {
        Path path;
        // Button and accelerator requests carry no control name, so nothing follows the colon.
        // Menu and double-click requests carry the name of their list or tree.
        const char* expected;  // the call when allowed
        int switchIndex;       // 1 tambah, 2 koreksi, 3 hapus
    };
    const Case cases[] = {
        {ButtonByName, "TAMBAH:", 1}, {ButtonByName, "KOREKSI:", 2}, {ButtonByName, "HAPUS:", 3},
        {Accel, "TAMBAH:", 1},        {Accel, "KOREKSI:", 2},        {Accel, "HAPUS:", 3},
        {Menu, "TAMBAH:LVDATA", 1},   {Menu, "KOREKSI:LVDATA", 2},   {Menu, "HAPUS:LVDATA", 3},
        {ListDouble, "KOREKSI:LVDATA", 2}, {TreeDouble, "KOREKSI:TREE", 2},
    };
    auto* tree = new TREEVIEW(w.get(), 140, QRect(5, 260, 100, 30));
    tree->NAMESYM("TREE");
    // Sends one request along the path of the case and returns the calls it caused. The log is
    // cleared first, so an empty result means the request was refused.
    auto run = [&](const Case& c) {
        w->calls.clear();
        // Slot 0 is a filler in all three arrays, because switchIndex starts at 1.
        const int accel[] = {0, browseid::ACC_TAMBAH, browseid::ACC_KOREKSI, browseid::ACC_HAPUS};
        const int item[] = {0, browseid::MENU_TAMBAH, browseid::MENU_KOREKSI, browseid::MENU_HAPUS};
        const char* names[] = {"", "BUTTONTAMBAH", "BUTTONKOREKSI", "BUTTONHAPUS"};
        switch (c.path) {
        case ButtonByName: w->SEND(names[c.switchIndex]); break;
        case Accel:
            // the button enabled by hand: only the switch test can refuse
            w->buttons[c.switchIndex]->ENABLE();
            // In a WM_COMMAND message a high word of 1 marks an accelerator; the menu path below
            // sends 0 there.
            w->SENDMESSAGE(wm::COMMAND, (uintptr_t{1} << 16) | accel[c.switchIndex], 0);
            break;
        case Menu: {
            ControlEvent ce;
            ce.control = w->lv;
            ce.item = 1;
            // The press on row 1 comes first: it notes LVDATA as the control of the menu and sets
            // the item states. The command message itself carries no more than the item id.
            w->LISTVIEWMOUSEBUTTONDOWN(ce);
            w->SENDMESSAGE(wm::COMMAND, static_cast<uintptr_t>(item[c.switchIndex]), 0);
            break;
        }
        case ListDouble: {
            ControlEvent ce;
            ce.control = w->lv;
            ce.item = 1;
            w->LISTVIEWMOUSEBUTTONDOUBLECLICK(ce);
            break;
        }
        case TreeDouble: {
            // The event of a tree view names its entry by object, where the list view gives a row
            // number.
            TREEVIEWITEM* node = tree->ADDITEM(nullptr, "N1", "Node");
            ControlEvent ce;
            ce.control = tree;
            ce.object = node;
            w->TREEVIEWMOUSEBUTTONDOUBLECLICK(ce);
            break;
        }
        }
        return w->calls;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expected) + " path " + std::to_string(c.path));
        // Each case runs three times: all switches open, then just the switch of its own action
        // closed, then just LDISABLEALL. The first run shows that the path works at all, so the
        // empty results after it come from the switch.
        w->switches(false, false, false, false, false);
        EXPECT_EQ(run(c), std::vector<std::string>{c.expected});
        w->switches(false, c.switchIndex == 1, c.switchIndex == 2, c.switchIndex == 3, false);
        EXPECT_TRUE(run(c).empty());
        w->switches(true, false, false, false, false);
        EXPECT_TRUE(run(c).empty());
    }
}

// With every switch closed all buttons are disabled, and the accelerator needs an enabled button.
// The double click does not go through the button, so it still picks.
TEST_F(BrowseDesign, APickByDoubleClickIsAllowedUnderDisableAll) {
    w->LMODEPILIH = true;
    w->LPILIHCONTROLBYSUPERCLASS = true;
    w->switches(true, true, true, true, true);
    w->LCETAK = true;
    w->CHECKBUTTONSTATELV();
    EXPECT_EQ(states(), (std::vector<bool>{0, 0, 0, 0, 0}));
    // Ctrl+S refuses (no enabled button), the double click picks.
    w->SENDMESSAGE(wm::COMMAND, (uintptr_t{1} << 16) | browseid::ACC_PILIH, 0);
    EXPECT_TRUE(w->calls.empty());
    ControlEvent ce;
    ce.control = w->lv;
    ce.item = 2;
    // Row 2 is selected as well as named in the event, since the pick reads the selection.
    w->lv->SELECTITEM(2);
    w->LISTVIEWMOUSEBUTTONDOUBLECLICK(ce);
    EXPECT_EQ(w->calls, std::vector<std::string>{"PILIH:LVDATA"});
    EXPECT_EQ(LVSINGLESELECTGET(), 1);  // row 2 in KODE order is B, record 1
}

// An accelerator asks the button member first: with no member, or with a disabled button, nothing
// is called. Sending the handler's name skips that question and leaves just the switches, which
// are open here.
TEST_F(BrowseDesign, AcceleratorsNeedTheirButtonMember) {
    w->OBUTTONHAPUS = nullptr;
    w->lv->SELECTITEM(1);
    w->SENDMESSAGE(wm::COMMAND, (uintptr_t{1} << 16) | browseid::ACC_HAPUS, 0);
    EXPECT_TRUE(w->calls.empty());
    // The list's own Delete key reaches the handler by name all the same.
    w->SEND("BUTTONHAPUS");
    EXPECT_EQ(w->calls, std::vector<std::string>{"HAPUS:"});
    // A disabled button stops its accelerator.
    w->calls.clear();
    w->buttons[1]->DISABLE();
    w->SENDMESSAGE(wm::COMMAND, (uintptr_t{1} << 16) | browseid::ACC_TAMBAH, 0);
    EXPECT_TRUE(w->calls.empty());
}

TEST_F(BrowseDesign, ContextMenuItemsGreyBesideAndOnRows) {
    ControlEvent beside;
    beside.control = w->lv;
    // Row 0 means the press hit no row. Rows count from 1.
    beside.item = 0;
    w->LISTVIEWMOUSEBUTTONDOWN(beside);
    EXPECT_EQ(w->SYMCONTEXTMENUCONTROL, "LVDATA");
    // Bit 0 of the item state is the greyed flag. Add stays usable beside the rows because it
    // needs none.
    EXPECT_EQ(w->menu->item_state(browseid::MENU_TAMBAH) & 1u, 0u);
    EXPECT_NE(w->menu->item_state(browseid::MENU_KOREKSI) & 1u, 0u);
    EXPECT_NE(w->menu->item_state(browseid::MENU_HAPUS) & 1u, 0u);
    ControlEvent on = beside;
    on.item = 1;
    w->LISTVIEWMOUSEBUTTONDOWN(on);
    EXPECT_EQ(w->menu->item_state(browseid::MENU_KOREKSI) & 1u, 0u);
    EXPECT_EQ(w->menu->item_state(browseid::MENU_HAPUS) & 1u, 0u);
    // Closes add and delete, then presses on the same row again. The states are worked out anew at
    // each press: delete, usable a moment ago, is now greyed, and edit stays usable.
    w->switches(false, true, false, true, false);
    w->LISTVIEWMOUSEBUTTONDOWN(on);
    EXPECT_NE(w->menu->item_state(browseid::MENU_TAMBAH) & 1u, 0u);
    EXPECT_EQ(w->menu->item_state(browseid::MENU_KOREKSI) & 1u, 0u);
    EXPECT_NE(w->menu->item_state(browseid::MENU_HAPUS) & 1u, 0u);
}

// List boxes and tree views with a menu of the list-view family: a right click greys
// it as for a list view (beside and on an entry, by the switches) and the command
// reaches the handler with the control's name.
TEST_F(BrowseDesign, ListBoxAndTreeViewMenusGreyAndCarryTheirCommand) {
    auto* lb = new _LISTBOX(w.get(), 120, QRect(5, 5, 200, 120), "LBDATA");
    lb->ADDITEM("Bank", Value(1));
    lb->ADDITEM("Aset", Value(2));
    lb->CURRENTITEMNO(0);
    // The menu passes to the control in the next line; the plain pointer stays for reading the
    // item states.
    auto* lbMenu = new LVMENU1();
    lb->CONTEXTMENU(std::unique_ptr<MENU>(lbMenu));
    auto* tv = new TREEVIEW(w.get(), 121, QRect(210, 5, 200, 120));
    tv->NAMESYM("TVDATA");
    TREEVIEWITEM* root = tv->ADDITEM(nullptr, "ROOT", "Perkiraan");
    auto* tvMenu = new LVMENU1();
    tv->CONTEXTMENU(std::unique_ptr<MENU>(tvMenu));
    // Lets pending events run before the entry rectangles are read, as the click points are taken
    // from them.
    QApplication::processEvents();
    QListWidget* list = lb->list();
    const QPoint onEntry = list->visualItemRect(list->item(0)).center();
    // Three pixels above the lower edge of the viewport, well below the two short entries.
    const QPoint belowEntries(5, list->viewport()->height() - 3);
    const QPoint onNode = tv->tree()->visualItemRect(root->node).center();
    const QPoint belowNodes(5, tv->tree()->viewport()->height() - 3);
    auto rightClickListBox = [&](const QPoint& at, int answer) {
        // The press straight to the list (no menu event of the platform's own), then
        // the menu request.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(list->viewport()->mapToGlobal(at)),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &press);
        // The preset answer stands for the user's choice, so no menu waits for input. The hook
        // holds the address of the parameter, so it must be set back to null before the lambda
        // returns.
        MENU::set_track_answer_for_tests(&answer);
        emit list->customContextMenuRequested(at);
        MENU::set_track_answer_for_tests(nullptr);
    };
    auto rightClickTree = [&](const QPoint& at, int answer) {
        MENU::set_track_answer_for_tests(&answer);
        emit tv->tree()->customContextMenuRequested(at);
        MENU::set_track_answer_for_tests(nullptr);
    };
    auto greyed = [](MENU* m, int id) { return (m->item_state(id) & 1u) != 0; };

    // Beside the entries: edit and delete greyed, the chosen edit item runs nothing.
    rightClickListBox(belowEntries, browseid::MENU_KOREKSI);
    EXPECT_EQ(w->SYMCONTEXTMENUCONTROL, "LBDATA");
    EXPECT_FALSE(greyed(lbMenu, browseid::MENU_TAMBAH));
    EXPECT_TRUE(greyed(lbMenu, browseid::MENU_KOREKSI));
    EXPECT_TRUE(greyed(lbMenu, browseid::MENU_HAPUS));
    rightClickTree(belowNodes, browseid::MENU_HAPUS);
    EXPECT_EQ(w->SYMCONTEXTMENUCONTROL, "TVDATA");
    EXPECT_TRUE(greyed(tvMenu, browseid::MENU_HAPUS));
    EXPECT_TRUE(w->calls.empty());

    // On an entry: the command reaches the handler with the control that showed it.
    rightClickListBox(onEntry, browseid::MENU_KOREKSI);
    // The list box had no current entry, so the right click itself has made the first one current.
    // The edit command then has an entry to work on.
    EXPECT_EQ(lb->CURRENTITEMNO(), 1);
    EXPECT_FALSE(greyed(lbMenu, browseid::MENU_KOREKSI));
    rightClickTree(onNode, browseid::MENU_HAPUS);
    EXPECT_FALSE(greyed(tvMenu, browseid::MENU_HAPUS));
    EXPECT_EQ(w->calls, (std::vector<std::string>{"KOREKSI:LBDATA", "HAPUS:TVDATA"}));

    // The switches grey on an entry too; the menu key on the list box greys as a click.
    w->calls.clear();
    // Closes add and edit and leaves delete open.
    w->switches(false, true, true, false, false);
    // Add is chosen while greyed, so it leaves no trace in the log. The last check of this test
    // therefore finds the delete of the list box alone.
    rightClickTree(onNode, browseid::MENU_TAMBAH);
    EXPECT_TRUE(greyed(tvMenu, browseid::MENU_TAMBAH));
    EXPECT_TRUE(greyed(tvMenu, browseid::MENU_KOREKSI));
    const int del = browseid::MENU_HAPUS;
    MENU::set_track_answer_for_tests(&del);
    // No mouse press is sent this time, as with the menu key. The entry is the one made current by
    // the earlier click.
    emit list->customContextMenuRequested(onEntry);
    MENU::set_track_answer_for_tests(nullptr);
    EXPECT_TRUE(greyed(lbMenu, browseid::MENU_KOREKSI));
    EXPECT_EQ(w->calls, std::vector<std::string>{"HAPUS:LBDATA"});
}

// ---------------------------------------------------------------- picking

class BrowsePick : public BrowseDesign {
protected:
    void SetUp() override {
        BrowseDesign::SetUp();
        w->LMODEPILIH = true;
        w->LPILIHCONTROLBYSUPERCLASS = true;
        LVSINGLESELECTSET(77);
        LVMULTISELECTSET({77});
    }
    // rows in KODE order: A (record 2), B (record 1), C (record 3)
    int32_t recno_of_row(int row) { return int32_t(w->lv->GETITEMATTRIBUTES(row)->GETVALUE("RECNO").number()); }
};

// With no selection the pick falls back to row 1, which is record 2. A result of 1 would mean that
// the row number was taken for the record number.
TEST_F(BrowsePick, NothingSelectedPicksTheFirstRowAndCloses) {
    EXPECT_EQ(recno_of_row(1), 2);
    w->CHECKBUTTONSTATELV();
    EXPECT_TRUE(w->buttons[0]->ISENABLE());
    w->SEND("BUTTONPILIH");
    EXPECT_EQ(LVSINGLESELECTGET(), 2);
    EXPECT_EQ(LVMULTISELECTGET(), std::vector<int32_t>{2});
    // The pick has ended the dialog. The tests below read the same call to see whether the window
    // was told to close.
    EXPECT_TRUE(w->ENDDIALOG());
}

TEST_F(BrowsePick, OnlyASelectedRowWhenAsked) {
    // Switches off the fall-back to the first row. The pick then takes nothing but still closes
    // the window.
    w->LPILIHONSELECTEDITEM = true;
    w->BUTTONPILIH("");
    EXPECT_EQ(LVSINGLESELECTGET(), 77);  // nothing taken; the result as it was
    EXPECT_TRUE(w->ENDDIALOG());
}

TEST_F(BrowsePick, SeveralSelectedRowsInListOrder) {
    w->lv->SELECTITEM(1);
    w->lv->SELECTITEM(3);
    w->lv->SELECTITEM(2);
    w->BUTTONPILIH("");
    // Rows were selected in the order 1, 3, 2, yet the result follows the list: rows 1, 2, 3 are
    // records 2, 1, 3. The single result is the first of them.
    EXPECT_EQ(LVMULTISELECTGET(), (std::vector<int32_t>{2, 1, 3}));
    EXPECT_EQ(LVSINGLESELECTGET(), 2);
}

TEST_F(BrowsePick, CheckedRowsWinOverTheSelection) {
    w->lv->CHECKBOXES(true);
    // State 2 is the checked state of a list view check box. Rows 2 and 3 give records 1 and 3,
    // while record 2 in the selected row 1 is left out.
    w->lv->set_check_state(2, 2);
    w->lv->set_check_state(3, 2);
    w->lv->SELECTITEM(1);
    w->BUTTONPILIH("");
    EXPECT_EQ(LVMULTISELECTGET(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(LVSINGLESELECTGET(), 1);
}

TEST_F(BrowsePick, ARecordDeletedMeanwhileLeavesNoResultAndTheWindowOpen) {
    // Another workstation soft-deletes record 2 (row 1).
    {
        // Selects the work area for this block; leaving the block ends the selection.
        ALIASSELECT sel("G_KODE");
        VOGOTO(2, false);
        // The table is open shared, so the record is locked before the field is written.
        ASSERT_TRUE(CURRENTAREA()->lockRecord());
        VOFIELDPUT("TGL_HAPUS", Date::fromYmd(2024, 5, 1));
        CURRENTAREA()->unlockAll();
    }
    // The list has not been reloaded, so row 1 still shows the deleted record and can be selected.
    // The pick has to look at the record itself.
    w->lv->SELECTITEM(1);
    w->BUTTONPILIH("");
    // Both results are cleared, not left at 77, so a caller cannot take an old pick for a new one.
    EXPECT_EQ(LVSINGLESELECTGET(), 0);
    EXPECT_TRUE(LVMULTISELECTGET().empty());
    EXPECT_FALSE(w->ENDDIALOG());
    ASSERT_FALSE(rec.boxes.empty());
    // The message gives the record number, 2, not the row number.
    EXPECT_NE(rec.boxes.back().text.find("Record already deleted (2)"), std::string::npos);
}

// Two conditions are tried one at a time: the pick must be left to the base class, and an alias
// must be set. If either fails, the results stay at 77 and the window stays open, unlike the
// deleted record above, which clears them.
TEST_F(BrowsePick, NoPickWithoutTheBaseOrAlias) {
    w->LPILIHCONTROLBYSUPERCLASS = false;
    w->BUTTONPILIH("");
    EXPECT_FALSE(w->ENDDIALOG());
    w->LPILIHCONTROLBYSUPERCLASS = true;
    w->CACTALIAS.clear();
    w->BUTTONPILIH("");
    EXPECT_FALSE(w->ENDDIALOG());
    EXPECT_EQ(LVSINGLESELECTGET(), 77);
}

TEST_F(BrowseDesign, OpeningABrowseClearsThePickResult) {
    LVSINGLESELECTSET(5);
    LVMULTISELECTSET({5, 6});
    // Opening the second browse is enough to clear both results, before it shows or loads
    // anything. A result must therefore be read before another browse opens.
    auto other = make_window<WINBROWSE>();
    EXPECT_EQ(LVSINGLESELECTGET(), 0);
    EXPECT_TRUE(LVMULTISELECTGET().empty());
}

// ---------------------------------------------------------------- rows

TEST_F(BrowseDesign, GetLvItemFindsTheRowOfTheCurrentRecord) {
    ALIASSELECT sel("G_KODE");
    // GETLVITEM goes by the current record of the area, so moving to record 3 makes it find the
    // row with C.
    VOGOTO(3, false);
    std::optional<LISTVIEWITEM> row = w->GETLVITEM();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->GETVALUE("KODE").text(), "C");
    // Removing the row leaves record 3 current in the table but without a row, which is the state
    // GETDATA answers by adding one.
    w->lv->DELETEITEM(row->ITEMINDEX);
    EXPECT_FALSE(w->GETLVITEM());
    // An entry dialog saved record 3: the owner adds its row again.
    auto entry = make_window<WINENTRY>(w.get());
    // The refresh goes from the dialog to its owner w, whose GETDATA runs with refresh set. As the
    // row is missing, it is added and GETLVITEM finds it again.
    LVUPDATEOWNERBROWSER(*entry);
    EXPECT_EQ(w->calls, std::vector<std::string>{"GETDATA:T"});
    EXPECT_TRUE(w->GETLVITEM());
    // An owner that is no browse and lacks the hook: nothing happens.
    auto plain = make_window<WINENTRY>(entry.get());
    LVUPDATEOWNERBROWSER(*plain);
    entry->ADDMETHOD("LVUPDATEOWNERBROWSEROWNER", [&] { w->calls.push_back("OWNERHOOK"); });
    LVUPDATEOWNERBROWSER(*plain);
    EXPECT_EQ(w->calls.back(), "OWNERHOOK");
}

// Runs the main steps once more on the other base class: loading, button states, a closed switch
// and a pick. This one is a data window, so its end is read with ENDWINDOW instead of ENDDIALOG.
TEST_F(BrowseDesign, DataWindowCopyBehavesTheSame) {
    auto d = make_window<WINDATABROWSE>();
    d->SHOW();
    d->LVSHOWALLDATA("KODE");
    EXPECT_EQ(d->lv->ITEMCOUNT(), 3);
    d->lv->SELECTITEM(1);
    // Passes the list's id, 100, and the row, after which the edit button follows the selection.
    d->LVITEMCHECK(100, 1);
    EXPECT_TRUE(d->buttons[2]->ISENABLE());
    d->switches(false, false, true, false, false);
    d->calls.clear();
    d->SEND("BUTTONKOREKSI");
    EXPECT_TRUE(d->calls.empty());
    // Closing the edit switch does not hinder the pick, which has its own conditions.
    d->LMODEPILIH = d->LPILIHCONTROLBYSUPERCLASS = true;
    d->BUTTONPILIH("");
    EXPECT_TRUE(d->ENDWINDOW());
}

}  // namespace
