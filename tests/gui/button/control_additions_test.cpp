/*
 * Checks behaviour added around the platform controls: captions in two languages, values that turn
 * neutral by state, swapped positions, small state queries, text field drawing and accelerator
 * commands. One dialog offers a bilingual text next to plain platform controls, so the same calls
 * can be compared on both. The language is set outside the window, so caption tests set it before
 * they build one and again where a switch is part of the case.
 */
#include <QImage>
#include <QPainter>
#include <QToolTip>

#include "gui/window/caption_pair.h"
#include "gui/window/dialogwindow.h"
#include "gui/window/window_ext.h"
#include "platform/gui/controls.h"
#include "window/gui_fixture.h"

namespace {

// own and plain share the base type FIXEDTEXT, so a difference between them comes from the
// Bilingual wrapper. The pointers are null until INIT has run.
class WINADDITIONS : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINADDITIONS)
public:
    explicit WINADDITIONS(WINDOW* owner = nullptr) : _DIALOGWINDOW(owner, "WinAdditions", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(300, 200));
        own = new Bilingual<FIXEDTEXT>(this, 101, QRect(5, 5, 100, 20));
        plain = new FIXEDTEXT(this, 102, QRect(5, 30, 100, 20));
        edit = new SINGLELINEEDIT(this, 103, QRect(5, 55, 100, 20));
        check = new CHECKBOX(this, 104, QRect(5, 80, 100, 20), "Box");
        list = new LISTBOX(this, 105, QRect(120, 5, 100, 60));
    }
    Bilingual<FIXEDTEXT>* own = nullptr;
    FIXEDTEXT* plain = nullptr;
    SINGLELINEEDIT* edit = nullptr;
    CHECKBOX* check = nullptr;
    LISTBOX* list = nullptr;
};

}  // namespace

// The bilingual control keeps both captions and chooses again on each refresh. The platform
// control keeps only the text last shown, so a later language switch cannot change it.
TEST_F(GuiTest, CaptionProtocolOfOwnAndPlatformControls) {
    struct Case {
        int language;
        const char* english;       // nullptr: no CAPENGLISH
        int switch_to;             // 0: no switch before REFRESHCAPTION
        const char* shown_at_once; // after the hyper label and CAPENGLISH
        const char* shown_after_refresh;
        const char* platform_after_refresh;  // the platform control after the same steps
    };
    // An empty English caption is shown at once under language 2, but the refresh treats it as
    // missing and falls back to Nama. Language 7 behaves like 1. With a switch from 1 to 2 the
    // bilingual control goes from Nama to Name, while the plain one stays at Nama.
    const Case cases[] = {
        {1, "Name", 0, "Nama", "Nama", "Nama"},
        {2, "Name", 0, "Name", "Name", "Name"},
        {2, nullptr, 0, "Nama", "Nama", "Nama"},
        {2, "", 0, "", "Nama", ""},
        {1, "Name", 2, "Nama", "Name", "Nama"},
        {2, "Name", 1, "Name", "Nama", "Name"},
        {7, "Name", 0, "Nama", "Nama", "Nama"},
    };
    for (const Case& c : cases) {
        LANGUAGESET(c.language);
        auto w = make_window<WINADDITIONS>();
        w->own->HYPERLABEL({"NAMA", "Nama", "", ""});
        w->plain->HYPERLABEL({"NAMA2", "Nama", "", ""});
        // Null skips the call altogether, which is a different case from passing an empty text.
        if (c.english) {
            // The given text is returned even when the language keeps it from being shown.
            EXPECT_EQ(w->own->CAPENGLISH(c.english), c.english);
            EXPECT_EQ(CAPENGLISH(*w->plain, c.english), c.english);
        }
        EXPECT_EQ(w->own->CAPTION(), c.shown_at_once) << c.language << " " << (c.english ? c.english : "-");
        // The switch has to come before the refresh, which goes by the language set at that
        // moment.
        if (c.switch_to) LANGUAGESET(c.switch_to);
        w->own->REFRESHCAPTION();
        REFRESHCAPTION(*w->plain);  // a platform control has no pair: nothing happens
        EXPECT_EQ(w->own->CAPTION(), c.shown_after_refresh) << c.language << " " << (c.english ? c.english : "-");
        EXPECT_EQ(w->plain->CAPTION(), c.platform_after_refresh);
    }
}

