/*
 * Checks the life of dialogs and data windows, from the order of their construction to the way
 * they close, with small window classes that log which of their hooks are called. A test builds a
 * window through make_window, sends it keys, messages or direct calls, lets posted events run and
 * compares the log or the state of the controls. Message boxes are not shown but recorded in the
 * fixture's rec, and menus are answered in advance through a test hook. The later tests place data
 * windows in the work area of a host window and follow size, focus and ownership there. The last
 * one makes sure that boxes, menus and open lists over a dialog keep their own keys.
 */
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>

#include "gui/window/datawindow.h"
#include "gui/window/dialogwindow.h"
#include "gui/window/popup.h"
#include "gui/window/window_ext.h"
#include "gui_fixture.h"
#include "platform/gui/menu.h"
#include "util/kvreg.h"
#include "util/msgbox.h"

namespace {

// A dialog that records the steps of its life.
class WINTESTDIALOG : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINTESTDIALOG)
public:
    // The log is borrowed and may be null. A test that passes one has to keep it alive longer than
    // the dialog, which writes to it as long as it lives.
    WINTESTDIALOG(WINDOW* owner, bool modal = false, std::vector<std::string>* log = nullptr)
        : _DIALOGWINDOW(owner, "WinTestDialog", modal), log_(log) {}
    void PREINIT() override { note("PREINIT"); _DIALOGWINDOW::PREINIT(); }
    void INIT() override {
        // The base goes first: INITDB has been noted by the time it returns, so a form can rely on
        // its tables when it makes its controls.
        _DIALOGWINDOW::INIT();
        note("controls");
        SIZE(QSize(200, 100));
        edit1 = new SINGLELINEEDIT(this, 101, QRect(5, 5, 100, 20));
        edit1->NAMESYM("EDIT1");
        edit2 = new SINGLELINEEDIT(this, 102, QRect(5, 30, 100, 20));
        edit2->NAMESYM("EDIT2");
        ok = new PUSHBUTTON(this, 103, QRect(5, 60, 60, 24), "OK");
        ok->NAMESYM("BUTTONOK");
        // Bears the same name as the button. This is how a click finds its handler, after
        // BUTTONSCLICK has been told.
        ADDMETHOD("BUTTONOK", [this] { note("BUTTONOK"); });
        ADDMETHOD("FIRST", [this] { note("FIRST"); });
        ADDMETHOD("SECOND", [this] { note("SECOND"); });
    }
    void POSTINIT() override { note("POSTINIT"); _DIALOGWINDOW::POSTINIT(); }
    Hook INITDB() override { note("INITDB"); return Hook::Ran; }
    Hook DOAFTERACTIVE() override { ++afteractive; note("DOAFTERACTIVE"); return Hook::Ran; }
    void BUTTONSCLICK(const std::string& name, const std::string&) override { note("BUTTONSCLICK " + name); }
    void EVENT_EDITCHANGE(int id) override { changes.push_back(id); }
    Hook CHECKSYSMENUEXTRA1() override { note("EXTRA1"); return Hook::Ran; }
    void note(const std::string& s) { if (log_) log_->push_back(s); }
    // These two give the tests write access to flags that are not public in the base.
    bool& allow_esc() { return LALLOWEDESCEXIT; }
    bool& esc_always() { return LESCEXITALWAYS; }

    SINGLELINEEDIT* edit1 = nullptr;
    SINGLELINEEDIT* edit2 = nullptr;
    PUSHBUTTON* ok = nullptr;
    int afteractive = 0;
    std::vector<int> changes;

private:
    std::vector<std::string>* log_;
};

class WINOUTER : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINOUTER)
public:
    explicit WINOUTER(WINDOW* owner) : _DIALOGWINDOW(owner, "WinOuter", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(600, 400));
        // Three of the program's own buttons, at x 5, 65 and 125. They are the kind that is dimmed
        // while a modal dialog is open over the window.
        for (int i = 0; i < 3; ++i) buttons.push_back(new _PUSHBUTTONBASE(this, 200 + i, QRect(5 + 60 * i, 5, 55, 24), "B"));
        plain = new PUSHBUTTON(this, 210, QRect(5, 40, 55, 24), "P");
    }
    std::vector<_PUSHBUTTONBASE*> buttons;
    PUSHBUTTON* plain = nullptr;
};

class WINDATA : public _DATAWINDOW {
    KV_WINDOW_CLASS(WINDATA)
public:
    explicit WINDATA(WINDOW* owner) : _DATAWINDOW(owner) {}
    void INIT() override {
        _DATAWINDOW::INIT();
        edit = new SINGLELINEEDIT(this, 101, QRect(5, 5, 100, 20));
    }
    SINGLELINEEDIT* edit = nullptr;
};

// A typed edit as the window bases see it.
class MandatoryEdit : public _SINGLELINEEDITBASE {
public:
    using _SINGLELINEEDITBASE::_SINGLELINEEDITBASE;
    // The three overrides answer what the window base asks when the focus leaves: whether a value
    // is required, whether there is one, and what to put back.
    bool NOTALLOWEMPTY() const override { return mandatory; }
    bool VALUE_EMPTY() const override { return TEXTVALUE().empty(); }
    void GOTO_LASTLOSTFOCUSVALUE() override { TEXTVALUE(last); }
    bool mandatory = true;
    std::string last = "LAST";
};

}  // namespace

using Dialog = WINTESTDIALOG;

TEST_F(GuiTest, ConstructionRunsInThePlatformOrder) {
    std::vector<std::string> log;
    auto dlg = make_window<Dialog>(nullptr, false, &log);
    EXPECT_EQ(log, (std::vector<std::string>{"PREINIT", "INITDB", "controls", "POSTINIT"}));
    EXPECT_TRUE(dlg->POSTINITED);
    // The two edits and the button. The list is filled while the window is built; a control added
    // later is not in it until it is filled again.
    EXPECT_EQ(dlg->AMYCONTROLS.size(), 3u);
    EXPECT_EQ(dlg->NAMESYM(), "WINTESTDIALOG");
    EXPECT_EQ(dlg->ICONSM(), "ICON_MONEY");
}

