/*
 * Converts the plain records passed to and from the print engine, and holds the choice of the
 * engine in use. Values go into typed records and come back as values or as display text. Callers
 * reach the engine through print_engine, which falls back to the program's own when none is
 * installed.
 */
#include "platform/print/print_engine.h"

#include <cmath>
#include <cstdio>

#include "platform/print/layer_engine.h"

namespace print {

std::optional<TableLocation> table_location_of(std::string_view path) {
    // Exactly 1023 characters still fit; 1024 are refused.
    if (path.size() > TableLocation::kMax) return std::nullopt;
    return TableLocation{std::string(path)};
}

std::string location_file_name(std::string_view location) {
    const size_t k = location.find_last_of('\\');
    return std::string(k == std::string_view::npos ? location : location.substr(k + 1));
}

// Sets only the type and the fields of that kind, so a reused record keeps old values elsewhere,
// and these count when records are compared. An empty date does not survive the round trip: it
// comes back as 1 January 1900.
bool fill_value_info(ValueInfo& info, const Value& value) {
    switch (value.type()) {
    case Value::Type::Text:
        if (value.text().size() > ValueInfo::kTextMax) return false;
        info.type = valuetype::TEXT;
        info.text = value.text();
        break;
    case Value::Type::Date: {
        const Date d = value.date();
        info.type = valuetype::DATE;
        info.year = d.empty() ? 1900 : d.year();
        info.month = d.empty() ? 1 : d.month();
        info.day = d.empty() ? 1 : d.day();
        break;
    }
    case Value::Type::Logical:
        info.type = valuetype::LOGICAL;
        info.logical = value.logical();
        break;
    case Value::Type::Number:
        info.type = valuetype::NUMBER;
        info.number = value.number();
        break;
    default: break;
    }
    return true;
}

Value value_of_info(const ValueInfo& info) {
    switch (info.type) {
    case valuetype::TEXT: return Value(info.text);
    case valuetype::DATE: return Value(Date::fromYmd(info.year, info.month, info.day));
    case valuetype::LOGICAL: return Value(info.logical);
    case valuetype::NUMBER: return Value(info.number);
    default: return Value(0);
    }
}

std::string value_info_text(const ValueInfo& info) {
    char buf[64];
    switch (info.type) {
    case valuetype::TEXT: return info.text;
    case valuetype::DATE:
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", info.day, info.month, info.year);
        return buf;
    case valuetype::LOGICAL: return info.logical ? "TRUE" : "FALSE";
    case valuetype::NUMBER: {
        if (!std::isfinite(info.number)) return "0";
        std::snprintf(buf, sizeof buf, "%.4f", info.number);
        std::string s = buf;
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        // Tiny negative numbers reach this point: -0.00001 prints as -0.0000 and is stripped to
        // -0. A whole 100 loses its decimals and the point but keeps its own zeros, as the
        // stripping stops at the point.
        if (s == "-0") s = "0";
        return s;
    }
    default: return "0";
    }
}

std::string summary_text(const ReportSummary& summary, int n) {
    if (n < 1 || n > kSummaryCount) return "###";
    return summary.texts[size_t(n - 1)];
}

namespace {
// Not owned: whoever installs an engine must keep it alive until it is replaced.
PrintEngine* g_installed_engine = nullptr;
}

PrintEngine& print_engine() { return g_installed_engine ? *g_installed_engine : program_print_engine(); }

PrintEngine* set_print_engine(PrintEngine* engine) {
    PrintEngine* old = g_installed_engine;
    g_installed_engine = engine;
    return old;
}

}  // namespace print
