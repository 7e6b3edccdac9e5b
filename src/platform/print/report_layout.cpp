/*
 * Lays a report out into pages of texts and lines placed in points, and sends those pages to a
 * painter, an image, a PDF file or a printer. The constructor makes the plan: a table report is
 * cut into bands of columns and blocks of rows, a banded one goes through plan_band_pages.
 * page_items then builds one page's items and for_each_page hands the pages over in order; text,
 * search and output all draw on these two. A streamed layout keeps no banded pages and plans again
 * for each request, while a kept one stores them packed.
 */
#include "platform/print/report_layout.h"

#include "platform/print/band_expr.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include "platform/print/band_report.h"
#include "platform/print/pdf_file.h"
#include "platform/print/report_rows.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/date_text.h"
#include "platform/tables/posix_io.h"

namespace print {

namespace {

// Report texts are cp1252 bytes, so they pass through here before Qt measures, draws or searches
// them.
QString lay_qs(const std::string& bytes) {
    const std::u16string u = cp1252::to_utf16(bytes);
    return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

// The style hint makes Qt look for another monospaced font where Courier New is not installed;
// paint_items still checks the pitch of the font it really gets.
QFont lay_font(bool bold) {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(ReportLayout::kFontPoints);
    f.setBold(bold);
    return f;
}

// The page number and count put into a banded page's texts, and the count of pages of
// a form that ran over pages ("\x01Fn;", n the form's number).
void lay_page_numbers(std::vector<PageItem>& items, int page, int count,
                      const std::vector<std::pair<long long, int>>& form_parts) {
    const std::string p = std::to_string(page + 1), n = std::to_string(count);
    for (PageItem& it : items) {
        // Markers begin with byte 1, so a text without that byte is left as it is. Each
        // replacement puts in digits alone, so the loops below run out of markers and end.
        if (it.text.find('\x01') == std::string::npos) continue;
        size_t k;
        while ((k = it.text.find("\x01P")) != std::string::npos) it.text.replace(k, 2, p);
        while ((k = it.text.find("\x01N")) != std::string::npos) it.text.replace(k, 2, n);
        // The literal is split because F is a hexadecimal digit: written as one piece, "\x01F"
        // would be the single byte 0x1F. P and N are no such digits and need no split.
        while ((k = it.text.find("\x01" "F")) != std::string::npos) {
            const size_t end = it.text.find(';', k);
            if (end == std::string::npos) break;
            // The number is read up to the semicolon, where atoll stops: "\x01F12;" gives form 12.
            const long long form = std::atoll(it.text.c_str() + k + 2);
            // form_parts must be sorted by form number. Searching for (form, 0) lands on the
            // form's first entry, as its count of pages is not below 0. A form without an entry
            // counts as one page.
            const auto at = std::lower_bound(form_parts.begin(), form_parts.end(), std::make_pair(form, 0));
            const int parts = at != form_parts.end() && at->first == form ? at->second : 1;
            it.text.replace(k, end + 1 - k, std::to_string(parts));
        }
    }
}

}  // namespace

// The pages of a banded layout kept for a preview that pages back and forth. Each
// page is packed into bytes (its items' places, texts and styles); the packed pages
// stay in memory up to a budget, and once it is passed they go to a work file
// without a name (gone with the process, whatever way it ends) and are read back
// a page at a time. A preview of a year's ledger then holds a few megabytes, not
// every laid-out item of its thousands of pages.
class ReportLayout::KeptPages {
public:
    // Packed pages held in memory before the first go to the file; from then on
    // they follow in blocks of a megabyte (both smaller in tests).
    static inline size_t kMemoryBudget = size_t(8) << 20;
    static inline size_t kBlock = size_t(1) << 20;

    ~KeptPages() {
        if (fd_ >= 0) ::close(fd_);
    }

    void add(const std::vector<PageItem>& items) {
        // The buffer is sized once for the budget: growing it by doubling would
        // hold two copies at once.
        if (buf_.capacity() < kMemoryBudget) buf_.reserve(kMemoryBudget + kBlock);
        // A page's start is its place in one run of bytes that begins in the file and goes on in
        // the buffer. With 100 bytes in the file and 40 in the buffer the next page starts at 140,
        // and page() finds it at byte 40 of the buffer for as long as it stays there.
        starts_.push_back(fileBytes_ + buf_.size());
        // The order and the width of the values written here must match what page() reads; put()
        // writes as many bytes as its argument's type has, hence the casts.
        put(uint32_t(items.size()));
        for (const PageItem& it : items) {
            put(it.rect.x());
            put(it.rect.y());
            put(it.rect.width());
            put(it.rect.height());
            put(it.points);
            put(uint8_t(it.align));
            put(uint8_t(it.bold));
            put(uint8_t(it.rule));
            put(uint32_t(it.text.size()));
            buf_.append(it.text);
        }
        // The size is looked at after a whole page has been packed, so no page is split between
        // file and buffer. page() relies on this when it reads from one place alone.
        if (buf_.size() > (fd_ < 0 ? kMemoryBudget : kBlock)) spill();
    }

