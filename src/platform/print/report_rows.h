#pragma once

// What both layouts (report_data.cpp, band_report.cpp) need to read a report
// folder's tables: finding a table file, opening it, telling live records and
// walking them, and the trimmed text of a stored field.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/print_error.h"
#include "platform/tables/dbf.h"

namespace print {

// A file of a folder ("" the current one) found without regard to case; "" when none.
std::string find_report_file(const std::string& folder, const std::string& name);

// Opens a report table shared and read-only. Throws PrintError naming the table
// when it cannot be read.
std::unique_ptr<DbfTable> open_report_table(const std::string& name, const std::string& path);

// Throws PrintError: the table of the report was not found where it was looked for.
[[noreturn]] void fail_missing_table(const std::string& name, const std::string& where);

// A live record: neither flagged deleted nor stamped in TGL_HAPUS (field index
// `hapus`, -1 when the table has none).
bool live_record(const DbfTable& t, int hapus, const uint8_t* rec);

// Hands every live record of the table to fn(record number, record) in record order.
template <class Fn>
void for_each_live_record(DbfTable& t, Fn&& fn) {
    const int hapus = t.fieldIndex("TGL_HAPUS");
    std::vector<uint8_t> buf(size_t(t.recordLength()));
    const uint32_t n = t.recordCount();
    for (uint32_t r = 1; r <= n; ++r) {
        t.readRecordAhead(r, buf.data());
        if (live_record(t, hapus, buf.data())) fn(r, static_cast<const std::vector<uint8_t>&>(buf));
    }
}

// A work file without a name (gone when closed) in the user's cache folder or the
// temporary folder: its descriptor, or -1 (errno set) when none can be made.
int open_print_work_file();

// Reads record `recno` of a report table straight from its file, never through the
// table's mapping: a report that visits a large table in its own order keeps none
// of the table's pages in the process. Throws PrintError when it cannot be read.
void read_report_record(DbfTable& t, uint32_t recno, uint8_t* buf);

// A stored text without its trailing blanks and NUL bytes.
std::string field_rtrim(std::string_view s);
// The same without leading blanks either.
std::string field_trim(std::string_view s);

}  // namespace print
