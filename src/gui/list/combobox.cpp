/*
 * Backs the combo box and the list box with a list of rows, each a text with a value, and keeps
 * the Qt widget in step with it. The row list holds the truth: a user's pick goes into it by a
 * 1-based row number, and its change callback redraws the widget and then tells the owner window.
 * Row numbers are one higher than Qt's indexes, so row 0 means no current row and becomes Qt's -1.
 * Event filters put the read-only state, the function keys and the mouse handling in front of Qt's
 * own handling.
 */
#include "gui/list/combobox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>

#include "gui/button/menus.h"
#include "gui/window/datawindow.h"
#include "gui/window/dialogwindow.h"
#include "gui/window/window_ext.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"

namespace {

// Row texts are held in code page 1252, so each goes through UTF-8 on its way to the screen;
// leave_edit converts the other way.
QString qtext(const std::string& s) { return QString::fromStdString(cp1252::to_utf8(s)); }

// Makes a widget inert while the flag is TRUE, without disabling it. The flag is read through the
// pointer at each event, so READONLY takes effect at once with no filter put on or taken off, and
// the flag must live as long as the filter.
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
        // The wheel is swallowed too, since Qt would otherwise change a combo box's row with it.
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress: {
            const int k = static_cast<QKeyEvent*>(e)->key();
            // Tab and Shift+Tab pass, so that the keyboard can still leave a read-only control.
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

// The filter is a child of the widget, which deletes it. Qt asks the filter installed last first,
// so the order of these calls decides who sees an event before whom.
void install_function_filter(QWidget* widget, std::function<bool(QEvent*)> f) {
    if (widget) widget->installEventFilter(new FunctionFilter(std::move(f), widget));
}

void drop_control_filters(QWidget* widget) {
    if (!widget) return;
    // Collected first and deleted afterwards, so that the child lists are not changed while they
    // are walked. The search goes through all descendants, which also finds the filters that
    // belong to an edit part or a viewport.
    std::vector<QObject*> own;
    for (QObject* o : widget->findChildren<QObject*>())
        if (dynamic_cast<FunctionFilter*>(o) || dynamic_cast<ReadOnlyFilter*>(o)) own.push_back(o);
    for (QObject* o : own) delete o;
}

void install_readonly_filter(CONTROL* control, QWidget* widget, const bool* readOnly) {
    if (!widget) return;
    auto* f = new ReadOnlyFilter(control, readOnly, widget);
    widget->installEventFilter(f);
    // Only the children that exist now get the filter, so call this after the widget has its edit
    // part or viewport. One filter object serves them all and belongs to the outer widget.
    for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(f);
}

// ---------------------------------------------------------------- combo box

_COMBOBOX::_COMBOBOX(WINDOW* owner, int id, const QRect& geometry, const std::string& name, bool editable)
    : COMBOBOX(owner, id, geometry, editable) {
    const CreationScope creating(*this);
    NAMESYM(name);
    rows_.stored_default = [this] { return read_stored_default(registry_default_store(REGISTRYKEY(*this))); };
    // Every change redraws the widget, but only Change::Value goes on to the mirror and the owner.
    rows_.on_change = [this](ValueList::Change c) {
        sync_widget();
        if (c == ValueList::Change::Value) value_assigned();
    };
    QComboBox* cb = combo();
    // Qt's index 2 is row 3, and -1 becomes 0, no row. While sync_widget writes to the widget,
    // syncing_ keeps that write from coming back as a user's pick.
    connections_.push_back(QObject::connect(cb, &QComboBox::currentIndexChanged, cb, [this](int i) {
        if (!syncing_) rows_.follow_current(i + 1);
    }));
    install_readonly_filter(this, cb, &readonly_);
    auto keys = [this](QEvent* e) {
        if (e->type() != QEvent::KeyPress || readonly_) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Ctrl+Shift+F8 remembers the current value as the default. A value that is not a number
        // leaves the key to Qt.
        if (k->key() == Qt::Key_F8 && (k->modifiers() & Qt::ControlModifier) && (k->modifiers() & Qt::ShiftModifier)) {
            if (!VALUE().is_number()) return false;
            SETDEFAULTVALUE();
            return true;
        }
        return false;
    };
    cb->installEventFilter(new FunctionFilter(keys, cb));
    // Leaving the combo box or its edit part for a widget outside it: the edit part
    // picks its row, then the owner's CHECKCBLOSTFOCUS. Followed through the focus
    // changes of the program, because a focus that moves while the list is open (a
    // pop-up) reaches the old widget with no focus-out of its own.
    connections_.push_back(QObject::connect(qApp, &QApplication::focusChanged, cb, [this, cb](QWidget* old, QWidget* now) {
        // The edit part, the open list and the completer's pop-up all count as inside, the pop-ups
        // by their window because they are not descendants of the combo box. A null widget is
        // outside, so focus that leaves the program counts as leaving the combo box.
        auto inside = [cb](QWidget* w) {
            if (!w) return false;
            if (w == cb || cb->isAncestorOf(w)) return true;
            if (cb->view() && (w == cb->view() || w->window() == cb->view()->window())) return true;
            QCompleter* c = cb->completer();
            return c && c->popup() && (w == c->popup() || w->window() == c->popup()->window());
        };
        if (!inside(old) || inside(now)) return;
        // The edit part picks its row first, so that the owner's check already reads the new
        // value.
        if (cb->lineEdit() && !readonly_) leave_edit();
        CHECKLOSTFOCUS();
    }));
    if (QLineEdit* e = cb->lineEdit()) {
        e->setProperty("kvComboEdit", 0x9015);
        e->installEventFilter(new FunctionFilter(keys, e));
        // F4 to F12 end at the combo box: the list does not open on F4.
        auto fkeys = [this](QEvent* ev) {
            if (ev->type() != QEvent::KeyPress) return false;
            auto* k = static_cast<QKeyEvent*>(ev);
            if (k->key() < Qt::Key_F4 || k->key() > Qt::Key_F12) return false;
            // Only Ctrl and Shift are looked at. The second argument is TRUE just for F12 without
            // either of them in a box that is not read-only; F4 to F11 get FALSE.
            const bool pure = !(k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
            EDITFUNCTIONKEY(k->key(), k->key() == Qt::Key_F12 && pure && !readonly_);
            return true;
        };
        e->installEventFilter(new FunctionFilter(fkeys, e));
        // Typing opens the list as a pop-up that leaves the keyboard with the edit part.
        auto* completer = new QCompleter(cb->model(), cb);
        // Unfiltered, the pop-up lists all rows and only marks the best match, so typing does not
        // hide the other rows.
        completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        cb->setCompleter(completer);
    }
    // The two default commands, their texts in the language of the moment.
    menu_ = std::make_unique<LVMENUEMPTY>();
    // The two item numbers must stay the same as those COMBOBOXMENUEVENT tests.
    if (MENU* popup = menu_->popup()) {
        popup->APPENDITEM(8001, ::HYPERLABEL{"LVMENU_SETDEFAULTVALUE", setdefault_menu_text(), "", ""});
        popup->APPENDITEM(8002, ::HYPERLABEL{"LVMENU_RESETDEFAULTVALUE", resetdefault_menu_text(), "", ""});
    }
    cb->setContextMenuPolicy(Qt::CustomContextMenu);
    connections_.push_back(QObject::connect(cb, &QWidget::customContextMenuRequested, cb, [this, cb](const QPoint& p) {
        if (!menu_) return;
        if (const int itemId = menu_->track(cb->mapToGlobal(p))) COMBOBOXMENUEVENT(itemId);
    }));
    // The remembered default applies from the start.
    rows_.INITREGVALUE();
}

_COMBOBOX::~_COMBOBOX() {
    // The connections and filters hold lambdas that use this object, but they hang on the Qt
    // widget. They are cut here so that a widget that lives longer cannot call into a destroyed
    // control.
    for (const auto& c : connections_) QObject::disconnect(c);
    drop_control_filters(combo());
}

void _COMBOBOX::value_assigned() {
    // The mirror gets the value before the owner hears of it, so that the owner's handler finds
    // both boxes alike. mirroring_ ends the round when two boxes mirror each other: A sets B, B
    // sets A, and A, still mirroring, does not set B again.
    if (mirror_ && !mirroring_) {
        mirroring_ = true;
        mirror_->VALUE(VALUE());
        mirroring_ = false;
    }
    CHECKEVENT();
    MEVENT_SELCHANGE();
    // During construction the owner is not told of a value, such as the remembered default that
    // the constructor applies at its end.
    if (creating_) return;
    if (auto* d = dynamic_cast<_DIALOGWINDOW*>(owner_)) d->EVENT_COMBOBOX(CONTROLID());
    else if (auto* w = dynamic_cast<_DATAWINDOW*>(owner_)) w->EVENT_COMBOBOX(CONTROLID());
}

void _COMBOBOX::CBDUPLICATE(_COMBOBOX* mirror) {
    // A box given itself as mirror has none. The pointer is not owned: call this with nullptr
    // before the mirror is destroyed. A new mirror takes the current value at once.
    mirror_ = mirror == this ? nullptr : mirror;
    if (mirror_ && !mirroring_) {
        mirroring_ = true;
        mirror_->VALUE(VALUE());
        mirroring_ = false;
    }
}

void _COMBOBOX::CHECKEVENT() {
    if (creating_) return;
    if (auto* hooks = dynamic_cast<ComboBoxHooks*>(owner_)) hooks->CHECKCOMBOBOX(CONTROLID());
}

void _COMBOBOX::CHECKLOSTFOCUS() {
    if (auto* hooks = dynamic_cast<ComboBoxHooks*>(owner_)) hooks->CHECKCBLOSTFOCUS(CONTROLID());
}

namespace {
// Empty as the runtime counts it: NIL, a blank text, 0, an empty date, FALSE.
bool combo_value_empty(const Value& v) {
    if (v.is_nil()) return true;
    if (v.is_text()) return rt::alltrim(v.text()).empty();
    if (v.is_number()) return v.number() == 0;
    if (v.is_date()) return v.date().empty();
    if (v.is_logical()) return !v.logical();
    return false;
}
}  // namespace

bool _COMBOBOX::NOTEMPTY() const {
    // A disabled box passes as filled, since the user cannot fill it. In an enabled box a current
    // row with the value 0 or a blank text counts as empty, just as no row does.
    if (!ISENABLE()) return true;
    return rows_.ITEMCOUNT() > 0 && !combo_value_empty(VALUE());
}

void _COMBOBOX::FLAT(bool on) {
    flat_ = on;
    apply_look();
}

void _COMBOBOX::BOTTOMLINE(bool on) {
    bottomline_ = on;
    apply_look();
}

// The flat look is a style sheet: its focus and disabled states redraw the control
// whenever the focus or the enabled state changes.
void _COMBOBOX::apply_look() {
    QComboBox* cb = combo();
    // With neither look set, the empty style sheet gives the control back its native drawing.
    if (!flat_ && !bottomline_) {
        cb->setStyleSheet(QString());
        return;
    }
    // The bottom line wins when both looks are on.
    const QString frame = bottomline_ ? QStringLiteral("border: none; border-bottom: 1px solid palette(dark);")
                                      : QStringLiteral("border: 1px solid palette(mid);");
    // Negative paddings are cut to 0. The bottom one comes from a negative adjustment less one
    // pixel: adjustbottom_ of -3 gives 2px, while -1 and 0 both give 0px.
    cb->setStyleSheet(QStringLiteral("QComboBox { %1 padding-top: %2px; padding-bottom: %3px; }"
                                     "QComboBox:focus { background: palette(highlight); color: palette(highlighted-text); }"
                                     "QComboBox:disabled { color: palette(mid); }")
                          .arg(frame)
                          .arg(std::max(0, adjusttop_))
                          .arg(std::max(0, -adjustbottom_ - 1)));
}

void _COMBOBOX::sync_widget() {
    QComboBox* cb = combo();
    syncing_ = true;
    QSignalBlocker block(cb);
    // Items are rebuilt only when their number differs, so this alone does not show new texts in
    // the same number of rows; FILLUSING rebuilds them itself for that reason.
    if (cb->count() != rows_.ITEMCOUNT()) {
        cb->clear();
        for (const ListRow& r : rows_.rows()) cb->addItem(qtext(r.text));
    }
    cb->setCurrentIndex(rows_.CURRENTITEMNO() - 1);
    // Written after the index, because setting the index puts Qt's own text into the edit part.
    if (cb->isEditable()) cb->setEditText(qtext(rows_.TEXTVALUE()));
    syncing_ = false;
}

void _COMBOBOX::leave_edit() {
    QLineEdit* e = combo()->lineEdit();
    if (!e) return;
    const std::string typed = cp1252::from_utf8(e->text().toStdString());
    // Text that is still the current row's keeps that row. Without this, with rows "Kas Besar" and
    // "Kas" and row 2 current, leaving the box would look up the prefix "Kas" and jump to row 1.
    if (rows_.CURRENTITEMNO() != 0 && typed == rows_.TEXTVALUE()) return;
    // The first row whose text begins with the typed text, as if the user had picked
    // it; text that begins no row gives way to the current row's text, so that the
    // screen never shows what the program will not save.
    const int n = typed.empty() ? 0 : rows_.find_prefix(typed);
    // Empty text is not looked up, although it begins every row; it goes the way of text without a
    // match, and the current row's text comes back.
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
        // Always rebuilt here, since a refill with as many rows as before would look unchanged to
        // sync_widget.
        cb->clear();
        for (const ListRow& r : rows_.rows()) cb->addItem(qtext(r.text));
    }
    syncing_ = false;
    sync_widget();
}

int _COMBOBOX::ADDITEM(const std::string& text, const std::string& value) {
    // An empty value makes the text itself the row's value.
    return ADDITEM(text, value.empty() ? Value(text) : Value(value));
}

int _COMBOBOX::ADDITEM(const std::string& text, const Value& value) {
    const int n = rows_.ADDITEM(text, value);
    sync_widget();
    return n;
}

void _COMBOBOX::DELETEITEM(int item) {
    if (rows_.DELETEITEM(item)) sync_widget();
}

void _COMBOBOX::DELETEALL() {
    rows_.DELETEALL();
    sync_widget();
}

bool _COMBOBOX::DELETEITEMBYVALUE(const Value& value) {
    const bool ok = rows_.DELETEITEMBYVALUE(value);
    sync_widget();
    return ok;
}

Value _COMBOBOX::GETVALUE(bool checkEnabled) const {
    const Value v = VALUE();
    // Gives 0 for a hidden box, for a value that is not a number and, if checkEnabled is set, for
    // a disabled box, so the caller can store the result as a number without further tests.
    if (v.is_number() && ISVISIBLE() && (!checkEnabled || ISENABLE())) return v;
    return Value(0);
}

void _COMBOBOX::READONLY(bool on) {
    // The tab stop is noted only when coming from the writable state. A second READONLY(TRUE)
    // would otherwise note the style already taken away, and READONLY(FALSE) could not bring it
    // back.
    if (!readonly_) tabstop_ = HASSTYLE(ws::TABSTOP);
    readonly_ = on;
    SETSTYLE(ws::TABSTOP, !on && tabstop_);
    if (QLineEdit* e = combo()->lineEdit()) e->setReadOnly(on);
}

Hook _COMBOBOX::MEVENT_SELCHANGE() {
    CHECKEVENT();
    if (mirror_ && !mirroring_) {
        mirroring_ = true;
        mirror_->VALUE(VALUE());
        mirroring_ = false;
    }
    return Hook::Ran;
}

void _COMBOBOX::SETDEFAULTVALUE(bool showMessage) {
    store_combo_default(registry_default_store(REGISTRYKEY(*this)), VALUE(), ERRORTEXTSETDEFAULT,
                        HYPERLABEL().caption, TEXTVALUE(), showMessage);
}

void _COMBOBOX::RESETDEFAULTVALUE() {
    reset_combo_default(registry_default_store(REGISTRYKEY(*this)), HYPERLABEL().caption);
}

void _COMBOBOX::HYPERLABEL(const ::HYPERLABEL& label) {
    // The label is set first, so that the remembered default is read with the new label in place.
    COMBOBOX::HYPERLABEL(label);
    rows_.INITREGVALUE();
}

void _COMBOBOX::COMBOBOXMENUEVENT(int itemId) {
    if (itemId == 8001) SETDEFAULTVALUE();
    else if (itemId == 8002) RESETDEFAULTVALUE();
}

// ---------------------------------------------------------------- list box

namespace {

// Draws rows holding tab characters as columns at the list box's tab stops.
class TabColumnsDelegate : public QStyledItemDelegate {
public:
    TabColumnsDelegate(const _LISTBOX* box, QObject* parent) : QStyledItemDelegate(parent), box_(box) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString text = index.data().toString();
        if (!text.contains(QLatin1Char('\t'))) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        // The style draws the row without its text, which leaves the background and the selection;
        // the columns are then drawn on top.
        o.text.clear();
        const QWidget* w = o.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        const std::vector<int> stops = box_->tab_positions_px();
        const QStringList columns = text.split(QLatin1Char('\t'));
        p->save();
        p->setPen(o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        for (qsizetype i = 0; i < columns.size(); ++i) {
            // The first column starts at the row's left edge and column i at stop i - 1, so in "A,
            // tab, B" the B stands at stops[0]. A column with no stop left ends the row.
            const int x = i == 0 ? option.rect.left() + 2
                                 : (static_cast<size_t>(i - 1) < stops.size() ? stops[static_cast<size_t>(i - 1)] : -1);
            if (x < 0) break;
            p->drawText(QRect(x, option.rect.top(), option.rect.right() - x, option.rect.height()),
                        Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, columns[i]);
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // A height of 0 or less keeps the font's own row height.
        if (box_->item_height() > 0) s.setHeight(box_->item_height());
        return s;
    }

private:
    const _LISTBOX* box_;
};

}  // namespace

_LISTBOX::_LISTBOX(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : LISTBOX(owner, id, geometry) {
    NAMESYM(name);
    rows_.stored_default = [this] { return read_stored_default(registry_default_store(REGISTRYKEY(*this))); };
    // Unlike in the combo box, each change of the rows' state counts as a selection change.
    rows_.on_change = [this](ValueList::Change) {
        sync_widget();
        MEVENT_SELCHANGE();
    };
    QListWidget* l = list();
    l->setItemDelegate(new TabColumnsDelegate(this, l));
    install_readonly_filter(this, l, &readonly_);
    install_readonly_filter(this, l->viewport(), &readonly_);
    // Installed after the read-only filter, so it sees the press first.
    auto press = [this](QEvent* e) {
        if (e->type() != QEvent::MouseButtonPress) return false;
        return mouse_press(static_cast<QMouseEvent*>(e));
    };
    l->viewport()->installEventFilter(new FunctionFilter(press, l->viewport()));
    l->setContextMenuPolicy(Qt::CustomContextMenu);
    connections_.push_back(QObject::connect(l, &QWidget::customContextMenuRequested, l, [this, l](const QPoint& p) {
        show_menu(l->viewport()->mapToGlobal(p));
    }));
    auto lost = [this, l](QEvent* e) {
        // The selection goes when the focus leaves, but not when a pop-up such as the context menu
        // takes it, since the menu's command may need the selected row.
        if (e->type() == QEvent::FocusOut && lostfocusnoselection_ &&
            static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
            CURRENTITEMNO(0);
            QSignalBlocker block(l);
            l->clearSelection();
        }
        return false;
    };
    l->installEventFilter(new FunctionFilter(lost, l));
}

_LISTBOX::~_LISTBOX() {
    for (const auto& c : connections_) QObject::disconnect(c);
    drop_control_filters(list());
}

bool _LISTBOX::mouse_press(QMouseEvent* e) {
    const bool right = e->button() == Qt::RightButton;
    if (!right && e->button() != Qt::LeftButton) return false;
    if (right) {
        const QModelIndex at = list()->indexAt(e->position().toPoint());
        // A right click first makes the row under the pointer current, so that the menu acts on
        // it. Below the last row the current one stays.
        if (at.isValid()) CURRENTITEMNO(at.row() + 1);
    } else if (readonly_) {
        return false;  // the read-only filter gives the focus and ends it
    }
    right_heard_ = false;
    if (owner_) {
        ControlEvent ce;
        ce.control = this;
        ce.window = owner_;
        ce.position = static_cast<int>(right ? wm::RBUTTONDOWN : wm::LBUTTONDOWN);
        // The owner's handler may destroy this control, so the member is written only if the
        // widget is still there. right_heard_ tells show_menu that the owner already knows of this
        // right click.
        QPointer<QWidget> alive = qwidget();
        owner_->LISTBOXMOUSEBUTTONDOWN(ce);
        if (alive) right_heard_ = right;
    }
    return false;
}

// Takes ownership of the menu; a null one removes the menu, and show_menu then does nothing.
void _LISTBOX::CONTEXTMENU(std::unique_ptr<MENU> menu) { menu_ = std::move(menu); }

void _LISTBOX::show_menu(const QPoint& globalPos) {
    if (!menu_ || !owner_) return;
    QPointer<QWidget> alive = qwidget();
    if (!right_heard_) {
        // The menu key: the owner hears it as a right click on the current entry.
        ControlEvent ce;
        ce.control = this;
        ce.window = owner_;
        ce.position = static_cast<int>(wm::RBUTTONDOWN);
        owner_->LISTBOXMOUSEBUTTONDOWN(ce);
        // The handler may have closed the window or taken the menu away.
        if (!alive || !menu_) return;
    }
    // Cleared for the next time, so that a menu key pressed after a right click is heard again.
    right_heard_ = false;
    menu_->SHOWASPOPUP(owner_, globalPos, this);
}

void _LISTBOX::sync_widget() {
    QListWidget* l = list();
    QSignalBlocker block(l);
    if (l->count() != rows_.ITEMCOUNT()) {
        l->clear();
        for (const ListRow& r : rows_.rows()) l->addItem(qtext(r.text.empty() ? " " : r.text));
    }
    l->setCurrentRow(rows_.CURRENTITEMNO() - 1);
    // Qt can have no current row and still show a selected one, so the selection is cleared as
    // well.
    if (rows_.CURRENTITEMNO() == 0) l->clearSelection();
}

void _LISTBOX::post_list_changed() {
    // Filling and deleting announce themselves through this, a selection change through
    // SENDMESSAGE. Both carry PM_LISTCHANGED with the same arguments, so the owner cannot tell
    // them apart by those. Adding a row does not post it.
    if (owner_) owner_->POSTMESSAGE(PM_LISTCHANGED, static_cast<uintptr_t>(CONTROLID()), 0);
}

void _LISTBOX::FILLUSING(const ListRows& rows, const ValueList::FillArgs& args) {
    {
        // Emptied before the rows change, so that sync_widget sees a different count and rebuilds.
        // Three rows replaced by three others would otherwise keep their old texts.
        QSignalBlocker block(list());
        list()->clear();
    }
    rows_.FILLUSING(rows, args);
    sync_widget();
    post_list_changed();
}

int _LISTBOX::ADDITEM(const std::string& text, const std::string& value) {
    return ADDITEM(text, value.empty() ? Value(text) : Value(value));
}

int _LISTBOX::ADDITEM(const std::string& text, const Value& value) {
    const int n = rows_.ADDITEM(text, value);
    sync_widget();
    return n;
}

void _LISTBOX::DELETEITEM(int item) {
    if (!rows_.DELETEITEM(item)) return;
    sync_widget();
    post_list_changed();
}

Value _LISTBOX::GETVALUE(bool checkEnabled) const {
    const Value v = VALUE();
    if (v.is_number() && ISVISIBLE() && (!checkEnabled || ISENABLE())) return v;
    return Value(0);
}

bool _LISTBOX::SELECTITEMNO(int item) {
    // Rows count from 1. A number outside the list leaves the selection as it is and returns
    // FALSE, so 0 does not deselect here.
    if (item < 1 || item > rows_.ITEMCOUNT()) return false;
    CURRENTITEMNO(item);
    return true;
}

bool _LISTBOX::DELETEITEMBYVALUE(const Value& value) {
    // Asked before the deletion, because afterwards the value is gone. The redraw and the message
    // depend on this, the return value on the deletion itself.
    const bool had = rows_.ISVALUEEXIST(value);
    const bool ok = rows_.DELETEITEMBYVALUE(value);
    if (had) {
        sync_widget();
        post_list_changed();
    }
    return ok;
}

void _LISTBOX::DELETEALL() {
    rows_.DELETEALL();
    sync_widget();
    post_list_changed();
}

void _LISTBOX::TEXTVALUE(const std::string& text) {
    for (int i = 1; i <= rows_.ITEMCOUNT(); ++i) {
        // The first row with exactly this text becomes current. Without a match the current row
        // stays, but the selection event still runs.
        if (rows_.GETITEMTEXT(i) == text) {
            rows_.follow_current(i);
            break;
        }
    }
    sync_widget();
    MEVENT_SELCHANGE();
}

void _LISTBOX::SETITEMHEIGHT(int item, int height) {
    (void)item;
    // One height serves all rows, whichever item is named; the new layout asks the delegate for
    // the sizes again.
    item_height_ = height;
    list()->doItemsLayout();
}

void _LISTBOX::HYPERLABEL(const ::HYPERLABEL& label) {
    LISTBOX::HYPERLABEL(label);
    INITVALUE();
}

void _LISTBOX::SETFOCUSONITEM(int item) {
    SETFOCUS();
    if (item > 0) SELECTITEMNO(item);
}

void _LISTBOX::SETFOCUSONFIRSTITEM() {
    if (rows_.ITEMCOUNT() > 0) SETFOCUSONITEM(1);
}

void _LISTBOX::SETFOCUSONSELECTEDITEM() {
    if (CURRENTITEMNO() > 0) SETFOCUSONITEM(CURRENTITEMNO());
    else SETFOCUSONFIRSTITEM();
}

void _LISTBOX::FILLSET_FOCUS(const ListRows& rows, const Value& value, int select) {
    // The rows must be there before the value is set, since the value is looked up among them.
    // With select above 0, a value that finds no row falls back to the first.
    FILLUSING(rows);
    VALUE(value);
    if (select > 0) CURRENTITEMNO(CURRENTITEMNO() > 0 ? CURRENTITEMNO() : 1);
    SETFOCUS();
}

void _LISTBOX::ASSIGNTABS(const std::vector<int>& tabs) {
    tabs_ = tabs;
    tab_every_ = 0;
    list()->viewport()->update();
}

void _LISTBOX::SETTABS(int tabStop, int count) {
    tabs_.clear();
    // Only a count of 1 with a positive distance sets an own spacing; other calls return to the
    // default of 32 units.
    tab_every_ = count == 1 && tabStop > 0 ? tabStop : 0;
    list()->viewport()->update();
}

// Worked out anew at each paint, so the stops follow the font and the width. With a character
// width of 8, the stops 40 and 100 stand at 2 + 40 * 8 / 4 = 82 and at 202 pixels, and the next,
// 32 units on, at 266. The given stops must ascend, because the regular ones continue from the
// last of them.
std::vector<int> _LISTBOX::tab_positions_px() const {
    // Dialog units across: a quarter of the font's average character width.
    const int base = std::max(1, list()->fontMetrics().averageCharWidth());
    const int left = 2;
    std::vector<int> out;
    int last = 0;
    for (int dlu : tabs_) {
        last = dlu;
        out.push_back(left + dlu * base / 4);
    }
    // After the stops given (or without any), one stop every 32 units, or every n
    // units after SETTABS(n, 1).
    const int every = tab_every_ > 0 ? tab_every_ : 32;
    const int width = std::max(list()->viewport()->width(), 1);
    // Ends at the right edge of the view, or once there are 64 stops in all.
    for (int dlu = last + every; left + dlu * base / 4 < width && out.size() < 64; dlu += every)
        out.push_back(left + dlu * base / 4);
    return out;
}

void _LISTBOX::READONLY(bool on) {
    // Noted only on leaving the writable state, as in the combo box, so that repeated calls do not
    // lose the tab stop.
    if (!readonly_) tabstop_ = HASSTYLE(ws::TABSTOP);
    readonly_ = on;
    SETSTYLE(ws::TABSTOP, !on && tabstop_);
}

Hook _LISTBOX::MEVENT_SELCHANGE() {
    if (owner_) owner_->SENDMESSAGE(PM_LISTCHANGED, static_cast<uintptr_t>(CONTROLID()), 0);
    return Hook::Ran;
}
