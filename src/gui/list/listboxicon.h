#pragma once

// The icon list box, whose rows show a small icon and text columns at pixel positions
// the window sets (each row may carry its own font), the grouping list box that
// drives a grouped list view, and the list and combo boxes that fill themselves
// through an operation of a subclass (with a none-row switch, F12 opening the data
// behind the rows).

#include <QFont>
#include <QIcon>
#include <QRect>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/list/combobox.h"

class ICON;

// ---------------------------------------------------------------- row layout

// The columns of a row text: the text up to each tab, while what is left is not
// blank. Two tabs in a row give an empty column.
std::vector<std::string> iconlist_columns(const std::string& text);

struct IconRowLayout {
    std::optional<QRect> icon;                       // where the icon goes, none without one
    std::vector<std::pair<int, std::string>> texts;  // x position and text of each column
    int y = 0;                                       // top of the text of every column
};

// Where a row's icon and columns go: the icon at (left + 2, top + 2) in its size;
// column 1 at iconWidth + 9 (3 without an icon width), column i at tabs[i - 2] when
// given, else at i x 25; the text centred on the row for a font `fontHeight` high.
IconRowLayout iconlist_layout(const std::string& text, const QRect& row, bool hasIcon, int iconWidth,
                              int iconHeight, const std::vector<int>& tabs, int fontHeight);

// ---------------------------------------------------------------- icon list box