// Centres agree to within the frame the window system adds once a window is shown.
static void expect_centred(const QRect& area, QWidget* w) {
    // Centres are compared and not corners, so windows of different sizes can be checked against
    // the same area.
    QPoint d = area.center() - w->frameGeometry().center();
    EXPECT_LE(std::abs(d.x()), 3) << d.x();
    EXPECT_LE(std::abs(d.y()), 3) << d.y();
}

TEST_F(GuiTest, CentresOverItsOwnerOrTheWorkArea) {
    QRect wa(0, 0, 1000, 800);
    WINDOW::set_work_area_for_tests(&wa);
    auto outer = make_window<WINOUTER>(nullptr);
    // Without centring, the owner stays at (100, 100) when it is shown, away from the middle of
    // the work area. Otherwise both ways of centring would give nearly the same place.
    outer->SETSTYLE(ws::DS_CENTER, false);
    outer->qwidget()->move(100, 100);
    outer->SHOW();
    auto small = make_window<Dialog>(outer.get());
    small->SHOW();
    expect_centred(outer->qwidget()->frameGeometry(), small->qwidget());
    // The owner starts at 100 and is 600 wide, so its middle is at 400 and a dialog 200 wide
    // begins near 300. Centred in the work area of 1000 it would begin near 400.
    EXPECT_LT(small->qwidget()->x(), 400);  // over the owner, not the work area

    auto wide = make_window<Dialog>(outer.get());
    wide->SIZE(QSize(700, 100));  // wider than its owner: the work area
    wide->SHOW();
    expect_centred(wa, wide->qwidget());

    auto lone = make_window<Dialog>(nullptr);
    lone->SHOW();
    expect_centred(wa, lone->qwidget());
}

TEST_F(GuiTest, EscEndsTheDialogWithResultZeroUnlessItsFlagsForbid) {
    struct Case { bool allow; bool sysmenu; bool always; bool ends; };
    // Esc ends the dialog when it is allowed and either the window has its system menu or the
    // always flag is set. The always flag makes up for a missing system menu but not for a missing
    // permission, as the last row shows.
    const Case cases[] = {
        {true, true, false, true},
        {false, true, false, false},
        {true, false, false, false},
        {true, false, true, true},
        {false, false, true, false},
    };
    for (const Case& c : cases) {
        auto dlg = make_window<Dialog>(nullptr);
        dlg->allow_esc() = c.allow;
        dlg->esc_always() = c.always;
        dlg->SETSTYLE(ws::SYSMENU, c.sysmenu);
        // Any result other than 0, so that the check below sees Esc overwrite it.
        dlg->RESULT(7);
        activate(dlg->qwidget());
        dlg->edit1->SETFOCUS();
        // Press and release both go to the dialog, because a release without its press there is
        // ignored.
        QTest::keyPress(dlg->edit1->qwidget(), Qt::Key_Escape);
        QTest::keyRelease(dlg->edit1->qwidget(), Qt::Key_Escape);
        EXPECT_EQ(dlg->ENDDIALOG(), c.ends) << c.allow << c.sysmenu << c.always;
        EXPECT_EQ(dlg->ISVISIBLE(), !c.ends);
        if (c.ends) {
            EXPECT_EQ(dlg->RESULT(), 0);
        }
    }
}

TEST_F(GuiTest, EscReleasedWithoutItsPressInTheDialogDoesNothing) {
    auto dlg = make_window<Dialog>(nullptr);
    activate(dlg->qwidget());
    dlg->edit1->SETFOCUS();
    // The Esc that closed a message box is released into the dialog below.
    QTest::keyRelease(dlg->edit1->qwidget(), Qt::Key_Escape);
    // If the release alone counted, a single Esc would close the box and the dialog behind it.
    EXPECT_FALSE(dlg->ENDDIALOG());
}

TEST_F(GuiTest, DoAfterActiveRunsOnceAfterShowing) {
    auto dlg = make_window<Dialog>(nullptr);
    EXPECT_EQ(dlg->afteractive, 0);
    dlg->SHOW();
    settle();
    EXPECT_EQ(dlg->afteractive, 1);
    // Losing and regaining activation, then hiding and showing again, are the occasions on which a
    // second run could slip in; the count has to stay at 1.
    dlg->SENDMESSAGE(wm::ACTIVATE, WA_INACTIVE);
    dlg->SENDMESSAGE(wm::ACTIVATE, WA_ACTIVE);
    dlg->HIDE();
    dlg->SHOW();
    settle();
    EXPECT_EQ(dlg->afteractive, 1);
}

TEST_F(GuiTest, DoAfterActiveNeverRunsAfterARunTimeError) {
    // Set before the dialog is built, so the error is already known when showing would lead to
    // DOAFTERACTIVE.
    GLOBALERRORSET(true);
    auto dlg = make_window<Dialog>(nullptr);
    dlg->SHOW();
    settle();
    EXPECT_EQ(dlg->afteractive, 0);
}

