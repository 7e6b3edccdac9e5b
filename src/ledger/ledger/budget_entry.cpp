/*
 * Loads budget pages for every division and stores typed cells one at a time. BUDGETLOAD builds a
 * row per account and fills it from the account's stored record. BUDGETSTORECELL checks the typed
 * value, puts it in the row, passes the signed month to MONTHSTORE and refreshes the row from the
 * record it gets back. BUDGETREC ties the two paths together: loading sets it, storing passes it
 * on and the refresh renews it.
 */
#include "ledger/ledger/budget_entry.h"

#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"
#include "util/msgbox.h"

const MONTHTABLE& BUDGETTABLE() {
    static const MONTHTABLE t{"O_BUDGET", "BLN_", "BUDGET.LCK"};
    return t;
}

// The month must be 1..12, as it is used as an index without a check. A stored -250 gives DEBET 0
// and KREDIT 250; a stored 0 takes the else branch and clears both cells.
void BUDGETSETMONTH(BUDGETROW& row, int month, rt::Decimal stored) {
    const size_t i = size_t(month - 1);
    if (stored > rt::Decimal()) {
        row.DEBET[i] = stored;
        row.KREDIT[i] = rt::Decimal();
    } else {
        row.DEBET[i] = rt::Decimal();
        row.KREDIT[i] = stored.abs();
    }
}

// Overwrites all twelve months, so an amount in the row that is not in the record is lost.
void BUDGETSETRECORD(BUDGETROW& row, const MONTHRECORD& record) {
    for (int m = 1; m <= 12; ++m) BUDGETSETMONTH(row, m, record.months[size_t(m - 1)]);
    row.UBAH_OLEH = record.ubahOleh;
    row.TGL_UBAH = record.tglUbah;
    row.JAM_UBAH = record.jamUbah;
    row.BUDGETREC = record.recno;
}

rt::Decimal BUDGETSTOREDVALUE(const BUDGETROW& row, int month) {
    const size_t i = size_t(month - 1);
    return row.DEBET[i] - row.KREDIT[i];
}

std::string BUDGETCELLPROBLEM(rt::Decimal typed) {
    if (typed.sign() < 0)
        return kv::english() ? "The amount may not be negative: type a credit in the credit column !"
                             : "Nilai tidak boleh negatif: isi kredit pada kolom kredit !";
    if (!MONTHFITS(typed)) return kv::english() ? "The amount is too large !" : "Nilai terlalu besar !";
    return {};
}

// Expects a value that passed BUDGETCELLPROBLEM. With a credit of 300, typing debit 50 leaves 50
// and 0, to be stored as 50; typing debit 0 leaves the 300, to be stored as -300.
void BUDGETTYPED(BUDGETROW& row, int month, bool credit, rt::Decimal typed) {
    const size_t i = size_t(month - 1);
    if (credit) {
        row.KREDIT[i] = typed;
        if (typed > rt::Decimal()) row.DEBET[i] = rt::Decimal();
    } else {
        row.DEBET[i] = typed;
        if (typed > rt::Decimal()) row.KREDIT[i] = rt::Decimal();
    }
}

MONTHSTORED BUDGETSTORECELL(const OBJECT* owner, BUDGETROW& row, uint32_t division, int month, bool credit,
                            rt::Decimal typed) {
    MONTHSTORED res;
    // Returns before the row is touched, since the calls below index the month arrays with month -
    // 1.
    if (month < 1 || month > 12) return res;
    const std::string problem = BUDGETCELLPROBLEM(typed);
    if (!problem.empty()) {
        BOXERROR(owner, problem);
        // The refused value has not reached the row yet. A row without a record has nothing to
        // read back and stays as it is.
        res.record = row.BUDGETREC ? MONTHREAD(BUDGETTABLE(), row.BUDGETREC, row.PERKIR_ID, division) : MONTHRECORD{};
        if (res.record.recno) BUDGETSETRECORD(row, res.record);
        return res;
    }
    BUDGETTYPED(row, month, credit, typed);
    res = MONTHSTORE(owner, BUDGETTABLE(), row.PERKIR_ID, division, row.BUDGETREC, month,
                     BUDGETSTOREDVALUE(row, month));
    BUDGETSETRECORD(row, res.record);
    return res;
}

