#pragma once

// Private to the GUI layer: the Qt event filters that turn Qt events into the
// platform's messages and events.

#include <QEvent>
#include <QObject>
#include <QString>

#include <string>

#include "platform/gui/text_bridge.h"

class WINDOW;
class CONTROL;
class QWidget;

namespace kvgui {

// A posted platform message.
class MessageEvent : public QEvent {
public:
    static QEvent::Type type();
    MessageEvent(uint32_t message, uintptr_t wParam, intptr_t lParam)
        : QEvent(type()), message(message), wParam(wParam), lParam(lParam) {}
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// Installed on a window's widget.
class WindowBridge : public QObject {
public:
    explicit WindowBridge(WINDOW* window) : window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override;
    WINDOW* window() const { return window_; }
    void forget() { window_ = nullptr; }

private:
    WINDOW* window_;
};

// Installed on a control's widget and its inner widgets.
class ControlBridge : public QObject {
public:
    explicit ControlBridge(CONTROL* control) : control_(control) {}
    bool eventFilter(QObject* watched, QEvent* event) override;
    void forget() { control_ = nullptr; }

private:
    CONTROL* control_;
};

// After the window `gone` ended (closed, hidden, its modal loop over): when no window
// takes the keys then (none is active, or the one still named active is `gone` or
// hidden: a window manager may activate nothing of its own), `behind` is activated with
// the focus on `focus` where that lies in it. Done at once and again after the window
// manager's answer; a modal dialog opened meanwhile keeps the keys.
void give_keys_back_after(QWidget* gone, QWidget* behind, QWidget* focus);

const char* const kWindowProperty = "kvWindow";
const char* const kControlProperty = "kvControl";

}  // namespace kvgui