TEST_F(GuiTest, PostedCallsRunInPostingOrderAfterTheHandler) {
    std::vector<std::string> log;
    auto dlg = make_window<Dialog>(nullptr, false, &log);
    log.clear();
    // SECOND is posted first although FIRST was added first, so the result shows the order of
    // posting and not that of the handlers.
    dlg->POSTSENDMETHOD("SECOND");
    dlg->POSTSENDMETHOD("FIRST");
    dlg->POSTSENDMETHOD("SECOND");
    EXPECT_TRUE(log.empty());
    // Ids count from 1 in a new window, and three calls give 3. They remain pending until events
    // are processed.
    EXPECT_EQ(dlg->last_postsend_id(), 3u);
    EXPECT_EQ(dlg->pending_postsend_calls(), 3u);
    QApplication::processEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"SECOND", "FIRST", "SECOND"}));
    EXPECT_EQ(dlg->pending_postsend_calls(), 0u);
    // Processing an id directly, as the posted event does. Neither 0 nor an id that was never
    // given out may run a handler or fail.
    dlg->POSTSENDMETHODPROCESS(0);   // ignored
    dlg->POSTSENDMETHODPROCESS(99);  // unknown: nothing
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(GuiTest, ModalDialogDimsExactlyTheOwnersProgramButtonsAndRestoresThem) {
    auto outer = make_window<WINOUTER>(nullptr);
    outer->SHOW();
    auto child = make_window<Dialog>(outer.get(), true);
    std::vector<bool> during;
    // SHOW of a modal dialog does not return until the dialog ends, so the state during that time
    // has to be read in the second function, which also ends it.
    run_modal([&] { child->SHOW(); },
              [&] {
                  for (auto* b : outer->buttons) during.push_back(b->OWNERLOSTFOCUSDISABLE());
                  EXPECT_TRUE(child->SHOWN());
                  child->ENDDIALOG(3);
              });
    EXPECT_EQ(during, (std::vector<bool>{true, true, true}));
    // Once SHOW has returned, the owner's buttons have to be free again, or the window would stay
    // unusable.
    for (auto* b : outer->buttons) EXPECT_FALSE(b->OWNERLOSTFOCUSDISABLE());
    EXPECT_EQ(child->RESULT(), 3);

    // A modeless dialog leaves its owner in use, so nothing is dimmed.
    auto modeless = make_window<Dialog>(outer.get(), false);
    modeless->SHOW();
    for (auto* b : outer->buttons) EXPECT_FALSE(b->OWNERLOSTFOCUSDISABLE());
}

TEST_F(GuiTest, StatusBarGrowsAndShrinksTheDialogOnce) {
    auto dlg = make_window<Dialog>(nullptr);
    // The height before any bar exists; the later checks are relative to it.
    const int h = dlg->SIZE().height();
    dlg->STATUSBARINFOTEXT("ignored");  // no bar yet: nothing
    EXPECT_FALSE(dlg->STATUSBARSHOW());
    dlg->STATUSBARSHOW(false);          // makes the hidden bar, size unchanged
    EXPECT_TRUE(dlg->STATUSBARSHOW());
    EXPECT_EQ(dlg->SIZE().height(), h);
    dlg->STATUSBARSHOW(true);
    dlg->STATUSBARSHOW(true);
    // The second call finds the bar already shown and adds nothing; otherwise the dialog would be
    // at h + 36.
    EXPECT_EQ(dlg->SIZE().height(), h + 18);
    dlg->STATUSBARINFOTEXT("Ready");
    // The text is set with a blank before it, and an empty text leaves just that blank.
    EXPECT_EQ(dlg->STATUSBAR()->GETTEXT("INFO"), " Ready");
    dlg->STATUSBARINFOTEXT("");
    EXPECT_EQ(dlg->STATUSBAR()->GETTEXT("INFO"), " ");
    dlg->STATUSBARSHOW(false);
    EXPECT_EQ(dlg->SIZE().height(), h);
}

TEST_F(GuiTest, RegistryKeyWalksTheOwningDialogs) {
    auto data = make_window<WINDATA>(nullptr);
    auto outer = make_window<WINOUTER>(data.get());
    auto inner = make_window<Dialog>(outer.get());
    auto direct = make_window<Dialog>(data.get());
    auto lone = make_window<Dialog>(nullptr);
    // The key is built from the dialogs that own one another, outermost first. The data window at
    // the top of the chain adds nothing, though it has a key of its own when asked directly.
    EXPECT_EQ(REGISTRYKEY(*inner), "WINOUTER\\WINTESTDIALOG");
    EXPECT_EQ(REGISTRYKEY(*outer), "WINOUTER");
    EXPECT_EQ(REGISTRYKEY(*direct), "WINTESTDIALOG");
    EXPECT_EQ(REGISTRYKEY(*lone), "WINTESTDIALOG");
    EXPECT_EQ(REGISTRYKEY(*data), "WINDATA");
    // A control adds its own name behind the key of its window.
    EXPECT_EQ(REGISTRYKEY(*inner->edit1), "WINOUTER\\WINTESTDIALOG\\EDIT1");
}

TEST_F(GuiTest, ResetRegistryFromTheWindowMenuRemovesTheNestedKey) {
    auto outer = make_window<WINOUTER>(nullptr);
    auto inner = make_window<Dialog>(outer.get());
    // One value under the window's key and one under that of a control below it, to see that the
    // reset takes the whole branch.
    REGISTRYWRITEWORD(*inner, "Width", 321);
    KVREGWRITESTRING(REGISTRYKEY(*inner->edit1), "ValueStr", "x");
    EXPECT_EQ(REGISTRYGETWORD(*inner, "Width", 0), 321);
    // The prepared answer is passed by address, so it has to stay alive while the menu is open.
    const int reset = static_cast<int>(sc::RESETREGISTRY);
    MENU::set_track_answer_for_tests(&reset);
    inner->open_system_menu(QPoint(0, 0));
    // The default given here is 5 and not 321, so a value that survived the reset can't be
    // mistaken for the default.
    EXPECT_EQ(REGISTRYGETWORD(*inner, "Width", 5), 5);
    EXPECT_EQ(KVREGGETSTRINGEX(REGISTRYKEY(*inner->edit1), "ValueStr", "gone"), "gone");
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].caption, "Registry");
    EXPECT_EQ(rec.boxes[0].text, "Registry reset successfully...");
    // A second reset finds nothing to delete.
    inner->SENDMESSAGE(wm::SYSCOMMAND, sc::RESETREGISTRY);
    ASSERT_EQ(rec.boxes.size(), 2u);
    // A key that is no longer there is reported as a failure, with the full nested key in the
    // text.
    EXPECT_EQ(rec.boxes[1].text, "Registry reset failed or your registry have been reset!\r\nKey: WINOUTER\\WINTESTDIALOG");
    EXPECT_EQ(rec.boxes[1].kind, kv::BoxKind::Error);
}

