#pragma once

// The line buffer of a journal (or template) being entered: the grid library's
// journal-line server with its widths taken from the open tables, the start of a
// new journal, the base totals, and the loading of a stored journal's lines.

#include <cstdint>
#include <string>

#include "gui/grid/journal_lines.h"

// Field widths of the buffer read from the tables open under their aliases
// (G_JURNEX, G_PERKIR, G_MAUANG, G_SUBLED, G_PCOCTR); a table or field that is not
// there keeps today's width. The note is as wide as the line table's note.
journal::LineWidths JOURNALLINEWIDTHS();

class BASJURNALRINCIAN : public journal::JournalLineServer {
public:
    // Widths from the open tables.
    BASJURNALRINCIAN();
    explicit BASJURNALRINCIAN(const journal::LineWidths& widths);

    // Empties the buffer and leaves a debit and a credit line in the base currency.
    void RESETAWAL();

    // The check of every line. Only live lines count: a line marked deleted is
    // neither checked nor counted, so a journal needs two usable lines.
    journal::LinesCheck check_all_lines(const OBJECT* owner) override;

    // Base totals of the live lines with an account (the current line is kept).
    journal::Totals HITUNGTOTAL3() const;

    // The live lines of journal `journalId` from the lines alias, in the order of
    // its JURNAL_ID tag, each with its record number, looked-up codes and names,
    // the amount pair spread over the debit or credit columns and the rate.
    // Answers the number of lines loaded.
    int LOADJURNAL(const std::string& linesAlias, double journalId);

    // Appends one line as a stored line reads: the amount pair on its side, the
    // rate it implies, the codes and names looked up. `record` 0 makes it a new line.
    struct STOREDLINE {
        double masterId = 0, perkirId = 0, subledId = 0, pcoctrId = 0, mauangId = 1;
        bool debit = true;
        rt::Decimal amount, base;
        std::string note;
        uint32_t record = 0;
    };
    void APPENDSTOREDLINE(const STOREDLINE& line);
};
