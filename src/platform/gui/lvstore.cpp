/*
 * Gives values their shown text and keeps a list's columns and rows apart from any widget. Callers
 * fill a LISTVIEWITEM, make_row packs it into a row indexed by slot, and item or item_with_texts
 * unpacks it again. Reads turn a name into its slot and look there in the row; a text set by the
 * caller wins over the text of the value. Row changes pass through own_rows, which first copies
 * rows that another store shares.
 */
#include "platform/gui/lvstore.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/runtime/date_text.h"
#include "platform/runtime/number_text.h"

namespace {
// Handed out by reference when a row has no value, so it has to outlive the calls; a local would
// leave the caller a dangling reference.
const Value kNil;

// Red goes in the low byte, green in the next, blue above: 255, 128, 0 gives 255 + 128 * 256 =
// 33023. If only one of green and blue is given, the other counts as 0.
long long colour_of(long long redOrColor, std::optional<int> green, std::optional<int> blue) {
    if (redOrColor == -1) return -1;
    if (!green && !blue) return redOrColor;
    return (redOrColor & 0xFF) | ((green.value_or(0) & 0xFF) << 8) | ((blue.value_or(0) & 0xFF) << 16);
}
}  // namespace

std::string lv_value_text(const Value& v) {
    switch (v.type()) {
    case Value::Type::Text: return v.text();
    case Value::Type::Number: {
        const double n = v.number();
        if (n == static_cast<double>(static_cast<long long>(n)) && n > -1e15 && n < 1e15)
            return rt::str_int(static_cast<long long>(n));
        return rt::str(n);
    }
    case Value::Type::Date: return rt::dtoc(v.date());
    case Value::Type::Logical: return v.logical() ? ".T." : ".F.";
    default: return {};
    }
}

// ---------------------------------------------------------------- LISTVIEWITEM

Value LISTVIEWITEM::GETVALUE(const std::string& column) const {
    auto it = values.find(column);
    return it == values.end() ? Value() : it->second;
}

std::string LISTVIEWITEM::GETTEXT(const std::string& column) const {
    auto t = texts.find(column);
    if (t != texts.end()) return t->second;
    auto it = values.find(column);
    return it == values.end() ? std::string() : lv_value_text(it->second);
}

// The text is fixed here: a later SETVALUE leaves it standing, and GETTEXT goes on answering it.
void LISTVIEWITEM::SETVALUETEXT(const Value& value, const std::string& column) {
    values[column] = value;
    texts[column] = lv_value_text(value);
}

long long LISTVIEWITEM::number(const std::string& column, long long fallback) const {
    auto it = values.find(column);
    if (it == values.end()) return fallback;
    const Value& v = it->second;
    if (v.is_number()) return static_cast<long long>(v.number());
    if (!v.is_text() || v.text().empty()) return fallback;
    const char* s = v.text().c_str();
    char* end = nullptr;
    // strtoll does not clear errno on success, so an old error would pass for an overflow. "12abc"
    // gives 12; a text with no leading number gives the fallback.
    errno = 0;
    long long n = std::strtoll(s, &end, 10);
    return (end == s || errno != 0) ? fallback : n;
}

void LISTVIEWITEM::TEXTCOLORRGB(long long redOrColor, std::optional<int> green, std::optional<int> blue) {
    values["LVITEMTEXTCOLOR"] = Value(colour_of(redOrColor, green, blue));
}

void LISTVIEWITEM::BKCOLORRGB(long long redOrColor, std::optional<int> green, std::optional<int> blue) {
    values["LVITEMBKCOLOR"] = Value(colour_of(redOrColor, green, blue));
}

// ---------------------------------------------------------------- LvStore

uint32_t LvStore::slot(const std::string& name) {
    auto it = slots_.find(name);
    if (it != slots_.end()) return it->second;
    // The next slot is the number of names so far. Names are not removed with their column, so the
    // slots stored in rows stay right.
    const auto s = static_cast<uint32_t>(names_.size());
    names_.push_back(name);
    slots_.emplace(name, s);
    return s;
}

std::optional<uint32_t> LvStore::find_slot(const std::string& name) const {
    auto it = slots_.find(name);
    if (it == slots_.end()) return std::nullopt;
    return it->second;
}

int LvStore::column_index(const std::string& name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == name) return static_cast<int>(i);
    return -1;
}

void LvStore::insert_column(int index, const LISTVIEWCOLUMN& c) {
    slot(c.name);
    if (index < 0 || index > column_count()) index = column_count();
    columns_.insert(columns_.begin() + index, c);
}

void LvStore::remove_column(int index) {
    if (index < 0 || index >= column_count()) return;
    // Rows keep the value in the column's slot, so a column inserted later under the same name
    // shows it again, unless the row was rewritten meanwhile.
    columns_.erase(columns_.begin() + index);
}

