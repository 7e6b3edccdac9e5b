#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QListWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QWidget>

#include "platform/gui/controls.h"
#include "platform/gui/dialogwindow.h"
#include "platform/gui/menu.h"

namespace {

class WINPLAIN : public DIALOGWINDOW {
    KV_WINDOW_CLASS(WINPLAIN)
public:
    explicit WINPLAIN(WINDOW* owner = nullptr) : DIALOGWINDOW(owner, "WinPlain", false) {}
    intptr_t DISPATCH(Event& e) override {
        if (e.message >= 0x9100 && e.message < 0x9200) seen.push_back(e.message);
        return DIALOGWINDOW::DISPATCH(e);
    }
    std::vector<uint32_t> seen;
};

struct WorkArea {
    explicit WorkArea(QRect r) { WINDOW::set_work_area_for_tests(&r); }
    ~WorkArea() { WINDOW::set_work_area_for_tests(nullptr); }
};

}  // namespace

TEST(PlatformWindow, HasStyleTakesTheMaskedStyleAsASignedNumber) {
    auto w = make_window<WINPLAIN>();
    EXPECT_TRUE(w->HASSTYLE(ws::SYSMENU));
    EXPECT_FALSE(w->HASSTYLE(0));
    w->SETSTYLE(ws::POPUP, true);
    EXPECT_FALSE(w->HASSTYLE(ws::POPUP));  // the sign bit alone never counts
    w->SETSTYLE(ws::SYSMENU, false);
    EXPECT_FALSE(w->HASSTYLE(ws::SYSMENU));
    EXPECT_TRUE(w->HASSTYLE(ws::DS_MODALFRAME | ws::SYSMENU));
}

TEST(PlatformWindow, SystemMenuCloseItemCanBeGreyedAndEnabledAgain) {
    auto w = make_window<WINPLAIN>();
    EXPECT_TRUE(w->ISSYSMENUENABLE("CLOSE"));
    w->DISABLESYSMENU("CLOSE");
    EXPECT_FALSE(w->ISSYSMENUENABLE("CLOSE"));
    w->ENABLESYSMENU("CLOSE");
    EXPECT_TRUE(w->ISSYSMENUENABLE("CLOSE"));
    EXPECT_FALSE(w->ISSYSMENUENABLE("SIZE"));
    EXPECT_FALSE(w->ISSYSMENUENABLE(""));
}

TEST(PlatformWindow, PostedMessagesArriveInPostingOrder) {
    auto w = make_window<WINPLAIN>();
    for (uint32_t m : {0x9103u, 0x9101u, 0x9102u}) w->POSTMESSAGE(m);
    w->SENDMESSAGE(0x9100u);
    EXPECT_EQ(w->seen, (std::vector<uint32_t>{0x9100u}));
    QApplication::processEvents();
    EXPECT_EQ(w->seen, (std::vector<uint32_t>{0x9100u, 0x9103u, 0x9101u, 0x9102u}));
}

TEST(PlatformWindow, MethodsByName) {
    auto w = make_window<WINPLAIN>();
    int calls = 0;
    EXPECT_FALSE(w->HASMETHOD("BUTTONSIMPAN"));
    EXPECT_FALSE(w->SEND("BUTTONSIMPAN"));
    w->ADDMETHOD("BUTTONSIMPAN", [&] { ++calls; });
    EXPECT_TRUE(w->HASMETHOD("BUTTONSIMPAN"));
    EXPECT_TRUE(w->SEND("BUTTONSIMPAN"));
    EXPECT_EQ(calls, 1);
}

TEST(PlatformWindow, MoveToCenterTruncatesAndMayGoNegative) {
    auto owner = make_window<WINPLAIN>();
    owner->qwidget()->move(50, 60);
    owner->SIZE(QSize(600, 400));
    auto w = make_window<WINPLAIN>(owner.get());
    struct Case { QSize size; QPoint origin; };
    const Case cases[] = {
        {QSize(299, 99), QPoint(150, 150)},    // 301 of difference gives 150
        {QSize(700, 500), QPoint(-50, -50)},   // larger than the owner
        {QSize(600, 400), QPoint(0, 0)},
    };
    for (const Case& c : cases) {
        w->SIZE(c.size);
        w->MOVETOCENTER();
        EXPECT_EQ(w->ORIGIN(), c.origin) << c.size.width();
    }
}

