/*
 * Holds a table in memory as one vector per field and serves it by record number, by row of the
 * current order or by key. Orders are permutations of the record numbers; writes only mark them
 * dirty, and the sort waits until a row, a seek or a row number is asked for. Columns are shared
 * pointers, so a kept state costs no copying of rows. That rests on one rule: a column is changed
 * only through writable(), or its pointer is replaced.
 */
#include "platform/grid/arrayserver.h"

#include <algorithm>
#include <numeric>

#include "platform/runtime/text_case.h"


// Only the vector that suits the type is filled, and its length follows count_. Numbers, dates and
// logicals share the integer form, so one numeric sort serves all three.
struct BARRAYSERVER::Column {
    char type = 'C';
    std::vector<int64_t> n;  // N: ten-thousandths; D: Julian day; L: 0/1
    std::vector<std::string> s;  // C, M
    bool text() const { return type == 'C' || type == 'M'; }
    void resize(uint32_t count) { text() ? s.resize(count) : n.resize(count); }
    void erase(uint32_t index) {
        if (text()) s.erase(s.begin() + index);
        else n.erase(n.begin() + index);
    }
};

// rows and rowOf are inverses: rows 3, 1, 2 give rowOf 1, 2, 0, so a record's row is found without
// a search. Both hold good only while dirty is false.
struct BARRAYSERVER::Order {
    std::string expression;
    std::string name;
    bool descending = false;
    int field = 0;     // the key field, or 0 with a key function
    KeyFunction key;
    bool dirty = true;
    std::vector<uint32_t> rows;   // record numbers in order
    std::vector<uint32_t> rowOf;  // record number - 1 -> row - 1
};

namespace {
// Values of different types rank by their place in the variant, so a key function that returns
// mixed types still gives a consistent sort. Two empty values are equal.
int compare_values(const grid::Value& a, const grid::Value& b) {
    if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
    return std::visit(
        [&](const auto& x) -> int {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return 0;
            } else {
                const T& y = std::get<T>(b);
                return x < y ? -1 : (y < x ? 1 : 0);
            }
        },
        a);
}
}  // namespace

BARRAYSERVER::BARRAYSERVER(std::vector<grid::FieldInfo> fields) : fields_(std::move(fields)) {
    for (auto& f : fields_) {
        // Names are stored in capitals, so FIELDPOS need only raise the name it is asked for.
        f.name = rt::ascii_upper(f.name);
        auto c = std::make_shared<Column>();
        c->type = f.type;
        columns_.push_back(std::move(c));
        positions_.emplace(f.name, static_cast<int>(columns_.size()));  // the first of equal names counts
    }
}

BARRAYSERVER::~BARRAYSERVER() = default;

// Copies on write: a use count above one means that a kept state still holds the column, so the
// writer gets a copy and the state keeps the old values. A reference or raw pointer taken before
// the write may then show the older column.
BARRAYSERVER::Column& BARRAYSERVER::writable(size_t index) {
    std::shared_ptr<Column>& c = columns_[index];
    if (c.use_count() > 1) c = std::make_shared<Column>(*c);
    return *c;
}

// Returns a function that puts rows, current order and cursor back as they are now. The orders
// themselves are not kept, only the number of the current one; their sorted rows are built again
// when the columns change back.
std::function<void()> BARRAYSERVER::keep_state() {
    // The columns as they are now, shared: a column written meanwhile is a copy of its own.
    auto columns = std::make_shared<const std::vector<std::shared_ptr<Column>>>(columns_);
    return [this, alive = std::weak_ptr<void>(lifetime()), columns, count = count_, current = current_,
            recno = recno_, eof = eof_, bof = bof_, found = found_] {
        if (alive.expired()) return;
        // (A column still shared with the kept state was not written.)
        const bool same = count == count_ && *columns == columns_;
        if (same && current == current_ && recno == recno_ && eof == eof_) return;
        if (!same) {
            if (columns->size() != columns_.size()) return;  // another structure: not this server's rows
            // The function keeps its own hold on the columns, so a later write copies them again
            // and the same state can be restored more than once.
            columns_ = *columns;
            count_ = count;
            invalidate_orders();
        }
        current_ = current;
        recno_ = recno;
        eof_ = eof;
        bof_ = bof;
        found_ = found;
        notify(grid::Notice::Reset);
    };
}

