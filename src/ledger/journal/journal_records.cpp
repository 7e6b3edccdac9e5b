/*
 * Reads journal headers and lines into plain rows, builds the key by which journal numbers are
 * compared, and checks a stored journal against the rules it must keep. The readers move the
 * shared work areas, so each first notes the area's order and record, and these are put back on
 * leaving. JOURNALINVARIANTS ties the parts together: it reads the header, gathers the lines by
 * the header's ID, then compares the header's number key with the other headers. Problems come
 * back as texts, and an empty list means none was found.
 */
#include "ledger/journal/journal_records.h"

#include <algorithm>
#include <map>

#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "db/schema/dbindex.h"
#include "platform/runtime/scope_cleanup.h"
#include "platform/runtime/text_case.h"
#include "db/access/dbcommon.h"
#include "util/globals.h"

namespace {

// Restores the area's order and record when it goes.
class AreaPlace {
public:
    // Must be built before the first goTo or order change, since it remembers what it finds at
    // that moment.
    explicit AreaPlace(WorkArea& a) : a_(a), order_(a.orderName()), rec_(a.recno()) {}
    // The order and the record put back, each as far as it goes: an index another
    // workstation holds past the bound is recorded, never thrown from here.
    ~AreaPlace() {
        // The order is set on the selected area, so this area is selected for the length of the
        // destructor.
        ALIASSELECT sel(a_.alias());
        rt::quietly("putting back a journal table's order", [&] {
            if (!order_.empty()) VOSETORDER(order_); else VOSETORDER(0);
        });
        rt::quietly("putting back a journal table's record", [&] { a_.goTo(rec_); });
    }

private:
    WorkArea& a_;
    std::string order_;
    uint32_t rec_;
};

// A table without the DBF_VLD field has no valid row.
bool row_valid(WorkArea& a) {
    const int pos = a.fieldPos("DBF_VLD");
    return pos > 0 && a.getString(pos) == DBF_VLD_MARK;
}

// Either sign is enough: the record's own deletion flag or a filled TGL_HAPUS. Without that field
// the flag alone decides.
bool row_deleted(WorkArea& a) {
    const int pos = a.fieldPos("TGL_HAPUS");
    return a.deleted() || (pos > 0 && !a.getDate(pos).empty());
}

// Reads the record the area stands on and does not move it; the caller positions it first.
JOURNALLINEROW line_here(WorkArea& a) {
    JOURNALLINEROW l;
    l.recno = a.recno();
    l.jurnalId = a.getNumber(a.fieldPos("JURNAL_ID"));
    l.perkirId = a.getNumber(a.fieldPos("PERKIR_ID"));
    l.subledId = a.getNumber(a.fieldPos("SUBLED_ID"));
    l.pcoctrId = a.getNumber(a.fieldPos("PCOCTR_ID"));
    l.mauangId = a.getNumber(a.fieldPos("MAUANG_ID"));
    l.debet = a.getLogical(a.fieldPos("DEBET"));
    l.nilai = a.getDecimal(a.fieldPos("NILAI"));
    l.nilai3 = a.getDecimal(a.fieldPos("NILAI_3"));
    l.catatan = rt::rtrim(a.getString(a.fieldPos("CATATAN")));
    l.jurnNo = rt::rtrim(a.getString(a.fieldPos("JURN_NO")));
    l.jurnTgl = a.getDate(a.fieldPos("JURN_TGL"));
    l.deleted = row_deleted(a);
    l.valid = row_valid(a);
    return l;
}

}  // namespace

// The number is padded or cut to the field width so that the period part starts at the same place
// in each key. With width 5, "ab1" becomes "AB1" and two blanks, then the period part. Numbers
// that differ only past the width get the same key.
std::string JOURNALNOKEY(const std::string& number, const Date& date, int scope, int width) {
    std::string key = rt::upper(number);
    key.resize(static_cast<size_t>(std::max(width, 0)), ' ');
    return key + DB_NO_EXTRA(date, scope);
}

// Trailing blanks do not count: "AB1" followed by two blanks fits a width of 3.
bool JOURNALNOFITS(const std::string& number, int width) {
    return static_cast<int>(rt::rtrim(number).size()) <= width;
}

std::string JOURNALNOTOOLONGTEXT(const std::string& number, int width) {
    const std::string n = std::to_string(width);
    return kv::english() ? "The Journal #No is too long (at most " + n + " characters): " + rt::rtrim(number) + " !"
                         : "No Jurnal terlalu panjang (maksimal " + n + " karakter): " + rt::rtrim(number) + " !";
}

// A row with recno 0 means nothing was read: unknown alias, record 0 or one past the end. A
// deleted header is still returned, with its flag set.
JOURNALHEADERROW JOURNALREADHEADER(const std::string& headerAlias, uint32_t recno) {
    JOURNALHEADERROW h;
    WorkArea* a = WorkAreas::global().find(headerAlias);
    if (!a || recno == 0 || recno > a->lastRec()) return h;
    AreaPlace keep(*a);
    a->goTo(recno);
    h.recno = recno;
    h.id = a->getNumber(a->fieldPos("ID"));
    h.divisi = a->getNumber(a->fieldPos("DIVISI_ID"));
    h.no = rt::rtrim(a->getString(a->fieldPos("NO")));
    h.tanggal = a->getDate(a->fieldPos("TANGGAL"));
    h.catatan = rt::rtrim(a->getString(a->fieldPos("CATATAN")));
    h.sistem = a->getLogical(a->fieldPos("SISTEM"));
    h.manslskurs = a->getLogical(a->fieldPos("MANSLSKURS"));
    h.deleted = row_deleted(*a);
    h.valid = row_valid(*a);
    return h;
}

