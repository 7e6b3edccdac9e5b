#pragma once

// A field held apart from its table. A table that is written in bulk and read whole
// by few of its readers (the journal copy of a report run and its 1,500-character
// notes) may be written without the field: its non-blank values then go to a file
// beside the table ("GLJURNEX.DBF" -> "GLJURNEX.HLD"), each with its record number
// and a date. A reader that needs the field asks for it (fill): the table is written
// again with the field in its place, the values of the records whose dates lie in the
// range asked for filled in and the others blank, and its index file is rebuilt;
// later asks for more dates fill those records in place. A table that has its field
// and has been filled for every date reads exactly as if it had been written whole.
//
// The file:
//   8 bytes  "KVHELD01"
//   11       the field's name (blank padded), 1 type, 2 length (LE), 1 decimals
//   11       the field it follows in the whole table (blank padded; blank: first)
//   32       what the dates are, as readers name it ("GLJURNAL.TANGGAL", blank padded)
//   4        flags (1: the dates may choose the records a reader needs)
//   4        the generation of the table without the field (DbfTable::generation)
//   4        the generation of the table once written with the field (0: not yet)
//   4 + 4    the dates filled so far, first and last (0 and 0: none)
//   11       a field that is not zero in any record with a value here (blank padded;
//            blank: none known). Files headed "KVHELD01" end their head before it.
//   then entries to the end of the file: record number (4), date yyyymmdd (4),
//   length (2), the value's bytes without trailing blanks. A torn last entry (a
//   writer stopped while appending) is not read.
// The table's generation tells whether the file belongs to the table on disk: a
// table written anew by anyone else has another generation, and the file is then
// not used.

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/tables/dbf.h"

namespace heldfield {

constexpr int32_t kAllFrom = std::numeric_limits<int32_t>::min();
constexpr int32_t kAllTo = std::numeric_limits<int32_t>::max();

struct Layout {
    FieldSpec field;           // the field held apart (type C)
    std::string after;         // the field it follows in the whole table; "" first
    std::string dateKey;       // what the entries' dates are, as a reader's filter names it
    bool datesChoose = true;   // false: every record is filled whatever dates are asked for
    // A numeric field that is not zero in any record with a held value ("" none known):
    // a reader that keeps only records where it is zero needs none of the values.
    std::string keyField;
};

// "X.DBF" -> "X.HLD" (the name up to its last dot).
std::string sidePath(const std::string& tablePath);

// Removes the file of a table, if any.
void remove(const std::string& tablePath);

// Writes the file of a table while the table is written: add() the values in record
// order, finish() once the table is complete (written beside and renamed, so an
// earlier file is replaced whole). A writer destroyed without finish() leaves none.
class Writer {
public:
    Writer(const std::string& tablePath, Layout layout);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    // A value of record recno dated date (yyyymmdd); trailing blanks are dropped and
    // a blank value is not kept. Throws DbfError when the file cannot be written.
    void add(uint32_t recno, int32_t date, const char* value, size_t length);
    // The entries placed by the caller instead of added (never both): an entry's bytes,
    // as putEntry makes them, written `at` bytes after the file's head, from any thread;
    // every place written once and together without gaps before finish().
    void placeEntries(uint64_t at, const char* bytes, size_t n) const;
    // The bytes of a value's entry (0 for a blank value) and the entry made at `to`;
    // the value without its trailing blanks, at most 65,535 bytes.
    static size_t entrySize(size_t length) { return length == 0 ? 0 : 10 + length; }
    static size_t putEntry(char* to, uint32_t recno, int32_t date, const char* value, size_t length);
    // Whether the dates may choose the records, when it is known only once every
    // value is written (the file's head takes it at finish).
    void setDatesChoose(bool on) { layout_.datesChoose = on; }
    // generation: the table's (DbfTable::generation).
    void finish(uint32_t generation);

private:
    void flushBuffer();
    std::string path_, temp_;
    Layout layout_;
    std::FILE* file_ = nullptr;
    std::string buffer_;
    size_t headSize_ = 0;
};

// The length of a value without its trailing blanks.
size_t trimmedLength(const char* value, size_t length);

// Adds one value to the file of a table written earlier (a row appended to the table
// later); keyNonzero: whether the row's key field is non-zero (when not, the file names
// no key field any more). Nothing when the table has no file. Throws DbfError when it
// cannot be written.
void append(const std::string& tablePath, uint32_t recno, int32_t date, std::string_view value, bool keyNonzero);

struct Info {
    Layout layout;
    uint32_t slimGeneration = 0, wholeGeneration = 0;
    uint32_t headSize = 0;  // where the entries begin
    int32_t filledFrom = 0, filledTo = 0;
};
// The head of a table's file; nullopt when there is none (or it is not one).
std::optional<Info> read(const std::string& tablePath);

// Makes the table hold its field with the values of every record dated from `from` to
// `to` (kAllFrom/kAllTo: all): written again with the field when it lacks it (the
// index file of the same name rebuilt), else the records not filled yet filled in
// place. Nothing when the table has no file or the file is not the table's. The
// table must not be open. Throws DbfError (or CdxError) when a file cannot be
// written; the table is then as before or already holds the field.
void fill(const std::string& tablePath, int32_t from, int32_t to);

}  // namespace heldfield
