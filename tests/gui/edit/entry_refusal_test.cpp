// A value an edit refuses is refused however it arrives: a rate beyond its range typed,
// pasted, put back with F12 or brought by the calculator, a date that does not exist
// typed into any of the date edits, and in every kind of field what is not a value of
// its kind or lies outside its range; the edit says so and keeps what it held.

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
#include "gui/window/dialogwindow.h"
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

// ---- every kind of field: what is not a value of its kind, or lies outside its
// range, however it arrives (typed, pasted), is refused with the field's message in
// the session's language and separators; the value held before stays, nothing is
// moved into the range or emptied, and the refusal is said once.

struct Session {
    const char* name;
    int language;
    char dec, thou;
};
const Session kSessions[] = {{"Indonesian", 1, ',', '.'}, {"English", 2, '.', ','}};

// The session's language and separators.
void enter_session(const Session& s) {
    LANGUAGESET(s.language);
    rt::set_decimal_sep(s.dec);
    rt::set_thousand_sep(s.thou);
}
void paste(_SINGLELINEEDIT* e, const std::string& text) {
    QApplication::clipboard()->setText(QString::fromStdString(text));
    QTest::keyClick(e->qwidget(), Qt::Key_V, Qt::ControlModifier);
}
// A text written in the session's separators from one written "1,250,000.50".
std::string in_session(std::string text) {
    for (char& c : text) c = c == ',' ? '\x01' : c == '.' ? '\x02' : c;
    for (char& c : text) c = c == '\x01' ? rt::thousand_sep() : c == '\x02' ? rt::decimal_sep() : c;
    return text;
}

using MakeEdit = std::function<_SINGLELINEEDIT*(WINDOW*)>;

_SINGLELINEEDIT* amount_edit(WINDOW* w) {
    auto* e = new _SINGLELINEEDIT(w, 150, QRect(10, 50, 200, 24));
    e->PICTURE("99,999,999,999,999.9999");
    e->VALUE(SleValue(rt::Decimal(1500)));
    return e;
}
_SINGLELINEEDIT* percentage_edit(WINDOW* w) {
    auto* e = new _SLEPERCENTAGE(w, 150, QRect(10, 50, 120, 24));
    e->VALUE(SleValue(rt::Decimal(12)));
    return e;
}
// As the fixed asset's "% Susut": 10 to 100, two decimals.
_SINGLELINEEDIT* depreciation_edit(WINDOW* w) {
    auto* e = new _SINGLELINEEDIT(w, 150, QRect(10, 50, 120, 24));
    e->PICTURE("999.99");
    e->VALUE(SleValue(rt::Decimal(50)));
    e->SLERANGE(_SINGLELINEEDIT::Range{SleValue(rt::Decimal(10)), SleValue(rt::Decimal(100))});
    return e;
}

// The malformed numbers, pasted into every kind of number edit in both
// languages: each refused with a message saying it is no number (or no negative one),
// the value held before kept.
TEST_F(EntryRefusal, AMalformedNumberPastedIsRefusedInEveryNumberEdit) {
    const std::pair<const char*, MakeEdit> kinds[] = {
        {"amount", amount_edit}, {"percentage", percentage_edit}, {"ranged rate", depreciation_edit}};
    struct Bad {
        const char* written;  // in English separators; the session's are put in
        const char* id;       // what the Indonesian message says
        const char* en;
    };
    const Bad bads[] = {
        {"abc", "bukan angka", "is not a number"},
        {"12.5.7", "bukan angka", "is not a number"},
        {"2a8", "bukan angka", "is not a number"},
        {"1e5", "bukan angka", "is not a number"},
        {"1,250,000.50.25", "bukan angka", "is not a number"},
        {"-5", "tidak boleh negatif", "may not be negative"},
    };
    for (const Session& s : kSessions) {
        enter_session(s);
        for (const auto& [kind, make] : kinds) {
            for (const Bad& bad : bads) {
                const std::string text = in_session(bad.written);
                SCOPED_TRACE(std::string(s.name) + ", " + kind + ", " + text);
                _SINGLELINEEDIT* e = make(dlg.get());
                const SleValue before = e->VALUE();
                focus(e);
                rec.clear();
                paste(e, text);
                leave();
                EXPECT_EQ(e->VALUE(), before) << e->CURRENTTEXT();
                ASSERT_EQ(rec.boxes.size(), 1u);
                EXPECT_EQ(rec.boxes[0].kind, kv::BoxKind::Error);
                EXPECT_NE(rec.boxes[0].text.find(s.language == 1 ? bad.id : bad.en), std::string::npos)
                    << rec.boxes[0].text;
                delete e;
                settle();
            }
        }
    }
}

// A well-formed number in the session's separators is taken whole.
TEST_F(EntryRefusal, ANumberInTheSessionsSeparatorsIsTakenWhole) {
    for (const Session& s : kSessions) {
        enter_session(s);
        SCOPED_TRACE(s.name);
        _SINGLELINEEDIT* e = amount_edit(dlg.get());
        focus(e);
        rec.clear();
        paste(e, in_session("1,250,000.50"));
        leave();
        EXPECT_EQ(e->VALUE(), SleValue(*rt::Decimal::parse("1250000.5")));
        EXPECT_TRUE(rec.boxes.empty());
        delete e;
        settle();
    }
}