    size_t count() const { return starts_.size(); }

    // Unpacks page p, which must be below count(). The items come back as they were added, with
    // the page number markers still in their texts.
    std::vector<PageItem> page(size_t p) const {
        const uint64_t start = starts_[p];
        // The last page has no follower, so it ends where all packed bytes end.
        const uint64_t end = p + 1 < starts_.size() ? starts_[p + 1] : fileBytes_ + buf_.size();
        std::string onFile;
        const char* at;
        if (start >= fileBytes_) {
            at = buf_.data() + (start - fileBytes_);
        } else {
            // Pages go to the file whole: this one lies there from start to end.
            onFile.resize(size_t(end - start));
            if (!tableio::preadAll(fd_, onFile.data(), onFile.size(), off_t(start)))
                throw PrintError("A page of the preview could not be read back from its work file: " + tableio::sysText(),
                                 "Halaman pratinjau tidak bisa dibaca kembali dari file kerjanya: " + tableio::sysText());
            at = onFile.data();
        }
        std::vector<PageItem> items(get<uint32_t>(at));
        for (PageItem& it : items) {
            // These are separate declarators of one declaration, so they are read strictly in the
            // order x, y, width, height. As four arguments of the QRectF call the order of the
            // reads would be left to the compiler.
            const double x = get<double>(at), y = get<double>(at), w = get<double>(at), h = get<double>(at);
            it.rect = QRectF(x, y, w, h);
            it.points = get<double>(at);
            it.align = PageItem::Align(get<uint8_t>(at));
            it.bold = get<uint8_t>(at) != 0;
            it.rule = PageItem::Rule(get<uint8_t>(at));
            const uint32_t n = get<uint32_t>(at);
            it.text.assign(at, n);
            at += n;
        }
        return items;
    }

private:
    template <class T>
    void put(T v) {
        buf_.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    // Reads one value and moves the pointer past it. The copy by memcpy is needed because texts of
    // any length lie between the values, so a number can start at an odd address.
    template <class T>
    static T get(const char*& at) {
        T v;
        std::memcpy(&v, at, sizeof v);
        at += sizeof v;
        return v;
    }

    // Moves the whole buffer to the end of the file. The file is opened at the first call, so a
    // short report that stays within the budget needs none.
    void spill() {
        if (fd_ < 0) {
            fd_ = open_print_work_file();
            if (fd_ < 0)
                throw PrintError("The preview's pages could not be kept in a work file: " + tableio::sysText(),
                                 "Halaman pratinjau tidak bisa disimpan di file kerja: " + tableio::sysText());
        }
        if (!tableio::pwriteAll(fd_, buf_.data(), buf_.size(), off_t(fileBytes_)))
            throw PrintError("The preview's pages could not be written to their work file: " + tableio::sysText(),
                             "Halaman pratinjau tidak bisa ditulis ke file kerjanya: " + tableio::sysText());
        // Counted after the write has succeeded: until then page() must still look for these bytes
        // in the buffer.
        fileBytes_ += buf_.size();
        // clear() keeps the string's capacity, so the buffer reserved in add() is used again for
        // the next block.
        buf_.clear();
    }

    std::vector<uint64_t> starts_;  // each page's first byte, file and memory as one
    std::string buf_;               // the packed pages past the file's end
    uint64_t fileBytes_ = 0;
    int fd_ = -1;
};

// Sets both limits to the same number of bytes; 0 brings back 8 MB and 1 MB. The limits are static
// and read while pages are added, so they act on layouts built after the call.
void ReportLayout::set_kept_pages_memory(size_t bytes) {
    KeptPages::kMemoryBudget = bytes ? bytes : size_t(8) << 20;
    KeptPages::kBlock = bytes ? bytes : size_t(1) << 20;
}

// A paper name other than these three leaves page_size at the default of PageSetup. The margins
// are copied in the definition's unit, half points, and the constructor halves them.
PageSetup PageSetup::of(const TemplateDef& def) {
    PageSetup s;
    s.orientation = def.orientation;
    s.top_margin = def.top_margin;
    s.left_margin = def.left_margin;
    s.right_margin = def.right_margin;
    s.bottom_margin = def.bottom_margin;
    if (def.paper == "LETTER") s.page_size = QPageSize(QPageSize::Letter);
    else if (def.paper == "LEGAL") s.page_size = QPageSize(QPageSize::Legal);
    else if (def.paper == "F4") s.page_size = QPageSize(QSizeF(215, 330), QPageSize::Millimeter, QStringLiteral("F4"));
    return s;
}

// Plans all pages at once, so the page count is known afterwards. The choice between kept and
// streamed pages matters for a banded report alone; a table report stores just its plan and builds
// items when asked. Throws PrintError when a table report's margins leave no room.
ReportLayout::ReportLayout(std::shared_ptr<const ReportData> data, const PageSetup& setup, Pages pages)
    : data_(std::move(data)), setup_(setup) {
    if (data_->band) {
        band_ = true;
        streamed_ = pages == Pages::Streamed;
        if (!streamed_) band_pages_ = std::make_shared<KeptPages>();
        // The plan runs to its end in either mode, because the count of pages and the pages per
        // form come out of it. A streamed layout lets the items go here.
        const BandPages bp = plan_band_pages(*data_->band, setup_, *data_, [&](std::vector<PageItem>&& items) {
            if (!streamed_) band_pages_->add(items);
        });
        band_count_ = bp.page_count;
        form_parts_ = bp.form_parts;
        printed_title_ = bp.title;
        // The plan's orientation replaces the one asked for, before the page size is worked out
        // from it. Later runs of the plan get the setup with this value in it.
        setup_.orientation = bp.orientation;
        QSizeF size = setup_.page_size.size(QPageSize::Point);
        if (setup_.orientation == Orientation::Landscape) size.transpose();
        page_pt_ = size;
        // The column and row plan below is left empty for a banded report; page_items branches off
        // before it would use it.
        return;
    }
    printed_title_ = data_->title;
    QSizeF size = setup_.page_size.size(QPageSize::Point);
    if (setup_.orientation == Orientation::Landscape) size.transpose();
    page_pt_ = size;
    // Margins come in half points: a margin of 72 takes 36 points off the page.
    const double top = setup_.top_margin / 2.0, left = setup_.left_margin / 2.0;
    const double right = setup_.right_margin / 2.0, bottom = setup_.bottom_margin / 2.0;
    body_ = QRectF(left, top, size.width() - left - right, size.height() - top - bottom);

    // Parameters "Name: value", several to a line as the width allows.
    const int width_chars = std::max(1, int(body_.width() / kCharPoints));
    std::string line;
    for (const auto& [name, value] : data_->parameters) {
        const std::string item = name + ": " + value;
        // The 4 stands for the blanks between two items. In a width of 80 characters, a line of 50
        // and an item of 27 make 81, so the item starts a new line. An item wider than the page
        // gets a line of its own and is not split.
        if (!line.empty() && int(line.size() + 4 + item.size()) > width_chars) {
            parameter_lines_.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : "    ") + item;
    }
    if (!line.empty()) parameter_lines_.push_back(line);

    // company and date, title and page, parameters, a blank line, the table's
    // name and the column captions
    // and the definition's own header lines; its footer lines after a blank line
    const int footer_lines = data_->footer_lines.empty() ? 0 : 1 + int(data_->footer_lines.size());
    // This sum must agree with the lines that header_items and page_items really place, or rows
    // would run into the footer. With one parameter line and no header or footer lines of the
    // definition it is 2 + 1 + 0 + 1 + 2 + 0 = 6.
    const int header_lines =
        2 + int(parameter_lines_.size()) + int(data_->header_lines.size()) + 1 + 2 + footer_lines;
    // What is left for rows on each page. The tiny addend keeps a body that holds a whole number
    // of lines from losing one to rounding.
    lines_per_page_ = int(std::floor((body_.height() - header_lines * kLinePoints) / kLinePoints + 1e-9));
    // Besides reporting useless margins this keeps lines_per_page_ at 1 or more, which the
    // division into blocks below needs.
    if (body_.width() < 20 * kCharPoints || lines_per_page_ < 1)
        throw PrintError("The page margins leave no room for the report.",
                         "Margin halaman tidak menyisakan tempat untuk laporan.");

    const double gap = kGapChars * kCharPoints;
    const double right_edge = body_.right();
    for (size_t t = 0; t < data_->tables.size(); ++t) {
        const ReportTable& table = data_->tables[t];
        TablePlan plan;
        const size_t rows = table.row_count();
        // An empty table takes one line for its "no records" notice and shows no total, even if it
        // has totals. Ten rows with totals take 11 lines.
        plan.lines = rows == 0 ? 1 : int(rows) + (table.has_totals() ? 1 : 0);
        const int ncols = int(table.columns.size());
        if (ncols > 0) {
            // The first column is repeated in every band so that rows can be matched across pages.
            // It gets at most half the body when other columns follow, to leave them room.
            double w0 = table.columns[0].width * kCharPoints;
            if (table.has_totals()) w0 = std::max(w0, 6 * kCharPoints);  // room for the total's label
            if (ncols > 1) w0 = std::min(w0, body_.width() / 2);
            else w0 = std::min(w0, body_.width());
            auto fresh = [&]() {
                Band b;
                b.columns.push_back(0);
                b.x.push_back(body_.left());
                b.w.push_back(w0);
                return b;
            };
            Band band = fresh();
            double x = body_.left() + w0 + gap;
            for (int c = 1; c < ncols; ++c) {
                const double wc = table.columns[size_t(c)].width * kCharPoints;
                // With a body from 0 to 480, a first column of 100, a gap of 12 and further
                // columns of 200, the second column ends at 312; the third would end at 324 + 200
                // = 524 and opens a new band at 112. A band takes at least one column besides the
                // repeated one, however wide, and the width is then cut to the right edge below.
                if (band.columns.size() > 1 && x + wc > right_edge + 1e-9) {
                    plan.bands.push_back(std::move(band));
                    band = fresh();
                    x = body_.left() + w0 + gap;
                }
                band.columns.push_back(c);
                band.x.push_back(x);
                band.w.push_back(std::min(wc, right_edge - x));
                x += wc + gap;
            }
            plan.bands.push_back(std::move(band));
        } else {
            // A table without columns still gets one empty band, so that its name is printed.
            plan.bands.push_back(Band{});
        }
        // Rounded up: 120 lines at 54 a page give (120 + 53) / 54 = 3 blocks, of 54, 54 and 12
        // lines. All bands of a block come before the next block, so two bands make six pages
        // here.
        const int blocks = (plan.lines + lines_per_page_ - 1) / lines_per_page_;
        for (int b = 0; b < blocks; ++b)
            for (int k = 0; k < int(plan.bands.size()); ++k)
                pages_.push_back(PagePlace{int(t), k, b * lines_per_page_,
                                          std::min(lines_per_page_, plan.lines - b * lines_per_page_)});
        plans_.push_back(std::move(plan));
    }
    if (pages_.empty()) pages_.push_back(PagePlace{-1, 0, 0, 0});  // a header alone
}

// Builds what each page of a table report repeats. y comes in as the top of the body and goes out
// as the place of the table's name, after the blank line.
std::vector<PageItem> ReportLayout::header_items(int page, double& y) const {
    const ReportData& d = *data_;
    std::vector<PageItem> items;
    const QRectF full(body_.left(), y, body_.width(), kLinePoints);
    items.push_back(PageItem{full, d.company, PageItem::Align::Left, true});
    // Shares its rectangle with the company name; the two are kept apart by their alignment alone,
    // as are the title and the page number on the next line.
    items.push_back(PageItem{full,
                             (d.english ? "Print date: " : "Tanggal cetak: ") + long_date_text(d.print_date, d.english),
                             PageItem::Align::Right});
    y += kLinePoints;
    const QRectF second(body_.left(), y, body_.width(), kLinePoints);
    items.push_back(PageItem{second, d.title, PageItem::Align::Centre, true});
    items.push_back(PageItem{second,
                             (d.english ? "Page " : "Halaman ") + std::to_string(page + 1) +
                                 (d.english ? " of " : " dari ") + std::to_string(page_count()),
                             PageItem::Align::Right});
    y += kLinePoints;
    for (const std::string& line : parameter_lines_) {
        items.push_back(PageItem{QRectF(body_.left(), y, body_.width(), kLinePoints), line});
        y += kLinePoints;
    }
    for (const std::string& line : d.header_lines) {
        items.push_back(PageItem{QRectF(body_.left(), y, body_.width(), kLinePoints), line});
        y += kLinePoints;
    }
    // the footer lines at the foot of the page
    double fy = body_.bottom() - double(d.footer_lines.size()) * kLinePoints;
    // Placed upward from the body's bottom without touching y; the constructor has already taken
    // these lines and a blank one off the room for rows.
    for (const std::string& line : d.footer_lines) {
        items.push_back(PageItem{QRectF(body_.left(), fy, body_.width(), kLinePoints), line});
        fy += kLinePoints;
    }
    y += kLinePoints;
    return items;
}

// Gives the items of a page counted from 0, or an empty list for a number out of range.
std::vector<PageItem> ReportLayout::page_items(int page) const {
    std::vector<PageItem> items;
    if (page < 0 || page >= page_count()) return items;
    if (band_) {
        if (!streamed_) {
            items = band_pages_->page(size_t(page));
        } else {
            // A streamed layout runs the whole plan again and keeps the one page asked for, so
            // for_each_page is the way to go through all of them.
            int at = 0;
            plan_band_pages(*data_->band, setup_, *data_, [&](std::vector<PageItem>&& p) {
                if (at++ == page) items = std::move(p);
            });
        }
        // The markers are replaced in this copy; the kept pages hold them unfilled, since they
        // were stored before the count was known.
        lay_page_numbers(items, page, page_count(), form_parts_);
        return items;
    }
    double y = body_.top();
    items = header_items(page, y);
    const PagePlace& place = pages_[size_t(page)];
    // A table of -1 marks the single page of a report without tables, which has its header and
    // footer and nothing else.
    if (place.table < 0) return items;
    const ReportTable& table = data_->tables[size_t(place.table)];
    const TablePlan& plan = plans_[size_t(place.table)];
    const Band& band = plan.bands[size_t(place.band)];
    const bool english = data_->english;

    std::string name = table.name;
    // Tells the bands of a wide table apart: the second of three reads "(columns 2/3)".
    if (plan.bands.size() > 1)
        name += (english ? "  (columns " : "  (kolom ") + std::to_string(place.band + 1) + "/" +
                std::to_string(plan.bands.size()) + ")";
    items.push_back(PageItem{QRectF(body_.left(), y, body_.width(), kLinePoints), name, PageItem::Align::Left, true});
    y += kLinePoints;
    auto align_of = [&](int c) {
        return table.columns[size_t(c)].numeric() ? PageItem::Align::Right : PageItem::Align::Left;
    };
    for (size_t k = 0; k < band.columns.size(); ++k) {
        const int c = band.columns[k];
        items.push_back(PageItem{QRectF(band.x[k], y, band.w[k], kLinePoints), table.columns[size_t(c)].caption,
                                 align_of(c), true, PageItem::Rule::Below});
    }
    y += kLinePoints;

    const size_t rows = table.row_count();
    for (int i = place.first_line; i < place.first_line + place.line_count; ++i, y += kLinePoints) {
        if (rows == 0) {
            items.push_back(PageItem{QRectF(body_.left(), y, body_.width(), kLinePoints),
                                     english ? "(no records)" : "(tidak ada data)"});
            continue;
        }
        if (size_t(i) >= rows) {  // the total line
            for (size_t k = 0; k < band.columns.size(); ++k) {
                const int c = band.columns[k];
                std::string text = table.total_text(size_t(c));
                PageItem::Align align = align_of(c);
                // The label takes the first column's cell if that column has no total of its own.
                // As this column opens every band, the label appears on each of them.
                if (k == 0 && text.empty()) {
                    text = english ? "Total" : "Jumlah";
                    align = PageItem::Align::Left;
                }
                items.push_back(PageItem{QRectF(band.x[k], y, band.w[k], kLinePoints), text, align, true,
                                         PageItem::Rule::Above});
            }
            continue;
        }
        for (size_t k = 0; k < band.columns.size(); ++k) {
            const int c = band.columns[k];
            items.push_back(PageItem{QRectF(band.x[k], y, band.w[k], kLinePoints), table.cell_text(size_t(i), size_t(c)),
                                     align_of(c)});
        }
    }
    return items;
}

// Calls fn with each page in order, numbered from 0. A streamed report is planned once for the
// whole walk, where asking page_items for each page would plan it once per page.
void ReportLayout::for_each_page(const std::function<void(int, const std::vector<PageItem>&)>& fn) const {
    if (band_ && streamed_) {
        int at = 0;
        const int count = page_count();
        plan_band_pages(*data_->band, setup_, *data_, [&](std::vector<PageItem>&& items) {
            lay_page_numbers(items, at, count, form_parts_);
            fn(at++, items);
        });
        return;
    }
    for (int p = 0; p < page_count(); ++p) fn(p, page_items(p));
}

// One line per item, in the order the items were laid out; page_lines is the one that sorts by
// place and joins the cells of a row.
QString ReportLayout::page_text(int page) const {
    QString out;
    for (const PageItem& item : page_items(page)) {
        if (item.text.empty()) continue;
        out += lay_qs(item.text);
        out += QLatin1Char('\n');
    }
    return out;
}

// Joins items whose tops lie within a point of each other into one line, from left to right, with
// the separator between them. Leading blanks are taken off each text, and an item with nothing
// left adds no separator.
std::vector<std::string> ReportLayout::page_lines(int page, const std::string& separator) const {
    std::vector<PageItem> items = page_items(page);
    std::stable_sort(items.begin(), items.end(), [](const PageItem& a, const PageItem& b) {
        if (std::abs(a.rect.top() - b.rect.top()) > 1.0) return a.rect.top() < b.rect.top();
        return a.rect.left() < b.rect.left();
    });
    std::vector<std::string> out;
    double top = -1e9;
    bool open = false;
    std::string line;
    for (const PageItem& it : items) {
        std::string text = it.text;
        while (!text.empty() && text.front() == ' ') text.erase(text.begin());
        if (text.empty()) continue;
        if (!open || std::abs(it.rect.top() - top) > 1.0) {
            if (open) out.push_back(line);
            line.clear();
            open = true;
            top = it.rect.top();
        } else {
            line += separator;
        }
        line += text;
    }
    if (open) out.push_back(line);
    return out;
}

// Searches from page "from" to the last without starting over at the front, and gives -1 when
// nothing is found or the text is empty. The text must lie within one item: words spread over two
// cells do not match.
int ReportLayout::find_page(const QString& text, int from) const {
    if (text.isEmpty()) return -1;
    for (int p = std::max(from, 0); p < page_count(); ++p)
        for (const PageItem& item : page_items(p))
            if (!item.text.empty() && lay_qs(item.text).contains(text, Qt::CaseInsensitive)) return p;
    return -1;
}

void ReportLayout::paint_page(QPainter& painter, int page, double dpi) const {
    paint_items(painter, page_items(page), dpi);
}

// Draws the items at the given resolution, lines and frames first and texts after. Texts of one
// line in one font go onto a grid of characters where they fit it; the others are drawn singly in
// their own cells.
void ReportLayout::paint_items(QPainter& painter, const std::vector<PageItem>& items, double dpi) const {
    // Pixels per point: at 300 dpi a height of 12 points becomes 50 pixels.
    const double s = dpi / 72.0;
    QPen pen(Qt::black);
    pen.setWidthF(0.5 * s);
    painter.setPen(pen);

    // With a fixed-pitch font every character advances exactly one planned
    // character width (letter spacing makes up the difference), so the cells
    // of one line in one font are drawn as one text: far fewer text runs in a PDF.
    struct FontUse {
        QFont font;
        bool pitch_ok = false;
        double points = 0;
    };
    std::vector<std::pair<std::pair<bool, double>, FontUse>> fonts;
    // Fonts are set up once per weight and size within a call. The reference points into the
    // vector, so it holds until a later call adds a font.
    auto font_of = [&](bool bold, double points) -> const FontUse& {
        for (const auto& f : fonts)
            if (f.first.first == bold && std::abs(f.first.second - points) < 1e-6) return f.second;
        FontUse u;
        u.font = lay_font(bold);
        u.font.setPointSizeF(points);
        u.points = points;
        const QFontMetricsF fm(u.font, painter.device());
        const double advance = fm.horizontalAdvance(QLatin1Char('M'));
        // QFontInfo tells of the font really found, not the one asked for. The widths of a narrow
        // and a wide letter are compared too, as the grid is right only if both advance alike.
        u.pitch_ok = QFontInfo(u.font).fixedPitch() && std::abs(fm.horizontalAdvance(QLatin1Char('i')) - advance) < 0.01;
        // Planned widths are 0.6 of the font size. At 10 points and 300 dpi that is 25 pixels; a
        // font advancing 24.8 gets 0.2 added to each character.
        if (u.pitch_ok) u.font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6 * points * s - advance);
        fonts.emplace_back(std::make_pair(bold, points), u);
        return fonts.back().second;
    };