std::string BARRAYSERVER::field_order_expression(std::string_view field) {
    return "Server:FieldGet(\"" + std::string(field) + "\")";
}

std::optional<std::string> BARRAYSERVER::field_of_expression(std::string_view e) {
    constexpr std::string_view head = "Server:FieldGet(\"";
    constexpr std::string_view tail = "\")";
    // The fixed parts take 19 characters, so the shortest text accepted has 20, a name of one
    // letter; an empty name is refused.
    if (e.size() <= head.size() + tail.size() || !e.starts_with(head) || !e.ends_with(tail)) return std::nullopt;
    return std::string(e.substr(head.size(), e.size() - head.size() - tail.size()));
}

// Spaces around the name and its case do not matter. An unknown name gives 0, which the readers
// and FIELDPUT refuse as a position.
int BARRAYSERVER::FIELDPOS(std::string_view name) const {
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    std::string u(name);
    for (char& c : u) c = rt::ascii_upper_char(c);
    const auto at = positions_.find(u);
    return at == positions_.end() ? 0 : at->second;
}

const grid::FieldInfo& BARRAYSERVER::FIELDINFO(int pos) const { return fields_.at(static_cast<size_t>(pos - 1)); }

std::vector<grid::FieldInfo> BARRAYSERVER::RETALLSTRUCT(const std::vector<std::string>& exclude) const {
    std::vector<std::string> left;
    left.reserve(exclude.size());
    for (const auto& e : exclude) left.push_back(rt::ascii_upper(e));
    std::vector<grid::FieldInfo> out;
    for (int i = 1; i <= FCOUNT(); ++i) {
        const grid::FieldInfo& f = FIELDINFO(i);
        const std::string name = rt::ascii_upper(f.name);
        if (std::find(left.begin(), left.end(), name) != left.end()) continue;
        out.push_back({f.name, f.type, f.len, f.dec});
    }
    return out;
}

// A position outside the fields gives an empty value, but a record outside the rows gives the
// blank of the field's type. FIELDGET relies on this at the end of file by asking for record 0.
grid::Value BARRAYSERVER::value_at(uint32_t recno, int pos) const {
    if (pos <= 0 || pos > FCOUNT()) return {};
    const Column& c = *columns_[static_cast<size_t>(pos - 1)];
    if (recno == 0 || recno > count_) return grid::blank(c.type);
    const size_t i = recno - 1;
    switch (c.type) {
    // Amounts are whole ten-thousandths: 12.5 is stored as 125000.
    case 'N': return rt::Decimal::from_units(c.n[i]);
    case 'L': return c.n[i] != 0;
    case 'D': return Date::fromJulian(static_cast<int32_t>(c.n[i]));
    default: return c.s[i];
    }
}

// Zero also stands for a bad position, a missing record or a field that is not N, so the caller
// cannot tell these from a stored zero.
rt::Decimal BARRAYSERVER::num_at(uint32_t recno, int pos) const {
    if (pos <= 0 || pos > FCOUNT() || recno == 0 || recno > count_) return {};
    const Column& c = *columns_[static_cast<size_t>(pos - 1)];
    return c.type == 'N' ? rt::Decimal::from_units(c.n[recno - 1]) : rt::Decimal();
}

// The pointer is good only until the next change to the rows: an append can move the vector, and a
// write to a kept column goes to a copy.
const int64_t* BARRAYSERVER::raw_numbers(int pos) const {
    if (pos <= 0 || pos > FCOUNT()) return nullptr;
    const Column& c = *columns_[static_cast<size_t>(pos - 1)];
    return c.text() ? nullptr : c.n.data();
}

grid::Value BARRAYSERVER::FIELDGET(int pos) const { return value_at(eof_ ? 0 : recno_, pos); }

