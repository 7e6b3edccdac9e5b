/*
 * Drives check boxes, radio buttons, a check box with dependent controls and a filled group box
 * inside small dialogs, and checks their state, notices, captions, pictures and stored defaults.
 * The dialogs build their controls in INIT and expose them as plain pointers, so a test acts on a
 * control and reads the result from it or from the id lists the dialog collects. Notices are
 * posted, so a test calls settle() before it looks at those lists. Defaults are read back from
 * registry keys such as WINCHECKS\CHECKSORT, and message boxes from rec.boxes.
 */
#include <QAbstractButton>
#include <QFile>

#include "gui/button/checkbox.h"
#include "gui/button/pictures.h"
#include "gui/window/dialogwindow.h"
#include "gui/window/window_ext.h"
#include "platform/gui/menu.h"
#include "util/kvreg.h"
#include "window/gui_fixture.h"

namespace {

// Collects the id of each notice instead of acting on it, so a test can see both who reported and
// how often. The control pointers are null until INIT has run.
class WINCHECKS : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINCHECKS)
public:
    WINCHECKS() : _DIALOGWINDOW(nullptr, "WinChecks", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(300, 200));
        box = new _CHECKBOX(this, 101, QRect(5, 5, 150, 20));
        other = new _CHECKBOX(this, 102, QRect(5, 30, 150, 20));
        radio1 = new _RADIOBUTTON(this, 103, QRect(5, 60, 150, 20), "One");
        radio2 = new _RADIOBUTTON(this, 104, QRect(5, 85, 150, 20), "Two");
    }
    void EVENT_CHECKBOX(int id) override { checkbox_events.push_back(id); }
    void EVENT_RADIOBUTTON(int id) override { radio_events.push_back(id); }
    _CHECKBOX* box = nullptr;
    _CHECKBOX* other = nullptr;
    _RADIOBUTTON* radio1 = nullptr;
    _RADIOBUTTON* radio2 = nullptr;
    // The lists only grow; a test clears them before a step whose notices it wants to count.
    std::vector<int> checkbox_events, radio_events;
};

}  // namespace

// Takes one box through a chain of settings made by program and mouse. Each setting posts one
// notice, even when the state stays the same; VALCHANGED is what tells a real change from a
// repeated setting.
TEST_F(GuiTest, EverySettingOfTheCheckStateIsNoticedAfterTheCurrentMessage) {
    auto w = make_window<WINCHECKS>();
    activate(w->qwidget());
    _CHECKBOX& b = *w->box;
    // state is 0 for unchecked, 1 for checked and 2 for indeterminate. changed compares with the
    // state the step before left, so the steps cannot be reordered on their own.
    struct Step { std::function<void()> set; bool changed; int state; };
    // A list given to SETINDETERMINATE is summed up: {true} gives 1, {false, false} gives 0, and a
    // mixed or an empty list gives 2, as does no list at all. The mixed list expects no change
    // because the box was already at 2.
    const std::vector<Step> steps = {
        {[&] { b.VALUE(true); }, true, 1},
        {[&] { b.VALUE(true); }, false, 1},
        {[&] { QTest::mouseClick(b.qwidget(), Qt::LeftButton, {}, QPoint(6, 10)); }, true, 0},
        {[&] { b.TEXTVALUE(".T."); }, true, 1},
        {[&] { b.SETINDETERMINATE(); }, true, 2},
        {[&] { std::vector<bool> v{true, false}; b.SETINDETERMINATE(&v); }, false, 2},
        {[&] { std::vector<bool> v{}; b.SETINDETERMINATE(&v); }, false, 2},
        {[&] { std::vector<bool> v{true}; b.SETINDETERMINATE(&v); }, true, 1},
        {[&] { std::vector<bool> v{false, false}; b.SETINDETERMINATE(&v); }, true, 0},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        w->checkbox_events.clear();
        steps[i].set();
        EXPECT_TRUE(w->checkbox_events.empty()) << i;  // posted, not sent
        EXPECT_EQ(b.VALCHANGED, steps[i].changed) << i;
        EXPECT_EQ(b.NLASTSTATE(), steps[i].state) << i;
        EXPECT_EQ(b.CHECKSTATE(), steps[i].state) << i;
        // Only now does the posted notice arrive. The list was emptied before the step, so exactly
        // one 101 must be in it.
        settle();
        EXPECT_EQ(w->checkbox_events, std::vector<int>{101}) << i;
    }
    b.SETINDETERMINATE();
    EXPECT_FALSE(b.VALUE());  // indeterminate reads FALSE
    EXPECT_FALSE(b.GETVALUE());
    b.VALUE(true);
    EXPECT_TRUE(b.GETVALUE());
    // Without an argument GETVALUE reads a disabled box as FALSE. Passing false lifts that rule
    // for disabled boxes, but a hidden box still reads FALSE.
    b.DISABLE();
    EXPECT_FALSE(b.GETVALUE());
    EXPECT_TRUE(b.GETVALUE(false));
    b.ENABLE();
    b.HIDE();
    EXPECT_FALSE(b.GETVALUE(false));
}

