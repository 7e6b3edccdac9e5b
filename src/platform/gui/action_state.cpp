/*
 * Takes a snapshot of the controls around an event's receiver and puts it back on demand. take
 * walks the windows from the receiver outward and collects a keep_state function from each
 * control; restore calls these one after another. Each override builds on its base class's
 * function and captures the values it adds. The functions compare before they write, so a control
 * that did not change is left alone.
 */
#include "platform/gui/action_state.h"

#include <algorithm>
#include <set>

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QTreeView>
#include <QWidget>

#include "platform/gui/bridge_p.h"
#include "platform/gui/buttons.h"
#include "platform/gui/control.h"
#include "platform/gui/listboxes.h"
#include "platform/gui/listview.h"
#include "platform/gui/lvmodel_p.h"
#include "platform/gui/tabcontrol.h"
#include "platform/gui/window.h"

namespace kvgui {

namespace {

// A count and not a flag, so that a restore running inside another does not end the state early.
int g_restoring_kept = 0;

// The program's control a widget stands for (the widget it made itself, not an inner one).
CONTROL* kept_control_of(const QWidget* w) {
    const QVariant v = w->property(kControlProperty);
    return v.isValid() ? static_cast<CONTROL*>(v.value<void*>()) : nullptr;
}

// The widget's window and the windows it belongs to (by their Qt parents: a dialog's
// is its owner's window), each once. (The program's owner pointers are not followed: a
// window may outlive its owner.)
std::vector<QWidget*> kept_tops_of(QWidget* w) {
    std::vector<QWidget*> tops;
    // Each step goes to the window of the parent widget: from a dialog to its owner's window, and
    // so on. The bound of 64 and the search below end the walk in any case.
    for (QWidget* top = w->window(); top && tops.size() < 64; top = top->parentWidget() ? top->parentWidget()->window() : nullptr) {
        if (std::find(tops.begin(), tops.end(), top) != tops.end()) break;
        tops.push_back(top);
    }
    return tops;
}

}  // namespace

ActionState ActionState::take(QObject* receiver) {
    ActionState state;
    // A receiver that is no widget is replaced by its nearest widget ancestor; without one the
    // state stays empty.
    QObject* o = receiver;
    while (o && !o->isWidgetType()) o = o->parent();
    if (!o) return state;
    std::set<CONTROL*> seen;
    for (QWidget* top : kept_tops_of(static_cast<QWidget*>(o))) {
        QList<QWidget*> widgets = top->findChildren<QWidget*>();
        widgets.prepend(top);
        for (QWidget* w : widgets) {
            CONTROL* c = kept_control_of(w);
            // The insert comes last in the test, so a control is marked as seen only when met at
            // its own widget.
            if (!c || c->qwidget() != w || !seen.insert(c).second) continue;
            if (std::function<void()> back = c->keep_state()) state.kept_.push_back(Kept{w, c, std::move(back)});
        }
    }
    return state;
}

void ActionState::restore() const {
    ++g_restoring_kept;
    for (const Kept& k : kept_) {
        // Still there, and still that control's widget.
        if (!k.widget || kept_control_of(k.widget) != k.control) continue;
        // One control's failure must not stop the others, nor skip the decrement below, or
        // restoring_state would stay true.
        try {
            k.back();
        } catch (...) {
            // What cannot be read back now stays as the action left it.
        }
    }
    --g_restoring_kept;
}

bool restoring_state() { return g_restoring_kept > 0; }

bool is_action_event(const QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
    case QEvent::Close:
    case QEvent::Timer:
    // Queued signal and slot calls arrive as MetaCall.
    case QEvent::MetaCall:
        return true;
    default:
        return event->type() == MessageEvent::type();
    }
}

}  // namespace kvgui

// ---------------------------------------------------------------- the controls' states

std::function<void()> CONTROL::keep_state() {
    QWidget* w = widget_.data();
    if (!w) return {};
    // Both tests read the control's own setting, not the one its parents impose. A control on a
    // disabled page is disabled in effect yet lacks WA_ForceDisabled, so it is kept as enabled.
    const bool hidden = w->isHidden();
    const bool disabled = w->testAttribute(Qt::WA_ForceDisabled);
    const bool readOnly = HASREADONLY() && READONLY();
    return [this, hidden, disabled, readOnly] {
        QWidget* now = widget_.data();
        if (!now) return;
        if (now->testAttribute(Qt::WA_ForceDisabled) != disabled) disabled ? DISABLE() : ENABLE();
        if (now->isHidden() != hidden) hidden ? HIDE() : SHOW();
        if (HASREADONLY() && READONLY() != readOnly) READONLY(readOnly);
    };
}

std::function<void()> TEXTCONTROL::keep_state() {
    std::function<void()> base = CONTROL::keep_state();
    // Without a widget the base gives an empty function, and calling that would throw; the
    // overrides therefore pass the emptiness on.
    if (!base) return {};
    const std::string caption = CAPTION();
    return [this, base, caption] {
        base();
        if (CAPTION() != caption) CAPTION(caption);
    };
}

