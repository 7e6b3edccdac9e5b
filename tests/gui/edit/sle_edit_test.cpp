// The typed single-line edit on a real dialog: keys typed with QTest into the edit,
// the value and the shown text read back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <string>

#include "gui/edit/singlelineedit.h"
#include "gui/edit/slecharacter.h"
#include "gui/window/keyhelp.h"
#include "window/gui_fixture.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/runtime/text_case.h"
#include "util/kvreg.h"

using sle::SleValue;

namespace sle {
// Lets googletest print a value in a failed comparison. It is found by the namespace of its
// argument, so it has to stand in sle. It prints the type letter, the number and the text, because
// two values can look the same and still differ in type.
void PrintTo(const SleValue& v, std::ostream* os) { *os << v.type_letter() << ":" << v.to_value().number() << ":" << v.text(); }
}  // namespace sle

namespace {

// Fourteen integer places and four decimals. The picture is written with "," for the groups and
// "." for the decimals, while the shown text has them the other way round, as the session sets
// them.
const char* const kAmount = "99,999,999,999,999.9999";

// Dialog with three plain edits. They get no value here, so each test decides by its first
// assignment whether an edit holds a number, a date or a text.
class WINEDITTEST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINEDITTEST)
public:
    WINEDITTEST() : _DIALOGWINDOW(nullptr, "WinEditTest", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(320, 200));
        e1 = new _SINGLELINEEDIT(this, 101, QRect(10, 10, 250, 24));
        e1->NAMESYM("EDIT1");
        e2 = new _SINGLELINEEDIT(this, 102, QRect(10, 40, 250, 24));
        e2->NAMESYM("EDIT2");
        e3 = new _SINGLELINEEDIT(this, 103, QRect(10, 70, 250, 24));
        e3->NAMESYM("EDIT3");
    }
    _SINGLELINEEDIT* e1 = nullptr;
    _SINGLELINEEDIT* e2 = nullptr;
    _SINGLELINEEDIT* e3 = nullptr;
};

// Makes and activates a fresh dialog for each test, and holds the helpers that move the focus and
// type keys. Most rules of the edit hang on gaining or losing the focus, so tests go through focus
// and leave rather than only reading values.
class SleTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        rt::apply_shell_defaults();
        // The value last copied is shared by all edits of the program. Without the reset, F12
        // could bring in a number copied by an earlier test.
        _SINGLELINEEDIT::reset_global_copied_value();
        dlg = make_window<WINEDITTEST>();
        dlg->SHOW();
        // Only an active window can give one of its edits the focus.
        activate(dlg->qwidget());
    }
    void TearDown() override {
        dlg.reset();
        GuiTest::TearDown();
    }

    // Gives the edit the focus from another one (a real focus gain).
    void focus(_SINGLELINEEDIT* e) {
        // The neighbour is e3, or e2 when e3 itself is wanted. Going there first makes sure that a
        // focus gain takes place, because setting the focus where it already is changes nothing.
        // An edit made by the test itself works as well.
        _SINGLELINEEDIT* other = e == dlg->e3 ? dlg->e2 : dlg->e3;
        other->qwidget()->setFocus(Qt::OtherFocusReason);
        e->qwidget()->setFocus(Qt::OtherFocusReason);
        settle();
        // Ends only this helper when it fails, not the test that called it.
        ASSERT_TRUE(e->qwidget()->hasFocus());
    }
    void leave(_SINGLELINEEDIT* e) {
        (e == dlg->e3 ? dlg->e2 : dlg->e3)->qwidget()->setFocus(Qt::OtherFocusReason);
        // Waits until the checks made at focus loss are done, as the callers read the value right
        // afterwards.
        settle();
    }

    // Types keys: characters as they stand, and the control characters of kBs, kDel,
    // kLeft, kHome, kEnd, kPgDn, kPgUp and kF12 for those keys.
    static void type(_SINGLELINEEDIT* e, const std::string& keys) {
        QWidget* w = e->qwidget();
        // One byte is one key, so the strings can hold only ASCII characters; a character of
        // several bytes would be taken apart.
        for (char k : keys) {
            switch (k) {
                case '\b': QTest::keyClick(w, Qt::Key_Backspace); break;
                case '\x7f': QTest::keyClick(w, Qt::Key_Delete); break;
                case '\x02': QTest::keyClick(w, Qt::Key_Left); break;
                case '\x01': QTest::keyClick(w, Qt::Key_Home); break;
                case '\x05': QTest::keyClick(w, Qt::Key_End); break;
                case '\x0e': QTest::keyClick(w, Qt::Key_PageDown); break;
                case '\x10': QTest::keyClick(w, Qt::Key_PageUp); break;
                case '\x0c': QTest::keyClick(w, Qt::Key_F12); break;
                default: QTest::keyClicks(w, QString(QChar(k))); break;
            }
        }
    }

    // Drops the blanks in front of the text, so the tables need not know how far a number is moved
    // to the right.
    static std::string shown(_SINGLELINEEDIT* e) { return rt::ltrim(e->CURRENTTEXT()); }
    static bool whole_selected(_SINGLELINEEDIT* e) {
        // Compares with the full length of the text, leading blanks included, which is why it does
        // not use shown().
        auto [s, end] = e->SELECTION();
        return s == 0 && end == static_cast<int>(e->CURRENTTEXT().size());
    }

    std::unique_ptr<WINEDITTEST> dlg;
};

// Macros, so that they join the string literals next to them. The separate literals also matter
// for the hex escapes: written in one piece, "\x01" followed by "5" would be read as a single
// escape.
#define kBs "\b"
#define kDel "\x7f"
#define kLeft "\x02"
#define kHome "\x01"
#define kEnd "\x05"
#define kPgDn "\x0e"
#define kPgUp "\x10"
#define kF12 "\x0c"

// The result of parse is used without a look, so this is only for literals that are well-formed
// numbers.
rt::Decimal dec(const char* plain) { return *rt::Decimal::parse(plain); }

// ---------------------------------------------------------------- numbers

