#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

#include "gui/button/tabcontrol.h"
#include "gui/window/dialogwindow.h"
#include "platform/gui/buttons.h"
#include "platform/gui/edits.h"
#include "window/gui_fixture.h"

namespace {
class WINTABS : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINTABS)
public:
    WINTABS() : _DIALOGWINDOW(nullptr, "WinTabs", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(300, 200));
        tabs = new _TABCONTROL(this, 101, QRect(5, 5, 280, 180));
        tabs->APPENDTAB("PAGE1", "&Umum", 3);
        tabs->APPENDTAB("PAGE2", "&Pajak", 7);
        tabs->APPENDTAB("PAGE3", "&Akun");
    }
    _TABCONTROL* tabs = nullptr;
};
}  // namespace

TEST_F(GuiTest, TabControlNavigationCaptionsSymbolsAndImages) {
    auto w = make_window<WINTABS>();
    _TABCONTROL& t = *w->tabs;
    for (const char* p : {"PAGE1", "PAGE2", "PAGE3"}) {
        EXPECT_TRUE(t.ISTABEXIST(p));
        EXPECT_EQ(t.TABIMAGE(p), 1) << p;  // whatever image was asked for
    }
    EXPECT_FALSE(t.ISTABEXIST("NONE"));
    EXPECT_EQ(t.SELECTEDTAB(), "PAGE1");
    t.GOTOPREVTAB();
    EXPECT_EQ(t.SELECTEDTAB(), "PAGE1");
    t.GOTONEXTTAB();
    EXPECT_EQ(t.SELECTEDTAB(), "PAGE2");
    EXPECT_EQ(t.TABIMAGE("PAGE2"), 5);  // the selected tab: open book
    EXPECT_EQ(t.TABIMAGE("PAGE1"), 1);
    t.GOTONEXTTAB();
    t.GOTONEXTTAB();
    EXPECT_EQ(t.SELECTEDTAB(), "PAGE3");
    EXPECT_EQ(t.TABIMAGE("PAGE3"), 5);
    EXPECT_EQ(t.TABIMAGE("PAGE2"), 1);
    t.SELECTTAB("PAGE1");  // the program's selection follows the same rule
    EXPECT_EQ(t.TABIMAGE("PAGE1"), 5);
    EXPECT_EQ(t.TABIMAGE("PAGE3"), 1);

    EXPECT_FALSE(t.SETTABCAPTION("NONE", "x"));
    EXPECT_TRUE(t.SETTABCAPTION("PAGE2", "&Tax && Fees"));
    EXPECT_EQ(t.GETTABCAPTION("PAGE2"), "&Tax && Fees");
    EXPECT_EQ(t.tabs()->tabToolTip(1).toStdString(), "Tax  Fees");
    EXPECT_EQ(t.GETTABCAPTION("NONE"), "");

    EXPECT_EQ(t.SETTABSYMBOL("NONE", "X"), 0);
    EXPECT_EQ(t.SETTABSYMBOL("PAGE2", "TAX"), 2);
    EXPECT_TRUE(t.ISTABEXIST("TAX"));
    EXPECT_FALSE(t.ISTABEXIST("PAGE2"));
    t.GOTONEXTTAB();
    EXPECT_EQ(t.SELECTEDTAB(), "TAX");
    EXPECT_EQ(t.TABPAGES(), (std::vector<std::string>{"PAGE1", "TAX", "PAGE3"}));
}

#include "platform/gui/picture.h"
#include "util/iconlist.h"

TEST_F(GuiTest, TabsShowTheSharedListsIcons) {
    auto w = make_window<WINTABS>();
    _TABCONTROL& t = *w->tabs;
    IconList& list = *GLOBALIMAGELIST();
    auto shows = [&](int index, int image) {
        return t.tabs()->tabIcon(index).cacheKey() == list.icon(image).cacheKey();
    };
    EXPECT_TRUE(shows(0, 1));
    EXPECT_TRUE(shows(2, 1));
    t.SELECTTAB("PAGE3");
    EXPECT_TRUE(shows(2, 5));
    EXPECT_TRUE(shows(0, 1));
    t.SETTABSYMBOL("PAGE3", "LAST");  // the icon stays with the renamed tab
    EXPECT_TRUE(shows(2, 5));
    // The list holds the program's own book pictures.
    EXPECT_EQ(list.icon(1).pixmap(16, 16).toImage(),
              resource_picture(RESOURCEID{"ICON_BOOK", {}}).scaled(16, 16).toImage());

    // A second tab control goes; the shared list serves the others on.
    {
        auto other = make_window<WINTABS>();
    }
    EXPECT_FALSE(list.icon(5).isNull());
    auto again = make_window<WINTABS>();
    EXPECT_TRUE(again->tabs->tabs()->tabIcon(0).cacheKey() == list.icon(1).cacheKey());
}

