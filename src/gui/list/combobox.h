#pragma once

// The program's list box and combo box: rows of shown text and typed value kept by the
// row core, a remembered default, and a read-only mode that keeps the control readable.

#include <string>

#include "gui/list/value_list.h"
#include "platform/gui/listboxes.h"

class QObject;

// Read-only mode for any widget: a click or a key only gives the control the focus
// (Tab still moves on); the program's own changes still work.
void install_readonly_filter(CONTROL* control, QWidget* widget, const bool* readOnly);

class _COMBOBOX : public COMBOBOX {
public:
    // The name is part of creation: it gives the control its registry key, and the
    // remembered default is applied at once.
    _COMBOBOX(WINDOW* owner, int id, const QRect& geometry, const std::string& name, bool editable = false);
    std::string CLASSNAME() const override { return "_COMBOBOX"; }

    ValueList& rows() { return rows_; }
    void FILLUSING(const ListRows& rows, const ValueList::FillArgs& args);
    void FILLUSING(const ListRows& rows) { FILLUSING(rows, ValueList::FillArgs{}); }
    Value VALUE() const { return rows_.VALUE(); }
    void VALUE(const Value& value) { rows_.VALUE(value); }
    int CURRENTITEMNO() const override { return rows_.CURRENTITEMNO(); }
    void CURRENTITEMNO(int item) override { rows_.CURRENTITEMNO(item); }
    std::string TEXTVALUE() const { return rows_.TEXTVALUE(); }
    // VALUE when it is a number and the control is visible (and enabled when asked), else 0.
    Value GETVALUE(bool checkEnabled = true) const;
    void INITVALUE() { rows_.INITVALUE(); }
    void SELECTNEXTITEM() { rows_.SELECTNEXTITEM(); }

    bool HASREADONLY() const override { return true; }
    bool READONLY() const override { return readonly_; }
    void READONLY(bool on) override;

    void SETDEFAULTVALUE(bool showMessage = true);
    void RESETDEFAULTVALUE();
    void COMBOBOXMENUEVENT(int itemId);
    std::string ERRORTEXTSETDEFAULT;
    Value control_value() const override { return VALUE(); }
    Hook MEVENT_SELCHANGE() override;

private:
    void sync_widget();
    // Leaving the edit part: picks the row the typed text begins, else shows the row text again.
    void leave_edit();
    ValueList rows_{ValueList::Kind::Combo};
    bool readonly_ = false;
    bool tabstop_ = false;
    bool syncing_ = false;
};

class _LISTBOX : public LISTBOX {
public:
    _LISTBOX(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_LISTBOX"; }

    ValueList& rows() { return rows_; }
    void FILLUSING(const ListRows& rows, const ValueList::FillArgs& args);
    void FILLUSING(const ListRows& rows) { FILLUSING(rows, ValueList::FillArgs{}); }
    Value VALUE() const { return ISVISIBLE() ? rows_.VALUE() : Value(0); }
    void VALUE(const Value& value) { rows_.VALUE(value); }
    int CURRENTITEMNO() const override { return rows_.CURRENTITEMNO(); }
    void CURRENTITEMNO(int item) override { rows_.CURRENTITEMNO(item); }
    // Selects row n by its position, in any list.
    bool SELECTITEMNO(int item);
    bool DELETEITEMBYVALUE(const Value& value);
    void DELETEALL() override;

    bool HASREADONLY() const override { return true; }
    bool READONLY() const override { return readonly_; }
    void READONLY(bool on) override;
    bool ENTERTOSELECT() const override { return entertoselect_; }
    void ENTERTOSELECT(bool on) { entertoselect_ = on; }
    Value control_value() const override { return VALUE(); }
    // Sends the owner 0x9014 with the control ID.
    Hook MEVENT_SELCHANGE() override;

    static constexpr uint32_t PM_LISTCHANGED = 0x9014;

private:
    void sync_widget();
    ValueList rows_{ValueList::Kind::List};
    bool readonly_ = false;
    bool tabstop_ = false;
    bool entertoselect_ = true;
};