TEST_F(SleTest, NumberKeySequencesGiveTheValueAndTheShownText) {
    // "start" is assigned before the focus gain, "keys" are typed after it, and "shown" is the
    // text with the session's separators. When a key sequence is refused as a whole, "shown" is
    // the start value again.
    struct Case { const char* pict; const char* start; bool allowMinus; const char* keys; const char* shown; };
    const Case cases[] = {
        {kAmount, "1500", false, "25", "25,0000"},              // the first digit replaces
        {kAmount, "1500", false, "25.75", "25,7500"},           // "." and places from the left
        {kAmount, "1500", false, "25.75" kBs kBs kBs kBs, "2,0000"},        // Backspace through places and integers
        {kAmount, "0", false, ".12345", "0,1235"},              // the fifth overwrites the last place
        {kAmount, "0", false, "12345678901234", "12.345.678.901.234,0000"},  // as wide as the picture
        {kAmount, "7", false, "123456789012345", "7,0000"},     // one digit more is refused, not cut
        {kAmount, "0", true, "25-3", "-253,0000"},              // minus stays for later digits
        {kAmount, "0", true, "25-3+", "253,0000"},
        {kAmount, "7", false, "25-", "7,0000"},                 // a minus without ALLOWMINUS is refused
        {kAmount, "0", true, "25-" kDel "7", "7,0000"},                // Delete clears the sign too
        {kAmount, "0", false, "2" kLeft kHome "5" kEnd "9", "259,0000"},          // caret keys do nothing
        {kAmount, "0", false, "25,75", "25,7500"},              // the session's decimal comma is the decimal key
        {kAmount, "7", false, "2a9", "7,0000"},                 // a letter refuses the entry
        {kAmount, "7", false, "12,5,7", "7,0000"},              // and a second decimal separator
        {"999,999,999,999", "0", false, "12.3", "123"},         // no "." in the picture
        {"999.99%", "0", false, "12.345", "12,35%"},
    };
    for (const Case& c : cases) {
        _SINGLELINEEDIT* e = dlg->e1;
        e->PICTURE(c.pict);
        // The value comes before ALLOWMINUS, because each numeric assignment sets that flag anew
        // from the sign of the number. The other way round, the rows that type a minus would find
        // it forbidden.
        e->VALUE(SleValue(dec(c.start)));
        e->ALLOWMINUS(c.allowMinus);
        focus(e);
        // Backspace takes one typed key at a time, the decimal separator included: from "25.75"
        // four of them leave "25.7", "25.", "25" and "2".
        type(e, c.keys);
        EXPECT_EQ(shown(e), c.shown) << c.pict << " keys " << c.keys;
        EXPECT_TRUE(whole_selected(e)) << c.keys;
        // The value is what the text shows.
        EXPECT_EQ(sle::plain_text(e->picture().parse_number(e->CURRENTTEXT())),
                  sle::plain_text(sle::read_digits(e->VALUE().number().text(4), '.', e->picture().value_decimals())))
            << c.keys;
    }
}

TEST_F(SleTest, MinusRightAfterTheFocusGainKeepsTheSignForTheFirstDigit) {
    _SINGLELINEEDIT* e = dlg->e1;
    e->PICTURE(kAmount);
    e->VALUE(SleValue(25));
    e->ALLOWMINUS(true);
    focus(e);
    type(e, "-");
    // The sign goes to the value shown, but the entry still counts as untouched. The next digit
    // therefore replaces 25 and keeps the minus, which gives -3 and not -253.
    EXPECT_EQ(shown(e), "-25,0000");
    type(e, "3");
    EXPECT_EQ(e->VALUE(), SleValue(-3));
}

TEST_F(SleTest, FourteenIntegerAndFourDecimalDigitsReachTheValueExactly) {
    _SINGLELINEEDIT* e = dlg->e1;
    e->PICTURE(kAmount);
    e->VALUE(SleValue(0));
    focus(e);
    type(e, "98765432109876.5432");
    // Units are ten-thousandths, so the comparison is between whole numbers. Eighteen digits are
    // more than a double can hold exactly, so a detour through one would show here.
    EXPECT_EQ(e->VALUE().number().units(), 987654321098765432LL);
    leave(e);
    // Checked again after leaving, since the work at focus loss must not round the number either.
    EXPECT_EQ(e->VALUE().number().units(), 987654321098765432LL);
}

