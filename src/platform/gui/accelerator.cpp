/*
 * Turns the keys of an ACCELERATOR into commands posted to one window. attach drops what an
 * earlier call made, then gives the window one QShortcut per key and puts a TableFirst filter on
 * the whole application. The filter steers table keys past the focused control, so that they reach
 * the shortcuts.
 */
#include "platform/gui/accelerator.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

#include "platform/gui/window.h"

namespace {
// Like a Windows accelerator table, the table translates its keys before any control
// sees them: a control of the window that would keep the key for itself (an edit's
// Ctrl+Insert copy) is not asked.
class TableFirst : public QObject {
public:
    TableFirst(const ACCELERATOR* table, QWidget* window) : table_(table), window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride || !window_) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != window_->window()) return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        if (!table_->command_of(QKeySequence(ke->keyCombination()))) return false;
        // Qt asks the focused control by ShortcutOverride whether it wants the key; ignoring the
        // event and stopping it here lets the shortcut fire.
        ke->ignore();
        return true;
    }

private:
    const ACCELERATOR* table_;
    QPointer<QWidget> window_;
};
}  // namespace

ACCELERATOR::~ACCELERATOR() {
    // The window may have deleted its children already; the QPointers are null then.
    for (auto& s : shortcuts_) delete s.data();
    delete filter_.data();
}

int ACCELERATOR::command_of(const QKeySequence& key) const {
    for (const KEY& k : keys_)
        if (k.key == key) return k.id;
    return 0;
}

void ACCELERATOR::attach(WINDOW* window) {
    for (auto& s : shortcuts_) delete s.data();
    shortcuts_.clear();
    delete filter_.data();
    if (!window || !window->qwidget()) return;
    filter_ = new TableFirst(this, window->qwidget());
    filter_->setParent(window->qwidget());
    QCoreApplication::instance()->installEventFilter(filter_);
    for (const KEY& k : keys_) {
        auto* shortcut = new QShortcut(k.key, window->qwidget());
        shortcut->setContext(Qt::WindowShortcut);
        const int id = k.id;
        QObject::connect(shortcut, &QShortcut::activated, shortcut, [window, id] {
            // Id 101 is posted with WPARAM 0x10065: 1 in the high word, the id in the low one.
            window->POSTMESSAGE(wm::COMMAND, (uintptr_t{1} << 16) | (static_cast<uint32_t>(id) & 0xFFFF), 0);
        });
        shortcuts_.emplace_back(shortcut);
    }
}
