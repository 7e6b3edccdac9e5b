/*
 * Follows the application's key and mouse events in one shared KeyTracker and answers the query
 * functions from what it recorded. Every query goes through tracker(), which also installs the
 * filter when the current application does not have it yet. Modifiers are taken from each key or
 * mouse event, while other keys are kept as a set of those pressed and not yet released.
 */
#include "util/keyboard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>

namespace {

class KeyTracker : public QObject {
public:
    Qt::KeyboardModifiers mods;
    QSet<int> down;
    bool caps = false;

    bool eventFilter(QObject* obj, QEvent* ev) override {
        switch (ev->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                auto* ke = static_cast<QKeyEvent*>(ev);
                const bool press = ev->type() == QEvent::KeyPress;
                mods = ke->modifiers();
                const int key = ke->key();
                if (press) {
                    // A held key repeats its press event; counting repeats would flip the state
                    // many times for one stroke.
                    if (key == Qt::Key_CapsLock && !ke->isAutoRepeat()) caps = !caps;
                    down.insert(key);
                } else if (!ke->isAutoRepeat()) {
                    // Auto-repeat also sends releases while the key is still held, so only a real
                    // release takes it out.
                    down.remove(key);
                }
                // The event of a modifier key itself carries the state before it.
                auto adjust = [&](int k, Qt::KeyboardModifier m) {
                    // Pressing Ctrl alone arrives without ControlModifier; the flag is set here
                    // from the press, and cleared again on the release.
                    if (key == k) mods.setFlag(m, press);
                };
                adjust(Qt::Key_Control, Qt::ControlModifier);
                adjust(Qt::Key_Shift, Qt::ShiftModifier);
                adjust(Qt::Key_Alt, Qt::AltModifier);
                break;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
                mods = static_cast<QInputEvent*>(ev)->modifiers();
                break;
            case QEvent::ApplicationDeactivate:
                down.clear();  // releases happen elsewhere while we are inactive
                mods = {};
                break;
            default:
                break;
        }
        // The base filter returns false, so the event goes on to its receiver.
        return QObject::eventFilter(obj, ev);
    }
};

KeyTracker& tracker() {
    static KeyTracker* t = new KeyTracker;
    // The pointer turns null when its application is destroyed, so a later application gets the
    // filter too, even at the same address.
    static QPointer<QCoreApplication> installed_on;
    if (auto* app = QCoreApplication::instance(); app && installed_on != app) {
        app->installEventFilter(t);
        installed_on = app;
    }
    return *t;
}

bool mod(Qt::KeyboardModifier m) { return tracker().mods.testFlag(m); }
bool key_down(int k) { return tracker().down.contains(k); }

}  // namespace

bool ISKEYCONTROLPRESS() { return mod(Qt::ControlModifier); }
bool ISKEYSHIFTPRESS() { return mod(Qt::ShiftModifier); }
bool ISALTCONTROLPRESS() { return mod(Qt::AltModifier); }
bool ISSHIFTCONTROLPRESS() { return mod(Qt::ShiftModifier); }
bool ISKEYBACKSPACEPRESS() { return key_down(Qt::Key_Backspace); }
bool ISKEYDELETEPRESS() { return key_down(Qt::Key_Delete); }
bool ISCAPLOCKON() { return tracker().caps; }
bool ISKEYPUREPRESS() {
    if (ISKEYCONTROLPRESS()) return false;
    return !ISKEYSHIFTPRESS();
}

namespace keyboard_state {
void install() { (void)tracker(); }
void reset() {
    auto& t = tracker();
    t.mods = {};
    t.down.clear();
    t.caps = false;
}
void set_caps_lock(bool on) { tracker().caps = on; }
}  // namespace keyboard_state
