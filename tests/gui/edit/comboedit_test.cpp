// Pop-ups at a control and the drop-down edit on real windows: placement, the pop-up's
// life (deactivation, Esc, Enter, results, focus return), search mode, and the edit's
// open/close protocol inside and outside a grid.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "gui/edit/comboedit.h"
#include "gui/window/datawindow.h"
#include "gui/window/popup.h"
#include "platform/gui/buttons.h"
#include "window/gui_fixture.h"

namespace {

// ---------------------------------------------------------------- placement

TEST(PopupPlacement, BelowAboveAndBothHorizontalRules) {
    // The work area starts at 0,0, so its right edge is 1000 and its bottom is 700. The horizontal
    // threshold is therefore x = 600, and a 200 pixel high pop-up needs its top at 500 or less to
    // fit below.
    const QRect work(0, 0, 1000, 700);
    const QSize size(200, 200);
    struct Case {
        const char* what;
        popup::Rule rule;
        QRect control;
        QPoint expected;
    };
    // The x values follow from the control and the pop-up width. Left edges lined up keep the
    // control's x; right edges lined up give control x + control width - 200, so 600 + 150 - 200 =
    // 550 and 100 + 150 - 200 = 50. For the control at x = 10 that sum is -40, off the screen, so
    // the left edges are used and x stays 10.
    const Case cases[] = {
        {"room below", popup::Rule::Choice, QRect(100, 100, 150, 20), {100, 120}},
        // 20 pixels above the work area's bottom, more than 200 pixels above it: above,
        // the pop-up's bottom on the control's top.
        {"above at the bottom", popup::Rule::Choice, QRect(100, 660, 150, 20), {100, 460}},
        // Less room above than the pop-up's height: stays below and runs past the area.
        {"no room either side", popup::Rule::Choice, QRect(100, 150, 150, 540), {100, 690}},
        // Exactly 0.6 x the work area's right edge: right edges line up.
        {"choice at 0.6", popup::Rule::Choice, QRect(600, 100, 150, 20), {550, 120}},
        {"choice one pixel left", popup::Rule::Choice, QRect(599, 100, 150, 20), {599, 120}},
        // The pick dialog lines up right edges whenever that stays on the screen.
        {"pick right edges", popup::Rule::Pick, QRect(100, 100, 150, 20), {50, 120}},
        {"pick wider than the left", popup::Rule::Pick, QRect(10, 100, 150, 20), {10, 120}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(popup::place_at_control(c.rule, c.control, work, size), c.expected) << c.what;

    // Clamping: a pick dialog wider than the control's right coordinate at a work area
    // narrower than the pop-up's end.
    const QRect narrow(0, 0, 250, 700);
    // Lining up right edges would give 100 + 50 - 300 = -150, so the left edge 100 is tried. That
    // ends at 400, past 250, and the pop-up is pushed back to 250 - 300 = -50: the right end stays
    // visible and the left end is cut off.
    EXPECT_EQ(popup::place_at_control(popup::Rule::Pick, QRect(100, 100, 50, 20), narrow, QSize(300, 50)),
              QPoint(-50, 120));
    // The control's x of 100 is below 0.6 x 250 = 150, so Choice starts from the left edge too and
    // is pushed back to the same -50.
    EXPECT_EQ(popup::place_at_control(popup::Rule::Choice, QRect(100, 100, 50, 20), narrow, QSize(300, 50)),
              QPoint(-50, 120));
    // A 120 pixel pop-up ends at 220, inside 250, so nothing is moved.
    EXPECT_EQ(popup::place_at_control(popup::Rule::Choice, QRect(100, 100, 50, 20), narrow, QSize(120, 50)),
              QPoint(100, 120));
}

// A screen with no free place: the search list covers two buttons above its edit
// sooner than one field typed into anywhere else; counted alike, the one field.
TEST(PopupPlace, WhereEveryPlaceCoversSomeAButtonIsCoveredSoonerThanAField) {
    const QRect work(0, 0, 400, 300);
    const QRect control(100, 100, 100, 20);
    const QSize size(100, 80);
    // The order matters: the weights below are matched to these rectangles by index, and the two
    // buttons must stay first.
    const std::vector<QRect> clear = {
        QRect(100, 30, 40, 20),  QRect(150, 30, 40, 20),  // two buttons above
        QRect(100, 130, 100, 20),                           // the field below
        QRect(210, 110, 50, 20), QRect(10, 110, 50, 20),   // fields beside
        QRect(310, 110, 50, 20), QRect(100, 250, 50, 20),  // and round about
        QRect(310, 250, 50, 20), QRect(10, 250, 50, 20),  QRect(310, 10, 50, 20), QRect(10, 10, 50, 20),
    };
    // A field weighs 3 and a button 1. Above the control the list spans y 20 to 100 and covers
    // both buttons, cost 2; below it spans 120 to 200 and covers one field, cost 3, so above wins.
    std::vector<int> weights(clear.size(), 3);
    weights[0] = weights[1] = 1;
    EXPECT_EQ(popup::place_clear_of(popup::Rule::Choice, control, work, size, work, clear, weights), QPoint(100, 20));
    // Without weights every rectangle counts the same: two covered above against one below, so the
    // list goes below at y = 120.
    EXPECT_EQ(popup::place_clear_of(popup::Rule::Choice, control, work, size, work, clear), QPoint(100, 120));
}

// ---------------------------------------------------------------- test windows

class TESTCHOICE : public _BCOMBOEDITCHOICE {
    KV_WINDOW_CLASS(TESTCHOICE)
public:
    TESTCHOICE(CONTROL* control, bool search) : _BCOMBOEDITCHOICE(control, "TestChoice"), search_(search) {}
    // The base INIT runs first, so the search flag and the size set here are the ones that stand.
    // The flag waits in search_ because the constructor runs before INIT.
    void INIT() override {
        _BCOMBOEDITCHOICE::INIT();
        LWINCARI = search_;
        SIZE(QSize(160, 90));
    }

private:
    bool search_;
};

class TESTCOMBO : public _BCOMBOEDIT {
public:
    using _BCOMBOEDIT::_BCOMBOEDIT;
    // Builds the pop-up with this edit as its control. The raw pointer is taken and the window
    // shown before the move, because p is empty once keep_until_closed has taken ownership.
    void ONCHOICEOPEN() override {
        _BCOMBOEDIT::ONCHOICEOPEN();
        ++opened;
        auto p = make_window<TESTCHOICE>(this, search);
        last = p.get();
        p->SHOW();
        keep_until_closed(std::move(p));
    }
    // Records the result before the base class acts on it: 1 for an accepted close, 0 for a
    // cancelled one. The length of closes also shows how many times a close went through.
    void ONCHOICECLOSE(int accept) override {
        closes.push_back(accept);
        _BCOMBOEDIT::ONCHOICECLOSE(accept);
    }
    Hook HITTESTINAREA() override {
        ++hovers;
        return Hook::Ran;
    }
    int opened = 0;
    int hovers = 0;
    bool search = false;
    std::vector<int> closes;
    // Not owning and not cleared on close, so it may be used only while the pop-up is alive.
    TESTCHOICE* last = nullptr;
};

class WINCOMBOTEST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINCOMBOTEST)
public:
    WINCOMBOTEST() : _DIALOGWINDOW(nullptr, "WinComboTest", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(360, 120));
        edit = new TESTCOMBO(this, 101, QRect(10, 10, 150, 24));
        other = new _SINGLELINEEDIT(this, 102, QRect(10, 44, 150, 24));
        ok = new PUSHBUTTON(this, 103, QRect(200, 10, 80, 26), "OK");
        if (auto* b = qobject_cast<QPushButton*>(ok->qwidget())) {
            // As the default button, OK would be clicked by an Enter that gets past the edit to
            // the dialog. okClicks makes such a leak visible.
            b->setDefault(true);
            QObject::connect(b, &QPushButton::clicked, [this] { ++okClicks; });
        }
    }
    // Counts the Esc requests that reach this dialog, so a test can tell an Esc handled by a
    // pop-up from one passed on to the window beneath.
    void ESCEXIT() override {
        ++escexits;
        _DIALOGWINDOW::ESCEXIT();
    }
    TESTCOMBO* edit = nullptr;
    _SINGLELINEEDIT* other = nullptr;
    PUSHBUTTON* ok = nullptr;
    int okClicks = 0;
    int escexits = 0;
};

