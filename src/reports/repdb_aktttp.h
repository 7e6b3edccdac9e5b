#pragma once

// The fixed-asset report data sets: GLAKTTTP (one row per asset with a purchase date,
// in purchase-date order, numbered by ID) and GLAKTRIN (one row per month of each
// asset's depreciation schedule), from the fixed-asset table open under G_AKTTTP. No
// cut-off; the progress goes to the text control and the bar when given. Both sets
// are closed after the call.

#include <string>

#include "reports/repdb_common.h"

bool REPDB_AKTTTP(REPDBOWNER& owner, const std::string& folder, DBTEXTVIEW* info, DBBARVIEW* bar);
