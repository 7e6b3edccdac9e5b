/*
 * Builds a PDF by hand, with two threads sharing the work. The caller's thread turns page items
 * into a content stream in add_page and queues it; the writing thread takes the streams in order,
 * compresses them and appends two objects per page. Each object's byte offset is noted as it is
 * begun, because finish needs them all for the cross-reference table. The mutex guards the queue,
 * the spare buffers, the stop flag and the stored error, while the file and the object lists
 * belong to the writing thread until it is joined. A failure there is kept and rethrown in the
 * caller's next add_page or finish.
 */
#include "platform/print/pdf_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <QByteArray>

#include "platform/print/report_layout.h"
#include "platform/runtime/cp1252.h"

namespace print {

namespace {

// The ascent and descent of the preview's font (Courier New's), in parts of the
// font size: a line's text sits on the baseline it has in the preview.
constexpr double kAscent = 0.833;
constexpr double kDescent = 0.300;

// Objects written first, in this order.
constexpr int kCatalog = 1, kPages = 2, kRegular = 3, kBold = 4, kResources = 5, kInfo = 6;

// A number with at most two decimals, without trailing zeros, written at `at`
// (24 bytes are enough); the end of what was written.
char* pdf_num_at(char* at, double v) {
    // Rounding to hundredths comes before the sign is looked at, so -0.004 gives 0 and not -0. The
    // digits are then built from the right: 12.5 becomes 1250, its fraction 50 is written as 5,
    // and 12.05 keeps its inner zero.
    long long h = std::llround(v * 100.0);
    if (h < 0) {
        *at++ = '-';
        h = -h;
    }
    char buf[24];
    char* end = buf + sizeof buf;
    char* p = end;
    long long whole = h / 100;
    const int frac = int(h % 100);
    if (frac != 0) {
        if (frac % 10 == 0) *--p = char('0' + frac / 10);
        else {
            *--p = char('0' + frac % 10);
            *--p = char('0' + frac / 10);
        }
        *--p = '.';
    }
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    std::memcpy(at, p, size_t(end - p));
    return at + (end - p);
}

void pdf_num(std::string& out, double v) {
    char buf[32];
    out.append(buf, size_t(pdf_num_at(buf, v) - buf));
}

// A string of Windows-1252 bytes as a PDF literal string.
void pdf_string(std::string& out, std::string_view text) {
    out += '(';
    size_t plain = 0;  // the start of the bytes written as they are
    for (size_t k = 0; k < text.size(); ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        const bool escaped = c == '(' || c == ')' || c == '\\';
        if (!escaped && c >= 0x20 && c != 0x7f) continue;
        out.append(text.substr(plain, k - plain));
        plain = k + 1;
        if (escaped) {
            out += '\\';
            out += char(c);
        } else {
            char buf[8];
            // Three octal digits are always written, so that a digit following in the text is not
            // read as part of the escape: a line feed before 1 gives \0121.
            std::snprintf(buf, sizeof buf, "\\%03o", unsigned(c));
            out += buf;
        }
    }
    out.append(text.substr(plain));
    out += ')';
}

// A text as a PDF text string (UTF-16 with its byte-order mark) in hexadecimal.
std::string pdf_text_string(const QString& text) {
    std::string out = "<FEFF";
    char buf[8];
    for (const QChar c : text) {
        std::snprintf(buf, sizeof buf, "%04X", unsigned(c.unicode()));
        out += buf;
    }
    out += '>';
    return out;
}

}  // namespace

PdfFile::PdfFile(const QString& path, const QString& title) : path_(path), file_(path) {
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail();
    // Reserves the slots of the six fixed objects, so the first number new_object gives is 7. The
    // references written as text below (2 0 R, 3 0 R and so on) must agree with the constants
    // above.
    offsets_.assign(kInfo, 0);
    // The second line is a comment of bytes above 127, which marks the file as binary. The header
    // is 15 bytes long, so the catalogue starts at offset 15.
    put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    begin_object(kCatalog);
    put("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    begin_object(kRegular);
    put("<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>\nendobj\n");
    begin_object(kBold);
    put("<< /Type /Font /Subtype /Type1 /BaseFont /Courier-Bold /Encoding /WinAnsiEncoding >>\nendobj\n");
    begin_object(kResources);
    put("<< /Font << /F1 3 0 R /F2 4 0 R >> /ProcSet [/PDF /Text] >>\nendobj\n");
    begin_object(kInfo);
    put("<< /Title " + pdf_text_string(title) + " /Producer " + pdf_text_string(QStringLiteral("Kavrel")) +
        " >>\nendobj\n");
}

// Without finish, the page being written is completed and the queue is dropped, leaving a file
// without page tree or trailer. The join must come before the members the thread uses are
// destroyed.
PdfFile::~PdfFile() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stop_ = true;
        jobs_.clear();  // not finished: what waits is not written
    }
    cv_.notify_all();
    if (writer_.joinable()) writer_.join();
    if (!finished_ && file_.isOpen()) file_.close();
}

