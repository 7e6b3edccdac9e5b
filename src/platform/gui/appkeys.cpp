#include "platform/gui/appkeys.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include "platform/gui/bridge_p.h"
#include "platform/gui/controls.h"
#include "platform/gui/window.h"

namespace appkeys {
namespace {

class Filter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* ev) override;
};

Filter* g_filter = nullptr;
bool g_in_key = false;
Qt::KeyboardModifiers g_mods;
ExtraKeyHandler g_extra;
QPointer<QWidget> g_esc_window;  // where the last Esc went down (none: not ours)

CONTROL* control_of(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        QVariant v = w->property(kvgui::kControlProperty);
        if (v.isValid() && v.value<void*>()) return static_cast<CONTROL*>(v.value<void*>());
        if (w->property(kvgui::kWindowProperty).isValid()) return nullptr;
    }
    return nullptr;
}

// The top-level window of the focus: embedded windows count as part of their host; in
// the window hosting the work area, the work area's active window.
// Answers none when a window or control on the way keeps Esc for itself.
WINDOW* esc_target(QWidget* w, bool* kept) {
    *kept = false;
    if (CONTROL* c = control_of(w); c && c->keeps_escape()) {
        *kept = true;
        return nullptr;
    }
    for (QWidget* x = w; x; x = x->parentWidget()) {
        QVariant v = x->property(kvgui::kWindowProperty);
        if (!v.isValid() || !v.value<void*>()) continue;
        auto* win = static_cast<WINDOW*>(v.value<void*>());
        if (win->keeps_escape()) {
            *kept = true;
            return nullptr;
        }
        if (win->is_embedded()) continue;
        // The window that hosts the work area's windows, the focus on its own frame or
        // on nothing inside a window of its work area (a window whose controls are all
        // off takes no focus): Esc is for the active window of the work area.
        if (QMdiArea* area = win->mdi_area()) {
            QMdiSubWindow* sub = area->activeSubWindow();
            WINDOW* inner = sub && sub->isVisible() && sub->widget() ? WINDOW::from_widget(sub->widget()) : nullptr;
            if (inner && inner != win) {
                if (inner->keeps_escape()) {
                    *kept = true;
                    return nullptr;
                }
                return inner;
            }
        }
        return win;
    }
    return nullptr;
}

struct KeyScope {
    explicit KeyScope(Qt::KeyboardModifiers m) { g_in_key = true; g_mods = m; }
    ~KeyScope() { g_in_key = false; }
};

bool Filter::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() != QEvent::KeyPress && ev->type() != QEvent::KeyRelease) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w) return false;
    QWidget* focus = QApplication::focusWidget();
    // A key the focused widget passed on to its parents was processed already.
    if (focus && w != focus && w->isAncestorOf(focus)) return false;
    auto* ke = static_cast<QKeyEvent*>(ev);
    KeyScope scope(ke->modifiers());
    WINDOW* win = WINDOW::from_widget(w);
    CONTROL* ctl = control_of(w);
    const int key = ke->key();
    const Qt::KeyboardModifiers mods = ke->modifiers() & ~Qt::KeypadModifier;

    // The rules below are the program's own windows'. A key in a window of another
    // kind owned by one of them (a message box, a file dialog, a menu, a pop-up menu,
    // a combo box's open list) stays with that window: Enter presses the default
    // button of a box, the arrows and Enter choose in a menu or a list.
    if (win && win->qwidget() && w->window() != win->qwidget()->window()) {
        if (key == Qt::Key_Escape) g_esc_window = nullptr;
        if (ev->type() == QEvent::KeyPress && g_extra && g_extra(nullptr, *ke)) return true;
        return false;
    }

    if (ev->type() == QEvent::KeyRelease) {
        if (key != Qt::Key_Escape || ke->isAutoRepeat()) return false;
        bool kept = false;
        WINDOW* target = esc_target(w, &kept);
        QWidget* pressedIn = g_esc_window;
        g_esc_window = nullptr;
        // Only an Esc that went down in the same window ends it (an Esc that closed a
        // message box or a pop-up is not released into the window below).
        if (!target || kept || QApplication::activePopupWidget() || !pressedIn ||
            pressedIn != target->qwidget())
            return false;
        target->ESCEXIT();
        return false;
    }

    if (g_extra && g_extra(win, *ke)) return true;

    if (key == Qt::Key_Escape) {
        bool kept = false;
        WINDOW* target = QApplication::activePopupWidget() ? nullptr : esc_target(w, &kept);
        g_esc_window = target && !kept ? target->qwidget() : nullptr;
    }

    if (key == Qt::Key_Space && mods == Qt::AltModifier) {
        bool kept = false;
        WINDOW* top = esc_target(w, &kept);
        if (!top) top = win;
        if (top && top->qwidget()) {
            top->open_system_menu(top->qwidget()->mapToGlobal(QPoint(0, 0)));
            return true;
        }
    }

    if (!win) return false;

    // Enter on a push button presses it, as on every desktop (Enter in an entry field
    // moves on, below).
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(mods & (Qt::ControlModifier | Qt::AltModifier)) &&
        w == focus && (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w))) {
        auto* button = static_cast<QAbstractButton*>(w);
        if (!ke->isAutoRepeat() && button->isEnabled() && button->isVisible()) button->click();
        return true;
    }

    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(mods & (Qt::ControlModifier | Qt::AltModifier)) &&
        ctl && ctl->ENTERTOSELECT()) {
        if (ctl->ITEM_SELECT() == Hook::Ran) return true;
        if (ctl->OWNER() && ctl->OWNER()->SEND(ctl->NAMESYM() + "_Select")) return true;
    }

    const uint32_t code = vk_from_qt(key);
    if (code && win->CHECKKEYEVENT(wm::KEYDOWN, code, key_lparam(false))) return true;
    if (!ke->text().isEmpty() && ke->text().at(0).unicode() >= 0x20) {
        std::string ch = kvgui::bs(ke->text().left(1));
        if (win->CHECKKEYEVENT(wm::CHAR, static_cast<uint8_t>(ch[0]), key_lparam(false))) return true;
    }

    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) return false;
    // Enter, Up and Down move between the controls of dialogs and data windows; the
    // window that hosts the data windows (the shell, with its menu bar) keeps them.
    if (win->mdi_area()) return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (ctl && (ctl->keeps_enter_key() || !ctl->TRAPENTERKEY())) return false;
        if (!win->TRAPENTERKEY()) return false;
        win->GOTONEXTCONTROL();
        return true;
    }
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
        if (ctl && (ctl->keeps_cursor_keys() || !ctl->TRAPCURSORKEY())) return false;
        if (!win->TRAPCURSORKEY()) return false;
        if (key == Qt::Key_Down) win->GOTONEXTCONTROL();
        else win->GOTOPREVIOUSCONTROL();
        return true;
    }
    return false;
}

}  // namespace

