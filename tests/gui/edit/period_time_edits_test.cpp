// The period, week, day and time edits on a real dialog, driven with QTest keys.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <string>

#include "gui/edit/period_edits.h"
#include "gui/edit/time_edits.h"
#include "platform/runtime/runtime_settings.h"
#include "util/globals.h"
#include "window/gui_fixture.h"

using sle::SleValue;

namespace {

// Dialog with the period, week, day and time edits, plus plain edits that serve as neighbours.
// "other" is where the focus rests between steps, "follower" is later tied to the week edit, and
// "last" is made right after the clock so that Tab has somewhere to go beyond it.
class WINPERIODTEST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINPERIODTEST)
public:
    WINPERIODTEST() : _DIALOGWINDOW(nullptr, "WinPeriodTest", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(360, 300));
        other = new _SINGLELINEEDIT(this, 100, QRect(10, 10, 150, 24));
        period = new _SLEMONTHYEAR(this, 101, QRect(10, 40, 150, 24));
        week = new _SLEWEEK(this, 102, QRect(10, 70, 150, 24));
        follower = new _SINGLELINEEDIT(this, 103, QRect(170, 70, 150, 24));
        day = new _SLEDAY(this, 104, QRect(10, 100, 150, 24));
        time24 = new _SLETIME24(this, 105, QRect(10, 130, 150, 24));
        time1 = new _SLETIME1(this, 106, QRect(10, 160, 150, 24));
        clock = new _SLETIME24RUNNING(this, 107, QRect(10, 190, 150, 24));
        last = new _SINGLELINEEDIT(this, 108, QRect(10, 220, 150, 24));
    }
    _SINGLELINEEDIT* other = nullptr;
    _SLEMONTHYEAR* period = nullptr;
    _SLEWEEK* week = nullptr;
    _SINGLELINEEDIT* follower = nullptr;
    _SLEDAY* day = nullptr;
    _SLETIME24* time24 = nullptr;
    _SLETIME1* time1 = nullptr;
    _SLETIME24RUNNING* clock = nullptr;
    _SINGLELINEEDIT* last = nullptr;
};

// Replaces the time of day and the beep by hooks on the fixture's own members, so a test sets the
// time by writing "now" and counts refused keys in "beeps".
class PeriodTimeEditTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        rt::apply_shell_defaults();
        // The hooks must be in place before the dialog is made: the running clock already shows
        // 14:35:07 when a test first looks at it. Both lambdas capture the fixture, so they must
        // not stay installed after it.
        sle::set_time_of_day_source([this] { return now; });
        sle::set_refused_key_beep([this] { ++beeps; });
        dlg = make_window<WINPERIODTEST>();
        dlg->SHOW();
        activate(dlg->qwidget());
    }
    void TearDown() override {
        // The dialog goes first, because its clock may ask for the time as long as it lives. Only
        // then are the hooks taken out.
        dlg.reset();
        sle::set_time_of_day_source(nullptr);
        sle::set_refused_key_beep(nullptr);
        GuiTest::TearDown();
    }

    // Passes through "other" so that the edit really gains the focus, even if it had it already.
    // The ASSERT ends only this helper; the calling test goes on after a failure.
    void focus(_SINGLELINEEDIT* e) {
        dlg->other->qwidget()->setFocus(Qt::OtherFocusReason);
        e->qwidget()->setFocus(Qt::OtherFocusReason);
        settle();
        ASSERT_TRUE(e->qwidget()->hasFocus());
    }
    void leave() {
        dlg->other->qwidget()->setFocus(Qt::OtherFocusReason);
        // Checks and repairs at focus loss have to be done before the caller reads the value.
        settle();
    }
    // One key: "+", "-" and other characters typed, or a named key.
    static void press(_SINGLELINEEDIT* e, const std::string& key) {
        // A name not listed here is typed letter by letter, so a new named key in a table also
        // needs a branch in this chain.
        QWidget* w = e->qwidget();
        if (key == "PgDn") QTest::keyClick(w, Qt::Key_PageDown);
        else if (key == "PgUp") QTest::keyClick(w, Qt::Key_PageUp);
        else if (key == "Ins") QTest::keyClick(w, Qt::Key_Insert);
        else if (key == "F12") QTest::keyClick(w, Qt::Key_F12);
        else QTest::keyClicks(w, QString::fromStdString(key));
    }
    static bool whole_selected(_SINGLELINEEDIT* e) {
        // The end is compared with the length of the text as shown, blanks included; an empty text
        // counts as wholly selected.
        auto [s, end] = e->SELECTION();
        return s == 0 && end == static_cast<int>(e->CURRENTTEXT().size());
    }

    std::unique_ptr<WINPERIODTEST> dlg;
    // The start time that the clock test expects; a test that changes it does so for itself alone,
    // since each test gets a new fixture.
    std::string now = "14:35:07";
    int beeps = 0;
};