TEST_F(GuiTest, ResetRegistryNeedsTheColumnConfigurationRight) {
    // The right is taken away before the dialog is built; the command still arrives but must leave
    // the registry as it is.
    ISLVCOLUMNCONFIGURATIONSET(false);
    LANGUAGESET(1);
    auto dlg = make_window<Dialog>(nullptr);
    REGISTRYWRITEWORD(*dlg, "Width", 9);
    dlg->SENDMESSAGE(wm::SYSCOMMAND, sc::RESETREGISTRY);
    // The stored 9 is still there, while the default would have been 0.
    EXPECT_EQ(REGISTRYGETWORD(*dlg, "Width", 0), 9);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Registry tidak bisa direset!\r\nKarena anda tidak punya hak akses "
                                 "'Listview - Bisa Konfigurasi Kolom ListView'");
}

TEST_F(GuiTest, WindowMenuHasResetRegistryAndGreysSizeAndMaximize) {
    std::vector<std::string> log;
    auto dlg = make_window<Dialog>(nullptr, false, &log);
    MENU* m = dlg->SYSTEMMENU();
    EXPECT_EQ(m->item_text(static_cast<int>(sc::RESETREGISTRY)), "Reset Registry...");
    // The state is a set of bits, so the greyed bit is picked out before it is compared.
    EXPECT_NE(m->item_state(static_cast<int>(sc::SIZE)) & mf::GRAYED, 0u);
    EXPECT_NE(m->item_state(static_cast<int>(sc::MAXIMIZE)) & mf::GRAYED, 0u);
    EXPECT_TRUE(dlg->ISSYSMENUENABLE("CLOSE"));
    EXPECT_FALSE(dlg->ISSYSMENUENABLE("MAXIMIZE"));
    EXPECT_FALSE(dlg->ISSYSMENUENABLE("RESTORE"));  // not an item symbol
    // Sent as a system command, the extra item leads to CHECKSYSMENUEXTRA1.
    dlg->SENDMESSAGE(wm::SYSCOMMAND, sc::EXTRA1);
    dlg->SENDMESSAGE(wm::SYSCOMMAND, sc::EXTRA1 + 1);  // no CHECKSYSMENUEXTRA2: nothing
    // Exactly one entry: the command for the second extra item must not fall through to the first
    // hook.
    EXPECT_EQ(std::count(log.begin(), log.end(), "EXTRA1"), 1);
}

TEST_F(GuiTest, InsertInADataWindowCallsItsAddCommand) {
    struct Case { bool tambah; bool browser; Qt::KeyboardModifiers mods; std::string called; };
    // BUTTONTAMBAH has precedence and BROWSERTAMBAH is called in its absence. With Ctrl or Shift
    // held, Insert means copy or paste in an edit field, so no command may run.
    const Case cases[] = {
        {true, true, Qt::NoModifier, "BUTTONTAMBAH"},
        {false, true, Qt::NoModifier, "BROWSERTAMBAH"},
        {true, false, Qt::ControlModifier, ""},
        {true, false, Qt::ShiftModifier, ""},
        {false, false, Qt::NoModifier, ""},
    };
    for (const Case& c : cases) {
        auto win = make_window<WINDATA>(nullptr);
        std::string called;
        // Both handlers add to the same string, so a key that called both would show up as the two
        // names joined.
        if (c.tambah) win->ADDMETHOD("BUTTONTAMBAH", [&] { called += "BUTTONTAMBAH"; });
        if (c.browser) win->ADDMETHOD("BROWSERTAMBAH", [&] { called += "BROWSERTAMBAH"; });
        win->SHOW();
        QTest::keyClick(win->edit->qwidget(), Qt::Key_Insert, c.mods);
        EXPECT_EQ(called, c.called);
    }
}

TEST_F(GuiTest, DataWindowEscGoesToItselfOrToItsOwner) {
    auto owner = make_window<Dialog>(nullptr);
    std::string closed;
    owner->ADDMETHOD("BUTTONTUTUP", [&] { closed += "owner"; });
    auto win = make_window<WINDATA>(owner.get());
    // Without a system menu the data window does not close itself on Esc but passes the key to its
    // owner's BUTTONTUTUP.
    win->SETSTYLE(ws::SYSMENU, false);
    win->ESCEXIT();
    EXPECT_EQ(closed, "owner");
    EXPECT_FALSE(win->ENDWINDOW());
    // With this flag the window ends itself, system menu or not.
    win->LESCEXITDIRECT = true;
    win->ESCEXIT();
    EXPECT_TRUE(win->ENDWINDOW());
    // Still a single "owner": the second Esc did not go to the owner as well.
    EXPECT_EQ(closed, "owner");
}

TEST_F(GuiTest, OwnerlessDataWindowHasTheFourPartStatusBar) {
    auto lone = make_window<WINDATA>(nullptr);
    ASSERT_NE(lone->STATUSBAR(), nullptr);
    ASSERT_EQ(lone->STATUSBAR()->item_count(), 4);
    EXPECT_EQ(lone->STATUSBAR()->items()[1].name, "TANGGAL");
    EXPECT_FALSE(lone->STATUSBAR()->GETTEXT("TANGGAL").empty());
    // A data window with an owner gets no bar of its own, and SHOWINFO has to cope with that.
    auto owned = make_window<WINDATA>(lone.get());
    EXPECT_EQ(owned->STATUSBAR(), nullptr);
    owned->SHOWINFO("x");  // no bar: nothing
}