std::optional<BUDGETCELL> BUDGETCELLOF(const std::string& field) {
    const std::string f = rt::upper(field);
    BUDGETCELL c;
    std::string digits;
    // The length test guarantees exactly two characters after the prefix, which the digit checks
    // below index directly. "kredit07" gives month 7 on the credit side; "DEBET1" and "DEBET13"
    // give nothing.
    if (f.rfind("DEBET", 0) == 0 && f.size() == 7) {
        digits = f.substr(5);
    } else if (f.rfind("KREDIT", 0) == 0 && f.size() == 8) {
        digits = f.substr(6);
        c.credit = true;
    } else {
        return std::nullopt;
    }
    if (digits[0] < '0' || digits[0] > '9' || digits[1] < '0' || digits[1] > '9') return std::nullopt;
    c.month = (digits[0] - '0') * 10 + (digits[1] - '0');
    if (c.month < 1 || c.month > 12) return std::nullopt;
    return c;
}

std::string BUDGETCELLFIELD(int month, bool credit) {
    return std::string(credit ? "KREDIT" : "DEBET") + (month < 10 ? "0" : "") + std::to_string(month);
}

bool BUDGETISSKIPCOLUMN(const BUDGETROW& row, const std::string& field) {
    const std::optional<BUDGETCELL> c = BUDGETCELLOF(field);
    if (!c || c->month != 12) return false;
    // A December debit above 0 already ends the row, because BUDGETTYPED has then cleared
    // KREDIT12.
    return c->credit || row.DEBET[11] > rt::Decimal();
}

std::vector<BUDGETPAGE> BUDGETLOAD(const std::string& perkirAlias, const std::function<void(size_t, size_t)>& progress) {
    std::vector<BUDGETPAGE> pages;
    const DBKONTRO* k = dbkontro_current();
    if (k) {
        for (const auto& [name, id] : LIST_DIVISI()) pages.push_back({id, name, {}});
    } else {
        // Without a control record there is one unnamed page for division 0, and no
        // profit-and-loss account can be left out below.
        pages.push_back({0, "", {}});
    }
    WorkArea& pa = kvset::need(perkirAlias);
    const size_t total = kvset::key_count(pa, "KODE");
    kvset::set_order(pa, "KODE");
    const bool currencies = kvset::area("G_MAUANG") != nullptr;
    size_t n = 0;
    for (pa.goTop(); !pa.eof(); pa.skip(1)) {
        // Counted before the skips, because total also includes the accounts that get no row.
        ++n;
        if (progress) progress(n, total);
        if (kvset::logical(pa, "HEADER")) continue;
        const uint32_t id = static_cast<uint32_t>(kvset::num(pa, "ID"));
        if (k && (id == k->DWPERLABAJALAN || id == k->DWPERLABASBLM)) continue;
        const DBPERKIR acc(perkirAlias);
        BUDGETROW base;
        base.KODE = acc.CKODE;
        base.NAMA = rt::rtrim(acc.CNAMA);
        base.MUID = acc.WMU;
        base.MU = currencies ? rt::rtrim(RETURN_MAUANG(acc.WMU)) : std::string();
        base.PERKIR_ID = acc.DWID;
        for (BUDGETPAGE& p : pages) {
            // Each page gets its own copy. An account with no record in that division keeps zero
            // cells and BUDGETREC 0.
            BUDGETROW row = base;
            const MONTHRECORD r = MONTHFIND(BUDGETTABLE(), acc.DWID, static_cast<uint32_t>(p.division));
            if (r.recno) BUDGETSETRECORD(row, r);
            p.rows.push_back(std::move(row));
        }
    }
    return pages;
}
