/*
 * Keeps each scalar setting in its own atomic and the date format in a string behind a mutex, so
 * single reads and writes may come from several threads. A group change (apply_shell_defaults,
 * reset_runtime_defaults, the end of a SettingsScope) is a series of separate stores, so a reader
 * on another thread can see old and new settings mixed.
 */
#include "platform/runtime/runtime_settings.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/runtime/number_text.h"

namespace rt {
namespace {

std::atomic<char> g_decimal_sep{'.'};
std::atomic<char> g_thousand_sep{','};
std::atomic<int> g_decimals{2};
std::atomic<int> g_epoch{1900};
std::atomic<double> g_delta{0.0000000000001};

std::mutex g_format_mutex;
// Built on first call, so it is ready even during static initialization. Callers hold
// g_format_mutex for as long as they use the reference.
std::string& format_ref() {
    static std::string fmt = "MM/DD/YYYY";
    return fmt;
}

}  // namespace

char decimal_sep() { return g_decimal_sep.load(); }
void set_decimal_sep(char c) { g_decimal_sep.store(c); }
char thousand_sep() { return g_thousand_sep.load(); }
void set_thousand_sep(char c) { g_thousand_sep.store(c); }
int decimals() { return g_decimals.load(); }
// Out-of-range counts are pulled in, not rejected: 20 stores 15, -3 stores 0.
void set_decimals(int n) { g_decimals.store(std::clamp(n, 0, 15)); }

std::string date_format() {
    std::lock_guard<std::mutex> lock(g_format_mutex);
    // The copy is made before the lock is released, so a later set_date_format cannot change it.
    return format_ref();
}

void set_date_format(const std::string& fmt) {
    std::lock_guard<std::mutex> lock(g_format_mutex);
    format_ref() = fmt;
}

int epoch() { return g_epoch.load(); }
void set_epoch(int year) { g_epoch.store(year); }

double float_delta() { return g_delta.load(); }
// The sign is dropped: -0.01 stores 0.01.
void set_float_delta(double d) { g_delta.store(d < 0 ? -d : d); }

std::string float_delta_text() {
    DecimalDigits dd = decimal_digits(float_delta(), 15);
    std::string frac = dd.frac;
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    // The point is fixed, not decimal_sep(), and an all-zero fraction leaves it out.
    return frac.empty() ? dd.integer : dd.integer + "." + frac;
}

void apply_shell_defaults() {
    set_decimal_sep(',');
    set_thousand_sep('.');
    set_decimals(4);
    set_date_format("DD/MM/YYYY");
    set_epoch(1970);
    set_float_delta(0.00000001);
}

void reset_runtime_defaults() {
    set_decimal_sep('.');
    set_thousand_sep(',');
    set_decimals(2);
    set_date_format("MM/DD/YYYY");
    set_epoch(1900);
    set_float_delta(0.0000000000001);
}

SettingsScope::SettingsScope()
    : dec_(decimal_sep()),
      tho_(thousand_sep()),
      decimals_(decimals()),
      epoch_(epoch()),
      date_format_(date_format()),
      delta_(float_delta()) {}

// Nested scopes must end in reverse order of creation, or an outer scope's values are overwritten
// by an inner one's.
SettingsScope::~SettingsScope() {
    set_decimal_sep(dec_);
    set_thousand_sep(tho_);
    set_decimals(decimals_);
    set_epoch(epoch_);
    set_date_format(date_format_);
    set_float_delta(delta_);
}

}  // namespace rt
