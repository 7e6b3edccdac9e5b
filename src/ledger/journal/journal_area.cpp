/*
 * Puts a table area's order and record back at scope end, each as its own quiet step so a failed
 * first one does not skip the second. JOURNALAREAKEEP selects the area only while restoring;
 * JOURNALAREAHOLD keeps it selected for its whole life.
 */
#include "ledger/journal/journal_area.h"

#include "db/access/workareas.h"
#include "platform/runtime/scope_cleanup.h"
#include "platform/tables/workarea.h"

JOURNALAREAKEEP::JOURNALAREAKEEP(WorkArea& a) : a_(a), order_(a.orderName()), rec_(a.recno()) {}

// Each step as far as it goes (an index another workstation holds past the bound is
// recorded, never thrown from a destructor).
JOURNALAREAKEEP::~JOURNALAREAKEEP() {
    ALIASSELECT sel(a_.alias());
    rt::quietly("putting back a journal table's order", [&] {
        if (!order_.empty())
            VOSETORDER(order_);
        else
            VOSETORDER(0);
    });
    rt::quietly("putting back a journal table's record", [&] {
        if (rec_ > 0 && rec_ <= a_.lastRec()) a_.goTo(rec_);
    });
}

JOURNALAREAHOLD::JOURNALAREAHOLD(WorkArea& a)
    : a_(a), recno_(a.recno()), sel_(std::make_unique<ALIASSELECT>(a.alias())), order_(VOORDERNAME()) {}

// The body runs while sel_ still has the area selected; members are destroyed afterwards, so the
// earlier selection comes back last.
JOURNALAREAHOLD::~JOURNALAREAHOLD() {
    rt::quietly("putting back a journal table's order", [&] {
        if (order_.empty())
            VOSETORDER(0);
        else
            VOSETORDER(order_);
    });
    rt::quietly("putting back a journal table's record", [&] { a_.goTo(recno_); });
}

bool JOURNALROWLIVE(WorkArea& a) {
    if (a.eof() || a.deleted()) return false;
    const int del = a.fieldPos("TGL_HAPUS");
    return del <= 0 || a.getDate(del).empty();
}
