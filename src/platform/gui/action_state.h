#pragma once

// A window action abandoned part-way leaves its windows as they were.
//
// Every window action (a click, a key, a menu item, a message or a call posted to a
// window) runs from one event the application delivers. Before an event that can start
// one, the application takes the state of the windows it may change (`ActionState`):
// each control of the program under the event's top-level window and under the windows
// it stands over keeps what an action may change of it (`CONTROL::keep_state`:
// shown and enabled, text and value, check, items, rows and selection, the browse's
// position). When the action ends by a failure of the tables, the application puts that
// back before it says the refusal; the windows deliver no messages and call no methods
// by name meanwhile (`restoring_state`), so putting back runs none of the program's
// event handlers.

#include <functional>
#include <vector>

#include <QPointer>

class CONTROL;
class QEvent;
class QObject;
class QWidget;

namespace kvgui {

class ActionState {
public:
    // The windows `receiver` belongs to: its top-level widget and those of the windows
    // it stands over (its Qt parents: a dialog's is its owner's window). Empty when the
    // receiver is no widget (nor an object of one).
    static ActionState take(QObject* receiver);
    bool empty() const { return kept_.empty(); }
    size_t size() const { return kept_.size(); }
    // Puts back each control still there (a control the action destroyed is skipped).
    void restore() const;

private:
    struct Kept {
        QPointer<QWidget> widget;
        CONTROL* control = nullptr;
        std::function<void()> back;
    };
    std::vector<Kept> kept_;
};

// TRUE for the events that can start a window action: keys, mouse buttons and wheel,
// a context menu, a shortcut, a close request, a timer, a call or a message posted.
// Painting, moves, hovering, layout and focus changes start none (a focus change also
// comes while a window's widgets are being destroyed, when its tree cannot be walked;
// a field left is part of the key or click that leaves it).
bool is_action_event(const QEvent* event);

// TRUE while a kept state is put back: windows deliver no messages and call no methods.
bool restoring_state();

}  // namespace kvgui
