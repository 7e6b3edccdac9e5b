// Multi-line and rich edits; the screenshots of the typed edits and the picker.

#include "kv_test_paths.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPixmap>
#include <QTextEdit>

#include "gui/edit/multilineedit.h"
#include "gui/edit/singlelineedit.h"
#include "gui/edit/slecharacter.h"
#include "platform/runtime/runtime_settings.h"
#include "window/gui_fixture.h"

using sle::SleValue;

namespace {

// Dialog carrying one edit of each kind the tests below need. INIT makes the children with the
// dialog as their parent, so the three pointers are null until INIT has run and may be used only
// while the dialog exists.
class WINMLETEST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINMLETEST)
public:
    WINMLETEST() : _DIALOGWINDOW(nullptr, "WinMleTest", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(320, 260));
        mle = new _MULTILINEEDIT(this, 101, QRect(10, 10, 280, 60));
        fixed = new _MLEFIXEDTEXT(this, 102, QRect(10, 80, 280, 40));
        rich = new _RICHEDIT(this, 103, QRect(10, 130, 280, 100));
    }
    _MULTILINEEDIT* mle = nullptr;
    _MLEFIXEDTEXT* fixed = nullptr;
    _RICHEDIT* rich = nullptr;
};

// Gives each test its own dialog, already shown, since the readers of the edits answer differently
// for a hidden or disabled window. TearDown undoes the set-up in reverse order, with the dialog
// gone before the base fixture is taken down.
class MleTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        dlg = make_window<WINMLETEST>();
        dlg->SHOW();
    }
    void TearDown() override {
        // The prepared font answer is a pointer to a local variable of a test. It is cleared here
        // so that no later test reads a variable that has gone, also when a failed assertion ended
        // the test early.
        STANDARDFONTDIALOG::set_answer_for_tests(nullptr);
        dlg.reset();
        GuiTest::TearDown();
    }
    std::unique_ptr<WINMLETEST> dlg;
};

// Trimming works on whole "\r\n" pairs at the very edge and repeats: "\r\n\r\nabc\r\n" loses two
// pairs in front and one behind. A lone "\r" or "\n", or a blank outside the pair, stops it, and a
// pair inside the text stays.
TEST(CrLfTrim, OnlyWholePairsAtEitherEndGo) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"\r\n\r\nabc\r\n", "abc"},
        {"abc\r\n ", "abc\r\n "},
        {"\nabc\r", "\nabc\r"},
        {" \r\nabc", " \r\nabc"},
        {"\r\n", ""},
        {"a\r\nb", "a\r\nb"},
    };
    for (const Case& c : cases) EXPECT_EQ(trim_crlf_pairs(c.in), c.out) << c.in;
}

TEST_F(MleTest, ReadersGetNothingFromHiddenOrDisabledEdits) {
    // The value has a pair at each end, so the two trimming readers can be told apart from
    // VALUE(), which still returns the pairs.
    dlg->mle->VALUE("\r\nline 1\r\nline 2\r\n");
    EXPECT_EQ(dlg->mle->VALUETRIM(), "line 1\r\nline 2");
    EXPECT_EQ(dlg->mle->TEXTVALUETRIM(), "line 1\r\nline 2");
    dlg->mle->DISABLE();
    // On a disabled edit the plain call reads as empty, while the argument false asks for the text
    // regardless of the disabled state.
    EXPECT_EQ(dlg->mle->GETVALUE(), Value(std::string()));
    EXPECT_EQ(dlg->mle->GETVALUE(false), Value(dlg->mle->VALUE()));
    EXPECT_EQ(dlg->mle->GETTEXT(), "");
    EXPECT_EQ(dlg->mle->GETTEXT(false), dlg->mle->VALUE());
    dlg->mle->ENABLE();
    dlg->mle->HIDE();
    // Hiding is stronger than disabling: the argument false does not bring the text of a hidden
    // edit back.
    EXPECT_EQ(dlg->mle->GETTEXT(false), "");
    EXPECT_EQ(dlg->mle->GETTEXT(true), "");

    dlg->fixed->CAPTION("a note");
    EXPECT_EQ(dlg->fixed->VALUE(), "a note");
    EXPECT_EQ(dlg->fixed->CAPTION(), "a note");
}

