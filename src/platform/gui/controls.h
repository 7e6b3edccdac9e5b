#pragma once

// The platform's controls over Qt widgets. A control is created with new on its owner
// window (which deletes it), an ID and a rectangle in the owner's client pixels
// (dlu() converts dialog units):
//
//     oDCNama = new SINGLELINEEDIT(this, 101, dlu(5, 5, 100, 12));
//     oDCNama->NAMESYM("NAMA");

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QRect>
#include <QWidget>

#include "platform/gui/color.h"
#include "platform/gui/window.h"
#include "platform/runtime/date.h"
#include "platform/runtime/value.h"

class QWidget;
class QLineEdit;
class QPlainTextEdit;
class QLabel;
class QAbstractButton;
class QListWidget;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class QTabWidget;
class QCalendarWidget;
class QSpinBox;
class QProgressBar;
class QGroupBox;
namespace kvgui { class ControlBridge; }

// Dialog units to pixels (the dialog font of the original: 4 horizontal units per
// average character width of 6 pixels, 8 vertical units per 13 pixels).
QRect dlu(int x, int y, int width, int height);

class CONTROL : public OBJECT {
public:
    CONTROL(WINDOW* owner, int id, const QRect& geometry);
    ~CONTROL() override;
    CONTROL(const CONTROL&) = delete;
    CONTROL& operator=(const CONTROL&) = delete;

    virtual std::string CLASSNAME() const { return "CONTROL"; }

    WINDOW* OWNER() const { return owner_; }
    int CONTROLID() const { return id_; }
    const std::string& NAMESYM() const { return name_; }
    void NAMESYM(const std::string& name) { name_ = name; }
    const ::HYPERLABEL& HYPERLABEL() const { return hyperlabel_; }
    void HYPERLABEL(const ::HYPERLABEL& label);

    QWidget* qwidget() const { return widget_.data(); }
    QWidget* HANDLE() const { return widget_.data(); }

    virtual std::string CAPTION() const;
    virtual void CAPTION(const std::string& caption);

    // ISENABLE: the control's window lacks WS_DISABLED.
    bool ISENABLE() const;
    virtual void ENABLE();
    virtual void DISABLE();
    void SHOW();
    void HIDE();
    bool ISVISIBLE() const;
    void SETFOCUS();
    bool HASFOCUS() const;

    QPoint ORIGIN() const;
    void ORIGIN(const QPoint& p);
    QSize SIZE() const;
    void SIZE(const QSize& s);

    uint32_t STYLE() const;
    uint32_t EXSTYLE() const { return exstyle_; }
    virtual void SETSTYLE(uint32_t mask, bool on = true);
    void SETEXSTYLE(uint32_t mask, bool on = true);
    bool HASSTYLE(uint32_t mask) const;
    bool HASSTYLEEX(uint32_t mask) const;

    // REDRAWCONTROL: invalidates the whole control.
    void REDRAWCONTROL(bool erase = false);

    const BRUSH& BACKGROUND() const { return background_; }
    virtual void BACKGROUND(const BRUSH& brush);

    // Messages of the control (keys arrive as WM_KEYDOWN, WM_KEYUP, WM_CHAR). A control
    // that overrides it and does not hand a message on to this base consumes it.
    virtual intptr_t DISPATCH(Event& event);

    // ---- hooks the window bases send when the control has them ----
    virtual Hook MEVENT_EDITCHANGE() { return Hook::Absent; }
    virtual Hook MEVENT_SETFOCUS() { return Hook::Absent; }
    virtual Hook MEVENT_KILLFOCUS() { return Hook::Absent; }
    virtual Hook MEVENT_SELCHANGE() { return Hook::Absent; }
    virtual Hook MEVENT_SPINNER(ControlEvent&) { return Hook::Absent; }
    virtual Hook CHECKAUTOWORDS() { return Hook::Absent; }
    virtual Hook DOCLICK() { return Hook::Absent; }
    virtual Hook ESCEXITCONTROL() { return Hook::Absent; }
    virtual Hook MOUSEENTER() { return Hook::Absent; }
    virtual Hook MOUSEEXIT() { return Hook::Absent; }
    virtual Hook CHECKSELECTION() { return Hook::Absent; }
    // The TRANSPARENT access of the program's fixed texts; none elsewhere.
    virtual std::optional<bool> TRANSPARENT() const { return std::nullopt; }