    auto draw_single = [&](const PageItem& item, const QRectF& r, const QFont& font) {
        painter.setFont(font);
        const QString text = lay_qs(item.text);
        const double advance = QFontMetricsF(font, painter.device()).horizontalAdvance(text);
        // Never clipped to the cell: at some resolutions a line's descenders (g, y, q,
        // p, j) reach a pixel below its cell, and clipped they read as other letters.
        int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
        flags |= item.align == PageItem::Align::Right ? Qt::AlignRight
                 : item.align == PageItem::Align::Centre ? Qt::AlignHCenter
                                                         : Qt::AlignLeft;
        if (advance <= r.width() + 0.01) {
            painter.drawText(r, flags, text);
        } else {
            // wider than its place: narrowed to fit, never cut
            painter.save();
            painter.translate(r.left(), r.top());
            // Squeezed in width alone: a text of 120 pixels in a cell of 100 is scaled by 0.83 and
            // keeps its height. It then fills the cell, so its alignment no longer matters.
            painter.scale(r.width() / advance, 1.0);
            painter.drawText(QRectF(0, 0, advance + 1, r.height()),
                             Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine | Qt::TextDontClip, text);
            painter.restore();
        }
    };

    // rules and frames first
    for (const PageItem& item : items) {
        const QRectF r(item.rect.x() * s, item.rect.y() * s, item.rect.width() * s, item.rect.height() * s);
        switch (item.rule) {
        case PageItem::Rule::None: break;
        case PageItem::Rule::Below: painter.drawLine(r.bottomLeft(), r.bottomRight()); break;
        case PageItem::Rule::Above: painter.drawLine(r.topLeft(), r.topRight()); break;
        case PageItem::Rule::Box: painter.drawRect(r); break;
        case PageItem::Rule::DoubleBelow:
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            painter.drawLine(r.bottomLeft() + QPointF(0, 1.5 * s), r.bottomRight() + QPointF(0, 1.5 * s));
            break;
        }
    }

