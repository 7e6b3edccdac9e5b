/*
 * Fills the line buffer of a journal, with two blank lines for a new one or with the stored lines
 * of an existing one, and checks and totals what it holds. LOADJURNAL walks the lines table and
 * hands each live row to APPENDSTOREDLINE, which looks up codes and names and spreads the amount
 * over the debit or credit columns. The check and the totals pass over lines marked in HAPUS.
 * Widths are read when the buffer is constructed without widths of its own, so the tables have to
 * be open by then to have an effect.
 */
#include "ledger/journal/basjurnalrincian.h"

#include "db/access/fieldaccess.h"
#include "db/access/journal_live.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "ledger/journal/journal_area.h"
#include "platform/runtime/scope_cleanup.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

// `decimals` is written only when the field is found, so on a miss the caller's default stands
// there as well as in the returned length.
int table_width(const std::string& alias, const std::string& field, int fallback, int* decimals = nullptr) {
    WorkArea* a = WorkAreas::global().find(alias);
    if (!a) return fallback;
    const int pos = a->fieldPos(field);
    if (pos <= 0) return fallback;
    if (decimals) *decimals = a->field(pos).decimals;
    return a->field(pos).length;
}

rt::Decimal whole(double v) { return rt::Decimal::from_double(v); }

}  // namespace

journal::LineWidths JOURNALLINEWIDTHS() {
    journal::LineWidths w;
    w.masterId = table_width("G_JURNEX", "JURNAL_ID", w.masterId);
    w.perkirId = table_width("G_JURNEX", "PERKIR_ID", w.perkirId);
    w.subledId = table_width("G_JURNEX", "SUBLED_ID", w.subledId);
    w.pcoctrId = table_width("G_JURNEX", "PCOCTR_ID", w.pcoctrId);
    w.mauangId = table_width("G_JURNEX", "MAUANG_ID", w.mauangId);
    w.nilai = table_width("G_JURNEX", "NILAI", w.nilai, &w.nilaiDec);
    w.catatanLong = table_width("G_JURNEX", "CATATAN", w.catatanLong);
    // The note keeps what the table can hold, whichever edit the settings choose.
    w.catatanShort = w.catatanLong;
    w.perkirNm = table_width("G_PERKIR", "NAMA", w.perkirNm);
    // The default width is two characters more than the currency code, so the 2 comes off for the
    // fallback and goes back on after: a KODE of length 3 gives 5, and a missing table leaves the
    // default unchanged.
    w.perkirMu = table_width("G_MAUANG", "KODE", w.perkirMu - 2) + 2;
    w.subledKd = table_width("G_SUBLED", "KODE", w.subledKd);
    w.subledNm = table_width("G_SUBLED", "NAMA", w.subledNm);
    w.pcoctrKd = table_width("G_PCOCTR", "KODE", w.pcoctrKd);
    w.pcoctrNm = table_width("G_PCOCTR", "NAMA", w.pcoctrNm);
    return w;
}

BASJURNALRINCIAN::BASJURNALRINCIAN() : BASJURNALRINCIAN(JOURNALLINEWIDTHS()) {}

BASJURNALRINCIAN::BASJURNALRINCIAN(const journal::LineWidths& widths) : JournalLineServer(true, widths) {}

// Both lines start in currency 1 at rate 1 and differ only in DBCR, 1 for the debit line and 2 for
// the credit line, the same values APPENDSTOREDLINE writes.
void BASJURNALRINCIAN::RESETAWAL() {
    SUSPENDNOTIFICATION();
    ZAP();
    for (int side : {1, 2}) {
        APPEND();
        put(MAUANG_ID, rt::Decimal(1));
        put(KURS, rt::Decimal(1));
        put(DBCR, rt::Decimal(side));
    }
    COMMIT();
    RESETNOTIFICATION();
}

// Moves to each line in turn, because ISRECORDOK and VALIDASI work on the current record. Failures
// are gathered into one message instead of stopping at the first, and a failure outranks a
// shortage: one good and one bad line give LineFailed, one good line alone gives TooFewLines.
journal::LinesCheck BASJURNALRINCIAN::check_all_lines(const OBJECT* owner) {
    SUSPENDNOTIFICATION();
    const uint32_t keep = RECNO();
    std::string listing;
    int passed = 0;
    bool failed = false;
    for (uint32_t r = 1; r <= LASTREC(); ++r) {
        // A line turned down here counts as neither passed nor failed, so it cannot help to reach
        // the two lines needed.
        if (!checked_line(r)) continue;
        if (grid::logic(value_at(r, HAPUS))) continue;  // a deleted line is no line of the journal
        GOTO(r);
        if (ISRECORDOK()) {
            ++passed;
        } else {
            failed = true;
            listing += "\r\nNo. " + std::to_string(r) + ". " + rt::rtrim(grid::str(FIELDGET(VALIDASI)));
        }
    }
    // The user's line and the notifications are back in place before the message box opens.
    GOTO(keep);
    RESETNOTIFICATION();
    if (failed) {
        BOXERROR(owner, (kv::english() ? "Invalid Record: " : "Record bermasalah: ") + listing);
        return journal::LinesCheck::LineFailed;
    }
    return passed >= 2 ? journal::LinesCheck::Ok : journal::LinesCheck::TooFewLines;
}

// Reads by record number without moving the buffer. Live debit lines of 100 and 50 in base and a
// credit line of 150 total 150 on both sides; a deleted line of 30, or one without an account,
// changes neither.
journal::Totals BASJURNALRINCIAN::HITUNGTOTAL3() const {
    journal::Totals t;
    for (uint32_t r = 1; r <= LASTREC(); ++r) {
        if (grid::logic(value_at(r, HAPUS)) || num_at(r, PERKIR_ID) <= rt::Decimal()) continue;
        t.debit += num_at(r, DEBET_3);
        t.credit += num_at(r, KREDIT_3);
    }
    return t;
}

