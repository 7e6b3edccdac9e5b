/*
 * Turns the chart of accounts and the stored month values into grid rows, and sends a typed value
 * back to the table. PERINVLOAD builds the rows and keeps the record number of each in RECORD.
 * PERINVSTORECELL later hands that number to MONTHSTORE and copies the answer back through
 * PERINVSETRECORD, so the row follows the table and not the typed text.
 */
#include "ledger/ledger/perinv_entry.h"

#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"
#include "util/msgbox.h"

const MONTHTABLE& PERINVTABLE() {
    static const MONTHTABLE t{"O_PERINV", "S_AKH_", "PERINV.LCK"};
    return t;
}

// An active month outside 1..12 counts as 1. With 4 the result is 4, 3, 2, 1, 5, 6 up to 12; with
// 1 it is plain 1 to 12.
std::vector<int> PERINVMONTHORDER(int active) {
    if (active < 1 || active > 12) active = 1;
    std::vector<int> months;
    for (int m = active; m >= 1; --m) months.push_back(m);
    for (int m = active + 1; m <= 12; ++m) months.push_back(m);
    return months;
}

void PERINVSETRECORD(PERINVROW& row, const MONTHRECORD& record) {
    row.S_AKH = record.months;
    row.UBAH_OLEH = record.ubahOleh;
    row.TGL_UBAH = record.tglUbah;
    row.JAM_UBAH = record.jamUbah;
    row.RECORD = record.recno;
}

std::string PERINVCELLPROBLEM(rt::Decimal typed) {
    if (typed.sign() < 0)
        return kv::english() ? "An inventory value may not be negative !" : "Nilai persediaan tidak boleh negatif !";
    if (!MONTHFITS(typed)) return kv::english() ? "The value is too large !" : "Nilai terlalu besar !";
    return {};
}

// A month outside 1..12 returns status FAILED with an empty record and leaves the row as it was.
MONTHSTORED PERINVSTORECELL(const OBJECT* owner, PERINVROW& row, int month, rt::Decimal typed) {
    MONTHSTORED res;
    if (month < 1 || month > 12) return res;
    const uint32_t division = static_cast<uint32_t>(row.DIVISI_ID);
    const std::string problem = PERINVCELLPROBLEM(typed);
    if (!problem.empty()) {
        BOXERROR(owner, problem);
        // The status stays FAILED here. The record is read again so that the row drops the refused
        // value; a row without a record keeps its present values.
        res.record = row.RECORD ? MONTHREAD(PERINVTABLE(), row.RECORD, row.PERKIR_ID, division) : MONTHRECORD{};
        if (res.record.recno) PERINVSETRECORD(row, res.record);
        return res;
    }
    res = MONTHSTORE(owner, PERINVTABLE(), row.PERKIR_ID, division, row.RECORD, month, typed);
    // Done whatever the status: an answer with recno 0 sets the row to zeros and RECORD to 0.
    PERINVSETRECORD(row, res.record);
    return res;
}

std::vector<PERINVROW> PERINVLOAD(const std::string& perkirAlias, const std::function<void(size_t, size_t)>& progress) {
    std::vector<PERINVROW> rows;
    // Without control data there is one nameless division with ID 0, so each account still gets a
    // row.
    LISTROWS divisions = dbkontro_current() ? LIST_DIVISI() : LISTROWS{{"", 0}};
    WorkArea& pa = kvset::need(perkirAlias);
    const size_t total = kvset::key_count(pa, "NAMA_MU_PS");
    kvset::set_order(pa, kv::english() ? "NAMA_EN_PS" : "NAMA_MU_PS");
    const bool currencies = kvset::area("G_MAUANG") != nullptr;
    size_t n = 0;
    for (pa.goTop(); !pa.eof(); pa.skip(1)) {
        ++n;
        if (progress) progress(n, total);
        const DBPERKIR acc(perkirAlias);
        PERINVROW base;
        base.KODE = acc.CKODE;
        base.NAMA = rt::rtrim(acc.CNAMA);
        base.MUID = acc.WMU;
        base.MU = currencies ? rt::rtrim(RETURN_MAUANG(acc.WMU)) : std::string();
        base.PERKIR_ID = acc.DWID;
        for (const auto& [name, id] : divisions) {
            PERINVROW row = base;
            row.DIVISI_ID = id;
            const MONTHRECORD r = MONTHFIND(PERINVTABLE(), acc.DWID, static_cast<uint32_t>(id));
            // A row with no record keeps the zeros and RECORD 0 of its defaults, which MONTHSTORE
            // takes as no known record.
            if (r.recno) PERINVSETRECORD(row, r);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}