    const double page_w = page_pt_.width();
    size_t i = 0;
    while (i < items.size()) {
        // one line: the items of one top edge
        size_t j = i;
        while (j < items.size() && std::abs(items[j].rect.top() - items[i].rect.top()) < 0.01) ++j;
        // Marks the items already drawn or put on the grid. Each pass takes the first one left and
        // gathers all others of the line in the same weight and size.
        std::vector<bool> done(j - i, false);
        for (size_t first = i; first < j; ++first) {
            if (done[first - i]) continue;
            const bool bold = items[first].bold;
            // A size of 0 or less means the layout's own font size.
            const double points = items[first].points > 0 ? items[first].points : kFontPoints;
            const FontUse& fu = font_of(bold, points);
            const double cw = 0.6 * points;
            // the character grid of this run starts where its first item does
            const double off = std::fmod(items[first].rect.x(), cw);
            const int line_chars = int(std::lround(page_w / cw)) + 1;
            QString line(line_chars, QLatin1Char(' '));
            std::vector<bool> used(size_t(line_chars), false);
            bool any = false;
            double top = 0, height = 0;
            for (size_t k = first; k < j; ++k) {
                const PageItem& item = items[k];
                const double ip = item.points > 0 ? item.points : kFontPoints;
                if (done[k - i] || item.bold != bold || std::abs(ip - points) > 1e-6) continue;
                done[k - i] = true;
                if (item.text.empty()) continue;
                const QRectF r(item.rect.x() * s, item.rect.y() * s, item.rect.width() * s, item.rect.height() * s);
                bool placed = false;
                if (fu.pitch_ok) {
                    const QString text = lay_qs(item.text);
                    const double startf = (item.rect.x() - off) / cw;
                    const int start = int(std::lround(startf));
                    // Whole characters that fit the cell: 60 points at 6 each give 10, so a text
                    // of 7 aligned right starts 3 columns in.
                    const int cols = int(std::floor(item.rect.width() / cw + 1e-6));
                    const int n = int(text.size());
                    // An item goes on the grid if it starts within a twentieth of a character of a
                    // column, its text fits the cell and the cell lies within the line. One at 43
                    // in the example above would start at column 6.5 and is drawn singly.
                    if (std::abs(startf - start) < 0.05 && n <= cols && start >= 0 && start + cols <= line_chars) {
                        int at = start;
                        if (item.align == PageItem::Align::Right) at = start + cols - n;
                        else if (item.align == PageItem::Align::Centre) at = start + (cols - n) / 2;
                        bool clash = false;
                        // Texts that share a rectangle, such as a title and a page number, can
                        // meet when they are long. The later one is then drawn singly instead of
                        // overwriting characters in the line.
                        for (int c = at; c < at + n && !clash; ++c) clash = used[size_t(c)];
                        if (!clash) {
                            for (int c = 0; c < n; ++c) {
                                line[at + c] = text[c];
                                used[size_t(at + c)] = true;
                            }
                            placed = any = true;
                            top = r.top();
                            height = r.height();
                        }
                    }
                }
                if (!placed) draw_single(item, r, fu.font);
            }
            if (any) {
                // drawn in runs between gaps of blanks, at their baseline
                painter.setFont(fu.font);
                const QFontMetricsF fm(fu.font, painter.device());
                // Centres the font's ascent and descent in the line's height: 50 pixels high with
                // an ascent of 30 and a descent of 10 puts the baseline 5 + 30 = 35 below the top.
                const double base = top + (height - fm.ascent() - fm.descent()) / 2 + fm.ascent();
                int c = 0;
                while (c < line_chars) {
                    while (c < line_chars && (!used[size_t(c)] || line[c] == QLatin1Char(' '))) ++c;
                    if (c >= line_chars) break;
                    int e = c, blanks = 0;
                    // A run goes on over one blank and ends at two. "AB CD  EF" is drawn as "AB
                    // CD" from column 0 and "EF" from column 7, each placed by its own column, so
                    // a small error in the advance does not build up over the gaps.
                    while (e < line_chars && blanks < 2) {
                        blanks = (!used[size_t(e)] || line[e] == QLatin1Char(' ')) ? blanks + 1 : 0;
                        ++e;
                    }
                    int last = e;
                    while (last > c && (!used[size_t(last - 1)] || line[last - 1] == QLatin1Char(' '))) --last;
                    if (last > c) painter.drawText(QPointF((off + c * cw) * s, base), line.mid(c, last - c));
                    c = e;
                }
            }
        }
        i = j;
    }
}

// Gives the page as a white image with its content drawn on it. A page of 595 by 842 points at 96
// dpi becomes 793 by 1123 pixels.
QImage ReportLayout::render_page(int page, double dpi) const {
    const QSize px(int(std::lround(page_pt_.width() * dpi / 72.0)), int(std::lround(page_pt_.height() * dpi / 72.0)));
    QImage image(px, QImage::Format_RGB32);
    // Dots per metre, 3780 for 96 dpi. It is set before the painter starts, because Qt sizes fonts
    // given in points by the resolution of the image.
    const int dpm = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint_page(painter, page, dpi);
    return image;
}

namespace {

void lay_paint_all(const ReportLayout& layout, QPagedPaintDevice& device, double dpi) {
    QPainter painter;
    if (!painter.begin(&device))
        throw PrintError("The output could not be started.", "Keluaran tidak dapat dimulai.");
    layout.for_each_page([&](int p, const std::vector<PageItem>& items) {
        // The device stands on its first page once the painter has begun, so a new page is asked
        // for from the second on. The exception leaves through for_each_page and ends the output
        // there.
        if (p > 0 && !device.newPage()) {
            painter.end();
            throw PrintError("The output stopped at page " + std::to_string(p + 1) + ".",
                             "Keluaran berhenti pada halaman " + std::to_string(p + 1) + ".");
        }
        layout.paint_items(painter, items, dpi);
    });
    if (!painter.end())
        throw PrintError("The output could not be finished.", "Keluaran tidak dapat diselesaikan.");
}

// The paper's margins are zero because the places of the items already include the report's own.
QPageLayout lay_page_layout(const ReportLayout& layout) {
    return QPageLayout(layout.setup().page_size,
                       layout.setup().orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

}  // namespace

void write_pdf(const ReportLayout& layout, const QString& path, const QString& title) {
    {
        // The inner block destroys the PdfFile before the file is looked at, so the check below
        // sees what really reached the disk.
        PdfFile pdf(path, title);
        layout.for_each_page([&](int, const std::vector<PageItem>& items) { pdf.add_page(items, layout.page_points()); });
        pdf.finish();
    }
    QFile check(path);
    if (!check.exists() || check.size() == 0)
        throw PrintError("The PDF file could not be written: " + cp1252::from_utf8(path.toStdString()),
                         "File PDF tidak dapat ditulis: " + cp1252::from_utf8(path.toStdString()));
}

void print_layout(const ReportLayout& layout, QPrinter& printer) {
    // Puts the origin at the corner of the paper instead of the printable area, which is where the
    // items' places are counted from.
    printer.setFullPage(true);
    printer.setPageLayout(lay_page_layout(layout));
    lay_paint_all(layout, printer, printer.resolution());
}

}  // namespace print