void install() {
    if (g_filter || !QCoreApplication::instance()) return;
    g_filter = new Filter();
    QCoreApplication::instance()->installEventFilter(g_filter);
}

void uninstall() {
    if (!g_filter) return;
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(g_filter);
    delete g_filter;
    g_filter = nullptr;
}

bool installed() { return g_filter != nullptr; }

static Qt::KeyboardModifiers current_mods() {
    return g_in_key ? g_mods : QGuiApplication::queryKeyboardModifiers();
}

bool control_down() { return current_mods() & Qt::ControlModifier; }
bool shift_down() { return current_mods() & Qt::ShiftModifier; }
bool alt_down() { return current_mods() & Qt::AltModifier; }

uint32_t vk_from_qt(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint32_t>(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint32_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return vk::F1 + static_cast<uint32_t>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return vk::BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vk::TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::RETURN;
    case Qt::Key_Shift: return vk::SHIFT;
    case Qt::Key_Control: return vk::CONTROL;
    case Qt::Key_Alt: return vk::MENU;
    case Qt::Key_Pause: return vk::PAUSE;
    case Qt::Key_CapsLock: return vk::CAPITAL;
    case Qt::Key_Escape: return vk::ESCAPE;
    case Qt::Key_Space: return vk::SPACE;
    case Qt::Key_PageUp: return vk::PRIOR;
    case Qt::Key_PageDown: return vk::NEXT;
    case Qt::Key_End: return vk::END;
    case Qt::Key_Home: return vk::HOME;
    case Qt::Key_Left: return vk::LEFT;
    case Qt::Key_Up: return vk::UP;
    case Qt::Key_Right: return vk::RIGHT;
    case Qt::Key_Down: return vk::DOWN;
    case Qt::Key_Insert: return vk::INSERT;
    case Qt::Key_Delete: return vk::DELETE_;
    case Qt::Key_Asterisk: return vk::MULTIPLY;
    case Qt::Key_Plus: return vk::OEM_PLUS;
    case Qt::Key_Minus: return vk::OEM_MINUS;
    case Qt::Key_Comma: return vk::OEM_COMMA;
    case Qt::Key_Period: return vk::OEM_PERIOD;
    case Qt::Key_Slash: return vk::OEM_2;
    case Qt::Key_Semicolon: return vk::OEM_1;
    default: return 0;
    }
}

intptr_t key_lparam(bool keyUp) {
    return keyUp ? static_cast<intptr_t>(0xC0000001u) : 1;
}

void set_extra_key_handler(ExtraKeyHandler handler) { g_extra = std::move(handler); }

}  // namespace appkeys
