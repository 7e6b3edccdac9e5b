/*
 * Holds a list's rows together with a 1-based current position, where 0 means no row. Assigning a
 * value looks up its row and moves the position, and both kinds of assignment end in the change
 * callback; adding or deleting rows does not call it. A fill swaps in new rows and can then pick
 * an initial row from the previous value, the stored default, the none value or row 1. The
 * functions at the end read and write that default as an integer through the callbacks of a
 * DefaultStore.
 */
#include "gui/list/value_list.h"

#include <algorithm>

#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox.h"

void ValueList::CURRENTITEMNO(int item) {
    // An out-of-range position becomes 0, and the callback runs even when the position did not
    // change.
    current_ = (item >= 1 && item <= ITEMCOUNT()) ? item : 0;
    notify(Change::Position);
}

Value ValueList::VALUE() const {
    if (current_ < 1 || current_ > ITEMCOUNT()) return {};
    return rows_[current_ - 1].value;
}

int ValueList::find_value(const Value& value) const {
    for (int i = 0; i < ITEMCOUNT(); ++i)
        if (rows_[i].value == value) return i + 1;
    // Positions start at 1, so 0 is free to mean "not found" and callers can use the result as a
    // condition.
    return 0;
}

void ValueList::VALUE(const Value& value) {
    if (!value.is_nil()) {
        if (int n = find_value(value)) current_ = n;
    }
    // The test is on the shown text, not the position, so a row with blank text also gives way to
    // row 1, even if the lookup above has just chosen it.
    if (NOTALLOWEMPTY && rt::alltrim(TEXTVALUE()).empty()) current_ = ITEMCOUNT() > 0 ? 1 : 0;
    notify(Change::Value);
}

std::string ValueList::TEXTVALUE() const { return GETITEMTEXT(current_); }

std::string ValueList::GETITEMTEXT(int item) const {
    if (item < 1 || item > ITEMCOUNT()) return {};
    return rows_[item - 1].text;
}

Value ValueList::GETITEMVALUE(int item) const {
    if (item < 1 || item > ITEMCOUNT()) return {};
    return rows_[item - 1].value;
}

uint32_t ValueList::GETITEMDATA(int item) const {
    // 0 is also the data word of a row that never got one, so the answer does not tell whether the
    // row exists.
    if (item < 1 || item > ITEMCOUNT()) return 0;
    return rows_[item - 1].data;
}

void ValueList::SETITEMDATA(int item, uint32_t data) {
    if (item >= 1 && item <= ITEMCOUNT()) rows_[item - 1].data = data;
}

int ValueList::ADDITEM(const std::string& text, std::optional<Value> value) {
    rows_.push_back({text, value ? *value : Value(text)});
    return ITEMCOUNT();
}

bool ValueList::DELETEITEM(int item) {
    if (item < 1 || item > ITEMCOUNT()) return false;
    rows_.erase(rows_.begin() + (item - 1));
    // The position follows its row: with row 3 current, deleting row 1 leaves 2, and deleting row
    // 3 leaves 0.
    if (current_ == item) current_ = 0;
    else if (current_ > item) --current_;
    return true;
}

void ValueList::DELETEALL() {
    rows_.clear();
    current_ = 0;
}

bool ValueList::DELETEITEMBYVALUE(const Value& value) {
    const int n = find_value(value);
    return n == 0 ? true : DELETEITEM(n);
}

bool ValueList::ISVALUEEXIST(const Value& value) const { return find_value(value) != 0; }

bool ValueList::ISMATCHEDITEMVALUE(bool enabled) const {
    if (!enabled) return true;
    const Value v = VALUE();
    return !v.is_nil() && !rows_.empty() && find_value(v) != 0;
}

// With no row current this goes to row 1; in an empty list, row 1 is out of range and the position
// stays 0.
void ValueList::SELECTNEXTITEM() { CURRENTITEMNO(current_ >= ITEMCOUNT() ? 1 : current_ + 1); }

int ValueList::find_prefix(const std::string& text) const {
    const std::string t = rt::upper(text);
    for (int i = 0; i < ITEMCOUNT(); ++i) {
        const std::string r = rt::upper(rows_[i].text);
        // A row shorter than the text cannot match, while an empty text matches row 1.
        if (r.compare(0, t.size(), t) == 0) return i + 1;
    }
    return 0;
}

void ValueList::FILLUSING(const ListRows& rows, const FillArgs& a) {
    // These overrides stay in the object, so later fills and INITVALUE use them too.
    if (a.none_text) NONETEXT = *a.none_text;
    if (a.none_value) NONEVALUE = *a.none_value;
    ListRows copy = rows;  // the caller's rows stay as they are
    bool init = a.init_value;
    Value restore;
    if (init) {
        // The old value must be taken before the rows are replaced. A text value turns the initial
        // selection off, so the fill ends with no current row; a number is looked up again in the
        // new rows.
        const Value cur = VALUE();
        if (cur.is_text()) {
            init = false;
        } else if (cur.is_number()) {
            restore = cur;
        } else if (kind_ == Kind::Combo) {
            const int32_t n = read_default().value_or(-1);
            restore = n != -1 ? Value(n) : a.default_value;
        } else {
            restore = a.default_value;
        }
    }
    // The none row goes in before the exclusion, so excluding NONEVALUE removes it as well.
    if (a.put_none) copy.insert(copy.begin(), ListRow{NONETEXT, Value(NONEVALUE)});
    std::erase_if(copy, [&](const ListRow& r) {
        return std::find(a.exclude.begin(), a.exclude.end(), r.value) != a.exclude.end();
    });
    rows_ = std::move(copy);
    // Reset without the callback; a fill without initial selection therefore reports nothing.
    current_ = 0;
    if (init) {
        // If no new row holds the restored value, the position can still be 0 and INITVALUE then
        // chooses.
        if (!restore.is_nil()) VALUE(restore);
        INITVALUE();
    }
}

