/*
 * Turns Qt timer timeouts into WM_TIMER events that go through the DISPATCH of the control owning
 * the timer. There the control picks out its tick by id, changes its own state and hands the event
 * on to its base class. Painting comes through the same DISPATCH as WM_PAINT, where the blinking
 * text (in its bare phase) and the colourful text draw themselves and return 1. The moving text
 * and the clock do not paint; they give their base class a new caption.
 */
#include "gui/button/animatedtext.h"

#include <QLabel>
#include <QPainter>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include "platform/gui/text_bridge.h"
#include "util/globals.h"
#include "util/numbers.h"

// ---------------------------------------------------------------- timers

namespace kvbutton {

// The QTimer is a child of the control's widget, so it goes with the widget and the QPointer
// timer_ then reads null. A control without a widget gets no timer: start and stop do nothing,
// active gives false and interval gives 0.
ControlTimer::ControlTimer(CONTROL* control, int id, int intervalMs) : id_(id) {
    if (!control->qwidget()) return;
    timer_ = new QTimer(control->qwidget());
    timer_->setInterval(intervalMs);
    // The lambda holds a bare pointer to the control, so it may run only while the timer lives;
    // the widget as context object also ends the connection.
    QObject::connect(timer_.data(), &QTimer::timeout, control->qwidget(), [control, id] {
        Event e{wm::TIMER, static_cast<uintptr_t>(id), 0, control->OWNER(), control, nullptr, nullptr};
        control->DISPATCH(e);
    });
    timer_->start();
}

ControlTimer::~ControlTimer() { delete timer_.data(); }

void ControlTimer::start() {
    if (timer_) timer_->start();
}
void ControlTimer::stop() {
    if (timer_) timer_->stop();
}
bool ControlTimer::active() const { return timer_ && timer_->isActive(); }
int ControlTimer::interval() const { return timer_ ? timer_->interval() : 0; }

}  // namespace kvbutton

namespace {
bool anim_is_tick(const Event& e, int id) { return e.message == wm::TIMER && e.wParam == static_cast<uintptr_t>(id); }

// The ground of an animated text: its brush, else the button face, unless the
// control is transparent (WS_EX_TRANSPARENT) and has no brush.
void anim_fill_ground(QPainter& p, const CONTROL& c, bool brushSet) {
    const QRect r = c.qwidget()->rect();
    if (brushSet && !c.BACKGROUND().is_null()) p.fillRect(r, c.BACKGROUND().qbrush());
    else if (!c.HASSTYLEEX(ws::EX_TRANSPARENT))
        p.fillRect(r, COLOR::from_colorref(system_colorref(syscolor::BTNFACE)).qcolor());
}
}  // namespace

// ---------------------------------------------------------------- FIXEDTEXTBLINKING

FIXEDTEXTBLINKING::FIXEDTEXTBLINKING(WINDOW* owner, int id, const QRect& geometry, const std::string& text,
                                     uint32_t style, uint32_t exStyle)
    : _FIXEDTEXT(owner, id, geometry, text, style, exStyle), timer_(this, kTimerId, 250) {}

intptr_t FIXEDTEXTBLINKING::DISPATCH(Event& event) {
    // busy_ drops a tick that comes in while the redraw of the one before is still running. A
    // refused tick leaves hidden_ alone, so the text stays in the phase it had.
    if (anim_is_tick(event, kTimerId) && !busy_ && !GLOBALERRORGET() && ISVISIBLE()) {
        busy_ = true;
        hidden_ = !hidden_;
        REDRAWCONTROL();
        busy_ = false;
    } else if (event.message == wm::PAINT && ISVISIBLE() && hidden_ && qwidget()) {
        QPainter p(qwidget());
        anim_fill_ground(p, *this, background_set_);
        mark_painted();
        return 1;
    }
    return _FIXEDTEXT::DISPATCH(event);
}

// ---------------------------------------------------------------- FIXEDTEXTMOVING

FIXEDTEXTMOVING::FIXEDTEXTMOVING(WINDOW* owner, int id, const QRect& geometry, const std::string& text, uint32_t,
                                 uint32_t exStyle)
    : _FIXEDTEXT(owner, id, geometry, text, 0, exStyle), timer_(this, kTimerId, 250) {
    // Its text runs through its place: wider than the place by design.
    if (qwidget()) qwidget()->setProperty("kvTextRuns", true);
    CAPTION(text);
}