TEST_F(MleTest, RichEditMenuInBothLanguagesAndNoneForOtherCodes) {
    // A menu takes its texts from the language in force when it is constructed, so the language is
    // set before each new menu object.
    LANGUAGESET(1);
    RICHEDITMENU1 id;
    EXPECT_EQ(id.popup()->item_text(RICHEDITMENU1::SET_FONT), "Set Huruf Text");
    EXPECT_EQ(id.popup()->item_text(RICHEDITMENU1::PASTE), "Paste");
    LANGUAGESET(2);
    RICHEDITMENU1 en;
    EXPECT_EQ(en.popup()->item_text(RICHEDITMENU1::SET_TEXTCOLOR), "Set Text Color");
    EXPECT_TRUE(en.ISCHECKED(RICHEDITMENU1::SET_ALIGNLEFT) == false);
    // ASSERT and not EXPECT, because the next two lines dereference the pointer.
    ASSERT_NE(en.HYPERLABEL(RICHEDITMENU1::SET_ALIGNCENTER), nullptr);
    EXPECT_EQ(en.HYPERLABEL(RICHEDITMENU1::SET_ALIGNCENTER)->name, "RICHEDIT_SET_ALIGNCENTER");
    EXPECT_EQ(en.HYPERLABEL(RICHEDITMENU1::SET_ALIGNCENTER)->caption, "Center Alignment");
    LANGUAGESET(3);
    RICHEDITMENU1 none;
    EXPECT_EQ(none.popup()->item_count(), 0);
}

TEST_F(MleTest, OpeningTheMenuChecksTheAlignmentOnly) {
    _RICHEDIT* r = dlg->rich;
    r->TEXTVALUE("centred");
    r->MENUALIGNCENTER();
    EXPECT_EQ(r->ALIGNMENT(), RICHEDIT::PFA_CENTER);
    // The prepared answer replaces the user's choice in the menu. With 0 no command is carried
    // out, so the marks seen afterwards come from opening the menu alone.
    const int none = 0;
    MENU::set_track_answer_for_tests(&none);
    r->open_context_menu(QPoint(0, 0));
    MENU::set_track_answer_for_tests(nullptr);
    EXPECT_TRUE(r->menu()->ISCHECKED(RICHEDITMENU1::SET_ALIGNCENTER));
    EXPECT_FALSE(r->menu()->ISCHECKED(RICHEDITMENU1::SET_ALIGNLEFT));
    EXPECT_FALSE(r->menu()->ISCHECKED(RICHEDITMENU1::SET_ALIGNRIGHT));
    r->MENUALIGNRIGHT();
    // The same hand-made message is dispatched twice, with the alignment changed in between. This
    // shows that the marks are worked out afresh at each opening and that the old mark is taken
    // away.
    Event e{wm::CONTEXTMENU, 0, 0, dlg.get(), r, nullptr, nullptr};
    r->DISPATCH(e);
    EXPECT_TRUE(r->menu()->ISCHECKED(RICHEDITMENU1::SET_ALIGNRIGHT));
    EXPECT_FALSE(r->menu()->ISCHECKED(RICHEDITMENU1::SET_ALIGNCENTER));
    r->MENUALIGNLEFT();
    r->DISPATCH(e);
    EXPECT_TRUE(r->menu()->ISCHECKED(RICHEDITMENU1::SET_ALIGNLEFT));
}

TEST_F(MleTest, AChosenMenuItemIsCarriedOutOnTheRichEdit) {
    _RICHEDIT* r = dlg->rich;
    // Starts from the left, so an alignment to the right can only come from the chosen item.
    r->MENUALIGNLEFT();
    const int right = RICHEDITMENU1::SET_ALIGNRIGHT;
    MENU::set_track_answer_for_tests(&right);
    r->open_context_menu(QPoint(0, 0));
    MENU::set_track_answer_for_tests(nullptr);
    EXPECT_EQ(r->ALIGNMENT(), RICHEDIT::PFA_RIGHT);
}

TEST_F(MleTest, CancelledDialogsLeaveTheRichEditAlone) {
    _RICHEDIT* r = dlg->rich;
    const QFont before = r->FONT();
    // Three states are told apart: a null pointer means no prepared answer, a pointer to an empty
    // optional a cancelled dialog, and a pointer to a filled one the chosen font.
    const std::optional<QFont> cancel;
    STANDARDFONTDIALOG::set_answer_for_tests(&cancel);
    r->MENUSETFONT();
    EXPECT_EQ(r->FONT(), before);
    QFont big = before;
    big.setPointSize(before.pointSize() + 6);
    const std::optional<QFont> chosen = big;
    STANDARDFONTDIALOG::set_answer_for_tests(&chosen);
    r->MENUSETFONT();
    EXPECT_EQ(r->FONT().pointSize(), big.pointSize());
    // No colour dialog can be shown offscreen: cancelled, the colour stays.
    const QColor colour = r->text_edit()->textColor();
    r->MENUSETTEXTCOLOR();
    EXPECT_EQ(r->text_edit()->textColor(), colour);
}