// A stored 1 checks the box, -1 leaves it as it was, and both 0 and 7 uncheck a checked box. The
// -1 case runs from both starting states to show that neither is touched.
TEST_F(GuiTest, StoredDefaultsApplyWhenTheFormNamesTheBox) {
    struct Case { int stored; bool before; bool after; };
    const Case cases[] = {{1, false, true}, {0, true, false}, {-1, true, true}, {-1, false, false}, {7, true, false}};
    for (const Case& c : cases) {
        // The value has to be stored before HYPERLABEL runs, because naming the box is the moment
        // the default is looked up and applied.
        KVREGCREATEKEY("WINCHECKS\\CHECKSORT");
        KVREGWRITEINT("WINCHECKS\\CHECKSORT", "Value", c.stored);
        auto w = make_window<WINCHECKS>();
        // Set before the box gets its name, so that the stored default has something to override.
        w->box->VALUE(c.before);
        w->box->HYPERLABEL({"CHECKSORT", "Urut", "", ""});
        EXPECT_EQ(w->box->VALUE(), c.after) << c.stored;
    }
}

TEST_F(GuiTest, SetAndResetTheDefaultWithTheirMessages) {
    for (int language : {1, 2}) {
        LANGUAGESET(language);
        // The recorder outlives the window of one round, and the counts below start from zero.
        rec.boxes.clear();
        auto w = make_window<WINCHECKS>();
        activate(w->qwidget());
        _CHECKBOX& b = *w->box;
        // In the second round the key still holds the -1 left by the first, so naming the box does
        // not alter its state.
        b.HYPERLABEL({"CHECKSORT", "&Urut", "", ""});
        b.CAPENGLISH("&Sort");
        b.VALUE(true);
        b.SETFOCUS();
        QTest::keyClick(b.qwidget(), Qt::Key_F8, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(KVREGGETINTEX("WINCHECKS\\CHECKSORT", "Value", -5), 1);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].caption, "CheckBox");
        // The message names the box by its caption in the current language, with the ampersand
        // left in. The sentence after it is the same in both languages, unlike the one for the
        // reset.
        EXPECT_EQ(rec.boxes[0].text,
                  std::string("CHECKBOX: ") + (language == 2 ? "&Sort" : "&Urut") + "\r\nCurrent Value set as default !");
        b.RESETDEFAULTVALUE();
        // A reset stores -1 rather than removing the entry; -1 is the value that leaves the state
        // alone when a box is named.
        EXPECT_EQ(KVREGGETINTEX("WINCHECKS\\CHECKSORT", "Value", -5), -1);
        ASSERT_EQ(rec.boxes.size(), 2u);
        EXPECT_EQ(rec.boxes[1].text, std::string("CHECKBOX: ") + (language == 2 ? "&Sort" : "&Urut") + "\r\n" +
                                         (language == 2 ? "Default Value was reset !" : "Default Value telah direset!"));
        EXPECT_TRUE(b.VALUE());  // the state stays
        // Refused.
        b.ERRORTEXTSETDEFAULT("Tidak boleh");
        b.SETDEFAULTVALUE();
        ASSERT_EQ(rec.boxes.size(), 3u);
        EXPECT_EQ(rec.boxes[2].kind, kv::BoxKind::Error);
        EXPECT_EQ(rec.boxes[2].text, "Tidak boleh");
        EXPECT_EQ(KVREGGETINTEX("WINCHECKS\\CHECKSORT", "Value", -5), -1);
    }
    // The context menu's texts keep the language of the box's creation.
    LANGUAGESET(2);
    auto w = make_window<WINCHECKS>();
    EXPECT_EQ(w->box->CONTEXTMENU()->item_text(8001), "Set As Default Value  (Ctrl+Shift+F8)");
    EXPECT_EQ(w->box->CONTEXTMENU()->item_text(8002), "Reset Default Value");
    LANGUAGESET(1);
    auto v = make_window<WINCHECKS>();
    EXPECT_EQ(v->box->CONTEXTMENU()->item_text(8001), "Set Sebagai Default  (Ctrl+Shift+F8)");
}

