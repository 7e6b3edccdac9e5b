/*
 * Checks push buttons from caption assignment to painted pixels: which language's text and tooltip
 * they show, how focus, a waiting owner and a mouse press change them, and how their colours and
 * pictures are found. WINBUTTONS supplies a window with three buttons, and tests that need other
 * kinds build them on the same window. Language 1 selects the Indonesian texts and 2 the English
 * ones. After a switch the tests refresh, assign a caption or paint again before they read the new
 * text.
 */
#include <QDialog>
#include <QImage>
#include <QPainter>

#include "gui/button/colors.h"
#include "gui/button/pictures.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "window/gui_fixture.h"

namespace {

class WINBUTTONS : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINBUTTONS)
public:
    // The defaults give a modeless window without an owner; the test of the greyed look passes
    // both arguments to put a modal window over another one.
    explicit WINBUTTONS(WINDOW* owner = nullptr, bool modal = false)
        : _DIALOGWINDOW(owner, "WinButtons", modal) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(400, 200));
        plain = new _PUSHBUTTON(this, 101, QRect(5, 5, 90, 26));
        save = new _PBSAVE1(this, 102, QRect(100, 5, 90, 26), "<>");
        // This text equals the preset's own Indonesian caption, so tests that must tell the two
        // apart assign something else, such as "Anything" or "x".
        save->HYPERLABEL({"BUTTONSIMPAN", "&Simpan", "", ""});
        other = new _PUSHBUTTON(this, 103, QRect(200, 5, 90, 26));
    }
    _PUSHBUTTON* plain = nullptr;
    _PBSAVE1* save = nullptr;
    _PUSHBUTTON* other = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- caption protocol

TEST_F(GuiTest, PushButtonCaptionAndToolTip) {
    struct Case {
        int language;
        const char* caption;
        const char* english;  // nullptr: none assigned
        const char* shown;
        const char* tip;
    };
    // English shows only in language 2 and only if it was assigned; otherwise the first caption
    // stands. The tip is the shown caption without ampersands and trailing blanks: "Rock && Roll
    // " loses both ampersands but keeps the two blanks around them, giving "Rock  Roll".
    const Case cases[] = {
        {2, "&Simpan", nullptr, "&Simpan", "Simpan"},
        {2, "&Simpan", "&Save", "&Save", "Save"},
        {1, "&Simpan", "&Save", "&Simpan", "Simpan"},
        {1, "Rock && Roll  ", nullptr, "Rock && Roll  ", "Rock  Roll"},
        {1, "", "x", "", ""},
    };
    for (const Case& c : cases) {
        LANGUAGESET(c.language);
        auto w = make_window<WINBUTTONS>();
        w->plain->HYPERLABEL({"BUTTONX", c.caption, "", ""});
        if (*c.caption == 0) w->plain->CAPTION(c.caption);
        // Comes after the caption and without a refresh, so in language 2 the assignment itself
        // has to change both the face and the tip.
        if (c.english) w->plain->CAPENGLISH(c.english);
        EXPECT_EQ(w->plain->CAPTION(), c.shown) << c.caption;
        EXPECT_EQ(w->plain->TOOLTIPTEXT(), c.tip) << c.caption;
    }
}

TEST_F(GuiTest, PushButtonLanguageSwitchClearCaptionAndFixedCaptions) {
    LANGUAGESET(1);
    auto w = make_window<WINBUTTONS>();
    w->plain->HYPERLABEL({"BUTTONX", "&Simpan", "", ""});
    w->plain->CAPENGLISH("&Save");
    EXPECT_EQ(w->plain->CAPTION(), "&Simpan");
    LANGUAGESET(2);
    w->plain->REFRESHCAPTION();
    EXPECT_EQ(w->plain->CAPTION(), "&Save");
    // Clearing empties only the face. The tip and the assigned texts stay, which is why the
    // refresh below can bring "&Save" back.
    w->plain->CLEARCAPTION();
    EXPECT_EQ(w->plain->CAPTION(), "");
    EXPECT_EQ(w->plain->TOOLTIPTEXT(), "Save");
    w->plain->REFRESHCAPTION();
    EXPECT_EQ(w->plain->CAPTION(), "&Save");

    // A preset whose window never gave CAPENGLISH: the refresh shows the fixed
    // Indonesian caption, the next caption assignment the fixed English one.
    LANGUAGESET(1);
    auto v = make_window<WINBUTTONS>();
    EXPECT_EQ(v->save->CAPTION(), "&Simpan");
    LANGUAGESET(2);
    v->save->REFRESHCAPTION();
    EXPECT_EQ(v->save->CAPTION(), "&Simpan");
    v->save->CAPTION("Anything");
    EXPECT_EQ(v->save->CAPTION(), "&Save");
    EXPECT_EQ(v->save->TOOLTIPTEXT(), "Save");
    EXPECT_EQ(v->save->CCAPTIONINDONESIAN(), "&Simpan");  // the assigned text is not kept
}

