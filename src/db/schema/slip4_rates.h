#pragma once

// The proposed rates of the final-tax (PPh 4(2)) slip forms, kept in the control
// record G_KONTRO so that a change of the rules is a change of settings, not of the
// program: one field N 6 2 per form line that proposes a rate ("TRF4_" + the kind's
// two digits + the line's two digits) and the cooperative-interest threshold
// KOP4_BATAS (N 12, rupiah a month). The seeds are the rates in force when this table
// was written; new data sets get them, and the upgrade fills them into older ones.

#include <cstdint>
#include <string>
#include <vector>

struct SLIP4RATE {
    const char* field;     // the G_KONTRO field
    int kind;              // 1 .. 11
    int line;              // the form line, 1-based
    int64_t seed;          // the proposed rate in hundredths of a percent (2.65 % is 265)
    const char* captionId;  // short captions of the system configuration
    const char* captionEn;
};

// Every rate field, in kind and line order.
const std::vector<SLIP4RATE>& SLIP4RATES();
// The entry of a kind's line, or nullptr when that line proposes no rate.
const SLIP4RATE* SLIP4RATEFOR(int kind, int line);

// The cooperative-interest threshold: savings interest up to it is proposed at 0 %.
inline constexpr const char* SLIP4KOPBATASFIELD = "KOP4_BATAS";
inline constexpr int64_t SLIP4KOPBATASSEED = 240000;
