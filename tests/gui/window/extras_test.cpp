/*
 * Drives dialogs, data windows, lists, tabs, error windows and drawing helpers, and compares what
 * they did with what was expected. Small window subclasses build their controls in INIT, and their
 * overrides append to a log or a list that the test reads afterwards. Input arrives as Qt events,
 * as SENDMESSAGE calls or through replaceable hooks, while message boxes are read back from
 * rec.boxes. Several settings used here are global (mail, document and screenshot hooks, program
 * folder), so a test that replaces one puts it back before it returns. Objects that a window only
 * points to, such as a help display, have to outlive that window.
 */
#include "kv_test_paths.h"
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include "platform/gui/menu.h"
#include <QDir>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "gui/window/datawindow.h"
#include "gui/window/dialogwindow.h"
#include "gui/window/drawing.h"
#include "gui/window/errordialog.h"
#include "gui/window/errorwindow.h"
#include "gui/window/keyhelp.h"
#include "gui/window/window_ext.h"
#include "gui_fixture.h"
#include "util/folders.h"
#include "util/paths.h"

#include <QFile>

namespace {

// Button that reports pointer entry and exit by appending to a log owned by someone else, so the
// order of events across several buttons can be compared as one list.
class Hover : public PUSHBUTTON {
public:
    // The id also sets the place: id 1 starts at x 65 and id 2 at x 125, so the 50 pixel wide
    // buttons never overlap. The base gets a copy of name before name_ takes it by move; bases are
    // initialised first, so the caption is not lost.
    Hover(WINDOW* owner, int id, std::vector<std::string>* log, std::string name)
        : PUSHBUTTON(owner, id, QRect(5 + 60 * id, 5, 50, 20), name), log_(log), name_(std::move(name)) {}
    Hook MOUSEENTER() override { log_->push_back("enter " + name_); return Hook::Ran; }
    Hook MOUSEEXIT() override { log_->push_back("exit " + name_); return Hook::Ran; }

private:
    // Borrowed, not owned: it points at the log member of the window that created the button.
    std::vector<std::string>* log_;
    std::string name_;
};

// Edit field whose recall writes a fixed word instead of an earlier value, so a test can tell from
// the text alone whether the recall ran.
class RecallEdit : public _SINGLELINEEDITBASE {
public:
    RecallEdit(WINDOW* owner, int id) : _SINGLELINEEDITBASE(owner, id, QRect(5, 40 + 25 * id, 80, 20)) {}
    bool NOTALLOWEMPTY() const override { return false; }
    bool VALUE_EMPTY() const override { return TEXTVALUE().empty(); }
    void GOTO_LASTLOSTFOCUSVALUE() override { TEXTVALUE("recalled"); }
};

// Dialog shared by most tests, holding two hover buttons, an edit field and a combo box. It can be
// built with or without an owner.
class WINPLAY : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINPLAY)
public:
    explicit WINPLAY(WINDOW* owner = nullptr) : _DIALOGWINDOW(owner, "WinPlay", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(320, 200));
        // The controls get this window as owner and are kept as plain pointers for the tests;
        // nothing here deletes them.
        a = new Hover(this, 1, &log, "A");
        b = new Hover(this, 2, &log, "B");
        edit = new RecallEdit(this, 3);
        combo = new COMBOBOX(this, 4, QRect(100, 100, 100, 20));
        combo->ADDITEM("One", "1");
        combo->ADDITEM("Two", "2");
    }
    // Combo and list events get different prefixes, so a selection that also reached the list
    // handler would show up as an extra "list 4" entry.
    void EVENT_COMBOBOX(int id) override { log.push_back("combo " + std::to_string(id)); }
    void EVENT_LISTBOX(int id) override { log.push_back("list " + std::to_string(id)); }
    Hover* a = nullptr;
    Hover* b = nullptr;
    RecallEdit* edit = nullptr;
    COMBOBOX* combo = nullptr;
    std::vector<std::string> log;
    // Changes the style bits directly, so it is called between the constructor and construct(), as
    // the embedded dialog test does.
    void set_child() { style_ |= ws::CHILD; }
};

