#pragma once

// Time edits: `_SLETIME24` (hh:mm:ss), `_SLETIME1` (hh:mm) and the running clock
// `_SLETIME24RUNNING`. The rules live in period_time.h.

#include <functional>
#include <memory>
#include <string>

#include "gui/edit/period_time.h"
#include "gui/edit/singlelineedit.h"

class QTimer;

namespace sle {
// The current time of day, "hh:mm:ss" on the 24-hour clock: the system clock, or the
// source a test puts in (none: the system clock again).
std::string current_time_of_day();
void set_time_of_day_source(std::function<std::string()> source);
// The simple beep of a refused character; a test may count it (none: the beep again).
void refused_key_beep();
void set_refused_key_beep(std::function<void()> beep);
}  // namespace sle

class _SLETIME24 : public _SINGLELINEEDIT {
public:
    // INIT: picture "99:99:99", value "00:00:00".
    _SLETIME24(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLETIME24"; }

    // The text in the edit's form (hh:mm:ss here).
    virtual std::string VALUEGET(const std::string& time) const;
    // The text an assign keeps: hh:mm:ss of its seconds, wrapped to one day.
    virtual std::string VALUEVALIDATE(const std::string& time) const;

    // Typed characters are filtered (digits, + - . blank, Backspace; others beep);
    // "+"/"-" step a minute, Page Down/Page Up an hour, F12 puts the current time.
    intptr_t DISPATCH(Event& event) override;
    // Leaving the edit clamps hours, minutes and seconds.
    void FOCUSCHANGE(bool gained) override;

    using _SINGLELINEEDIT::VALUE;

protected:
    sle::SleValue value_assign(const sle::SleValue& v) override;
    virtual sle::TimeForm form() const { return sle::TimeForm::Long; }
};

class _SLETIME1 : public _SLETIME24 {
public:
    // INIT: picture "99:99", value "00:00".
    _SLETIME1(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLETIME1"; }

    // hh:mm.
    std::string VALUEGET(const std::string& time) const override;
    // MINUTES2TIME of its minutes: "00:00" to "23:59".
    std::string VALUEVALIDATE(const std::string& time) const override;

protected:
    sle::TimeForm form() const override { return sle::TimeForm::Short; }
};

class _SLETIME24RUNNING : public _SINGLELINEEDIT {
public:
    // INIT: no tab stop, read-only, picture "99:99:99", the current time, the timer.
    _SLETIME24RUNNING(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    // DESTROY: the timer stops first.
    ~_SLETIME24RUNNING() override;
    std::string CLASSNAME() const override { return "_SLETIME24RUNNING"; }

    // The clock ticks every second and shows the current time.
    void TIMERSET();
    void TIMERKILL();
    bool timer_running() const;
    // One tick of the clock (what the timer runs).
    void tick();

private:
    std::unique_ptr<QTimer> timer_;
};
