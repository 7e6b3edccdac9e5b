#pragma once

// A PDF file written page by page from laid-out page items: each page's text
// and rules are written, compressed, as soon as the page is added, so writing
// a long report holds one page at a time. The text is set in the PDF's own
// fixed-pitch fonts (Courier and Courier-Bold, Windows-1252 encoding), whose
// characters advance 0.6 of the font size, the advance the layouts plan with;
// nothing is embedded.

#include <cstdint>
#include <string>
#include <vector>

#include <QFile>
#include <QSizeF>
#include <QString>

#include "platform/print/print_error.h"

namespace print {

struct PageItem;

class PdfFile {
public:
    // Creates the file. Throws PrintError when it cannot be created.
    PdfFile(const QString& path, const QString& title);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // Writes one page of a size in points. Throws PrintError when the file
    // cannot be written.
    void add_page(const std::vector<PageItem>& items, QSizeF page_points);
    // Writes the page tree and the cross-reference table and closes the file.
    // Throws PrintError when the file cannot be written.
    void finish();

    int page_count() const { return int(pages_.size()); }

private:
    QString path_;
    QFile file_;
    int64_t written_ = 0;
    std::vector<int64_t> offsets_;  // by object number - 1
    std::vector<int> pages_;        // the pages' object numbers
    std::string content_;           // the current page's content, reused
    bool finished_ = false;

    int new_object();
    void begin_object(int number);
    void put(const std::string& bytes);
    [[noreturn]] void fail();
};

}  // namespace print