// An id of 0 means none: its lookup is skipped and the code and name columns stay as APPEND left
// them.
void BASJURNALRINCIAN::APPENDSTOREDLINE(const STOREDLINE& l) {
    APPEND();
    put(MASTER_ID, whole(l.masterId));
    put(PERKIR_ID, whole(l.perkirId));
    if (l.perkirId > 0) {
        const DBPERKIR acc = RETURN_PERKIR(static_cast<uint32_t>(l.perkirId));
        FIELDPUT(PERKIR_KD, rt::alltrim(acc.CKODE));  // the display code already
        FIELDPUT(PERKIR_NM, acc.CNAMA);
        FIELDPUT(PERKIR_MU, acc.PERKIRMU());
        FIELDPUT(PERKIR_SL, acc.LSUBLEDGER);
        FIELDPUT(PERKIR_PC, !PERKIR_NERACA3(acc));
        put(PERK_MUID, rt::Decimal(acc.WMU));
        // True only for a multi-currency account whose own currency is the base currency, 1; an
        // account held in another currency gets false even with LMULTICUR set.
        FIELDPUT(PERK_MUML, acc.LMULTICUR && acc.WMU == 1);
    }
    put(SUBLED_ID, whole(l.subledId));
    if (l.subledId > 0) {
        const DBSUBLED s = RETURN_SUBLED(static_cast<uint32_t>(l.subledId));
        FIELDPUT(SUBLED_KD, s.CKODE);
        FIELDPUT(SUBLED_NM, s.CNAMA);
    }
    put(PCOCTR_ID, whole(l.pcoctrId));
    if (l.pcoctrId > 0) {
        const DBPCOCTR p = RETURN_PCOCTR(static_cast<uint32_t>(l.pcoctrId));
        FIELDPUT(PCOCTR_KD, p.CKODE);
        FIELDPUT(PCOCTR_NM, p.CNAMA);
    }
    put(MAUANG_ID, whole(l.mauangId));
    put(l.debit ? DEBET : KREDIT, l.amount);
    put(l.debit ? DEBET_3 : KREDIT_3, l.base);
    // Rate 1 stays for the base currency and for a zero amount, from which no rate can be derived.
    // An amount of 100 in currency 2 with a base of 1,600,000 implies 16,000.
    rt::Decimal rate(1);
    if (l.mauangId != 1 && !l.amount.is_zero()) rate = RET_KURSEX2(static_cast<uint16_t>(l.mauangId), l.amount, l.base);
    put(KURS, rate);
    put(DBCR, rt::Decimal(l.debit ? 1 : 2));
    FIELDPUT(CATATAN, rt::rtrim(l.note));
    put(RECORD, rt::Decimal(static_cast<int64_t>(l.record)));
}

// The buffer is emptied first, so an alias that cannot be selected or a journal without lines
// leaves it empty and answers 0.
int BASJURNALRINCIAN::LOADJURNAL(const std::string& linesAlias, double journalId) {
    SUSPENDNOTIFICATION();
    ZAP();
    int count = 0;
    // However the reading ends (a table refused past its bound included) the lines
    // read so far are shown and the lines' area keeps its order and record.
    rt::OnExit shown("the journal's lines after loading", [&] {
        COMMIT();
        GOTOP();
        RESETNOTIFICATION();
    });
    {
        // This inner block ends before `shown` runs, so the lines' area is already back on its
        // order and record when the buffer is shown again.
        ALIASSELECT sel(linesAlias);
        if (sel.ok()) {
            WorkArea& a = *sel.area();
            JOURNALAREAKEEP keep(a);
            const JOURNALLIVE live(a.table(), JOURNALROW::LINE);
            VOSETORDER("JURNAL_ID");
            if (VOSEEK(journalId)) {
                // In JURNAL_ID order the rows of one journal stand together, so the first row of
                // another journal ends the loop.
                for (; !a.eof() && a.getNumber(a.fieldPos("JURNAL_ID")) == journalId; a.skip()) {
                    // Rows that are not live are still met in the tag; they are passed over and
                    // not counted.
                    if (!live(a)) continue;
                    const uint32_t rec = a.recno();
                    const double perkir = a.getNumber(a.fieldPos("PERKIR_ID"));
                    const double subled = a.getNumber(a.fieldPos("SUBLED_ID"));
                    const double pcoctr = a.getNumber(a.fieldPos("PCOCTR_ID"));
                    const double mauang = a.getNumber(a.fieldPos("MAUANG_ID"));
                    const bool debit = a.getLogical(a.fieldPos("DEBET"));
                    const rt::Decimal amount = a.getDecimal(a.fieldPos("NILAI"));
                    const rt::Decimal base = a.getDecimal(a.fieldPos("NILAI_3"));
                    const std::string note = a.getString(a.fieldPos("CATATAN"));
                    STOREDLINE line;
                    line.masterId = journalId;
                    line.perkirId = perkir;
                    line.subledId = subled;
                    line.pcoctrId = pcoctr;
                    line.mauangId = mauang;
                    line.debit = debit;
                    line.amount = amount;
                    line.base = base;
                    line.note = note;
                    line.record = rec;
                    APPENDSTOREDLINE(line);
                    ++count;
                    // The lookups above may have moved other areas; this one stays put.
                    a.goTo(rec);
                }
            }
        }
    }
    return count;
}
