/*
 * Checks menus from plain entry lists up to owner-drawn drop-downs, tool bars and accelerator
 * keys. Helpers turn text lists into menus and read the resulting Qt actions back as text, so
 * expected content can be written as lists. Labels registered under an item's id supply its
 * caption and the name of the owner's method. A chosen item, a tool bar button or an accelerator
 * key arrives at the window as a command number, which the owner window here logs. Captions depend
 * on the session language, so the tests set it before they build a menu.
 */
#include <QAction>
#include <QMenu>
#include <QToolBar>

#include "gui/button/menus.h"
#include "gui/button/ownerdraw.h"
#include "gui/window/dialogwindow.h"
#include "window/gui_fixture.h"

namespace {

// A menu of entries: text, or "-" for a separator.
std::unique_ptr<MENU> menu_of(const std::vector<std::string>& entries) {
    auto m = std::make_unique<MENU>();
    // Ids count text entries and skip separators: "A", "-", "B" gives A 101 and B 102.
    int id = 100;
    for (const std::string& e : entries) {
        // The id -1 makes APPENDITEM add a separator.
        if (e == "-") m->APPENDITEM(-1);
        else m->APPENDITEM(++id, e);
    }
    return m;
}

// Reads the Qt actions in display order, the reverse of menu_of: a separator comes back as "-".
std::vector<std::string> entries_of(const QMenu* m) {
    std::vector<std::string> out;
    for (QAction* a : m->actions()) out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return out;
}

// Items of a context menu's pop-up: "id text", separators "-".
std::vector<std::string> popup_items(_CONTEXTMENU& menu) {
    std::vector<std::string> out;
    MENU* popup = menu.popup();
    // A missing pop-up gives a marker entry, so it cannot pass for an empty pop-up, which some
    // cases expect.
    if (!popup) return {"no pop-up"};
    for (QAction* a : popup->qmenu()->actions())
        out.push_back(a->isSeparator() ? "-" : std::to_string(a->data().toInt()) + " " + a->text().toStdString());
    return out;
}

// Logs both ways a choice arrives: the command number through MENUCOMMAND and the call of a named
// method. BUTTONEXPORT is the one method registered, so an item with another name leaves just its
// number.
class WINMENUOWNER : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINMENUOWNER)
public:
    WINMENUOWNER() : _DIALOGWINDOW(nullptr, "WinMenuOwner", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(200, 100));
        ADDMETHOD("BUTTONEXPORT", [this] { log.push_back("BUTTONEXPORT"); });
    }
    void MENUCOMMAND(ControlEvent& e) override { log.push_back(std::to_string(e.menu_id)); }
    std::vector<std::string> log;
};

}  // namespace