void PdfFile::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mu_);
            cv_.wait(lock, [&] { return !jobs_.empty() || stop_; });
            // An empty queue here means stop was asked for. Pages still queued at that moment are
            // written first, which is what drain relies on.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // A slot is free now; this wakes an add_page waiting on a full queue.
        cv_.notify_all();
        try {
            write_page(job.content, job.page_points);
        } catch (...) {
            // The exception must not leave the thread, which would end the program. It is stored,
            // and the caller is woken in case it waits for room that would not come.
            std::lock_guard<std::mutex> lock(mu_);
            error_ = std::current_exception();
            jobs_.clear();
            cv_.notify_all();
            return;
        }
        // Clearing normally keeps the string's capacity, which add_page takes up again for a later
        // page.
        job.content.clear();
        std::lock_guard<std::mutex> lock(mu_);
        spare_.push_back(std::move(job.content));
    }
}

void PdfFile::drain() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stop_ = true;
    }
    cv_.notify_all();
    if (writer_.joinable()) writer_.join();
    // Read without the lock, as the thread has ended by now.
    if (error_) std::rethrow_exception(error_);
}

int PdfFile::new_object() {
    offsets_.push_back(0);
    return int(offsets_.size());
}

void PdfFile::begin_object(int number) {
    // The offset must be taken before the header is written, since the cross-reference table
    // points at the object's number.
    offsets_[size_t(number - 1)] = written_;
    put(std::to_string(number) + " 0 obj\n");
}

void PdfFile::put(const std::string& bytes) {
    if (file_.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) fail();
    // This count stands for the file position, so bytes written without put must be added to it as
    // well.
    written_ += int64_t(bytes.size());
}

void PdfFile::fail() {
    const std::string p = cp1252::from_utf8(path_.toStdString());
    if (file_.isOpen()) file_.close();
    finished_ = true;
    throw PrintError("The PDF file could not be written: " + p, "File PDF tidak dapat ditulis: " + p);
}