TEST(PlatformWindow, CornerMovesPutTheTopLeftCornerAtTheCornerPoint) {
    WorkArea area(QRect(10, 20, 800, 600));
    auto w = make_window<WINPLAIN>();
    w->SIZE(QSize(100, 50));
    w->MOVETORIGHTBOTTOM();
    EXPECT_EQ(w->qwidget()->pos(), QPoint(810, 620));
    w->MOVETOLEFTBOTTOM();
    EXPECT_EQ(w->qwidget()->pos(), QPoint(0, 620));
    w->MOVETORIGHTTOP();
    EXPECT_EQ(w->qwidget()->pos(), QPoint(810, 0));
    w->MOVETOTOP();
    EXPECT_EQ(w->qwidget()->pos(), QPoint(0, 0));
    EXPECT_EQ(w->SIZE(), QSize(100, 50));
}

TEST(PlatformWindow, TransparencyMakesTheWindowLayeredUntilReset) {
    auto w = make_window<WINPLAIN>();
    w->TRANSPARENTSET(255);
    EXPECT_TRUE(w->HASSTYLEEX(ws::EX_LAYERED));
    EXPECT_DOUBLE_EQ(w->qwidget()->windowOpacity(), 1.0);
    w->TRANSPARENTSET(240);
    EXPECT_NEAR(w->qwidget()->windowOpacity(), 240 / 255.0, 0.01);
    w->TRANSPARENTRESET();
    EXPECT_FALSE(w->HASSTYLEEX(ws::EX_LAYERED));
    EXPECT_DOUBLE_EQ(w->qwidget()->windowOpacity(), 1.0);
}

TEST(PlatformWindow, UpdateAlignChangesOnlyTheFirstEntryOfTheControl) {
    auto w = make_window<WINPLAIN>();
    auto* a = new SINGLELINEEDIT(w.get(), 1, QRect(10, 20, 30, 40));
    auto* b = new SINGLELINEEDIT(w.get(), 2, QRect(0, 0, 5, 5));
    const QRect old(1, 1, 1, 1);
    w->ALIGNLIST() = {{a, 1, old}, {a, 2, old}, {b, 1, old}};
    a->ORIGIN(QPoint(11, 22));
    w->UPDATEALIGN(a);
    EXPECT_EQ(w->ALIGNLIST()[0].reference, QRect(11, 22, 30, 40));
    EXPECT_EQ(w->ALIGNLIST()[1].reference, old);
    EXPECT_EQ(w->ALIGNLIST()[2].reference, old);
    auto* c = new SINGLELINEEDIT(w.get(), 3, QRect(0, 0, 5, 5));
    w->UPDATEALIGN(c);  // not in the list: nothing changes
    EXPECT_EQ(w->ALIGNLIST().size(), 3u);
}

TEST(PlatformWindow, TreeNodesShowImageFiveExpandedAndOneCollapsed) {
    auto w = make_window<WINPLAIN>();
    auto* tree = new TREEVIEW(w.get(), 5, QRect(0, 0, 100, 100));
    TREEVIEWITEM* root = tree->ADDITEM(nullptr, "ROOT", "Root");
    tree->ADDITEM(root, "LEAF", "Leaf");
    tree->EXPAND(root, true);
    EXPECT_EQ(root->IMAGEINDEX, 5);
    EXPECT_EQ(root->SELECTEDIMAGEINDEX, 5);
    tree->EXPAND(root, false);
    EXPECT_EQ(root->IMAGEINDEX, 1);
}

TEST(PlatformWindow, MenuItemsByIdAndTheirStates) {
    MENU m;
    m.APPENDITEM(15149, "&New Data\tINS");
    m.APPENDITEM(-1);
    m.APPENDITEM(15151, "Dele&te Data\tDEL");
    EXPECT_EQ(m.item_ids(), (std::vector<int>{15149, -1, 15151}));
    EXPECT_EQ(m.enable_item(15149, true), mf::ENABLED);
    EXPECT_EQ(m.item_state(15149) & mf::GRAYED, mf::GRAYED);
    EXPECT_EQ(m.enable_item(15149, false), mf::GRAYED | mf::DISABLED);
    EXPECT_EQ(m.enable_item(4242, true), mf::MISSING);  // left alone
    EXPECT_EQ(m.item_state(4242), mf::MISSING);
    m.CHECKITEM(15151);
    EXPECT_TRUE(m.ISCHECKED(15151));
    m.UNCHECKITEM(15151);
    EXPECT_FALSE(m.ISCHECKED(15151));
}

