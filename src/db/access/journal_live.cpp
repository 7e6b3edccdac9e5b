/*
 * Expresses the live-row rule twice, as condition text for index tags and as a byte test on a raw
 * record; the two must change together. The constructor finds the columns once, and the header's
 * inline test then calls the emptiness helpers here for each record.
 */
#include "db/access/journal_live.h"

#include "db/access/dbcommon.h"
#include "platform/runtime/date.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"

std::string JOURNALLIVECONDITION(JOURNALROW kind) {
    std::string cond = "!Deleted() .and. !Empty(FIELDGET(1)) .and. TGL_HAPUS==CToD('')";
    if (kind == JOURNALROW::HEADER) cond += " .and. !Empty(TANGGAL)";
    return cond + " .and. DBF_VLD=='" + DBF_VLD_MARK + "'";
}

JOURNALLIVE::JOURNALLIVE(const DbfTable& table, JOURNALROW kind)
    : mark_(DBF_VLD_MARK), markLen_(std::strlen(DBF_VLD_MARK)) {
    auto at = [&](const char* name, char type) {
        Field f;
        const int i = table.fieldIndex(name);
        // A column that is missing or of another type keeps offset -1, which makes the record test
        // skip its check.
        if (i >= 0 && table.fields()[size_t(i)].type == type) {
            f.offset = table.fields()[size_t(i)].offset;
            f.length = table.fields()[size_t(i)].length;
            f.type = type;
        }
        return f;
    };
    if (!table.fields().empty()) {
        const DbfField& f = table.fields().front();
        first_ = {f.offset, f.length, f.type};
    }
    deleted_ = at("TGL_HAPUS", 'D');
    valid_ = at("DBF_VLD", 'C');
    // Comparing the mark with a narrower column would read into the bytes after it.
    if (valid_.length < int(markLen_)) valid_.offset = -1;
    if (kind == JOURNALROW::HEADER) dated_ = at("TANGGAL", 'D');
}

bool JOURNALLIVE::operator()(const WorkArea& a) const {
    if (a.eof()) return false;
    return (*this)(a.record());
}

bool JOURNALLIVE::empty(const Field& f, const uint8_t* rec) {
    const uint8_t* p = rec + f.offset;
    switch (f.type) {
    // Only a digit 1 to 9 counts as filled: 0.00 is empty, 0.50 is not.
    case 'N':
    case 'F':
        // Zero, blank or no number at all.
        for (int i = 0; i < f.length; ++i)
            if (p[i] >= '1' && p[i] <= '9') return false;
        return true;
    case 'D': return emptyDate(p);
    case 'C':
        for (int i = 0; i < f.length; ++i)
            if (p[i] != ' ' && p[i] != 0) return false;
        return true;
    default:
        for (int i = 0; i < f.length; ++i)
            if (p[i] != 0 && p[i] != ' ') return false;
        return true;
    }
}

bool JOURNALLIVE::emptyDateText(const uint8_t* p) {
    // The field has no terminator, so the length is given.
    return Date::fromDToS(std::string(reinterpret_cast<const char*>(p), 8)).empty();
}
