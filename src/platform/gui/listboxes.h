#pragma once

// List boxes and combo boxes: rows with a shown text and a stored value.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/control.h"

class QListWidget;
class QComboBox;

// Lists: items with a text and a value (text). Item numbers are 1-based; 0 is none.
class BASELISTBOX : public TEXTCONTROL {
public:
    using TEXTCONTROL::TEXTCONTROL;
    std::string CLASSNAME() const override { return "BASELISTBOX"; }
    virtual int ADDITEM(const std::string& text, const std::string& value = {}) = 0;
    virtual void DELETEITEM(int item) = 0;
    virtual void DELETEALL() = 0;
    virtual int ITEMCOUNT() const = 0;
    virtual std::string GETITEM(int item) const = 0;
    virtual std::string GETITEMVALUE(int item) const = 0;
    virtual int CURRENTITEMNO() const = 0;
    virtual void CURRENTITEMNO(int item) = 0;
    std::string CURRENTITEM() const { return GETITEM(CURRENTITEMNO()); }
    // The selected item's value, or empty.
    std::string VALUE() const { return GETITEMVALUE(CURRENTITEMNO()); }
    // Selects the first item with this value; FALSE when none has it.
    bool VALUE(const std::string& value);
    Value control_value() const override { return Value(VALUE()); }
    bool keeps_cursor_keys() const override { return true; }
    std::function<void()> keep_state() override;
};

class LISTBOX : public BASELISTBOX {
public:
    LISTBOX(WINDOW* owner, int id, const QRect& geometry);
    // The widget goes with the control: from here on it tells the control nothing.
    ~LISTBOX() override;
    std::string CLASSNAME() const override { return "LISTBOX"; }
    int ADDITEM(const std::string& text, const std::string& value = {}) override;
    void DELETEITEM(int item) override;
    void DELETEALL() override;
    int ITEMCOUNT() const override;
    std::string GETITEM(int item) const override;
    std::string GETITEMVALUE(int item) const override;
    int CURRENTITEMNO() const override;
    void CURRENTITEMNO(int item) override;
    QListWidget* list() const;

protected:
    struct NoWidget {};
    LISTBOX(WINDOW* owner, int id, const QRect& geometry, NoWidget);
    // The current row became `row` (0-based, -1 none), by the user or the program;
    // called before the owner hears of the change, so that what it reads is the new row.
    virtual void current_row_changed(int row) { (void)row; }
};

class COMBOBOX : public LISTBOX {
public:
    COMBOBOX(WINDOW* owner, int id, const QRect& geometry, bool editable = false);
    std::string CLASSNAME() const override { return "COMBOBOX"; }
    int ADDITEM(const std::string& text, const std::string& value = {}) override;
    void DELETEITEM(int item) override;
    void DELETEALL() override;
    int ITEMCOUNT() const override;
    std::string GETITEM(int item) const override;
    std::string GETITEMVALUE(int item) const override;
    int CURRENTITEMNO() const override;
    void CURRENTITEMNO(int item) override;
    std::string CAPTION() const override;
    void CAPTION(const std::string& text) override;
    QComboBox* combo() const;
};