TEST_F(GuiTest, AFailingRegistryWriteIsReportedNotConfirmed) {
    auto w = make_window<WINCHECKS>();
    // The name is given while the store still works; only the writes below are meant to fail.
    w->box->HYPERLABEL({"CHECKSORT", "Urut", "", ""});
    // A plain file stands where the store path needs a folder, so Registry.ini cannot be created
    // below it.
    QFile blocker(tmp.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    winreg::set_store_file(tmp.filePath("blocker/Registry.ini").toStdString());
    rec.boxes.clear();
    w->box->SETDEFAULTVALUE();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].kind, kv::BoxKind::Error);
    // The text only has to contain the name of the box; the rest of its wording is left open here.
    EXPECT_NE(rec.boxes[0].text.find("CHECKBOX: Urut"), std::string::npos);
    w->box->RESETDEFAULTVALUE();
    ASSERT_EQ(rec.boxes.size(), 2u);
    EXPECT_EQ(rec.boxes[1].kind, kv::BoxKind::Error);
    // The store path is set by a free function and does not belong to the window, so a usable one
    // is put in place before the test ends.
    winreg::set_store_file(tmp.filePath("Registry.ini").toStdString());
}

// Read-only blocks mouse, space key and shortcut, but not calls made by the program. The tab stop
// goes with it and returns when it is lifted.
TEST_F(GuiTest, ReadOnlyBoxTakesTheFocusButNotTheState) {
    auto w = make_window<WINCHECKS>();
    activate(w->qwidget());
    _CHECKBOX& b = *w->box;
    b.HYPERLABEL({"CHECKSORT", "Urut", "", ""});
    EXPECT_TRUE(b.HASSTYLE(ws::TABSTOP));
    b.READONLY(true);
    EXPECT_TRUE(b.READONLY());
    EXPECT_FALSE(b.HASSTYLE(ws::TABSTOP));
    // Moves the focus away first, so that HASFOCUS after the click proves the click brought it.
    w->other->SETFOCUS();
    QTest::mouseClick(b.qwidget(), Qt::LeftButton, {}, QPoint(6, 10));
    EXPECT_TRUE(b.HASFOCUS());
    EXPECT_FALSE(b.VALUE());
    QTest::keyClick(b.qwidget(), Qt::Key_Space);
    EXPECT_FALSE(b.VALUE());
    rec.boxes.clear();
    // On a writable box this shortcut stores the default and shows a message, so no message means
    // it was ignored.
    QTest::keyClick(b.qwidget(), Qt::Key_F8, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(rec.boxes.empty());
    b.SETDEFAULTVALUE(false);  // the menu item still stores it
    EXPECT_EQ(KVREGGETINTEX("WINCHECKS\\CHECKSORT", "Value", -5), 0);
    b.VALUE(true);  // the program may still set it
    EXPECT_TRUE(b.VALUE());
    b.READONLY(false);
    EXPECT_TRUE(b.HASSTYLE(ws::TABSTOP));
    // The box was checked by the program above; now that it is writable again the click toggles it
    // to unchecked.
    QTest::mouseClick(b.qwidget(), Qt::LeftButton, {}, QPoint(6, 10));
    EXPECT_FALSE(b.VALUE());
    b.READONLYTABSTOP(false);
    EXPECT_TRUE(b.HASSTYLE(ws::TABSTOP));
}

// Covers how the caption is chosen from language and state, then how the bitmap is chosen from
// state and enabling.
TEST_F(GuiTest, StateCaptionsAndBitmapsFollowTheState) {
    LANGUAGESET(2);
    auto w = make_window<WINCHECKS>();
    _CHECKBOX& b = *w->box;
    b.HYPERLABEL({"CHECKSORT", "Urut", "", ""});
    b.CAPENGLISH("Sort");
    EXPECT_EQ(b.CAPTION(), "Sort");
    b.CAPTIONCHECKED("Z..A");
    EXPECT_EQ(b.CAPTION(), "Sort");  // one state caption alone changes nothing
    b.CAPTIONUNCHECKED("A..Z");
    EXPECT_EQ(b.CAPTION(), "A..Z");
    b.VALUE(true);
    EXPECT_EQ(b.CAPTION(), "Z..A");
    // The refresh depends on the language: under 2 the English caption replaces the state caption,
    // while under 1 the checked box shows its state caption again.
    b.REFRESHCAPTION();
    EXPECT_EQ(b.CAPTION(), "Sort");
    LANGUAGESET(1);
    b.REFRESHCAPTION();
    EXPECT_EQ(b.CAPTION(), "Z..A");
    // There is no caption of its own for the indeterminate state; it shares the unchecked one, as
    // the bitmaps below do.
    b.SETINDETERMINATE();
    EXPECT_EQ(b.CAPTION(), "A..Z");

    EXPECT_EQ(b.shown_bitmap(), nullptr);
    b.IMAGE(std::make_unique<_BITMAP>("BMPOK"));
    b.IMAGEUNCHECKED(std::make_unique<_BITMAP>("BMPCANCEL"));
    b.IMAGEDISABLE(std::make_unique<_BITMAP>("BMPOKDISABLE"));
    struct Case { int state; bool enabled; const char* shown; };
    // Disabled and unchecked has no picture of its own yet, so the last case falls back to the
    // general disabled one.
    const Case cases[] = {{1, true, "BMPOK"}, {0, true, "BMPCANCEL"}, {2, true, "BMPCANCEL"},
                          {1, false, "BMPOKDISABLE"}, {0, false, "BMPOKDISABLE"}};
    for (const Case& c : cases) {
        b.SETCHECK(c.state);
        c.enabled ? b.ENABLE() : b.DISABLE();
        ASSERT_NE(b.shown_bitmap(), nullptr);
        EXPECT_EQ(b.shown_bitmap()->resource_name(), c.shown) << c.state << c.enabled;
        EXPECT_FALSE(static_cast<QAbstractButton*>(b.qwidget())->icon().isNull());
    }
    // The last case left the box disabled and this step relies on it: the new picture now takes
    // the place of the fallback BMPOKDISABLE.
    b.IMAGEDISABLEUNCHECKED(std::make_unique<_BITMAP>("BMPCANCELDISABLE"));
    b.SETCHECK(0);
    EXPECT_EQ(b.shown_bitmap()->resource_name(), "BMPCANCELDISABLE");
}

TEST_F(GuiTest, RadioButtonsNoticeTheirOwnerAndCanBeReadOnly) {
    auto w = make_window<WINCHECKS>();
    activate(w->qwidget());
    w->radio1->VALUE(true);
    settle();
    EXPECT_EQ(w->radio_events, std::vector<int>{103});
    EXPECT_TRUE(w->radio1->VALCHANGED);
    w->radio_events.clear();
    // Pressing a pressed button again still sends a notice, but VALCHANGED turns false.
    w->radio1->VALUE(true);
    settle();
    EXPECT_EQ(w->radio_events, std::vector<int>{103});
    EXPECT_FALSE(w->radio1->VALCHANGED);
    w->radio_events.clear();
    // radio1 is pressed at this point, so the click changes both buttons and each reports once.
    QTest::mouseClick(w->radio2->qwidget(), Qt::LeftButton, {}, QPoint(6, 10));
    settle();
    EXPECT_TRUE(w->radio2->VALUE());
    EXPECT_EQ(w->radio_events.size(), 2u);  // the one pressed and the one released
    // radio1 was released by the click above. While read-only it takes the focus but not the
    // press, so radio2 must stay pressed.
    w->radio1->READONLY(true);
    QTest::mouseClick(w->radio1->qwidget(), Qt::LeftButton, {}, QPoint(6, 10));
    EXPECT_TRUE(w->radio1->HASFOCUS());
    EXPECT_FALSE(w->radio1->VALUE());
    EXPECT_TRUE(w->radio2->VALUE());
}

namespace {
// Asks the Qt button itself, since IMAGE() tells only which bitmap the control holds. The cast is
// unchecked, so the control passed in must wrap a QAbstractButton.
bool radio_shows_picture(CONTROL& c) { return !static_cast<QAbstractButton*>(c.qwidget())->icon().isNull(); }
}  // namespace

TEST_F(GuiTest, RadioButtonPicturesFollowThePressedStateAndGoWhileDisabled) {
    auto w = make_window<WINCHECKS>();
    _RADIOBUTTON& r = *w->radio1;
    // Shared pointers let the test compare identity: IMAGE() has to return this very object, not
    // an equal picture.
    auto pressed = std::make_shared<_BITMAP>("BMPOK");
    auto unpressed = std::make_shared<_BITMAP>("BMPCANCEL");
    // A bitmap that failed to load would make the icon checks below meaningless.
    ASSERT_FALSE(pressed->is_null());

    // A picture given through IMAGE goes at the next setting when none are set per state.
    r.IMAGE(std::make_shared<_BITMAP>("BMPOK"));
    EXPECT_TRUE(radio_shows_picture(r));
    r.VALUE(false);
    EXPECT_FALSE(radio_shows_picture(r));

    r.IMAGEUNPRESSED(unpressed);  // not pressed: shown at once
    EXPECT_EQ(r.IMAGE(), unpressed);
    r.IMAGEPRESSED(pressed);      // not pressed: kept for later
    EXPECT_EQ(r.IMAGE(), unpressed);
    r.VALUE(true);
    EXPECT_EQ(r.IMAGE(), pressed);
    EXPECT_TRUE(radio_shows_picture(r));
    w->radio2->VALUE(true);  // releases radio1
    EXPECT_EQ(r.IMAGE(), unpressed);

    // Disabled: the caption alone; the picture comes back on enabling.
    r.DISABLE();
    EXPECT_FALSE(radio_shows_picture(r));
    EXPECT_EQ(r.IMAGE(), nullptr);
    EXPECT_EQ(r.OIMAGEHELD(), unpressed);
    r.VALUE(true);  // set while disabled: held, not shown
    EXPECT_FALSE(radio_shows_picture(r));
    EXPECT_EQ(r.OIMAGEHELD(), pressed);
    r.ENABLE();
    EXPECT_TRUE(radio_shows_picture(r));
    EXPECT_EQ(r.IMAGE(), pressed);
    EXPECT_EQ(r.OIMAGEHELD(), nullptr);
}

// Only the full text .T. presses the button; T without the dots counts as false and releases it.
// GETVALUE treats a disabled radio button as it does a disabled check box.
TEST_F(GuiTest, RadioButtonTextValueAndGetValue) {
    auto w = make_window<WINCHECKS>();
    w->radio1->TEXTVALUE(".T.");
    EXPECT_TRUE(w->radio1->PRESSED());
    EXPECT_EQ(w->radio1->NLASTSTATE(), 1);
    w->radio1->TEXTVALUE("T");
    EXPECT_FALSE(w->radio1->PRESSED());
    w->radio1->TEXTVALUE(".T.");
    w->radio1->DISABLE();
    EXPECT_FALSE(w->radio1->GETVALUE());
    EXPECT_TRUE(w->radio1->GETVALUE(false));
    // The argument is the read-only state, not the wanted tab stop: true removes the style and
    // false brings it back.
    w->radio1->READONLYTABSTOP(true);
    EXPECT_FALSE(w->radio1->HASSTYLE(ws::TABSTOP));
    w->radio1->READONLYTABSTOP(false);
    EXPECT_TRUE(w->radio1->HASSTYLE(ws::TABSTOP));
}

#include "gui/button/groupbox.h"
#include "platform/gui/edits.h"

namespace {
// Puts a check box beside an edit and a radio button that tests attach to it with ADDOBJECT; INIT
// itself links nothing. The group box is there for the painting test.
class WINDEPENDENTS : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINDEPENDENTS)
public:
    WINDEPENDENTS() : _DIALOGWINDOW(nullptr, "WinDependents", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(300, 200));
        box = new _CHECKBOXOBJECT(this, 101, QRect(5, 5, 150, 20), "Use limit");
        edit = new SINGLELINEEDIT(this, 102, QRect(5, 30, 100, 20));
        other = new _RADIOBUTTON(this, 103, QRect(5, 55, 100, 20), "Other");
        filled = new _GBFILLED(this, 104, QRect(150, 5, 120, 80), "Hidden caption");
    }
    _CHECKBOXOBJECT* box = nullptr;
    SINGLELINEEDIT* edit = nullptr;
    _RADIOBUTTON* other = nullptr;
    _GBFILLED* filled = nullptr;
};
}  // namespace

