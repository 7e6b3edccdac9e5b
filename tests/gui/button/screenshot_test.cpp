/*
 * Builds windows and menus with controls in many states, renders them with grab() and saves the
 * pictures as PNG files in a screenshots folder under the test binary directory. The checks cover
 * that something was rendered and saved; the drawing is not compared with a reference picture. The
 * windows set nearly all states in INIT, so a test has little to do between building a window and
 * grabbing it.
 */
#include "kv_test_paths.h"
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include "gui/button/menus.h"
#include "gui/button/ownerdraw.h"
#include "gui/button/presets.h"
#include "window/gui_fixture.h"

namespace {

class WINBUTTONROW : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINBUTTONROW)
public:
    // The defaults let the window be built without arguments, as the screenshot test does.
    explicit WINBUTTONROW(WINDOW* owner = nullptr, bool modal = false) : _DIALOGWINDOW(owner, "WinButtonRow", modal) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(560, 150));
        save = new _PBSAVE1(this, 101, QRect(10, 10, 100, 28));
        save->HYPERLABEL({"BUTTONSIMPAN", "&Simpan", "", ""});
        close = new _PBCLOSE1(this, 102, QRect(120, 10, 100, 28));
        close->HYPERLABEL({"BUTTONTUTUP", "&Tutup", "", ""});
        print = new _PBPRINT1(this, 103, QRect(230, 10, 100, 28));
        print->HYPERLABEL({"BUTTONPRINT", "&Cetak", "", ""});
        // Disabled on purpose, so the picture holds a greyed preset beside the enabled ones.
        print->DISABLE();
        ok = new _PBOK1(this, 104, QRect(340, 10, 100, 28));
        ok->HYPERLABEL({"BUTTONOK", "&Ok", "", ""});
        find = new _PBFIND2(this, 105, QRect(450, 10, 32, 28), "<>");
        find->HYPERLABEL({"BUTTONFIND", "<>", "", ""});
        add = new _BUTTONNEW(this, 106, QRect(10, 50, 110, 28));
        add->HYPERLABEL({"BUTTONTAMBAH", "T&ambah", "", ""});
        del = new _BUTTONDELETE(this, 107, QRect(130, 50, 110, 28));
        del->HYPERLABEL({"BUTTONHAPUS", "&Hapus", "", ""});
    }
    _PUSHBUTTONBITMAP *save = nullptr, *close = nullptr, *print = nullptr, *ok = nullptr, *find = nullptr;
    _PUSHBUTTON *add = nullptr, *del = nullptr;
};

// Creates the folder on first use; mkpath also succeeds when it exists, so repeated calls do no
// harm. The macro must be a string literal, since it is joined to the folder name at compile time.
QString screenshot_path(const char* name) {
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    dir.mkpath(QStringLiteral("."));
    return dir.filePath(QString::fromLatin1(name));
}

}  // namespace

TEST_F(GuiTest, ScreenshotOfPushButtonPresetsGoesToAPngFile) {
    LANGUAGESET(2);
    auto dlg = make_window<WINBUTTONROW>();
    activate(dlg->qwidget());
    // Follows activate, because a widget gets the focus only in an active window, and precedes the
    // grab, so the picture shows this button focused.
    dlg->ok->SETFOCUS();
    dlg->close->OWNERLOSTFOCUSDISABLE(true);
    QPixmap shot = dlg->qwidget()->grab();
    ASSERT_FALSE(shot.isNull());
    const QString file = screenshot_path("push_button_presets.png");
    ASSERT_TRUE(shot.save(file, "PNG"));
    // Reads the file back, which proves that a decodable picture with the same pixel size was
    // written.
    EXPECT_EQ(QImage(file).size(), shot.size());
}

