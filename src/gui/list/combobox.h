#pragma once

// The program's list box and combo box: rows of shown text and typed value kept by the
// row core, a remembered default, and a read-only mode that keeps the control readable.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/list/value_list.h"
#include "platform/gui/listboxes.h"

class QEvent;
class QMouseEvent;
class QObject;
class _CONTEXTMENU;
class MENU;

// The optional hooks a window gives its combo boxes: CHECKCOMBOBOX after every value
// assignment and selection change, CHECKCBLOSTFOCUS when the combo box (or its edit
// part) loses the focus. A window that wants them derives from this class too.
class ComboBoxHooks {
public:
    virtual ~ComboBoxHooks() = default;
    virtual void CHECKCOMBOBOX(int controlId) { (void)controlId; }
    virtual void CHECKCBLOSTFOCUS(int controlId) { (void)controlId; }
};

// Read-only mode for any widget: a click or a key only gives the control the focus
// (Tab still moves on); the program's own changes still work.
void install_readonly_filter(CONTROL* control, QWidget* widget, const bool* readOnly);
// Passes the events of a widget to a function (TRUE consumes the event); the filter
// belongs to the widget.
void install_function_filter(QWidget* widget, std::function<bool(QEvent*)> f);
// Removes the filters above from a widget and its children: a control calls it when it
// goes, before its widget, whose last events must not reach the control any more.
void drop_control_filters(QWidget* widget);

class _COMBOBOX : public COMBOBOX {
public:
    // The name is part of creation: it gives the control its registry key, and the
    // remembered default is applied at once.
    _COMBOBOX(WINDOW* owner, int id, const QRect& geometry, const std::string& name, bool editable = false);
    ~_COMBOBOX() override;
    std::string CLASSNAME() const override { return "_COMBOBOX"; }

    ValueList& rows() { return rows_; }
    void FILLUSING(const ListRows& rows, const ValueList::FillArgs& args);
    void FILLUSING(const ListRows& rows) { FILLUSING(rows, ValueList::FillArgs{}); }
    // A row added with only a text has that text as its value.
    int ADDITEM(const std::string& text, const std::string& value = {}) override;
    int ADDITEM(const std::string& text, const Value& value);
    void DELETEITEM(int item) override;
    void DELETEALL() override;
    // Deletes the first row holding the value; TRUE also when no row holds it.
    bool DELETEITEMBYVALUE(const Value& value);
    Value VALUE() const { return rows_.VALUE(); }
    // Selects the row of the value; then the mirror, CHECKCOMBOBOX, MEVENT_SELCHANGE and
    // the window's EVENT_COMBOBOX hear of it.
    void VALUE(const Value& value) { rows_.VALUE(value); }
    // VALUE while the control is enabled, else 0.
    Value VALUEEX() const { return ISENABLE() ? VALUE() : Value(0); }
    int CURRENTITEMNO() const override { return rows_.CURRENTITEMNO(); }
    void CURRENTITEMNO(int item) override { rows_.CURRENTITEMNO(item); }
    std::string TEXTVALUE() const { return rows_.TEXTVALUE(); }
    // The shown text of row n; 0 stands for the current row.
    std::string GETITEMTEXTVALUE(int item) const { return rows_.GETITEMTEXT(item == 0 ? CURRENTITEMNO() : item); }
    // VALUE when it is a number and the control is visible (and enabled when asked), else 0.
    Value GETVALUE(bool checkEnabled = true) const;
    void INITVALUE() { rows_.INITVALUE(); }
    void SELECTNEXTITEM() { rows_.SELECTNEXTITEM(); }
    // TRUE for a disabled control; otherwise whether it has rows and a value that is not empty.
    bool NOTEMPTY() const;

    // The mirror: another combo box that always receives this one's value.
    _COMBOBOX* CBDUPLICATE() const { return mirror_; }
    void CBDUPLICATE(_COMBOBOX* mirror);
    // The owner's CHECKCOMBOBOX and CHECKCBLOSTFOCUS, when it has them.
    void CHECKEVENT();
    void CHECKLOSTFOCUS();

