#pragma once

// Edits for parts of a date: the period (`_SLEMONTHYEAR`, six digits, year then month
// or month then year), the week (`_SLEWEEK`, a date that keeps a follower edit seven
// days ahead) and the day of a month (`_SLEDAY`). The rules themselves live in
// period_time.h; these classes put them on the typed edit.

#include <string>

#include <QPointer>

#include "gui/edit/singlelineedit.h"

class _SLEMONTHYEAR : public _SINGLELINEEDIT {
public:
    // INIT: picture "999999", the empty period "000000", year first.
    _SLEMONTHYEAR(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLEMONTHYEAR"; }

    // Shown month first ("032024") instead of year first ("202403").
    bool FORMATMMYYYY = false;

    // "+" and "-" step a month, Page Down and Page Up a year (not on a read-only edit).
    intptr_t DISPATCH(Event& event) override;
    // Leaving the edit repairs an impossible period to "000000".
    void FOCUSCHANGE(bool gained) override;
    // The six-digit display text of a period number (year * 100 + month).
    std::string RETURNCURRENTFORMAT(int32_t yearMonth) const;

    using _SINGLELINEEDIT::VALUE;

protected:
    // The tool tip follows the period (month name and year); the empty period keeps it.
    sle::SleValue value_assign(const sle::SleValue& v) override;

private:
    int32_t period_shown() const;
};

class _SLEWEEK : public _SINGLELINEEDIT {
public:
    // INIT: today's date.
    _SLEWEEK(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLEWEEK"; }

    // The follower edit of the same window (not owned); it gets this date plus 7 days.
    _SINGLELINEEDIT* SLEEX(_SINGLELINEEDIT* follower);
    _SINGLELINEEDIT* SLEEX() const;
    void ASSIGNEX();
    void FOCUSCHANGE(bool gained) override;

    using _SINGLELINEEDIT::VALUE;

protected:
    sle::SleValue value_assign(const sle::SleValue& v) override;

private:
    _SINGLELINEEDIT* follower_ = nullptr;
    QPointer<QWidget> follower_widget_;  // tells whether the follower still exists
};

class _SLEDAY : public _SINGLELINEEDIT {
public:
    // INIT: picture "99".
    _SLEDAY(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLEDAY"; }

    // The month the day belongs to, "YYYYMM"; set by the window. Until it is set a day
    // is checked against 1 to 31 only.
    std::string YEARMONTH;

    // Leaving the edit: a day the month does not have becomes 0.
    void FOCUSCHANGE(bool gained) override;
};