TEST_F(GuiTest, CaptionHotKeyAndItsLossAtTheNextCaption) {
    LANGUAGESET(2);
    auto w = make_window<WINBUTTONS>();
    w->save->CAPENGLISH("&Save");
    // The hot key is added after a blank to both the face and the tip. It also survives a refresh
    // in the other language, where it follows the Indonesian caption.
    w->save->CAPTIONHOTKEY("(F12)");
    EXPECT_EQ(w->save->CAPTION(), "&Save (F12)");
    EXPECT_EQ(w->save->TOOLTIPTEXT(), "Save (F12)");
    LANGUAGESET(1);
    w->save->REFRESHCAPTION();
    EXPECT_EQ(w->save->CAPTION(), "&Simpan (F12)");
    w->save->CAPTION("x");  // the fixed caption comes back without the hot key
    EXPECT_EQ(w->save->CAPTION(), "&Simpan");
}

// ---------------------------------------------------------------- presets

TEST_F(GuiTest, EveryPresetAndTextButtonInBothLanguages) {
    const auto& presets = push_button_presets();
    // Indexed by the preset's kind, so the array needs a slot for each kind value; a fifth kind
    // would write past its end.
    int counts[4] = {0, 0, 0, 0};
    for (const auto& p : presets) ++counts[p.kind];
    EXPECT_EQ(counts[PushButtonPreset::Captioned] + counts[PushButtonPreset::BitmapOnly] +
                  counts[PushButtonPreset::Navigation],
              58);
    EXPECT_EQ(counts[PushButtonPreset::Text], 18);
    for (int language : {1, 2}) {
        LANGUAGESET(language);
        auto w = make_window<WINBUTTONS>();
        int id = 200;
        for (const auto& p : presets) {
            // Each button dies at the end of its turn, before the next one is made and before the
            // window it stands on.
            std::unique_ptr<_PUSHBUTTON> b(p.make(w.get(), ++id, QRect(5, 40, 120, 26), "<>"));
            b->HYPERLABEL({"BUTTONX", "Kata &Jendela", "", ""});
            b->CAPENGLISH("Window &Word");
            b->TOOLTIPTEXT("A window's own tip");
            // Assigned last on purpose: this is the step at which a preset puts its fixed caption
            // in place of the window's text, and a captioned one also replaces the tip set just
            // above. With the two lines swapped, that replacement would go unchecked.
            b->CAPTION("Kata &Jendela");
            const std::string fixed = language == 2 ? p.english : p.indonesian;
            const std::string tip = language == 2 ? p.tip_english : p.tip_indonesian;
            SCOPED_TRACE(std::string(p.name) + " language " + std::to_string(language));
            EXPECT_EQ(b->CLASSNAME(), p.name);
            switch (p.kind) {
            case PushButtonPreset::Captioned:
                EXPECT_EQ(b->CAPTION(), fixed);
                EXPECT_EQ(b->TOOLTIPTEXT(), kvbutton::caption_tooltip(fixed));
                break;
            case PushButtonPreset::BitmapOnly:
                EXPECT_EQ(b->CAPTION(), "");
                EXPECT_EQ(b->TOOLTIPTEXT(), "A window's own tip");  // set after creation, kept
                break;
            case PushButtonPreset::Navigation:
                // Navigation buttons have no fixed caption: they show the window's own texts, and
                // their tip is made from the one shown.
                EXPECT_EQ(b->CAPTION(), language == 2 ? "Window &Word" : "Kata &Jendela");
                EXPECT_EQ(b->TOOLTIPTEXT(), language == 2 ? "Window Word" : "Kata Jendela");
                break;
            case PushButtonPreset::Text:
                EXPECT_EQ(b->CAPTION(), fixed);
                // A text button has an explanation as its tip; where the table holds none, the tip
                // is made from the caption.
                EXPECT_EQ(b->TOOLTIPTEXT(), tip.empty() ? kvbutton::caption_tooltip(fixed) : tip);
                ASSERT_NE(b->IMAGE(), nullptr);
                EXPECT_FALSE(b->IMAGE()->is_null()) << "library picture " << p.bitmap;
                break;
            }
            // Presets that are not bitmap buttons give null here and skip the checks of the normal
            // and disabled pictures.
            if (auto* bb = dynamic_cast<_PUSHBUTTONBITMAP*>(b.get())) {
                ASSERT_NE(bb->BITMAP(), nullptr);
                EXPECT_FALSE(bb->BITMAP()->is_null()) << p.bitmap;
                EXPECT_FALSE(bb->BITMAPDISABLED()->is_null()) << p.bitmap;
                EXPECT_EQ(bb->BITMAP()->resource_name(), p.bitmap);
            }
        }
    }
}