// Stands in for the grid and records the edit's calls in order, so tests can compare the whole
// sequence. AUTOEDITSENSITIVE only answers a question and leaves no entry.
class FakeHost : public ComboEditHost {
public:
    void EDITCLOSE() override { calls.push_back("EDITCLOSE"); }
    void EDITCANCEL() override { calls.push_back("EDITCANCEL"); }
    void SKIPTONEXTCELL() override { calls.push_back("SKIPTONEXTCELL"); }
    void REDRAWCURRENT() override { calls.push_back("REDRAWCURRENT"); }
    bool AUTOEDITSENSITIVE() const override { return sensitive; }
    bool sensitive = false;
    std::vector<std::string> calls;
};

class ComboEditTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // A fixed work area, set before the dialog is made, keeps the expected positions
        // independent of the screen the tests run on.
        const QRect work(0, 0, 1280, 1024);
        WINDOW::set_work_area_for_tests(&work);
        dlg = make_window<WINCOMBOTEST>();
        dlg->SHOW();
        activate(dlg->qwidget());
        // The text must not be empty, or a check that all of it is selected would pass with no
        // selection.
        dlg->edit->VALUE(sle::SleValue(std::string("ABC")));
        dlg->edit->SETFOCUS();
        settle();
    }
    void TearDown() override {
        // The dialog goes first, and settle() then lets work still in the queue run before the
        // base fixture is taken down.
        dlg.reset();
        settle();
        GuiTest::TearDown();
    }
    // Opens through the message, without key or mouse, so the tests using it do not depend on
    // input handling. settle() is needed because the pop-up appears only once the queued work has
    // run.
    void open() {
        dlg->edit->SENDMESSAGE(pm::COMBOEDITOPEN);
        settle();
        ASSERT_TRUE(dlg->edit->ISCHOICEOPEN());
        ASSERT_NE(dlg->edit->CHOICE(), nullptr);
    }
    void press_button() {
        QTest::mouseClick(dlg->edit->button_widget(), Qt::LeftButton, {}, QPoint(3, 3));
        settle();
    }
    std::unique_ptr<WINCOMBOTEST> dlg;
};