class _LISTBOXICON : public _LISTBOX {
public:
    _LISTBOXICON(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    ~_LISTBOXICON() override;
    std::string CLASSNAME() const override { return "_LISTBOXICON"; }

    // Adds a row with icon number `icon` (1 to 9; none when NOICON is set) and, when
    // given, a font of its own. Answers the row's position.
    int ADDITEM(const std::string& text, const Value& value) override { return ADDITEM(text, value, 1); }
    int ADDITEM(const std::string& text, const Value& value, int icon, const QFont* font = nullptr);
    using _LISTBOX::ADDITEM;
    // Replaces the rows: each gets icon 1 (none with NOICON) and no font.
    void FILLUSINGEX(const ListRows& rows);
    // The list box's filling (none row, exclusions, restore); every row gets icon 1
    // (none with NOICON) and no font.
    void FILLUSING(const ListRows& rows, const ValueList::FillArgs& args);
    void FILLUSING(const ListRows& rows) { FILLUSING(rows, ValueList::FillArgs{}); }
    // Empties the rows and the row fonts.
    void CLEAR();

    // The icon of a number: 0 none, 1 to 9 the list's icons; any other number is a
    // fault of the caller and ends the program with a message.
    QIcon IMAGEHANDLE(int imageIndex) const;
    void NOICON(bool on);
    bool NOICON() const { return noicon_; }
    // Replaces picture `imageIndex` (1 to 9) of the list's pictures; other numbers
    // change nothing.
    void REPLACEICON(int imageIndex, std::unique_ptr<ICON> icon);
    // The width the rows can be scrolled over sideways (0: the list's own width).
    void HORIZONTALEXTENT(int pixels);
    int HORIZONTALEXTENT() const { return hextent_; }
    // Column positions in pixels: element k places column k + 2.
    const std::vector<int>& SETTABS(const std::vector<int>& tabs);
    // `count` positions from `start`, `step` apart (one position for a count of 1 or less).
    void AUTOSETTABS(int start, int step, int count);
    // A ruler row: "T", then a tab and the last digit of each column number.
    void SHOWTABS(int columns);
    // The row's icon number and font number (1-based in AFONTS, 0 none).
    int row_icon(int item) const { return static_cast<int>(rows().GETITEMDATA(item) & 0xFFFF); }
    int row_font(int item) const { return static_cast<int>(rows().GETITEMDATA(item) >> 16); }
    // The layout of row `item` (1-based) in a row rectangle.
    IconRowLayout row_layout(int item, const QRect& row) const;

    std::vector<QFont> AFONTS;
    std::vector<int> ASETCOLUMNTABS;
    int ICONWIDTH = 16;
    int ICONHEIGHT = 16;

protected:
    void sync_widget() override;

private:
    std::vector<std::unique_ptr<ICON>> icons_;
    bool noicon_ = false;
    int hextent_ = 0;
};

// What a grouping list box drives: the grouped list view shows the group of a number.
class LbGroupTarget {
public:
    virtual ~LbGroupTarget() = default;
    virtual void LBGROUPSELECT(int group) = 0;
};

class _LBGROUPING : public _LISTBOXICON {
public:
    using _LISTBOXICON::_LISTBOXICON;
    ~_LBGROUPING() override { LVGROUPINGLB = nullptr; }
    std::string CLASSNAME() const override { return "_LBGROUPING"; }
    // The list view shows the group of the new value, then the owner hears of the change.
    Hook MEVENT_SELCHANGE() override;
    LbGroupTarget* LVGROUPINGLB = nullptr;
};

// ---------------------------------------------------------------- self-filling lists

// The operations a self-filling list gets from its subclass: FILLITEMS rebuilds the
// rows (honouring PUTNONE), SHOWDATA opens the data behind them, CHECKNAMESYM runs
// before every refill when present.
class SelfFilling {
public:
    virtual ~SelfFilling() = default;
    virtual void FILLITEMS() {}
    virtual void SHOWDATA() {}
    virtual Hook CHECKNAMESYM() { return Hook::Absent; }
};

class _LISTBOXEDIT : public _LISTBOX, public SelfFilling {
public:
    _LISTBOXEDIT(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_LISTBOXEDIT"; }
    bool PUTNONE() const { return putnone_; }
    // Stores the switch; refills when the control is visible.
    void PUTNONE(bool on);
    // When visible: CHECKNAMESYM, then FILLITEMS.
    void REFRESH();
    // Shows the control, then REFRESH.
    void SHOW();
    Value VALUE() const { return ISVISIBLE() ? _LISTBOX::VALUE() : Value(0); }
    using _LISTBOX::VALUE;

private:
    bool putnone_ = false;
};

class _LISTBOXICONEDIT : public _LISTBOXICON, public SelfFilling {
public:
    _LISTBOXICONEDIT(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_LISTBOXICONEDIT"; }
    bool PUTNONE() const { return putnone_; }
    void PUTNONE(bool on);
    void REFRESH();
    // Shows the control, then REFRESH.
    void SHOW();
    Value VALUE() const { return ISVISIBLE() ? _LISTBOXICON::VALUE() : Value(0); }
    using _LISTBOXICON::VALUE;

private:
    bool putnone_ = false;
};

class _COMBOBOXEDIT : public _COMBOBOX, public SelfFilling {
public:
    _COMBOBOXEDIT(WINDOW* owner, int id, const QRect& geometry, const std::string& name, bool editable = false);
    std::string CLASSNAME() const override { return "_COMBOBOXEDIT"; }
    bool PUTNONE() const { return putnone_; }
    void PUTNONE(bool on);
    void REFRESH();
    // Shows the control, then REFRESH.
    void SHOW();
    Value VALUE() const { return ISVISIBLE() ? _COMBOBOX::VALUE() : Value(0); }
    using _COMBOBOX::VALUE;
    Value control_value() const override { return VALUE(); }

protected:
    void EDITFUNCTIONKEY(int key, bool pureF12) override;

private:
    bool putnone_ = false;
};

class _COMBOBOXLISTDB : public _COMBOBOX, public SelfFilling {
public:
    _COMBOBOXLISTDB(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_COMBOBOXLISTDB"; }
    bool PUTNONE() const { return putnone_; }
    void PUTNONE(bool on);
    Value VALUE() const { return ISVISIBLE() ? _COMBOBOX::VALUE() : Value(0); }
    using _COMBOBOX::VALUE;
    Value control_value() const override { return VALUE(); }

private:
    bool putnone_ = false;
};

class _LISTBOXLISTDB : public _LISTBOX, public SelfFilling {
public:
    using _LISTBOX::_LISTBOX;
    std::string CLASSNAME() const override { return "_LISTBOXLISTDB"; }
    bool PUTNONE() const { return putnone_; }
    void PUTNONE(bool on);
    // The selected row's value while visible; no value (NIL) while hidden.
    Value VALUE() const { return ISVISIBLE() ? rows().VALUE() : Value(); }
    using _LISTBOX::VALUE;
    Value control_value() const override { return VALUE(); }

private:
    bool putnone_ = false;
};