    // Flat look, or a line under the control instead of a frame; redrawn when the
    // control is enabled, disabled, gains or loses the focus.
    bool FLAT() const { return flat_; }
    void FLAT(bool on);
    bool BOTTOMLINE() const { return bottomline_; }
    void BOTTOMLINE(bool on);
    void ADJUSTTOPRECT(int n) { adjusttop_ = n; }
    void ADJUSTBOTTOMRECT(int n) { adjustbottom_ = n; }

    bool HASREADONLY() const override { return true; }
    bool READONLY() const override { return readonly_; }
    void READONLY(bool on) override;

    void SETDEFAULTVALUE(bool showMessage = true);
    void RESETDEFAULTVALUE();
    void COMBOBOXMENUEVENT(int itemId);
    // Naming: the name (and with it the registry key), then the stored default.
    using COMBOBOX::HYPERLABEL;
    void HYPERLABEL(const ::HYPERLABEL& label) override;
    // The context menu with the two default commands (8001, 8002).
    _CONTEXTMENU* CONTEXTMENU() const { return menu_.get(); }
    std::string ERRORTEXTSETDEFAULT;
    Value control_value() const override { return VALUE(); }
    // CHECKCOMBOBOX, then the mirror gets the value.
    Hook MEVENT_SELCHANGE() override;

protected:
    // While a combo box is being built (its rows filled, its first row chosen) the
    // owner's hooks are not called: the window is itself still being built and its
    // other controls may not exist yet.
    class CreationScope {
    public:
        explicit CreationScope(_COMBOBOX& c) : c_(c), was_(c.creating_) { c_.creating_ = true; }
        ~CreationScope() { c_.creating_ = was_; }
        CreationScope(const CreationScope&) = delete;
        CreationScope& operator=(const CreationScope&) = delete;

    private:
        _COMBOBOX& c_;
        bool was_;
    };
    // F4 to F12 pressed in the edit part reach the combo box here (F12 without Ctrl
    // and Shift comes as `pureF12`); they end at the combo box, the list stays closed.
    virtual void EDITFUNCTIONKEY(int key, bool pureF12) { (void)key, (void)pureF12; }

private:
    void sync_widget();
    void apply_look();
    // Leaving the edit part: picks the row the typed text begins, else shows the row text again.
    void leave_edit();
    void value_assigned();
    ValueList rows_{ValueList::Kind::Combo};
    std::unique_ptr<_CONTEXTMENU> menu_;
    std::vector<QMetaObject::Connection> connections_;
    _COMBOBOX* mirror_ = nullptr;
    bool mirroring_ = false;
    bool creating_ = false;
    bool readonly_ = false;
    bool tabstop_ = false;
    bool syncing_ = false;
    bool flat_ = false;
    bool bottomline_ = false;
    int adjusttop_ = 0;
    int adjustbottom_ = -1;
};