TEST_F(ComboEditTest, ButtonStandsAtTheRightEdgeOutsideTheText) {
    QWidget* b = dlg->edit->button_widget();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->geometry(), dlg->edit->GETBUTTONAREA());
    // QRect::right() is left + width - 1. In a 150 pixel wide edit the last column is 149 and the
    // check accepts 146 or more, which leaves up to 3 pixels for a frame.
    EXPECT_GE(b->geometry().right(), dlg->edit->qwidget()->width() - 4);
    // The right text margin is at least as wide as the button, so long text ends before the button
    // and does not run under it.
    EXPECT_GE(dlg->edit->line_edit()->textMargins().right(), b->width());
    // A click on the button must not take the keyboard focus out of the edit.
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
}

TEST_F(ComboEditTest, CtrlEnterOpensWithoutPressingTheDefaultButton) {
    QTest::keyClick(dlg->edit->qwidget(), Qt::Key_Return, Qt::ControlModifier);
    // The open is posted: it runs after the key.
    EXPECT_FALSE(dlg->edit->ISCHOICEOPEN());
    settle();
    EXPECT_TRUE(dlg->edit->ISCHOICEOPEN());
    EXPECT_EQ(dlg->edit->opened, 1);
    EXPECT_EQ(dlg->okClicks, 0);
    EXPECT_EQ(dlg->edit->SENDMESSAGE(pm::COMBOEDITISOPEN), 1);
    // The pop-up stands at the edit: directly below it, left edges lined up.
    const QPoint below = dlg->edit->qwidget()->mapToGlobal(QPoint(0, dlg->edit->qwidget()->height()));
    EXPECT_EQ(dlg->edit->CHOICE()->qwidget()->pos(), below);
}

