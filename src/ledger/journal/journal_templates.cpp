/*
 * Reads the recurring-journal templates from the open template tables and turns them into
 * short-cut keys, a pick list, an amount question and the lines of a new journal. Headers are
 * scanned record by record for the keys and the list, and sought by ID when a journal is filled;
 * lines are reached through one shared walker that hands each line to a callback. The tables are
 * shared with other users of the same aliases, so the functions here put the record pointer, and
 * the order where they changed it, back before they return. When an alias is not open, the results
 * stay empty instead of failing.
 */
#include "ledger/journal/journal_templates.h"

#include <algorithm>

#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "ledger/journal/basjurnalrincian.h"
#include "platform/gui/winconst.h"
#include "platform/runtime/text_case.h"

namespace {

// A template row that counts: not deleted, not soft-deleted.
bool jt_live(WorkArea& a) {
    // The order matters little for the result, but a table without the TGL_HAPUS column still
    // works: a position of 0 or less counts as live.
    if (a.deleted()) return false;
    const int hapus = a.fieldPos("TGL_HAPUS");
    return hapus <= 0 || a.getDate(hapus).empty();
}

// This reader and the two below tolerate a missing column: the answer is then 0, false or an empty
// text, so a caller cannot tell an absent field from an empty one.
double jt_num(WorkArea& a, const char* field) {
    const int pos = a.fieldPos(field);
    return pos > 0 ? a.getNumber(pos) : 0.0;
}

bool jt_flag(WorkArea& a, const char* field) {
    const int pos = a.fieldPos(field);
    return pos > 0 && a.getLogical(pos);
}

std::string jt_text(WorkArea& a, const char* field) {
    const int pos = a.fieldPos(field);
    return pos > 0 ? a.getString(pos) : std::string();
}

// The lines of a template through the "JURREK_ID" tag, in that order; the area keeps
// its order and record.
template <class F>
void jt_each_line(double templateId, F&& visit) {
    // VOORDERNAME and VOSETORDER name no area, so they depend on the selection made here.
    ALIASSELECT sel("G_JURREX");
    if (!sel.ok()) return;
    WorkArea& a = *sel.area();
    const std::string keepOrder = VOORDERNAME();
    const uint32_t keepRec = a.recno();
    if (VOSETORDER("JURREK_ID") && a.seek(FieldValue(templateId), false)) {
        const int key = a.fieldPos("JURREK_ID");
        // The tag keeps a template's lines together, so the first line with another key ends the
        // walk.
        for (; !a.eof() && a.getNumber(key) == templateId; a.skip()) {
            const uint32_t rec = a.recno();
            if (!visit(a)) break;
            // The visitor may move the area, for instance by a lookup, so the walk returns to its
            // own record before it skips on.
            a.goTo(rec);
        }
    }
    // An area that had no named order gets order 0 again. The record is restored last, after the
    // order is back.
    if (keepOrder.empty())
        VOSETORDER(0);
    else
        VOSETORDER(keepOrder);
    a.goTo(keepRec);
}

}  // namespace

std::vector<JOURNALSHORTKEY> JOURNALTEMPLATESHORTKEYS() {
    std::vector<JOURNALSHORTKEY> keys;
    WorkArea* a = WorkAreas::global().find("G_JURREK");
    if (!a) return keys;
    const uint32_t keep = a->recno();
    // Walking by record number, not by an index, fixes the order of the entries.
    // JOURNALTEMPLATEFORKEY takes the first match, so of two templates with the same key and
    // division the lower record number wins.
    for (uint32_t r = 1; r <= a->lastRec(); ++r) {
        a->goTo(r);
        if (!jt_live(*a) || jt_flag(*a, "AUTO_JURN")) continue;
        const int key = static_cast<int>(jt_num(*a, "SHORTKEY"));
        // A key of 0 or less means no short-cut, and a template with a blank title is left out
        // here as in the pick list.
        if (key > 0 && !rt::alltrim(jt_text(*a, "JUDUL")).empty())
            keys.push_back({key, jt_num(*a, "DIVISI_ID"), jt_num(*a, "ID")});
    }
    a->goTo(keep);
    return keys;
}

int JOURNALSHORTKEYNUMBER(uintptr_t keyCode) {
    switch (keyCode) {
        case vk::F6: return 1;
        case vk::F7: return 2;
        case vk::F8: return 3;
        case vk::F9: return 4;
        case vk::F11: return 5;
        // The 0 can be passed on as it is: JOURNALTEMPLATEFORKEY answers 0, no template, for it.
        default: return 0;
    }
}

double JOURNALTEMPLATEFORKEY(const std::vector<JOURNALSHORTKEY>& keys, int number, double divisi) {
    if (number <= 0) return 0;
    // With entries {1, 3, 10} and {1, -1, 11}, key 1 gives template 10 in division 3 and 11 in
    // division 5. Were the -1 entry first, it would win in both.
    for (const JOURNALSHORTKEY& k : keys)
        if (k.key == number && (k.divisi < 0 || k.divisi == divisi)) return k.id;
    return 0;
}

