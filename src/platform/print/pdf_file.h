#pragma once

// A PDF file written page by page from laid-out page items: each page's text
// and rules are written, compressed, as soon as the page is added, so writing
// a long report holds one page at a time (and a few waiting: a page's content is
// compressed and written by a thread of the file's own while the next page is
// laid out, in the order the pages came). The text is set in the PDF's own
// fixed-pitch fonts (Courier and Courier-Bold, Windows-1252 encoding), whose
// characters advance 0.6 of the font size, the advance the layouts plan with;
// nothing is embedded.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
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

    int page_count() const { return added_; }

private:
    // The file and the objects: written by the writing thread while it runs, by the
    // caller's before it starts and after it ends.
    QString path_;
    QFile file_;
    int64_t written_ = 0;
    std::vector<int64_t> offsets_;  // by object number - 1
    std::vector<int> pages_;        // the pages' object numbers
    bool finished_ = false;

    // Pages laid out and waiting to be written, in order.
    struct Job {
        std::string content;
        QSizeF page_points;
    };
    static constexpr size_t kWaiting = 8;
    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<Job> jobs_;
    std::vector<std::string> spare_;  // contents written, their room reused
    bool stop_ = false;
    std::exception_ptr error_;  // what stopped the writing thread
    std::thread writer_;
    int added_ = 0;

    void write_page(const std::string& content, QSizeF page_points);
    void work();
    // Waits until every page added is written (or the writing failed) and ends the
    // thread; rethrows its failure.
    void drain();

    int new_object();
    void begin_object(int number);
    void put(const std::string& bytes);
    [[noreturn]] void fail();
};

}  // namespace print