    // The control's value as any value (edits their text, check boxes and radio
    // buttons their state, lists the selected value; nil for the others). The
    // program's typed controls answer their typed VALUE.
    virtual Value control_value() const { return Value(); }

    // ---- read-only state of the controls that have one (edits, and the program's
    // lists, combo boxes, check boxes and radio buttons) ----
    virtual bool HASREADONLY() const { return false; }
    virtual bool READONLY() const { return false; }
    virtual void READONLY(bool) {}

    // ---- key rules of the application's key pre-processing ----
    virtual bool TRAPENTERKEY() const { return true; }
    virtual bool TRAPCURSORKEY() const { return true; }
    // Kinds of control that keep Enter / the cursor keys / Esc in any case.
    virtual bool keeps_enter_key() const { return false; }
    virtual bool keeps_cursor_keys() const { return false; }
    virtual bool keeps_escape() const { return false; }

    // For the bridges.
    void detach_widget() { widget_ = nullptr; }

protected:
    // The subclass creates its widget on the owner's client widget and hands it here.
    void set_widget(QWidget* widget, const QRect& geometry);
    // Raises a control event on the owner (WM_COMMAND with the notification code).
    void notify_owner(uint32_t code);

    WINDOW* owner_;
    int id_;
    std::string name_;
    ::HYPERLABEL hyperlabel_;
    QPointer<QWidget> widget_;  // Qt may delete it with its window first
    uint32_t style_ = ws::CHILD | ws::VISIBLE | ws::TABSTOP;
    uint32_t exstyle_ = 0;
    BRUSH background_;
    bool background_set_ = false;

private:
    friend class kvgui::ControlBridge;
    bool passed_on_ = false;
};

class TEXTCONTROL : public CONTROL {
public:
    using CONTROL::CONTROL;
    std::string CLASSNAME() const override { return "TEXTCONTROL"; }
    // The text of a label, button or group box.
    std::string CAPTION() const override;
    void CAPTION(const std::string& caption) override;
    const COLOR& TEXTCOLOR() const { return textcolor_; }
    virtual void TEXTCOLOR(const COLOR& color);
    void BACKGROUND(const BRUSH& brush) override;
    using CONTROL::BACKGROUND;
    // STVENABLE: text colour (predefined colour 0 when none given), then clears
    // ES_READONLY and WS_DISABLED.
    void STVENABLE(std::optional<COLOR> color = std::nullopt);
    // STVDISABLE: text colour (predefined colour 1 when none given), then sets both.
    void STVDISABLE(std::optional<COLOR> color = std::nullopt);
    // BACKGROUNDEX: a brush, used as given.
    const BRUSH& BACKGROUNDEX(const BRUSH& brush);

protected:
    void apply_colors();
    COLOR textcolor_;
    bool textcolor_set_ = false;
};

class EDIT : public TEXTCONTROL {
public:
    using TEXTCONTROL::TEXTCONTROL;
    std::string CLASSNAME() const override { return "EDIT"; }
    virtual std::string TEXTVALUE() const = 0;
    virtual void TEXTVALUE(const std::string& text) = 0;
    std::string CAPTION() const override { return TEXTVALUE(); }
    void CAPTION(const std::string& text) override { TEXTVALUE(text); }
    Value control_value() const override { return Value(TEXTVALUE()); }
    bool HASREADONLY() const override { return true; }
    bool READONLY() const override { return HASSTYLE(ws::ES_READONLY); }
    void READONLY(bool on) override { SETSTYLE(ws::ES_READONLY, on); }
};

class SINGLELINEEDIT : public EDIT {
public:
    SINGLELINEEDIT(WINDOW* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "SINGLELINEEDIT"; }
    std::string TEXTVALUE() const override;
    void TEXTVALUE(const std::string& text) override;
    void SETSTYLE(uint32_t mask, bool on = true) override;
    void SELECTALL();
    QLineEdit* line_edit() const;
};