void PdfFile::add_page(const std::vector<PageItem>& items, QSizeF page_points) {
    // Items measure down from the top of the page and PDF up from the bottom, so heights are
    // flipped: on a page 842 high, an item's top at 100 lies at 742.
    const double page_h = page_points.height();
    std::string c;
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (error_) std::rethrow_exception(error_);
        if (!spare_.empty()) {
            c = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    // rules and frames first, half a point wide
    bool rules = false;
    for (const PageItem& it : items) {
        if (it.rule == PageItem::Rule::None) continue;
        if (!rules) {
            c += "0.5 w 0 G\n";
            rules = true;
        }
        const double l = it.rect.left(), r = it.rect.right();
        const double top = page_h - it.rect.top(), bottom = page_h - it.rect.bottom();
        auto line = [&](double x1, double y1, double x2, double y2) {
            pdf_num(c, x1);
            c += ' ';
            pdf_num(c, y1);
            c += " m ";
            pdf_num(c, x2);
            c += ' ';
            pdf_num(c, y2);
            c += " l S\n";
        };
        switch (it.rule) {
        case PageItem::Rule::None: break;
        case PageItem::Rule::Below: line(l, bottom, r, bottom); break;
        case PageItem::Rule::Above: line(l, top, r, top); break;
        case PageItem::Rule::Box:
            pdf_num(c, l);
            c += ' ';
            pdf_num(c, bottom);
            c += ' ';
            pdf_num(c, it.rect.width());
            c += ' ';
            pdf_num(c, it.rect.height());
            c += " re S\n";
            break;
        case PageItem::Rule::DoubleBelow:
            line(l, bottom, r, bottom);
            // Lower by 1.5 points, which leaves one point clear between two strokes of half a
            // point.
            line(l, bottom - 1.5, r, bottom - 1.5);
            break;
        }
    }
    // the texts: each at its place, aligned in its rectangle; a text wider than
    // its place is narrowed to fit, never cut
    bool open = false;
    int font = -1;
    // These follow the PDF text state within the page: no font is set at the start, so the first
    // text writes one, and the scaling begins at its default of 100.
    double size = -1, scale = 100;
    for (const PageItem& it : items) {
        size_t last = it.text.size();
        while (last > 0 && it.text[last - 1] == ' ') --last;
        if (last == 0) continue;
        if (!open) {
            c += "BT\n";
            open = true;
        }
        const double pts = it.points > 0 ? it.points : ReportLayout::kFontPoints;
        const int f = it.bold ? 2 : 1;
        if (f != font || std::abs(pts - size) > 1e-6) {
            c += f == 2 ? "/F2 " : "/F1 ";
            pdf_num(c, pts);
            c += " Tf\n";
            font = f;
            size = pts;
        }
        const double cw = 0.6 * pts;
        // Counts the trailing spaces although they are not written, so right-aligned text keeps
        // their room. At 10 points a character is 6 wide: two letters and two spaces take 24, and
        // the letters end 12 before the right edge.
        const double natural = double(it.text.size()) * cw;
        double x = it.rect.left(), want = 100;
        if (natural > it.rect.width() + 0.01) {
            // Rounded down, so the text never ends up wider than its place: 120 into 100 gives
            // 83.33 percent. Narrowed text starts at the left edge whatever its alignment.
            want = natural > 0 ? std::floor(it.rect.width() / natural * 10000.0) / 100.0 : 100;
        } else if (it.align == PageItem::Align::Right) {
            x = it.rect.right() - natural;
        } else if (it.align == PageItem::Align::Centre) {
            x = it.rect.left() + (it.rect.width() - natural) / 2;
        }
        if (std::abs(want - scale) > 1e-9) {
            pdf_num(c, want);
            c += " Tz\n";
            scale = want;
        }
        // Centres the line's height in the rectangle and goes down to the baseline. At 10 points
        // in a height of 13.33, one point is left above, and the baseline lies 9.33 below the top.
        const double base = it.rect.top() + (it.rect.height() - (kAscent + kDescent) * pts) / 2 + kAscent * pts;
        char place[64] = "1 0 0 1 ";
        char* w = pdf_num_at(place + 8, x);
        *w++ = ' ';
        w = pdf_num_at(w, page_h - base);
        std::memcpy(w, " Tm ", 4);
        c.append(place, size_t(w + 4 - place));
        pdf_string(c, std::string_view(it.text).substr(0, last));
        c += " Tj\n";
    }
    if (open) c += "ET\n";

    {
        std::unique_lock<std::mutex> lock(mu_);
        // Holds the caller back while eight pages wait, which bounds the memory when layout is
        // faster than writing.
        cv_.wait(lock, [&] { return jobs_.size() < kWaiting || error_; });
        if (error_) std::rethrow_exception(error_);
        jobs_.push_back(Job{std::move(c), page_points});
        ++added_;
        // Started with the first page, after the fixed objects are written. The new thread cannot
        // take the page until this lock is released.
        if (!writer_.joinable()) writer_ = std::thread(&PdfFile::work, this);
    }
    cv_.notify_all();
}

void PdfFile::write_page(const std::string& c, QSizeF page_points) {
    const QByteArray packed = qCompress(reinterpret_cast<const uchar*>(c.data()), qsizetype(c.size()), 1);
    // qCompress puts the length in front of the zlib stream
    const qsizetype len = packed.size() > 4 ? packed.size() - 4 : 0;
    // Each page takes two numbers, stream then page: 7 and 8 for the first, 9 and 10 for the
    // second. Only the page's own number goes into the page tree.
    const int stream = new_object();
    begin_object(stream);
    put("<< /Length " + std::to_string(len) + " /Filter /FlateDecode >>\nstream\n");
    if (len > 0) {
        if (file_.write(packed.constData() + 4, len) != len) fail();
        written_ += len;
    }
    put("\nendstream\nendobj\n");
    const int page = new_object();
    begin_object(page);
    std::string p = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    pdf_num(p, page_points.width());
    p += ' ';
    pdf_num(p, page_points.height());
    p += "] /Resources 5 0 R /Contents " + std::to_string(stream) + " 0 R >>\nendobj\n";
    put(p);
    pages_.push_back(page);
}

void PdfFile::finish() {
    // Must come first: the offsets and page numbers are complete, and free to read here, only once
    // the thread has ended.
    drain();
    if (finished_) return;
    begin_object(kPages);
    std::string kids = "<< /Type /Pages /Count " + std::to_string(pages_.size()) + " /Kids [";
    for (size_t k = 0; k < pages_.size(); ++k) {
        if (k % 16 == 0) kids += '\n';
        kids += std::to_string(pages_[k]) + " 0 R ";
    }
    kids += "] >>\nendobj\n";
    put(kids);
    const int64_t xref = written_;
    // Object 0, the head of the free list, is counted too: two pages make ten objects and a size
    // of 11.
    std::string x = "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    char buf[32];
    for (const int64_t off : offsets_) {
        // An entry must be exactly 20 bytes, including the space before the line end, because
        // readers reach entries by multiplication.
        std::snprintf(buf, sizeof buf, "%010lld 00000 n \n", static_cast<long long>(off));
        x += buf;
    }
    x += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root 1 0 R /Info 6 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
    put(x);
    if (!file_.flush()) fail();
    file_.close();
    finished_ = true;
    // Catches a failure of the close itself, after the flush has succeeded.
    if (file_.error() != QFileDevice::NoError) fail();
}

}  // namespace print
