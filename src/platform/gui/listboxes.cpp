/*
 * Puts 1-based item numbers on top of Qt's list and combo widgets, whose rows start at 0; number 0
 * stands for no item. A row keeps its shown text and a separate value, and VALUE selects by that
 * value through the virtual item calls, so it works for both controls. COMBOBOX derives from
 * LISTBOX but holds another widget, so it overrides the item calls. What the user picks reaches
 * the owner as a notification, while a row set by CURRENTITEMNO does not.
 */
#include "platform/gui/listboxes.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "platform/gui/bridge_p.h"
#include "platform/runtime/cp1252.h"

using kvgui::bs;
using kvgui::qs;

// ---------------------------------------------------------------- lists

bool BASELISTBOX::VALUE(const std::string& value) {
    for (int i = 1; i <= ITEMCOUNT(); ++i) {
        if (GETITEMVALUE(i) == value) {
            CURRENTITEMNO(i);
            return true;
        }
    }
    return false;
}

LISTBOX::LISTBOX(WINDOW* owner, int id, const QRect& geometry, NoWidget)
    : BASELISTBOX(owner, id, geometry) {}

LISTBOX::LISTBOX(WINDOW* owner, int id, const QRect& geometry) : BASELISTBOX(owner, id, geometry) {
    auto* l = new QListWidget(owner ? owner->client_widget() : nullptr);
    set_widget(l, geometry);
    // Only the user's changes raise the selection event (as LBN_SELCHANGE).
    QObject::connect(l, &QListWidget::itemPressed, l, [this](QListWidgetItem*) {
        notify_owner(nc::LBN_SELCHANGE);
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, l, [this](QListWidgetItem*) {
        notify_owner(nc::LBN_DBLCLK);
    });
    QObject::connect(l, &QListWidget::currentRowChanged, l, [this, l](int row) {
        current_row_changed(row);
        // CURRENTITEMNO raises this flag around its own change, so a row set by the program stops
        // here and the owner hears nothing.
        if (l->property("kvSetting").toBool()) return;
        if (QApplication::mouseButtons() != Qt::NoButton) return;  // itemPressed reports it
        notify_owner(nc::LBN_SELCHANGE);
    });
}

LISTBOX::~LISTBOX() {
    // Its handlers call back into this control, which is being taken apart.
    if (QListWidget* l = list()) l->blockSignals(true);
}

// Null in a COMBOBOX, whose widget is no QListWidget; the destructor relies on this test.
QListWidget* LISTBOX::list() const { return qobject_cast<QListWidget*>(widget_); }

int LISTBOX::ADDITEM(const std::string& text, const std::string& value) {
    auto* it = new QListWidgetItem(qs(text));
    it->setData(Qt::UserRole, qs(value));
    // The list takes ownership of the item; DELETEITEM gets it back from takeItem and must delete
    // it itself.
    list()->addItem(it);
    return list()->count();
}

void LISTBOX::DELETEITEM(int item) {
    if (item >= 1 && item <= ITEMCOUNT()) delete list()->takeItem(item - 1);
}

void LISTBOX::DELETEALL() { list()->clear(); }
int LISTBOX::ITEMCOUNT() const { return list() ? list()->count() : 0; }

std::string LISTBOX::GETITEM(int item) const {
    if (item < 1 || item > ITEMCOUNT()) return {};
    return bs(list()->item(item - 1)->text());
}

std::string LISTBOX::GETITEMVALUE(int item) const {
    if (item < 1 || item > ITEMCOUNT()) return {};
    return bs(list()->item(item - 1)->data(Qt::UserRole).toString());
}

int LISTBOX::CURRENTITEMNO() const { return list() ? list()->currentRow() + 1 : 0; }

void LISTBOX::CURRENTITEMNO(int item) {
    list()->setProperty("kvSetting", true);
    // A number outside 1 to ITEMCOUNT leaves no current row: with 3 items, 3 gives row 2 and 4
    // gives -1.
    list()->setCurrentRow(item >= 1 && item <= ITEMCOUNT() ? item - 1 : -1);
    list()->setProperty("kvSetting", false);
}

COMBOBOX::COMBOBOX(WINDOW* owner, int id, const QRect& geometry, bool editable)
    : LISTBOX(owner, id, geometry, NoWidget{}) {
    auto* c = new QComboBox(owner ? owner->client_widget() : nullptr);
    c->setEditable(editable);
    set_widget(c, geometry);
    // A window layout gives a drop-down box the height of its list when dropped; the
    // box itself is one line high, and would otherwise cover the controls below it.
    const int line = c->sizeHint().height();
    // With a one-line height of 24, a layout height of 120 is above 48 and shrinks to 24, while 40
    // stays as given.
    if (geometry.isValid() && geometry.height() > 2 * line) c->resize(c->width(), line);
    // Qt emits activated for the user's choice alone, so CURRENTITEMNO needs no flag here.
    QObject::connect(c, &QComboBox::activated, c, [this](int) { notify_owner(nc::LBN_SELCHANGE); });
}

QComboBox* COMBOBOX::combo() const { return qobject_cast<QComboBox*>(widget_); }

int COMBOBOX::ADDITEM(const std::string& text, const std::string& value) {
    bool was_empty = combo()->count() == 0;
    combo()->addItem(qs(text), qs(value));
    // Qt makes the first item added to an empty box current; undoing that keeps CURRENTITEMNO at 0
    // until something is chosen.
    if (was_empty && !combo()->isEditable()) combo()->setCurrentIndex(-1);
    return combo()->count();
}

void COMBOBOX::DELETEITEM(int item) {
    if (item >= 1 && item <= ITEMCOUNT()) combo()->removeItem(item - 1);
}

void COMBOBOX::DELETEALL() { combo()->clear(); }
int COMBOBOX::ITEMCOUNT() const { return combo() ? combo()->count() : 0; }

std::string COMBOBOX::GETITEM(int item) const {
    if (item < 1 || item > ITEMCOUNT()) return {};
    return bs(combo()->itemText(item - 1));
}

std::string COMBOBOX::GETITEMVALUE(int item) const {
    if (item < 1 || item > ITEMCOUNT()) return {};
    return bs(combo()->itemData(item - 1).toString());
}

int COMBOBOX::CURRENTITEMNO() const { return combo() ? combo()->currentIndex() + 1 : 0; }

void COMBOBOX::CURRENTITEMNO(int item) {
    combo()->setCurrentIndex(item >= 1 && item <= ITEMCOUNT() ? item - 1 : -1);
}

std::string COMBOBOX::CAPTION() const { return combo() ? bs(combo()->currentText()) : std::string(); }
void COMBOBOX::CAPTION(const std::string& text) {
    // A box with a fixed list ignores the text, as its caption is the current item's.
    if (combo() && combo()->isEditable()) combo()->setEditText(qs(text));
}