TEST_F(GuiTest, ScreenshotOfContextAndOwnerDrawnMenusGoesToPngFiles) {
    LANGUAGESET(2);
    LVMENU1 context;
    QMenu* popup = context.popup()->qmenu();
    // popup() returns at once, where exec() would wait for a choice, so the grab can follow
    // directly.
    popup->popup(QPoint(10, 10));
    QPixmap shot = popup->grab();
    // An open pop-up takes mouse and keyboard input, so it is closed before anything else is
    // shown.
    popup->hide();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(screenshot_path("context_menu.png"), "PNG"));

    _WINMENU main;
    MENU* file = main.APPENDSUBMENU("&File", std::make_unique<MENU>());
    // The label goes in with the entry, so no placeholder text and no later REGISTERITEM are
    // needed.
    file->APPENDITEM(10, ::HYPERLABEL{"FILE_OPEN", "&Open Data\tCTRL+O", "", ""});
    file->APPENDITEM(11, ::HYPERLABEL{"FILE_SAVE", "&Journal Entry\tF7", "", ""});
    file->APPENDITEM(-1);
    file->APPENDITEM(12, ::HYPERLABEL{"FILE_LOGOFF", "&Log Off\tALT+F10", "", ""});
    file->APPENDITEM(13, ::HYPERLABEL{"FILE_EXIT", "E&xit\tCTRL+SHIFT+Q", "", ""});
    main.SETOWNERDRAW();
    main.CHECKITEM(11);
    main.DISABLEITEM(13);
    QMenu* drop = file->qmenu();
    drop->popup(QPoint(10, 10));
    // Index 1 is item 11, which is also checked, so one row shows the highlight and the check mark
    // together. Index 2 is the separator.
    drop->setActiveAction(drop->actions()[1]);
    QPixmap owner = drop->grab();
    drop->hide();
    ASSERT_FALSE(owner.isNull());
    ASSERT_TRUE(owner.save(screenshot_path("owner_drawn_menu.png"), "PNG"));
}

#include "gui/button/checkbox.h"

namespace {
// Check boxes stand on the left, radio buttons on the right, with a different state or picture per
// row. The states are set in INIT, so the test just grabs the window.
class WINCHECKROW : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINCHECKROW)
public:
    WINCHECKROW() : _DIALOGWINDOW(nullptr, "WinCheckRow", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(360, 150));
        checked = new _CHECKBOX(this, 101, QRect(10, 10, 160, 22), "Checked");
        checked->VALUE(true);
        mixed = new _CHECKBOX(this, 102, QRect(10, 35, 160, 22), "Indeterminate");
        mixed->SETINDETERMINATE();
        disabled = new _CHECKBOX(this, 103, QRect(10, 60, 160, 22), "Disabled");
        disabled->DISABLE();
        readonly = new _CHECKBOX(this, 104, QRect(10, 85, 160, 22), "Read-only");
        readonly->READONLY(true);
        pictured = new _CHECKBOX(this, 105, QRect(10, 110, 160, 26), "With bitmaps");
        // The check box takes sole ownership of its bitmaps, while the radio button below takes
        // shared ones that several buttons could use.
        pictured->IMAGE(std::make_unique<_BITMAP>("BMPOK"));
        pictured->IMAGEUNCHECKED(std::make_unique<_BITMAP>("BMPCANCEL"));
        one = new _RADIOBUTTON(this, 106, QRect(190, 10, 150, 22), "First choice");
        two = new _RADIOBUTTON(this, 107, QRect(190, 35, 150, 22), "Second choice");
        two->VALUE(true);
        pictured_radio = new _RADIOBUTTON(this, 108, QRect(190, 60, 150, 26), "With bitmaps");
        pictured_radio->IMAGEPRESSED(std::make_shared<_BITMAP>("BMPOK"));
        pictured_radio->IMAGEUNPRESSED(std::make_shared<_BITMAP>("BMPCANCEL"));
    }
    _RADIOBUTTON* pictured_radio = nullptr;
    _CHECKBOX *checked = nullptr, *mixed = nullptr, *disabled = nullptr, *readonly = nullptr, *pictured = nullptr;
    _RADIOBUTTON *one = nullptr, *two = nullptr;
};
}  // namespace

TEST_F(GuiTest, ScreenshotOfCheckBoxesAndRadioButtonsGoesToAPngFile) {
    auto dlg = make_window<WINCHECKROW>();
    QPixmap shot = dlg->qwidget()->grab();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(screenshot_path("check_boxes.png"), "PNG"));
}

#include "gui/button/animatedtext.h"
#include "gui/button/fixedtext.h"
#include "gui/button/groupbox.h"
#include "gui/button/styledtext.h"
#include "gui/button/tabcontrol.h"
#include "util/paths.h"