// ---------------------------------------------------------------- month and year

TEST_F(PeriodTimeEditTest, PeriodKeysStepByMonthAndYearWithinTheLimits) {
    // "start" and "after" are in the order the edit shows: with monthFirst, "122023" is December
    // 2023, and "+" turns it into "012024".
    struct Case { bool monthFirst; const char* start; const char* key; const char* after; };
    const Case cases[] = {
        {false, "202312", "+", "202401"},   // December to January of the next year
        {false, "202401", "-", "202312"},
        {false, "999912", "+", "999912"},   // the limits hold
        {false, "190001", "-", "190001"},
        {false, "999803", "PgDn", "999903"},
        {false, "999903", "PgDn", "999912"},  // in the last year: its December
        {false, "190103", "PgUp", "190003"},
        {false, "190003", "PgUp", "190001"},  // in the first year: its January
        {true, "122023", "+", "012024"},     // shown month first
        {true, "012024", "-", "122023"},
        {true, "062024", "PgDn", "062025"},
        {false, "000000", "+", "000001"},    // the empty period steps as a number
        {false, "000000", "-", "190001"},
        {false, "202413", "+", "202414"},    // so does an impossible month
        {false, "202403", "Ins", "202403"},  // Insert, "!" and the double quote share
        {false, "202403", "!", "202403"},    // codes with the stepping keys but are
        {false, "202403", "\"", "202403"},   // none of them
    };
    _SLEMONTHYEAR* e = dlg->period;
    for (const Case& c : cases) {
        leave();
        // The order of the digits is set before the value, as it decides how the six digits are
        // read. Both are set while the focus is elsewhere.
        e->FORMATMMYYYY = c.monthFirst;
        e->VALUE(SleValue(std::string(c.start)));
        focus(e);
        e->SELECTION(6, 6);  // a refused character then changes nothing
        press(e, c.key);
        EXPECT_EQ(e->CURRENTTEXT(), c.after) << c.start << " " << c.key;
        // A step selects the whole text again. In rows whose text stays the same the caret may
        // still stand at the end, so the selection is not checked there.
        if (std::string(c.start) != c.after) {
            EXPECT_TRUE(whole_selected(e)) << c.start << " " << c.key;
        }
    }
}

// The repair happens when the focus leaves, not while typing: any six digits can be typed, and a
// month outside 1 to 12 or a year before 1900 then becomes "000000". What is kept stays in the
// shown order, so "032024" remains "032024" when the month comes first.
TEST_F(PeriodTimeEditTest, LeavingThePeriodRepairsImpossibleMonthsAndYears) {
    struct Case { bool monthFirst; const char* typed; const char* kept; };
    const Case cases[] = {
        {false, "202403", "202403"}, {false, "202413", "000000"}, {false, "202400", "000000"},
        {false, "000003", "000000"},  // the year 0000 would make an impossible date
        {false, "189912", "000000"}, {true, "032024", "032024"}, {true, "132024", "000000"},
    };
    _SLEMONTHYEAR* e = dlg->period;
    for (const Case& c : cases) {
        e->FORMATMMYYYY = c.monthFirst;
        // Each row starts from the empty period, so nothing typed in the row before can carry
        // over.
        e->VALUE(SleValue(std::string("000000")));
        focus(e);
        e->SELECTION(0, -1);
        QTest::keyClicks(e->qwidget(), QString::fromLatin1(c.typed));
        leave();
        EXPECT_EQ(e->VALUE(), SleValue(std::string(c.kept))) << c.typed;
    }
}