// Data window counterpart of WINPLAY with a single button, used to show that pointer tracking and
// help also work for windows that are not dialogs.
class WINPLAYDATA : public _DATAWINDOW {
    KV_WINDOW_CLASS(WINPLAYDATA)
public:
    WINPLAYDATA() : _DATAWINDOW(nullptr) {}
    void INIT() override {
        _DATAWINDOW::INIT();
        a = new Hover(this, 1, &log, "A");
    }
    Hover* a = nullptr;
    std::vector<std::string> log;
};

// Help display that notes each requested topic before answering, so a refused topic is recorded as
// well.
class Help : public HELPDISPLAY {
public:
    bool SHOW(const std::string& topic) override {
        topics.push_back(topic);
        // Only "missing" is refused, which lets a test provoke the fallback to the general topic.
        return topic != "missing";
    }
    std::vector<std::string> topics;
};

// Claims every message it is shown by returning true, so nothing is left for the window's own key
// handling.
class Calculator : public WINDOW {
public:
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t) override {
        // Only key-down messages are stored; a key-up is claimed but not counted, so one press of
        // F4 gives one entry.
        if (message == wm::KEYDOWN) keys.push_back(static_cast<uint32_t>(wParam));
        return true;
    }
    std::vector<uint32_t> keys;
};

// Delivers an enter event straight to the widget; sendEvent returns after it has been handled, so
// the log can be read at once. No leave event is ever sent, which means the exits in the logs come
// from the window's own tracking.
void enter(QWidget* w) {
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(w, &e);
}

}  // namespace

TEST_F(GuiTest, MouseTrackingTellsTheControlsUnderThePointer) {
    auto dlg = make_window<WINPLAY>();
    enter(dlg->a->qwidget());
    enter(dlg->b->qwidget());
    // Deactivation has to end the hover: no further button is entered after B, so this message is
    // what produces "exit B".
    dlg->SENDMESSAGE(wm::ACTIVATE, WA_INACTIVE);
    EXPECT_EQ(dlg->log, (std::vector<std::string>{"enter A", "exit A", "enter B", "exit B"}));

    // Data windows track the pointer too.
    auto data = make_window<WINPLAYDATA>();
    enter(data->a->qwidget());
    data->SENDMESSAGE(wm::ACTIVATE, WA_INACTIVE);
    EXPECT_EQ(data->log, (std::vector<std::string>{"enter A", "exit A"}));
}

