#pragma once

// The row store of a list view: its columns and its rows, without any widget.
//
// A row keeps its raw values by column name and its own fields (ID, insertion order,
// image, check state, disabled flag, colours, font) by name, never by position after
// the values, so inserting or removing a column changes no row's ID or values. Names
// map to slots once and for good; a row holds a value per slot of the columns it was
// given, so a list of many rows costs only the values its columns hold.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QFont>

#include "platform/runtime/object.h"
#include "platform/runtime/value.h"

// The text a value shows when the row sets none: texts as they are, whole numbers
// without decimals, others in the runtime's plain form, dates in the date format, logicals ".T."/".F.".
std::string lv_value_text(const Value& v);

// A row of a list view as callers build and read it: the row's number (ITEMINDEX,
// from 1), its values and texts by column name and its state.
class LISTVIEWITEM : public OBJECT {
public:
    int ITEMINDEX = 0;
    int IMAGEINDEX = 0;
    int OVERLAYIMAGEINDEX = 0;
    int STATEIMAGEINDEX = 0;  // check box: 1 unchecked, 2 checked, 0 none
    bool DISABLED = false;
    bool SELECTED = false;
    bool FOCUSED = false;
    std::map<std::string, Value> values;
    std::map<std::string, std::string> texts;

    Value GETVALUE(const std::string& column) const;
    void SETVALUE(const std::string& column, const Value& value) { values[column] = value; }
    // The text set for the column, else the text of its value.
    std::string GETTEXT(const std::string& column) const;
    void SETTEXT(const std::string& column, const std::string& text) { texts[column] = text; }
    // SETVALUETEXT: the value and its text form.
    void SETVALUETEXT(const Value& value, const std::string& column);
    // A value read as a whole number (numbers, or texts holding one, as the colour
    // values are); the fallback for nil, empty or other values.
    long long number(const std::string& column, long long fallback = -1) const;
    // TEXTCOLORRGB / BKCOLORRGB: -1 resets (stores -1); one argument is the colour
    // itself; three are red, green and blue, each taken as a byte.
    void TEXTCOLORRGB(long long redOrColor, std::optional<int> green = std::nullopt,
                      std::optional<int> blue = std::nullopt);
    void BKCOLORRGB(long long redOrColor, std::optional<int> green = std::nullopt,
                    std::optional<int> blue = std::nullopt);
};

struct LvStoredRow;
// A sort comparison of a column: TRUE when the first row may stand before the second.
using LvRowCompare = std::function<bool(const LvStoredRow&, const LvStoredRow&)>;

// A column of a list view. Width in characters of the list's font; alignment code
// 1 left, 2 centred, any other value right. Colours and font of the column's cells
// (negative: none) go over the row's.
struct LISTVIEWCOLUMN {
    LISTVIEWCOLUMN() = default;
    LISTVIEWCOLUMN(std::string name_, std::string caption_, int width_ = 10, int alignment_ = 1)
        : name(std::move(name_)), caption(std::move(caption_)), width(width_), alignment(alignment_) {}
    std::string name;     // NAMESYM
    std::string caption;
    int width = 10;
    int alignment = 1;
    long long textColor = -1;
    long long bkColor = -1;
    std::shared_ptr<const QFont> font;
    LvRowCompare ascending;    // none: the default comparison of the values
    LvRowCompare descending;
    int headerImage = 0;       // image number of the header image list (0 none)
    bool headerImageLeft = false;
};

// A row as the store keeps it.
struct LvStoredRow {
    std::vector<Value> values;                             // by slot
    std::vector<std::pair<uint32_t, std::string>> texts;   // shown texts set by the caller, by slot
    double id = 0;
    long long order = 0;
    int image = 0;
    int overlay = 0;
    int state = 0;
    bool disabled = false;
    long long textColor = -1;  // negative: none
    long long bkColor = -1;
    std::shared_ptr<const QFont> font;
};

class LvStore {
public:
    // ---- names and columns ----
    uint32_t slot(const std::string& name);                     // made on first use
    std::optional<uint32_t> find_slot(const std::string& name) const;
    const std::vector<LISTVIEWCOLUMN>& columns() const { return columns_; }
    int column_count() const { return static_cast<int>(columns_.size()); }
    int column_index(const std::string& name) const;            // first of the name, -1 none
    LISTVIEWCOLUMN& column(int index) { return columns_[static_cast<size_t>(index)]; }
    const LISTVIEWCOLUMN& column(int index) const { return columns_[static_cast<size_t>(index)]; }
    void insert_column(int index, const LISTVIEWCOLUMN& c);     // index clamped; -1 appends
    void remove_column(int index);

    // The name whose value in every row is the row's number and a full stop ("1.",
    // "2.", ...), given as the row stands, so it never needs renumbering (empty: none).
    void row_number_name(const std::string& name) { row_number_name_ = name; row_number_slot_ = name.empty() ? UINT32_MAX : slot(name); }
    const std::string& row_number_name() const { return row_number_name_; }

    // ---- rows (index from 0) ----
    // The rows are shared with the copies of the store (a window action's kept state
    // copies no rows); they are copied when first changed while shared, so every change
    // goes through the *_to_change accessors or the calls below.
    int row_count() const { return static_cast<int>(rows_->size()); }
    const LvStoredRow& row(int i) const { return (*rows_)[static_cast<size_t>(i)]; }
    LvStoredRow& row_to_change(int i) { return own_rows()[static_cast<size_t>(i)]; }
    // A row from an item: the values and texts of the names that are columns now.
    LvStoredRow make_row(const LISTVIEWITEM& item);
    void insert_row(int index, LvStoredRow row);  // index clamped; -1 appends
    void remove_row(int index);
    void clear_rows() { rows_ = std::make_shared<std::vector<LvStoredRow>>(); }
    void move_row(int from, int to);
    void replace_rows(std::vector<LvStoredRow> rows) { rows_ = std::make_shared<std::vector<LvStoredRow>>(std::move(rows)); }
    const std::vector<LvStoredRow>& rows() const { return *rows_; }
    std::vector<LvStoredRow>& rows_to_change() { return own_rows(); }
    // TRUE when both stores hold the very same rows (neither changed them since one was
    // copied from the other).
    bool same_rows_as(const LvStore& other) const { return rows_ == other.rows_; }

    // The row's value / shown text under a name (nil / "" when none).
    const Value& value(int i, const std::string& name) const;
    const Value& value_at(int i, uint32_t slot) const;
    void set_value(int i, const std::string& name, const Value& v);
    std::string text(int i, const std::string& name) const;
    std::string text_at(int i, uint32_t slot) const;
    // The row as an item: the values of the columns (no texts), its number and state.
    LISTVIEWITEM item(int i) const;
    // The row with the texts it shows, as the control holds them.
    LISTVIEWITEM item_with_texts(int i) const;
    // Writes an item's values, texts and state over row i; ID, order, colours and
    // font stay.
    void write_item(int i, const LISTVIEWITEM& item);

private:
    std::vector<std::string> names_;
    std::unordered_map<std::string, uint32_t> slots_;
    std::vector<LISTVIEWCOLUMN> columns_;
    std::vector<LvStoredRow>& own_rows() {
        if (rows_.use_count() > 1) rows_ = std::make_shared<std::vector<LvStoredRow>>(*rows_);
        return *rows_;
    }
    std::shared_ptr<std::vector<LvStoredRow>> rows_ = std::make_shared<std::vector<LvStoredRow>>();
    std::string row_number_name_;
    uint32_t row_number_slot_ = UINT32_MAX;
    mutable Value number_value_;
};
