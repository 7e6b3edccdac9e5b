// The pop-up calculator: its arithmetic, its key map through the owner window, the
// result sent to a number edit, and the owner's pointer on every way it ends.

#include "kv_test_paths.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QTest>

#include "app/calcengine.h"
#include "app/wincalculator.h"
#include "gui/edit/singlelineedit.h"
#include "gui/window/gui_fixture.h"
#include "platform/runtime/runtime_settings.h"

namespace {

// Presses the keys of a script: digits, ".", "+-*/=", and C (clear all), E (clear
// entry), B (Backspace).
std::string calc(const std::string& keys, char point = '.') {
    CALCENGINE c(point);
    for (char k : keys) {
        int key = k;
        if (k == 'C') key = CALCENGINE::KEYCLEARALL;
        if (k == 'E') key = CALCENGINE::KEYCLEARENTRY;
        if (k == 'B') key = CALCENGINE::KEYBACK;
        EXPECT_TRUE(c.PRESS(key)) << k;
    }
    return c.DISPLAY();
}

TEST(CalcEngineTest, ArithmeticIsDecimalAndChainsLeftToRight) {
    const auto language = LANGUAGEGET();
    LANGUAGESET(2);
    struct Case {
        const char* keys;
        const char* display;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"0.1+0.2=", "0.3"},
             {"1234567.89+0.01=", "1234567.9"},
             {"2+3*4=", "20"},           // a pocket calculator: left to right
             {"10-4-3=", "3"},
             {"7/2=", "3.5"},
             {"1/3=", "0.3333"},         // four places
             {"2*3==", "18"},            // "=" again repeats "*3"
             {"5+=", "10"},              // the shown number is the second one too
             {"9+-3=", "6"},             // a second operator replaces the first
             {"12B3", "13"},
             {"12.345B", "12.34"},
             {"1.23456", "1.2345"},      // no fifth decimal
             {"0007", "7"},
             {"5+3E4=", "9"},            // clear entry keeps the pending "+"
             {"5+3C4=", "4"},            // clear all forgets it
             {"3..5", "3.5"},
             {"2*", "2"},
             {"1/0=", "Cannot divide by zero"},
             {"1/0=7", "7"},             // a digit after an error starts afresh
             {"99999999999999*99999999999999=", "Number too large"},
             {"123456789012345", "12345678901234"},  // fourteen digits at most
         })
        EXPECT_EQ(calc(c.keys), c.display) << c.keys;
    EXPECT_EQ(calc("1.5+1="), "2.5");
    EXPECT_EQ(calc("1.5+1=", ','), "2,5");
    EXPECT_EQ(calc("1.2", ','), "1,2");
    CALCENGINE e;
    for (char k : std::string("0.1+0.2=")) e.PRESS(k);
    EXPECT_EQ(e.VALUE(), rt::Decimal::from_units(3000));
    EXPECT_FALSE(e.PRESS('a'));
    LANGUAGESET(language);
}

class OWNERTEST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(OWNERTEST)
public:
    OWNERTEST() : _DIALOGWINDOW(nullptr, "OwnerTest", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(320, 120));
        amount = new _SINGLELINEEDIT(this, 101, QRect(10, 10, 250, 24));
        amount->NAMESYM("AMOUNT");
    }
    _SINGLELINEEDIT* amount = nullptr;
};

class CalculatorTest : public GuiTest {
public:
    void SetUp() override {
        GuiTest::SetUp();
        rt::apply_shell_defaults();
        owner = make_window<OWNERTEST>();
        owner->SHOW();
        owner->amount->VALUE(sle::SleValue(5));
    }
    void TearDown() override {
        owner.reset();
        _SINGLELINEEDIT::set_calculator_factory(nullptr);
        GuiTest::TearDown();
    }
    std::unique_ptr<WINCALCULATOR> open() {
        auto c = make_window<WINCALCULATOR>(owner.get(), owner->amount);
        c->SHOW();
        return c;
    }
    bool key(uint32_t vkey) { return owner->CHECKKEYEVENT(wm::KEYDOWN, vkey, 0); }
    bool chr(char c) { return owner->CHECKKEYEVENT(wm::CHAR, uintptr_t(uint8_t(c)), 0); }
    std::unique_ptr<OWNERTEST> owner;
};

