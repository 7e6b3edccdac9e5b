// The main menu: captions in both languages, the period and inventory items, the
// tool bar and the accelerators; the menu rights from a rights string; the allowed
// account list.

#include "kv_test_paths.h"
#include <gtest/gtest.h>

#include "shell/menurights.h"
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QDir>
#include <QImage>
#include <QToolBar>
#include <set>

#include "shell/startmenu.h"
#include "platform/gui/picture.h"
#include "db/settings/dbkontro.h"
#include "shell_fixture.h"

namespace {

// One row of the caption table: the language to set, the item id and the exact caption expected,
// including the tab and key text where the item has one.
struct CaptionCase {
    int language;
    int id;
    const char* caption;
};

}  // namespace

TEST_F(ShellTest, MenuCaptionsFollowTheLanguageOfTheBuild) {
    const CaptionCase cases[] = {
        {2, 30258, "&Application"},
        {1, 30258, "&Aplikasi"},
        {2, 30301, "&Journal and Reports"},
        {1, 30301, "&Jurnal dan Laporan"},
        {2, 30274, "Chart Of Account\tF4"},
        {1, 30274, "Kode Perkiraan\tF4"},
        {2, 30341, "Help Index"},
        {1, 30341, "Help atau Bantuan"},
        {1, 30259, "User Profile"},
        {2, 30270, "Log Off\tAlt+F10"},
        {1, 30271, "Exit\tAlt+F4"},
        {1, 30348, "Download Team Viewer"},
        {2, 30318, "Report in 12 (Twelve) Months"},
        {1, 30312, "Proses Laporan\tF9"},
        {2, 30285, "Go to Account: January "},  // no settings yet: no year
        {1, 30296, "Masuk ke Pembukuan: Desember "},
        {2, 30283, "Back to Year of Account: "},
        {2, 30305, "Inventories Value"},
        {1, 30305, "Saldo Persediaan"},
    };
    for (const CaptionCase& c : cases) {
        // The language is set before the menu is built, and each row builds its own menu, so the
        // rows can mix languages in any order.
        LANGUAGESET(c.language);
        STARTMENU menu;
        EXPECT_EQ(menu.CAPTION(c.id), c.caption) << c.id << " language " << c.language;
    }
}

// The five main menus open from the keyboard as on every desktop: each with Alt and
// its own letter (no two alike, in either language), F10 the first.
TEST_F(ShellTest, MainMenusOpenWithTheirAltLetterAndF10) {
    // Each pass opens a shell in its language and takes it down again at the end, so the second
    // language does not meet windows or menus of the first.
    for (const int language : {1, 2}) {
        LANGUAGESET(language);
        STARTSHELLWINDOW& s = open_shell();
        QMainWindow* mw = s.mainwindow();
        ASSERT_NE(mw, nullptr);
        activate(mw);
        QMenuBar* bar = mw->menuBar();
        ASSERT_EQ(bar->actions().size(), 5);
        // Letters already used in this language. insert() returns false in second for a repeated
        // letter, which is how two menus with the same Alt key are caught.
        std::set<QChar> letters;
        for (QAction* top : bar->actions()) {
            const QString text = top->text();
            // Index of the mnemonic mark: "&Application" gives 0 and so the letter A. The check
            // that it is not -1 must come before text[amp + 1] is read.
            const int amp = text.indexOf(u'&');
            ASSERT_GE(amp, 0) << text.toStdString();
            const QChar letter = text[amp + 1].toUpper();
            EXPECT_TRUE(letters.insert(letter).second) << text.toStdString() << " language " << language;
            // The key goes to the widget that has the focus, as a real key press would; with no
            // focus widget the main window takes it.
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : mw;
            // The Qt key codes of the letters run in alphabetical order, so J is Key_A + 9. This
            // holds only for mnemonics from A to Z.
            QTest::keyClick(focus, Qt::Key(Qt::Key_A + (letter.unicode() - u'A')), Qt::AltModifier);
            EXPECT_EQ(QApplication::activePopupWidget(), top->menu()) << text.toStdString();
            while (QWidget* p = QApplication::activePopupWidget()) QTest::keyClick(p, Qt::Key_Escape);
            // After its popup closes, a menu bar can keep the keyboard focus. Another Esc gives it
            // back, so the next Alt letter starts from the normal state.
            if (QApplication::focusWidget() == bar) QTest::keyClick(bar, Qt::Key_Escape);
        }
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : mw, Qt::Key_F10);
        EXPECT_EQ(QApplication::activePopupWidget(), bar->actions().first()->menu());
        while (QWidget* p = QApplication::activePopupWidget()) QTest::keyClick(p, Qt::Key_Escape);
        // Cleared before close(). The shell is then released and the events settled before the
        // next language opens another one.
        s.LQUERYEXIT = false;
        if (s.qwidget()) s.qwidget()->close();
        shell.reset();
        settle();
    }
}

