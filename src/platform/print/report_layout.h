#pragma once

// The generic layout of a report: a page header (company, title, parameters,
// print date, "page n of m"), then every table with one line per record, its
// column captions and the totals of its flagged columns. Columns that do not
// fit the page's width continue on the following pages with the first column
// repeated. Pages are planned in one fast pass (their count is known at once)
// and drawn one at a time when they are shown, printed or written to PDF.
//
// Coordinates are points (1/72 inch) from the page's top left corner. The text
// is a fixed-pitch font of 8 points; a text wider than its column (a font wider
// than planned, a column wider than the page) is narrowed to fit, never cut.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QPageSize>
#include <QRectF>
#include <QString>

#include "platform/print/print_error.h"
#include "platform/print/report_data.h"
#include "platform/print/template_def.h"

class QPainter;
class QPrinter;

namespace print {

// Paper, orientation and margins of the pages. Margins in 1/144 inch.
struct PageSetup {
    QPageSize page_size = QPageSize(QPageSize::A4);
    Orientation orientation = Orientation::Portrait;
    uint16_t top_margin = 72, left_margin = 72, right_margin = 72, bottom_margin = 72;
    // The definition's orientation, margins and paper (A4 unless it names another).
    static PageSetup of(const TemplateDef& def);
};

struct PageItem {
    enum class Align { Left, Right, Centre };
    enum class Rule { None, Below, Above, Box, DoubleBelow };
    QRectF rect;        // points
    std::string text;   // Windows-1252
    Align align = Align::Left;
    bool bold = false;
    // A line along the item's bottom or top edge, a frame around it, or two lines under it.
    Rule rule = Rule::None;
    double points = 0;  // font size; 0: ReportLayout::kFontPoints
};

class ReportLayout {
public:
    static constexpr double kFontPoints = 8.0;
    static constexpr double kLinePoints = 10.0;
    static constexpr double kCharPoints = 4.8;  // advance of one character of the font
    static constexpr double kGapChars = 2.0;    // between two columns

    // What a banded report keeps of its pages: every page (a preview pages back and
    // forth), or only their count, for output that goes through the pages once
    // (PDF, printer): each page is then laid out again as it is written.
    enum class Pages { Kept, Streamed };

    // Plans the pages. Throws PrintError when the margins leave no room for a
    // header and one line.
    ReportLayout(std::shared_ptr<const ReportData> data, const PageSetup& setup, Pages pages = Pages::Kept);

    // Tests: the packed pages a preview keeps in memory before its work file takes
    // them (0: the program's own budget).
    static void set_kept_pages_memory(size_t bytes);

    int page_count() const { return band_ ? band_count_ : int(pages_.size()); }
    // The title the report prints (band_report.h, BandPages::title); for the generic
    // layout the summary's title its heading prints.
    const std::string& printed_title() const { return printed_title_; }
    QSizeF page_points() const { return page_pt_; }
    const ReportData& data() const { return *data_; }
    const PageSetup& setup() const { return setup_; }

    // The items of page 0 .. page_count() - 1. (A streamed banded layout lays out
    // the pages before it again.)
    std::vector<PageItem> page_items(int page) const;
    // Hands every page's items to `fn` in order (page number from 0), one page at
    // a time: a streamed banded layout holds only the page being written.
    void for_each_page(const std::function<void(int page, const std::vector<PageItem>& items)>& fn) const;
    // The texts of a page, one item a line.
    QString page_text(int page) const;
    // The page in reading order: one text per printed line (items of one top
    // edge, left to right), the items' texts joined by `separator`.
    std::vector<std::string> page_lines(int page, const std::string& separator = " | ") const;
    // The first page from `from` on (0-based) that holds the text (case ignored);
    // -1 when none does. An empty text finds nothing.
    int find_page(const QString& text, int from) const;

    // Draws a page on a painter whose device has `dpi` dots per inch, the page's
    // top left corner at the painter's origin.
    void paint_page(QPainter& painter, int page, double dpi) const;
    // The same for a page's items (from page_items or for_each_page).
    void paint_items(QPainter& painter, const std::vector<PageItem>& items, double dpi) const;
    // A page drawn on a white image at a resolution.
    QImage render_page(int page, double dpi) const;

private:
    struct Band {
        std::vector<int> columns;  // column indexes; the first column leads every band
        std::vector<double> x;     // left edge of each, points
        std::vector<double> w;     // width of each, points
    };
    struct TablePlan {
        std::vector<Band> bands;
        int lines = 0;  // record lines, the total line and the "no records" line
    };
    struct PagePlace {
        int table = 0, band = 0, first_line = 0, line_count = 0;
    };

    std::shared_ptr<const ReportData> data_;
    PageSetup setup_;
    QSizeF page_pt_;
    QRectF body_;  // inside the margins
    std::vector<std::string> parameter_lines_;
    std::vector<TablePlan> plans_;
    std::vector<PagePlace> pages_;
    int lines_per_page_ = 0;
    // The banded layout's pages (band_report.h), when the report is banded.
    bool band_ = false;
    bool streamed_ = false;
    int band_count_ = 0;
    std::vector<std::pair<long long, int>> form_parts_;
    std::string printed_title_;  // the forms that ran over pages (band_report.h)
    // The kept pages of a banded layout: packed, the first megabytes in memory,
    // the rest in a work file, so a preview of a long ledger holds little.
    class KeptPages;
    std::shared_ptr<KeptPages> band_pages_;

    std::vector<PageItem> header_items(int page, double& y) const;
};

// Writes every page of the layout to a PDF file (pdf_file.h), one page at a time.
// Throws PrintError when the file cannot be written.
void write_pdf(const ReportLayout& layout, const QString& path, const QString& title);

// Prints every page of the layout on a printer that is set up already (page
// size, orientation, copies). Throws PrintError when the printer refuses.
void print_layout(const ReportLayout& layout, QPrinter& printer);

}  // namespace print
