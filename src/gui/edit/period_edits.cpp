/*
 * Three single-line edits that tidy their value when the focus leaves, each after the base class
 * has had its turn. The month edit turns its text into a period number, steps or corrects it and
 * writes it back in its display format. The week edit pushes its date plus 7 to a follower edit on
 * assignment and on leaving, and the day edit reduces its content to a day number for
 * day_on_leave.
 */
#include "gui/edit/period_edits.h"

#include <cstdlib>
#include <optional>

#include "gui/edit/period_time.h"
#include "util/globals.h"
#include "platform/runtime/text_case.h"

using sle::SleValue;

// ---------------------------------------------------------------- _SLEMONTHYEAR

_SLEMONTHYEAR::_SLEMONTHYEAR(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SINGLELINEEDIT(owner, id, geometry, style) {
    // Both the parsing and the display of a period depend on this flag, so it is set before the
    // first value.
    FORMATMMYYYY = false;
    PICTURE("999999");
    VALUE(SleValue(std::string("000000")));
}

std::string _SLEMONTHYEAR::RETURNCURRENTFORMAT(int32_t yearMonth) const {
    return sle::period_display(yearMonth, FORMATMMYYYY);
}

// Parsed from the text on each call, so digits just typed count, and the flag must match the order
// in which the text was written.
int32_t _SLEMONTHYEAR::period_shown() const { return sle::period_number(TEXTVALUE(), FORMATMMYYYY); }

SleValue _SLEMONTHYEAR::value_assign(const SleValue& v) {
    // Values that are not text give 0 and leave the tooltip as it was; the assignment itself goes
    // on in every case.
    const int32_t n = v.is_text() ? sle::period_number(v.text(), FORMATMMYYYY) : 0;
    if (n > 0) {
        const std::string tip = sle::period_tooltip(n, LANGUAGEGET());
        if (!tip.empty()) TOOLTIPTEXT(tip);
    }
    return _SINGLELINEEDIT::value_assign(v);
}

intptr_t _SLEMONTHYEAR::DISPATCH(Event& e) {
    // A read-only edit passes all keys on, so its period can't be stepped.
    if (READONLY()) return _SINGLELINEEDIT::DISPATCH(e);
    std::optional<sle::PeriodStep> step;
    if (e.message == wm::CHAR && e.wParam == '+') step = sle::PeriodStep::NextMonth;
    else if (e.message == wm::CHAR && e.wParam == '-') step = sle::PeriodStep::PreviousMonth;
    else if (e.message == wm::KEYDOWN && e.wParam == vk::NEXT) step = sle::PeriodStep::NextYear;
    else if (e.message == wm::KEYDOWN && e.wParam == vk::PRIOR) step = sle::PeriodStep::PreviousYear;
    if (!step) return _SINGLELINEEDIT::DISPATCH(e);
    // A stepping key is used up here and never reaches the base class, so "+" and "-" are not
    // typed into the text.
    VALUE(SleValue(RETURNCURRENTFORMAT(sle::period_step(period_shown(), *step))));
    SELECTION(0, -1);
    return 1;
}

void _SLEMONTHYEAR::FOCUSCHANGE(bool gained) {
    _SINGLELINEEDIT::FOCUSCHANGE(gained);
    if (gained) return;
    VALUE(SleValue(RETURNCURRENTFORMAT(sle::period_on_leave(period_shown()))));
}

// ---------------------------------------------------------------- _SLEWEEK

_SLEWEEK::_SLEWEEK(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SINGLELINEEDIT(owner, id, geometry, style) {
    VALUE(SleValue(Date::today()));
}

_SINGLELINEEDIT* _SLEWEEK::SLEEX(_SINGLELINEEDIT* follower) {
    follower_ = follower;
    follower_widget_ = follower ? follower->qwidget() : nullptr;
    ASSIGNEX();
    return follower;
}

// The follower is handed out only while its widget pointer is set, so callers must expect null.
_SINGLELINEEDIT* _SLEWEEK::SLEEX() const { return follower_widget_ ? follower_ : nullptr; }

void _SLEWEEK::ASSIGNEX() {
    _SINGLELINEEDIT* f = SLEEX();
    if (!f) return;
    const SleValue v = VALUE();
    // Whatever the follower held is overwritten: the 3rd gives it the 10th, and a value that is
    // not a date gives it a default Date.
    f->VALUE(v.is_date() ? SleValue(v.date() + 7) : SleValue(Date()));
}

SleValue _SLEWEEK::value_assign(const SleValue& v) {
    // The base assignment comes first because ASSIGNEX reads VALUE; the other way round the
    // follower would get the old date plus 7.
    const SleValue r = _SINGLELINEEDIT::value_assign(v);
    ASSIGNEX();
    return r;
}

void _SLEWEEK::FOCUSCHANGE(bool gained) {
    _SINGLELINEEDIT::FOCUSCHANGE(gained);
    if (!gained) ASSIGNEX();
}

// ---------------------------------------------------------------- _SLEDAY

_SLEDAY::_SLEDAY(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SINGLELINEEDIT(owner, id, geometry, style) {
    PICTURE("99");
}

void _SLEDAY::FOCUSCHANGE(bool gained) {
    _SINGLELINEEDIT::FOCUSCHANGE(gained);
    if (gained) return;
    const SleValue v = VALUE();
    int day = 0;
    int64_t whole = 0;
    // Integer division drops the fraction, so 7.9 counts as 7. Text is cut to nine characters
    // after trimming, which keeps the conversion in range; text without leading digits gives 0.
    if (v.is_number()) whole = v.number().units() / rt::Decimal::kScale;
    else if (v.is_text()) whole = std::atoll(rt::alltrim(v.text()).substr(0, 9).c_str());
    // Only 1 to 99 pass. A 0, a negative number, 100 or a value of another type reaches
    // day_on_leave as 0.
    if (whole > 0 && whole < 100) day = static_cast<int>(whole);
    VALUE(SleValue(sle::day_on_leave(YEARMONTH, day)));
}
