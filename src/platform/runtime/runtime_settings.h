#pragma once

#include <string>

// Process-wide settings of the runtime that text conversions read at every call:
// decimal and thousands separators, the decimals a number shows, the date format,
// the epoch of two-digit years and the float-comparison tolerance.
// Fresh values are the runtime's own defaults; the application switches to its own
// set (apply_shell_defaults) before a data set opens.
namespace rt {

char decimal_sep();                 // default '.'
void set_decimal_sep(char c);
char thousand_sep();                // default ','
void set_thousand_sep(char c);
int decimals();                     // decimals a number shows; default 2
void set_decimals(int n);           // clamped to 0..15

// Date format built from "DD", "MM", "YY" or "YYYY" and separators; default "MM/DD/YYYY".
std::string date_format();
void set_date_format(const std::string& fmt);
int epoch();                        // first year of the century window of two-digit years; default 1900
void set_epoch(int year);

// Tolerance for float comparison; its text form decides the decimals of VOISZERO.
double float_delta();               // default 0.0000000000001
void set_float_delta(double d);
std::string float_delta_text();     // shortest plain decimal text, e.g. "0.00000001"

// What the shell sets before a data set opens: decimal ",", thousands ".",
// four decimals, "DD/MM/YYYY", epoch 1970, tolerance 0.00000001.
void apply_shell_defaults();
// Back to the runtime's own defaults.
void reset_runtime_defaults();

// Saves every setting on construction and restores them on destruction (tests).
class SettingsScope {
public:
    SettingsScope();
    ~SettingsScope();
    SettingsScope(const SettingsScope&) = delete;
    SettingsScope& operator=(const SettingsScope&) = delete;

private:
    char dec_, tho_;
    int decimals_, epoch_;
    std::string date_format_;
    double delta_;
};

}  // namespace rt