void FIXEDTEXTMOVING::CAPTION(const std::string& text) {
    // The gap keeps base_ at 10 characters or more, even for an empty text. "Hello" gives a base_
    // of 15 characters and a run_ of 90.
    base_ = text + std::string(kGap, ' ');
    run_.clear();
    for (int i = 0; i < 6; ++i) run_ += base_;
    _FIXEDTEXT::CAPTION(run_);
}

intptr_t FIXEDTEXTMOVING::DISPATCH(Event& event) {
    if (anim_is_tick(event, kTimerId) && !busy_ && !GLOBALERRORGET() && ISVISIBLE()) {
        busy_ = true;
        // position_ counts from 1 and wraps after the last character of base_: with 15 characters
        // it goes 1 to 15, then back to 1. A shorter caption set meanwhile may leave it past the
        // end; the next tick then restarts it at 1.
        if (position_ >= 1 && position_ < static_cast<int>(base_.size())) ++position_;
        else position_ = 1;
        const std::string from = position_ <= static_cast<int>(base_.size()) ? base_.substr(position_ - 1) : "";
        // The base class's CAPTION is named outright, because this class's own would take the
        // scrolled text as a new base_.
        _FIXEDTEXT::CAPTION(from + run_);
        busy_ = false;
    }
    return _FIXEDTEXT::DISPATCH(event);
}

// ---------------------------------------------------------------- FIXEDTEXTCOLORFULL

FIXEDTEXTCOLORFULL::FIXEDTEXTCOLORFULL(WINDOW* owner, int id, const QRect& geometry, const std::string& text,
                                       uint32_t style, uint32_t exStyle)
    : _FIXEDTEXT(owner, id, geometry, text, style, exStyle), timer_(this, kTimerId, 250) {}

intptr_t FIXEDTEXTCOLORFULL::DISPATCH(Event& event) {
    if (anim_is_tick(event, kTimerId) && !busy_ && !GLOBALERRORGET()) {
        busy_ = true;
        // repaint() paints at once, inside busy_, and Qt skips it for a hidden widget, so
        // visibility is not tested here.
        if (qwidget()) qwidget()->repaint();
        busy_ = false;
    } else if (event.message == wm::PAINT && qwidget()) {
        paint();
        mark_painted();
        return 1;
    }
    return _FIXEDTEXT::DISPATCH(event);
}

// Picks the colour per painting, not per tick, so a repaint for another reason changes it too. The
// widget must be a QLabel, as its alignment, font and margin are used.
void FIXEDTEXTCOLORFULL::paint() {
    auto* label = static_cast<QLabel*>(qwidget());
    QPainter p(label);
    int flags = static_cast<int>(label->alignment());
    if (HASSTYLE(ws::SS_CENTERIMAGE)) flags = (flags & ~Qt::AlignVertical_Mask) | Qt::AlignVCenter | Qt::TextSingleLine;
    if (HASSTYLE(ws::SS_CENTER)) flags = (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignHCenter;
    // Applied after SS_CENTER, so right alignment wins if both tests hold.
    if (HASSTYLE(ws::SS_RIGHT)) flags = (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignRight;
    if (!HASSTYLE(ws::SS_NOPREFIX)) flags |= Qt::TextShowMnemonic;
    anim_fill_ground(p, *this, background_set_);
    // Red, green and blue in that order, each 0 to 255.
    const int red = static_cast<int>(VORANDOM() * 255);
    // Separate statements fix the order of the random draws; as arguments of one call they could
    // be evaluated in any order.
    const int green = static_cast<int>(VORANDOM() * 255);
    const int blue = static_cast<int>(VORANDOM() * 255);
    last_color_ = QColor(red, green, blue);
    ++paints_;
    p.setPen(last_color_);
    p.setFont(label->font());
    const int margin = label->margin();
    p.drawText(label->rect().adjusted(margin, 0, -margin, 0), flags, kvgui::qs(CAPTION()));
}

// ---------------------------------------------------------------- _FTTIME24RUNNING

_FTTIME24RUNNING::_FTTIME24RUNNING(WINDOW* owner, int id, const QRect& geometry, const std::string&)
    : FIXEDTEXT(owner, id, geometry, time_of_day()), timer_(this, kTimerId, 1000) {}

std::string _FTTIME24RUNNING::time_of_day() {
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
}

intptr_t _FTTIME24RUNNING::DISPATCH(Event& event) {
    // The time is read anew at each tick, so a late tick leaves no lasting error. The call names
    // FIXEDTEXT because this class's own CAPTION does nothing.
    if (anim_is_tick(event, kTimerId)) FIXEDTEXT::CAPTION(time_of_day());
    return FIXEDTEXT::DISPATCH(event);
}
