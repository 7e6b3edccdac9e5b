#include "gui/list/combobox.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>

#include <functional>

#include "gui/window/window_ext.h"
#include "platform/runtime/cp1252.h"
#include "util/globals.h"

namespace {

QString qtext(const std::string& s) { return QString::fromStdString(cp1252::to_utf8(s)); }

class ReadOnlyFilter : public QObject {
public:
    ReadOnlyFilter(CONTROL* c, const bool* ro, QObject* parent) : QObject(parent), control_(c), ro_(ro) {}
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (!*ro_) return QObject::eventFilter(obj, e);
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            control_->SETFOCUS();
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress: {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Tab || k == Qt::Key_Backtab) return false;
            control_->SETFOCUS();
            return true;
        }
        default:
            return QObject::eventFilter(obj, e);
        }
    }

private:
    CONTROL* control_;
    const bool* ro_;
};

// Passes the events of one widget to a function; TRUE from it consumes the event.
class FunctionFilter : public QObject {
public:
    FunctionFilter(std::function<bool(QEvent*)> f, QObject* parent) : QObject(parent), f_(std::move(f)) {}
    bool eventFilter(QObject* obj, QEvent* e) override { return f_(e) || QObject::eventFilter(obj, e); }

private:
    std::function<bool(QEvent*)> f_;
};

}  // namespace

void install_readonly_filter(CONTROL* control, QWidget* widget, const bool* readOnly) {
    if (!widget) return;
    auto* f = new ReadOnlyFilter(control, readOnly, widget);
    widget->installEventFilter(f);
    for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(f);
}

// ---------------------------------------------------------------- combo box

_COMBOBOX::_COMBOBOX(WINDOW* owner, int id, const QRect& geometry, const std::string& name, bool editable)
    : COMBOBOX(owner, id, geometry, editable) {
    NAMESYM(name);
    rows_.stored_default = [this] { return read_stored_default(registry_default_store(REGISTRYKEY(*this))); };
    rows_.on_change = [this](ValueList::Change c) {
        sync_widget();
        if (c == ValueList::Change::Value) MEVENT_SELCHANGE();
    };
    QComboBox* cb = combo();
    QObject::connect(cb, &QComboBox::currentIndexChanged, cb, [this](int i) {
        if (!syncing_) rows_.follow_current(i + 1);
    });
    install_readonly_filter(this, cb, &readonly_);
    auto keys = [this](QEvent* e) {
        if (e->type() != QEvent::KeyPress || readonly_) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F8 && (k->modifiers() & Qt::ControlModifier) && (k->modifiers() & Qt::ShiftModifier)) {
            if (!VALUE().is_number()) return false;
            SETDEFAULTVALUE();
            return true;
        }
        return false;
    };
    cb->installEventFilter(new FunctionFilter(keys, cb));
    if (QLineEdit* e = cb->lineEdit()) {
        e->setProperty("kvComboEdit", 0x9015);
        e->installEventFilter(new FunctionFilter(keys, e));
        // The combo box hands its focus events to the edit part directly, past its filters.
        auto leave = [this](QEvent* ev) {
            if (ev->type() == QEvent::FocusOut && !readonly_) leave_edit();
            return false;
        };
        e->installEventFilter(new FunctionFilter(leave, e));
        cb->installEventFilter(new FunctionFilter(leave, cb));
    }
    // The two default commands, their texts in the language of the moment.
    cb->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(cb);
    menu->addAction(qtext(setdefault_menu_text()))->setData(8001);
    menu->addAction(qtext(resetdefault_menu_text()))->setData(8002);
    QObject::connect(cb, &QWidget::customContextMenuRequested, cb, [this, cb, menu](const QPoint& p) {
        if (QAction* a = menu->exec(cb->mapToGlobal(p))) COMBOBOXMENUEVENT(a->data().toInt());
    });
    // The remembered default applies from the start.
    rows_.INITREGVALUE();
}

void _COMBOBOX::sync_widget() {
    QComboBox* cb = combo();
    syncing_ = true;
    QSignalBlocker block(cb);
    if (cb->count() != rows_.ITEMCOUNT()) {
        cb->clear();
        for (const ListRow& r : rows_.rows()) cb->addItem(qtext(r.text));
    }
    cb->setCurrentIndex(rows_.CURRENTITEMNO() - 1);
    if (cb->isEditable()) cb->setEditText(qtext(rows_.TEXTVALUE()));
    syncing_ = false;
}

void _COMBOBOX::leave_edit() {
    QLineEdit* e = combo()->lineEdit();
    if (!e) return;
    const std::string typed = cp1252::from_utf8(e->text().toStdString());
    if (rows_.CURRENTITEMNO() != 0 && typed == rows_.TEXTVALUE()) return;
    // The first row whose text begins with the typed text, as if the user had picked
    // it; text that begins no row gives way to the current row's text, so that the
    // screen never shows what the program will not save.
    const int n = typed.empty() ? 0 : rows_.find_prefix(typed);
    if (n != 0) {
        rows_.follow_current(n);
        sync_widget();
        notify_owner(nc::LBN_SELCHANGE);
    } else {
        // After the edit's own focus-out handling, which keeps its text.
        QMetaObject::invokeMethod(combo(), [this] { sync_widget(); }, Qt::QueuedConnection);
    }
}