void ValueList::FILLUSING(const ListRows& rows) { FILLUSING(rows, FillArgs{}); }

Value ValueList::VALUEDEFAULT() {
    const std::optional<int32_t> stored = read_default();
    if (kind_ == Kind::Combo) {
        // -1 stands for "no default" in a combo box; a list box returns a stored -1 like any other
        // number.
        if (stored && *stored != -1) return Value(*stored);
        // This query can change the selection and trigger the callback.
        if (current_ == 0) CURRENTITEMNO(1);
        return VALUE();
    }
    if (stored) return Value(*stored);
    return Value(static_cast<int32_t>(VALUE().number()));
}

void ValueList::INITVALUE() {
    // A row already chosen is kept. Below, each attempt runs only while no row is current, and
    // each one reports its own change. Under NOTALLOWEMPTY the first assignment already falls back
    // to row 1 in a non-empty list, which ends the sequence.
    if (current_ != 0) return;
    if (kind_ == Kind::Combo) {
        const int32_t n = read_default().value_or(-1);
        if (n != -1) VALUE(Value(n));
        if (current_ == 0) VALUE(Value(NONEVALUE));
    } else {
        VALUE(Value(NONEVALUE));
        if (current_ == 0) VALUE(VALUEDEFAULT());
    }
    if (current_ == 0) CURRENTITEMNO(1);
}

void ValueList::INITREGVALUE() {
    // Unlike INITVALUE, this replaces an existing selection when a row holds the stored default.
    VALUE(VALUEDEFAULT());
    if (current_ == 0) VALUE(Value(NONEVALUE));
    if (current_ == 0) CURRENTITEMNO(1);
}

// ------------------------------------------------ stored default of a combo box

namespace {
const char* const kValueName = "Value";
const char* const kBoxTitle = "ComboBox";
}  // namespace

DefaultStore registry_default_store(const std::string& controlKey) {
    DefaultStore s;
    s.key = controlKey;
    s.write = [](const std::string& key, int32_t value) {
        // The key must exist before the value is written; the first non-zero code is returned.
        const int32_t rc = KVREGCREATEKEY(key);
        if (rc != 0) return rc;
        return KVREGWRITEINT(key, kValueName, value);
    };
    s.read = [](const std::string& key) -> std::optional<int32_t> {
        const int32_t v = KVREGGETINT(key, kValueName);
        // Success is asked separately because the returned integer alone cannot mark a failed
        // read.
        if (!KVREGSUCCESS()) return std::nullopt;
        return v;
    };
    return s;
}

std::optional<int32_t> read_stored_default(const DefaultStore& store) {
    if (store.key.empty() || !store.read) return std::nullopt;
    return store.read(store.key);
}

static void report_write_failure(const DefaultStore& store, int32_t rc) {
    const bool en = LANGUAGEGET() == 2;
    BOXERROR(nullptr, std::string(en ? "The default value could not be stored in the registry key "
                                     : "Nilai default tidak dapat disimpan di kunci registry ") +
                          "\"" + kvreg_path(store.key) + "\" (" + std::to_string(rc) + ").");
}

bool store_combo_default(const DefaultStore& store, const Value& value, const std::string& refusalText,
                         const std::string& caption, const std::string& textValue, bool showMessage) {
    // A refusal text or a non-numeric value ends the call before anything is written.
    if (!refusalText.empty()) {
        BOXERROR(nullptr, refusalText);
        return false;
    }
    if (!value.is_number()) {
        BOXINFO(nullptr, kBoxTitle,
                "COMBOBOX: " + caption + "\r\n" +
                    "Tidak bisa set as default, karena tipe data selain numeric,\r\n"
                    "tidak ada fasilitas Set As Default!");
        return false;
    }
    // A store without a writer counts as a failed write with code -1.
    const int32_t rc = store.write ? store.write(store.key, static_cast<int32_t>(value.number())) : -1;
    if (rc != 0) {
        report_write_failure(store, rc);
        return false;
    }
    // The flag silences only the success box; refusals and errors are still shown.
    if (showMessage)
        BOXINFO(nullptr, kBoxTitle,
                "COMBOBOX: " + caption + "\r\nCurrent Value set as default !\r\n" + textValue);
    return true;
}

bool reset_combo_default(const DefaultStore& store, const std::string& caption) {
    // The value is overwritten with -1, not deleted, so a later read succeeds and a combo box
    // takes it as no default.
    const int32_t rc = store.write ? store.write(store.key, -1) : -1;
    if (rc != 0) {
        report_write_failure(store, rc);
        return false;
    }
    BOXINFO(nullptr, kBoxTitle,
            "COMBOBOX: " + caption + "\r\n" +
                (LANGUAGEGET() == 2 ? "Default Value was reset !" : "Default Value telah direset!"));
    return true;
}

std::string setdefault_menu_text() {
    return LANGUAGEGET() == 2 ? "Set As Default Value  (Ctrl+Shift+F8)" : "Set Sebagai Default  (Ctrl+Shift+F8)";
}

std::string resetdefault_menu_text() { return "Reset Default Value"; }