TEST_F(GuiTest, BitmapOnlyPresetsKeepTheToolTipOfTheirCreation) {
    LANGUAGESET(1);
    auto w = make_window<WINBUTTONS>();
    // Declared after the window, so these buttons are destroyed before it.
    _PBNEW2 add(w.get(), 300, QRect(5, 40, 30, 26), "<>");
    _PBPRINTSETUP2 setup(w.get(), 301, QRect(40, 40, 30, 26));
    _PBFIND2 find(w.get(), 302, QRect(80, 40, 30, 26));
    EXPECT_EQ(add.TOOLTIPTEXT(), "Tambah");
    EXPECT_EQ(setup.TOOLTIPTEXT(), "Cetak Setup");
    // This preset has no tip of its own, and none is made up from anything else.
    EXPECT_EQ(find.TOOLTIPTEXT(), "");
    LANGUAGESET(2);
    add.REFRESHCAPTION();
    add.HYPERLABEL({"BUTTONADD", "<>", "", ""});
    add.CAPENGLISH("<>");
    // The tip was chosen in language 1 when the button was made; neither the switch, the refresh
    // nor the new texts may touch it.
    EXPECT_EQ(add.TOOLTIPTEXT(), "Tambah");
    EXPECT_EQ(add.CAPTION(), "");
    _PBADD2LIST2 list(w.get(), 303, QRect(120, 40, 30, 26));
    EXPECT_EQ(list.TOOLTIPTEXT(), "Add To List");
}

TEST_F(GuiTest, TextButtonsKeepTheirExplanationAndFollowTheLanguage) {
    LANGUAGESET(2);
    auto w = make_window<WINBUTTONS>();
    _BUTTONNEW add(w.get(), 300, QRect(5, 40, 90, 26));
    add.HYPERLABEL({"BUTTONTAMBAH", "T&ambah", "", ""});
    add.CAPENGLISH("&New");
    add.TOOLTIPTEXT("Mine");
    // Unlike a bitmap-only button, a text button does not take the window's tip: "Mine" gives way
    // to the explanation in the current language.
    EXPECT_EQ(add.TOOLTIPTEXT(), "Record new data/item...");
    LANGUAGESET(1);
    add.REFRESHCAPTION();
    EXPECT_EQ(add.CAPTION(), "T&ambah");
    EXPECT_EQ(add.TOOLTIPTEXT(), "Mengisi data baru/list-item baru...");

    LANGUAGESET(2);
    _BUTTONDETAIL detail(w.get(), 301, QRect(5, 70, 90, 26));
    // The assigned text matters little: any caption makes the button put up its fixed one. This
    // button has no explanation, so its tip is that caption without the ampersand.
    detail.CAPTION("x");
    EXPECT_EQ(detail.CAPTION(), "&Detail Per Item");
    EXPECT_EQ(detail.TOOLTIPTEXT(), "Detail Per Item");

    // The reset-password tip names no password in either language.
    for (int language : {1, 2}) {
        LANGUAGESET(language);
        _BUTTONRESETPASSWORD reset(w.get(), 302, QRect(5, 100, 90, 26));
        reset.CAPTION("x");
        EXPECT_EQ(reset.TOOLTIPTEXT().find("864"), std::string::npos);
        EXPECT_EQ(reset.TOOLTIPTEXT().find_first_of("0123456789"), std::string::npos);
        // An empty tip would pass both searches above, so a text is asked for as well.
        EXPECT_FALSE(reset.TOOLTIPTEXT().empty());
    }
}

