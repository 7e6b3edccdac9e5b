/*
 * Reads list-view cells as exact decimal amounts and works out column figures and group sub-totals
 * from them. A cell goes through cell_number, where nil and blank text already give zero;
 * cell_number_or_zero also turns "no number" into zero, so an Accumulator can take cells of mixed
 * types. subtotals sorts the caller's rows by a derived key and runs a fresh Accumulator over each
 * stretch of equal keys. The separators are asked from the runtime at the time of the call, not
 * kept here.
 */
#include "gui/list/lvfigures.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/date_text.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/runtime/text_case.h"
#include "util/numbers.h"

namespace lvfig {

namespace {

// A row may hold fewer values than the slot asked for, which then reads as nil. The static nil
// keeps the returned reference valid in that case.
const Value& fig_slot_value(const LvStoredRow& row, uint32_t slot) {
    static const Value nil;
    return slot < row.values.size() ? row.values[slot] : nil;
}

// The decimal text of an amount with the decimals it has (at least none).
std::pair<std::string, std::string> fig_parts(rt::Decimal d) {
    // The sign is dropped here, so callers put it back from d.sign(). An amount of -1234.50 gives
    // {"1234", "5"}, and 7 gives {"7", ""}.
    std::string t = d.abs().text(rt::Decimal::kDecimals, '.');
    std::string whole = t, frac;
    if (const auto p = t.find('.'); p != std::string::npos) {
        whole = t.substr(0, p);
        frac = t.substr(p + 1);
        while (!frac.empty() && frac.back() == '0') frac.pop_back();
    }
    return {whole, frac};
}

// Only the member that belongs to the KeyKind in use is filled, so two keys compare properly only
// under the same kind.
struct FigKey {
    std::string text;
    rt::Decimal number;
    int32_t julian = 0;
};

}  // namespace

const std::vector<std::pair<std::string, int>>& op_choices() {
    static const std::vector<std::pair<std::string, int>> ops = {
        {"Count :", 1}, {"Count All :", 2}, {"Summarize :", 3}, {"Average :", 4}, {"Maximum :", 5}, {"Minimum :", 6}};
    return ops;
}

std::string op_text(int op) {
    for (const auto& [text, value] : op_choices())
        if (value == op) return text;
    return {};
}

bool op_takes_numbers(int op) { return op >= 3 && op <= 6; }

bool cell_empty(const Value& v) {
    switch (v.type()) {
    case Value::Type::Nil: return true;
    case Value::Type::Logical: return !v.logical();
    case Value::Type::Number: return v.number() == 0;
    case Value::Type::Text: return rt::alltrim(v.text()).empty();
    case Value::Type::Date: return v.date().empty();
    case Value::Type::Array: return !v.array() || v.array()->empty();
    case Value::Type::Object: return v.object() == nullptr;
    }
    return true;
}

std::optional<rt::Decimal> cell_number(const Value& v) {
    if (v.is_nil()) return rt::Decimal();
    if (v.is_number()) return rt::Decimal::from_double(v.number());
    if (!v.is_text()) return std::nullopt;
    if (rt::alltrim(v.text()).empty()) return rt::Decimal();
    const char sep = rt::decimal_sep();
    const std::string digits = VOUNTRANSVALUE(rt::ltrim(v.text()), std::string(1, sep));
    if (auto exact = rt::Decimal::parse(digits, sep)) return *exact;
    // What the exact reading cannot take ("-", "1-2") is read as the runtime reads it.
    return rt::Decimal::from_double(VOVAL(v.text()));
}

rt::Decimal cell_number_or_zero(const Value& v) { return cell_number(v).value_or(rt::Decimal()); }

void Accumulator::add(const Value& cell) {
    // The first row sets the maximum or minimum whatever its sign; starting from value_ 0 would
    // make 0 the maximum of -5 and -2.
    const bool first = rows_ == 0;
    ++rows_;
    switch (op_) {
    case 1:
        // A number cell of 0 and a logical FALSE are empty too, so they are not counted.
        if (!cell_empty(cell)) value_ += 1;
        break;
    case 2: value_ += 1; break;
    case 3:
    // A cell without a number adds 0 but still counts in rows_: 10, nil and 20 sum to 30 and
    // average 10.
    case 4: value_ += cell_number_or_zero(cell); break;
    case 5: {
        const rt::Decimal n = cell_number_or_zero(cell);
        if (first || n > value_) value_ = n;
        break;
    }
    case 6: {
        const rt::Decimal n = cell_number_or_zero(cell);
        if (first || n < value_) value_ = n;
        break;
    }
    default: break;
    }
}

rt::Decimal Accumulator::result() const {
    if (op_ == 4) return rows_ == 0 ? rt::Decimal() : rt::Decimal::div(value_, rt::Decimal(rows_), rt::Decimal::kDecimals);
    if (op_ < 1 || op_ > 6) return rt::Decimal();
    return value_;
}

std::string figure_text(rt::Decimal d) {
    auto [whole, frac] = fig_parts(d);
    std::string grouped;
    const char tsep = rt::thousand_sep();
    for (size_t i = 0; i < whole.size(); ++i) {
        // A separator goes in where the digits left are a multiple of three: in "1234567" before
        // index 1 (6 left) and index 4 (3 left). The test on i keeps one from leading.
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += tsep;
        grouped += whole[i];
    }
    std::string out = (d.sign() < 0 ? "-" : "") + grouped;
    if (!frac.empty()) out += rt::decimal_sep() + frac;
    return out;
}

std::string figure_plain(rt::Decimal d) {
    auto [whole, frac] = fig_parts(d);
    std::string out = (d.sign() < 0 ? "-" : "") + whole;
    if (!frac.empty()) out += rt::decimal_sep() + frac;
    return out;
}

KeyKind key_kind(const Value& sample) {
    if (sample.is_text()) return KeyKind::Text;
    if (sample.is_number()) return KeyKind::Number;
    if (sample.is_date()) return KeyKind::Date;
    return KeyKind::None;
}

std::vector<SubTotalRow> subtotals(std::vector<LvStoredRow>& rows, uint32_t groupSlot, uint32_t valueSlot,
                                   KeyKind kind, int prefix, int op) {
    std::vector<SubTotalRow> out;
    if (kind == KeyKind::None || rows.empty()) return out;
    // A prefix of 0 would cut text keys to nothing and throw the rows into one group.
    prefix = std::clamp(prefix, 1, 99);
    auto key_of = [&](const LvStoredRow& r) {
        FigKey k;
        const Value& v = fig_slot_value(r, groupSlot);
        switch (kind) {
        // The cut comes before the trim, so with prefix 3 "ab cd" becomes "AB" and shares a group
        // with "Ab".
        case KeyKind::Text: k.text = rt::upper(rt::rtrim(v.text().substr(0, static_cast<size_t>(prefix)))); break;
        case KeyKind::Number: k.number = cell_number_or_zero(v); break;
        case KeyKind::Date: k.julian = v.date().empty() ? 0 : v.date().julian(); break;
        case KeyKind::None: break;
        }
        return k;
    };
    auto less = [&](const FigKey& a, const FigKey& b) {
        switch (kind) {
        case KeyKind::Text: return a.text < b.text;
        case KeyKind::Number: return a.number < b.number;
        default: return a.julian < b.julian;
        }
    };
    // The copy is sorted by the key itself, so equal keys stand together.
    std::vector<std::pair<FigKey, size_t>> keyed;
    keyed.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) keyed.emplace_back(key_of(rows[i]), i);
    // Sorting is stable, so rows with equal keys keep their earlier order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const auto& a, const auto& b) { return less(a.first, b.first); });
    std::vector<LvStoredRow> sorted;
    sorted.reserve(rows.size());
    // The index in keyed refers to the old order and is spent here. Afterwards keyed[i].first is
    // the key of rows[i], which the grouping loop relies on.
    for (const auto& [k, i] : keyed) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);

    auto shown = [&](const FigKey& k) {
        switch (kind) {
        case KeyKind::Text: return k.text;
        case KeyKind::Number: return figure_text(k.number);
        default: return rt::dtoc(k.julian > 0 ? Date::fromJulian(k.julian) : Date());
        }
    };
    std::optional<Accumulator> acc;
    FigKey current;
    for (size_t i = 0; i < rows.size(); ++i) {
        const FigKey& k = keyed[i].first;
        // Keys differ when either is less than the other. Keys A, A, B close group A with 2 rows
        // on reaching B.
        if (acc && (less(current, k) || less(k, current))) {
            out.push_back({shown(current), acc->result(), acc->rows()});
            acc.reset();
        }
        if (!acc) {
            acc.emplace(op);
            current = k;
        }
        acc->add(fig_slot_value(rows[i], valueSlot));
    }
    // The last group has no following key to close it.
    if (acc) out.push_back({shown(current), acc->result(), acc->rows()});
    return out;
}

}  // namespace lvfig