TEST_F(GuiTest, CtrlF4RecallsTheLastValuesAndGoesOn) {
    auto dlg = make_window<WINPLAY>();
    dlg->SHOW();
    // The Shift variant goes first, while the edit is still empty. After a plain Ctrl+F4 the text
    // would already be "recalled" and the check could not tell the two apart. The key is sent to
    // the combo, yet the edit changes, so the window handles it and not the focused control.
    QTest::keyClick(dlg->combo->qwidget(), Qt::Key_F4, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dlg->edit->TEXTVALUE(), "");
    QTest::keyClick(dlg->combo->qwidget(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(dlg->edit->TEXTVALUE(), "recalled");

    // While a calculator is open it gets every key first.
    dlg->edit->TEXTVALUE("");
    Calculator calc;
    dlg->OWINCALCULATOR = &calc;
    QTest::keyClick(dlg->combo->qwidget(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(dlg->edit->TEXTVALUE(), "");
    // Counts F4 alone, so other key codes reaching the calculator, such as a modifier, do not
    // disturb the result.
    EXPECT_EQ(std::count(calc.keys.begin(), calc.keys.end(), vk::F4), 1);
    // calc was declared after dlg and is destroyed first, so the pointer is cleared before the
    // dialog is torn down.
    dlg->OWINCALCULATOR = nullptr;
}

TEST_F(GuiTest, F1ShowsTheHelpTopicOrTheGeneralOne) {
    // Declared before the windows so that it is destroyed after them; they hold only its address.
    Help help;
    auto outer = make_window<WINPLAY>();
    outer->HELPDISPLAY(&help);
    auto dlg = make_window<WINPLAY>(outer.get());  // no help of its own: the owner's
    // No label has been set yet, so the topic asked for is the general "888". The result 1 says
    // the message was handled.
    EXPECT_EQ(dlg->SENDMESSAGE(wm::HELP), 1);
    // The fourth field is the topic. "missing" is refused by Help::SHOW, so "888" follows it,
    // while "1234" is accepted and has no successor. Three messages therefore give four topics.
    dlg->HYPERLABEL(HYPERLABEL{"WINPLAY", "", "", "missing"});
    dlg->SENDMESSAGE(wm::HELP);
    dlg->HYPERLABEL(HYPERLABEL{"WINPLAY", "", "", "1234"});
    dlg->SENDMESSAGE(wm::HELP);
    EXPECT_EQ(help.topics, (std::vector<std::string>{"888", "missing", "888", "1234"}));
    auto lone = make_window<WINPLAY>();
    EXPECT_EQ(lone->SENDMESSAGE(wm::HELP), 0);  // no help display: the platform's
}

TEST_F(GuiTest, ComboSelectionIsAComboEventOnly) {
    auto dlg = make_window<WINPLAY>();
    // Raises the Qt signal directly on the inner combo box, so no popup has to be opened. The
    // index is zero-based, so 1 is the item "Two".
    dlg->combo->combo()->activated(1);
    EXPECT_EQ(dlg->log, (std::vector<std::string>{"combo 4"}));
}

TEST_F(GuiTest, EmbeddedDialogEndsWithItsOwner) {
    auto outer = make_window<WINPLAY>();
    // Built by hand because the child style must be set before construct() runs.
    auto inner = std::unique_ptr<WINPLAY>(new WINPLAY(outer.get()));
    inner->set_child();
    inner->construct();
    // Without an argument ENDDIALOG asks whether the dialog has ended; with one it ends it. The
    // inner dialog is never ended directly, so the later true can only come from its owner.
    EXPECT_FALSE(inner->ENDDIALOG());
    outer->ENDDIALOG(0);
    EXPECT_TRUE(inner->ENDDIALOG());
}

TEST_F(GuiTest, EnglishCaptionOnlyInEnglish) {
    auto dlg = make_window<WINPLAY>();
    LANGUAGESET(1);
    dlg->CAPTION("Daftar Kunci");
    // In language 1 the English text is still returned, but the caption stays as it was. Only in
    // language 2 does the same call replace the caption.
    EXPECT_EQ(CAPENGLISH(*dlg, "Key List"), "Key List");
    EXPECT_EQ(dlg->CAPTION(), "Daftar Kunci");
    LANGUAGESET(2);
    CAPENGLISH(*dlg, "Key List");
    EXPECT_EQ(dlg->CAPTION(), "Key List");
}

TEST_F(GuiTest, MonthListPerLanguage) {
    // Language 3 has no month list and yields an empty one instead of falling back to another
    // language.
    EXPECT_TRUE(RET_LBMONTH(3).empty());
    auto id = RET_LBMONTH(1);
    ASSERT_EQ(id.size(), 12u);
    // The position is zero-based and the stored month number one-based, so entry 10 holds month
    // 11.
    EXPECT_EQ(id[10], (std::pair<std::string, int>{"Nopember", 11}));
    LANGUAGESET(2);
    // Called without an argument, the list follows the language set on the line above.
    EXPECT_EQ(RET_LBMONTH()[0].first, "January");
}

TEST_F(GuiTest, RegistryWordNeverWrittenGivesTheDefault) {
    auto dlg = make_window<WINPLAY>();
    EXPECT_EQ(REGISTRYGETWORD(*dlg, "Never", 77), 77);
    EXPECT_EQ(REGISTRYGETSTRING(*dlg, "Never", "d"), "d");
    REGISTRYWRITESTRING(*dlg, "Folder", "C:\\Data");
    EXPECT_EQ(REGISTRYGETSTRING(*dlg, "Folder", ""), "C:\\Data");
}

// ---------------------------------------------------------------- error window

namespace {
// Both argument types are 3, so the text gets no line about differing arguments until a test
// changes one of them.
RuntimeErrorFacts sample_error() {
    RuntimeErrorFacts e;
    e.description = "Divide by zero";
    e.gencode_text = "Zero divisor";
    e.arg = "NILAI";
    e.oscode_text = "No error";
    e.argtype = 3;
    e.argtypereq = 3;
    return e;
}
CallStackLevel level(const char* module, const char* procedure, uint32_t line) {
    CallStackLevel l;
    l.module = module;
    l.procedure = procedure;
    l.line = line;
    return l;
}
// Level 0 is the error window itself, followed by two application levels. The empty level marks
// the end of the walk, so the X:Y entry behind it must never appear in any output.
const std::vector<CallStackLevel> kStack = {level("ERR", "ERRORWINDOW", 10), level("APP", "JURNAL:SIMPAN", 120),
                                            level("APP", "START", 7), level("", "", 0), level("X", "Y", 1)};
}  // namespace

TEST_F(GuiTest, ErrorWindowTextInBothLanguages) {
    RuntimeErrorFacts e = sample_error();
    // The 1 is the zero-based level to start from, which skips ERR, and the 2 selects English. The
    // whole text is compared, so tabs, blank lines and the space before a line end all count.
    std::string en = error_window_text(&e, "boom", kStack, 1, 2, "NOLK, Release : 1", "Field X", "G_JURNAL.DU2");
    EXPECT_EQ(en,
              "APPLICATION ERROR!!!\r\n\r\n"
              "Description : \tDivide by zero - Zero divisor (NILAI) \r\n"
              "DOS Error : \tNo error\r\n"
              "Remarks 1 : \tField X\r\n"
              "Remarks 2 : \tboom\r\n"
              "Open File : \tG_JURNAL.DU2\r\n\r\n"
              "Error Position : \r\n"
              "APP:JURNAL:SIMPAN Baris ke: 120\r\n"
              "APP:START Baris ke: 7\r\n");
    // With no description the general error text stands alone, without the " - " that joined the
    // two before. Type 1 against the required 3 now brings in the line naming both types.
    e.description.clear();
    e.argtype = 1;
    e.argtype_name = "Numeric";
    e.argtypereq_name = "String";
    std::string id = error_window_text(&e, "", kStack, 2, 1, "NOLK, Release : 1", "", "");
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(id.rfind("APLIKASI ERROR!!!\r\nNOLK, Release : 1\r\n\r\nKeterangan : \tZero divisor (NILAI) \r\n", 0), 0u);
    EXPECT_NE(id.find("Argument Beda : \tNumeric dan String\r\n"), std::string::npos);
    EXPECT_NE(id.find("Posisi Error : \r\nAPP:START Baris ke: 7\r\n"), std::string::npos);
    // Without an error object the message is the description.
    std::string plain = error_window_text(nullptr, "Index File Corrupt !!!", {}, 0, 2, "", "", "");
    // Empty arguments drop their whole line, label included, while the position heading stays even
    // with an empty stack.
    EXPECT_EQ(plain, "APPLICATION ERROR!!!\r\n\r\nDescription : \tIndex File Corrupt !!!\r\n\r\nError Position : \r\n");
}

TEST_F(GuiTest, ErrorWindowAsksAboutTheJpegAndCopiesTheTextWithoutTheQuestion) {
    install_error_window();
    int saved = 0;
    set_save_screen_to_jpg([&](OBJECT*, const QPixmap&) { ++saved; return true; });
    RuntimeErrorFacts e = sample_error();
    EXPECT_TRUE(ERRORWINDOW(&e, "boom", kStack, 1));
    ASSERT_EQ(rec.boxes.size(), 1u);
    const kv::BoxRequest& box = rec.boxes[0];
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.style & mb::DEFBUTTON_MASK, mb::DEFBUTTON2);  // Enter answers No
    const std::string question = "Save this error into JPEG picture file ?";
    ASSERT_GE(box.text.size(), question.size());
    EXPECT_EQ(box.text.substr(box.text.size() - question.size()), question);
    std::string copied = QGuiApplication::clipboard()->text().toStdString();
    // The clipboard holds the box text up to the blank line before the question, so adding both
    // back must give the box text exactly.
    EXPECT_EQ(copied + "\r\n\r\n" + question, box.text);
    EXPECT_TRUE(GLOBALERRORGET());
    EXPECT_EQ(saved, 0);  // No: nothing saved
    set_error_window_presenter(nullptr);
    // The hook captures the local counter by reference, so it is removed before the test returns.
    set_save_screen_to_jpg(nullptr);
}

// ---------------------------------------------------------------- small extensions

TEST_F(GuiTest, KeyListShowsOneRowPerKey) {
    auto dlg = make_window<KEYHELP>(nullptr, KEYHELP::KeyList{{"F1", "Help"}, {"F2", "First value"}});
    EXPECT_EQ(dlg->CAPTION(), "Key List");
    ASSERT_EQ(dlg->LVHELP->ITEMCOUNT(), 2);
    // Rows are counted from 1, so row 2 is the second key. The list puts "Key " in front of the
    // name and fills the middle column with "=".
    auto row = dlg->LVHELP->GETITEMATTRIBUTES(2);
    EXPECT_EQ(row->GETVALUE("KUNCI"), "Key F2");
    EXPECT_EQ(row->GETVALUE("SAMADENGAN"), "=");
    EXPECT_EQ(row->GETVALUE("KETERANGAN"), "First value");
    dlg->BUTTONTUTUP_->CLICK();
    EXPECT_TRUE(dlg->ENDDIALOG());
    // An empty key list is accepted: the three columns are still created, just without rows.
    auto empty = make_window<KEYHELP>(nullptr, KEYHELP::KeyList{});
    EXPECT_EQ(empty->LVHELP->ITEMCOUNT(), 0);
    EXPECT_EQ(empty->LVHELP->columns().size(), 3u);
}

TEST_F(GuiTest, RangeKeepsNumbersAndDatesAndEndsTheProgramOnAnythingElse) {
    _RANGE days(1, 31);
    EXPECT_EQ(days.MIN().number(), 1);
    EXPECT_EQ(days.MAX().number(), 31);
    _RANGE period(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 12, 31));
    EXPECT_EQ(period.MAX().date(), Date::fromYmd(2024, 12, 31));
    // The text "1" is not converted to a number although it looks like one. The message box comes
    // first and ProgramEnd is thrown after it, so the test can check both.
    EXPECT_THROW(_RANGE(Value("1"), Value(31)), ProgramEnd);
    ASSERT_EQ(rec.boxes.size(), 1u);  // the upper bound is never looked at
    EXPECT_EQ(rec.boxes[0].text, "Value _Range:Min must be DATE/NUMERIC !");
}

namespace {
// Dialog with a list of numbered rows; the count is chosen per test and may be 0.
class WINLIST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINLIST)
public:
    explicit WINLIST(int rows) : _DIALOGWINDOW(nullptr, "WinList", false), rows_(rows) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        lv = new LISTVIEW(this, 100, QRect(0, 0, 200, 200));
        lv->ADDCOLUMN({"NO", "No", 5, 1});
        lv->ADDCOLUMN({"LVITEMTEXTCOLOR", "", 0, 1});
        lv->ADDCOLUMN({"LVITEMBKCOLOR", "", 0, 1});
        for (int i = 1; i <= rows_; ++i) {
            LISTVIEWITEM r;
            r.SETVALUE("NO", std::to_string(i));
            // Both colours start at -1, so a row that has been marked differs from one that was
            // never touched.
            r.SETVALUE("LVITEMTEXTCOLOR", "-1");
            r.SETVALUE("LVITEMBKCOLOR", "-1");
            lv->ADDITEM(r);
        }
        // Fixes the page at 20 rows, which keeps the scroll results independent of the font and
        // the widget's height.
        lv->ITEMSPERPAGE_for_tests(20);
    }
    LISTVIEW* lv = nullptr;

private:
    int rows_;
};

