#pragma once

// The chart list of the chart window's report button: the report data sets that the
// "Daftar" templates read (company header, divisions, currencies, account groups, the
// chart with its levels, sub ledgers and opening balances), written into the
// workstation's report data folder in the report language, then the list of the
// "Daftar" templates over that folder.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "reports/repdb_common.h"

class WINDOW;
class DBTEXTVIEW;
class DBBARVIEW;

// The five writers in their order into `folder`, each after `step` has been told its
// title (in the current language), each running only while the owner's flag holds.
// The work areas the writers leave open are closed. TRUE when all five wrote.
bool CHARTLISTREPORTWRITE(REPDBOWNER& owner, const std::string& folder,
                          const std::function<void(const std::string&)>& step, DBTEXTVIEW* info2, DBBARVIEW* bar);

// Stand-ins for tests: the report-language question (nullopt when cancelled; without
// one the report-language dialog asks) and the report list of a folder (without one
// the "Daftar" report list WINPRINTDAFTAR opens over it).
using CHARTLISTLANGUAGEASK = std::function<std::optional<uint16_t>(WINDOW* owner)>;
CHARTLISTLANGUAGEASK& CHARTLISTREPORTLANGUAGE();
using CHARTLISTOPEN = std::function<void(WINDOW* owner, const std::string& folder)>;
CHARTLISTOPEN& CHARTLISTREPORTLIST();
// The writers the button runs (CHARTLISTREPORTWRITE without a stand-in).
using CHARTLISTWRITER = std::function<bool(REPDBOWNER& owner, const std::string& folder,
                                           const std::function<void(const std::string&)>& step, DBTEXTVIEW* info2,
                                           DBBARVIEW* bar)>;
CHARTLISTWRITER& CHARTLISTREPORTWRITER();

// The chart window's report button. The interface language is back as it was on
// every way out (the list closed, Cancel, a failing writer, an exception).
void CHARTLISTREPORT(WINDOW& window);