TEST_F(PeriodTimeEditTest, PeriodToolTipNamesTheMonthInTheUsersLanguage) {
    _SLEMONTHYEAR* e = dlg->period;
    LANGUAGESET(1);
    e->VALUE(SleValue(std::string("202403")));
    EXPECT_EQ(e->TOOLTIPTEXT(), "Maret 2024");
    LANGUAGESET(2);
    // The same period is assigned again because the tip is made at the assignment, in the language
    // then in force.
    e->VALUE(SleValue(std::string("202403")));
    EXPECT_EQ(e->TOOLTIPTEXT(), "March 2024");
    e->VALUE(SleValue(std::string("000000")));  // no period: the tip stays
    EXPECT_EQ(e->TOOLTIPTEXT(), "March 2024");
    e->FORMATMMYYYY = true;
    e->VALUE(SleValue(std::string("122023")));
    focus(e);
    press(e, "+");
    EXPECT_EQ(e->TOOLTIPTEXT(), "January 2024");  // stepping assigns, so the tip follows
}

// Neither the typed "+" nor the PageDown key may step, as the two could reach the edit by
// different ways.
TEST_F(PeriodTimeEditTest, ReadOnlyPeriodDoesNotStep) {
    _SLEMONTHYEAR* e = dlg->period;
    e->VALUE(SleValue(std::string("202403")));
    e->READONLY(true);
    focus(e);
    press(e, "+");
    press(e, "PgDn");
    EXPECT_EQ(e->CURRENTTEXT(), "202403");
}

// ---------------------------------------------------------------- week and day

TEST_F(PeriodTimeEditTest, WeekFollowerStaysSevenDaysAhead) {
    _SLEWEEK* w = dlg->week;
    // A week edit holds today's date before anything has been assigned to it.
    EXPECT_EQ(w->VALUE(), SleValue(Date::today()));
    w->VALUE(SleValue(Date::fromYmd(2024, 12, 30)));  // no follower yet: nothing else
    w->SLEEX(dlg->follower);
    // Tying the follower sets it at once, from the date already held: 30 December 2024 plus seven
    // days is 6 January 2025.
    EXPECT_EQ(dlg->follower->VALUE(), SleValue(Date::fromYmd(2025, 1, 6)));
    w->VALUE(SleValue(Date::fromYmd(2024, 2, 25)));
    EXPECT_EQ(dlg->follower->VALUE(), SleValue(Date::fromYmd(2024, 3, 3)));
    focus(w);
    press(w, "+");  // the date's own key step; the follower follows when the edit is left
    leave();
    // "+" made the week 26 February 2024; seven days on, across the leap day, is 4 March.
    EXPECT_EQ(dlg->follower->VALUE(), SleValue(Date::fromYmd(2024, 3, 4)));
    // A follower that is gone is no follower.
    delete dlg->follower;
    // The dialog's own pointer is cleared by hand, since it would otherwise point to the deleted
    // edit.
    dlg->follower = nullptr;
    EXPECT_EQ(w->SLEEX(), nullptr);
    // Nothing is compared here: the assignment must simply get through without reaching for the
    // deleted follower.
    w->VALUE(SleValue(Date::fromYmd(2024, 1, 1)));
}