TEST_F(ComboEditTest, ButtonPressWhileOpenCancelsAndDoesNotReopen) {
    press_button();
    EXPECT_TRUE(dlg->edit->ISCHOICEOPEN());
    // A QPointer turns null when the widget is deleted, so the last check holds whether the closed
    // pop-up was destroyed or just hidden.
    QPointer<QWidget> popupWidget = dlg->edit->CHOICE()->qwidget();
    press_button();
    EXPECT_FALSE(dlg->edit->ISCHOICEOPEN());
    EXPECT_EQ(dlg->edit->CHOICE(), nullptr);
    EXPECT_EQ(dlg->edit->opened, 1);
    // Exactly one entry, and it is 0: the second press cancelled, and it did so once. Together
    // with opened staying at 1 this rules out a close followed by a new open.
    EXPECT_EQ(dlg->edit->closes, std::vector<int>{0});
    EXPECT_EQ(dlg->edit->SENDMESSAGE(pm::COMBOEDITISOPEN), 0);
    EXPECT_TRUE(!popupWidget || !popupWidget->isVisible());
}

TEST_F(ComboEditTest, HoverOverTheButtonReachesTheHook) {
    QWidget* b = dlg->edit->button_widget();
    QTest::mouseMove(b, QPoint(2, 2));
    // The move is also sent straight to the button, so the test does not depend on the platform
    // delivering the simulated cursor move. Both may arrive, hence a check for at least one call.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), b->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &move);
    EXPECT_GE(dlg->edit->hovers, 1);
}

TEST_F(ComboEditTest, EscInThePopupCancelsAndNeverEndsTheDialogBeneath) {
    open();
    TESTCHOICE* p = dlg->edit->last;
    QTest::keyClick(p->qwidget(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(dlg->edit->ISCHOICEOPEN());
    EXPECT_EQ(dlg->edit->closes, std::vector<int>{0});
    EXPECT_EQ(dlg->escexits, 0);
    EXPECT_FALSE(dlg->DIALOGENDED());
    EXPECT_TRUE(dlg->qwidget()->isVisible());
}

TEST_F(ComboEditTest, AcceptOutsideAGridGivesTheFocusBackWithTheTextSelected) {
    open();
    // The focus is moved away first; otherwise the edit might simply have kept it, and the check
    // below would not prove that the close gave it back.
    dlg->other->SETFOCUS();
    settle();
    dlg->edit->CHOICE()->DOCLOSE(true);
    EXPECT_TRUE(dlg->edit->ISCHOICEOPEN());  // the close is posted
    settle();
    EXPECT_FALSE(dlg->edit->ISCHOICEOPEN());
    EXPECT_EQ(dlg->edit->closes, std::vector<int>{1});
    EXPECT_TRUE(dlg->edit->qwidget()->hasFocus());
    EXPECT_EQ(dlg->edit->line_edit()->selectedText(), dlg->edit->line_edit()->text());
    EXPECT_FALSE(dlg->edit->line_edit()->text().isEmpty());
}

TEST_F(ComboEditTest, ASecondCloseRequestChangesNothing) {
    FakeHost host;
    dlg->edit->CELLHOST(&host);
    open();
    _BCOMBOEDITCHOICE* p = dlg->edit->CHOICE();
    // The first request decides. The cancel that follows, before the posted close has run, neither
    // replaces the result nor adds a second close, so the host sees only the accept sequence.
    p->DOCLOSE(true);
    p->DOCLOSE(false);  // e.g. the loss of activation right after the pick
    settle();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"EDITCLOSE", "SKIPTONEXTCELL"}));
    EXPECT_EQ(dlg->edit->closes.size(), 1u);
}

TEST_F(ComboEditTest, CloseInsideAGridDrivesTheHost) {
    struct Case {
        int accept;
        bool sensitive;
        std::vector<std::string> calls;
    };
    // An accept drives the host the same way whatever AUTOEDITSENSITIVE answers. A cancel reaches
    // the host only when it answers true; otherwise no call is made at all.
    const Case cases[] = {
        {1, false, {"EDITCLOSE", "SKIPTONEXTCELL"}},
        {1, true, {"EDITCLOSE", "SKIPTONEXTCELL"}},
        {0, true, {"EDITCANCEL", "REDRAWCURRENT"}},
        {0, false, {}},
    };
    for (const Case& c : cases) {
        FakeHost host;
        host.sensitive = c.sensitive;
        dlg->edit->CELLHOST(&host);
        open();
        dlg->other->SETFOCUS();
        settle();
        dlg->edit->CHOICE()->DOCLOSE(c.accept == 1);
        settle();
        EXPECT_EQ(host.calls, c.calls) << c.accept << c.sensitive;
        // In a grid the focus is the grid's business.
        EXPECT_FALSE(dlg->edit->qwidget()->hasFocus());
        // The host lives for one round of the loop, so the edit lets go of it before it is
        // destroyed.
        dlg->edit->CELLHOST(nullptr);
    }
}

