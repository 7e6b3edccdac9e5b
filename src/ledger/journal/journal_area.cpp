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

JOURNALAREAHOLD::JOURNALAREAHOLD(WorkArea& a)
    : a_(a), recno_(a.recno()), sel_(std::make_unique<ALIASSELECT>(a.alias())), order_(VOORDERNAME()) {}

JOURNALAREAHOLD::~JOURNALAREAHOLD() {
    if (order_.empty())
        VOSETORDER(0);
    else
        VOSETORDER(order_);
    a_.goTo(recno_);
}

bool JOURNALROWLIVE(WorkArea& a) {
    if (a.eof() || a.deleted()) return false;
    const int del = a.fieldPos("TGL_HAPUS");
    return del <= 0 || a.getDate(del).empty();
}