TEST(PlatformWindow, ListViewRowsByNumber) {
    auto w = make_window<WINPLAIN>();
    auto* lv = new LISTVIEW(w.get(), 7, QRect(0, 0, 200, 100));
    lv->ADDCOLUMN({"KODE", "Kode", 8, 1});
    lv->ADDCOLUMN({"NAMA", "Nama", 20, 1});
    LISTVIEWITEM row;
    row.SETVALUE("KODE", "11001");
    row.SETVALUE("NAMA", "Kas \xE9");  // Windows-1252 bytes survive
    EXPECT_EQ(lv->ADDITEM(row), 1);
    EXPECT_FALSE(lv->GETITEMATTRIBUTES(0));
    EXPECT_FALSE(lv->GETITEMATTRIBUTES(2));
    auto got = lv->GETITEMATTRIBUTES(1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->GETVALUE("NAMA"), "Kas \xE9");
    EXPECT_EQ(got->ITEMINDEX, 1);
}

TEST(PlatformWindow, ShouldDestroyWithNothingDoesNothing) { SHOULDDESTROY(nullptr); }

TEST(PlatformWindow, ValueOfAnEnabledControlOrTheDefault) {
    auto w = make_window<WINPLAIN>();
    auto* e = new SINGLELINEEDIT(w.get(), 1, QRect(0, 0, 50, 20));
    e->TEXTVALUE("12");
    EXPECT_EQ(VOGETVALUEE(e, Value(0)).text(), "12");
    e->DISABLE();
    EXPECT_EQ(VOGETVALUEE(e, Value(0)).number(), 0);  // disabled: the default, though it shows a value
    EXPECT_FALSE(ISEDITREADONLY(e->qwidget()));
    e->READONLY(true);
    EXPECT_TRUE(ISEDITREADONLY(e->qwidget()));
    EXPECT_TRUE(VOHASSTYLE(e->qwidget(), ws::ES_READONLY));
    EXPECT_TRUE(VOHASSTYLE(w->qwidget(), ws::SYSMENU));
    EXPECT_FALSE(VOHASSTYLEEX(w->qwidget(), ws::EX_LAYERED));
}

TEST(PlatformWindow, DropDownBoxIsOneLineHighWhateverItsListHeight) {
    auto w = make_window<WINPLAIN>();
    auto* listHigh = new COMBOBOX(w.get(), 1, QRect(10, 10, 150, 160));
    auto* lineHigh = new COMBOBOX(w.get(), 2, QRect(10, 40, 150, 19));
    const int line = listHigh->qwidget()->sizeHint().height();
    EXPECT_EQ(listHigh->qwidget()->geometry(), QRect(10, 10, 150, line));
    EXPECT_EQ(lineHigh->qwidget()->geometry(), QRect(10, 40, 150, 19));
}

TEST(PlatformWindow, OwnerGoingFirstTakesItsDialogsWidgetsWithoutHarm) {
    auto owner = make_window<WINPLAIN>();
    auto child = make_window<WINPLAIN>(owner.get());
    auto* edit = new SINGLELINEEDIT(child.get(), 1, QRect(0, 0, 50, 20));
    owner.reset();  // Qt deletes the child's dialog and the edit's widget with it
    EXPECT_EQ(child->qwidget(), nullptr);
    EXPECT_EQ(edit->qwidget(), nullptr);
    child.reset();
}

TEST(PlatformWindow, TextControlEnableDisableAndColours) {
    auto w = make_window<WINPLAIN>();
    auto* e = new SINGLELINEEDIT(w.get(), 1, QRect(0, 0, 50, 20));
    e->STVDISABLE();
    EXPECT_FALSE(e->ISENABLE());
    EXPECT_TRUE(e->READONLY());
    EXPECT_EQ(e->TEXTCOLOR(), COLOR(COLORBLUE));
    e->STVENABLE();
    EXPECT_TRUE(e->ISENABLE());
    EXPECT_FALSE(e->READONLY());
    EXPECT_EQ(e->TEXTCOLOR(), COLOR(COLORBLACK));
    BRUSH b(COLOR(1, 2, 3));
    EXPECT_EQ(e->BACKGROUNDEX(b).color()->COLORREF(), COLOR(1, 2, 3).COLORREF());

    STANDARDCOLORDIALOG dlg;
    dlg.set_color(COLOR(255, 128, 0));
    EXPECT_EQ(dlg.COLORRED(), 255);
    EXPECT_EQ(dlg.COLORGREEN(), 128);
    EXPECT_EQ(dlg.COLORBLUE(), 0);
    EXPECT_EQ(COLOR(255, 128, 0).COLORREF(), 0x0080FFu);
    EXPECT_EQ(SYSTEMCOLOR(syscolor::WINDOW).COLORREF(), system_colorref(syscolor::WINDOW));
}