TEST_F(ComboEditTest, HidingTheEditClosesThePopupAsCancelled) {
    open();
    QPointer<QWidget> popupWidget = dlg->edit->CHOICE()->qwidget();
    dlg->edit->HIDE();
    settle();
    EXPECT_FALSE(dlg->edit->ISCHOICEOPEN());
    EXPECT_EQ(dlg->edit->closes, std::vector<int>{0});
    EXPECT_TRUE(!popupWidget || !popupWidget->isVisible());
    EXPECT_FALSE(dlg->edit->qwidget()->hasFocus());
}

TEST_F(ComboEditTest, DestroyingTheEditEndsThePopup) {
    open();
    QPointer<QWidget> popupWidget = dlg->edit->CHOICE()->qwidget();
    _BCOMBOEDITCHOICE* p = dlg->edit->CHOICE();
    delete dlg->edit;
    // The dialog's pointer is cleared at once so nothing in the fixture can reach the deleted
    // edit.
    dlg->edit = nullptr;
    // Must be checked before settle(): the pop-up may be destroyed while queued work runs, and p
    // would then be invalid. After that only the QPointer is consulted.
    EXPECT_EQ(p->OWNERCONTROL(), nullptr);
    settle();
    EXPECT_TRUE(!popupWidget || !popupWidget->isVisible());
}

TEST_F(ComboEditTest, LossOfActivationClosesAsCancelled) {
    open();
    // The pop-up has to be active first, or activating the dialog would take no activation away
    // from it and the test would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg->edit->CHOICE()->qwidget(), 1000));
    activate(dlg->qwidget());
    settle();
    EXPECT_FALSE(dlg->edit->ISCHOICEOPEN());
    EXPECT_EQ(dlg->edit->closes, std::vector<int>{0});
}