TEST_F(ShellTest, PeriodItemsCarryTheActiveYearAndInventoryItemItsFlag) {
    // The settings object is filled by hand without loading anything. Installing it hands back the
    // one in place before, which is put back at the end so later tests see their own settings.
    auto k = std::make_unique<DBKONTRO>(DBKONTRO::Unloaded{});
    k->WAKTIFTAHUN = 2024;
    k->LPERSBULANAN = false;
    auto previous = dbkontro_install(std::move(k));
    LANGUAGESET(2);
    {
        // The menu lives in an inner block, so it is gone before the settings it was built with
        // are replaced.
        STARTMENU menu;
        // The year items are worked out from the active year: 2024 - 1 = 2023 here and 2024 + 1 =
        // 2025 for item 30298, while the month items carry 2024 itself.
        EXPECT_EQ(menu.CAPTION(30283), "Back to Year of Account: 2023");
        EXPECT_EQ(menu.CAPTION(30287), "Go to Account: March 2024");
        EXPECT_EQ(menu.CAPTION(30298), "Go to Year of Account: 2025");
        EXPECT_EQ(menu.NAMEOF(30295), "SISTEMSETUP_MASUKNOPEMBER");
        // With the monthly flag off, the inventory item and its tool tip read "---". Without any
        // settings installed the same item keeps its normal caption, as the caption table above
        // expects.
        EXPECT_EQ(menu.CAPTION(30305), "---");
        EXPECT_EQ(menu.TOOLBARTIP(30305), "---");
    }
    dbkontro_install(std::move(previous));
}

TEST_F(ShellTest, ToolBarStartsDisabledAndTipsAreTheItemCaptions) {
    LANGUAGESET(2);
    STARTMENU menu;
    const int ids[] = {30271, 30265, 30274, 30277, 30304, 30305, 30307, 30310, 30312, 30320, 30321};
    for (int id : ids) {
        // The disabled state must be read before TOOLBARENABLEALL below, which switches on every
        // id of this list.
        EXPECT_FALSE(menu.TOOLBARENABLED(id)) << id;
        EXPECT_EQ(menu.TOOLBARTIP(id), menu.CAPTION(id)) << id;
    }
    menu.TOOLBARENABLEALL();
    for (int id : ids) EXPECT_TRUE(menu.TOOLBARENABLED(id)) << id;
}

// Each button shows its picture of the strip GLTOOLBAR (64 x 64 squares, picture n the
// n-th from the left): the exit button the square of picture 5.
TEST_F(ShellTest, ToolBarButtonsShowTheirPicturesOfTheStrip) {
    STARTMENU menu;
    const QImage strip = resource_picture(RESOURCEID{"GLTOOLBAR", {}}).toImage();
    // 1024 x 64 pixels give 16 squares, pictures 0 to 15. The copy further down relies on this
    // size: picture 5 starts at x = 5 * 64 = 320.
    ASSERT_EQ(strip.size(), QSize(1024, 64));
    std::set<QRgb> seen;
    for (const TOOLBARBUTTON& b : STARTMENUTOOLBAR()) {
        // Table entries with id 0 have no command whose tool tip could be looked up, so they are
        // passed over.
        if (!b.id) continue;
        QAction* a = nullptr;
        // The action is found by its tool tip, the text shared by the table id and the button. Two
        // buttons with the same tip could not be told apart here.
        for (QAction* x : menu.toolbar()->actions())
            if (x->toolTip().toStdString() == menu.TOOLBARTIP(b.id)) a = x;
        ASSERT_NE(a, nullptr) << b.id;
        // QImage comparison also takes the pixel format into account, so the icon's image is
        // brought to the format of the strip before the two are compared.
        const QImage face = a->icon().pixmap(QSize(64, 64)).toImage().convertToFormat(strip.format());
        ASSERT_EQ(face.size(), QSize(64, 64)) << b.id;
        EXPECT_EQ(face, strip.copy(b.picture * 64, 0, 64, 64)) << b.id;
    }
}