// Counts the rows carrying the marking background; exactly one is expected after a move, so a mark
// left behind on the old row is caught.
int marked_rows(LISTVIEW& lv) {
    int n = 0;
    for (int r = 1; r <= lv.ITEMCOUNT(); ++r)
        if (lv.GETITEMATTRIBUTES(r)->number("LVITEMBKCOLOR") == kLvMarkBack) ++n;
    return n;
}
}  // namespace

TEST_F(GuiTest, ListViewNavigationMarksOneRow) {
    using Move = LvRow (*)(LISTVIEW&, const LvRow&);
    // A from of 0 means that there is no current row; real rows start at 1.
    struct Case { Move move; int from; int rows; int to; };
    // A scroll moves by the page of 20 and stops at the ends: 5 - 20 gives row 1, and 45 + 20
    // gives row 50. With no current row, scrolling up counts from the last row (50 - 20 = 30) and
    // scrolling down from before the first (0 + 20 = 20). In a list of 10 rows both stop at the
    // ends, 1 and 10.
    const Case cases[] = {
        {LVNEXTRECORD, 0, 50, 1},        {LVPREVIOUSRECORD, 0, 50, 50},
        {LVSCROLLUPRECORD, 0, 50, 30},   {LVSCROLLDOWNRECORD, 0, 50, 20},
        {LVSCROLLUPRECORD, 5, 50, 1},    {LVSCROLLDOWNRECORD, 45, 50, 50},
        {LVNEXTRECORD, 50, 50, 50},      {LVPREVIOUSRECORD, 1, 50, 1},
        {LVHOMERECORD, 30, 50, 1},       {LVENDRECORD, 3, 50, 50},
        {LVSCROLLUPRECORD, 0, 10, 1},    {LVSCROLLDOWNRECORD, 0, 10, 10},
    };
    for (const Case& c : cases) {
        auto w = make_window<WINLIST>(c.rows);
        LvRow current;
        // Marks the starting row first, so that the move has an old mark to take away. Each case
        // gets a new window, so no marks carry over.
        if (c.from) current = LVRECORDSELECT(*w->lv, w->lv->GETITEMATTRIBUTES(c.from), std::nullopt);
        LvRow after = c.move(*w->lv, current);
        ASSERT_TRUE(after) << c.from;
        EXPECT_EQ(after->ITEMINDEX, c.to) << c.from << " " << c.rows;
        EXPECT_EQ(marked_rows(*w->lv), 1);
        EXPECT_EQ(w->lv->GETITEMATTRIBUTES(c.to)->number("LVITEMTEXTCOLOR"), 0);
    }
    auto empty = make_window<WINLIST>(0);
    // With no rows there is nothing to select, so the result is empty.
    EXPECT_FALSE(LVNEXTRECORD(*empty->lv, std::nullopt));
}