class MULTILINEEDIT : public EDIT {
public:
    MULTILINEEDIT(WINDOW* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "MULTILINEEDIT"; }
    std::string TEXTVALUE() const override;
    void TEXTVALUE(const std::string& text) override;
    void SETSTYLE(uint32_t mask, bool on = true) override;
    bool keeps_enter_key() const override { return true; }
    bool keeps_cursor_keys() const override { return true; }
    QPlainTextEdit* text_edit() const;
};

class FIXEDTEXT : public TEXTCONTROL {
public:
    FIXEDTEXT(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    std::string CLASSNAME() const override { return "FIXEDTEXT"; }
    QLabel* label() const;
};

class GROUPBOX : public TEXTCONTROL {
public:
    GROUPBOX(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    std::string CLASSNAME() const override { return "GROUPBOX"; }
};

class BUTTON : public TEXTCONTROL {
public:
    using TEXTCONTROL::TEXTCONTROL;
    std::string CLASSNAME() const override { return "BUTTON"; }
    QAbstractButton* button() const;
};

class PUSHBUTTON : public BUTTON {
public:
    PUSHBUTTON(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    std::string CLASSNAME() const override { return "PUSHBUTTON"; }
    // Enter on a focused push button presses it.
    bool keeps_enter_key() const override { return true; }
    void CLICK();
};

class CHECKBOX : public BUTTON {
public:
    CHECKBOX(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    std::string CLASSNAME() const override { return "CHECKBOX"; }
    bool CHECKED() const;
    virtual void CHECKED(bool on);
    Value control_value() const override { return Value(CHECKED()); }
};

class RADIOBUTTON : public BUTTON {
public:
    RADIOBUTTON(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    std::string CLASSNAME() const override { return "RADIOBUTTON"; }
    bool PRESSED() const;
    virtual void PRESSED(bool on);
    Value control_value() const override { return Value(PRESSED()); }
    bool keeps_cursor_keys() const override { return true; }
};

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
};

class LISTBOX : public BASELISTBOX {
public:
    LISTBOX(WINDOW* owner, int id, const QRect& geometry);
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

// A row of a list view: its 1-based number and its values by column name.
class LISTVIEWITEM : public OBJECT {
public:
    int ITEMINDEX = 0;
    int IMAGEINDEX = 0;
    std::map<std::string, std::string> values;
    std::string GETVALUE(const std::string& column) const;
    void SETVALUE(const std::string& column, const std::string& value) { values[column] = value; }
    // Colour values (RGB; -1 the default colour).
    long long number(const std::string& column, long long fallback = -1) const;
};

struct LISTVIEWCOLUMN {
    std::string name;     // NAMESYM
    std::string caption;
    int width = 10;       // in characters
    int alignment = 1;    // 1 left, 2 centred, other right
};

// A report-style list view. Rows are 1-based. The two colour columns
// LVITEMTEXTCOLOR and LVITEMBKCOLOR (hidden, -1 the default) colour a row.
class LISTVIEW : public CONTROL {
public:
    LISTVIEW(WINDOW* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "LISTVIEW"; }
    QTreeWidget* tree() const;