std::function<void()> CHECKBOX::keep_state() {
    std::function<void()> base = BUTTON::keep_state();
    if (!base) return {};
    const int state = CHECKSTATE();
    return [this, base, state] {
        base();
        if (CHECKSTATE() != state) SETCHECK(state);
    };
}

std::function<void()> RADIOBUTTON::keep_state() {
    std::function<void()> base = BUTTON::keep_state();
    if (!base) return {};
    const bool pressed = PRESSED();
    return [this, base, pressed] {
        base();
        if (PRESSED() != pressed) PRESSED(pressed);
    };
}

std::function<void()> BASELISTBOX::keep_state() {
    std::function<void()> base = TEXTCONTROL::keep_state();
    if (!base) return {};
    std::vector<std::pair<std::string, std::string>> items;
    const int count = ITEMCOUNT();
    items.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 1; i <= count; ++i) items.emplace_back(GETITEM(i), GETITEMVALUE(i));
    const int current = CURRENTITEMNO();
    return [this, base, items, current] {
        bool same = ITEMCOUNT() == static_cast<int>(items.size());
        for (int i = 1; same && i <= ITEMCOUNT(); ++i)
            same = GETITEM(i) == items[size_t(i - 1)].first && GETITEMVALUE(i) == items[size_t(i - 1)].second;
        // Kept A, B, C against A, C now: the counts differ, so the list is emptied and filled
        // again from the copy.
        if (!same) {
            DELETEALL();
            for (const auto& [text, value] : items) ADDITEM(text, value);
        }
        // The kept number counts in the kept list, so it is set after the refill. The base runs
        // last here, so that the kept caption stands whatever the refill and the selection did to
        // it.
        if (CURRENTITEMNO() != current) CURRENTITEMNO(current);
        base();
    };
}

std::function<void()> TABCONTROL::keep_state() {
    std::function<void()> base = CONTROL::keep_state();
    if (!base) return {};
    const std::string selected = SELECTEDTAB();
    return [this, base, selected] {
        base();
        // An empty name gives no tab to go back to, so the present selection stays.
        if (!selected.empty() && SELECTEDTAB() != selected) SELECTTAB(selected);
    };
}

namespace {
// Rows are compared by position, so the same rows in another sequence count as changed. The
// columns are checked before the shortcut of same_rows_as, which speaks for the rows alone.
bool same_kept_rows(const LvStore& a, const LvStore& b) {
    if (a.column_count() != b.column_count()) return false;
    for (int c = 0; c < a.column_count(); ++c)
        if (a.column(c).name != b.column(c).name) return false;
    if (a.same_rows_as(b)) return true;  // (rows never changed since they were kept)
    if (a.row_count() != b.row_count()) return false;
    for (int c = 0; c < a.column_count(); ++c)
        if (a.column(c).name != b.column(c).name) return false;
    for (int r = 0; r < a.row_count(); ++r) {
        const LvStoredRow& x = a.row(r);
        const LvStoredRow& y = b.row(r);
        if (x.id != y.id || x.order != y.order || x.state != y.state || x.disabled != y.disabled ||
            x.image != y.image || x.values != y.values || x.texts != y.texts || x.textColor != y.textColor ||
            x.bkColor != y.bkColor)
            return false;
    }
    return true;
}
}  // namespace

std::function<void()> LISTVIEW::keep_state() {
    std::function<void()> base = CONTROL::keep_state();
    QTreeView* t = view();
    if (!base || !t) return base;
    // (The store's copy shares its rows until one of them changes.)
    auto rows = std::make_shared<const LvStore>(store_);
    const std::vector<int> selected = selected_rows();
    const int focused = FOCUSEDITEM();
    const int scroll = t->verticalScrollBar() ? t->verticalScrollBar()->value() : 0;
    // The shared pointer lets copies of this function share one snapshot of the rows.
    return [this, base, rows, selected, focused, scroll] {
        base();
        QTreeView* v = view();
        if (!v) return;
        const bool rowsBack = !same_kept_rows(store_, *rows);
        if (rowsBack) {
            // The reset calls enclose the assignment because the view must not rely on old indexes
            // once the rows are swapped.
            model_->begin_reset();
            store_ = *rows;
            model_->end_reset();
        }
        // A model reset clears the selection, so after a swap it is set again in any case.
        if (rowsBack || selected_rows() != selected || FOCUSEDITEM() != focused) {
            v->selectionModel()->clearSelection();
            for (int r : selected) SELECTITEM(r, true);
            // Item numbers start at 1 and model rows at 0: focused 3 is row 2. NoUpdate moves the
            // focus without changing the selection just made.
            if (focused >= 1 && focused <= ITEMCOUNT())
                v->selectionModel()->setCurrentIndex(model_->index(focused - 1, 0), QItemSelectionModel::NoUpdate);
            else
                v->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
        // Scrolling comes last, since a reset or a new current item may move the view.
        if (v->verticalScrollBar() && v->verticalScrollBar()->value() != scroll) v->verticalScrollBar()->setValue(scroll);
    };
}