LvStoredRow LvStore::make_row(const LISTVIEWITEM& item) {
    LvStoredRow r;
    // The highest column slot sets the length: columns in slots 0 and 4 give 5 values, with 1 to 3
    // left nil.
    uint32_t top = 0;
    for (const auto& c : columns_) top = std::max(top, slot(c.name) + 1);
    r.values.resize(top);
    for (const auto& c : columns_) {
        const uint32_t s = slot(c.name);
        auto v = item.values.find(c.name);
        if (v != item.values.end()) r.values[s] = v->second;
        auto t = item.texts.find(c.name);
        if (t != item.texts.end()) {
            bool known = false;
            for (const auto& [ts, _] : r.texts) known = known || ts == s;
            if (!known) r.texts.emplace_back(s, t->second);
        }
    }
    r.image = item.IMAGEINDEX;
    r.overlay = item.OVERLAYIMAGEINDEX;
    r.state = item.STATEIMAGEINDEX;
    r.disabled = item.DISABLED;
    return r;
}

void LvStore::insert_row(int index, LvStoredRow row) {
    if (index < 0 || index > row_count()) index = row_count();
    std::vector<LvStoredRow>& rows = own_rows();
    rows.insert(rows.begin() + index, std::move(row));
}

void LvStore::remove_row(int index) {
    // Tested before own_rows, so a refused call copies nothing and shared rows stay shared.
    if (index < 0 || index >= row_count()) return;
    std::vector<LvStoredRow>& rows = own_rows();
    rows.erase(rows.begin() + index);
}

void LvStore::move_row(int from, int to) {
    if (from < 0 || from >= row_count() || to < 0 || to >= row_count() || from == to) return;
    std::vector<LvStoredRow>& rows = own_rows();
    LvStoredRow r = std::move(rows[static_cast<size_t>(from)]);
    // `to` is the index the row has afterwards: moving A from 0 to 2 in A B C D leaves B C D, then
    // B C A D.
    rows.erase(rows.begin() + from);
    rows.insert(rows.begin() + to, std::move(r));
}

const Value& LvStore::value_at(int i, uint32_t s) const {
    if (s == row_number_slot_) {
        // One member serves all rows, so the returned reference changes with the next row number
        // asked for; copy the value to keep it.
        number_value_ = Value(std::to_string(i + 1) + ".");
        return number_value_;
    }
    const LvStoredRow& r = row(i);
    // A row made before a column was added may be shorter than the slot, and then reads as nil.
    return s < r.values.size() ? r.values[s] : kNil;
}

const Value& LvStore::value(int i, const std::string& name) const {
    auto s = find_slot(name);
    return s ? value_at(i, *s) : kNil;
}

void LvStore::set_value(int i, const std::string& name, const Value& v) {
    const uint32_t s = slot(name);
    LvStoredRow& r = row_to_change(i);
    if (r.values.size() <= s) r.values.resize(s + 1);
    r.values[s] = v;
    // A text set earlier would hide the new value, so it is dropped and text_at falls back to the
    // value's own text.
    for (auto it = r.texts.begin(); it != r.texts.end(); ++it)
        if (it->first == s) {
            r.texts.erase(it);
            break;
        }
}

std::string LvStore::text_at(int i, uint32_t s) const {
    if (s == row_number_slot_) return std::to_string(i + 1) + ".";
    const LvStoredRow& r = row(i);
    for (const auto& [ts, t] : r.texts)
        if (ts == s) return t;
    return lv_value_text(value_at(i, s));
}

std::string LvStore::text(int i, const std::string& name) const {
    auto s = find_slot(name);
    return s ? text_at(i, *s) : std::string();
}

LISTVIEWITEM LvStore::item(int i) const {
    LISTVIEWITEM it;
    const LvStoredRow& r = row(i);
    it.ITEMINDEX = i + 1;
    for (const auto& c : columns_) {
        auto s = find_slot(c.name);
        if (s && !it.values.count(c.name)) it.values[c.name] = value_at(i, *s);
    }
    it.IMAGEINDEX = r.image;
    it.OVERLAYIMAGEINDEX = r.overlay;
    it.STATEIMAGEINDEX = r.state;
    it.DISABLED = r.disabled;
    return it;
}

LISTVIEWITEM LvStore::item_with_texts(int i) const {
    LISTVIEWITEM it = item(i);
    for (const auto& c : columns_) {
        auto s = find_slot(c.name);
        if (s) it.texts[c.name] = text_at(i, *s);
    }
    return it;
}

void LvStore::write_item(int i, const LISTVIEWITEM& item) {
    LvStoredRow fresh = make_row(item);
    LvStoredRow& r = row_to_change(i);
    // Fields are moved one by one because make_row leaves ID, order, colours and font at their
    // defaults; assigning the whole row would wipe them.
    r.values = std::move(fresh.values);
    r.texts = std::move(fresh.texts);
    r.image = fresh.image;
    r.overlay = fresh.overlay;
    r.state = fresh.state;
    r.disabled = fresh.disabled;
}