// Writes to the current record only and refuses at the end of file. The value is converted to the
// column's type, whatever type it came in.
bool BARRAYSERVER::FIELDPUT(int pos, const grid::Value& value) {
    if (pos <= 0 || pos > FCOUNT() || eof_ || recno_ == 0 || recno_ > count_) return false;
    Column& c = writable(static_cast<size_t>(pos - 1));
    const size_t i = recno_ - 1;
    switch (c.type) {
    case 'N': c.n[i] = grid::num(value).units(); break;
    case 'L': c.n[i] = grid::logic(value) ? 1 : 0; break;
    case 'D': c.n[i] = grid::date(value).julian(); break;
    default: c.s[i] = grid::str(value); break;
    }
    // An order on this field, and every order on a key function (which may read any
    // field), is sorted again before its next use.
    for (auto& o : orders_)
        if (o->field == pos || o->key) o->dirty = true;
    notify(grid::Notice::FieldChange, fields_[static_cast<size_t>(pos - 1)].name);
    return true;
}

// ---- orders

grid::Value BARRAYSERVER::key_of(const Order& o, uint32_t recno) const {
    return o.key ? o.key(*this, recno) : value_at(recno, o.field);
}

int BARRAYSERVER::compare(const Order& o, uint32_t a, uint32_t b) const {
    if (!o.key) {
        const Column& c = *columns_[static_cast<size_t>(o.field - 1)];
        if (c.text()) return c.s[a - 1].compare(c.s[b - 1]);
        return c.n[a - 1] < c.n[b - 1] ? -1 : (c.n[b - 1] < c.n[a - 1] ? 1 : 0);
    }
    return compare_values(key_of(o, a), key_of(o, b));
}

// The sort is stable and starts from ascending record numbers, so equal keys stay in the order of
// their records. A descending order turns the comparison round instead of reversing the result, so
// this holds there too.
void BARRAYSERVER::rebuild(Order& o) {
    o.rows.resize(count_);
    std::iota(o.rows.begin(), o.rows.end(), 1u);
    if (o.key) {
        // Keys of a function are worked out once per record.
        std::vector<grid::Value> keys(count_);
        for (uint32_t r = 1; r <= count_; ++r) keys[r - 1] = o.key(*this, r);
        std::stable_sort(o.rows.begin(), o.rows.end(), [&](uint32_t a, uint32_t b) {
            const int c = compare_values(keys[a - 1], keys[b - 1]);
            return o.descending ? c > 0 : c < 0;
        });
    } else {
        const Column& c = *columns_[static_cast<size_t>(o.field - 1)];
        if (c.text()) {
            std::stable_sort(o.rows.begin(), o.rows.end(), [&](uint32_t a, uint32_t b) {
                const int r = c.s[a - 1].compare(c.s[b - 1]);
                return o.descending ? r > 0 : r < 0;
            });
        } else {
            const int64_t* n = c.n.data();
            std::stable_sort(o.rows.begin(), o.rows.end(), [&](uint32_t a, uint32_t b) {
                return o.descending ? n[a - 1] > n[b - 1] : n[a - 1] < n[b - 1];
            });
        }
    }
    o.rowOf.resize(count_);
    for (uint32_t i = 0; i < count_; ++i) o.rowOf[o.rows[i] - 1] = i;
    o.dirty = false;
}

// Sorted rows are fetched through here, so a dirty order is never read. Null means the natural
// order, where row and record number are the same.
BARRAYSERVER::Order* BARRAYSERVER::current_order() {
    if (current_ == 0) return nullptr;
    Order* o = orders_[static_cast<size_t>(current_ - 1)].get();
    if (o->dirty) rebuild(*o);
    return o;
}

const BARRAYSERVER::Order* BARRAYSERVER::current_order() const {
    return const_cast<BARRAYSERVER*>(this)->current_order();
}

void BARRAYSERVER::invalidate_orders() {
    for (auto& o : orders_) o->dirty = true;
}

std::string BARRAYSERVER::ORDERKEY(int i) const {
    return i >= 1 && i <= ORDERCOUNT() ? orders_[static_cast<size_t>(i - 1)]->expression : std::string();
}
bool BARRAYSERVER::ORDERDESCEND(int i) const {
    return i >= 1 && i <= ORDERCOUNT() && orders_[static_cast<size_t>(i - 1)]->descending;
}
std::string BARRAYSERVER::ORDERNAME(int i) const {
    return i >= 1 && i <= ORDERCOUNT() ? orders_[static_cast<size_t>(i - 1)]->name : std::string();
}