TEST(MenuAdditions, RestructureTidiesSeparators) {
    struct Case { std::vector<std::string> in, out; };
    // Separators at either end go and a run in the middle shrinks to one; a menu of nothing but
    // separators ends up empty. RESTRUCTURE changes the menu in place.
    const Case cases[] = {
        {{"-", "A", "-", "-", "B", "-"}, {"A", "-", "B"}},
        {{"-", "-", "-"}, {}},
        {{"A", "B"}, {"A", "B"}},
        {{"A", "-", "-", "-", "B", "-", "C"}, {"A", "-", "B", "-", "C"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        auto m = menu_of(c.in);
        MENU::RESTRUCTURE(m->qmenu());
        EXPECT_EQ(entries_of(m->qmenu()), c.out);
    }
}

TEST(MenuAdditions, SeparatorTestItemIdsEnableAndClear) {
    auto m = menu_of({"A", "-", "B"});
    // The first value tells whether the position exists, the second whether it is a separator. The
    // last valid position is 2, so 3 gives false twice.
    EXPECT_EQ(MENU::CHECKSEPARATOR(m->qmenu(), 0), (std::array<bool, 2>{true, false}));
    EXPECT_EQ(MENU::CHECKSEPARATOR(m->qmenu(), 1), (std::array<bool, 2>{true, true}));
    EXPECT_EQ(MENU::CHECKSEPARATOR(m->qmenu(), 3), (std::array<bool, 2>{false, false}));
    EXPECT_EQ(m->GETMENUITEMID(0), 101);
    // 0 stands for no id; a separator, a position past the end and a negative one give the same
    // answer.
    EXPECT_EQ(m->GETMENUITEMID(1), 0);
    EXPECT_EQ(m->GETMENUITEMID(2), 102);
    EXPECT_EQ(m->GETMENUITEMID(3), 0);
    EXPECT_EQ(m->GETMENUITEMID(-1), 0);
    m->ENDISABLEITEM(101, false);
    // The state is a set of bits, so GRAYED is masked out instead of comparing the whole word.
    EXPECT_NE(m->item_state(101) & mf::GRAYED, 0u);
    m->ENDISABLEITEM(101, true);
    EXPECT_EQ(m->item_state(101) & mf::GRAYED, 0u);

    __MENU reg;
    reg.APPENDITEM(7, "Old");
    // Does two things: it keeps the label under the id and overwrites the entry's text "Old" with
    // the label's caption.
    reg.REGISTERITEM(7, HYPERLABEL{"SEVEN", "&Seven", "", ""});
    EXPECT_EQ(reg.item_text(7), "&Seven");
    reg.REGISTERITEM(7, HYPERLABEL{"SIEBEN", "Sie&ben", "", ""});  // replaces the row
    ASSERT_EQ(reg.registered_items().size(), 1u);
    EXPECT_EQ(reg.HYPERLABEL(7)->name, "SIEBEN");
    EXPECT_EQ(reg.item_text(7), "Sie&ben");
    // Removes the label and the menu entry together, so both lookups below come back empty.
    reg.CLEARITEM(7);
    EXPECT_EQ(reg.HYPERLABEL(7), nullptr);
    EXPECT_FALSE(reg.has_item(7));

    // A pop-up registration always adds a row and renames the entry.
    __MENU pops;
    // The new menu is handed over for good; the returned pointer is used at once to put an entry
    // in it.
    pops.APPENDSUBMENU("Sub", std::make_unique<MENU>())->APPENDITEM(1, "x");
    // The last two arguments say which menu and which position hold the drop-down; 0 is "Sub".
    pops.REGISTERITEM(50, HYPERLABEL{"SUB", "&Sub menu", "", ""}, pops.qmenu(), 0);
    pops.REGISTERITEM(50, HYPERLABEL{"SUB", "&Sub menu", "", ""}, pops.qmenu(), 0);
    pops.REGISTERITEM(51, HYPERLABEL{"NONE", "x", "", ""}, pops.qmenu(), 5);  // no entry there
    // Three calls leave two rows, and 51 has no drop-down behind it because position 5 does not
    // exist.
    EXPECT_EQ(pops.registered_items().size(), 2u);
    EXPECT_EQ(pops.GETSUBMENUHANDLE(50), pops.GETSUBMENU(0)->qmenu());
    EXPECT_EQ(pops.qmenu()->actions()[0]->text().toStdString(), "&Sub menu");
    EXPECT_EQ(pops.GETSUBMENUHANDLE(51), nullptr);
    // Takes the registered id, not the position. "Sub" was the sole entry, so the menu is empty
    // afterwards.
    pops.DELETESUBMENU(50);
    EXPECT_EQ(pops.item_count(), 0);
}

TEST_F(GuiTest, ListViewAndSelectionMenusInEveryLanguage) {
    using Items = std::vector<std::string>;
    // make is a factory and not a finished menu, because the captions are fixed by the language at
    // construction.
    struct Case {
        std::function<std::unique_ptr<_CONTEXTMENU>()> make;
        const char* name;
        const char* caption;
        Items english, indonesian;
    };
    // Items are written the way popup_items gives them: id, space, caption with tab and shortcut.
    // The LVMENU classes share one name and one caption and differ in which of the items 15149 to
    // 15151 they hold. LVMENUTAMBAHHAPUS is expected to show 15149 without the INS shortcut.
    const Case cases[] = {
        {[] { return std::make_unique<LVMENU1>(); }, "LVMENU1", "LVMenu1",
         {"15149 &New Data\tINS", "15150 E&dit Data\tBACKSPACE", "-", "15151 Dele&te Data\tDEL"},
         {"15149 &Tambah Data\tINS", "15150 &Koreksi Data\tBACKSPACE", "-", "15151 &Hapus Data\tDEL"}},
        {[] { return std::make_unique<LVMENUEMPTY>(); }, "LVMENU1", "LVMenu1", {}, {}},
        {[] { return std::make_unique<LVMENUHAPUS>(); }, "LVMENU1", "LVMenu1",
         {"15151 Dele&te Data\tDEL"}, {"15151 &Hapus Data\tDEL"}},
        {[] { return std::make_unique<LVMENUKOREKSI>(); }, "LVMENU1", "LVMenu1",
         {"15150 E&dit Data\tBACKSPACE"}, {"15150 &Koreksi Data\tBACKSPACE"}},
        {[] { return std::make_unique<LVMENUKOREKSIHAPUS>(); }, "LVMENU1", "LVMenu1",
         {"15150 E&dit Data\tBACKSPACE", "-", "15151 Dele&te Data\tDEL"},
         {"15150 &Koreksi Data\tBACKSPACE", "-", "15151 &Hapus Data\tDEL"}},
        {[] { return std::make_unique<LVMENUTAMBAH>(); }, "LVMENU1", "LVMenu1",
         {"15149 &New Data\tINS"}, {"15149 &Tambah Data\tINS"}},
        {[] { return std::make_unique<LVMENUTAMBAHHAPUS>(); }, "LVMENU1", "LVMenu1",
         {"15149 &New Data", "-", "15151 Dele&te Data\tDEL"}, {"15149 &Tambah Data", "-", "15151 &Hapus Data\tDEL"}},
        {[] { return std::make_unique<LVMENUTAMBAHKOREKSI>(); }, "LVMENU1", "LVMenu1",
         {"15149 &New Data\tINS", "-", "15150 E&dit Data\tBACKSPACE"},
         {"15149 &Tambah Data\tINS", "-", "15150 &Koreksi Data\tBACKSPACE"}},
        {[] { return std::make_unique<PILIHMENU1>(); }, "PILIHMENU1", "PilihMenu1",
         {"2369 Add New &Selection", "2370 &Remove current selection"},
         {"2369 Memasukkan Pilihan &Baru", "2370 &Menghapus Pilihan yang dipilih tersebut"}},
        {[] { return std::make_unique<PILIHMENUHAPUS1>(); }, "PILIHMENUHAPUS1", "PilihMenuHapus1",
         {"2370 &Remove current selection"}, {"2370 &Menghapus Pilihan yang dipilih tersebut"}},
    };
    for (const Case& c : cases) {
        for (int language : {1, 2, 3}) {
            LANGUAGESET(language);
            auto m = c.make();
            // The same checks run for ten menus in three languages, so a failure has to name its
            // round.
            SCOPED_TRACE(m->CLASSNAME() + " language " + std::to_string(language));
            EXPECT_EQ(m->NAMESYM, c.name);
            // The top level holds just the drop-down. The assertion also guards the index on the
            // next line.
            ASSERT_EQ(m->item_count(), 1);
            EXPECT_EQ(m->qmenu()->actions()[0]->text().toStdString(), c.caption);
            // Language 3 has no captions here, so its pop-up must be empty, while name and top
            // caption stay as in the other two.
            EXPECT_EQ(popup_items(*m), language == 2 ? c.english : language == 1 ? c.indonesian : Items{});
        }
    }
    LANGUAGESET(2);
    LVMENU1 lv;
    EXPECT_EQ(lv.HYPERLABEL(15150)->name, "LVMENU1_KOREKSI_DATA");
    lv.CLEARITEM(15150);
    // Without 15150 the list is New Data, separator, Delete Data, which is already tidy, so this
    // must leave the separator where it is.
    MENU::RESTRUCTURE(lv.popup()->qmenu());
    EXPECT_EQ(popup_items(lv), (Items{"15149 &New Data\tINS", "-", "15151 Dele&te Data\tDEL"}));
}

TEST_F(GuiTest, DomainMenusRegisterTheirCaptions) {
    LANGUAGESET(2);
    MENUJURNAL journal;
    EXPECT_EQ(journal.item_text(647), "Activate Multi-Selection");
    EXPECT_EQ(journal.item_text(649), "Load Jurnal dari Web");
    EXPECT_EQ(journal.item_text(642),
              "Change Journal No Globally (start Current No add 1 value) (Based on Journal No)");
    EXPECT_EQ(journal.HYPERLABEL(643)->name, "BUTTONGANTINO2");
    EXPECT_EQ(journal.qmenu()->actions()[0]->text().toStdString(), "Menu Jurnal");
    // -1 marks the separators, and the order counts because lists are compared. The numbering
    // jumps at each separator: 641 and 646 do not occur.
    EXPECT_EQ(journal.GETSUBMENU(0)->item_ids(),
              (std::vector<int>{638, 639, 640, -1, 642, 643, 644, 645, -1, 647, 648, 649}));
    _MENUJURNAL raw;  // registers the resource's Indonesian texts whatever the language
    // The missing hyphen is the point: it tells this class's text from the "Multi-Selection" of
    // MENUJURNAL.
    EXPECT_EQ(raw.item_text(647), "Aktifkan MultiSelection");
    LANGUAGESET(1);
    MENUJURNAL indonesian;
    EXPECT_EQ(indonesian.item_text(647), "Aktifkan Multi-Selection");
    MENUPOTPPH4 pph4;
    EXPECT_EQ(pph4.item_text(18456), "01.  Bunga Deposito/Tabungan, Diskonto SBI dan Jasa Giro");
    EXPECT_EQ(pph4.item_text(18466), "11.  Penghasilan Tertentu Lainnya");
    // The drop-down itself is registered too, under 18455, one below its first item.
    EXPECT_EQ(pph4.GETSUBMENUHANDLE(18455), pph4.GETSUBMENU(0)->qmenu());
    REPMENU1 rep;
    EXPECT_EQ(rep.NAMESYM, "REPMENU1");
    EXPECT_EQ(rep.HYPERLABEL(15137)->name, "REPORTS_CETAK_LAPORAN_TERSEBUT");
}

TEST_F(GuiTest, ChosenMenuItemReachesTheOwnerThenItsMethod) {
    auto w = make_window<WINMENUOWNER>();
    MENUEXPORTIMPORT menu;
    const int pick = 12562;
    // The hook takes a pointer, so pick must stay alive and unchanged until the pop-up has
    // returned. The pop-up then answers with this id without anyone choosing.
    MENU::set_track_answer_for_tests(&pick);
    EXPECT_EQ(menu.SHOWASPOPUP(w.get(), QPoint(0, 0)), 12562);
    EXPECT_EQ(w->log, (std::vector<std::string>{"12562", "BUTTONEXPORT"}));
    w->log.clear();
    const int other = 12563;  // the owner has no BUTTONIMPORT: only the command
    MENU::set_track_answer_for_tests(&other);
    menu.SHOWASPOPUP(w.get(), QPoint(0, 0));
    EXPECT_EQ(w->log, (std::vector<std::string>{"12563"}));
}

TEST_F(GuiTest, AcceleratorKeysReachTheWindowAsCommands) {
    auto w = make_window<WINMENUOWNER>();
    // A focused child takes the keys, so the test shows that they reach the window as commands
    // although the edit has the focus.
    auto* edit = new SINGLELINEEDIT(w.get(), 101, QRect(5, 5, 100, 20));
    STANDARD_ACCELERATOR standard;
    standard.attach(w.get());
    activate(w->qwidget());
    edit->SETFOCUS();
    QTest::keyClick(edit->qwidget(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(edit->qwidget(), Qt::Key_Insert, Qt::ControlModifier);
    settle();
    EXPECT_EQ(w->log, (std::vector<std::string>{"11867", "11864"}));
    NUMERIC_ACCELERATOR digits;
    EXPECT_EQ(digits.keys().size(), 20u);
    // The command is 13000 plus the digit: 7 gives 13007 and keypad 3 gives 13003. Qt marks keypad
    // keys with a modifier, so the two kinds of digit need separate keys in the table.
    EXPECT_EQ(digits.command_of(QKeySequence(Qt::Key_7)), 13007);
    EXPECT_EQ(digits.command_of(QKeySequence(Qt::KeypadModifier | Qt::Key_3)), 13003);
    TAB_ACCELERATOR tabs;
    EXPECT_EQ(tabs.command_of(QKeySequence(Qt::CTRL | Qt::Key_P)), 11865);
}

// ---------------------------------------------------------------- owner-drawn menu

TEST(OwnerDrawnMenu, ShortcutTexts) {
    struct Case { const char* in; const char* out; };
    // The change is purely textual. Upper-case CTRL, SHIFT and ALT get a small-letter ending,
    // "ctrl" stays as it is, and a plus sign becomes one with a space on both sides. That holds
    // for a plus meant as the key itself, hence the odd result for "CTRL++".
    const Case cases[] = {
        {"CTRL+SHIFT+S", "Ctrl + Shift + S"}, {"Alt+F4", "Alt + F4"}, {"ALT+F10", "Alt + F10"},
        {"F7", "F7"}, {"", ""}, {"ctrl+s", "ctrl + s"}, {"CTRL++", "Ctrl +  + "},
    };
    for (const Case& c : cases) EXPECT_EQ(SHORTCUTCONV(c.in), c.out) << c.in;
}

namespace {
// Two drop-downs, shared by the owner-draw and tool bar tests. Entries start as "x" and get their
// caption from the label; what follows the tab is the shortcut. One item has no shortcut, and the
// second drop-down has a shortcut of its own, so columns can be compared within and between menus.
class SHELLMENU : public _WINMENU {
public:
    SHELLMENU() {
        MENU* file = APPENDSUBMENU("&File", std::make_unique<MENU>());
        file->APPENDITEM(10, "x");
        file->APPENDITEM(11, "x");
        file->APPENDITEM(-1);
        file->APPENDITEM(12, "x");
        // The leading :: is needed: inside the class the bare name finds the menu's member
        // function HYPERLABEL, not the label type.
        REGISTERITEM(10, ::HYPERLABEL{"FILE_OPEN", "&Open\tCTRL+O", "", ""});
        REGISTERITEM(11, ::HYPERLABEL{"FILE_LOGOFF", "Log Off\tALT+F10", "", ""});
        REGISTERITEM(12, ::HYPERLABEL{"FILE_PLAIN", "&Plain", "", ""});
        MENU* edit = APPENDSUBMENU("&Edit", std::make_unique<MENU>());
        edit->APPENDITEM(20, "x");
        REGISTERITEM(20, ::HYPERLABEL{"EDIT_FIND", "&Find\tF3", "", ""});
    }
};
}  // namespace

TEST_F(GuiTest, OwnerDrawnItemsShareTheShortcutColumnOfTheirDropDown) {
    SHELLMENU menu;
    menu.SETOWNERDRAW();
    QMenu* file = menu.GETSUBMENU(0)->qmenu();
    const QRect item(0, 0, 300, 22);
    auto open = menu.item_place(10, item), logoff = menu.item_place(11, item), plain = menu.item_place(12, item);
    EXPECT_EQ(open.shortcut_x, logoff.shortcut_x);
    EXPECT_EQ(open.text_x, 30);  // c + 10
    QFontMetrics fm(file->font());
    // Measures the converted texts in the menu's own font, so the expected width holds for
    // whatever font the platform picks.
    const int widest = std::max(fm.horizontalAdvance("Ctrl + O"), fm.horizontalAdvance("Alt + F10"));
    EXPECT_EQ(menu.WIDTHSHORTCUT(10), widest);
    // The column is set from the right edge: 299 is the last pixel of a row 300 wide, less the
    // widest shortcut, less 10. A widest text of 50 would start it at 239.
    EXPECT_EQ(logoff.shortcut_x, 299 - widest - 10);
    EXPECT_EQ(plain.shortcut_x, open.shortcut_x);
    EXPECT_EQ(menu.WIDTHSHORTCUT(20), fm.horizontalAdvance("F3"));  // another drop-down
    EXPECT_EQ(open.picture, QRect(2, 1, 20, 20));
    EXPECT_EQ(menu.item_size(11).height(), 22);
    // The least width is 30 up to the text, the text, a gap of 10 and the widest shortcut of the
    // drop-down, though this item has none. "Plain" is measured without its ampersand, which is
    // not drawn.
    EXPECT_GE(menu.item_size(12).width(), 30 + fm.horizontalAdvance("Plain") + 10 + widest);
    EXPECT_EQ(menu.GETITEMBITMAP(10), nullptr);
    // Checking the item gives it a bitmap where there was null before; the assertion guards the
    // dereference after it.
    menu.CHECKITEM(10);
    ASSERT_NE(menu.GETITEMBITMAP(10), nullptr);
    EXPECT_FALSE(menu.GETITEMBITMAP(10)->is_null());
    EXPECT_EQ(menu.GETITEMCAPTION(11), "Log Off\tALT+F10");
    EXPECT_EQ(file->style(), menu.GETSUBMENU(1)->qmenu()->style());
    // A drop-down paints through the owner-drawn style.
    file->adjustSize();
    EXPECT_FALSE(file->grab().isNull());
}

TEST_F(GuiTest, ToolBarTipsFollowTheMenuCaptions) {
    auto w = make_window<WINMENUOWNER>();
    SHELLMENU menu;
    auto bar = std::make_unique<TOOLBAR>();
    // The first number is the position on the bar, the second the menu item whose caption becomes
    // the tip.
    bar->APPENDITEM(0, 10);
    bar->APPENDITEM(1, 0);
    bar->APPENDITEM(2, 11);
    bar->APPENDITEM(3, 99);  // no such item: keeps its tip
    // The menu takes the bar over and fills in the tips. From here the bar is reached through
    // menu.TOOLBAR(), since the local pointer has given it up.
    menu.TOOLBAR(std::move(bar));
    const auto& tips = menu.TOOLBAR()->TIPSTEXT();
    ASSERT_EQ(tips.size(), 4u);
    // The ampersand is dropped, while the tab and the shortcut stay in the stored tip.
    EXPECT_EQ(tips[0].TIPTEXT, "Open\tCTRL+O");
    EXPECT_EQ(tips[2].TIPTEXT, "Log Off\tALT+F10");
    EXPECT_EQ(tips[3].TIPTEXT, "");
    EXPECT_EQ(menu.TOOLBAR()->IMAGECOUNT(), 132);
    EXPECT_FALSE(menu.TOOLBAR()->BITMAP().isNull());
    // A caption changed at run time reaches the tip after the next assignment.
    menu.REGISTERITEM(10, HYPERLABEL{"FILE_OPEN", "&Buka", "", ""});
    menu.TOOLBARASSIGNTIPTEXT();
    EXPECT_EQ(menu.TOOLBAR()->TIPSTEXT()[0].TIPTEXT, "Buka");
    // The stored tip and the tool tip of the Qt action are separate texts, and the assignment has
    // to renew both.
    EXPECT_EQ(menu.TOOLBAR()->qtoolbar()->actions()[0]->toolTip().toStdString(), "Buka");
    // The buttons are the menu's own actions: greying the item greys the button, and a
    // press reaches the owner window as the item's command.
    menu.OWNERWINDOW(w.get());
    menu.DISABLEITEM(11);
    EXPECT_FALSE(menu.TOOLBAR()->qtoolbar()->actions()[2]->isEnabled());
    menu.TOOLBAR()->qtoolbar()->actions()[0]->trigger();
    EXPECT_EQ(w->log, (std::vector<std::string>{"10"}));
}