// ---------------------------------------------------------------- focus and modal look

TEST_F(GuiTest, DefaultBorderOnlyAfterTheProgramsSetFocus) {
    auto w = make_window<WINBUTTONS>();
    // Widgets get the keyboard focus only in an active window, so the HASFOCUS checks depend on
    // this.
    activate(w->qwidget());
    w->other->CONTROL::SETFOCUS();  // a focus change as the keyboard or the mouse makes it
    EXPECT_TRUE(w->other->HASFOCUS());
    EXPECT_FALSE(w->other->ISDEFAULTBORDER());
    // This is the button's own SETFOCUS, which also turns on the default border; the qualified
    // CONTROL::SETFOCUS calls pass it by and move only the focus.
    w->plain->SETFOCUS();
    EXPECT_TRUE(w->plain->HASFOCUS());
    EXPECT_TRUE(w->plain->ISDEFAULTBORDER());
    w->other->CONTROL::SETFOCUS();
    // Losing the focus takes the border away, and it does not pass to the button that gains the
    // focus.
    EXPECT_FALSE(w->plain->ISDEFAULTBORDER());
    EXPECT_FALSE(w->other->ISDEFAULTBORDER());
    w->save->SETFOCUS();
    EXPECT_TRUE(w->save->ISDEFAULTBORDER());
    EXPECT_TRUE(w->save->LFOCUSED());
}

TEST_F(GuiTest, GreyedLookWhileAModalDialogIsUpOverTheOwner) {
    auto owner = make_window<WINBUTTONS>();
    owner->SHOW();
    owner->plain->CAPTION("&Tutup");
    QImage before = owner->plain->qwidget()->grab().toImage();
    auto modal = make_window<WINBUTTONS>(owner.get(), true);
    bool greyed = false, bitmapGreyed = false;
    QImage during;
    run_modal([&] { modal->SHOW(); },
              [&] {
                  // The look is read and kept while the dialog is up, with ENDDIALOG last, because
                  // the owner gets its normal look back once the dialog ends. The kept values are
                  // checked after run_modal returns.
                  greyed = owner->plain->OWNERLOSTFOCUSDISABLE();
                  bitmapGreyed = owner->save->OWNERLOSTFOCUSDISABLE();
                  during = owner->plain->qwidget()->grab().toImage();
                  modal->ENDDIALOG(0);
              });
    EXPECT_TRUE(greyed);
    EXPECT_TRUE(bitmapGreyed);
    EXPECT_NE(before, during);
    EXPECT_FALSE(owner->plain->OWNERLOSTFOCUSDISABLE());
    EXPECT_FALSE(owner->save->OWNERLOSTFOCUSDISABLE());
    // The normal look must come back pixel for pixel, not merely differ from the greyed one.
    EXPECT_EQ(owner->plain->qwidget()->grab().toImage(), before);
}

// A command button with a picture (the list windows' bottom row) keeps its picture,
// greyed, while a modal dialog is up over its window: not a blank face.
TEST_F(GuiTest, CommandButtonPictureStaysGreyedWhileTheOwnerWaits) {
    auto w = make_window<WINBUTTONS>();
    w->SHOW();
    _BUTTONNEW add(w.get(), 300, QRect(5, 40, 110, 30));
    _BUTTONNEW bare(w.get(), 301, QRect(120, 40, 110, 30));
    // The same kind and size of button without its picture serves as the reference: where the two
    // waiting faces differ, the picture is showing.
    bare.IMAGE(nullptr);
    ASSERT_TRUE(add.IMAGE() && !add.IMAGE()->is_null());
    const QImage on = add.qwidget()->grab().toImage();
    add.OWNERLOSTFOCUSDISABLE(true);
    bare.OWNERLOSTFOCUSDISABLE(true);
    const QImage off = add.qwidget()->grab().toImage();
    const QImage blank = bare.qwidget()->grab().toImage();
    // The loop reads both images at the same coordinates, so unequal sizes have to stop the test
    // here.
    ASSERT_EQ(off.size(), blank.size());
    // The whole face: the picture stands left of the caption, or in the middle of a
    // button whose caption is empty (the caption depends on the session's texts).
    int shape = 0, saturatedOff = 0, saturatedOn = 0;
    for (int y = 0; y < off.height(); ++y)
        for (int x = 0; x < off.width(); ++x) {
            if (off.pixel(x, y) != blank.pixel(x, y)) ++shape;
            // Counts strongly coloured pixels. The brightness limit leaves out near-black ones,
            // whose saturation can be high although they look colourless.
            if (off.pixelColor(x, y).hsvSaturation() > 120 && off.pixelColor(x, y).value() > 60) ++saturatedOff;
            if (on.pixelColor(x, y).hsvSaturation() > 120 && on.pixelColor(x, y).value() > 60) ++saturatedOn;
        }
    EXPECT_GT(shape, 20) << "the waiting button shows no picture";
    // Up to a tenth of the colour may remain: with 250 coloured pixels before, at most 24 now.
    // With fewer than 20 before, the limit is 1 and none may remain.
    EXPECT_LT(saturatedOff, std::max(1, saturatedOn / 10)) << "the waiting button's picture is not greyed";
    add.OWNERLOSTFOCUSDISABLE(false);
    EXPECT_EQ(add.qwidget()->grab().toImage(), on);
}

