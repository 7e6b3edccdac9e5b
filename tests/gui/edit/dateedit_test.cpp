// The date edits and the calendar pop-up on a real dialog: the calendar's range and
// first selection, an explicit click picks and closes while a month change does not,
// read-only and disabled edits, the companion texts, the from/to pairs and the book
// dates with their never-inverted range.

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLabel>
#include <QTest>

#include <memory>
#include <string>

#include "db/settings/dbkontro.h"
#include "gui/edit/dateedit.h"
#include "platform/gui/statics.h"
#include "platform/runtime/runtime_settings.h"
#include "window/gui_fixture.h"

namespace {

Date ymd(int y, int m, int d) { return Date::fromYmd(y, m, d); }

// Installs a settings object with the active period and the bookkeeping year's first
// month; puts the previous one back at the end.
class PeriodScope {
public:
    PeriodScope(uint16_t month, uint16_t year, uint16_t startMonth) {
        auto k = std::make_unique<DBKONTRO>(DBKONTRO::Unloaded{});
        k->WAKTIFBULAN = month;
        k->WAKTIFTAHUN = year;
        k->WSTARTBULAN = startMonth;
        previous_ = dbkontro_install(std::move(k));
    }
    ~PeriodScope() { dbkontro_install(std::move(previous_)); }

private:
    std::unique_ptr<DBKONTRO> previous_;
};

TEST(DateEditRules, CalendarRangeAndFirstSelection) {
    EXPECT_EQ(dateedit::calendar_range(Date(), Date()), std::make_pair(ymd(1900, 1, 1), ymd(2999, 12, 31)));
    EXPECT_EQ(dateedit::calendar_range(ymd(2024, 1, 1), Date()), std::make_pair(ymd(2024, 1, 1), ymd(2999, 12, 31)));
    EXPECT_EQ(dateedit::calendar_range(Date(), ymd(2024, 3, 31)), std::make_pair(ymd(1900, 1, 1), ymd(2024, 3, 31)));

    const auto range = std::make_optional(std::make_pair(ymd(2024, 1, 1), ymd(2024, 3, 31)));
    EXPECT_EQ(dateedit::first_selection(ymd(2024, 2, 5), range), ymd(2024, 2, 5));
    EXPECT_EQ(dateedit::first_selection(Date(), range), ymd(2024, 3, 31));
    EXPECT_EQ(dateedit::first_selection(Date(), std::nullopt), std::nullopt);
}

TEST(DateEditRules, BookDateRangeIsNeverInverted) {
    struct Case { uint16_t active, start; Date lo, hi; };
    const Case cases[] = {
        {3, 1, ymd(2024, 1, 1), ymd(2024, 3, 31)},
        {3, 3, ymd(2024, 3, 1), ymd(2024, 3, 31)},
        {12, 4, ymd(2024, 4, 1), ymd(2024, 12, 31)},
        // A control record from elsewhere: the year starts after the active month.
        {3, 4, ymd(2024, 3, 1), ymd(2024, 3, 31)},
        {1, 12, ymd(2024, 1, 1), ymd(2024, 1, 31)},
    };
    for (const Case& c : cases) {
        PeriodScope period(c.active, 2024, c.start);
        EXPECT_EQ(dateedit::book_date_range(), std::make_pair(c.lo, c.hi)) << c.active << "/" << c.start;
    }
}

class WINDATETEST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINDATETEST)
public:
    WINDATETEST() : _DIALOGWINDOW(nullptr, "WinDateTest", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(520, 200));
        entry = new _SLEDATEENTRY(this, 101, QRect(10, 10, 120, 24));
        tanggal = new _SLETANGGAL(this, 102, QRect(10, 40, 120, 24));
        info = new _SINGLELINEEDIT(this, 103, QRect(140, 40, 220, 24));
        hari = new FIXEDTEXT(this, 104, QRect(370, 40, 100, 20));
        tgl = new FIXEDTEXT(this, 105, QRect(370, 64, 140, 20));
        search = new _SLETANGGALSEARCH(this, 106, QRect(10, 90, 120, 24));
        plain2 = new _SINGLELINEEDIT(this, 107, QRect(140, 90, 120, 24));
        fromto = new _SLEFROMTO(this, 108, QRect(10, 120, 120, 24));
        to2 = new _SLEDATEENTRY(this, 109, QRect(140, 120, 120, 24));
    }
    _SLEDATEENTRY* entry = nullptr;
    _SLETANGGAL* tanggal = nullptr;
    _SINGLELINEEDIT* info = nullptr;
    FIXEDTEXT* hari = nullptr;
    FIXEDTEXT* tgl = nullptr;
    _SLETANGGALSEARCH* search = nullptr;
    _SINGLELINEEDIT* plain2 = nullptr;
    _SLEFROMTO* fromto = nullptr;
    _SLEDATEENTRY* to2 = nullptr;
};

class DateEditTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        rt::apply_shell_defaults();  // dates typed day first
        const QRect work(0, 0, 1280, 1024);
        WINDOW::set_work_area_for_tests(&work);
        dlg = make_window<WINDATETEST>();
        dlg->SHOW();
        activate(dlg->qwidget());
    }
    void TearDown() override {
        dlg.reset();
        settle();
        GuiTest::TearDown();
    }
    static QCalendarWidget* calendar(_SLEDATEENTRY* e) {
        WINLISTDATEPICKER* p = e->picker();
        return p ? qobject_cast<QCalendarWidget*>(p->ODCTANGGAL->qwidget()) : nullptr;
    }
    static Date selected(QCalendarWidget* c) {
        const QDate d = c->selectedDate();
        return Date::fromYmd(d.year(), d.month(), d.day());
    }
    void open(_SLEDATEENTRY* e) {
        e->SENDMESSAGE(pm::COMBOEDITOPEN);
        settle();
    }
    std::unique_ptr<WINDATETEST> dlg;
};

TEST_F(DateEditTest, StartValuesAndPicture) {
    EXPECT_EQ(dlg->entry->PICTURE(), "99/99/9999");
    EXPECT_TRUE(dlg->entry->VALUE().is_date());
    EXPECT_TRUE(dlg->entry->VALUE().date().empty());
    EXPECT_EQ(dlg->tanggal->VALUE().date(), Date::today());
    EXPECT_TRUE(dlg->tanggal->SHOWLONGTEXT);
}

TEST_F(DateEditTest, CalendarOpensOnValueElseRangeEndElseItsOwn) {
    // Empty, no range: the calendar's own selection (today).
    open(dlg->entry);
    QCalendarWidget* c = calendar(dlg->entry);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->selectedDate(), QDate::currentDate());
    // No week numbers, no today line: nothing but the days.
    EXPECT_EQ(c->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
    dlg->entry->SENDMESSAGE(pm::COMBOEDITCLOSE, 0);
    settle();

    // Empty with a range: its upper end; an empty lower end is 1 January 1900.
    dlg->entry->SLERANGE(std::optional<_SINGLELINEEDIT::Range>({sle::SleValue(Date()), sle::SleValue(ymd(2024, 3, 31))}));
    dlg->entry->VALUE(sle::SleValue(Date()));
    open(dlg->entry);
    c = calendar(dlg->entry);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(selected(c), ymd(2024, 3, 31));
    EXPECT_EQ(dlg->entry->picker()->RANGE(), std::make_pair(ymd(1900, 1, 1), ymd(2024, 3, 31)));
    dlg->entry->SENDMESSAGE(pm::COMBOEDITCLOSE, 0);
    settle();

    // An empty upper end is 31 December 2999; a value is the first selection.
    dlg->entry->SLERANGE(std::optional<_SINGLELINEEDIT::Range>({sle::SleValue(ymd(2020, 1, 1)), sle::SleValue(Date())}));
    dlg->entry->VALUE(sle::SleValue(ymd(2023, 7, 14)));
    open(dlg->entry);
    c = calendar(dlg->entry);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(selected(c), ymd(2023, 7, 14));
    EXPECT_EQ(dlg->entry->picker()->RANGE(), std::make_pair(ymd(2020, 1, 1), ymd(2999, 12, 31)));
}

TEST_F(DateEditTest, AClickOnADayPicksAndClosesAMonthChangeDoesNot) {
    dlg->entry->VALUE(sle::SleValue(ymd(2024, 3, 5)));
    open(dlg->entry);
    QCalendarWidget* c = calendar(dlg->entry);
    ASSERT_NE(c, nullptr);
    // Moving between months and moving the selection pick nothing.
    c->showNextMonth();
    c->setSelectedDate(QDate(2024, 4, 9));
    settle();
    EXPECT_TRUE(dlg->entry->ISCHOICEOPEN());
    EXPECT_EQ(dlg->entry->VALUE().date(), ymd(2024, 3, 5));
    // A click on a day picks it: the value is set before the pop-up ends.
    emit c->clicked(QDate(2024, 4, 9));
    EXPECT_EQ(dlg->entry->VALUE().date(), ymd(2024, 4, 9));
    settle();
    EXPECT_FALSE(dlg->entry->ISCHOICEOPEN());
    EXPECT_EQ(dlg->entry->CHOICE(), nullptr);
    EXPECT_TRUE(dlg->entry->qwidget()->hasFocus());
}