// ---------------------------------------------------------------- drawing

TEST(Drawing, TilesCoverTheRectangleWithOneMoreRowAndColumn) {
    // 200 / 100 gives 2 columns and 100 / 100 gives 1 row; one more of each makes 3 by 2, six
    // tiles. They run column by column, with y changing fastest.
    auto tiles = tile_origins(QRect(0, 0, 200, 100), QSize(100, 100));
    EXPECT_EQ(tiles, (std::vector<QPoint>{{0, 0}, {0, 100}, {100, 0}, {100, 100}, {200, 0}, {200, 100}}));
    QImage img(250, 120, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPixmap red(100, 100);
    red.fill(Qt::red);
    QPainter p(&img);
    DRAWSTRETCHBITMAPEX(p, red, img.rect());
    p.end();
    // The last pixel lies in a partly filled tile: two full tiles reach only x 200 and one reaches
    // only y 100, so the extra column and row are what turn it red.
    EXPECT_EQ(img.pixelColor(249, 119), QColor(Qt::red));
}

TEST(Drawing, CentringAndShadowOffsets) {
    EXPECT_EQ(center_offset(QRect(0, 0, 300, 50), QSize(100, 50)), QPoint(100, 0));
    // The picture is wider than the area, so x stays at 0 instead of becoming -10, while y is
    // still centred: (50 - 20) / 2 = 15.
    EXPECT_EQ(center_offset(QRect(0, 0, 80, 50), QSize(100, 20)), QPoint(0, 15));
    EXPECT_EQ(shadow_offset(28), 4);
    EXPECT_EQ(shadow_offset(6), 0);
}

// ---------------------------------------------------------------- screenshot

TEST_F(GuiTest, ScreenshotOfADialogGoesToAPngFile) {
    auto dlg = make_window<KEYHELP>(nullptr, KEYHELP::KeyList{{"F1", "Help"}, {"F2", "First value"},
                                                               {"Ctrl+F4", "Last values"}});
    dlg->STATUSBARSHOW(true);
    dlg->STATUSBARINFOTEXT("Ready");
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    // mkpath also succeeds when the folder already exists, so repeated runs pass.
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    const QString file = dir.filePath(QStringLiteral("keyhelp_dialog.png"));
    // grab renders the widget into a pixmap without the dialog having to be on screen.
    QPixmap shot = dlg->qwidget()->grab();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(file, "PNG"));
    QImage back(file);
    EXPECT_EQ(back.size(), shot.size());
}

