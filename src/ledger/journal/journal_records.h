#pragma once

// The stored journals: one header row in G_JURNAL, its lines in G_JURNEX (see the
// tables' definitions for the fields and tags). Reading a journal back, the number
// key of the duplicate test, and the rules every stored journal keeps.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

// Counter row of the journal IDs in G_TABLID.
constexpr int JOURNAL_ID_COUNTER = 8;

// The key the "NO" tag holds for a number on a date: the number in capitals cut or
// padded with blanks to `width`, as the record would keep it, then the period suffix
// of the numbering scope.
std::string JOURNALNOKEY(const std::string& number, const Date& date, int scope, int width = 10);

// TRUE when the number, without its trailing blanks, fits a number field `width`
// characters wide: a longer one would be stored cut, under another number.
bool JOURNALNOFITS(const std::string& number, int width = 10);
// The refusal of a number longer than its field, naming the number and the width.
std::string JOURNALNOTOOLONGTEXT(const std::string& number, int width = 10);

struct JOURNALHEADERROW {
    uint32_t recno = 0;
    double id = 0;
    double divisi = 0;
    std::string no;  // as stored, trailing blanks removed
    Date tanggal;
    std::string catatan;
    bool sistem = false;
    bool manslskurs = false;
    bool deleted = false;  // TGL_HAPUS filled or the delete flag set
    bool valid = false;    // the row validity mark is there
};

struct JOURNALLINEROW {
    uint32_t recno = 0;
    double jurnalId = 0;
    double perkirId = 0, subledId = 0, pcoctrId = 0, mauangId = 0;
    bool debet = false;
    rt::Decimal nilai, nilai3;
    std::string catatan;
    std::string jurnNo;
    Date jurnTgl;
    bool deleted = false;
    bool valid = false;
    bool live() const { return valid && !deleted; }
};

// The header row at `recno` of the alias (recno 0 in the answer when there is none).
JOURNALHEADERROW JOURNALREADHEADER(const std::string& headerAlias, uint32_t recno);
// Every row of the lines alias that carries the journal ID, deleted or unmarked ones
// too, in record order. Reads the whole table: for checks and tests, not for work.
std::vector<JOURNALLINEROW> JOURNALALLLINEROWS(const std::string& linesAlias, double journalId);
// The live lines of a journal through the "JURNAL_ID" tag.
std::vector<JOURNALLINEROW> JOURNALLIVELINES(const std::string& linesAlias, double journalId);

// The rules a stored journal keeps, checked on the header row at `recno` and its
// lines: the broken ones, described (empty when the journal is sound). `scope` is
// the numbering scope of the duplicate-number rule.
std::vector<std::string> JOURNALINVARIANTS(const std::string& headerAlias, const std::string& linesAlias,
                                           uint32_t recno, int scope, int baseDecimals = 2);