TEST_F(DateEditTest, ReadOnlyAndDisabledEditsDoNotOpenAndIgnoreDateSelect) {
    dlg->entry->VALUE(sle::SleValue(ymd(2024, 3, 5)));
    for (int disabled = 0; disabled < 2; ++disabled) {
        if (disabled) {
            dlg->entry->READONLY(false);
            dlg->entry->DISABLE();
        } else {
            dlg->entry->READONLY(true);
        }
        open(dlg->entry);
        EXPECT_EQ(dlg->entry->CHOICE(), nullptr) << disabled;
        EXPECT_FALSE(dlg->entry->ISCHOICEOPEN()) << disabled;  // the button is not left pressed
        dlg->entry->DATESELECT(ymd(2025, 1, 1));
        EXPECT_EQ(dlg->entry->VALUE().date(), ymd(2024, 3, 5)) << disabled;
    }
}

TEST_F(DateEditTest, CompanionTextsInBothLanguages) {
    struct Case { int language; bool longText; const char* info; const char* day; const char* date; };
    const Case cases[] = {
        {1, true, "Selasa, 05 Maret 2024", "SELASA", "05 MARET 2024"},
        {1, false, "Selasa, 05 Mar 2024", "SELASA", "05 MARET 2024"},
        {2, true, "Tuesday, 05 March 2024", "TUESDAY", "05 MARCH 2024"},
        {2, false, "Tuesday, 05 Mar 2024", "TUESDAY", "05 MARCH 2024"},
    };
    for (const Case& c : cases) {
        LANGUAGESET(c.language);
        dlg->tanggal->SHOWLONGTEXT = c.longText;
        dlg->tanggal->SLEINFOEX(dlg->info);
        dlg->tanggal->FTINFOHARI(dlg->hari);
        dlg->tanggal->FTINFOEX(dlg->tgl);
        dlg->tanggal->VALUE(sle::SleValue(ymd(2024, 3, 5)));
        EXPECT_EQ(dlg->info->VALUE().text(), c.info);
        EXPECT_EQ(dlg->hari->CAPTION(), c.day);
        EXPECT_EQ(dlg->tgl->CAPTION(), c.date);
    }
    // An empty date clears every companion.
    dlg->tanggal->VALUE(sle::SleValue(Date()));
    EXPECT_EQ(dlg->info->VALUE().text(), "");
    EXPECT_EQ(dlg->hari->CAPTION(), "");
    EXPECT_EQ(dlg->tgl->CAPTION(), "");
    // A date typed in follows on leaving the edit (not while typing).
    LANGUAGESET(2);
    dlg->tanggal->SETFOCUS();
    dlg->tanggal->SELECTFULL();
    QTest::keyClicks(dlg->tanggal->qwidget(), "05032024");
    EXPECT_EQ(dlg->hari->CAPTION(), "");
    dlg->info->SETFOCUS();
    settle();
    EXPECT_EQ(dlg->tanggal->VALUE().date(), ymd(2024, 3, 5));
    EXPECT_EQ(dlg->hari->CAPTION(), "TUESDAY");
}

TEST_F(DateEditTest, FromToPairsCopyIntoAnEmptySecondDateOnly) {
    dlg->search->VALUE(sle::SleValue(ymd(2024, 2, 1)));
    dlg->fromto->VALUE(sle::SleValue(ymd(2024, 2, 1)));
    // Linking: the search pair copies at once, the from/to pair does not.
    dlg->search->SLETANGGAL2(dlg->plain2);
    EXPECT_EQ(dlg->plain2->VALUE().date(), ymd(2024, 2, 1));
    dlg->fromto->SLETANGGAL2(dlg->to2);
    EXPECT_TRUE(dlg->to2->VALUE().date().empty());

    // Leaving the first date fills an empty second date ...
    dlg->fromto->FOCUSCHANGE(false);
    EXPECT_EQ(dlg->to2->VALUE().date(), ymd(2024, 2, 1));
    // ... and never one that holds a date.
    dlg->fromto->VALUE(sle::SleValue(ymd(2024, 2, 10)));
    dlg->fromto->FOCUSCHANGE(false);
    EXPECT_EQ(dlg->to2->VALUE().date(), ymd(2024, 2, 1));
    dlg->search->VALUE(sle::SleValue(ymd(2024, 2, 20)));
    dlg->search->FOCUSCHANGE(false);
    EXPECT_EQ(dlg->plain2->VALUE().date(), ymd(2024, 2, 1));
    dlg->plain2->VALUE(sle::SleValue(Date()));
    dlg->search->FOCUSCHANGE(false);
    EXPECT_EQ(dlg->plain2->VALUE().date(), ymd(2024, 2, 20));
}

