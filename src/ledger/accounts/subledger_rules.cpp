/*
 * Loads, numbers and checks the sub-ledger rows that an account editor holds in a vector buffer.
 * SUBLEDGERLOAD fills the buffer from a work area; the proposal and the checks of typed text then
 * look only at the buffer, while the save check also searches the stored table. The functions keep
 * no state of their own: rows, widths and alias arrive as arguments. Codes and names are compared
 * through one shared normalisation, so typing and saving agree on what counts as equal.
 */
#include "ledger/accounts/subledger_rules.h"

#include <set>

#include "db/settings/settings_tables.h"
#include "ledger/accounts/account_usage.h"
#include "ledger/accounts/chart_locks.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"

namespace {

std::string sl_norm(const std::string& s) { return rt::upper(rt::rtrim(s)); }

// Splits a code into its prefix and its trailing run of digits.
void sl_split(const std::string& code, std::string& prefix, std::string& digits) {
    size_t end = code.size();
    // A code without trailing digits leaves start at the end, so digits comes back empty; "A0B12"
    // gives "A0B" and "12", and an all-digit code gives an empty prefix.
    size_t start = end;
    while (start > 0 && code[start - 1] >= '0' && code[start - 1] <= '9') --start;
    prefix = code.substr(0, start);
    digits = code.substr(start);
}

}  // namespace

SUBLEDGERWIDTHS SUBLEDGERWIDTHSOF(const std::string& subledAlias) {
    SUBLEDGERWIDTHS w;
    if (WorkArea* a = kvset::area(subledAlias)) {
        if (int n = kvset::field_len(*a, "KODE")) w.kode = static_cast<size_t>(n);
        if (int n = kvset::field_len(*a, "NAMA")) w.nama = static_cast<size_t>(n);
        if (int n = kvset::field_len(*a, "NAMA_ENG")) w.namaEng = static_cast<size_t>(n);
    }
    return w;
}

std::vector<SUBLEDGERROW> SUBLEDGERLOAD(const std::string& subledAlias, uint32_t accountId) {
    std::vector<SUBLEDGERROW> rows;
    WorkArea* a = kvset::area(subledAlias);
    if (!a || accountId == 0) return rows;
    // Under this order the account's rows lie together, so the scan stops at the first row of
    // another account.
    kvset::set_order(*a, "PERKIR_ID");
    if (!kvset::seek(*a, static_cast<double>(accountId), false)) return rows;
    for (; !a->eof() && kvset::num(*a, "PERKIR_ID") == accountId; a->skip(1)) {
        SUBLEDGERROW r;
        r.SUBLED_ID = static_cast<uint32_t>(kvset::num(*a, "ID"));
        r.KODE = kvset::trimmed(*a, "KODE");
        r.NAMA = kvset::trimmed(*a, "NAMA");
        r.NAMA_ENG = kvset::trimmed(*a, "NAMA_ENG");
        r.RECORD = a->recno();
        rows.push_back(std::move(r));
    }
    // Usage is looked up only after the scan, so whatever SUBLEDGERUSED does to the areas cannot
    // disturb the skip loop above.
    for (SUBLEDGERROW& r : rows) {
        AREASPOT spot(subledAlias);
        r.BEINGUSED = SUBLEDGERUSED(r.SUBLED_ID);
    }
    return rows;
}

bool SUBLEDGERVALIDROW(const SUBLEDGERROW& row, bool allowSubledger) {
    return allowSubledger && !row.HAPUS && !rt::rtrim(row.KODE).empty() && !rt::rtrim(row.NAMA).empty() &&
           !rt::rtrim(row.NAMA_ENG).empty();
}

size_t SUBLEDGERCOUNT(const std::vector<SUBLEDGERROW>& rows, bool allowSubledger) {
    size_t n = 0;
    for (const SUBLEDGERROW& r : rows) n += SUBLEDGERVALIDROW(r, allowSubledger) ? 1 : 0;
    return n;
}

std::string SUBLEDGERPROPOSE(const std::vector<SUBLEDGERROW>& rows, size_t codeWidth) {
    if (rows.empty()) return {};
    std::string prefix, digits;
    sl_split(sl_norm(rows.back().KODE), prefix, digits);
    // Eighteen digits fit an unsigned long long even after adding one, so std::stoull below cannot
    // overflow.
    if (digits.empty() || digits.size() > 18) return {};
    unsigned long long highest = 0;
    for (const SUBLEDGERROW& r : rows) {
        std::string p, d;
        sl_split(sl_norm(r.KODE), p, d);
        // With rows A0012, B0007 and A0009 the last row sets prefix A and four digits; B0007 is
        // left out, the highest is 12 and the proposal is A0013. A003 would be left out too, its
        // run being shorter.
        if (p != prefix || d.size() != digits.size()) continue;
        highest = std::max(highest, std::stoull(d));
    }
    std::string next = std::to_string(highest + 1);
    // After A9999 the next number is 10000, five digits for a run of four, so nothing is proposed.
    if (next.size() > digits.size()) return {};
    std::string code = prefix + std::string(digits.size() - next.size(), '0') + next;
    if (code.size() > codeWidth) return {};
    return code;
}