// 0 chooses the natural order. The cursor stays on its record; only its row number may change.
bool BARRAYSERVER::SETORDER(int i) {
    if (i < 0 || i > ORDERCOUNT()) return false;
    current_ = i;
    notify(grid::Notice::Reorder);
    return true;
}

// Takes either the full expression text or a bare field name.
bool BARRAYSERVER::CREATEORDER(const std::string& expression, bool descending, const std::string& name) {
    const auto field = field_of_expression(expression);
    const int pos = field ? FIELDPOS(*field) : FIELDPOS(expression);
    if (pos == 0) return false;
    auto o = std::make_unique<Order>();
    o->expression = expression;
    o->name = name.empty() ? rt::ascii_upper(field ? *field : expression) : name;
    o->descending = descending;
    o->field = pos;
    orders_.push_back(std::move(o));
    return true;
}

bool BARRAYSERVER::CREATEKEYORDER(const std::string& expression, KeyFunction key, bool descending,
                               const std::string& name) {
    if (!key) return false;
    auto o = std::make_unique<Order>();
    o->expression = expression;
    o->name = name;
    o->descending = descending;
    o->key = std::move(key);
    orders_.push_back(std::move(o));
    return true;
}

// With order 3 current, removing order 1 makes the current number 2, which is still the same
// order.
bool BARRAYSERVER::CLEARORDER(int i) {
    if (i < 1 || i > ORDERCOUNT()) return false;
    orders_.erase(orders_.begin() + (i - 1));
    if (current_ == i) current_ = 0;
    else if (current_ > i) --current_;
    notify(grid::Notice::Reorder);
    return true;
}

// Searches the sorted rows by halving. With keys A, B, B, C, seeking B stands on row 2, or on row
// 3 with last. In the natural order nothing is sought and the cursor stays where it is.
bool BARRAYSERVER::SEEK(const grid::Value& key, bool soft, bool last) {
    found_ = false;
    Order* o = current_order();
    if (!o) return false;
    const std::string* text = std::get_if<std::string>(&key);
    // The key against a record: text keys compare on the key's length.
    auto cmp = [&](uint32_t recno) {
        const grid::Value v = key_of(*o, recno);
        int c;
        if (text && std::holds_alternative<std::string>(v)) {
            const std::string& s = std::get<std::string>(v);
            // Key AB matches the value ABC, and an empty text key matches every text value.
            c = s.compare(0, text->size(), *text);
        } else {
            c = compare_values(v, key);
        }
        // The sign is turned for a descending order, so the same halving works in both directions.
        return o->descending ? -c : c;  // < 0: the record's key stands before the key
    };
    const auto& rows = o->rows;
    // First row whose key is not before the key (or, for last, after it).
    size_t lo = 0, hi = rows.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        const int c = cmp(rows[mid]);
        if (last ? c <= 0 : c < 0) lo = mid + 1;
        else hi = mid;
    }
    size_t at = lo;
    if (last) {
        if (lo > 0 && cmp(rows[lo - 1]) == 0) {
            found_ = true;
            at = lo - 1;
        }
    } else if (lo < rows.size() && cmp(rows[lo]) == 0) {
        found_ = true;
    }
    // With keys A and C, a soft seek for B stands on C but still returns FALSE.
    if (found_ || (soft && at < rows.size())) {
        stand_on(rows[at]);
    } else {
        eof_ = true;
        recno_ = 0;
        notify(grid::Notice::RecordChange);
    }
    return found_;
}

// ---- position

void BARRAYSERVER::stand_on(uint32_t recno) {
    recno_ = recno;
    eof_ = recno == 0;
    bof_ = false;
    notify(grid::Notice::RecordChange);
}

bool BARRAYSERVER::GOTO(uint32_t recno) {
    if (recno == 0 || recno > count_) {
        eof_ = true;
        recno_ = 0;
        notify(grid::Notice::RecordChange);
        return false;
    }
    stand_on(recno);
    return true;
}

