#pragma once

// The rows of a list box or combo box and the rules that fill them and pick the current
// row, kept apart from any widget: a row is a shown text and a stored value, and windows
// read and set the value, never the position.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/value.h"

struct ListRow {
    std::string text;
    Value value;
    uint32_t data = 0;  // the row's data word, for lists that draw their rows
};
using ListRows = std::vector<ListRow>;

// A registry default as read: nothing when the read failed (no key, no value).
using StoredDefault = std::function<std::optional<int32_t>()>;

class ValueList {
public:
    // The two initial-selection orders: a combo box tries the stored default before the
    // none value, a list box the none value first.
    enum class Kind { Combo, List };
    // What a change came from: a value assignment or a position set by number.
    enum class Change { Value, Position };

    explicit ValueList(Kind kind) : kind_(kind) {}

    Kind kind() const { return kind_; }
    const ListRows& rows() const { return rows_; }
    int ITEMCOUNT() const { return static_cast<int>(rows_.size()); }

    // 1-based position of the current row, 0 for none.
    int CURRENTITEMNO() const { return current_; }
    // Any position out of range leaves no row current. Reported as a position change.
    void CURRENTITEMNO(int item);
    // Follows a row the user picked in the widget; tells nobody.
    void follow_current(int item) { current_ = (item >= 1 && item <= ITEMCOUNT()) ? item : 0; }

    // The current row's value; NIL when no row is current.
    Value VALUE() const;
    // Makes the first row holding this value current (a value no row has changes
    // nothing); with NOTALLOWEMPTY a blank or missing selection falls back to row 1.
    // Reported once as a value change.
    void VALUE(const Value& value);
    // The shown text of the current row, empty when none is current.
    std::string TEXTVALUE() const;
    std::string GETITEMTEXT(int item) const;
    Value GETITEMVALUE(int item) const;
    uint32_t GETITEMDATA(int item) const;
    void SETITEMDATA(int item, uint32_t data);

    // A row added with only a text has that text as its value.
    int ADDITEM(const std::string& text, std::optional<Value> value = std::nullopt);
    bool DELETEITEM(int item);
    void DELETEALL();
    // Deletes the first row holding the value; TRUE also when no row holds it.
    bool DELETEITEMBYVALUE(const Value& value);
    bool ISVALUEEXIST(const Value& value) const;
    // TRUE for a disabled control; otherwise whether some row holds the current value.
    bool ISMATCHEDITEMVALUE(bool enabled) const;
    // After the last row comes the first.
    void SELECTNEXTITEM();
    // Position of the first row whose text begins with the text, letter case ignored; 0 none.
    int find_prefix(const std::string& text) const;
    int find_value(const Value& value) const;

    struct FillArgs {
        bool init_value = false;
        bool put_none = false;
        std::vector<Value> exclude;
        Value default_value;  // NIL when not given
        std::optional<std::string> none_text;
        std::optional<int32_t> none_value;
    };
    // Replaces the rows by a copy of the caller's, with the none row first and the
    // excluded values left out; with init_value restores the previous value first and
    // then picks an initial row.
    void FILLUSING(const ListRows& rows, const FillArgs& args);
    void FILLUSING(const ListRows& rows);
    // Picks a row when none is current, in the order of the kind.
    void INITVALUE();
    // Combo only: applies the stored default when the control gets its name.
    void INITREGVALUE();
    // The combo's VALUEDEFAULT: the stored default, else the current value after row 1
    // was made current when none was. The list box's: the stored default, else the
    // current value as an integer.
    Value VALUEDEFAULT();

    std::string NONETEXT = "---";
    int32_t NONEVALUE = 0;
    bool NOTALLOWEMPTY = false;

    // The registry default of the control; none by default.
    StoredDefault stored_default;
    // Told once per assignment (value or position) made through this object.
    std::function<void(Change)> on_change;

private:
    void notify(Change c) {
        if (on_change) on_change(c);
    }
    std::optional<int32_t> read_default() const {
        return stored_default ? stored_default() : std::nullopt;
    }

    Kind kind_;
    ListRows rows_;
    int current_ = 0;
};

// ------------------------------------------------ stored default of a combo box

// Where a default is kept: the DWORD "Value" under the control's key. The writer answers
// the registry's error code (0 for success); tests replace it to make a write fail.
struct DefaultStore {
    std::string key;  // the control's registry key
    std::function<int32_t(const std::string& key, int32_t value)> write;  // KVREG by default
    std::function<std::optional<int32_t>(const std::string& key)> read;   // KVREG by default
};
DefaultStore registry_default_store(const std::string& controlKey);
// The stored default read from the registry: nothing when it cannot be read.
std::optional<int32_t> read_stored_default(const DefaultStore& store);

// Stores the value as the default and tells the user; refuses when a refusal text is
// set (shown as an error) or the value is not a number; a failing write is reported
// with the key and nothing else is said. Answers whether the default was stored.
bool store_combo_default(const DefaultStore& store, const Value& value, const std::string& refusalText,
                         const std::string& caption, const std::string& textValue, bool showMessage = true);
// Writes -1 (no default) and tells the user; a failing write is reported instead.
bool reset_combo_default(const DefaultStore& store, const std::string& caption);

// Context-menu texts of the two default commands, in the current language.
std::string setdefault_menu_text();
std::string resetdefault_menu_text();
