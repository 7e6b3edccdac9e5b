#pragma once

// The banded layout of a report (README.md beside this file): the rows of the
// source table with their joined rows, filtered, sorted and grouped, printed
// through the report's bands into pages. `load_band_data` selects and orders
// the rows once, keeping their record numbers (and the joined tables by key);
// `plan_band_pages` lays them out for a page setup, reading each row again from
// the source table as it is printed, and hands over one page at a time.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QSizeF>

#include "platform/print/print_error.h"
#include "platform/print/report_data.h"
#include "platform/print/template_def.h"

namespace print {

struct PageItem;
struct PageSetup;

class BandData;

// Reads the rows of a banded definition's source (ReportSource::def must be
// banded). Throws PrintError for a missing table or field, a malformed
// expression or a selection that cannot be read.
std::shared_ptr<const BandData> load_band_data(const ReportSource& source);

// Tests: the memory of the sort keys held before they are sorted in runs on a work
// file, and the size up to which a joined table is held instead of read row by row
// as it is needed (0: the program's own).
void set_band_memory(size_t sort_keys, size_t joined_rows);

struct BandPages {
    Orientation orientation = Orientation::Portrait;  // landscape when the too-wide rule turned the page
    double font_points = 8;                           // the body font after the too-wide rule
    int page_count = 0;
    // The forms that ran onto more than one page (or form slot): the form's number (from
    // 0, in print order) and its count of pages, in print order.
    std::vector<std::pair<long long, int>> form_parts;
    // The title the report prints: the standard heading's (a list), or a form's own
    // `[Report] Title=` read with its first row; empty for a form without one.
    std::string title;
};

// Lays out the report on a page setup, with the page header's company, title
// and print date, and hands each page's items to `page` as soon as the page is
// full (the items are the receiver's; nothing of a page is kept after it).
// Text "\x01P" and "\x01N" in an item stand for the page number and the page
// count, "\x01Fn;" for the count of pages of form n (BandPages::form_parts; 1 when
// not listed). Throws PrintError when the margins leave no room or the source table
// cannot be read again.
BandPages plan_band_pages(const BandData& data, const PageSetup& setup, const ReportData& head,
                          const std::function<void(std::vector<PageItem>&&)>& page);

}  // namespace print
