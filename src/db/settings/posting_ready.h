#pragma once

// The check that the data the system journals need is complete before report
// processing and the closing commands: a rate for every foreign currency in the
// months concerned, the system accounts of the settings, and both linked accounts of
// every inventory and fixed-asset account. The first gap is shown in an error box
// owned by `owner` and the answer is false.

#include <cstdint>

class OBJECT;

// month 0: only the active month; otherwise the target month of a close (12 for the
// year end). Needs G_MAUANG, G_KURSMA and G_PERKIR open and the settings loaded.
bool IS_SYSTEMENTRYOK(const OBJECT* owner, uint16_t month);
