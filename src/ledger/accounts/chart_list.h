#pragma once

// The rows of the chart window's account list for one group: the group line first,
// then the group's accounts in code order, each indented by its depth under the
// header accounts met before it, with currency, type, rate-difference mark and audit
// stamps at fixed tab stops.

#include <cstdint>
#include <string>
#include <vector>

struct CHARTROW {
    std::string text;     // tab-separated pieces
    uint32_t recno = 0;   // 0 for the group line
    int icon = 1;         // 9 group line, 6 header account, 1 detail account
    bool header = false;
    int level = 0;
};

// The rows for group 1..8 from the account work area (tag KODE); the order of the
// area is left on KODE.
std::vector<CHARTROW> CHARTLISTROWS(uint16_t group, const std::string& perkirAlias);