TEST_F(SleTest, ClipboardKeysWithTheDecimalComma) {
    _SINGLELINEEDIT* e = dlg->e1;
    e->PICTURE(kAmount);
    e->VALUE(SleValue(0));
    focus(e);
    // The widget's own menu would paste past the keys.
    EXPECT_EQ(e->line_edit()->contextMenuPolicy(), Qt::NoContextMenu);
    QApplication::clipboard()->setText(QStringLiteral("1.234,50"));
    QTest::keyClick(e->qwidget(), Qt::Key_V, Qt::ControlModifier);
    // The pasted text is read with the session's separators, the point for groups and the comma
    // for decimals, and then shown with all four places of the picture.
    EXPECT_EQ(shown(e), "1.234,5000");
    EXPECT_EQ(e->VALUE(), SleValue(dec("1234.5")));

    QTest::keyClick(e->qwidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1.234,5000"));
    // A marker in the clipboard: if it is still there after the next key, Ctrl+Shift+C has copied
    // nothing.
    QApplication::clipboard()->setText(QStringLiteral("x"));
    QTest::keyClick(e->qwidget(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("x"));

    QTest::keyClick(e->qwidget(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1.234,5000"));
    // Cutting a number leaves 0 behind, after the shown text has gone to the clipboard.
    EXPECT_EQ(e->VALUE(), SleValue(0));

    // F12 in another number edit puts the number last copied.
    _SINGLELINEEDIT* f = dlg->e2;
    f->PICTURE(kAmount);
    f->VALUE(SleValue(7));
    focus(f);
    type(f, kF12);
    EXPECT_EQ(f->VALUE(), SleValue(dec("1234.5")));

    // Undo and word deletion of the widget never touch the number.
    type(f, "9");
    QTest::keyClick(f->qwidget(), Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Backspace would erase a whole word in a plain widget; here the 9 typed before must
    // survive both keys.
    QTest::keyClick(f->qwidget(), Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(f->VALUE(), SleValue(9));
}

TEST_F(SleTest, ReadOnlyNumberLetsTheKeysThroughToTheWidget) {
    _SINGLELINEEDIT* e = dlg->e1;
    e->PICTURE(kAmount);
    e->VALUE(SleValue(15));
    e->READONLY(true);
    focus(e);
    // One key that would add to the number and one that would clear it; neither may change it in a
    // read-only edit.
    type(e, "7" kDel);
    EXPECT_EQ(e->VALUE(), SleValue(15));
    EXPECT_EQ(shown(e), "15,0000");
}

// ---------------------------------------------------------------- dates

TEST_F(SleTest, DateKeysStepAndOverwriteTheirPicture) {
    _SINGLELINEEDIT* e = dlg->e1;
    e->VALUE(SleValue(Date::fromYmd(2024, 1, 31)));
    // Nothing set the picture or the overwrite mode: the first assignment of a date brings both.
    EXPECT_EQ(e->PICTURE(), "99/99/9999");
    EXPECT_EQ(e->OVERWRITE(), 2);
    focus(e);
    type(e, kPgDn);
    // A month step from the last day stays on the last day: 31 January goes to 29 February, and
    // from there to 31 March rather than to the 29th.
    EXPECT_EQ(e->VALUE(), SleValue(Date::fromYmd(2024, 2, 29)));
    type(e, kPgDn);
    EXPECT_EQ(e->VALUE(), SleValue(Date::fromYmd(2024, 3, 31)));
    type(e, "+");
    EXPECT_EQ(shown(e), "01/04/2024");
    // From 1 April two days back is 30 March. A month before that there is no 30 February, so the
    // step ends on the 29th.
    type(e, "--" kPgUp);
    EXPECT_EQ(e->VALUE(), SleValue(Date::fromYmd(2024, 2, 29)));
    EXPECT_TRUE(whole_selected(e));
    type(e, kF12);
    EXPECT_EQ(e->VALUE(), SleValue(Date::today()));

    // Typing over the whole selection fills the picture, its slashes skipped.
    e->SELECTION(0, -1);
    type(e, "15032023");
    EXPECT_EQ(shown(e), "15/03/2023");
    EXPECT_EQ(e->VALUE(), SleValue(Date::fromYmd(2023, 3, 15)));
    // Backspace blanks the last place; letters are refused.
    type(e, kBs "x");
    EXPECT_EQ(shown(e), "15/03/202 ");
    // With a blank in the year the text is no date, and the value reads as the empty date until
    // the last digit is typed.
    EXPECT_TRUE(e->VALUE().date().empty());
    type(e, "4");
    EXPECT_EQ(e->VALUE(), SleValue(Date::fromYmd(2024, 3, 15)));
}

// An empty date has nothing to count from, so a step forward, by day or by month, lands on 1
// January 1900. Steps back stop at that same day.
TEST_F(SleTest, EmptyDateStepsToTheFloor) {
    _SINGLELINEEDIT* e = dlg->e1;
    e->VALUE(SleValue(Date()));
    focus(e);
    type(e, "+");
    EXPECT_EQ(e->VALUE(), SleValue(Date::fromYmd(1900, 1, 1)));
    type(e, "-" kPgUp);
    EXPECT_EQ(e->VALUE(), SleValue(Date::fromYmd(1900, 1, 1)));
    e->VALUE(SleValue(Date()));
    type(e, kPgDn);
    EXPECT_EQ(e->VALUE(), SleValue(Date::fromYmd(1900, 1, 1)));
}

// ---------------------------------------------------------------- texts

TEST_F(SleTest, AllowedCharactersWithAndWithoutUpperCase) {
    _SINGLELINEEDIT* up = dlg->e1;
    up->SETSTYLE(ws::ES_UPPERCASE, true);
    up->ALLOWEDCHR({"A", "B"});
    // Setting the list gives an edit without a value the first allowed character at once.
    EXPECT_EQ(up->VALUE(), SleValue("A"));
    focus(up);
    // "a" and "b" are raised to upper case before they are checked, so they pass; "c" is not in
    // the list in either case and is dropped.
    type(up, "abc");
    EXPECT_EQ(up->VALUE(), SleValue("AB"));
    type(up, kBs);
    EXPECT_EQ(up->VALUE(), SleValue("A"));

    _SINGLELINEEDIT* plain = dlg->e2;
    plain->ALLOWEDCHR({"A", "B"});
    focus(plain);
    // Without the upper-case style nothing is converted: the small letters are refused and only
    // "A" and "B" arrive.
    type(plain, "aAbB");
    EXPECT_EQ(plain->VALUE(), SleValue("AB"));

    _SINGLELINEEDIT* any = dlg->e3;
    any->VALUE(SleValue(""));
    focus(any);
    type(any, "xyz");
    EXPECT_EQ(any->VALUE(), SleValue("xyz"));
}

TEST_F(SleTest, CtrlF8OpensThePickerWhichAppendsAtTheEnd) {
    _SINGLELINEEDIT* e = dlg->e1;
    e->VALUE(SleValue("1"));
    focus(e);
    // The caret is put in front, so characters added at the caret would come before the "1" and be
    // seen.
    e->SELECTION(0, 0);
    bool opened = false;
    // The key opens a modal window and does not return until it is closed. The second function
    // therefore does its work while that window is up, and has to close it.
    run_modal([&] { QTest::keyClick(e->qwidget(), Qt::Key_F8, Qt::ControlModifier); },
              [&] {
                  auto* picker = dynamic_cast<SLECHARACTER*>(WINDOW::from_widget(QApplication::activeModalWidget()));
                  // Inside a lambda ASSERT leaves only the lambda. The flag "opened", checked
                  // after the modal run, makes sure that the steps were really reached.
                  ASSERT_NE(picker, nullptr);
                  opened = true;
                  picker->BUTTONS[2]->CLICK();  // the half
                  picker->BUTTONS[6]->CLICK();  // the square
                  // The picker does not close through ENDDIALOG, so its own button is clicked to
                  // end the modal run.
                  EXPECT_FALSE(picker->ENDDIALOG());
                  picker->BUTTONTUTUP_->CLICK();
              });
    EXPECT_TRUE(opened);
    // The two characters are single bytes, not UTF-8 sequences, and they follow the old text in
    // the order of the clicks.
    EXPECT_EQ(e->VALUE(), SleValue("1\xBD\xB2"));
    EXPECT_TRUE(whole_selected(e));
}

TEST_F(SleTest, CtrlF8DoesNothingWithShiftOrOnAReadOnlyText) {
    _SINGLELINEEDIT* e = dlg->e1;
    e->VALUE(SleValue("x"));
    focus(e);
    QTest::keyClick(e->qwidget(), Qt::Key_F8, Qt::ControlModifier | Qt::ShiftModifier);
    // With no picker open the key returns at once, so the absence of a modal window can be checked
    // directly.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    e->READONLY(true);
    QTest::keyClick(e->qwidget(), Qt::Key_F8, Qt::ControlModifier);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SleTest, CompletionLeavesTheAddedLettersSelectedAndErasingNeverCompletes) {
    _SINGLELINEEDIT* e = dlg->e1;
    e->VALUE(SleValue(""));
    e->AUTOWORDS({"Jakarta", "Jambi"});
    focus(e);
    type(e, "ja");
    // Two letters are enough for the first matching word. The text takes the case of the word, and
    // the added letters, from 2 to 7, are selected so that the next key replaces them.
    EXPECT_EQ(e->CURRENTTEXT(), "Jakarta");
    EXPECT_EQ(e->SELECTION(), std::make_pair(2, 7));
    // "m" replaces the selected rest, which makes "Jam", and that now matches only the second
    // word.
    type(e, "m");
    EXPECT_EQ(e->CURRENTTEXT(), "Jambi");
    EXPECT_EQ(e->SELECTION(), std::make_pair(3, 5));
    // The first Backspace removes just the selected "bi". If erasing completed again, the letters
    // would come straight back and the word could never be shortened.
    type(e, kBs);
    EXPECT_EQ(e->CURRENTTEXT(), "Jam");
    type(e, kBs);
    EXPECT_EQ(e->CURRENTTEXT(), "Ja");
    EXPECT_EQ(e->VALUE(), SleValue("Ja"));
}

// ---------------------------------------------------------------- value rules

TEST_F(SleTest, FirstAssignFixesTheKeyListAndADatePicture) {
    _SINGLELINEEDIT* n = dlg->e1;
    n->VALUE(SleValue(1));
    ASSERT_TRUE(n->AKEYLIST().has_value());
    EXPECT_EQ(n->AKEYLIST()->size(), 4u);
    // What F12 does depends on the type: in a number edit it brings the value last copied, in a
    // date edit, as seen below, today's date.
    EXPECT_EQ(n->AKEYLIST()->back(), std::make_pair(std::string("F12"), std::string("Getting Global Copied Value")));
    // A key that is already listed is replaced and not added a second time, and "f1" finds the
    // entry regardless of case.
    n->DEFINENEWKEY("f1", "Help");
    EXPECT_EQ(n->AKEYLIST()->size(), 4u);
    EXPECT_EQ(n->AKEYLIST()->front(), std::make_pair(std::string("f1"), std::string("Help")));

    _SINGLELINEEDIT* t = dlg->e2;
    t->VALUE(SleValue("a"));
    // The type of the first value decides. This edit began as a text, so a later date changes
    // neither its key list nor its empty picture.
    t->VALUE(SleValue(Date::fromYmd(2024, 1, 1)));
    EXPECT_EQ(t->AKEYLIST()->size(), 3u);
    EXPECT_EQ(t->PICTURE(), "");

    _SINGLELINEEDIT* d = dlg->e3;
    d->VALUE(SleValue(Date::fromYmd(2024, 1, 1)));
    EXPECT_EQ(d->AKEYLIST()->back().second, "Set Value to Today");
}

TEST_F(SleTest, SignFlagsFollowEveryNumericAssign) {
    _SINGLELINEEDIT* e = dlg->e1;
    e->VALUE(SleValue(-5));
    // Assigning a negative number turns on both flags; assigning a positive one takes the
    // permission back.
    EXPECT_TRUE(e->ALLOWMINUS());
    EXPECT_TRUE(e->MINUS());
    e->VALUE(SleValue(7));
    EXPECT_FALSE(e->ALLOWMINUS());
    // Without the permission the sign cannot be set: the request is ignored and the value stays 7.
    e->MINUS(true);
    EXPECT_FALSE(e->MINUS());
    EXPECT_EQ(e->VALUE(), SleValue(7));
    e->VALUE(SleValue(-12));
    // Withdrawing the permission also removes a sign already there, so -12 becomes 12.
    e->ALLOWMINUS(false);
    EXPECT_EQ(e->VALUE(), SleValue(12));
    e->ALLOWMINUS(true);
    e->MINUS(true);
    EXPECT_EQ(e->VALUE(), SleValue(-12));
    e->MINUS(false);
    EXPECT_EQ(e->VALUE(), SleValue(12));
}

// What a ranged edit does with an empty value and with a typed one, as the forms set
// their ranges: an exempt empty value stays empty at the range assign and at focus loss
// (a leaving date, a sale date), while a day edit makes its empty day the first; a
// typed value outside the range, above or below it, is refused with the range named
// and the value held before the typing kept, in every edit.
TEST_F(SleTest, RangedEditsWithEmptyValuesAndTypedValuesOutside) {
    // The bounds are the first and the last day of one month, as for a date that must fall within
    // the month.
    const Date bom = Date::fromYmd(2024, 3, 1), eom = Date::fromYmd(2024, 3, 31);
    struct Case {
        // "held" is the value before the range is set and, for a refused entry, the value that
        // must come back. "message" says whether a message box is expected.
        const char* what;
        SleValue held, lo, hi;
        bool emptyExempt;
        const char* typed;  // keys typed after the range is set; none: only the focus moves
        SleValue expect;
        bool message;
    };
    const Case cases[] = {
        {"empty date exempt", SleValue(Date()), SleValue(bom), SleValue(eom), true, nullptr, SleValue(Date()), false},
        {"empty date not exempt", SleValue(Date()), SleValue(bom), SleValue(eom), false, nullptr, SleValue(bom), false},
        {"day edit", SleValue(rt::Decimal(0)), SleValue(rt::Decimal(1)), SleValue(rt::Decimal(31)), false, nullptr,
         SleValue(rt::Decimal(1)), false},
        {"day typed beyond", SleValue(rt::Decimal(5)), SleValue(rt::Decimal(1)), SleValue(rt::Decimal(31)), false,
         "45", SleValue(rt::Decimal(5)), true},
        {"rate typed beyond", SleValue(rt::Decimal(50)), SleValue(rt::Decimal(10)), SleValue(rt::Decimal(100)), false,
         "150", SleValue(rt::Decimal(50)), true},
        {"rate typed below", SleValue(rt::Decimal(50)), SleValue(rt::Decimal(10)), SleValue(rt::Decimal(100)), false,
         "5", SleValue(rt::Decimal(50)), true},
        {"rate typed inside, through a figure below", SleValue(rt::Decimal(50)), SleValue(rt::Decimal(10)),
         SleValue(rt::Decimal(100)), false, "45", SleValue(rt::Decimal(45)), false},
        {"date typed after the month", SleValue(Date()), SleValue(bom), SleValue(eom), true, "15042024",
         SleValue(Date()), true},
        {"date typed before the month", SleValue(eom), SleValue(bom), SleValue(eom), true, "15022024", SleValue(eom),
         true},
        {"date typed inside the month", SleValue(Date()), SleValue(bom), SleValue(eom), true, "15032024",
         SleValue(Date::fromYmd(2024, 3, 15)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new edit for each row, because the first value fixes the type, the picture and the key
        // list for the life of the edit.
        auto* e = new _SINGLELINEEDIT(dlg.get(), 150, QRect(10, 130, 250, 24));
        // Three places, so that "150" can be typed at all and is then refused by the range and not
        // by the picture.
        if (c.held.is_number()) e->PICTURE("999");
        e->VALUE(c.held);
        e->OUTRANGE.clear();
        // Set before the range, as setting the range judges the value already held and moves it
        // when it is not exempt.
        if (c.emptyExempt) e->OUTRANGE = {SleValue(Date())};
        e->SLERANGE(std::optional<_SINGLELINEEDIT::Range>({c.lo, c.hi}));
        // Forgets the boxes recorded so far, so that only a message from the typing and the
        // leaving counts.
        rec.clear();
        focus(e);
        if (c.typed) type(e, c.typed);
        leave(e);
        // The value is judged when the edit is left and not at each key. Otherwise "45" could not
        // be typed into a range from 10, since its first digit alone, 4, lies below it.
        EXPECT_EQ(e->VALUE(), c.expect);
        EXPECT_EQ(!rec.boxes.empty(), c.message);
        if (c.message && !rec.boxes.empty()) {
            const std::string hi = rt::alltrim(c.hi.is_date() ? std::string("31/03/2024") : std::string(c.hi.number().text(0)));
            // The message names the whole range, so the upper bound is found in it also when the
            // value was too low.
            EXPECT_NE(rec.boxes[0].text.find(hi), std::string::npos) << rec.boxes[0].text;
        }
        // Deleted before the next row makes an edit with the same id at the same place.
        delete e;
        settle();
    }
}

TEST_F(SleTest, RangeProtectedValuesAndTextRules) {
    _SINGLELINEEDIT* e = dlg->e1;
    e->VALUE(SleValue(0));
    e->SLERANGE(std::optional<_SINGLELINEEDIT::Range>({SleValue(1), SleValue(12)}));
    // Setting the range moves the value already held: 0 lies below 1 and becomes 1.
    EXPECT_EQ(e->VALUE(), SleValue(1));
    // An empty optional takes the range away, so that 15 can be held before the exemption is
    // tried.
    e->SLERANGE(std::optional<_SINGLELINEEDIT::Range>());
    e->VALUE(SleValue(15));
    e->OUTRANGE = {SleValue(15)};
    e->SLERANGE(std::optional<_SINGLELINEEDIT::Range>({SleValue(1), SleValue(12)}));
    EXPECT_EQ(e->VALUE(), SleValue(15));
    e->OUTRANGE.clear();
    // A value the program assigns (a stored one) is shown as it is, never moved into
    // the range: only what is entered is refused.
    e->VALUE(SleValue(150));
    EXPECT_EQ(e->VALUE(), SleValue(150));

    // A range of _RANGE bounds; an empty maximum sets no upper bound.
    _RANGE open(Value(0), Value(0));
    _SINGLELINEEDIT* f = dlg->e2;
    f->VALUE(SleValue(1000000));
    f->SLERANGE(&open);
    EXPECT_EQ(f->VALUE(), SleValue(1000000));
    f->VALUE(SleValue(-3));
    // A value assigned by the program is not judged by the minimum 0 either.
    EXPECT_EQ(f->VALUE(), SleValue(-3));

    _SINGLELINEEDIT* g = dlg->e3;
    g->VALUE(SleValue(0));
    g->PROTECTVALUE({SleValue(0)});
    EXPECT_EQ(g->VALUE(), SleValue(0));
    // Protection replaces a value only when a substitute is given: the first call left 0 as it
    // was, the second turns it into 1. The substitute is set first because the call applies the
    // rule at once.
    g->VALUEIFPROTECTED = SleValue(1);
    g->PROTECTVALUE({SleValue(0)});
    EXPECT_EQ(g->VALUE(), SleValue(1));
}

TEST_F(SleTest, TextRulesApplyAtTheFocusLoss) {
    _SINGLELINEEDIT* code = dlg->e1;
    code->PICTURE("99999");
    code->NOTALLOWEDSPACE = true;
    code->VALUE(SleValue(""));
    focus(code);
    // Three digits leave two places of the picture blank. As blanks are not allowed, the whole
    // entry is emptied at focus loss; five digits fill the picture and stay.
    type(code, "456");
    leave(code);
    EXPECT_EQ(code->VALUE(), SleValue(""));
    focus(code);
    type(code, "45678");
    leave(code);
    EXPECT_EQ(code->VALUE(), SleValue("45678"));

    _SINGLELINEEDIT* d = dlg->e2;
    d->DEFAULTCHR("-");
    focus(d);
    // Erases the text, so that the default character has to come back when the edit is left.
    type(d, kBs);
    leave(d);
    EXPECT_EQ(d->VALUE(), SleValue("-"));

    _SINGLELINEEDIT* name = dlg->e1;
    // This is the same edit as "code" above. Its picture and its rule against blanks must go
    // first, or a name of two words could not be kept.
    name->PICTURE("");
    name->NOTALLOWEDSPACE = false;
    name->MAKENICEUPPER = true;
    focus(name);
    name->SELECTION(0, -1);
    type(name, "budi santoso");
    leave(name);
    EXPECT_EQ(name->VALUE(), SleValue("Budi Santoso"));
}

TEST_F(SleTest, ReadOnlyStatesAndTabStops) {
    _SINGLELINEEDIT* e = dlg->e1;
    e->FORCEREADONLY(true);
    // The forced state wins over this call, but the call is remembered: once the force is lifted,
    // the edit can be written to.
    e->READONLY(false);
    EXPECT_TRUE(e->READONLY());
    e->FORCEREADONLY(false);
    EXPECT_FALSE(e->READONLY());

    EXPECT_TRUE(e->HASSTYLE(ws::TABSTOP));
    e->READONLYTS(true);
    EXPECT_FALSE(e->HASSTYLE(ws::TABSTOP));
    EXPECT_TRUE(e->READONLY());
    // The tab stop is taken away with the read-only state and given back with it, but only to an
    // edit that had one before, as the second edit shows.
    e->READONLYTS(false);
    EXPECT_TRUE(e->HASSTYLE(ws::TABSTOP));

    _SINGLELINEEDIT* f = dlg->e2;
    f->SETSTYLE(ws::TABSTOP, false);
    f->READONLYTS(true);
    f->READONLYTS(false);
    EXPECT_FALSE(f->HASSTYLE(ws::TABSTOP));
}

TEST_F(SleTest, HiddenAndDisabledEditsReadAsEmpty) {
    _SINGLELINEEDIT* n = dlg->e1;
    n->VALUE(SleValue(42));
    n->HIDE();
    // The empty value is of the edit's own type: 0 for a number, the empty date for a date.
    EXPECT_EQ(n->GETVALUE(), SleValue(0));
    n->SHOW();
    EXPECT_EQ(n->GETVALUE(), SleValue(42));

    _SINGLELINEEDIT* d = dlg->e2;
    d->VALUE(SleValue(Date::fromYmd(2024, 5, 1)));
    d->DISABLE();
    EXPECT_EQ(d->GETVALUE(), SleValue(Date()));
    EXPECT_EQ(d->GETVALUE(false), SleValue(Date::fromYmd(2024, 5, 1)));
    // NOTEMPTY looks at the date held, although the edit is disabled; HASVALUE and the readers
    // ending in EX treat the disabled edit as empty.
    EXPECT_TRUE(d->NOTEMPTY());
    EXPECT_FALSE(d->HASVALUE());
    EXPECT_EQ(d->VALUENEX(), Value(0.0));
    EXPECT_TRUE(d->VALUEDEX().date().empty());
    EXPECT_EQ(d->CURRENTTEXTEX(), "");
    d->ENABLE();
    EXPECT_EQ(d->CURRENTTEXTEX(), "01/05/2024");

    _SINGLELINEEDIT* m = dlg->e3;
    m->VALUE(SleValue(-5));
    // For a negative number NOTEMPTY and VALUE_EMPTY are both false, so one cannot be used as the
    // opposite of the other.
    EXPECT_FALSE(m->NOTEMPTY());
    EXPECT_TRUE(m->VALUE_EMPTY() == false);
}

// ---------------------------------------------------------------- recalls

TEST_F(SleTest, F2RecallsTheFirstValueAndF4TheLast) {
    _SINGLELINEEDIT* e = dlg->e1;
    e->VALUE(SleValue(10));
    // The first visit fixes the first value as 10. The 20 assigned later does not replace it.
    focus(e);
    leave(e);
    e->VALUE(SleValue(20));
    focus(e);
    type(e, "33");
    leave(e);
    focus(e);
    // Clears the number, so that F4 has something to bring back: the 33 with which the edit was
    // entered last.
    type(e, kDel);
    QTest::keyClick(e->qwidget(), Qt::Key_F4);
    EXPECT_EQ(e->VALUE(), SleValue(33));
    QTest::keyClick(e->qwidget(), Qt::Key_F2);
    EXPECT_EQ(e->VALUE(), SleValue(10));
    EXPECT_TRUE(e->FIRSTTIME());
    // After a recall the entry counts as untouched again, so the digit replaces the 10 and does
    // not turn it into 105.
    type(e, "5");
    EXPECT_EQ(e->VALUE(), SleValue(5));

    e->READONLY(true);
    QTest::keyClick(e->qwidget(), Qt::Key_F4);
    // A recall is an entry too, so a read-only edit keeps its 5.
    EXPECT_EQ(e->VALUE(), SleValue(5));
}

// The first edit is cleared and left, the second is cleared while it still has the focus. One key
// pressed in the second brings back both, so the recall is not limited to the focused edit.
TEST_F(SleTest, CtrlF4RecallsTheLastValueOfEveryEditOfTheDialog) {
    dlg->e1->VALUE(SleValue(11));
    dlg->e2->VALUE(SleValue("abc"));
    focus(dlg->e1);
    type(dlg->e1, kDel);
    focus(dlg->e2);
    dlg->e2->SELECTION(0, -1);
    type(dlg->e2, kBs);
    QTest::keyClick(dlg->e2->qwidget(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(dlg->e1->VALUE(), SleValue(11));
    EXPECT_EQ(dlg->e2->VALUE(), SleValue("abc"));
}

TEST_F(SleTest, AnEditWithoutTabStopPassesTheFocusOn) {
    // Only e2 loses its tab stop. Tab and Shift+Tab are both tried, since the focus has to be
    // passed on in the direction it came from.
    dlg->e2->DISABLETABSTOP(true);
    dlg->e1->qwidget()->setFocus(Qt::OtherFocusReason);
    settle();
    QTest::keyClick(dlg->e1->qwidget(), Qt::Key_Tab);
    settle();
    EXPECT_TRUE(dlg->e3->qwidget()->hasFocus());
    QTest::keyClick(dlg->e3->qwidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    settle();
    EXPECT_TRUE(dlg->e1->qwidget()->hasFocus());
}

TEST_F(SleTest, RegistrySavedTextComesBackAtTheNextCreation) {
    dlg->e1->REGSAVEDVALUE(true);
    focus(dlg->e1);
    type(dlg->e1, "Bandung");
    dlg->e2->REGSAVEDVALUE(true);
    dlg->e2->VALUE(SleValue(5));  // a number saves nothing
    // The text is written when the dialog is destroyed, so the second dialog, made from the same
    // class with the same names, can find it.
    dlg.reset();
    auto again = make_window<WINEDITTEST>();
    // A new edit does not fetch the saved text by itself; that happens when REGSAVEDVALUE is
    // switched on.
    EXPECT_TRUE(again->e1->VALUE().is_nil());
    again->e1->REGSAVEDVALUE(true);
    EXPECT_EQ(again->e1->VALUE(), SleValue("Bandung"));
    again->e2->VALUE(SleValue(1));
    again->e2->REGSAVEDVALUE(true);
    // The number 5 was not saved, so switching on the saving leaves the 1 alone.
    EXPECT_EQ(again->e2->VALUE(), SleValue(1));
}

TEST_F(SleTest, F1ShowsTheKeyListAlsoWhenReadOnly) {
    _SINGLELINEEDIT* e = dlg->e1;
    e->VALUE(SleValue(1));
    e->READONLY(true);
    focus(e);
    // A start value that no list can have, so the comparison at the end also fails if the help
    // window never came up.
    int rows = -1;
    run_modal([&] { QTest::keyClick(e->qwidget(), Qt::Key_F1); },
              [&] {
                  auto* help = dynamic_cast<KEYHELP*>(WINDOW::from_widget(QApplication::activeModalWidget()));
                  ASSERT_NE(help, nullptr);
                  rows = help->LVHELP->ITEMCOUNT();
                  // Ends the modal run, without which the key press above would never return. The
                  // rows are counted before, while the window still exists.
                  help->ENDDIALOG(0);
              });
    EXPECT_EQ(rows, 4);
}

// ---------------------------------------------------------------- additions to every edit

TEST_F(SleTest, BeReadOnlyValidateZeroAndTheEmptyPicture) {
    _SINGLELINEEDIT* e = dlg->e1;
    e->DISABLE();
    // A disabled edit ignores the request, so the state does not turn up once it is enabled again.
    e->BEREADONLY(true);
    EXPECT_FALSE(e->READONLY());
    e->ENABLE();
    e->BEREADONLY(true);
    EXPECT_TRUE(e->READONLY());
    EXPECT_FALSE(e->HASSTYLE(ws::TABSTOP));
    // The two numbers are the colours to use when the edit becomes writable: 0 gives black text
    // and 7 a white ground.
    e->BEREADONLY(false, std::nullopt, std::nullopt, 0, 7);
    EXPECT_FALSE(e->READONLY());
    EXPECT_TRUE(e->HASSTYLE(ws::TABSTOP));
    EXPECT_EQ(e->TEXTCOLOR(), COLOR(COLORBLACK));
    EXPECT_EQ(e->BACKGROUND().color(), std::optional<COLOR>(COLOR(COLORWHITE)));
    // The last argument false leaves the tab stop alone, so the edit is read-only but still
    // reached by Tab.
    e->BEREADONLY(true, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
    EXPECT_TRUE(e->READONLY());
    EXPECT_TRUE(e->HASSTYLE(ws::TABSTOP));

    _SINGLELINEEDIT* n = dlg->e2;
    n->VALUE(SleValue(0));
    // Replaces a zero only; the 5 assigned below passes through unchanged.
    n->VALIDATEZERO(Value(1));
    EXPECT_EQ(n->VALUE(), SleValue(1));
    n->VALUE(SleValue(5));
    n->VALIDATEZERO(Value(1));
    EXPECT_EQ(n->VALUE(), SleValue(5));

    _SINGLELINEEDIT* t = dlg->e3;
    t->VALUE(SleValue(""));
    // The question makes sense only for an edit with a picture, so without one it is answered by
    // an exception.
    EXPECT_THROW(t->EMPTYVALUEPICTURE(), FatalError);
    t->PICTURE("99/99/9999");
    t->VALUE(SleValue("  /  /    "));
    EXPECT_TRUE(t->EMPTYVALUEPICTURE());
    t->VALUE(SleValue("12/03/2024"));
    EXPECT_FALSE(t->EMPTYVALUEPICTURE());
    t->VALUE(SleValue("12/03/20  "));
    // A partly filled picture is not empty in the plain sense. With the argument true a text with
    // places missing counts as empty as well.
    EXPECT_FALSE(t->EMPTYVALUEPICTURE());
    EXPECT_TRUE(t->EMPTYVALUEPICTURE(true));
    n->PICTURE(kAmount);
    EXPECT_TRUE(n->EMPTYVALUEPICTURE());
}

TEST_F(SleTest, FocusAndSelectSelectsTheWholeText) {
    _SINGLELINEEDIT* e = dlg->e2;
    e->VALUE(SleValue("twelve chars"));
    dlg->e1->qwidget()->setFocus(Qt::OtherFocusReason);
    e->FOCUSNSELECT();
    settle();
    EXPECT_TRUE(e->qwidget()->hasFocus());
    // The text has twelve characters, so 0 to 12 is all of it.
    EXPECT_EQ(e->SELECTION(), std::make_pair(0, 12));
}

// ---------------------------------------------------------------- focus services

struct Recorder : SleReceiver {
    // Each entry holds the kind of call and the id of the edit in the order of arrival, so one
    // comparison checks both.
    std::vector<std::string> log;
    void REEDITCHANGE(int id) override { log.push_back("change " + std::to_string(id)); }
    void REKILLFOCUS(int id) override { log.push_back("kill " + std::to_string(id)); }
};

class WINCALCTEST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINCALCTEST)
public:
    explicit WINCALCTEST(WINDOW* owner) : _DIALOGWINDOW(owner, "WinCalcTest", false) {}
};

TEST_F(SleTest, ReceiversHearOfChangesAndFocusLossesInOrder) {
    Recorder a, b;
    _SINGLELINEEDIT* e = dlg->e1;
    e->VALUE(SleValue(""));
    focus(e);
    e->REEDITCHANGEADD(&a);
    // Both receivers hear of changes but only the first of focus losses, which shows that the two
    // lists are kept apart.
    e->REEDITCHANGEADD(&b);
    e->REKILLFOCUSADD(&a);
    type(e, "x");
    EXPECT_TRUE(e->VALUECHANGED());
    leave(e);
    // One key gives one change, and leaving the edit adds the focus loss without reporting another
    // change.
    EXPECT_EQ(a.log, (std::vector<std::string>{"change 101", "kill 101"}));
    EXPECT_EQ(b.log, (std::vector<std::string>{"change 101"}));
}

TEST_F(SleTest, TheFirstClickAfterTabbingInSelectsATextEveryClickANumber) {
    _SINGLELINEEDIT* t = dlg->e1;
    t->VALUE(SleValue("some text"));
    focus(t);
    QTest::mouseClick(t->qwidget(), Qt::LeftButton, {}, QPoint(8, 10));
    // The click that follows a focus gain leaves the whole text selected, ready to be typed over;
    // the next one sets the caret as usual.
    EXPECT_TRUE(whole_selected(t));
    QTest::mouseClick(t->qwidget(), Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_FALSE(whole_selected(t));

    _SINGLELINEEDIT* n = dlg->e2;
    n->PICTURE(kAmount);
    n->VALUE(SleValue(12));
    focus(n);
    // A number is typed over as a whole, so the second click must select it all again.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(n->qwidget(), Qt::LeftButton, {}, QPoint(8, 10));
        EXPECT_TRUE(whole_selected(n)) << i;
    }
}

TEST_F(SleTest, TheCalculatorOpensOnceAndNeverOutlivesTheFocus) {
    _SINGLELINEEDIT* e = dlg->e1;
    e->VALUE(SleValue(5));
    focus(e);
    // In a number edit the letter asks for the calculator and is not part of the entry, so the
    // value is untouched even when there is none to open.
    type(e, "c");  // no calculator installed: nothing
    EXPECT_EQ(e->OCALCULATOR(), nullptr);
    EXPECT_EQ(e->VALUE(), SleValue(5));

    int made = 0;
    // The factory is shared by all edits and refers to the local counter, so it must not stay
    // installed beyond this test.
    _SINGLELINEEDIT::set_calculator_factory([&made](WINDOW* owner, _SINGLELINEEDIT*) {
        ++made;
        return std::unique_ptr<_DIALOGWINDOW>(make_window<WINCALCTEST>(owner).release());
    });
    // Takes the factory out when the test ends in any way, also through the ASSERT below. It is
    // declared after the counter and therefore destroyed before it.
    struct Reset {
        ~Reset() { _SINGLELINEEDIT::set_calculator_factory(nullptr); }
    } reset;
    type(e, "c");
    ASSERT_NE(e->OCALCULATOR(), nullptr);
    _DIALOGWINDOW* calc = e->OCALCULATOR();
    // Goes back to the edit's own window, so that the second key reaches the edit and not the
    // calculator.
    e->qwidget()->activateWindow();
    e->qwidget()->setFocus(Qt::OtherFocusReason);
    settle();
    type(e, "C");
    EXPECT_EQ(made, 1);
    // The second key, a capital this time, finds the open calculator; the factory is not called
    // again.
    EXPECT_EQ(e->OCALCULATOR(), calc);
    leave(e);
    EXPECT_EQ(e->OCALCULATOR(), nullptr);
    settle();
}

TEST_F(SleTest, FocusBrushesHidingAndSystemEntry) {
    _SINGLELINEEDIT* e = dlg->e1;
    e->VALUE(SleValue("a"));
    e->BKGOTFOCUS(BRUSH(COLOR(COLORYELLOW)));
    e->BKLOSTFOCUS(BRUSH(COLOR(COLORWHITE)));
    focus(e);
    EXPECT_EQ(e->BACKGROUND().color(), std::optional<COLOR>(COLOR(COLORYELLOW)));
    // Set while the edit has the focus, so it stays visible until it is left. It then takes the
    // brush for the lost focus and is hidden.
    e->HIDELOSTFOCUS(true);
    leave(e);
    EXPECT_EQ(e->BACKGROUND().color(), std::optional<COLOR>(COLOR(COLORWHITE)));
    EXPECT_FALSE(e->ISVISIBLE());

    // A read-only edit keeps its ground.
    _SINGLELINEEDIT* r = dlg->e2;
    r->VALUE(SleValue("b"));
    r->READONLY(true);
    r->BKGOTFOCUS(BRUSH(COLOR(COLORYELLOW)));
    focus(r);
    EXPECT_TRUE(r->BACKGROUND().is_null());

    struct Watch : SleReceiver {
        _SINGLELINEEDIT* edit = nullptr;
        std::vector<bool> seen;
        // Notes the flag at the moment of the call, since it is set only while the program's own
        // assignment is under way and is down again when that returns.
        void REEDITCHANGE(int) override { seen.push_back(edit->SYSTEMENTRY()); }
    } w;
    _SINGLELINEEDIT* s = dlg->e3;
    w.edit = s;
    s->REEDITCHANGEADD(&w);
    s->VALUESYSTEMENTRY(SleValue("by the program"));
    EXPECT_FALSE(s->SYSTEMENTRY());
    // back() on an empty vector is undefined, so the test must not go on without an entry.
    ASSERT_FALSE(w.seen.empty());
    EXPECT_TRUE(w.seen.back());

    // One call disables the edit, makes it read-only and colours its text blue; the call below
    // takes back the first two together.
    s->CLRDISABLE();
    EXPECT_FALSE(s->ISENABLE());
    EXPECT_TRUE(s->READONLY());
    EXPECT_EQ(s->TEXTCOLOR(), COLOR(COLORBLUE));
    s->CLRENABLE();
    EXPECT_TRUE(s->ISENABLE());
    EXPECT_FALSE(s->READONLY());
    s->CURSORGOEND();
    // The text assigned above has fourteen characters, so this is an empty selection behind the
    // last one.
    EXPECT_EQ(s->SELECTION(), std::make_pair(14, 14));
}

TEST_F(SleTest, FlatEditsPaintTheirOwnFrameAndGround) {
    // Renders the edit and reads one pixel. At a height of 24, x 0 lies on the left side of the
    // frame, the point 100,12 on the ground, and y 23 is the lowest row.
    auto pixel = [](_SINGLELINEEDIT* e, int x, int y) { return e->qwidget()->grab().toImage().pixelColor(x, y); };
    const QColor window = COLOR::from_colorref(system_colorref(syscolor::WINDOW)).qcolor();
    const QColor face = COLOR::from_colorref(system_colorref(syscolor::BTNFACE)).qcolor();
    _SINGLELINEEDIT* e = dlg->e1;
    e->VALUE(SleValue(""));
    e->FLAT(true);
    EXPECT_EQ(pixel(e, 0, 12), QColor(Qt::black));
    EXPECT_EQ(pixel(e, 100, 12), window);
    e->READONLY(true);
    EXPECT_EQ(pixel(e, 0, 12), QColor(Qt::black));
    // A read-only edit changes its ground to the button colour but keeps the black frame; only
    // disabling makes the frame fade into the ground.
    EXPECT_EQ(pixel(e, 100, 12), face);
    e->DISABLE();
    EXPECT_EQ(pixel(e, 0, 12), face);

    _SINGLELINEEDIT* b = dlg->e2;
    b->VALUE(SleValue(""));
    b->BOTTOMLINE(true);
    EXPECT_EQ(pixel(b, 100, 23), QColor(Qt::black));
    // With a bottom line alone, the top row must already show the ground, as the other three sides
    // are not drawn.
    EXPECT_EQ(pixel(b, 100, 0), window);
}

TEST_F(SleTest, ARegistryWriteThatFailsAtTheEndIsNotThrown) {
    dlg->e1->VALUE(SleValue("kept?"));
    dlg->e1->REGSAVEDVALUE(true);
    // Takes the registry away while the edit still has a text to save, so the write at the
    // dialog's end must fail. An exception that escaped during the destruction would end the whole
    // program.
    registry_objects_destroy();
    EXPECT_NO_THROW(dlg.reset());
    // Puts the registry back for the tests that run after this one in the same process.
    registry_objects_create();
}

// ---------------------------------------------------------------- a subclass's assign

// An edit whose own assign upper-cases its text and counts the assigns it sees.
class SleUpperAssign : public _SINGLELINEEDIT {
public:
    using _SINGLELINEEDIT::_SINGLELINEEDIT;
    int assigns = 0;

protected:
    // Changes only the value and leaves the storing to the base. Values other than texts go on
    // untouched, but they are counted too.
    SleValue value_assign(const SleValue& v) override {
        ++assigns;
        return _SINGLELINEEDIT::value_assign(v.is_text() ? SleValue(rt::upper(v.text())) : v);
    }
};

TEST_F(SleTest, ASubclassAssignRunsWhereverTheBaseAssignsTheValue) {
    auto* e = new SleUpperAssign(dlg.get(), 110, QRect(10, 100, 250, 24));
    // Called through a pointer to the base, so the result is in capitals only if the assignment
    // reaches the override.
    _SINGLELINEEDIT* base = e;
    base->VALUE(SleValue("bandung"));  // through the base's interface
    EXPECT_EQ(e->VALUE(), SleValue("BANDUNG"));
    e->assign_control_value(Value(std::string("medan")));  // the window's control value
    EXPECT_EQ(e->VALUE(), SleValue("MEDAN"));
    // The focus arrives while the edit holds "MEDAN", and this becomes the value that F2 recalls;
    // the assignment that follows does not change it.
    e->qwidget()->setFocus(Qt::OtherFocusReason);
    settle();
    e->VALUE(SleValue("solo"));
    // Taken after the assignments above, so the comparison at the end proves that the recall goes
    // through the override exactly once.
    const int before = e->assigns;
    QTest::keyClick(e->qwidget(), Qt::Key_F2);  // the base's own recall assigns
    EXPECT_EQ(e->VALUE(), SleValue("MEDAN"));
    EXPECT_EQ(e->assigns, before + 1);
}

}  // namespace