void _COMBOBOX::FILLUSING(const ListRows& rows, const ValueList::FillArgs& args) {
    rows_.FILLUSING(rows, args);
    QComboBox* cb = combo();
    syncing_ = true;
    {
        QSignalBlocker block(cb);
        cb->clear();
        for (const ListRow& r : rows_.rows()) cb->addItem(qtext(r.text));
    }
    syncing_ = false;
    sync_widget();
}

Value _COMBOBOX::GETVALUE(bool checkEnabled) const {
    const Value v = VALUE();
    if (v.is_number() && ISVISIBLE() && (!checkEnabled || ISENABLE())) return v;
    return Value(0);
}

void _COMBOBOX::READONLY(bool on) {
    if (!readonly_) tabstop_ = HASSTYLE(ws::TABSTOP);
    readonly_ = on;
    SETSTYLE(ws::TABSTOP, !on && tabstop_);
    if (QLineEdit* e = combo()->lineEdit()) e->setReadOnly(on);
}

Hook _COMBOBOX::MEVENT_SELCHANGE() { return Hook::Ran; }

void _COMBOBOX::SETDEFAULTVALUE(bool showMessage) {
    store_combo_default(registry_default_store(REGISTRYKEY(*this)), VALUE(), ERRORTEXTSETDEFAULT,
                        HYPERLABEL().caption, TEXTVALUE(), showMessage);
}

void _COMBOBOX::RESETDEFAULTVALUE() {
    reset_combo_default(registry_default_store(REGISTRYKEY(*this)), HYPERLABEL().caption);
}

void _COMBOBOX::COMBOBOXMENUEVENT(int itemId) {
    if (itemId == 8001) SETDEFAULTVALUE();
    else if (itemId == 8002) RESETDEFAULTVALUE();
}

// ---------------------------------------------------------------- list box

_LISTBOX::_LISTBOX(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : LISTBOX(owner, id, geometry) {
    NAMESYM(name);
    rows_.stored_default = [this] { return read_stored_default(registry_default_store(REGISTRYKEY(*this))); };
    rows_.on_change = [this](ValueList::Change) {
        sync_widget();
        MEVENT_SELCHANGE();
    };
    QListWidget* l = list();
    QObject::connect(l, &QListWidget::currentRowChanged, l, [this, l](int r) {
        if (!l->signalsBlocked()) rows_.follow_current(r + 1);
    });
    install_readonly_filter(this, l, &readonly_);
    install_readonly_filter(this, l->viewport(), &readonly_);
}

void _LISTBOX::sync_widget() {
    QListWidget* l = list();
    QSignalBlocker block(l);
    if (l->count() != rows_.ITEMCOUNT()) {
        l->clear();
        for (const ListRow& r : rows_.rows()) l->addItem(qtext(r.text.empty() ? " " : r.text));
    }
    l->setCurrentRow(rows_.CURRENTITEMNO() - 1);
}

void _LISTBOX::FILLUSING(const ListRows& rows, const ValueList::FillArgs& args) {
    {
        QSignalBlocker block(list());
        list()->clear();
    }
    rows_.FILLUSING(rows, args);
    sync_widget();
    if (owner_) owner_->POSTMESSAGE(PM_LISTCHANGED, static_cast<uintptr_t>(CONTROLID()), 0);
}

bool _LISTBOX::SELECTITEMNO(int item) {
    if (item < 1 || item > rows_.ITEMCOUNT()) return false;
    CURRENTITEMNO(item);
    return true;
}

bool _LISTBOX::DELETEITEMBYVALUE(const Value& value) {
    const bool had = rows_.ISVALUEEXIST(value);
    const bool ok = rows_.DELETEITEMBYVALUE(value);
    if (had) {
        sync_widget();
        if (owner_) owner_->POSTMESSAGE(PM_LISTCHANGED, static_cast<uintptr_t>(CONTROLID()), 0);
    }
    return ok;
}

void _LISTBOX::DELETEALL() {
    rows_.DELETEALL();
    sync_widget();
    if (owner_) owner_->POSTMESSAGE(PM_LISTCHANGED, static_cast<uintptr_t>(CONTROLID()), 0);
}

void _LISTBOX::READONLY(bool on) {
    if (!readonly_) tabstop_ = HASSTYLE(ws::TABSTOP);
    readonly_ = on;
    SETSTYLE(ws::TABSTOP, !on && tabstop_);
}

Hook _LISTBOX::MEVENT_SELCHANGE() {
    if (owner_) owner_->SENDMESSAGE(PM_LISTCHANGED, static_cast<uintptr_t>(CONTROLID()), 0);
    return Hook::Ran;
}