std::vector<JOURNALTEMPLATEROW> JOURNALTEMPLATELIST(double divisi, bool allDivisions) {
    std::vector<JOURNALTEMPLATEROW> rows;
    WorkArea* a = WorkAreas::global().find("G_JURREK");
    if (!a) return rows;
    const uint32_t keep = a->recno();
    for (uint32_t r = 1; r <= a->lastRec(); ++r) {
        a->goTo(r);
        if (!jt_live(*a) || jt_flag(*a, "AUTO_JURN")) continue;
        const std::string judul = rt::rtrim(jt_text(*a, "JUDUL"));
        if (rt::alltrim(judul).empty()) continue;
        const double d = jt_num(*a, "DIVISI_ID");
        if (!allDivisions && !(d < 0 || d == divisi)) continue;
        rows.push_back({jt_num(*a, "ID"), d, judul, static_cast<int>(jt_num(*a, "TANGGAL")),
                        rt::rtrim(jt_text(*a, "CATATAN"))});
    }
    a->goTo(keep);
    // Titles compare without regard to case and on their first 50 characters only; equal ones go
    // by tanggal, and the stable sort leaves full ties in record order.
    std::stable_sort(rows.begin(), rows.end(), [](const JOURNALTEMPLATEROW& x, const JOURNALTEMPLATEROW& y) {
        const std::string a1 = rt::upper(x.judul.substr(0, 50)), b1 = rt::upper(y.judul.substr(0, 50));
        return a1 != b1 ? a1 < b1 : x.tanggal < y.tanggal;
    });
    return rows;
}

std::optional<uint16_t> JOURNALTEMPLATEASKCURRENCY(double templateId) {
    int count = 0;
    uint16_t currency[2] = {0, 0};
    bool debit[2] = {false, false};
    bool stopped = false;
    jt_each_line(templateId, [&](WorkArea& a) {
        if (a.getDecimal(a.fieldPos("NILAI_3")) != rt::Decimal()) {
            stopped = true;
            return false;
        }
        // A third line raises the count to 3, which fails the test for exactly two below.
        if (count == 2) {
            ++count;
            return false;
        }
        const DBPERKIR acc = RETURN_PERKIR(static_cast<uint32_t>(a.getNumber(a.fieldPos("PERKIR_ID"))));
        currency[count] = acc.WMU;
        debit[count] = a.getLogical(a.fieldPos("DEBET"));
        ++count;
        return true;
    });
    (void)stopped;
    // Two lines in currency 1, one debit and one credit, give 1; two debits, or currencies 1 and
    // 2, give nothing.
    if (count != 2 || currency[0] == 0 || currency[0] != currency[1] || debit[0] == debit[1]) return std::nullopt;
    return currency[0];
}

JOURNALTEMPLATEHEADER JOURNALTEMPLATEFILL(double templateId, BASJURNALRINCIAN& lines, rt::Decimal amount,
                                          rt::Decimal base) {
    JOURNALTEMPLATEHEADER h;
    {
        // This block ends the header's selection before the lines' table is selected further down.
        ALIASSELECT sel("G_JURREK");
        if (sel.ok()) {
            WorkArea& a = *sel.area();
            const std::string keepOrder = VOORDERNAME();
            const uint32_t keepRec = a.recno();
            // If the ID is not found, h keeps its defaults with found false, yet the buffer is
            // still emptied below.
            if (VOSETORDER("ID") && a.seek(FieldValue(templateId), false)) {
                h.found = true;
                h.divisi = jt_num(a, "DIVISI_ID");
                h.tanggal = static_cast<int>(jt_num(a, "TANGGAL"));
                h.no = rt::alltrim(jt_text(a, "NO"));
                h.catatan = rt::alltrim(jt_text(a, "CATATAN"));
            }
            if (keepOrder.empty())
                VOSETORDER(0);
            else
                VOSETORDER(keepOrder);
            a.goTo(keepRec);
        }
    }
    // Notification stays off from the emptying until the cursor is back at the top, so listeners
    // are not called for a half-filled buffer.
    lines.SUSPENDNOTIFICATION();
    lines.ZAP();
    // The amount alone decides: once it is above 0, base is used as passed, even when it is 0.
    const bool entered = amount > rt::Decimal();
    jt_each_line(templateId, [&](WorkArea& a) {
        BASJURNALRINCIAN::STOREDLINE l;
        l.perkirId = a.getNumber(a.fieldPos("PERKIR_ID"));
        l.subledId = a.getNumber(a.fieldPos("SUBLED_ID"));
        l.pcoctrId = a.getNumber(a.fieldPos("PCOCTR_ID"));
        l.mauangId = a.getNumber(a.fieldPos("MAUANG_ID"));
        l.debit = a.getLogical(a.fieldPos("DEBET"));
        l.amount = entered ? amount : a.getDecimal(a.fieldPos("NILAI"));
        l.base = entered ? base : a.getDecimal(a.fieldPos("NILAI_3"));
        l.note = a.getString(a.fieldPos("CATATAN"));
        lines.APPENDSTOREDLINE(l);
        return true;
    });
    lines.COMMIT();
    lines.GOTOP();
    lines.RESETNOTIFICATION();
    return h;
}