// The information item stretches but sets no floor: the bar fits a window narrower
// than the item's nominal width, even with a long text in it.
TEST_F(GuiTest, DataWindowStatusBarFitsANarrowWindow) {
    auto lone = make_window<WINDATA>(nullptr);
    ASSERT_NE(lone->STATUSBAR(), nullptr);
    // A text far wider than the window; a label that asked for room for all of it would force the
    // window open.
    lone->STATUSBAR()->SETTEXT(std::string(300, 'x'), "INFO");
    QWidget* bar = lone->STATUSBAR()->qstatusbar();
    // The minimum size hint is the value a layout will not go below, so it decides how narrow the
    // window can be made.
    EXPECT_LT(bar->minimumSizeHint().width(), 600);
    EXPECT_LT(lone->qwidget()->minimumSizeHint().width(), 700);
}

TEST_F(GuiTest, EmptyMandatoryEditRefusesToLoseFocus) {
    for (int language : {1, 2}) {
        LANGUAGESET(language);
        rec.clear();
        auto dlg = make_window<Dialog>(nullptr);
        auto* must = new MandatoryEdit(dlg.get(), 150, QRect(5, 90, 100, 20));
        activate(dlg->qwidget());
        must->SETFOCUS();
        QApplication::processEvents();
        // The field has to hold the focus first, or there would be no loss of focus to refuse.
        ASSERT_TRUE(must->HASFOCUS());
        // The focus is moved as the Tab key would do it, without sending the key, so the test does
        // not depend on the order of the controls.
        dlg->edit2->qwidget()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // One box exactly. Giving the focus back takes it from the other field again, and this
        // must not lead to a second message.
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text, "This field cannot be empty !");
        EXPECT_TRUE(must->HASFOCUS());
        // With a value the focus moves on silently.
        must->TEXTVALUE("A");
        dlg->edit2->qwidget()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // The count is still the one from the first attempt.
        EXPECT_EQ(rec.boxes.size(), 1u);
        EXPECT_TRUE(dlg->edit2->HASFOCUS());
    }
}

TEST_F(GuiTest, ItemDisableAndEnableRestoreOnlyWhatTheyChanged) {
    auto dlg = make_window<Dialog>(nullptr);
    auto* disabled = new PUSHBUTTON(dlg.get(), 160, QRect(80, 60, 60, 24), "X");
    // This button and the read-only edit2 are the two controls that were locked before, and they
    // have to stay locked at the end.
    disabled->DISABLE();
    dlg->edit2->READONLY(true);
    // The list was filled when the window was built, before button X existed, so it is taken again
    // to include it.
    dlg->AMYCONTROLS = dlg->GETALLCHILDREN();
    dlg->ITEMDISABLE();
    // Edits are made read-only and buttons disabled, and Close goes too, so the window can't be
    // left while it is locked.
    EXPECT_TRUE(dlg->edit1->READONLY());
    EXPECT_FALSE(dlg->ok->ISENABLE());
    EXPECT_FALSE(dlg->ISSYSMENUENABLE("CLOSE"));
    dlg->ITEMENABLE();
    EXPECT_FALSE(dlg->edit1->READONLY());
    // ITEMENABLE undoes what ITEMDISABLE changed and does not simply free everything: edit2 was
    // read-only before and X was disabled.
    EXPECT_TRUE(dlg->edit2->READONLY());
    EXPECT_TRUE(dlg->ok->ISENABLE());
    EXPECT_FALSE(disabled->ISENABLE());
    EXPECT_TRUE(dlg->ISSYSMENUENABLE("CLOSE"));

    // A Close item disabled beforehand stays disabled.
    dlg->DISABLESYSMENU("CLOSE");
    dlg->ITEMDISABLE();
    dlg->ITEMENABLE();
    EXPECT_FALSE(dlg->ISSYSMENUENABLE("CLOSE"));
}

TEST_F(GuiTest, BeReadOnlyAllControlsLeavesTheGivenIds) {
    auto dlg = make_window<Dialog>(nullptr);
    // 102 is the id of edit2, the one field left open. The button stays enabled because the call
    // concerns typing.
    dlg->BEREADONLYALLCONTROLS({102});
    EXPECT_TRUE(dlg->edit1->READONLY());
    EXPECT_FALSE(dlg->edit2->READONLY());
    EXPECT_TRUE(dlg->ok->ISENABLE());
}

TEST_F(GuiTest, GetObjectFindsByNameAndReportsBadNames) {
    auto dlg = make_window<Dialog>(nullptr);
    EXPECT_EQ(dlg->GETOBJECT(std::string("BUTTONOK")), dlg->ok);
    EXPECT_EQ(dlg->GETOBJECT(std::string("NOSUCH")), nullptr);
    EXPECT_TRUE(rec.boxes.empty());
    // A Value holding text is not accepted as a name, even though a control with that name exists;
    // it is reported and the result is null.
    EXPECT_EQ(dlg->GETOBJECT(Value("BUTTONOK")), nullptr);  // a text, not a name
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find(" (NOT A SYMBOL - BUTTONOK)"), std::string::npos);
    // With false as second argument an empty name is not reported, so the number of boxes stays at
    // 1.
    EXPECT_EQ(dlg->GETOBJECT(std::string(""), false), nullptr);
    EXPECT_EQ(rec.boxes.size(), 1u);
}