TEST_F(DateEditTest, BookDatesStartOnTheActiveMonthWithinTheBookYear) {
    struct Case { uint16_t active, start; Date lo, from, to; };
    const Case cases[] = {
        {3, 1, ymd(2024, 1, 1), ymd(2024, 3, 1), ymd(2024, 3, 31)},
        // The year starting after the active month: the range starts on the active
        // month's first day, and neither date is forced to the month's end.
        {3, 4, ymd(2024, 3, 1), ymd(2024, 3, 1), ymd(2024, 3, 31)},
    };
    for (const Case& c : cases) {
        PeriodScope period(c.active, 2024, c.start);
        auto* from = new _SLETGLBUKU1(dlg.get(), 201, QRect(10, 150, 120, 24));
        auto* to = new _SLETGLBUKU2(dlg.get(), 202, QRect(140, 150, 120, 24));
        EXPECT_EQ(from->VALUE().date(), c.from);
        EXPECT_EQ(to->VALUE().date(), c.to);
        ASSERT_TRUE(from->SLERANGE());
        EXPECT_EQ(from->SLERANGE()->first.date(), c.lo);
        EXPECT_EQ(from->SLERANGE()->second.date(), ymd(2024, 3, 31));
        EXPECT_EQ(to->SLERANGE()->first.date(), c.lo);
        // A value the program assigns outside the range is shown as it is (only an
        // entry is refused).
        from->VALUE(sle::SleValue(ymd(2023, 12, 31)));
        EXPECT_EQ(from->VALUE().date(), ymd(2023, 12, 31));
        to->VALUE(sle::SleValue(ymd(2024, 4, 1)));
        EXPECT_EQ(to->VALUE().date(), ymd(2024, 4, 1));
        // Linking the pair: the to date takes the from date's value.
        from->VALUE(sle::SleValue(ymd(2024, 3, 1)));
        from->SLETANGGAL2(to);
        EXPECT_EQ(to->VALUE().date(), ymd(2024, 3, 1));
        // The calendar offers only the range.
        from->SENDMESSAGE(pm::COMBOEDITOPEN);
        settle();
        ASSERT_NE(from->picker(), nullptr);
        EXPECT_EQ(from->picker()->RANGE(), std::make_pair(c.lo, ymd(2024, 3, 31)));
        from->SENDMESSAGE(pm::COMBOEDITCLOSE, 0);
        settle();
        delete from;
        delete to;
    }
}

class Listener : public MonthCalendarListener {
public:
    void RESELCHANGE(int id) override { ids.push_back(id); }
    std::vector<int> ids;
};

TEST_F(DateEditTest, MonthCalendarListenersAndHideOnLeaving) {
    auto* cal = new _MONTHCALENDAR(dlg.get(), 300, QRect(10, 150, 200, 160));
    // Without listeners a selection change goes nowhere.
    EXPECT_EQ(cal->MEVENT_SELCHANGE(), Hook::Ran);
    Listener a, b;
    cal->RESELCHANGEADD(&a);
    cal->RESELCHANGEADD(&b);
    cal->RESELCHANGEADD(&a);
    // A click reaches the calendar's handler through the window bases.
    emit qobject_cast<QCalendarWidget*>(cal->qwidget())->clicked(QDate(2024, 3, 5));
    EXPECT_EQ(a.ids, (std::vector<int>{300, 300}));
    EXPECT_EQ(b.ids, (std::vector<int>{300}));
    cal->DESTROY();
    EXPECT_EQ(cal->listener_count(), 0u);
    cal->MEVENT_SELCHANGE();
    EXPECT_EQ(b.ids.size(), 1u);

    // Hides itself on losing the focus only with the flag.
    cal->FOCUSCHANGE(false);
    EXPECT_TRUE(cal->ISVISIBLE());
    cal->HIDELOSTFOCUS(true);
    cal->SETFOCUS();
    settle();
    dlg->entry->SETFOCUS();
    settle();
    EXPECT_FALSE(cal->ISVISIBLE());
}

}  // namespace
