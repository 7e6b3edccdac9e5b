// A value an edit refuses is refused however it arrives: a rate beyond its range typed,
// pasted, put back with F12 or brought by the calculator, and a date that does not
// exist typed into any of the date edits; the edit says so and keeps what it held.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

#include "gui/edit/dateedit.h"
#include "gui/edit/singlelineedit.h"
#include "gui/edit/taxrow.h"
#include "gui/edit/typededits.h"
#include "gui/window/entry_save.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/runtime/text_case.h"
#include "window/gui_fixture.h"

using sle::SleValue;

namespace {

class WINREFUSALTEST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINREFUSALTEST)
public:
    WINREFUSALTEST() : _DIALOGWINDOW(nullptr, "WinRefusalTest", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(320, 200));
        other = new _SINGLELINEEDIT(this, 101, QRect(10, 10, 250, 24));
        save = new PUSHBUTTON(this, 102, QRect(10, 160, 80, 24));
    }
    _SINGLELINEEDIT* other = nullptr;
    PUSHBUTTON* save = nullptr;
};

class EntryRefusal : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        rt::apply_shell_defaults();
        _SINGLELINEEDIT::reset_global_copied_value();
        dlg = make_window<WINREFUSALTEST>();
        dlg->SHOW();
        activate(dlg->qwidget());
    }
    void TearDown() override {
        settle();
        dlg.reset();
        GuiTest::TearDown();
    }
    void focus(_SINGLELINEEDIT* e) {
        dlg->other->qwidget()->setFocus(Qt::OtherFocusReason);
        e->qwidget()->setFocus(Qt::OtherFocusReason);
        settle();
        ASSERT_TRUE(e->qwidget()->hasFocus());
    }
    void leave() {
        dlg->other->qwidget()->setFocus(Qt::OtherFocusReason);
        settle();
    }
    std::unique_ptr<WINREFUSALTEST> dlg;
};

// Every kind of rate edit the forms use, held at 10 %, each way a value arrives:
// 150 is refused with the range named and 10 stays; 45 is taken.
TEST_F(EntryRefusal, ARateBeyondItsRangeIsRefusedHoweverItArrives) {
    using Make = std::function<_SINGLELINEEDIT*(WINDOW*)>;
    const std::pair<const char*, Make> kinds[] = {
        {"percentage", [](WINDOW* w) { return new _SLEPERCENTAGE(w, 150, QRect(10, 50, 120, 24)); }},
        {"tax rate", [](WINDOW* w) { return new _SLETARIF(w, 150, QRect(10, 50, 120, 24)); }},
        {"plain edit with a range",
         [](WINDOW* w) {
             auto* e = new _SINGLELINEEDIT(w, 150, QRect(10, 50, 120, 24));
             e->PICTURE("999.99");
             e->VALUE(SleValue(rt::Decimal(0)));
             e->SLERANGE(_SINGLELINEEDIT::Range{SleValue(rt::Decimal(0)), SleValue(rt::Decimal(100))});
             return e;
         }},
    };
    using Bring = std::function<void(_SINGLELINEEDIT*, const std::string&)>;
    const std::pair<const char*, Bring> ways[] = {
        {"typed", [](_SINGLELINEEDIT* e, const std::string& v) { QTest::keyClicks(e->qwidget(), QString::fromStdString(v)); }},
        {"pasted (Ctrl+V)",
         [](_SINGLELINEEDIT* e, const std::string& v) {
             QApplication::clipboard()->setText(QString::fromStdString(v));
             QTest::keyClick(e->qwidget(), Qt::Key_V, Qt::ControlModifier);
         }},
        {"pasted (Shift+Insert)",
         [](_SINGLELINEEDIT* e, const std::string& v) {
             QApplication::clipboard()->setText(QString::fromStdString(v));
             QTest::keyClick(e->qwidget(), Qt::Key_Insert, Qt::ShiftModifier);
         }},
        {"copied value (F12)",
         [](_SINGLELINEEDIT* e, const std::string& v) {
             // Copied from an amount edit without a range.
             auto* from = new _SINGLELINEEDIT(e->OWNER(), 151, QRect(140, 50, 120, 24));
             from->PICTURE("999,999.99");
             from->VALUE(SleValue(*rt::Decimal::parse(v)));
             from->qwidget()->setFocus(Qt::OtherFocusReason);
             QTest::keyClick(from->qwidget(), Qt::Key_C, Qt::ControlModifier);
             e->qwidget()->setFocus(Qt::OtherFocusReason);
             QTest::keyClick(e->qwidget(), Qt::Key_F12);
             delete from;
         }},
        {"brought by a program path (ENTERVALUE)",
         [](_SINGLELINEEDIT* e, const std::string& v) { e->ENTERVALUE(SleValue(*rt::Decimal::parse(v))); }},
    };
    for (const auto& [kind, make] : kinds) {
        for (const auto& [way, bring] : ways) {
            for (const auto& [typed, refused] : {std::pair<std::string, bool>{"150", true}, {"45", false}}) {
                SCOPED_TRACE(std::string(kind) + ", " + way + ", " + typed);
                _SINGLELINEEDIT* e = make(dlg.get());
                e->VALUE(SleValue(rt::Decimal(10)));
                focus(e);
                rec.clear();
                bring(e, typed);
                leave();
                EXPECT_EQ(e->VALUE(), SleValue(rt::Decimal(refused ? 10 : 45)));
                ASSERT_EQ(rec.boxes.size(), refused ? 1u : 0u);
                if (refused) {
                    EXPECT_EQ(rec.boxes[0].kind, kv::BoxKind::Error);
                    EXPECT_NE(rec.boxes[0].text.find("100"), std::string::npos) << rec.boxes[0].text;
                }
                delete e;
                settle();
            }
        }
    }
}