TEST_F(GuiTest, ButtonClickFansOutThenCallsTheMethodNamedAfterIt) {
    std::vector<std::string> log;
    auto dlg = make_window<Dialog>(nullptr, false, &log);
    log.clear();
    dlg->ok->CLICK();
    // BUTTONSCLICK comes first and hears of each button; the handler bearing the button's name
    // follows.
    EXPECT_EQ(log, (std::vector<std::string>{"BUTTONSCLICK BUTTONOK", "BUTTONOK"}));
    // A hidden button cannot be triggered.
    log.clear();
    dlg->ok->HIDE();
    dlg->ok->CLICK();
    EXPECT_TRUE(log.empty());
}

TEST_F(GuiTest, EditChangeReachesTheHookWithTheControlId) {
    auto dlg = make_window<Dialog>(nullptr);
    dlg->edit2->TEXTVALUE("abc");
    // Setting the text counts as one change, however many characters it has, and it is reported
    // although the program and not the user made it.
    EXPECT_EQ(dlg->changes, (std::vector<int>{102}));
}

TEST_F(GuiTest, EnterAndCursorKeysMoveBetweenControlsUnlessTrapped) {
    auto dlg = make_window<Dialog>(nullptr);
    activate(dlg->qwidget());
    dlg->edit1->SETFOCUS();
    QTest::keyClick(dlg->edit1->qwidget(), Qt::Key_Return);
    EXPECT_TRUE(dlg->edit2->HASFOCUS());
    QTest::keyClick(dlg->edit2->qwidget(), Qt::Key_Up);
    EXPECT_TRUE(dlg->edit1->HASFOCUS());
    // Switches off Enter alone; the Down key further on still moves to the next field.
    dlg->TRAPENTERKEY(false);
    QTest::keyClick(dlg->edit1->qwidget(), Qt::Key_Return);
    EXPECT_TRUE(dlg->edit1->HASFOCUS());
    QTest::keyClick(dlg->edit1->qwidget(), Qt::Key_Down);
    EXPECT_TRUE(dlg->edit2->HASFOCUS());
    EXPECT_FALSE(dlg->ENDDIALOG());  // Enter never ends the dialog by itself
}

// Enter on a focused push button presses it, as on every desktop; Enter in an entry
// field still moves to the next control, and a greyed button is not pressed.
TEST_F(GuiTest, EnterOnAFocusedPushButtonPressesIt) {
    std::vector<std::string> log;
    auto dlg = make_window<Dialog>(nullptr, false, &log);
    activate(dlg->qwidget());
    log.clear();
    dlg->ok->SETFOCUS();
    ASSERT_TRUE(dlg->ok->HASFOCUS());
    QTest::keyClick(dlg->ok->qwidget(), Qt::Key_Return);
    EXPECT_EQ(log, (std::vector<std::string>{"BUTTONSCLICK BUTTONOK", "BUTTONOK"}));
    log.clear();
    // The keypad's Enter is a different key code from Return, so it needs its own check.
    QTest::keyClick(dlg->ok->qwidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(log, (std::vector<std::string>{"BUTTONSCLICK BUTTONOK", "BUTTONOK"}));
    // The entry field's Enter moves on and presses nothing.
    log.clear();
    dlg->edit1->SETFOCUS();
    QTest::keyClick(dlg->edit1->qwidget(), Qt::Key_Return);
    EXPECT_TRUE(dlg->edit2->HASFOCUS());
    EXPECT_TRUE(log.empty());
    // Greyed: nothing.
    dlg->ok->SETFOCUS();
    // Focused first and then disabled; the key is sent straight to the button's widget, whether or
    // not it still holds the focus.
    dlg->ok->DISABLE();
    QTest::keyClick(dlg->ok->qwidget(), Qt::Key_Return);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(dlg->ENDDIALOG());
}

namespace {
class WINLOCKED : public _DWCONTROLCLOSE {
    KV_WINDOW_CLASS(WINLOCKED)
public:
    WINLOCKED() : _DWCONTROLCLOSE(nullptr, "WinLocked", false) {}
};
}  // namespace

TEST_F(GuiTest, ControlCloseDialogStaysUntilAllowed) {
    auto dlg = make_window<WINLOCKED>();
    dlg->SHOW();
    // Neither the window's close button nor Esc may close it. close() here is what the window
    // system calls for the button.
    dlg->qwidget()->close();
    EXPECT_TRUE(dlg->ISVISIBLE());
    dlg->ESCEXIT();
    EXPECT_TRUE(dlg->ISVISIBLE());
    // Esc has marked the dialog as ended although it is still on the screen; the mark and the
    // visibility are separate states in this class.
    EXPECT_TRUE(dlg->ENDDIALOG());  // ended, but still open
    dlg->ALLOWCLOSE(true);
    dlg->qwidget()->close();
    EXPECT_FALSE(dlg->ISVISIBLE());
}

namespace {
// A shell-like window that hosts data windows in its work area.
class WINHOST : public DIALOGWINDOW {
    KV_WINDOW_CLASS(WINHOST)
public:
    WINHOST() : DIALOGWINDOW(nullptr, "WinHost", false) {}
    void INIT() override {
        DIALOGWINDOW::INIT();
        // Made as a child of the window's widget, so Qt deletes it together with the window.
        area = new QMdiArea(qwidget());
        area->resize(600, 400);
    }
    // This is where a data window owned by the host finds the area it is to be placed in.
    QMdiArea* mdi_area() const override { return area; }
    QMdiArea* area = nullptr;
};
}  // namespace

TEST_F(GuiTest, DataWindowInTheShellsWorkAreaShowsAndEndsThere) {
    auto host = make_window<WINHOST>();
    host->SHOW();
    auto win = make_window<WINDATA>(host.get());
    win->SHOW();
    ASSERT_EQ(host->area->subWindowList().size(), 1);
    // Taken while the window is open and used again after it has ended, to see that the frame
    // around it disappears as well.
    QMdiSubWindow* sub = host->area->subWindowList().front();
    EXPECT_TRUE(sub->isVisible());
    win->SHOWFORCE();
    win->ENDWINDOW_M();
    EXPECT_TRUE(win->ENDWINDOW());
    EXPECT_FALSE(sub->isVisible());
}

namespace {
// A pick list under a control of a window in the work area.
class WINPICKOFHOSTED : public _DIALOGWINDOWPILIH {
    KV_WINDOW_CLASS(WINPICKOFHOSTED)
public:
    // The owner handed over is a control and not a window, so the list has to find out for itself
    // which window the control belongs to.
    explicit WINPICKOFHOSTED(CONTROL* control) : _DIALOGWINDOWPILIH(control, "WinPickOfHosted") {}
    void INIT() override {
        _DIALOGWINDOWPILIH::INIT();
        SIZE(QSize(180, 100));
    }
};
}  // namespace

// A window of the work area gone while a pick list of its control is open (the list
// is a window of the desktop, beside the shell): the list goes too, and closing it
// reaches no window gone.
TEST_F(GuiTest, APickListGoesWithTheWindowOfItsControl) {
    auto host = make_window<WINHOST>();
    host->SHOW();
    auto win = make_window<WINDATA>(host.get());
    win->SHOW();
    auto pick = make_window<WINPICKOFHOSTED>(win->edit);
    pick->SHOW();
    // A QPointer turns null when its widget is deleted, so the checks below hold whether the list
    // was closed or destroyed.
    QPointer<QWidget> list(pick->qwidget());
    ASSERT_TRUE(list && list->isVisible());
    // Qt does not regard the list as part of the data window, so it would not delete the one with
    // the other; the program has to do it.
    ASSERT_FALSE(win->qwidget()->isAncestorOf(list));
    win->ENDWINDOW_M();
    // The window and its edit are gone from here on, and with them the control that the list was
    // opened for.
    win.reset();
    QApplication::processEvents();
    EXPECT_TRUE(!list || !list->isVisible());
    // The owner is reset to null. A pointer left behind would be followed when the list closes.
    EXPECT_EQ(pick->OWNER(), nullptr);
    if (list) list->close();
    QApplication::processEvents();
}

namespace {
// A form that puts the keys on its first field, which shows a value kept from changes
// (a record of an earlier month), before the fields that take typing.
class WINKEPTFIRST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINKEPTFIRST)
public:
    explicit WINKEPTFIRST(bool anyTyping) : _DIALOGWINDOW(nullptr, "WinKeptFirst", false), anyTyping_(anyTyping) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(300, 120));
        kept = new SINGLELINEEDIT(this, 101, QRect(10, 10, 100, 22));
        kept->READONLY(true);
        typed = new SINGLELINEEDIT(this, 102, QRect(10, 40, 100, 22));
        if (!anyTyping_) typed->READONLY(true);
        new PUSHBUTTON(this, 103, QRect(10, 80, 80, 24), "Tutup");
    }
    void POSTINIT() override {
        _DIALOGWINDOW::POSTINIT();
        // After the base's POSTINIT, so this is the form's own wish for the first field when the
        // window comes up.
        kept->SETFOCUS();
    }
    SINGLELINEEDIT* kept = nullptr;
    SINGLELINEEDIT* typed = nullptr;