TEST_F(MleTest, MenuPastePutsTheClipboardAtTheCaret) {
    _RICHEDIT* r = dlg->rich;
    r->TEXTVALUE("ab");
    // An empty selection at 1 is a caret between "a" and "b", so the paste gives "aXYb" and
    // replaces nothing.
    r->SELECTION(1, 1);
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    r->MENUPASTE();
    EXPECT_EQ(r->TEXTVALUE(), "aXYb");
    r->READONLY(true);
    // The clipboard still holds "XY", so a paste that got past the read-only state would show as a
    // longer text.
    r->MENUPASTE();
    EXPECT_EQ(r->TEXTVALUE(), "aXYb");
}

// ---------------------------------------------------------------- screenshots

class WINEDITSHOT : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINEDITSHOT)
public:
    WINEDITSHOT() : _DIALOGWINDOW(nullptr, "WinEditShot", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(340, 200));
        CAPTION("Typed edits");
        // Only the style of the amount is set here; the flat, bottom-line, disabled and read-only
        // looks are switched on by the test after INIT.
        amount = new _SINGLELINEEDIT(this, 101, QRect(10, 10, 300, 24), ws::ES_RIGHT);
        date = new _SINGLELINEEDIT(this, 102, QRect(10, 44, 300, 24));
        flat = new _SINGLELINEEDIT(this, 103, QRect(10, 78, 300, 24));
        line = new _SINGLELINEEDIT(this, 104, QRect(10, 112, 300, 24));
        readonly = new _SINGLELINEEDIT(this, 105, QRect(10, 146, 300, 24));
    }
    _SINGLELINEEDIT *amount = nullptr, *date = nullptr, *flat = nullptr, *line = nullptr, *readonly = nullptr;
};

// Returns the path of a picture in the screenshot directory, creating that directory first; mkpath
// also succeeds when it already exists. The check is an EXPECT because the ASSERT macros need a
// function that returns void.
QString shot_file(const char* name) {
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    EXPECT_TRUE(dir.mkpath(QStringLiteral(".")));
    return dir.filePath(QString::fromLatin1(name));
}

TEST_F(GuiTest, ScreenshotOfTheTypedEditsAndThePicker) {
    // Declared before the defaults are applied, so the scope is already open when the settings
    // change and stays open to the end of the test.
    rt::SettingsScope keep;
    rt::apply_shell_defaults();
    auto dlg = make_window<WINEDITSHOT>();
    dlg->amount->PICTURE("99,999,999,999,999.9999");
    dlg->amount->VALUE(SleValue(*rt::Decimal::parse("1234567.5")));
    dlg->date->VALUE(SleValue(Date::fromYmd(2024, 3, 15)));
    dlg->flat->FLAT(true);
    dlg->flat->VALUE(SleValue("Flat text"));
    dlg->line->BOTTOMLINE(true);
    dlg->line->VALUE(SleValue("Bottom line, disabled"));
    dlg->line->DISABLE();
    dlg->readonly->VALUE(SleValue("Read-only"));
    dlg->readonly->READONLY(true);
    dlg->SHOW();
    activate(dlg->qwidget());
    // The focus is set and the events are settled before the grab, so the picture shows the amount
    // as the focused edit.
    dlg->amount->SETFOCUS();
    settle();
    const QString file = shot_file("typed_edits.png");
    QPixmap shot = dlg->qwidget()->grab();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(file, "PNG"));
    // Reading the file back proves that a whole picture was written. Its content is compared with
    // nothing; it is there to be looked at.
    EXPECT_EQ(QImage(file).size(), shot.size());

    // The picker is never shown: grab() renders a widget that is not on the screen too.
    auto picker = make_window<SLECHARACTER>(dlg.get(), dlg->flat);
    QPixmap pick = picker->qwidget()->grab();
    ASSERT_FALSE(pick.isNull());
    ASSERT_TRUE(pick.save(shot_file("slecharacter.png"), "PNG"));
}

}  // namespace