// ---------------------------------------------------------------- error details dialog


namespace {
// Collects the label column from top to bottom, so both the order and the number of rows can be
// checked.
std::vector<std::string> labels(LISTVIEW& lv) {
    std::vector<std::string> out;
    for (int r = 1; r <= lv.ITEMCOUNT(); ++r) out.push_back(lv.GETITEMATTRIBUTES(r)->GETVALUE("DESCRIPTION").text());
    return out;
}
}  // namespace

TEST_F(GuiTest, ErrorDialogWithoutAnErrorObjectListsTheMessageAliasAndStack) {
    auto dlg = make_window<ERRORDIALOG>(nullptr, std::nullopt, "boom", 0, kStack);
    // The ERR level on top of the stack is left out and the empty level ends the walk, which
    // leaves two "APP:" rows under the heading.
    EXPECT_EQ(labels(*dlg->LISTVIEW1),
              (std::vector<std::string>{"Error:", "Alias:", "Call Stack:", "APP:", "APP:"}));
    auto row = dlg->LISTVIEW1->GETITEMATTRIBUTES(4);
    EXPECT_EQ(row->GETVALUE("ERRORDESC"), "JURNAL:SIMPAN Line : 120");
    EXPECT_EQ(row->IMAGEINDEX, 2);
    EXPECT_EQ(dlg->LISTVIEW1->GETITEMATTRIBUTES(1)->IMAGEINDEX, 0);
    EXPECT_TRUE(GLOBALERRORGET());
}