// A disabled tool button shows its picture greyed: paler than the enabled one, yet
// not blank (the picture's shapes stay). Pictures of the bar both ways are kept.
TEST_F(ShellTest, DisabledToolButtonsShowTheirPicturesGreyed) {
    STARTSHELLWINDOW& s = open_shell();
    QToolBar* bar = s.MENU()->toolbar();
    ASSERT_NE(bar, nullptr);
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    // Creating "." makes the screenshot directory itself, parents included, and succeeds when it
    // already exists. QPixmap::save would not create it.
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    // The exit button: grabbed disabled (as before a login) and enabled.
    QAction* exit = nullptr;
    for (QAction* x : bar->actions())
        if (x->toolTip().toStdString() == s.MENU()->TOOLBARTIP(30271)) exit = x;
    ASSERT_NE(exit, nullptr);
    QWidget* button = bar->widgetForAction(exit);
    ASSERT_NE(button, nullptr);
    // The order is state, settle, grab, for the disabled and then the enabled picture. A grab
    // taken before settling could still show the former state.
    s.MENU()->TOOLBARDISABLEALL();
    settle();
    ASSERT_FALSE(button->isEnabled());
    bar->grab().save(dir.filePath(QStringLiteral("shell_toolbar_disabled.png")));
    s.qwidget()->grab().save(dir.filePath(QStringLiteral("shell_main_toolbar_disabled.png")));
    const QImage off = button->grab().toImage();
    s.MENU()->TOOLBARENABLEALL();
    settle();
    bar->grab().save(dir.filePath(QStringLiteral("shell_toolbar_enabled.png")));
    const QImage on = button->grab().toImage();
    ASSERT_EQ(off.size(), on.size());
    // The greyed face keeps the picture's shape (pixels other than the button's ground)
    // but none of its colour.
    const auto count = [](const QImage& img) {
        // The pixel at (1, 1) stands for the button's ground; each pixel of another colour counts
        // as part of the picture's shape.
        const QRgb ground = img.pixel(1, 1);
        int shape = 0, saturated = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.rgb() != ground) ++shape;
                // The brightness limit keeps near-black pixels out: RGB (10, 0, 0) has full
                // saturation 255 but a value of only 10, and looks black rather than coloured.
                if (c.hsvSaturation() > 120 && c.value() > 60) ++saturated;
            }
        return std::pair<int, int>(shape, saturated);
    };
    const auto [offShape, offSaturated] = count(off);
    const auto [onShape, onSaturated] = count(on);
    // The enabled button must first prove to have colour, or the comparison of saturation below
    // would mean nothing. With 1000 coloured pixels enabled, the disabled one may have at most 99.
    EXPECT_GT(onSaturated, 200);
    EXPECT_GT(offShape, onShape / 2) << "the disabled button is blank";
    EXPECT_LT(offSaturated, onSaturated / 10) << "the disabled button is not greyed";
}