// Every date edit: a whole date that does not exist is refused with a message when the
// field is left, and the date held before (a stored one, or none) stays the value, also
// for a save read before the field is left; a real date (29/02/2024) and a cleared field
// are taken without a word.
TEST_F(EntryRefusal, AnImpossibleDateIsRefusedInEveryDateEdit) {
    using Make = std::function<_SINGLELINEEDIT*(WINDOW*)>;
    const std::pair<const char*, Make> kinds[] = {
        {"plain date edit",
         [](WINDOW* w) {
             auto* e = new _SINGLELINEEDIT(w, 150, QRect(10, 50, 120, 24));
             e->VALUE(SleValue(Date()));
             return e;
         }},
        {"date entry", [](WINDOW* w) { return new _SLEDATEENTRY(w, 150, QRect(10, 50, 120, 24)); }},
        {"date with its words", [](WINDOW* w) { return new _SLETANGGAL(w, 150, QRect(10, 50, 120, 24)); }},
        {"from date of a pair", [](WINDOW* w) { return new _SLEFROMTO(w, 150, QRect(10, 50, 120, 24)); }},
    };
    const Date stored = Date::fromYmd(1985, 7, 14);
    struct Case {
        const char* typed;  // digits as typed over the whole field
        Date held;
        bool refused;
        Date expect;
    };
    const Case cases[] = {
        {"31021990", stored, true, stored},
        {"32122026", stored, true, stored},
        {"29022025", Date(), true, Date()},
        {"00132026", stored, true, stored},
        {"29022024", stored, false, Date::fromYmd(2024, 2, 29)},
        {"        ", stored, false, Date()},
    };
    for (const auto& [kind, make] : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind) + ", " + c.typed);
            _SINGLELINEEDIT* e = make(dlg.get());
            e->VALUE(SleValue(c.held));
            focus(e);
            e->SELECTFULL();
            rec.clear();
            if (std::string(c.typed).find_first_not_of(' ') == std::string::npos)
                QTest::keyClick(e->qwidget(), Qt::Key_Delete);
            else
                QTest::keyClicks(e->qwidget(), QString::fromLatin1(c.typed));
            // A save that reads the field before it is left gets the date held before.
            if (c.refused) {
                EXPECT_EQ(e->VALUE(), SleValue(c.held)) << "[" << e->CURRENTTEXT() << "] " << int(e->VALUE().type());
            }
            leave();
            EXPECT_EQ(e->VALUE(), SleValue(c.expect));
            ASSERT_EQ(rec.boxes.size(), c.refused ? 1u : 0u);
            if (c.refused) {
                EXPECT_EQ(rec.boxes[0].kind, kv::BoxKind::Error);
                EXPECT_EQ(rec.boxes[0].text, "Invalid Date Entry !");
                EXPECT_EQ(rt::alltrim(e->CURRENTTEXT()), rt::alltrim(e->TEXTVALUE()));
            }
            delete e;
            settle();
        }
    }
}

// A save started while the focus is still in a field showing an impossible date stops
// before it reads any field: the field says why and takes the focus; a save started by
// the same click that left the field stops too, with the one message.
TEST_F(EntryRefusal, ASaveStopsAtAFieldShowingAnImpossibleDate) {
    auto* e = new _SLEDATEENTRY(dlg.get(), 150, QRect(10, 50, 120, 24));
    e->VALUE(SleValue(Date::fromYmd(1985, 7, 14)));
    focus(e);
    e->SELECTFULL();
    QTest::keyClicks(e->qwidget(), QStringLiteral("31021990"));
    rec.clear();
    EXPECT_FALSE(entry_save_may_start(*dlg, false, false, *dlg->save));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_TRUE(e->qwidget()->hasFocus());
    EXPECT_EQ(e->VALUE(), SleValue(Date::fromYmd(1985, 7, 14)));
    settle();
    EXPECT_TRUE(entry_save_may_start(*dlg, false, false, *dlg->save));

    focus(e);
    e->SELECTFULL();
    QTest::keyClicks(e->qwidget(), QStringLiteral("32122026"));
    rec.clear();
    dlg->save->qwidget()->setFocus(Qt::MouseFocusReason);  // the click on Save leaves the field
    EXPECT_FALSE(entry_save_may_start(*dlg, false, false, *dlg->save));
    EXPECT_EQ(rec.boxes.size(), 1u);
    settle();
    EXPECT_TRUE(entry_save_may_start(*dlg, false, false, *dlg->save));
}

}  // namespace