// Dependents are enabled only while the box is checked, whichever way the state was set: by value,
// text, list or mouse.
TEST_F(GuiTest, DependentControlsFollowEveryStateOfTheirCheckBox) {
    auto w = make_window<WINDEPENDENTS>();
    _CHECKBOXOBJECT& b = *w->box;
    b.ADDOBJECT(w->edit);  // unchecked at the moment: disabled at once
    EXPECT_FALSE(w->edit->ISENABLE());
    b.ADDOBJECT(w->other);
    b.VALUE(true);
    EXPECT_TRUE(w->edit->ISENABLE());
    EXPECT_TRUE(w->other->ISENABLE());
    const std::vector<bool> mixed{true, false};
    b.SETINDETERMINATE(&mixed);  // neither checked: disabled
    EXPECT_FALSE(w->edit->ISENABLE());
    b.TEXTVALUE(".T.");
    EXPECT_TRUE(w->edit->ISENABLE());
    QTest::mouseClick(b.qwidget(), Qt::LeftButton, {}, QPoint(6, 10));
    EXPECT_FALSE(b.VALUE());
    EXPECT_FALSE(w->other->ISENABLE());

    // Enabled behind its back, a dependent follows again when the box is shown.
    b.VALUE(true);
    // Disables the edit through Qt, past the box, which is checked. SHOW applies the state of the
    // box again and so enables the edit.
    w->edit->qwidget()->setEnabled(false);
    b.HIDE();
    b.SHOW();
    EXPECT_TRUE(w->edit->ISENABLE());
    // A child of a hidden window is not visible in Qt, so this is demanded only if the dialog
    // itself is shown.
    EXPECT_TRUE(b.ISVISIBLE() || !w->qwidget()->isVisible());

    // A dependent that goes first is simply left out.
    delete w->other;
    // No call here takes the deleted control off the list of the box, so the next VALUE must cope
    // by itself. Clearing the pointer keeps the dialog from holding a dangling one.
    w->other = nullptr;
    b.VALUE(false);
    EXPECT_FALSE(w->edit->ISENABLE());
}