TEST_F(GuiTest, ErrorDialogWithAnErrorObjectAndClosingEndsTheProgram) {
    RuntimeErrorFacts e = sample_error();
    e.canretry = true;
    e.tries = "2";
    auto dlg = make_window<ERRORDIALOG>(nullptr, e, "", 0, kStack);
    std::vector<std::string> l = labels(*dlg->LISTVIEW1);
    // 20 rows describe the error object, 2 are the alias and the stack heading, 2 are stack levels
    // and 3 close the list with the retry details, 27 in all.
    ASSERT_EQ(l.size(), 20u + 2u + 2u + 3u);
    EXPECT_EQ(l.front(), "Argument:");
    EXPECT_EQ(l[19], "Remarks:");
    EXPECT_EQ(l[20], "Alias:");  // no message: no "Error:" row
    EXPECT_EQ(l.back(), "System Tries:");
    // Rows count from 1, so row 26 is the last but one.
    EXPECT_EQ(dlg->LISTVIEW1->GETITEMATTRIBUTES(26)->GETVALUE("ERRORDESC"), "Yes");

    std::string opened;
    auto saved = ERRORDIALOG::open_document();
    // Returning false plays a failed opening, which must lead to the message box checked below.
    // The path is kept to show that the log file was the one asked for.
    ERRORDIALOG::open_document() = [&](const std::string& path) { opened = path; return false; };
    bool ended = false;
    // SHOW blocks until the dialog ends, so the button is pressed by the second function while the
    // first is still running. ProgramEnd is caught inside the first function and turned into a
    // flag, so it does not pass through run_modal.
    run_modal(
        [&] {
            try {
                dlg->SHOW();
            } catch (const ProgramEnd&) {
                ended = true;
            }
        },
        [&] { dlg->SEND("BUTTONOPENERROR"); });
    EXPECT_TRUE(ended);
    EXPECT_NE(opened.find("VOError.log"), std::string::npos);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Open LOG File failed !");
    ERRORDIALOG::open_document() = saved;
}