TEST_F(GuiTest, RefreshCaptionWithoutAnyCaptionShowsEmptyAndFreeFunctionReachesTheOwnPair) {
    LANGUAGESET(1);
    auto w = make_window<WINADDITIONS>();
    w->own->CAPTION("x");
    w->own->CCAPTIONINDONESIAN();
    // Declared after the window, so it is destroyed before the window it was created in.
    auto fresh = std::make_unique<Bilingual<FIXEDTEXT>>(w.get(), 110, QRect(0, 0, 10, 10));
    fresh->REFRESHCAPTION();
    EXPECT_EQ(fresh->CAPTION(), "");
    // Under language 1 the English text is not shown, so only the refresh after the switch can
    // prove that it was kept.
    CAPENGLISH(*fresh, "English");  // through the free function, still kept
    LANGUAGESET(2);
    REFRESHCAPTION(*fresh);
    EXPECT_EQ(fresh->CAPTION(), "English");
}

// A disabled control gives an empty value of its own type: empty text for the edit, FALSE for the
// check box and 0 for the plain text.
TEST_F(GuiTest, ValueByStateGivesNeutralValuesByType) {
    auto w = make_window<WINADDITIONS>();
    // VALUEONSTATEEX also looks at visibility, so the window is shown before hiding a control can
    // make a difference.
    w->SHOW();
    w->edit->TEXTVALUE("abc");
    w->check->CHECKED(true);
    EXPECT_EQ(w->edit->VALUEONSTATE().text(), "abc");
    EXPECT_TRUE(w->check->VALUEONSTATE().logical());
    w->edit->DISABLE();
    w->check->DISABLE();
    w->plain->DISABLE();
    EXPECT_TRUE(w->edit->VALUEONSTATE().is_text());
    EXPECT_EQ(w->edit->VALUEONSTATE().text(), "");
    EXPECT_TRUE(w->check->VALUEONSTATE().is_logical());
    EXPECT_FALSE(w->check->VALUEONSTATE().logical());
    EXPECT_TRUE(w->plain->VALUEONSTATE().is_number());  // nil gives 0
    EXPECT_EQ(w->plain->VALUEONSTATE().number(), 0.0);
    // Enabled but hidden: VALUEONSTATE reads the value, VALUEONSTATEEX the neutral one.
    w->edit->ENABLE();
    w->edit->HIDE();
    EXPECT_EQ(w->edit->VALUEONSTATE().text(), "abc");
    EXPECT_EQ(w->edit->VALUEONSTATEEX().text(), "");
    w->edit->SHOWORHIDE(true);
    EXPECT_EQ(w->edit->VALUEONSTATEEX().text(), "abc");
    w->edit->SHOWORHIDE(false);
    EXPECT_FALSE(w->edit->ISVISIBLE());
}

TEST_F(GuiTest, ChangePositionSwapsOriginsAndOrder) {
    auto w = make_window<WINADDITIONS>();
    // Both origins are saved before the swap, since afterwards neither control can tell its old
    // place.
    QPoint a = w->edit->ORIGIN(), b = w->check->ORIGIN();
    w->edit->CHANGEPOSITION(w->check);
    EXPECT_EQ(w->edit->ORIGIN(), b);
    EXPECT_EQ(w->check->ORIGIN(), a);
    std::vector<CONTROL*> order = w->GETALLCHILDREN();
    auto pos = [&](CONTROL* c) { return std::find(order.begin(), order.end(), c) - order.begin(); };
    // The edit was created just before the check box; after the swap it comes directly behind it,
    // and the Qt focus chain has to agree.
    EXPECT_EQ(pos(w->edit), pos(w->check) + 1);
    EXPECT_EQ(w->check->qwidget()->nextInFocusChain(), w->edit->qwidget());
}