TEST(PlatformWindow, AnimateShowsTheWindow) {
    auto w = make_window<WINPLAIN>();
    EXPECT_TRUE(w->ANIMATE(10, aw::BLEND | aw::ACTIVATE));
    EXPECT_TRUE(w->ISVISIBLE());
    auto v = make_window<WINPLAIN>();
    v->SHOWANIMATE(sw::SHOWNORMAL, 10, aw::VER_POSITIVE | aw::SLIDE);
    EXPECT_TRUE(v->ISVISIBLE());
}

namespace {

// Records the double clicks and tree-view right clicks the controls report.
class WINCLICKS : public DIALOGWINDOW {
    KV_WINDOW_CLASS(WINCLICKS)
public:
    WINCLICKS() : DIALOGWINDOW(nullptr, "WinClicks", false) {}
    void LISTBOXCLICK(ControlEvent& e) override { seen.push_back("LB:" + e.NAMESYM()); }
    void LISTVIEWMOUSEBUTTONDOUBLECLICK(ControlEvent& e) override {
        seen.push_back("LV:" + e.NAMESYM() + ":" + std::to_string(e.item));
    }
    void TREEVIEWMOUSEBUTTONDOUBLECLICK(ControlEvent& e) override {
        seen.push_back("TVDBL:" + std::string(e.object ? static_cast<TREEVIEWITEM*>(e.object)->NAMESYM : "none"));
    }
    void TREEVIEWMOUSEBUTTONDOWN(ControlEvent& e) override {
        seen.push_back("TVRCLICK:" + std::string(e.object ? static_cast<TREEVIEWITEM*>(e.object)->NAMESYM : "none"));
    }
    void LISTVIEWMOUSEBUTTONDOWN(ControlEvent& e) override { seen.push_back("LVRCLICK:" + std::to_string(e.item)); }
    std::vector<std::string> seen;
};

}  // namespace

TEST(PlatformWindow, DoubleClicksAndTreeRightClicksReachTheWindow) {
    auto w = make_window<WINCLICKS>();
    w->SIZE(QSize(400, 300));
    auto* lv = new LISTVIEW(w.get(), 7, QRect(0, 0, 200, 100));
    lv->NAMESYM("LVDATA");
    lv->ADDCOLUMN({"KODE", "Kode", 8, 1});
    for (const char* k : {"A", "B"}) {
        LISTVIEWITEM row;
        row.SETVALUE("KODE", k);
        lv->ADDITEM(row);
    }
    auto* lb = new LISTBOX(w.get(), 8, QRect(0, 110, 200, 60));
    lb->NAMESYM("LBDATA");
    lb->ADDITEM("One");
    auto* tree = new TREEVIEW(w.get(), 9, QRect(210, 0, 180, 200));
    tree->NAMESYM("TREE");
    TREEVIEWITEM* root = tree->ADDITEM(nullptr, "ROOT", "Root");
    w->SHOW();
    QApplication::processEvents();

    // A double click as the user makes it: a click, then the second press.
    auto dclick = [](QWidget* on, QPoint at) {
        QTest::mouseClick(on, Qt::LeftButton, {}, at);
        QTest::mouseDClick(on, Qt::LeftButton, {}, at);
    };
    QTreeView* v = lv->view();
    const QModelIndex second = v->model()->index(1, 0);
    dclick(v->viewport(), v->visualRect(second).center());
    QListWidget* l = lb->list();
    dclick(l->viewport(), l->visualItemRect(l->item(0)).center());
    QTreeWidget* t = tree->tree();
    const QPoint onRoot = t->visualItemRect(root->node).center();
    dclick(t->viewport(), onRoot);
    emit t->customContextMenuRequested(onRoot);
    emit t->customContextMenuRequested(QPoint(5, 190));  // below the items
    // A double click below the rows is no row's.
    dclick(v->viewport(), QPoint(5, v->viewport()->height() - 3));
    EXPECT_EQ(w->seen, (std::vector<std::string>{"LV:LVDATA:2", "LB:LBDATA", "TVDBL:ROOT", "TVRCLICK:ROOT",
                                                 "TVRCLICK:none"}));
}
