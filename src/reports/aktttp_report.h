#pragma once

// The fixed-asset report of the register: the report data sets that the "08" report
// templates read (company and header, divisions, currencies, account groups, the chart
// with its balances, the fixed assets with their monthly depreciation rows), written
// into the workstation's "\Rep_08\" folder in the report language, then the report
// list of that folder.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "reports/repdb_common.h"

class WINDOW;
class DBTEXTVIEW;
class DBBARVIEW;

// The workstation folder followed by "\Rep_08\".
std::string AKTTTPREPORTFOLDER();

// The six writers in their order into `folder`, each after `step` has been told its
// title (in the current language); stops at the first that clears the owner's flag.
// The work areas the writers leave open are closed. TRUE when all six wrote.
bool AKTTTPREPORTWRITE(REPDBOWNER& owner, const std::string& folder, const std::function<void(const std::string&)>& step,
                       DBTEXTVIEW* info2, DBBARVIEW* bar);

// Stand-ins for tests: the report-language question (nullopt when cancelled; without
// one the report-language dialog asks) and the report list of a folder (without one
// the "08" report list opens over it).
using AKTTTPLANGUAGEASK = std::function<std::optional<uint16_t>(WINDOW* owner)>;
AKTTTPLANGUAGEASK& AKTTTPREPORTLANGUAGE();
using AKTTTPLISTOPEN = std::function<void(WINDOW* owner, const std::string& folder)>;
AKTTTPLISTOPEN& AKTTTPREPORTLIST();

// The register's report button (the program makes it the register's report command).
void AKTTTPREPORT(WINDOW& window);