TEST_F(CalculatorTest, KeysOfTheOwnerGoToTheCalculatorAndTheResultToTheEdit) {
    auto c = open();
    EXPECT_EQ(owner->OWINCALCULATOR, c.get());
    for (char k : std::string("12.5*4")) EXPECT_TRUE(chr(k)) << k;
    EXPECT_FALSE(chr('a'));          // not a calculator key: it goes on
    EXPECT_FALSE(key(vk::F2));
    EXPECT_TRUE(key(vk::RETURN));    // "="
    EXPECT_EQ(c->DISPLAYTEXT(), "50");
    EXPECT_TRUE(key(vk::DELETE_));   // clear entry
    for (char k : std::string("123")) chr(k);
    EXPECT_TRUE(key(vk::BACK));
    EXPECT_EQ(c->DISPLAYTEXT(), "12");
    EXPECT_TRUE(key(vk::HOME));      // clear all
    EXPECT_EQ(c->DISPLAYTEXT(), "0");
    for (char k : std::string("7+8")) chr(k);
    EXPECT_TRUE(key(vk::END));
    EXPECT_EQ(c->DISPLAYTEXT(), "0");
    for (char k : std::string("0.1+0.2=")) chr(k);
    // The on-screen keys press the same keys.
    ASSERT_NE(c->KEYOF('7'), nullptr);
    EXPECT_EQ(c->KEYOF('7')->SYMKEYCOMMAND, "PRESSKEY");
    c->KEYCOMMAND("PRESSKEY", CALCENGINE::KEYADD);
    c->KEYCOMMAND("PRESSKEY", '1');
    c->KEYCOMMAND("PRESSKEY", CALCENGINE::KEYEQUALS);
    EXPECT_EQ(c->DISPLAYTEXT(), std::string("1") + rt::decimal_sep() + "3");
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    ASSERT_TRUE(c->qwidget()->grab().save(dir.filePath("wincalculator.png"), "PNG"));
    // Insert sends: the edit takes the number, the calculator ends.
    EXPECT_TRUE(key(vk::INSERT));
    EXPECT_EQ(owner->amount->VALUE(), sle::SleValue(rt::Decimal::from_units(13000)));
    EXPECT_TRUE(c->ENDDIALOG());
    EXPECT_EQ(owner->OWINCALCULATOR, nullptr);
    EXPECT_FALSE(chr('5'));          // keys go to the owner again
}

TEST_F(CalculatorTest, DivisionByZeroIsNeverSent) {
    auto c = open();
    for (char k : std::string("1/0=")) chr(k);
    EXPECT_EQ(c->DISPLAYTEXT(), "Cannot divide by zero");
    key(vk::INSERT);
    EXPECT_FALSE(c->ENDDIALOG());
    EXPECT_EQ(owner->amount->VALUE(), sle::SleValue(5));
}

// Every way the calculator ends leaves the owner without a calculator pointer.
TEST_F(CalculatorTest, TheOwnersPointerIsClearedOnEveryWayOut) {
    struct Way {
        const char* name;
        std::function<void(CalculatorTest&, std::unique_ptr<WINCALCULATOR>&)> end;
    };
    const std::vector<Way> ways = {
        {"ENDDIALOG", [](CalculatorTest&, auto& c) { c->ENDDIALOG(0); }},
        {"Esc", [](CalculatorTest& t, auto&) { EXPECT_TRUE(t.key(vk::ESCAPE)); }},
        {"q", [](CalculatorTest& t, auto&) { EXPECT_TRUE(t.chr('q')); }},
        {"Q", [](CalculatorTest& t, auto&) { EXPECT_TRUE(t.chr('Q')); }},
        {"close button", [](CalculatorTest&, auto& c) { c->qwidget()->close(); }},
        {"destroyed", [](CalculatorTest&, auto& c) { c.reset(); }},
    };
    for (const Way& w : ways) {
        auto c = open();
        ASSERT_NE(owner->OWINCALCULATOR, nullptr) << w.name;
        w.end(*this, c);
        QApplication::processEvents();
        EXPECT_EQ(owner->OWINCALCULATOR, nullptr) << w.name;
        EXPECT_FALSE(chr('5')) << w.name;
        EXPECT_EQ(owner->amount->VALUE(), sle::SleValue(5)) << w.name;
    }
    // An owner that goes first: the calculator's end touches nothing of it.
    auto c = open();
    owner.reset();
    c->ENDDIALOG(0);
    c.reset();
}

TEST_F(CalculatorTest, TheNumberEditOpensItAndEndsItWhenItIsDestroyed) {
    calculator_install();
    _SINGLELINEEDIT* e = owner->amount;
    activate(owner->qwidget());
    e->qwidget()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QTest::keyClicks(e->qwidget(), "c");
    QApplication::processEvents();
    ASSERT_NE(e->OCALCULATOR(), nullptr);
    EXPECT_NE(dynamic_cast<WINCALCULATOR*>(e->OCALCULATOR()), nullptr);
    EXPECT_EQ(owner->OWINCALCULATOR, e->OCALCULATOR());
    owner.reset();  // the window with the edit closes: the calculator ends first
    QApplication::processEvents();
}

}  // namespace