// ---------------------------------------------------------------- bitmap button

TEST(BitmapButtonLayout, GroupCentringPressedShiftAndFocus) {
    struct Case {
        QSize client;
        std::optional<QSize> bitmap;
        int text;
        bool pressed, flat, disabled;
        QRect bitmapBox, caption, focus;
    };
    const Case cases[] = {
        // 100 - (18 + 4 + 40) = 38 -> left 19; (26 - 18) / 2 = 4
        {{100, 26}, QSize(18, 18), 40, false, false, false, QRect(19, 4, 18, 18), QRect(22, 0, 78, 26), QRect(3, 4, 93, 18)},
        // odd difference 7 truncated toward zero: 3
        {{29, 20}, QSize(18, 18), 0, false, false, false, QRect(3, 1, 18, 18), QRect(22, 0, 7, 20), QRect(3, 4, 22, 12)},
        // caption too wide: negative left edge, -7 / 2 = -3
        {{50, 20}, QSize(18, 18), 35, false, false, false, QRect(-3, 1, 18, 18), QRect(22, 0, 28, 20), QRect(3, 4, 43, 12)},
        // pressed: bitmap one pixel right and down, cut by one row and column; caption in by 2
        {{100, 26}, QSize(18, 18), 40, true, false, false, QRect(20, 5, 17, 17), QRect(24, 2, 76, 24), QRect(3, 4, 93, 18)},
        // pressed in the disabled look: the caption stays
        {{100, 26}, QSize(18, 18), 40, true, false, true, QRect(20, 5, 17, 17), QRect(22, 0, 78, 26), QRect(3, 4, 93, 18)},
        // no bitmap, flat
        {{80, 24}, std::nullopt, 30, true, true, false, QRect(), QRect(2, 2, 78, 22), QRect(2, 2, 76, 20)},
    };
    for (const Case& c : cases) {
        BitmapButtonLayout l = bitmap_button_layout(c.client, c.bitmap, c.text, c.pressed, c.flat, c.disabled);
        // Bitmap, a gap of 4 and the text are centred as one group, and the gap counts even for a
        // text of width 0: 29 - (18 + 4 + 0) = 7. Halves are cut toward zero, so -7 gives -3 where
        // rounding down would give -4.
        EXPECT_EQ(l.bitmap, c.bitmapBox);
        // The caption box starts at bitmap width plus gap, 18 + 4 = 22, wherever the group is
        // centred, and runs to the right edge: 100 - 22 = 78. Pressing moves only its left and top
        // edges by 2, hence 76 by 24; without a bitmap it starts at 0 before that shift.
        EXPECT_EQ(l.caption, c.caption);
        // The focus box depends on the client size and flatness alone: 7 narrower and 8 lower than
        // the client from (3, 4), so 100 by 26 gives 93 by 18. A flat button has 2 on each side,
        // so 80 by 24 gives 76 by 20.
        EXPECT_EQ(l.focus, c.focus);
    }
}

