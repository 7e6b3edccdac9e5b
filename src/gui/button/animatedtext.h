#pragma once

// Fixed texts that change by themselves, each on a timer of its own that lives no
// longer than the control's widget: the blinking text (text and bare ground in turn,
// 250 ms each), the moving text (the caption scrolls left one character a tick), the
// colourful text (repainted in a new random colour every tick) and the running clock
// (the time of day, every second). A tick reaches the control's DISPATCH as WM_TIMER
// with the timer's id. After a run-time error has been reported the blinking, moving
// and colourful texts stand still; the clock goes on.

#include <QColor>
#include <QPointer>

#include "gui/button/fixedtext.h"

class QTimer;

namespace kvbutton {
// A timer of a control: started at once, it sends WM_TIMER with its id to the
// control's DISPATCH; it goes with the control or with the control's widget.
class ControlTimer {
public:
    ControlTimer(CONTROL* control, int id, int intervalMs);
    ~ControlTimer();
    ControlTimer(const ControlTimer&) = delete;
    ControlTimer& operator=(const ControlTimer&) = delete;
    void start();
    void stop();
    bool active() const;
    int interval() const;
    int id() const { return id_; }

private:
    QPointer<QTimer> timer_;
    int id_;
};
}  // namespace kvbutton

class FIXEDTEXTBLINKING : public _FIXEDTEXT {
public:
    FIXEDTEXTBLINKING(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {},
                      uint32_t style = 0, uint32_t exStyle = 0);
    std::string CLASSNAME() const override { return "FIXEDTEXTBLINKING"; }
    static constexpr int kTimerId = 2001;
    bool hidden() const { return hidden_; }
    const kvbutton::ControlTimer& timer() const { return timer_; }
    intptr_t DISPATCH(Event& event) override;

private:
    kvbutton::ControlTimer timer_;
    bool busy_ = false;
    bool hidden_ = false;
};

class FIXEDTEXTMOVING : public _FIXEDTEXT {
public:
    FIXEDTEXTMOVING(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {}, uint32_t style = 0,
                    uint32_t exStyle = 0);
    std::string CLASSNAME() const override { return "FIXEDTEXTMOVING"; }
    static constexpr int kTimerId = 2001;
    static constexpr int kGap = 10;
    using _FIXEDTEXT::CAPTION;
    // The caption and its gap, six times; the position goes on where it was.
    void CAPTION(const std::string& text) override;
    int position() const { return position_; }
    const std::string& base_text() const { return base_; }
    const kvbutton::ControlTimer& timer() const { return timer_; }
    intptr_t DISPATCH(Event& event) override;

private:
    kvbutton::ControlTimer timer_;
    bool busy_ = false;
    std::string base_, run_;
    int position_ = 0;
};

class FIXEDTEXTCOLORFULL : public _FIXEDTEXT {
public:
    FIXEDTEXTCOLORFULL(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {},
                       uint32_t style = 0, uint32_t exStyle = 0);
    std::string CLASSNAME() const override { return "FIXEDTEXTCOLORFULL"; }
    static constexpr int kTimerId = 2001;
    // The colour of the last painting.
    QColor last_color() const { return last_color_; }
    int paints() const { return paints_; }
    const kvbutton::ControlTimer& timer() const { return timer_; }
    intptr_t DISPATCH(Event& event) override;

private:
    void paint();
    kvbutton::ControlTimer timer_;
    bool busy_ = false;
    QColor last_color_;
    int paints_ = 0;
};

class _FTTIME24RUNNING : public FIXEDTEXT {
public:
    _FTTIME24RUNNING(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    std::string CLASSNAME() const override { return "_FTTIME24RUNNING"; }
    static constexpr int kTimerId = 1000;
    using FIXEDTEXT::CAPTION;
    // The caption cannot be set from outside.
    void CAPTION(const std::string&) override {}
    void TIMERKILL() { timer_.stop(); }
    void TIMERSET() { timer_.start(); }
    const kvbutton::ControlTimer& timer() const { return timer_; }
    intptr_t DISPATCH(Event& event) override;
    // The time of day, "hh:mm:ss" on the 24-hour clock.
    static std::string time_of_day();

private:
    kvbutton::ControlTimer timer_;
};