uint32_t BARRAYSERVER::ROWCOUNT() { return count_; }

uint32_t BARRAYSERVER::record_of_row(uint32_t row) {
    if (row == 0 || row > count_) return 0;
    const Order* o = current_order();
    return o ? o->rows[row - 1] : row;
}

bool BARRAYSERVER::GOROW(uint32_t row) { return GOTO(record_of_row(row)); }

// Rows count from 1; 0 means that the cursor is on no record.
uint32_t BARRAYSERVER::ROWNO() {
    if (eof_ || recno_ == 0) return 0;
    const Order* o = current_order();
    return o ? o->rowOf[recno_ - 1] + 1 : recno_;
}

bool BARRAYSERVER::GOTOP() {
    // Set first for the empty server: GOTO(0) leaves bof_ alone, so the cursor ends at both top
    // and end of file.
    bof_ = true;
    if (count_ == 0) return GOTO(0);
    GOROW(1);
    bof_ = false;
    return true;
}

bool BARRAYSERVER::GOBOTTOM() {
    if (count_ == 0) return GOTO(0);
    return GOROW(count_);
}

bool BARRAYSERVER::SKIP(long n) {
    if (count_ == 0) {
        eof_ = bof_ = true;
        return false;
    }
    // The end of file counts as the row after the last: with 5 rows, SKIP(-1) from there goes to
    // row 5.
    const long row = eof_ ? static_cast<long>(count_) + 1 : static_cast<long>(ROWNO());
    const long to = row + n;
    if (to < 1) {
        GOROW(1);
        // Must follow GOROW, since stand_on clears the flag. The cursor stays on row 1.
        bof_ = true;
        return false;
    }
    if (to > static_cast<long>(count_)) {
        eof_ = true;
        recno_ = 0;
        notify(grid::Notice::RecordChange);
        return false;
    }
    return GOROW(static_cast<uint32_t>(to));
}

// ---- records

void BARRAYSERVER::reserve(uint32_t records) {
    for (size_t i = 0; i < columns_.size(); ++i) {
        // A kept column is copied now, because a copy made at a later write need not carry the
        // reserved room over.
        Column& c = writable(i);
        c.text() ? c.s.reserve(records) : c.n.reserve(records);
    }
}

// The new cells are 0 or empty text. The record takes the highest number, but in a sorted order
// its row follows from its blank key and need not be the last.
bool BARRAYSERVER::APPEND() {
    ++count_;
    for (size_t i = 0; i < columns_.size(); ++i) writable(i).resize(count_);
    invalidate_orders();
    recno_ = count_;
    eof_ = bof_ = false;
    notify(grid::Notice::Append);
    return true;
}

bool BARRAYSERVER::DELETE() {
    if (eof_ || recno_ == 0) return false;
    // Later records move down by one in every column, so record numbers held elsewhere go stale:
    // after record 2 is deleted, the former 3 is 2.
    for (size_t i = 0; i < columns_.size(); ++i) writable(i).erase(recno_ - 1);
    --count_;
    invalidate_orders();
    // The record that took its place, else the new last one; the listeners hear of
    // the deletion with the server already standing there.
    if (count_ == 0) {
        recno_ = 0;
        eof_ = bof_ = true;
    } else {
        // Deleting record 2 of 5 leaves the cursor on 2, the former 3; deleting record 5 leaves it
        // on 4. This goes by record number, not by row of the current order.
        recno_ = std::min(recno_, count_);
        eof_ = false;
    }
    notify(grid::Notice::Delete);
    return true;
}

// The fields and orders stay defined, so the server can be filled again at once.
bool BARRAYSERVER::ZAP() {
    count_ = 0;
    for (auto& c : columns_) {
        // (A kept column is left to the state that keeps it, not copied to be emptied.)
        if (c.use_count() > 1) {
            auto empty = std::make_shared<Column>();
            empty->type = c->type;
            c = std::move(empty);
        } else {
            // Shrinking to nothing keeps the vector's room for the next filling.
            c->resize(0);
        }
    }
    invalidate_orders();
    recno_ = 0;
    eof_ = bof_ = true;
    notify(grid::Notice::Reset);
    return true;
}