TEST_F(GuiTest, BitmapButtonWithAMissingPicturePaintsFaceAndCaption) {
    auto w = make_window<WINBUTTONS>();
    w->SHOW();
    auto* b = new _PUSHBUTTONBITMAP(w.get(), 300, QRect(5, 40, 100, 26));
    b->CAPTION("&Go");
    EXPECT_TRUE(b->LNOTPAINTED());
    // The button takes ownership of the picture. A name that is not found still yields an object,
    // one whose is_null() is true, so the check below may go through the pointer.
    b->BITMAP(std::make_unique<_BITMAP>("NO_SUCH_PICTURE"));
    b->BITMAPDISABLED(std::make_unique<_BITMAP>("NO_SUCH_PICTURE"));
    EXPECT_TRUE(b->BITMAP()->is_null());
    QImage shot = b->qwidget()->grab().toImage();
    // The flag stays true until the first painting; the grab above paints at once, without waiting
    // for the event loop.
    EXPECT_FALSE(b->LNOTPAINTED());
    EXPECT_FALSE(shot.isNull());
    // The disabled picture is missing too, so the next grab takes the disabled face through the
    // same case.
    b->DISABLE();
    EXPECT_TRUE(b->LDISABLED());
    EXPECT_FALSE(b->qwidget()->grab().isNull());
    b->ENABLE();
    EXPECT_FALSE(b->LDISABLED());
}

TEST_F(GuiTest, PressedStateFollowsTheMouse) {
    auto w = make_window<WINBUTTONS>();
    activate(w->qwidget());
    // Press and release are sent apart, since a whole click would leave no moment at which to see
    // or paint the pressed state.
    QTest::mousePress(w->save->qwidget(), Qt::LeftButton);
    EXPECT_TRUE(w->save->LPRESSED());
    EXPECT_FALSE(w->save->qwidget()->grab().isNull());
    QTest::mouseRelease(w->save->qwidget(), Qt::LeftButton);
    EXPECT_FALSE(w->save->LPRESSED());
}

// ---------------------------------------------------------------- colours and pictures

TEST_F(GuiTest, ColourNumbersAndBrushes) {
    struct Case { int n; COLOR expected; };
    // Numbers in the table give its colour, and 61 and 62 follow the system colours. Others pass
    // through as COLOR(n): 20 and 29 lie just outside the tested 21 and 28 and must not be taken
    // for table entries.
    const Case cases[] = {
        {21, COLOR(0, 128, 255)}, {23, COLOR(183, 255, 183)}, {28, COLOR(128, 128, 255)},
        {41, COLOR(0, 0, 160)},   {44, COLOR(255, 0, 128)},   {48, COLOR(128, 0, 128)},
        {61, COLOR::from_colorref(system_colorref(syscolor::BTNFACE))},
        {62, COLOR::from_colorref(system_colorref(syscolor::WINDOW))},
        {20, COLOR(20)}, {29, COLOR(29)}, {7, COLOR(7)}, {0, COLOR(0)},
    };
    for (const Case& c : cases) EXPECT_EQ(_COLOR(c.n), c.expected) << c.n;
    // With three arguments the 61 is a red component and is not looked up.
    EXPECT_EQ(_COLOR(61, 0, 0), COLOR(61, 0, 0));
    _BRUSH hatched{_COLOR(41), 2};
    EXPECT_EQ(hatched.HATCHSTYLE(), 2);
    EXPECT_EQ(hatched.qbrush().style(), Qt::FDiagPattern);
    _BRUSH solid(41);
    EXPECT_FALSE(solid.HATCHSTYLE().has_value());
    // A single number given to the brush goes through the same colour table, so 41 becomes (0, 0,
    // 160).
    EXPECT_EQ(*solid.color(), COLOR(0, 0, 160));
    EXPECT_EQ(solid.qbrush().style(), Qt::SolidPattern);
    _BRUSH rgb(1, 2, 3, hs::CROSS);
    EXPECT_EQ(*rgb.color(), COLOR(1, 2, 3));
    EXPECT_EQ(rgb.qbrush().style(), Qt::CrossPattern);
}