private:
    bool anyTyping_;
};
}  // namespace

// The keys go past a field that takes no typing to the first that does; a form whose
// fields all take none keeps them where it put them.
TEST_F(GuiTest, TheFirstKeysGoPastAFieldKeptFromTyping) {
    for (const bool anyTyping : {true, false}) {
        auto w = make_window<WINKEPTFIRST>(anyTyping);
        w->SHOW();
        // Several rounds, since handling one posted event can post another.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QWidget* expected = anyTyping ? w->typed->qwidget() : w->kept->qwidget();
        // The window's focusWidget is asked and not the application's, because it names the chosen
        // field even if the window is not the active one.
        EXPECT_EQ(w->qwidget()->focusWidget(), expected) << (anyTyping ? "a field takes typing" : "none does");
    }
}

TEST_F(GuiTest, ControlsAreVisibleBeforeTheWindowShowsInTheWorkAreaAsOnTheDesktop) {
    auto host = make_window<WINHOST>();
    host->SHOW();
    // Before SHOW (its POSTINIT reads its controls then): in the work area as on the desktop.
    auto inArea = make_window<WINDATA>(host.get());
    auto onDesktop = make_window<WINDATA>(nullptr);
    for (WINDATA* w : {inArea.get(), onDesktop.get()}) {
        // Asked before the window has been shown. Qt's own isVisible would say false for any child
        // then, but ISVISIBLE has to answer for the control's own setting.
        EXPECT_TRUE(w->edit->ISVISIBLE());
        w->edit->HIDE();
        EXPECT_FALSE(w->edit->ISVISIBLE());
        // Shown again before the window is, so the last check finds it visible for the right
        // reason.
        w->edit->SHOW();
        w->SHOW();
        EXPECT_TRUE(w->edit->ISVISIBLE());
    }
}

namespace {
// A data window that gives itself a size, as every data window of the program does.
class WINSIZED : public _DATAWINDOW {
    KV_WINDOW_CLASS(WINSIZED)
public:
    WINSIZED(WINDOW* owner, QSize size) : _DATAWINDOW(owner), size_(size) {}
    void INIT() override {
        _DATAWINDOW::INIT();
        // The size comes from the constructor, so INIT must not run before the constructor has
        // finished.
        SIZE(size_);
        edit = new SINGLELINEEDIT(this, 101, QRect(5, 5, 100, 20));
    }
    SINGLELINEEDIT* edit = nullptr;

private:
    QSize size_;
};
}  // namespace