// The day is judged when the edit is left. With a year and month the length of that month is the
// limit, so 29 passes for 202402 but not for 202302; without them any day from 1 to 31 passes. A
// refused day becomes 0.
TEST_F(PeriodTimeEditTest, DayIsCheckedAgainstTheMonthOrOneToThirtyOne) {
    struct Case { const char* yearMonth; const char* typed; int kept; };
    const Case cases[] = {
        {"202402", "29", 29}, {"202402", "30", 0}, {"202302", "29", 0}, {"202404", "31", 0},
        {"202401", "31", 31}, {"", "31", 31},  // no month yet: the day is kept
        {"", "00", 0}, {"", "45", 0},
    };
    _SLEDAY* d = dlg->day;
    for (const Case& c : cases) {
        // Set before the edit is left, because the check at focus loss reads it.
        d->YEARMONTH = c.yearMonth;
        focus(d);
        // Selects the whole text, so the digits replace the day kept by the row before.
        d->SELECTION(0, -1);
        QTest::keyClicks(d->qwidget(), QString::fromLatin1(c.typed));
        leave();
        EXPECT_EQ(d->VALUE(), SleValue(c.kept)) << c.yearMonth << " " << c.typed;
    }
}

// ---------------------------------------------------------------- times

TEST_F(PeriodTimeEditTest, TimeKeysStepMinutesAndHoursOverMidnight) {
    // Times wrap where periods stop at a limit. A minute step carries into the hour and keeps the
    // seconds: "10:59:30" becomes "11:00:30", and "00:00:15" goes back to "23:59:15".
    struct Case { bool shortForm; const char* start; const char* key; const char* after; };
    const Case cases[] = {
        {false, "10:59:30", "+", "11:00:30"}, {false, "11:00:30", "-", "10:59:30"},
        {false, "00:00:15", "-", "23:59:15"}, {false, "23:59:00", "+", "00:00:00"},
        {false, "23:10:00", "PgDn", "00:10:00"}, {false, "00:10:00", "PgUp", "23:10:00"},
        {true, "23:59", "+", "00:00"}, {true, "00:00", "-", "23:59"}, {true, "08:15", "PgDn", "09:15"},
    };
    for (const Case& c : cases) {
        // The short edit is used through a pointer to the long one, so the same keys and the same
        // assignment are tried on both forms.
        _SLETIME24* e = c.shortForm ? dlg->time1 : dlg->time24;
        e->VALUE(SleValue(std::string(c.start)));
        focus(e);
        press(e, c.key);
        EXPECT_EQ(e->CURRENTTEXT(), c.after) << c.start << " " << c.key;
        EXPECT_TRUE(whole_selected(e));
    }
}

TEST_F(PeriodTimeEditTest, F12PutsTheCurrentTimeInTheEditsForm) {
    // One source serves both forms: the long edit takes all of "14:35:07", the short one drops the
    // seconds.
    now = "14:35:07";
    focus(dlg->time24);
    press(dlg->time24, "F12");
    EXPECT_EQ(dlg->time24->VALUE(), SleValue(std::string("14:35:07")));
    EXPECT_TRUE(whole_selected(dlg->time24));
    focus(dlg->time1);
    press(dlg->time1, "F12");
    EXPECT_EQ(dlg->time1->VALUE(), SleValue(std::string("14:35")));
}

TEST_F(PeriodTimeEditTest, RefusedCharactersBeepAndChangeNothing) {
    _SLETIME24* e = dlg->time24;
    e->VALUE(SleValue(std::string("10:20:30")));
    focus(e);
    press(e, "a");
    // The colon is refused although it is part of the shown text: the picture puts it there, and
    // it is never typed.
    press(e, ":");
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(e->CURRENTTEXT(), "10:20:30");
    // With the caret in front, the digit has a place of the picture to go to.
    e->SELECTION(0, 0);
    press(e, "1");  // a digit goes on to the picture
    press(e, " ");  // so does a blank
    EXPECT_EQ(beeps, 2);
    EXPECT_NE(e->CURRENTTEXT(), "10:20:30");
}

