#pragma once

// Recurring-journal templates as the journal editor uses them: the short-cut keys,
// the templates offered for a division, the amount question of a two-line template
// without amounts, and the filling of a new journal from a template. They read the
// template tables open under the aliases G_JURREK (headers) and G_JURREX (lines).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/decimal.h"

class BASJURNALRINCIAN;

// One short-cut key of a template: key number 1..5 (F6, F7, F8, F9, F11), the
// template's division (negative: every division) and its ID.
struct JOURNALSHORTKEY {
    int key = 0;
    double divisi = 0;
    double id = 0;
};

// The short-cut keys of the templates that are not automatic, in record order.
std::vector<JOURNALSHORTKEY> JOURNALTEMPLATESHORTKEYS();
// The short-cut number of a key code (F6 = 1 ... F9 = 4, F11 = 5; 0 for any other).
int JOURNALSHORTKEYNUMBER(uintptr_t keyCode);
// The template of a short-cut number for a division: the first entry with that number
// whose division is negative or the division; 0 when none.
double JOURNALTEMPLATEFORKEY(const std::vector<JOURNALSHORTKEY>& keys, int number, double divisi);

// A template row of the pick list.
struct JOURNALTEMPLATEROW {
    double id = 0;
    double divisi = 0;
    std::string judul;
    int tanggal = 0;
    std::string catatan;
};
// The templates offered for a division (not automatic; of the division or of every
// division; every template when `allDivisions`), in title order.
std::vector<JOURNALTEMPLATEROW> JOURNALTEMPLATELIST(double divisi, bool allDivisions = false);

// The header values a template gives the editor (empty or 0: the editor keeps its own).
struct JOURNALTEMPLATEHEADER {
    bool found = false;
    double divisi = -1;   // taken when 0 or more
    int tanggal = 0;      // taken when above 0
    std::string no;       // taken when not empty
    std::string catatan;  // taken when not empty
};

// The currency to ask an amount in: the template has exactly two lines before the
// first line with a base amount, the first account has a currency, both accounts
// share it and the two sides differ. None otherwise.
std::optional<uint16_t> JOURNALTEMPLATEASKCURRENCY(double templateId);

// Fills the buffer with the template's lines as new lines (an entered amount pair,
// when the amount is above 0, replaces every line's own) and answers the header.
JOURNALTEMPLATEHEADER JOURNALTEMPLATEFILL(double templateId, BASJURNALRINCIAN& lines, rt::Decimal amount = {},
                                          rt::Decimal base = {});
