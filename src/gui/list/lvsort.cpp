/*
 * Orders and searches the rows of an LvStore by the value under a column's name. lv_sort_direction
 * only decides and remembers a direction; lv_sort_rows and lv_sort_by_order move the rows, and
 * lv_find only reads them. Sorting compares through lv_compare unless the column brings its own
 * test, while finding uses equality or lv_text_matches.
 */
#include "gui/list/lvsort.h"

#include <algorithm>
#include <numeric>

#include "platform/runtime/text_case.h"

namespace {

int three_way(auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Upper-cased bytes decide first, then length, so "app" stands before "Apple". The casts matter
// for codes above 127, which a signed char would turn into negative table indexes.
int compare_text(const std::string& a, const std::string& b) {
    const unsigned char* up = rt::upper_table();
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = up[static_cast<unsigned char>(a[i])];
        const unsigned char y = up[static_cast<unsigned char>(b[i])];
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return three_way(a, b);  // same letters: the bytes break the tie
}

std::string rtrim(std::string s) {
    const size_t e = s.find_last_not_of(' ');
    s.erase(e == std::string::npos ? 0 : e + 1);
    return s;
}

}  // namespace

int lv_compare(const Value& a, const Value& b) {
    // Settling unequal types here lets each case below read both values as the same type.
    if (a.type() != b.type()) return three_way(static_cast<int>(a.type()), static_cast<int>(b.type()));
    switch (a.type()) {
    case Value::Type::Number: return three_way(a.number(), b.number());
    case Value::Type::Date: return three_way(a.date().julian(), b.date().julian());
    case Value::Type::Logical: return three_way(a.logical(), b.logical());
    case Value::Type::Text: return compare_text(a.text(), b.text());
    default: return 0;
    }
}

void lv_sort_rows(LvStore& store, const LISTVIEWCOLUMN& column, bool ascending) {
    auto& rows = store.rows_to_change();
    const LvRowCompare& own = ascending ? column.ascending : column.descending;
    if (own) {
        // The column's own "may stand before" test need not be strict: a merge sort
        // takes it without harm.
        std::stable_sort(rows.begin(), rows.end(), own);
        return;
    }
    const uint32_t slot = store.slot(column.name);
    std::vector<int> index(rows.size());
    std::iota(index.begin(), index.end(), 0);
    std::vector<Value> keys(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) keys[i] = store.value_at(static_cast<int>(i), slot);
    // Only indexes are sorted, over keys read once, so no row moves while comparing. Descending
    // tests c > 0 instead of reversing the result, which leaves equal rows in their current order.
    std::stable_sort(index.begin(), index.end(), [&](int x, int y) {
        const int c = lv_compare(keys[static_cast<size_t>(x)], keys[static_cast<size_t>(y)]);
        return ascending ? c < 0 : c > 0;
    });
    std::vector<LvStoredRow> sorted;
    sorted.reserve(rows.size());
    // From here until replace_rows the store holds moved-from rows, so nothing may read it in
    // between.
    for (int i : index) sorted.push_back(std::move(rows[static_cast<size_t>(i)]));
    store.replace_rows(std::move(sorted));
}

void lv_sort_by_order(LvStore& store) {
    auto& rows = store.rows_to_change();
    std::stable_sort(rows.begin(), rows.end(),
                     [](const LvStoredRow& a, const LvStoredRow& b) { return a.order < b.order; });
}

// From the starting state, clicks on "A", "A", "B" answer 1, 2, 1: a new column takes `order`, a
// repeated one flips. A forced direction replaces the toggled one and is remembered, so the next
// unforced click flips from it.
int lv_sort_direction(LvSortState& state, const std::string& name, std::optional<int> forced) {
    int s = 0;
    if (name != state.oldColumn) s = state.order;
    else if (state.oldType == 1) s = 2;
    else if (state.oldType == 2) s = 1;
    if (name == state.oldColumn && s == state.oldType) return 0;
    state.oldColumn = name;
    if (forced) s = *forced;
    state.oldType = s;
    return s == 1 || s == 2 ? s : 0;
}

bool lv_text_matches(const std::string& cellIn, const std::string& wantedIn, const LvFindRequest& r) {
    std::string cell = r.ignoreCase ? rt::upper(cellIn) : cellIn;
    const std::string wanted = r.ignoreCase ? rt::upper(wantedIn) : wantedIn;
    switch (r.match) {
    case 1:
        // Partial means the cell begins with the wanted text.
        if (r.partial) return cell.compare(0, wanted.size(), wanted) == 0 && cell.size() >= wanted.size();
        return cell == wanted;
    case 2: {
        // A start of 0 (or below) counts as the first character.
        const size_t from = static_cast<size_t>(std::max(1, r.position) - 1);
        // compare() throws when its start lies past the end, so `from` is checked first. Position
        // 3 gives from = 2, and "ABCDE" then matches "CD".
        return from <= cell.size() && cell.compare(from, wanted.size(), wanted) == 0 &&
               cell.size() - from >= wanted.size();
    }
    case 3:
        // Only the cell loses its trailing blanks; blanks at the end of the wanted text still
        // count.
        cell = rtrim(cell);
        return cell.size() >= wanted.size() && cell.compare(cell.size() - wanted.size(), wanted.size(), wanted) == 0;
    default: return false;
    }
}

int lv_find(const LvStore& store, const LvFindRequest& r) {
    const int first = std::max(1, r.start);
    const auto slot = store.find_slot(r.column);
    for (int row = first; row <= store.row_count(); ++row) {
        if (r.test) {
            if (r.test(store, row - 1)) return row;
            continue;
        }
        // An unknown column can match nothing, but a caller's own test above works without one.
        if (!slot) return 0;
        const Value& v = store.value_at(row - 1, *slot);
        if (!r.value.is_text()) {
            if (v == r.value) return row;
            continue;
        }
        if (v.is_text() && lv_text_matches(v.text(), r.value.text(), r)) return row;
    }
    return 0;
}