// Leaving clamps each part by itself, whereas an assignment wraps the whole time into one day. So
// "25:70:99" becomes "23:59:59" here and not a time of the next day.
TEST_F(PeriodTimeEditTest, LeavingATimeClampsItsParts) {
    struct Case { bool shortForm; const char* shown; const char* kept; };
    const Case cases[] = {
        {false, "25:70:99", "23:59:59"},
        {false, "10:3 :  ", "10:30:00"},  // a lone minute digit is the tens
        {false, " 7:05:00", "07:05:00"},  // a lone hour digit is the hour
        {true, "24:75", "23:59"},
        {true, "09:5 ", "09:50"},
    };
    for (const Case& c : cases) {
        _SLETIME24* e = c.shortForm ? dlg->time1 : dlg->time24;
        focus(e);
        // The text is set directly, since the table holds half-filled and impossible times. It is
        // set after the focus gain, so that the following focus loss finds it.
        e->TEXTVALUE(std::string(c.shown));
        leave();
        EXPECT_EQ(e->VALUE(), SleValue(std::string(c.kept))) << c.shown;
    }
}

// An assigned time is counted through and reduced by whole days: "25:00:00" less 24 hours is
// "01:00:00", and the sixtieth second of "23:59:60" carries up to midnight.
TEST_F(PeriodTimeEditTest, AssignedTimesAreNormalisedToOneDay) {
    struct Case { bool shortForm; const char* assigned; const char* kept; };
    const Case cases[] = {
        {false, "25:00:00", "01:00:00"},  // 24 hours or more wrap, as the short form does
        {false, "23:59:60", "00:00:00"}, {false, "12:34:56", "12:34:56"},
        {true, "24:30", "00:30"}, {true, "24:00", "00:00"}, {true, "00:00", "00:00"}, {true, "13:05", "13:05"},
    };
    for (const Case& c : cases) {
        _SLETIME24* e = c.shortForm ? dlg->time1 : dlg->time24;
        e->VALUE(SleValue(std::string(c.assigned)));
        EXPECT_EQ(e->VALUE(), SleValue(std::string(c.kept))) << c.assigned;
    }
    // The assignments leave the pictures of the two forms as they are.
    EXPECT_EQ(dlg->time24->PICTURE(), "99:99:99");
    EXPECT_EQ(dlg->time1->PICTURE(), "99:99");
}

TEST_F(PeriodTimeEditTest, RunningClockIsReadOnlySkippedByTabAndTicks) {
    _SLETIME24RUNNING* c = dlg->clock;
    EXPECT_EQ(c->VALUE(), SleValue(std::string("14:35:07")));
    EXPECT_TRUE(c->READONLY());
    EXPECT_TRUE(c->timer_running());
    now = "14:35:08";
    // Calling tick() by hand shows the new time without waiting for the timer.
    c->tick();
    EXPECT_EQ(c->CURRENTTEXT(), "14:35:08");
    // Tab from the edit before it goes past it.
    dlg->time1->qwidget()->setFocus(Qt::OtherFocusReason);
    settle();
    QTest::keyClick(dlg->time1->qwidget(), Qt::Key_Tab);
    settle();
    EXPECT_FALSE(c->qwidget()->hasFocus());
    // The focus must land on the edit after the clock; that the clock lacks it would not be
    // enough.
    EXPECT_TRUE(dlg->last->qwidget()->hasFocus());
    // Typing changes nothing.
    c->qwidget()->setFocus(Qt::OtherFocusReason);
    // The clock can still be given the focus by the program, which is what lets the next keys
    // reach it at all.
    settle();
    QTest::keyClicks(c->qwidget(), QStringLiteral("99+"));
    QTest::keyClick(c->qwidget(), Qt::Key_PageDown);
    EXPECT_EQ(c->CURRENTTEXT(), "14:35:08");
    c->TIMERKILL();
    EXPECT_FALSE(c->timer_running());
    // Started again so that the deletion below meets a running timer.
    c->TIMERSET();
    // Destroyed while its timer runs: the timer goes with it.
    delete c;
    dlg->clock = nullptr;
    // Lets the event loop run for a moment with the edit gone, so that a timer still pointing to
    // it would have the chance to fire.
    QTest::qWait(10);
}

}  // namespace