// Keys: a letter, a sign where none is allowed, a second decimal separator and a digit
// beyond the picture's width each refuse the entry at once with one message; the rest
// of the entry goes nowhere, and leaving afterwards says nothing more.
TEST_F(EntryRefusal, BadKeysRefuseTheEntryOnce) {
    struct Case {
        const char* keys;
        const char* id;
        const char* en;
    };
    const Case cases[] = {
        {"abc", "bukan angka", "is not a number"},
        {"12a5", "bukan angka", "is not a number"},
        {"-5", "tidak boleh negatif", "may not be negative"},
        {"12.5.7", "bukan angka", "is not a number"},
        {"123456789012345", "99.999.999.999.999,9999", "99,999,999,999,999.9999"},
    };
    for (const Session& s : kSessions) {
        enter_session(s);
        for (const Case& c : cases) {
            // The decimal key is the session's separator.
            std::string keys = c.keys;
            for (char& k : keys)
                if (k == '.') k = rt::decimal_sep();
            SCOPED_TRACE(std::string(s.name) + ", " + keys);
            _SINGLELINEEDIT* e = amount_edit(dlg.get());
            focus(e);
            rec.clear();
            QTest::keyClicks(e->qwidget(), QString::fromStdString(keys));
            leave();
            EXPECT_EQ(e->VALUE(), SleValue(rt::Decimal(1500)));
            ASSERT_EQ(rec.boxes.size(), 1u);
            EXPECT_NE(rec.boxes[0].text.find(s.language == 1 ? c.id : c.en), std::string::npos) << rec.boxes[0].text;
            focus(e);
            leave();
            EXPECT_EQ(rec.boxes.size(), 1u) << "leaving again said it again";
            delete e;
            settle();
        }
    }
}

// "% Susut" (10 to 100): 150 and 5 are refused with the range in the session's
// separators, typed or pasted, and 50 stays; 45 is taken. Before, 150 became 100,00
// and 5 became 10,00 without a word.
TEST_F(EntryRefusal, ARateOutsideItsRangeIsRefusedBothWays) {
    for (const Session& s : kSessions) {
        enter_session(s);
        const std::string range = s.language == 1 ? "Nilai harus di antara 10,00 dan 100,00 !"
                                                  : "The value must be between 10.00 and 100.00 !";
        for (const char* value : {"150", "5", "45"}) {
            for (bool pasted : {false, true}) {
                SCOPED_TRACE(std::string(s.name) + ", " + value + (pasted ? " pasted" : " typed"));
                _SINGLELINEEDIT* e = depreciation_edit(dlg.get());
                focus(e);
                rec.clear();
                if (pasted) paste(e, value);
                else QTest::keyClicks(e->qwidget(), QString::fromLatin1(value));
                leave();
                const bool refused = std::string(value) != "45";
                EXPECT_EQ(e->VALUE(), SleValue(rt::Decimal(refused ? 50 : 45)));
                ASSERT_EQ(rec.boxes.size(), refused ? 1u : 0u);
                if (refused) {
                    EXPECT_EQ(rec.boxes[0].text, range);
                }
                delete e;
                settle();
            }
        }
    }
}

// The employee's dates in November 2026: a joining date typed in December and a
// leaving date typed in October are refused with the month named, the date held
// before (the month's first day; no leaving date) kept, also for a save that reads the
// fields before the date is left. Before, the first was stored 30/11/2026 and the
// second emptied: a leaver stored as still employed.
TEST_F(EntryRefusal, ADateOutsideItsMonthIsRefusedNeverMovedOrEmptied) {
    const Date bom = Date::fromYmd(2026, 11, 1), eom = Date::fromYmd(2026, 11, 30);
    for (const Session& s : kSessions) {
        enter_session(s);
        for (bool saveFirst : {false, true}) {
            struct Case {
                const char* what;
                Date held;
                const char* typed;
            };
            const Case cases[] = {{"joining date", bom, "15122026"}, {"leaving date", Date(), "15102026"}};
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(s.name) + ", " + c.what + (saveFirst ? ", save first" : ""));
                auto* e = new _SLETANGGAL(dlg.get(), 150, QRect(10, 50, 120, 24));
                e->OUTRANGE = {SleValue(Date())};
                e->SLERANGE(_SINGLELINEEDIT::Range{SleValue(bom), SleValue(eom)});
                e->VALUE(SleValue(c.held));
                focus(e);
                rec.clear();
                e->SELECTFULL();
                QTest::keyClicks(e->line_edit(), QString::fromLatin1(c.typed));
                if (saveFirst) {
                    EXPECT_TRUE(ENTRYREFUSED(*dlg));
                } else {
                    leave();
                }
                EXPECT_EQ(e->VALUE(), SleValue(c.held));
                ASSERT_EQ(rec.boxes.size(), 1u);
                EXPECT_EQ(rec.boxes[0].text, s.language == 1 ? "Tanggal harus di antara 01/11/2026 dan 30/11/2026 !"
                                                             : "The date must be between 01/11/2026 and 30/11/2026 !");
                leave();
                EXPECT_EQ(rec.boxes.size(), 1u);
                delete e;
                settle();
            }
        }
    }
}

// What the program assigns (a stored value) is shown as it is, outside the range or
// not, and leaving the field untouched says nothing: only an entry is refused.
TEST_F(EntryRefusal, AStoredValueOutsideTheRangeIsShownAndLeftAlone) {
    _SINGLELINEEDIT* e = depreciation_edit(dlg.get());
    e->VALUE(SleValue(rt::Decimal(5)));
    EXPECT_EQ(e->VALUE(), SleValue(rt::Decimal(5)));
    focus(e);
    rec.clear();
    leave();
    EXPECT_EQ(e->VALUE(), SleValue(rt::Decimal(5)));
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_FALSE(ENTRYREFUSED(*dlg));
    delete e;
}

}  // namespace
