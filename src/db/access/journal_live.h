#pragma once

// Which journal headers and lines are live: the one rule every reader of the books, the
// journal tables' index tags and the opening's check of the journals apply.
//
// A row is live when
//   - the table's deleted flag is not set (another xBase tool deletes a row by its flag
//     alone),
//   - it carries no deletion date (TGL_HAPUS; a deletion of this program writes it, and
//     a deletion written halfway by an older version may have written it alone),
//   - its first field is filled (the header's ID, the line's journal ID: a row appended
//     and never written stays out),
//   - it carries the row-validity mark (DBF_VLD),
//   - and, for a header, it is dated.
// A row that fails any of these is not part of the books for anyone: a header deleted by
// its flag alone, by its date alone or by both reads the same everywhere.

#include <cstdint>
#include <cstring>
#include <string>

class DbfTable;
class WorkArea;

enum class JOURNALROW { HEADER, LINE };

// The rule as the FOR condition of the journal tables' tags (every tag of G_JURNAL and
// G_JURNEX starts with it).
std::string JOURNALLIVECONDITION(JOURNALROW kind);

// The rule on a record image of one journal table: where its fields lie, found once.
class JOURNALLIVE {
public:
    JOURNALLIVE(const DbfTable& table, JOURNALROW kind);

    bool operator()(const uint8_t* rec) const {
        if (rec[0] == '*') return false;
        if (first_.offset >= 0 && empty(first_, rec)) return false;
        if (deleted_.offset >= 0 && !emptyDate(rec + deleted_.offset)) return false;
        if (valid_.offset >= 0 && std::memcmp(rec + valid_.offset, mark_, markLen_) != 0) return false;
        if (dated_.offset >= 0 && emptyDate(rec + dated_.offset)) return false;
        return true;
    }
    // The record a work area stands on, as its buffer holds it (false at the end).
    bool operator()(const WorkArea& a) const;

private:
    struct Field {
        int offset = -1;
        int length = 0;
        char type = 'C';
    };
    // Empty as the expression engine's Empty() reads the field.
    static bool empty(const Field& f, const uint8_t* rec);
    // An empty date as the engine reads a D field: anything but eight digits of a date.
    static bool emptyDate(const uint8_t* p) { return p[0] == ' ' || emptyDateText(p); }
    static bool emptyDateText(const uint8_t* p);

    Field first_, deleted_, valid_, dated_;
    const char* mark_;
    size_t markLen_;
};