namespace {
class WINTABPAGE : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINTABPAGE)
public:
    explicit WINTABPAGE(WINDOW* owner) : _DIALOGWINDOW(owner, "WinTabPage", false) {}
    void SHOW(int showState = sw::SHOWNORMAL) override {
        ++shown;
        _DIALOGWINDOW::SHOW(showState);
    }
    int shown = 0;
};
}  // namespace

TEST_F(GuiTest, PageWindowsFillTheirTabsAndShowWhenSelected) {
    auto w = make_window<WINTABS>();
    auto one = make_window<WINTABPAGE>(w.get());
    auto two = make_window<WINTABPAGE>(w.get());
    _TABCONTROL& t = *w->tabs;
    QWidget* holder = t.APPENDTAB("PAGE4", "&Saldo", one.get());
    t.APPENDTAB("PAGE5", "&Bank", two.get());
    EXPECT_EQ(one->qwidget()->parentWidget(), holder);
    EXPECT_EQ(t.TABPAGE("PAGE5"), two.get());
    EXPECT_EQ(t.TABPAGE("PAGE1"), nullptr);
    EXPECT_EQ(t.TABIMAGE("PAGE5"), 1);
    EXPECT_EQ(two->shown, 0);
    t.SELECTTAB("PAGE5");
    EXPECT_EQ(two->shown, 1);
    EXPECT_EQ(one->shown, 0);
    t.SETTABSYMBOL("PAGE4", "SALDO");
    t.SELECTTAB("SALDO");
    EXPECT_EQ(one->shown, 1);

    EXPECT_TRUE(t.SETCAPTION("SALDO", "&Balance"));
    EXPECT_EQ(t.GETTABCAPTION("SALDO"), "&Balance");
    EXPECT_FALSE(t.SETCAPTION("NONE", "x"));
    // The pages go before the tab control's window.
    two.reset();
    one.reset();
}

namespace {
// A page that is a window of its own, made after the tab control and moved onto it,
// as the list windows build their pages.
class WINKEYTABPAGE : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINKEYTABPAGE)
public:
    explicit WINKEYTABPAGE(WINDOW* owner) : _DIALOGWINDOW(owner, "WinKeyTabPage", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(260, 120));
        first = new SINGLELINEEDIT(this, 201, QRect(5, 5, 100, 20));
        second = new SINGLELINEEDIT(this, 202, QRect(5, 30, 100, 20));
    }
    SINGLELINEEDIT* first = nullptr;
    SINGLELINEEDIT* second = nullptr;
};

class WINKEYTABHOST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINKEYTABHOST)
public:
    WINKEYTABHOST() : _DIALOGWINDOW(nullptr, "WinKeyTabHost", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(320, 240));
        before = new SINGLELINEEDIT(this, 101, QRect(5, 5, 100, 20));
        tabs = new _TABCONTROL(this, 102, QRect(5, 30, 300, 170));
        after = new PUSHBUTTON(this, 103, QRect(5, 205, 60, 24), "OK");
    }
    void POSTINIT() override {
        page = make_window<WINKEYTABPAGE>(this);
        tabs->APPENDTAB("RATES", "Kurs", page.get());
        QWidget* plain = tabs->APPENDTAB("NOTE", "Catatan");
        note = new QLineEdit(plain);
        note->setGeometry(5, 5, 100, 20);
        _DIALOGWINDOW::POSTINIT();
    }
    SINGLELINEEDIT* before = nullptr;
    _TABCONTROL* tabs = nullptr;
    PUSHBUTTON* after = nullptr;
    std::unique_ptr<WINKEYTABPAGE> page;
    QLineEdit* note = nullptr;
};
}  // namespace

TEST_F(GuiTest, TabAndShiftTabLeaveTheTabBarIntoItsPageAndBack) {
    auto w = make_window<WINKEYTABHOST>();
    activate(w->qwidget());
    QTabBar* bar = w->tabs->tabs()->tabBar();
    struct Case {
        const char* tab;
        std::function<QWidget*()> first;
    } cases[] = {
        {"RATES", [&] { return static_cast<QWidget*>(w->page->first->line_edit()); }},
        {"NOTE", [&] { return static_cast<QWidget*>(w->note); }},
    };
    for (const Case& c : cases) {
        w->tabs->SELECTTAB(c.tab);
        bar->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), bar);
        QTest::keyClick(bar, Qt::Key_Tab);
        QWidget* first = c.first();
        EXPECT_TRUE(first == QApplication::focusWidget() || first->isAncestorOf(QApplication::focusWidget()))
            << c.tab << ": " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), bar) << c.tab;
    }
}