TEST_F(ShellTest, AcceleratorTableNamesTheKeyedCommands) {
    STARTMENU menu;
    std::map<QString, std::string> got;
    // The map is keyed by the key's text, so a key listed twice would keep its last command.
    for (const MENUACCELERATOR& a : MAINMENU_ACCELERATOR()) got[a.key.toString()] = menu.NAMEOF(a.id);
    EXPECT_EQ(got[QStringLiteral("Alt+F10")], "MENU_LOGOFF");
    EXPECT_EQ(got[QStringLiteral("Alt+F4")], "MENU_EXIT");
    EXPECT_EQ(got[QStringLiteral("F4")], "SISTEMSETUP_KODEPERKIRAAN");
    EXPECT_EQ(got[QStringLiteral("F7")], "JURNAL_JURNAL");
    EXPECT_EQ(got[QStringLiteral("F8")], "JURNAL_BUKUBESAR");
    EXPECT_EQ(got[QStringLiteral("Ctrl+F8")], "JURNAL_ARUSKAS");
    EXPECT_EQ(got[QStringLiteral("F9")], "JURNAL_LAPORAN");
    EXPECT_EQ(got[QStringLiteral("F5")], "PAJAK_KARYAWAN");
    EXPECT_EQ(got[QStringLiteral("F6")], "PAJAK_GAJIAN");
    // operator[] above adds an empty entry for a missing key, which fails its own comparison. The
    // size therefore catches keys beyond the nine named here.
    EXPECT_EQ(got.size(), 9u);
}

// ---------------------------------------------------------------- rights

namespace {
// Builds a rights string of 31 characters, all '0' except the given positions. Positions count
// from 1, so rights_with({18}) sets index 17. They must lie between 1 and 31, as the index is not
// checked.
std::string rights_with(std::initializer_list<int> positions) {
    std::string r(31, '0');
    for (int p : positions) r[static_cast<size_t>(p - 1)] = '1';
    return r;
}
}  // namespace

TEST_F(ShellTest, OnlyJournalRightGreysEveryOtherGuardedItemInBothLanguages) {
    for (int language : {1, 2}) {
        LANGUAGESET(language);
        STARTMENU menu;
        // Right 18 alone enables item 30304. The last argument is false here and leaves the help
        // index 30341 disabled; the next test passes true and expects it enabled.
        MENURIGHTSAPPLY(menu, rights_with({18}), false);
        EXPECT_TRUE(menu.ISENABLED(30304));
        for (int id : {30259, 30262, 30264, 30265, 30267, 30268, 30273, 30274, 30276, 30277, 30279, 30281,
                       30300, 30302, 30307, 30308, 30310, 30311, 30312, 30313, 30318, 30320, 30321, 30324,
                       30325, 30326, 30329, 30330, 30332, 30333, 30335, 30338, 30339, 30360})
            EXPECT_FALSE(menu.ISENABLED(id)) << id << " language " << language;
        // These items are not tied to a right: they stay enabled although the string grants only
        // right 18.
        for (int id : {30270, 30271, 30322, 30327, 30336, 30343, 30344, 30346, 30348, 30350})
            EXPECT_TRUE(menu.ISENABLED(id)) << id;
        EXPECT_FALSE(menu.ISENABLED(30341));  // no help page
    }
}

TEST_F(ShellTest, EitherOfTwoRightsEnablesAnItem) {
    struct Case {
        int right;
        int item;
    } cases[] = {{4, 30265}, {5, 30265}, {8, 30273}, {9, 30273}, {10, 30274}, {11, 30274}, {22, 30310}, {22, 30311}};
    // A new menu for each row, so an item can only be enabled by the single right of that row.
    // Rights 4 and 5 each open 30265 alone, and right 22 opens two items.
    for (const Case& c : cases) {
        STARTMENU menu;
        MENURIGHTSAPPLY(menu, rights_with({c.right}), true);
        EXPECT_TRUE(menu.ISENABLED(c.item)) << "right " << c.right << " item " << c.item;
        EXPECT_TRUE(menu.ISENABLED(30341));
    }
}

TEST_F(ShellTest, FewerRightsAfterAnotherLoginGreyWhatTheNewUserLacks) {
    STARTMENU menu;
    MENURIGHTSAPPLY(menu, all_rights(), true);
    EXPECT_TRUE(menu.ISENABLED(30259));
    // The same menu is used again on purpose: applying rights must also switch off what an earlier
    // call switched on, not only add to it.
    MENURIGHTSAPPLY(menu, rights_with({18}), true);
    EXPECT_FALSE(menu.ISENABLED(30259));
    EXPECT_FALSE(menu.ISENABLED(30274));
}