    void ADDCOLUMN(const LISTVIEWCOLUMN& column, int position = 0);
    const std::vector<LISTVIEWCOLUMN>& columns() const { return columns_; }
    int column_index(const std::string& name) const;  // -1 when missing
    int ADDITEM(const LISTVIEWITEM& item);             // answers the new row's number
    void DELETEITEM(int row);
    void DELETEALL();
    int ITEMCOUNT() const;
    int ITEMSPERPAGE() const;
    // ENSUREVISIBLE: scrolls so that the row is visible (partly visible accepted when
    // the flag is TRUE).
    void ENSUREVISIBLE(int row, bool partialOk = false);
    // The row's values (none for a number out of range) / written back, repainted.
    std::optional<LISTVIEWITEM> GETITEMATTRIBUTES(int row) const;
    void SETITEMATTRIBUTES(const LISTVIEWITEM& item);
    int SELECTEDCOUNT() const;
    int FIRSTSELECTED() const;  // 1-based, 0 none
    void SELECTITEM(int row, bool on = true);
    void FULLROWSELECT(bool on);
    void ITEMSPERPAGE_for_tests(int rows) { items_per_page_override_ = rows; }
    bool keeps_cursor_keys() const override { return true; }

private:
    void paint_row(QTreeWidgetItem* item, const LISTVIEWITEM& values);
    std::vector<LISTVIEWCOLUMN> columns_;
    int items_per_page_override_ = 0;
};

class TREEVIEWITEM : public OBJECT {
public:
    std::string NAMESYM;
    std::string TEXTVALUE;
    int IMAGEINDEX = 0;
    int SELECTEDIMAGEINDEX = 0;
    bool expanded = false;
    QTreeWidgetItem* node = nullptr;
};

class TREEVIEW : public CONTROL {
public:
    TREEVIEW(WINDOW* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "TREEVIEW"; }
    // Adds an item under a parent item (none: at the top); answers it.
    TREEVIEWITEM* ADDITEM(TREEVIEWITEM* parent, const std::string& name, const std::string& text);
    TREEVIEWITEM* item_by_name(const std::string& name) const;
    void SETITEMATTRIBUTES(TREEVIEWITEM* item);
    void EXPAND(TREEVIEWITEM* item, bool expanded);
    QTreeWidget* tree() const;
    bool keeps_cursor_keys() const override { return true; }

private:
    std::vector<std::unique_ptr<TREEVIEWITEM>> items_;
};

class TABCONTROL : public CONTROL {
public:
    TABCONTROL(WINDOW* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "TABCONTROL"; }
    // Appends a page (its widget is made here and answered).
    QWidget* APPENDTAB(const std::string& name, const std::string& caption);
    std::string SELECTEDTAB() const;
    void SELECTTAB(const std::string& name);
    void SETTABIMAGE(const std::string& name, int image);
    int TABIMAGE(const std::string& name) const;
    int TABCOUNT() const;
    QTabWidget* tabs() const;
    bool keeps_cursor_keys() const override { return true; }

private:
    std::vector<std::string> names_;
    std::map<std::string, int> images_;
    int last_index_ = -1;
};

class MONTHCALENDAR : public CONTROL {
public:
    MONTHCALENDAR(WINDOW* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "MONTHCALENDAR"; }
    Date SELECTION() const;
    void SELECTION(const Date& date);
    bool keeps_cursor_keys() const override { return true; }
    bool keeps_enter_key() const override { return true; }
};

class SPINNER : public CONTROL {
public:
    SPINNER(WINDOW* owner, int id, const QRect& geometry, bool vertical);
    std::string CLASSNAME() const override { return vertical_ ? "VERTICALSPINNER" : "HORIZONTALSPINNER"; }
    int POSITION() const;
    void POSITION(int position);
    void RANGE(int low, int high);
    bool vertical() const { return vertical_; }
    bool keeps_cursor_keys() const override { return true; }

private:
    bool vertical_;
};

class VERTICALSPINNER : public SPINNER {
public:
    VERTICALSPINNER(WINDOW* owner, int id, const QRect& geometry) : SPINNER(owner, id, geometry, true) {}
};

class HORIZONTALSPINNER : public SPINNER {
public:
    HORIZONTALSPINNER(WINDOW* owner, int id, const QRect& geometry) : SPINNER(owner, id, geometry, false) {}
};

class PROGRESSBAR : public CONTROL {
public:
    PROGRESSBAR(WINDOW* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "PROGRESSBAR"; }
    int POSITION() const;
    void POSITION(int position);
    void RANGE(int low, int high);
};

// VOGETVALUEE: the control's value when it is enabled, else the default.
Value VOGETVALUEE(const CONTROL* control, const Value& defaultValue);
// The style tests on a window handle (the widget of a window or control): TRUE when the
// style (extended style) ANDed with the mask, taken as a signed number, is above zero.
bool VOHASSTYLE(const QWidget* handle, uint32_t mask);
bool VOHASSTYLEEX(const QWidget* handle, uint32_t mask);
// ISEDITREADONLY: the edit (also the edit part of a combo box) is read-only.
bool ISEDITREADONLY(const QWidget* handle);