TEST_F(GuiTest, FilledGroupBoxPaintsItsGroundBelowTheTopAndNoCaption) {
    auto w = make_window<WINDEPENDENTS>();
    _GBFILLED& g = *w->filled;
    // The top 6 pixels stay outside the box: of the height of 80, 80 - 6 = 74 remain.
    EXPECT_EQ(g.filled_rect(), QRect(0, 6, 120, 74));
    // Grabs the widget anew on each call, so a changed brush shows up in the next reading.
    auto pixel = [&](int x, int y) { return g.qwidget()->grab().toImage().pixelColor(x, y); };
    const QColor face = COLOR::from_colorref(system_colorref(syscolor::BTNFACE)).qcolor();
    EXPECT_EQ(pixel(60, 40), face);
    EXPECT_EQ(pixel(0, 40), QColor(Qt::black));   // the frame
    EXPECT_EQ(pixel(60, 6), QColor(Qt::black));
    EXPECT_NE(pixel(60, 3), QColor(Qt::black));   // above the frame: not the box
    g.BACKGROUND(BRUSH(COLOR(200, 30, 40)));
    EXPECT_EQ(pixel(60, 40), QColor(200, 30, 40));
    EXPECT_NE(pixel(60, 3), QColor(200, 30, 40));
    // No caption text anywhere inside: every inner pixel is the ground.
    QImage img = g.qwidget()->grab().toImage();
    // Samples every third pixel, starting two pixels inside the left edge and the top line at y =
    // 6, so the black frame is not hit.
    for (int y = 8; y < 78; y += 3)
        for (int x = 2; x < 118; x += 3) ASSERT_EQ(img.pixelColor(x, y), QColor(200, 30, 40)) << x << "," << y;
}

TEST_F(GuiTest, TheContextMenuItemsStoreAndResetTheDefault) {
    auto w = make_window<WINCHECKS>();
    _CHECKBOX& b = *w->box;
    b.HYPERLABEL({"CHECKMENU", "Menu", "", ""});
    b.VALUE(true);
    // 8001 stores the current state, here 1, and 8002 resets the default to -1. Storing comes
    // first, so the reset has a value to replace.
    for (int id : {8001, 8002}) {
        // The menu answer is passed by address and must be withdrawn while id is still alive,
        // before the loop moves on.
        MENU::set_track_answer_for_tests(&id);
        emit b.qwidget()->customContextMenuRequested(QPoint(4, 4));
        MENU::set_track_answer_for_tests(nullptr);
        EXPECT_EQ(KVREGGETINTEX("WINCHECKS\\CHECKMENU", "Value", -5), id == 8001 ? 1 : -1) << id;
    }
}
