/*
 * Implements two time entries and a clock that shows the time by itself. In the entries, a key
 * handled by DISPATCH becomes a new time text, VALUEGET brings it into the class's form, and VALUE
 * assigns it; value_assign checks assigned texts through VALUEVALIDATE. _SLETIME1 overrides just
 * these two conversions and inherits the key and focus handling. The time source and the beep are
 * process-wide hooks, shared by the edits here.
 */
#include "gui/edit/time_edits.h"

#include <QApplication>
#include <QTime>
#include <QTimer>

using sle::SleValue;

namespace {
// A static inside a function is built on first use, so the hook can be used whatever the order in
// which other globals are initialised.
std::function<std::string()>& time_source() {
    static std::function<std::string()> source;
    return source;
}
std::function<void()>& beep_sink() {
    static std::function<void()> sink;
    return sink;
}
}  // namespace

namespace sle {

std::string current_time_of_day() {
    if (time_source()) return time_source()();
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
}

void set_time_of_day_source(std::function<std::string()> source) { time_source() = std::move(source); }

void refused_key_beep() {
    if (beep_sink()) beep_sink()();
    else QApplication::beep();
}

void set_refused_key_beep(std::function<void()> beep) { beep_sink() = std::move(beep); }

}  // namespace sle

// ---------------------------------------------------------------- _SLETIME24

_SLETIME24::_SLETIME24(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SINGLELINEEDIT(owner, id, geometry, style) {
    PICTURE("99:99:99");
    VALUE(SleValue(std::string("00:00:00")));
}

std::string _SLETIME24::VALUEGET(const std::string& time) const { return sle::time_in_form(time, sle::TimeForm::Long); }

std::string _SLETIME24::VALUEVALIDATE(const std::string& time) const {
    return sle::time_validate(time, sle::TimeForm::Long);
}

SleValue _SLETIME24::value_assign(const SleValue& v) {
    // Only texts are checked; other types go to the base as they are.
    if (!v.is_text()) return _SINGLELINEEDIT::value_assign(v);
    return _SINGLELINEEDIT::value_assign(SleValue(VALUEVALIDATE(v.text())));
}

intptr_t _SLETIME24::DISPATCH(Event& e) {
    if (READONLY()) return _SINGLELINEEDIT::DISPATCH(e);
    std::string t;
    // This filter comes before the steps, so "+" and "-" work only as long as time_char_allowed
    // accepts them.
    if (e.message == wm::CHAR && !sle::time_char_allowed(static_cast<char32_t>(e.wParam & 0xFF))) {
        sle::refused_key_beep();
        return 1;
    }
    if (e.message == wm::KEYDOWN && e.wParam == vk::F12) {
        t = sle::current_time_of_day();
    } else if (e.message == wm::CHAR && e.wParam == '+') {
        t = sle::time_step(CURRENTTEXT(), sle::TimeStep::NextMinute);
    } else if (e.message == wm::CHAR && e.wParam == '-') {
        t = sle::time_step(CURRENTTEXT(), sle::TimeStep::PreviousMinute);
    } else if (e.message == wm::KEYDOWN && e.wParam == vk::NEXT) {
        t = sle::time_step(CURRENTTEXT(), sle::TimeStep::NextHour);
    } else if (e.message == wm::KEYDOWN && e.wParam == vk::PRIOR) {
        t = sle::time_step(CURRENTTEXT(), sle::TimeStep::PreviousHour);
    } else {
        return _SINGLELINEEDIT::DISPATCH(e);
    }
    // VALUEGET is virtual, so the same key code serves hh:mm:ss and hh:mm. The whole text is then
    // selected, and 1 marks the key as used up: the base never sees it.
    VALUE(SleValue(VALUEGET(t)));
    SELECTION(0, -1);
    return 1;
}

void _SLETIME24::FOCUSCHANGE(bool gained) {
    _SINGLELINEEDIT::FOCUSCHANGE(gained);
    if (gained) return;
    VALUE(SleValue(VALUEGET(sle::time_on_leave(TEXTVALUE(), sle::TimeForm::Long))));
}

// ---------------------------------------------------------------- _SLETIME1

_SLETIME1::_SLETIME1(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SLETIME24(owner, id, geometry, style) {
    // While the base constructor runs, virtual calls reach the _SLETIME24 versions, so picture and
    // value are set again here in the short form.
    PICTURE("99:99");
    VALUE(SleValue(std::string("00:00")));
}

std::string _SLETIME1::VALUEGET(const std::string& time) const { return sle::time_in_form(time, sle::TimeForm::Short); }

std::string _SLETIME1::VALUEVALIDATE(const std::string& time) const {
    return sle::time_validate(time, sle::TimeForm::Short);
}

// ---------------------------------------------------------------- _SLETIME24RUNNING

_SLETIME24RUNNING::_SLETIME24RUNNING(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SINGLELINEEDIT(owner, id, geometry, style) {
    SETSTYLE(ws::TABSTOP, false);
    // Without a tab stop the clock can still take the focus by a click, for instance to copy the
    // time.
    if (qwidget()) qwidget()->setFocusPolicy(Qt::ClickFocus);
    READONLY(true);
    PICTURE("99:99:99");
    VALUE(SleValue(sle::current_time_of_day()));
    TIMERSET();
}

// The timer's callback holds a plain this, so ticking must end before the edit goes.
_SLETIME24RUNNING::~_SLETIME24RUNNING() { TIMERKILL(); }

void _SLETIME24RUNNING::TIMERSET() {
    // The timer is created and connected once; a repeated call only restarts its one-second
    // interval and does not double the ticks.
    if (!timer_) {
        timer_ = std::make_unique<QTimer>();
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { tick(); });
    }
    timer_->start(1000);
}

void _SLETIME24RUNNING::TIMERKILL() {
    // The timer object is kept, so TIMERSET can start it again.
    if (timer_) timer_->stop();
}

bool _SLETIME24RUNNING::timer_running() const { return timer_ && timer_->isActive(); }

void _SLETIME24RUNNING::tick() { VALUE(SleValue(sle::current_time_of_day())); }
