#include "ledger/journal/journal_area.h"

#include "db/access/workareas.h"
#include "platform/tables/workarea.h"

JOURNALAREAKEEP::JOURNALAREAKEEP(WorkArea& a) : a_(a), order_(a.orderName()), rec_(a.recno()) {}

JOURNALAREAKEEP::~JOURNALAREAKEEP() {
    ALIASSELECT sel(a_.alias());
    if (!order_.empty())
        VOSETORDER(order_);
    else
        VOSETORDER(0);
    if (rec_ > 0 && rec_ <= a_.lastRec()) a_.goTo(rec_);
}

bool JOURNALROWLIVE(WorkArea& a) {
    if (a.eof() || a.deleted()) return false;
    const int del = a.fieldPos("TGL_HAPUS");
    return del <= 0 || a.getDate(del).empty();
}