TEST_F(GuiTest, ErrorDialogKeepsTheLogUnlessTheMailWasHandedOver) {
    // Set before the log path is read, so the log is written and deleted inside the temporary
    // folder.
    kv::set_program_folder_native(tmp.path().toStdString());
    const QString log = QString::fromStdString(native_path(ERRORDIALOG::log_path()));
    auto dlg = make_window<ERRORDIALOG>(nullptr, std::nullopt, "boom", 0, kStack);
    dlg->DELETEERROR->CHECKED(true);
    ERRORDIALOG::support_address() = "help@example.com";
    std::vector<std::string> attached, to;
    bool accept = false;
    // Captures accept by reference, so the loop can change the answer without installing the hook
    // again.
    ERRORDIALOG::send_mail() = [&](WINDOW*, const std::string&, const std::string&,
                                   const std::vector<std::string>& files, const std::vector<std::string>& recipients) {
        attached = files;
        to = recipients;
        return accept;
    };
    // The file is written anew in each round, because the round that hands the mail over deletes
    // it. The delete box is ticked in both, so only the mail's result decides whether the log
    // stays.
    for (bool handed : {false, true}) {
        SCOPED_TRACE(handed);
        accept = handed;
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("log");
        f.close();
        dlg->BUTTONMAILERROR();
        EXPECT_EQ(attached, (std::vector<std::string>{ERRORDIALOG::log_path()}));
        EXPECT_EQ(to, (std::vector<std::string>{"help@example.com"}));
        // A mail that was not handed over leaves the log for the other buttons.
        EXPECT_EQ(QFile::exists(log), !handed);
    }
    // The hook refers to locals of this test and must not outlive them.
    ERRORDIALOG::send_mail() = nullptr;
    ERRORDIALOG::support_address().clear();
    kv::set_program_folder_native("");
}

namespace {
// Dialog with two tabs, the least needed to have one opened and one left.
class WINTABS : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINTABS)
public:
    WINTABS() : _DIALOGWINDOW(nullptr, "WinTabs", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        tabs = new TABCONTROL(this, 300, QRect(0, 0, 200, 150));
        tabs->APPENDTAB("UMUM", "Umum");
        tabs->APPENDTAB("PAJAK", "Pajak");
    }
    TABCONTROL* tabs = nullptr;
};
}  // namespace

TEST_F(GuiTest, OpenTabShowsImageFiveAndTheLeftOneImageOne) {
    auto dlg = make_window<WINTABS>();
    dlg->tabs->SELECTTAB("PAJAK");
    EXPECT_EQ(dlg->tabs->SELECTEDTAB(), "PAJAK");
    EXPECT_EQ(dlg->tabs->TABIMAGE("PAJAK"), 5);
    EXPECT_EQ(dlg->tabs->TABIMAGE("UMUM"), 1);
}

TEST_F(GuiTest, DataWindowHelpGoesThroughTheShellsHelpDisplay) {
    Help help;
    auto shell = make_window<WINPLAY>();
    shell->HELPDISPLAY(&help);
    // Built by hand because the owner must be set before construct(); the constructor takes none.
    auto data = std::unique_ptr<WINPLAYDATA>(new WINPLAYDATA());
    data->OWNER(shell.get());
    data->construct();
    EXPECT_EQ(data->SENDMESSAGE(wm::HELP), 1);
    EXPECT_EQ(help.topics, (std::vector<std::string>{"888"}));
}

TEST_F(GuiTest, AltSpaceAndARightClickOpenTheWindowMenu) {
    auto dlg = make_window<WINPLAY>();
    dlg->SHOW();
    const int extra = static_cast<int>(sc::RESETREGISTRY);
    // Presets the choice the menu will report, so the test needs no user to pick an entry.
    MENU::set_track_answer_for_tests(&extra);
    QTest::keyClick(dlg->edit->qwidget(), Qt::Key_Space, Qt::AltModifier);
    ASSERT_EQ(rec.boxes.size(), 1u);  // the reset ran; nothing was stored, so it failed
    EXPECT_EQ(rec.boxes[0].text, "Registry reset failed or your registry have been reset!\r\nKey: WINPLAY");

    const int close = static_cast<int>(sc::CLOSE);
    MENU::set_track_answer_for_tests(&close);
    // The point lies inside the 320 by 200 dialog but clear of its controls, as the combo ends at
    // x 200 and y 120. The global position is derived from the same point, so the two agree.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(300, 190), dlg->qwidget()->mapToGlobal(QPoint(300, 190)));
    QApplication::sendEvent(dlg->qwidget(), &click);
    EXPECT_FALSE(dlg->ISVISIBLE());
}