TEST_F(GuiTest, DataWindowOpensAtItsDesignedSizeInsideTheWorkArea) {
    auto host = make_window<WINHOST>();
    host->SHOW();
    struct Case {
        // The host's area is 600 by 400. In the second case a window of 300 by 200 placed at (450,
        // 300) would reach to (750, 500) and has to be moved back inside.
        QSize size;
        QPoint placed;  // where the work area put it before it was shown
    } cases[] = {
        {QSize(420, 260), QPoint(0, 0)},
        {QSize(300, 200), QPoint(450, 300)},  // would reach beyond the work area's corner
    };
    for (const Case& c : cases) {
        auto win = make_window<WINSIZED>(host.get(), c.size);
        // The size asked for in INIT is kept on the widget from the start, before the work area
        // has had a chance to change it.
        EXPECT_EQ(win->qwidget()->property("kvDesignedSize").toSize(), c.size);
        // The newest sub-window is the last in the list; one from the case before may still be in
        // it.
        QMdiSubWindow* sub = host->area->subWindowList().back();
        sub->move(c.placed);
        win->SHOW();
        settle();
        EXPECT_TRUE(sub->isVisible());
        // Shaded means rolled up to its title bar, in which state the window would count as
        // visible without showing its contents.
        EXPECT_FALSE(sub->isShaded());
        // The window itself, inside the sub-window's frame, has its size.
        EXPECT_GE(win->qwidget()->width(), c.size.width()) << c.size.width();
        EXPECT_GE(win->qwidget()->height(), c.size.height()) << c.size.width();
        // The window may be a little higher than designed, by less than 40 pixels, but must not be
        // stretched to fill the area.
        EXPECT_LT(win->qwidget()->height(), c.size.height() + 40) << "not stretched";
        EXPECT_TRUE(host->area->viewport()->rect().contains(sub->geometry()))
            << sub->geometry().x() << "," << sub->geometry().y();
        // A second SHOW keeps what the user made of it.
        sub->resize(sub->width() - 50, sub->height());
        // The width taken away stands for a change by the user; a second SHOW that went back to
        // the designed size would undo it.
        const QSize now = sub->size();
        win->SHOW();
        EXPECT_EQ(sub->size(), now);
        // Ended before the next case opens its window in the same area.
        win->ENDWINDOW_M();
    }
}

// Enter, Up and Down move between the controls of the program's own windows only: a
// message box, a file dialog, a menu or a combo box's open list over a dialog keeps
// them.
TEST_F(GuiTest, KeysInABoxAFileDialogAMenuOrAnOpenListStayWithThem) {
    auto dlg = make_window<Dialog>(nullptr);
    activate(dlg->qwidget());
    dlg->edit1->SETFOCUS();

    // A Yes/No question whose default is No: Enter answers No.
    kv::BoxRequest ask;
    ask.kind = kv::BoxKind::Question;
    ask.parent = dlg->qwidget();
    ask.caption = "Tanya";
    ask.text = "Lanjut ?";
    // DEFBUTTON2 makes the second button, No, the default, so an Enter that reaches the box can be
    // told from a Yes.
    ask.style = mb::YESNO | mb::ICONQUESTION | mb::DEFBUTTON2;
    std::unique_ptr<QMessageBox> box = kv::QtMessageBoxService::make_box(ask);
    // The box is shown without blocking, so that the test can go on to send it a key.
    box->setWindowModality(Qt::NonModal);
    activate(box.get());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // If the dialog had taken the Enter to move between its controls, no button would have been
    // clicked.
    EXPECT_EQ(box->clickedButton(), box->button(QMessageBox::No));
    EXPECT_FALSE(box->isVisible());

    // A folder picker (the toolkit's own dialog): Enter takes the proposed folder.
    QFileDialog picker(dlg->qwidget(), "Folder", tmp.path());
    // Qt's own dialog is needed here: a native one has no Qt widgets that could be found and sent
    // a key.
    picker.setOption(QFileDialog::DontUseNativeDialog);
    picker.setFileMode(QFileDialog::Directory);
    picker.setOption(QFileDialog::ShowDirsOnly);
    activate(&picker);
    // The name Qt itself gives to the field for the file name in its dialog.
    auto* name = picker.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    ASSERT_EQ(picker.selectedFiles().size(), 1);
    // Compared as directories and not as text, so a different way of writing the same path does no
    // harm.
    EXPECT_EQ(QDir(picker.selectedFiles().front()), QDir(tmp.path()));

    // A pop-up menu of the dialog: Down, Down, Enter chooses the second item.
    activate(dlg->qwidget());
    QMenu menu(dlg->qwidget());
    menu.addAction(QStringLiteral("Satu"));
    QAction* two = menu.addAction(QStringLiteral("Dua"));
    menu.addAction(QStringLiteral("Tiga"));
    QAction* chosen = nullptr;
    QObject::connect(&menu, &QMenu::triggered, [&](QAction* a) { chosen = a; });
    // popup() returns at once, while exec() would hold the test until an item had been chosen.
    menu.popup(dlg->qwidget()->mapToGlobal(QPoint(10, 10)));
    (void)QTest::qWaitForWindowExposed(&menu);  // the key below reaches the menu either way
    // The first Down selects Satu and the second Dua. Had the dialog taken one of them, the active
    // item would be a different one.
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Down);
    EXPECT_EQ(menu.activeAction(), two);
    QTest::keyClick(&menu, Qt::Key_Return);
    EXPECT_EQ(chosen, two);

    // A combo box's open list: Down moves in the list, Enter chooses.
    activate(dlg->qwidget());
    auto* combo = new QComboBox(dlg->qwidget());
    combo->addItems({QStringLiteral("Indonesia"), QStringLiteral("English")});
    combo->show();
    combo->setFocus();
    combo->showPopup();
    // While the list is open the keys go to its view and not to the combo box, so the view is what
    // must keep them.
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible());
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    // The box started on Indonesia at index 0; one Down and Enter make it English at index 1.
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_FALSE(list->isVisible());
}