std::string SUBLEDGERCODEERROR(const std::vector<SUBLEDGERROW>& rows, size_t index, const std::string& typed,
                               size_t codeWidth) {
    const bool en = kv::english();
    const std::string code = sl_norm(typed);
    if (code.empty()) return en ? "Code must be filled !" : "Kode mesti diisi !";
    if (code == SUBLEDGER_RESERVED_CODE)
        return en ? "Code 00000 cannot be used, it's a Default Code Sub Ledger !"
                  : "Kode 00000 tidak boleh dipakai, ini adalah Kode Default Sub Ledger !";
    if (code.size() != codeWidth) return en ? "Code must be filled fully !" : "Kode belum diisi lengkap !";
    // The row being typed is skipped, or its own code would count as a duplicate; rows marked
    // HAPUS still take part.
    for (size_t i = 0; i < rows.size(); ++i)
        if (i != index && sl_norm(rows[i].KODE) == code) return en ? "This Code already exist !" : "Kode ini sudah ada !";
    return {};
}

std::string SUBLEDGERNAMEERROR(const std::vector<SUBLEDGERROW>& rows, size_t index, const std::string& typed,
                               bool englishName) {
    const bool en = kv::english();
    const std::string name = sl_norm(typed);
    if (name.empty()) return en ? "Name must be filled !" : "Nama mesti diisi !";
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i == index) continue;
        // Each language is compared with its own column only, so a NAMA equal to another row's
        // NAMA_ENG is accepted.
        if (sl_norm(englishName ? rows[i].NAMA_ENG : rows[i].NAMA) == name)
            return en ? "This name already exist !" : "Nama ini sudah ada !";
    }
    return {};
}

std::string SUBLEDGERUSEDTEXT() {
    return kv::english() ? "This Sub Ledger already in Journal, cannot be deleted !\r\nDelete all related journal "
                           "first, if you want to delete this Sub Ledger !"
                         : "Sub Ledger ini telah ada di Jurnal, tidak bisa dihapus !\r\nHapus semua journal yang "
                           "berhubungan dulu, jika anda ingin menghapus Sub Ledger ini !";
}

std::vector<std::string> SUBLEDGERSAVEERRORS(const std::vector<SUBLEDGERROW>& rows, bool allowSubledger,
                                             size_t codeWidth, const std::string& subledAlias,
                                             uint32_t accountId) {
    std::vector<std::string> errors;
    if (!allowSubledger) return errors;
    const bool en = kv::english();
    std::set<std::string> seen;
    std::set<uint32_t> shown;
    // Marked and incomplete rows go in too, so a code still stored under one of them does not
    // block another row that takes it over.
    for (const SUBLEDGERROW& r : rows)
        if (r.RECORD > 0) shown.insert(r.RECORD);
    WorkArea* a = kvset::area(subledAlias);
    for (const SUBLEDGERROW& r : rows) {
        if (!SUBLEDGERVALIDROW(r, true)) continue;
        const std::string code = sl_norm(r.KODE);
        const std::string label = (en ? "Sub Ledger code " : "Kode Sub Ledger ") + code;
        if (code == SUBLEDGER_RESERVED_CODE) {
            errors.push_back(label + (en ? ": 00000 is the Default Code Sub Ledger !"
                                         : ": 00000 adalah Kode Default Sub Ledger !"));
            continue;
        }
        if (code.size() != codeWidth) {
            errors.push_back(label + (en ? ": must be filled fully !" : ": belum diisi lengkap !"));
            continue;
        }
        // Only the later row of an equal pair is reported; rows refused above never enter the set.
        if (!seen.insert(code).second) {
            errors.push_back(label + (en ? ": already exist !" : ": sudah ada !"));
            continue;
        }
        // With account id 0 there are no stored rows to compare, so only the buffer checks apply.
        if (a && accountId > 0) {
            AREASPOT spot(subledAlias);
            kvset::set_order(*a, "PER_KODE");
            // Account 42 with code A0010 seeks 000042A0010.
            const std::string key = kvset::padl0(accountId, 6) + code;
            if (kvset::seek(*a, key, false)) {
                for (; !a->eof() && kvset::num(*a, "PERKIR_ID") == accountId && sl_norm(kvset::str(*a, "KODE")) == code;
                     a->skip(1)) {
                    // A record the buffer holds is the row itself or one whose code the buffer may
                    // have changed since; only a record unknown to the buffer is a clash, and one
                    // is enough.
                    if (!shown.count(a->recno())) {
                        errors.push_back(label + (en ? ": already exist !" : ": sudah ada !"));
                        break;
                    }
                }
            }
        }
    }
    return errors;
}