TEST_F(ShellTest, PeriodItemsFollowActiveMonthStartMonthAndRight16) {
    DBKONTRO k{DBKONTRO::Unloaded{}};
    k.WAKTIFTAHUN = 2024;
    k.WAKTIFBULAN = 5;
    k.WSTARTBULAN = 4;
    k.LPROTECT = true;
    STARTMENU menu;
    LOADSECLEVELEX(menu, rights_with({16}), &k, false);
    // Month m is item 30284 + m, so January is 30285. With start month 4 and active month 5, April
    // and June to December are enabled: May is already active and January to March lie before the
    // start.
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(menu.ISENABLED(30284 + m), m >= 4 && m != 5) << "month " << m;
    EXPECT_FALSE(menu.ISENABLED(30298));
    EXPECT_FALSE(menu.ISENABLED(30283));
    EXPECT_TRUE(menu.ISCHECKED(30300));

    // The active month, the protect flag and the last argument change together, so the
    // expectations below belong to this combination. December is now the active month and its item
    // goes off, while the items of the next and previous year come on.
    k.WAKTIFBULAN = 12;
    k.LPROTECT = false;
    LOADSECLEVELEX(menu, rights_with({16}), &k, true);
    EXPECT_TRUE(menu.ISENABLED(30298));
    EXPECT_FALSE(menu.ISENABLED(30296));
    EXPECT_TRUE(menu.ISENABLED(30283));
    EXPECT_FALSE(menu.ISCHECKED(30300));

    LOADSECLEVELEX(menu, rights_with({18}), &k, true);
    // Without right 16 the whole period range is off. Not every id between the two year items has
    // to exist, so HASITEM is asked first.
    for (int id = 30283; id <= 30298; ++id)
        if (menu.HASITEM(id)) {
            EXPECT_FALSE(menu.ISENABLED(id)) << id;
        }
}

TEST_F(ShellTest, InventoryItemNeedsRight19AndTheMonthlyFlag) {
    DBKONTRO k{DBKONTRO::Unloaded{}};
    STARTMENU menu;
    // Both conditions are tried in turn on one menu: the right without the flag, both together,
    // then the flag without the right. Only both together enable the item.
    k.LPERSBULANAN = false;
    LOADSECLEVELEX2(menu, rights_with({19}), &k);
    EXPECT_FALSE(menu.ISENABLED(30305));
    k.LPERSBULANAN = true;
    LOADSECLEVELEX2(menu, rights_with({19}), &k);
    EXPECT_TRUE(menu.ISENABLED(30305));
    LOADSECLEVELEX2(menu, rights_with({18}), &k);
    EXPECT_FALSE(menu.ISENABLED(30305));
}

TEST(MenuRights, AllowedAccountsAreTheNumbersClosedBySemicolons) {
    EXPECT_EQ(securityperkir_plain("12;40;7;"), (std::vector<long long>{12, 40, 7}));
    // Only a semicolon completes a number, so the 40 at the end is dropped, and leading blanks do
    // not matter.
    EXPECT_EQ(securityperkir_plain("  12;40  "), (std::vector<long long>{12}));
    // An entry that is not a number is not skipped: it yields 0 and keeps its place in the list.
    EXPECT_EQ(securityperkir_plain("x;5;"), (std::vector<long long>{0, 5}));
    EXPECT_TRUE(securityperkir_plain("").empty());
    EXPECT_TRUE(securityperkir_plain("   ").empty());
}

TEST(MenuRights, RightPositionsAreOneBasedAndShortStringsGrantNothingBeyond) {
    EXPECT_TRUE(MENURIGHT("1", 1));
    // Position p is read from index p - 1. Positions past the end of the string, and position 0,
    // count as not granted.
    EXPECT_FALSE(MENURIGHT("1", 2));
    EXPECT_FALSE(MENURIGHT("01", 1));
    EXPECT_TRUE(MENURIGHT("01", 2));
    EXPECT_FALSE(MENURIGHT("1", 0));
}