TEST_F(GuiTest, OwnerOkStyleTestsFocusAndToolTip) {
    auto w = make_window<WINADDITIONS>();
    EXPECT_TRUE(w->edit->OWNEROK());
    // Zero names no style, so the answer is FALSE rather than trivially true.
    EXPECT_FALSE(w->edit->HASSTYLE(0));
    EXPECT_FALSE(w->edit->HASSTYLEEX(0));
    EXPECT_TRUE(w->edit->HASSTYLE(ws::TABSTOP));
    EXPECT_TRUE(w->edit->ISENABLE());
    w->edit->TOOLTIPTEXT("Tip");
    EXPECT_EQ(w->edit->TOOLTIPTEXT(), "Tip");
    activate(w->qwidget());
    w->edit->SETFOCUS();
    EXPECT_TRUE(w->edit->ISGOTFOCUS());
    EXPECT_FALSE(w->check->ISGOTFOCUS());
    // The control object still exists, held by its window, but OWNEROK turns false once the dialog
    // has ended.
    w->ENDDIALOG(0);
    EXPECT_FALSE(w->edit->OWNEROK());
}

// The ground is the window colour for an enabled, writable field and the button face when it is
// read-only or disabled. The black border is drawn only when enabled, and bottom reduces it to the
// last row.
TEST_F(GuiTest, DrawTextControlGroundAndBorder) {
    auto w = make_window<WINADDITIONS>();
    QImage img(40, 20, QImage::Format_RGB32);
    auto paint = [&](bool enabled, bool readOnly, bool bottom) {
        // Magenta is none of the expected colours, so a pixel left unpainted cannot pass a check.
        img.fill(Qt::magenta);
        // The painter ends with the lambda, so the image is finished before its pixels are read.
        QPainter p(&img);
        w->edit->DRAWTEXTCONTROL(p, img.rect(), enabled, readOnly, bottom);
    };
    const QColor window = COLOR::from_colorref(system_colorref(syscolor::WINDOW)).qcolor();
    const QColor face = COLOR::from_colorref(system_colorref(syscolor::BTNFACE)).qcolor();
    paint(true, false, false);
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(20, 10), window);
    paint(true, true, false);
    EXPECT_EQ(img.pixelColor(20, 10), face);
    paint(false, false, false);  // disabled: no border
    EXPECT_EQ(img.pixelColor(0, 0), face);
    paint(true, false, true);    // bottom line only
    EXPECT_EQ(img.pixelColor(0, 0), window);
    EXPECT_EQ(img.pixelColor(20, 19), QColor(Qt::black));
    // The line follows the same rule as the full border: in row 19, the last of 20, a disabled
    // field shows only its ground.
    paint(false, false, true);
    EXPECT_EQ(img.pixelColor(20, 19), face);
    w->edit->BACKGROUND(BRUSH(COLOR(0, 128, 0)));  // the brush wins over the state
    paint(false, true, false);
    EXPECT_EQ(img.pixelColor(20, 10), QColor(0, 128, 0));
}

TEST_F(GuiTest, AcceleratorCommandReachesTheWindowAsMenuCommand) {
    // Derives from the dialog only to catch the ids that reach MENUCOMMAND.
    struct W : WINADDITIONS {
        std::vector<uint32_t> ids;
        void MENUCOMMAND(ControlEvent& e) override { ids.push_back(e.menu_id); }
    };
    W w;
    w.construct();
    // The low word carries the command id and a high word of 1 marks an accelerator. The sent
    // value is 65536 + 11864 = 77400, and 11864 has to arrive; the second message has a high word
    // of 0, as from a menu.
    w.SENDMESSAGE(wm::COMMAND, (1u << 16) | 11864u, 0);
    w.SENDMESSAGE(wm::COMMAND, 15149u, 0);
    EXPECT_EQ(w.ids, (std::vector<uint32_t>{11864, 15149}));
}
