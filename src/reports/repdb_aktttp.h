#pragma once

// The fixed-asset report data sets: GLAKTTTP (one row per asset with a purchase date,
// in purchase-date order, numbered by ID) and GLAKTRIN (one row per month of each
// asset's depreciation schedule), from the fixed-asset table open under G_AKTTTP. No
// cut-off; the progress goes to the text control and the bar when given. Both sets
// are closed after the call.

#include <functional>
#include <string>

#include "platform/runtime/date.h"
#include "reports/repdb_common.h"

struct PENYUSUTANAT;

// The report run's use of the sets: the run's period end as cut-off (an asset bought
// after it has no rows; a sale or write-off after it is blank), each asset's schedule
// (with the company's profit/cost centres) handed to `asset` with the asset table on
// its record, the progress to the run's step row.
struct REPDB_AKTTTPCUTOFF {
    Date cutoff;
    std::function<void(const PENYUSUTANAT& schedule, WorkArea& asset)> asset;
    REPDBPROGRESS* progress = nullptr;
};

bool REPDB_AKTTTP(REPDBOWNER& owner, const std::string& folder, DBTEXTVIEW* info, DBBARVIEW* bar,
                  const REPDB_AKTTTPCUTOFF* cut = nullptr);
