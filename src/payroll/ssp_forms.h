#pragma once

// The monthly tax payments (SSP) of PPh 25 and final PPh 4(2), without a window: the
// twelve amounts of the active year as the forms show them ("---" none entered,
// "---NIHIL---" a nil payment, else the amount), the amount proposed for the active
// month (the latest amount of the year entered so far), and the store of the active
// month's amount into the control record under its record lock.

#include <array>
#include <cstdint>
#include <string>

class OBJECT;

namespace payroll {

enum class SspKind { PPH25, PPH4FINAL };

struct SspFamily {
    const char* resource;   // "WinSSP25"
    const char* caption;    // window caption, both languages
    const char* labelId;    // start of the entry label
    const char* labelEn;
    const char* fieldPrefix;  // "SSP_25_"
    const char* folder;       // "Rep_07"
    const char* listPrefix;   // "07"
    const char* listClass;    // "WINLAPORANSSP25"
    const char* stepId;       // the last step's text
    const char* stepEn;
};
const SspFamily& ssp_family(SspKind kind);

// The text of a month's stored amount, with the trailing blank.
std::string ssp_month_text(double stored);
// The proposal for the active month: the first month from it down to January whose
// amount is 0 or more; 0 when none is.
int64_t ssp_proposal(const std::array<double, 12>& months, int activeMonth);
// The settings object's amounts of a kind.
std::array<double, 12>& ssp_months(SspKind kind);
// The entry label: "SSP PPh Pasal 25 pada Maret 2024 :".
std::string ssp_label(SspKind kind, int month, int year);

enum class SspStore { UNCHANGED, STORED, REFUSED };
// Writes the amount into the control record's field of the month when it differs from
// the stored one, under the record lock (the lock's refusal names the holder); the
// settings object follows only a stored amount.
SspStore SSPSTORE(const OBJECT* owner, SspKind kind, int month, int64_t amount);

}  // namespace payroll