TEST_F(ComboEditTest, SearchModeIgnoresDeactivationEscAndDoClose) {
    dlg->edit->search = true;
    open();
    TESTCHOICE* p = dlg->edit->last;
    EXPECT_TRUE(p->LWINCARI);
    EXPECT_TRUE(p->qwidget()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(p->qwidget()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // The focus stays in the edit (the offscreen platform activates every window it
    // shows, so only the dialog's own focus widget can be asked here).
    EXPECT_EQ(dlg->qwidget()->focusWidget(), dlg->edit->qwidget());
    // Three ways that close an ordinary pop-up, tried one after another: an accept, Esc and a loss
    // of activation. The last is dispatched by hand, so it arrives whatever the window system
    // does.
    p->DOCLOSE(true);
    QTest::keyClick(p->qwidget(), Qt::Key_Escape);
    Event deact{wm::ACTIVATE, WA_INACTIVE, 0, p};
    p->DISPATCH(deact);
    settle();
    EXPECT_TRUE(dlg->edit->ISCHOICEOPEN());
    EXPECT_TRUE(p->qwidget()->isVisible());
    EXPECT_TRUE(dlg->edit->closes.empty());
    // Its own code ends it through the edit.
    dlg->edit->SENDMESSAGE(pm::COMBOEDITCLOSE, 0);
    EXPECT_FALSE(dlg->edit->ISCHOICEOPEN());
}

TEST_F(ComboEditTest, ChoiceWithoutALiveControlEndsItself) {
    // With no control there is no edit to carry out the close, so DOCLOSE ends the window directly
    // and the result is visible without settle(). The test keeps ownership, so p can still be
    // asked afterwards.
    auto p = make_window<TESTCHOICE>(nullptr, false);
    p->SHOW();
    settle();
    p->DOCLOSE(true);
    EXPECT_TRUE(p->DIALOGENDED());
}

// ---------------------------------------------------------------- pick dialogs

class TESTPILIH : public _DIALOGWINDOWPILIH {
    KV_WINDOW_CLASS(TESTPILIH)
public:
    explicit TESTPILIH(CONTROL* control) : _DIALOGWINDOWPILIH(control, "TestPilih") {}
    void INIT() override {
        _DIALOGWINDOWPILIH::INIT();
        SIZE(QSize(180, 100));
        pick = new _SINGLELINEEDIT(this, 201, QRect(5, 5, 100, 24));
    }
    // Placement waits until INIT has set the size, because lining up right edges needs the final
    // width of 180.
    void POSTINIT() override {
        SETPOSTOCONTROL();
        _DIALOGWINDOWPILIH::POSTINIT();
    }
    _SINGLELINEEDIT* pick = nullptr;
};

class WINPILIHDATA : public _DATAWINDOW {
    KV_WINDOW_CLASS(WINPILIHDATA)
public:
    WINPILIHDATA() : _DATAWINDOW(nullptr, "WinPilihData") {}
    void INIT() override {
        _DATAWINDOW::INIT();
        SIZE(QSize(300, 120));
        edit = new _SINGLELINEEDIT(this, 101, QRect(10, 10, 150, 24));
    }
    _SINGLELINEEDIT* edit = nullptr;
};

using PickDialogTest = ComboEditTest;

// The suite name is an alias of ComboEditTest, so dlg is set up here as well; its plain edit,
// other, serves as the control.
TEST_F(PickDialogTest, EnterPicksEscCancelsAndTheFocusGoesBackToTheControl) {
    struct Case {
        Qt::Key key;
        int result;
    };
    for (const Case& c : {Case{Qt::Key_Return, 1}, Case{Qt::Key_Escape, 0}}) {
        auto p = make_window<TESTPILIH>(dlg->other);
        p->SHOW();
        p->pick->SETFOCUS();
        settle();
        // Right edges lined up with the control's, directly below it.
        QWidget* o = dlg->other->qwidget();
        // For a 150 pixel wide control the offset is 150 - 180 = -30: the dialog begins 30 pixels
        // left of the control so that the right edges meet.
        EXPECT_EQ(p->qwidget()->pos(), o->mapToGlobal(QPoint(o->width() - 180, o->height())));
        QTest::keyClick(p->pick->qwidget(), c.key);
        settle();
        EXPECT_TRUE(p->DIALOGENDED());
        EXPECT_EQ(p->RESULT(), c.result);
        EXPECT_FALSE(p->qwidget()->isVisible());
        // The key ended the pick dialog alone; the dialog beneath got no Esc request.
        EXPECT_EQ(dlg->escexits, 0);
        // The focus returns to the control the dialog was opened at.
        EXPECT_TRUE(dlg->other->qwidget()->hasFocus());
        // A later loss of activation keeps the first result.
        Event deact{wm::ACTIVATE, WA_INACTIVE, 0, p.get()};
        p->DISPATCH(deact);
        EXPECT_EQ(p->RESULT(), c.result);
    }
}

TEST_F(PickDialogTest, DeactivationClosesWithZero) {
    auto p = make_window<TESTPILIH>(dlg->other);
    p->SHOW();
    // Activated first so that activating the owner's window really is a loss of activation for the
    // pick dialog.
    activate(p->qwidget());
    activate(dlg->qwidget());
    settle();
    EXPECT_TRUE(p->DIALOGENDED());
    EXPECT_EQ(p->RESULT(), 0);
}

TEST_F(PickDialogTest, DataWindowOwnerTakesTheFocusItself) {
    auto win = make_window<WINPILIHDATA>();
    win->SHOW();
    activate(win->qwidget());
    // Declared after win and so destroyed before it: the control the dialog refers to belongs to
    // win.
    auto p = make_window<TESTPILIH>(win->edit);
    p->SHOW();
    activate(p->qwidget());
    p->DOCLOSE(1);
    settle();
    EXPECT_EQ(p->RESULT(), 1);
    // pm::TAKEFOCUS reached the data window, which took the focus.
    QWidget* f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr);
    // Compares windows, not widgets: which control inside the data window holds the focus is left
    // open.
    EXPECT_EQ(f->window(), win->qwidget()->window());
}

}  // namespace