// Walks the whole table by record number instead of the index, so it also finds deleted rows and
// rows the "JURNAL_ID" order does not hold. The cost grows with the table, not with the journal.
std::vector<JOURNALLINEROW> JOURNALALLLINEROWS(const std::string& linesAlias, double journalId) {
    std::vector<JOURNALLINEROW> out;
    WorkArea* a = WorkAreas::global().find(linesAlias);
    if (!a) return out;
    AreaPlace keep(*a);
    const int idPos = a->fieldPos("JURNAL_ID");
    for (uint32_t r = 1; r <= a->lastRec(); ++r) {
        a->goTo(r);
        if (a->getNumber(idPos) == journalId) out.push_back(line_here(*a));
    }
    return out;
}

// Goes through the "JURNAL_ID" order, so it returns only rows that order holds, and reads just
// this journal's stretch of it.
std::vector<JOURNALLINEROW> JOURNALLIVELINES(const std::string& linesAlias, double journalId) {
    std::vector<JOURNALLINEROW> out;
    WorkArea* a = WorkAreas::global().find(linesAlias);
    if (!a) return out;
    AreaPlace keep(*a);
    ALIASSELECT sel(linesAlias);
    VOSETORDER("JURNAL_ID");
    if (!VOSEEK(journalId)) return out;
    // Equal keys stand together in the order, so the first other ID ends the journal.
    for (; !a->eof() && a->getNumber(a->fieldPos("JURNAL_ID")) == journalId; a->skip()) out.push_back(line_here(*a));
    return out;
}

std::vector<std::string> JOURNALINVARIANTS(const std::string& headerAlias, const std::string& linesAlias,
                                           uint32_t recno, int scope, int baseDecimals) {
    std::vector<std::string> bad;
    const JOURNALHEADERROW h = JOURNALREADHEADER(headerAlias, recno);
    if (h.recno == 0) return {"no header row " + std::to_string(recno)};
    if (!h.valid) bad.push_back("header without the validity mark");
    if (h.id <= 0) bad.push_back("header without an ID");
    if (h.no.empty()) bad.push_back("empty number");
    if (h.catatan.empty()) bad.push_back("empty note");
    if (h.tanggal.empty()) bad.push_back("empty date");
    const std::vector<JOURNALLINEROW> rows = JOURNALALLLINEROWS(linesAlias, h.id);
    if (h.deleted) {
        // A deleted journal keeps no live line.
        for (const JOURNALLINEROW& l : rows)
            if (l.live()) bad.push_back("live line " + std::to_string(l.recno) + " under a deleted header");
        // Balance, line count and number sharing are not asked of a deleted journal.
        return bad;
    }
    int live = 0;
    rt::Decimal debit, credit;
    for (const JOURNALLINEROW& l : rows) {
        if (!l.valid && !l.deleted) bad.push_back("line " + std::to_string(l.recno) + " without the validity mark");
        if (!l.live()) continue;
        ++live;
        if (l.perkirId <= 0) bad.push_back("line " + std::to_string(l.recno) + " without an account");
        if (l.mauangId <= 0) bad.push_back("line " + std::to_string(l.recno) + " without a currency");
        if (l.nilai.sign() < 0 || l.nilai3.sign() < 0) bad.push_back("line " + std::to_string(l.recno) + " signed");
        // Lines carry only the first 8 characters of the number: header "JV-2024-0012" needs
        // "JV-2024-" on its lines. The cut may end in a blank, hence the second trim.
        if (l.jurnNo != rt::rtrim(h.no.substr(0, 8)) || l.jurnTgl != h.tanggal)
            bad.push_back("line " + std::to_string(l.recno) + " with another number or date than its header");
        (l.debet ? debit : credit) += l.nilai3;
    }
    if (live < 2) bad.push_back("fewer than two live lines");
    // The sums are rounded, not the single lines: with 2 decimals, debit 10.004 and credit 10.00
    // balance.
    if (debit.round(baseDecimals) != credit.round(baseDecimals)) bad.push_back("not balanced");
    // Two zero sums pass the balance test, so they are caught here.
    if (debit.is_zero() && credit.is_zero()) bad.push_back("zero totals");
    // No other live journal with the same number in the scope period.
    if (WorkArea* a = WorkAreas::global().find(headerAlias)) {
        AreaPlace keep(*a);
        const std::string key = JOURNALNOKEY(h.no, h.tanggal, scope, a->field(a->fieldPos("NO")).length);
        for (uint32_t r = 1; r <= a->lastRec(); ++r) {
            if (r == recno) continue;
            a->goTo(r);
            if (row_deleted(*a) || !row_valid(*a)) continue;
            const Date d = a->getDate(a->fieldPos("TANGGAL"));
            // The other row's key is built with its own date, so that the period compared is the
            // one it belongs to.
            if (JOURNALNOKEY(rt::rtrim(a->getString(a->fieldPos("NO"))), d, scope, a->field(a->fieldPos("NO")).length) == key)
                bad.push_back("number shared with row " + std::to_string(r));
        }
    }
    return bad;
}