TEST_F(GuiTest, PicturesByNameWithoutCaseAndRibbonCells) {
    ICON_CRPE crpe;
    EXPECT_FALSE(crpe.is_null());
    EXPECT_FALSE(resource_picture({"icon_crpe", ""}).isNull());
    EXPECT_FALSE(resource_picture({"glToolbar", ""}).isNull());
    EXPECT_TRUE(resource_picture({"NO_SUCH", ""}).isNull());
    // The second field limits the search to one library: this name is found in nolkres.dll below,
    // but an unknown library gives a null picture and no search elsewhere.
    EXPECT_TRUE(resource_picture({"CLOSEBUTTON", "NoSuchLibrary.DLL"}).isNull());
    EXPECT_FALSE(resource_picture({"closebutton", "nolkres.dll"}).isNull());
    BMPPREVIEW preview;
    BMPPREVIEWDISABLE previewDisabled;
    EXPECT_EQ(preview.SIZE(), QSize(18, 17));
    EXPECT_EQ(previewDisabled.SIZE(), QSize(16, 17));
    BMPOK ok;
    EXPECT_EQ(ok.SIZE(), QSize(24, 22));
    GLTOOLBAR strip;
    ASSERT_EQ(strip.SIZE(), QSize(1024, 64));
    QImage whole = strip.HANDLE().toImage();
    for (int index : {0, 3}) {
        // A cell is 16 wide and as high as the strip, so index 3 covers columns 48 to 63.
        BITMAPFROMRIBBON cell(strip, index);
        ASSERT_EQ(cell.SIZE(), QSize(16, 64));
        // Both sides are brought to one format because comparing QImages takes the format into
        // account as well as the pixels.
        EXPECT_EQ(cell.HANDLE().toImage().convertToFormat(QImage::Format_ARGB32),
                  whole.copy(index * 16, 0, 16, 64).convertToFormat(QImage::Format_ARGB32));
    }
    BITMAPFROMFILE none("/no/such/file.bmp");
    EXPECT_TRUE(none.is_null());
}

TEST_F(GuiTest, BitmapObjectEraseCopyAndXor) {
    QPixmap red(4, 4);
    red.fill(Qt::red);
    QImage canvas(10, 10, QImage::Format_RGB32);
    // The canvas is made white again for each draw, since XOR depends on what lies beneath:
    // (255,255,255) with (255,0,0) gives (0,255,255). The painter ends with the lambda, before the
    // pixels are read.
    auto draw = [&](int rop) {
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        _BITMAPOBJECT(BITMAP(red), QPoint(2, 2), QSize(3, 3), rop).DRAW(p, Qt::blue);
    };
    draw(0);
    EXPECT_EQ(canvas.pixelColor(2, 2), QColor(Qt::red));
    // Three pixels from 2 on cover 2 to 4; the full 4 by 4 picture would have reached (5, 5).
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white));  // cut to the size
    draw(1);
    EXPECT_EQ(canvas.pixelColor(2, 2), QColor(Qt::blue));
    draw(3);
    EXPECT_EQ(canvas.pixelColor(2, 2), QColor(0, 255, 255));  // white XOR red
}

// A button that shows only its picture carries a name in the session's language, as it
// is painted: the name its window gives it, else its fixed caption; a caption on the
// face needs none.
TEST_F(GuiTest, PictureButtonsAreNamedInTheSessionsLanguage) {
    LANGUAGESET(1);
    auto w = make_window<WINBUTTONS>();
    _PBFIND2 browse(w.get(), 300, QRect(5, 40, 30, 26));
    browse.PICTURENAME("Pilih lokasi Data Folder", "Choose the Data Folder");
    _BUTTONCLOSE close(w.get(), 301, QRect(40, 40, 30, 26));  // its picture alone
    _BUTTONNEW add(w.get(), 302, QRect(80, 40, 90, 26));
    add.CAPTION("T&ambah");  // a caption on its face
    _PBZOOM2 nameless(w.get(), 303, QRect(180, 40, 30, 26));
    // A picture preset with a tip of its own is named by it, whatever placeholder text
    // its window gave it.
    _PBPRINTSETUP2 setup(w.get(), 304, QRect(220, 40, 30, 26), "Setup");
    w->SHOW();
    const auto painted = [&](_PUSHBUTTON& b) {
        // The grab is made only for its painting, which sets the accessible name; without it the
        // name read next could be the one from before a language switch.
        b.qwidget()->grab();
        return b.qwidget()->accessibleName().toStdString();
    };
    EXPECT_EQ(painted(browse), "Pilih lokasi Data Folder");
    EXPECT_EQ(painted(close), "Tutup");
    EXPECT_EQ(painted(add), "");
    // With no name from the window, no fixed caption and no tip of its own, the button stays
    // unnamed.
    EXPECT_EQ(painted(nameless), "");
    EXPECT_EQ(painted(setup), "Cetak Setup");
    // The language switched (as in the start dialog): the next painting names it anew.
    LANGUAGESET(2);
    EXPECT_EQ(painted(browse), "Choose the Data Folder");
    EXPECT_EQ(painted(close), "Close");
    EXPECT_EQ(painted(setup), "Print Setup");
    LANGUAGESET(1);
}