namespace {
// Puts the text controls in one column over a filled group box, with tabs and a picture button
// beside them. The picture button names a file, so the test must have set the program folder and
// written that file before this window is built.
class WINTEXTROW : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINTEXTROW)
public:
    WINTEXTROW() : _DIALOGWINDOW(nullptr, "WinTextRow", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(560, 330));
        // Created first, so that the controls made later lie above it in Qt's stacking order. It
        // reaches down to 304, just past the last text, which ends at 302.
        auto* ground = new _GBFILLED(this, 100, QRect(10, 4, 250, 300), "not shown");
        ground->BACKGROUND(BRUSH(COLOR(255, 250, 220)));
        auto* plain = new _FIXEDTEXT(this, 101, QRect(20, 20, 230, 20), "Plain text");
        // Lets the filled ground behind the text show through.
        plain->TRANSPARENT(true);
        new _FIXEDTEXT(this, 102, QRect(20, 45, 230, 24), "Framed text", ws::BORDER);
        auto* framedOff = new _FIXEDTEXT(this, 103, QRect(20, 75, 230, 24), "Framed, disabled", ws::BORDER);
        framedOff->DISABLE();
        new FIXEDTEXTHYPERLINK(this, 104, QRect(20, 105, 230, 20), "www.kavrel.co.id");
        auto* pb = new FIXEDTEXTPB(this, 105, QRect(20, 130, 230, 20), "Text button (hovered)");
        pb->SELTEXTCOLOR(COLOR(255, 255, 255));
        pb->SELBACKGROUND(0, 90, 160);
        // Calls the enter handler directly, so the hover colours set above appear without a
        // pointer over the control.
        pb->MOUSEENTER();
        auto* styled = new FIXEDTEXTSETFONT2(this, 106, QRect(20, 155, 230, 26), "User-styled text");
        // font() returns a copy, so the changes take effect only through setFont below. A size of
        // 9 points becomes 12.
        QFont f = styled->qwidget()->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 3);
        styled->qwidget()->setFont(f);
        styled->TEXTCOLOR(COLOR(160, 0, 0));
        styled->BACKGROUND(BRUSH(COLOR(220, 235, 255)));
        new FIXEDTEXTBLINKING(this, 107, QRect(20, 185, 230, 20), "Blinking notice");
        new FIXEDTEXTMOVING(this, 108, QRect(20, 210, 230, 20), "Moving notice");
        new FIXEDTEXTCOLORFULL(this, 109, QRect(20, 235, 230, 20), "Colourful text");
        new _FTTIME24RUNNING(this, 110, QRect(20, 260, 230, 20));
        auto* ex = new FIXEDTEXTEX(this, 111, QRect(20, 282, 230, 20));
        // Set before the caption, because an ending shows from the next caption on; in the other
        // order the picture would have "Text with" alone.
        ex->CAPTIONTEXTEND(" (ending)");
        ex->CAPTION("Text with");
        tabs = new _TABCONTROL(this, 120, QRect(275, 10, 270, 200));
        tabs->APPENDTAB("UMUM", "&General");
        tabs->APPENDTAB("PAJAK", "&Tax");
        tabs->APPENDTAB("AKUN", "&Accounts");
        // Tabs are chosen by name, not by caption or position; this is the second one.
        tabs->SELECTTAB("PAJAK");
        auto* pic = new FIXEDBITMAPPB(this, 121, QRect(275, 220, 60, 60));
        pic->BACKGROUND(BRUSH(COLOR(230, 230, 230)));
        pic->FILENAME("picture_button.bmp");
    }
    _TABCONTROL* tabs = nullptr;
};
}  // namespace

TEST_F(GuiTest, ScreenshotOfFixedTextsGroupBoxAndTabsGoesToAPngFile) {
    LANGUAGESET(2);
    // Points the program folder at the fixture's temporary folder, where the picture for the
    // button is written next. Both steps must precede make_window, whose INIT names the file
    // without a path.
    kv::set_program_folder_native(tmp.path().toStdString());
    // The bitmap object is a temporary, but QPixmap shares its data by reference count, so this
    // copy stays valid.
    QPixmap picture = _BITMAP("BMPOK").HANDLE();
    // Without an aspect mode scaled() stretches to exactly 40 by 40, smaller than the button's 60
    // by 60.
    ASSERT_TRUE(picture.scaled(40, 40).save(tmp.filePath("picture_button.bmp"), "BMP"));
    auto dlg = make_window<WINTEXTROW>();
    QPixmap shot = dlg->qwidget()->grab();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(screenshot_path("fixed_texts.png"), "PNG"));
}