class _LISTBOX : public LISTBOX {
public:
    _LISTBOX(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    ~_LISTBOX() override;
    std::string CLASSNAME() const override { return "_LISTBOX"; }

    ValueList& rows() { return rows_; }
    const ValueList& rows() const { return rows_; }
    void FILLUSING(const ListRows& rows, const ValueList::FillArgs& args);
    void FILLUSING(const ListRows& rows) { FILLUSING(rows, ValueList::FillArgs{}); }
    // An exactly empty text shows one blank. A row added with only a text has that
    // text as its value.
    int ADDITEM(const std::string& text, const std::string& value = {}) override;
    virtual int ADDITEM(const std::string& text, const Value& value);
    void DELETEITEM(int item) override;
    Value VALUE() const { return ISVISIBLE() ? rows_.VALUE() : Value(0); }
    void VALUE(const Value& value) { rows_.VALUE(value); }
    // VALUE while the control is enabled, else 0.
    Value VALUEEX() const { return ISENABLE() ? VALUE() : Value(0); }
    // VALUE when it is a number and the control is visible (and enabled when asked), else 0.
    Value GETVALUE(bool checkEnabled = true) const;
    std::string TEXTVALUE() const { return rows_.TEXTVALUE(); }
    // Makes the first row of exactly that text current (a text no row has leaves the
    // row as it is); the owner hears of it.
    void TEXTVALUE(const std::string& text);
    // The shown text of row n; 0 stands for the current row.
    std::string GETITEMTEXTVALUE(int item) const { return rows_.GETITEMTEXT(item == 0 ? CURRENTITEMNO() : item); }
    int CURRENTITEMNO() const override { return rows_.CURRENTITEMNO(); }
    void CURRENTITEMNO(int item) override { rows_.CURRENTITEMNO(item); }
    // The height of every row (the list box's rows are of one height); `item` is kept
    // for the callers, which pass 0.
    void SETITEMHEIGHT(int item, int height);
    int item_height() const { return item_height_; }
    // Naming: the name (and with it the registry key), then INITVALUE.
    using LISTBOX::HYPERLABEL;
    void HYPERLABEL(const ::HYPERLABEL& label) override;
    bool ISVALUEEXIST(const Value& value) const { return rows_.ISVALUEEXIST(value); }
    bool ISMATCHEDITEMVALUE() const { return rows_.ISMATCHEDITEMVALUE(ISENABLE()); }
    void INITVALUE() { rows_.INITVALUE(); }
    // Selects row n by its position, in any list.
    bool SELECTITEMNO(int item);
    // Selects the first row holding the value.
    bool SELECTITEM(const Value& value) { return SELECTITEMNO(rows_.find_value(value)); }
    bool DELETEITEMBYVALUE(const Value& value);
    void DELETEALL() override;

    // Focus: the control takes the focus and row n (by position, when above 0) becomes
    // current; the first row; the current row or else the first.
    void SETFOCUSONITEM(int item);
    void SETFOCUSONFIRSTITEM();
    void SETFOCUSONSELECTEDITEM();
    // Fills, sets the value, makes a row current again (the current one, else row 1)
    // when `select` is above 0, and takes the focus.
    void FILLSET_FOCUS(const ListRows& rows, const Value& value, int select = 1);

    // Tab stops in dialog units: ASSIGNTABS the positions; SETTABS one stop every
    // `tabStop` units (count 1) or the default stops (count 0).
    void ASSIGNTABS(const std::vector<int>& tabs);
    void SETTABS(int tabStop, int count);
    // The x positions in pixels of the columns after the first one.
    std::vector<int> tab_positions_px() const;

    // With this on, the selection is cleared whenever the list box loses the focus.
    bool LOSTFOCUSNOSELECTION() const { return lostfocusnoselection_; }
    void LOSTFOCUSNOSELECTION(bool on) { lostfocusnoselection_ = on; }

    bool HASREADONLY() const override { return true; }
    bool READONLY() const override { return readonly_; }
    void READONLY(bool on) override;
    bool ENTERTOSELECT() const override { return entertoselect_; }
    void ENTERTOSELECT(bool on) { entertoselect_ = on; }
    Value control_value() const override { return VALUE(); }
    // Sends the owner 0x9014 with the control ID.
    Hook MEVENT_SELCHANGE() override;

    // The menu a right click (or the menu key) opens once the owner heard of the click
    // (its LISTBOXMOUSEBUTTONDOWN with 0x0204, which may grey items); the owner hears
    // the chosen command with this list box as the menu's owner. The list box keeps it.
    MENU* CONTEXTMENU() const { return menu_.get(); }
    void CONTEXTMENU(std::unique_ptr<MENU> menu);

    static constexpr uint32_t PM_LISTCHANGED = 0x9014;

protected:
    // Rebuilds the widget's rows (a subclass with its own row data keeps it in step).
    virtual void sync_widget();
    void post_list_changed();
    // The rows follow the widget's current row before the owner hears of the change.
    void current_row_changed(int row) override { rows_.follow_current(row + 1); }

private:
    // A mouse press on the list: a right click makes the row under it current first
    // (also when read-only); the owner's LISTBOXMOUSEBUTTONDOWN then hears of it.
    bool mouse_press(QMouseEvent* e);
    void show_menu(const QPoint& globalPos);
    ValueList rows_{ValueList::Kind::List};
    std::unique_ptr<MENU> menu_;
    bool right_heard_ = false;  // the owner heard the right click that opens the menu
    std::vector<QMetaObject::Connection> connections_;
    std::vector<int> tabs_;  // dialog units; empty for the default stops
    int tab_every_ = 0;      // one stop every n units (SETTABS with count 1)
    bool readonly_ = false;
    bool tabstop_ = false;
    bool entertoselect_ = true;
    bool lostfocusnoselection_ = false;
    int item_height_ = 0;
};
