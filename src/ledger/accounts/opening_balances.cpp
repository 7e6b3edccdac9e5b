/*
 * Loads opening balances into one page per division, lets them be edited as debit and credit, and
 * saves the changed ones. The table holds one signed pair per balance, an amount and its
 * base-currency amount, which OBSETPAIR splits into sides and OBPAIR joins again. OBLOAD fills the
 * pages, STORE and BROWSERHAPUS edit them and keep the running base totals in step, and OBSAVE
 * writes under a file lock. The loaded pair kept in each row decides both what has changed and
 * what is a conflict.
 */
#include "ledger/accounts/opening_balances.h"

#include "db/access/append_lock.h"
#include "db/access/fieldaccess.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "ledger/accounts/chart_locks.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"

namespace {

DBMAUANG ob_currency(const OBROW& r) {
    DBMAUANG c;
    c.WID = r.MUID;
    c.LMUKALI = r.MUKALI;
    c.WDECIMAL = r.MUDEC;
    return c;
}

rt::Decimal ob_empty_rate(const OBROW& r) { return r.MUID == 1 ? rt::Decimal(1) : rt::Decimal(); }

int ob_field_len(WorkArea& a, const char* field, int deflt) {
    const int n = kvset::field_len(a, field);
    return n > 0 ? n : deflt;
}

std::string ob_division_name(long long division) {
    return dbkontro_current() ? RETURN_DIVISI(division) : std::to_string(division);
}

std::string ob_row_line(const OBPAGE& page, const OBROW& r) {
    return ob_division_name(page.division()) + ": " + rt::rtrim(r.KODE) + " " + rt::rtrim(r.NAMA);
}

}  // namespace

// One positive half is enough to choose the debit side; otherwise the pair is negated into credit.
// So -500 and -500 become KREDIT 500 and KREDIT3 500, and a zero pair takes the credit branch too.
// The other side has to be emptied, since OBPAIR reads credit only when both debit amounts are
// zero.
void OBSETPAIR(OBROW& r, rt::Decimal sal, rt::Decimal sal3) {
    const DBMAUANG cur = ob_currency(r);
    if (sal > rt::Decimal() || sal3 > rt::Decimal()) {
        r.DEBET = sal;
        r.DEBET3 = sal3;
        r.KURS_DEB = RET_KURSEX(cur, sal, sal3);
        r.KREDIT = r.KREDIT3 = rt::Decimal();
        r.KURS_KRD = ob_empty_rate(r);
    } else {
        r.DEBET = r.DEBET3 = rt::Decimal();
        r.KURS_DEB = ob_empty_rate(r);
        r.KREDIT = -sal;
        r.KREDIT3 = -sal3;
        r.KURS_KRD = RET_KURSEX(cur, r.KREDIT, r.KREDIT3);
    }
}

// Returns the same signed pair OBSETPAIR was given: 0 and 5 are held as debit and come back as 0
// and 5. A freshly loaded row therefore does not count as changed.
std::pair<rt::Decimal, rt::Decimal> OBPAIR(const OBROW& r) {
    if (!r.DEBET.is_zero() || !r.DEBET3.is_zero()) return {r.DEBET, r.DEBET3};
    return {-r.KREDIT, -r.KREDIT3};
}

// Rates are not compared, because OBSAVE writes none. An amount typed over and then restored is no
// change.
bool OBCHANGED(const OBROW& r) {
    if (r.SUBLED) return false;
    const auto [a, b] = OBPAIR(r);
    return a != r.LOADED || b != r.LOADED3;
}

OBPAGE::OBPAGE(long long division, uint16_t baseDecimals) : division_(division), baseDecimals_(baseDecimals) {}

void OBPAGE::addRow(OBROW row) {
    totalDebet3_ += row.DEBET3;
    totalKredit3_ += row.KREDIT3;
    rows_.push_back(std::move(row));
}

void OBPAGE::ADDRECORD(const std::string& perkirAlias, const std::string& subledAlias) {
    const DBPERKIR acc(perkirAlias);
    const bool en = kv::english();
    OBROW base;
    base.KODE = acc.CKODE;
    base.NAMA = rt::rtrim(acc.CNAMA);
    base.MUID = acc.WMU;
    if (kvset::area("G_MAUANG")) {
        const DBMAUANG cur = RETURN_DBMAUANG(acc.WMU);
        base.MU = rt::rtrim(cur.CKODE);
        base.MUKALI = cur.LMUKALI;
        base.MUDEC = cur.WDECIMAL;
    }
    base.PERKIR_ID = acc.DWID;
    base.PERDEBET = acc.LDEBET;
    WorkArea* persal = kvset::area("G_PERSAL");
    auto balance = [&](OBROW row) {
        rt::Decimal sal, sal3;
        if (persal) {
            kvset::set_order(*persal, "PER_DIV_SL");
            // The key is the three IDs run together at their field widths. With the fallback
            // widths 6, 3 and 8, account 12, division 1 and sub ledger 45 give
            // "00001200100000045".
            const std::string key = kvset::padl0(row.PERKIR_ID, ob_field_len(*persal, "PERKIR_ID", 6)) +
                                    kvset::padl0(division_, ob_field_len(*persal, "DIVISI_ID", 3)) +
                                    kvset::padl0(row.SUBLED_ID, ob_field_len(*persal, "SUBLED_ID", 8));
            // Finding no record is normal: the balance is zero and PERSALREC is not set, which
            // later makes OBSAVE append one.
            if (kvset::seek(*persal, key, false)) {
                row.PERSALREC = persal->recno();
                sal = kvset::dec(*persal, "SAL_AWAL");
                sal3 = kvset::dec(*persal, "SAL_AWAL_3");
            }
        }
        OBSETPAIR(row, sal, sal3);
        row.LOADED = sal;
        row.LOADED3 = sal3;
        addRow(std::move(row));
    };
    if (!acc.LSUBLEDGER) {
        balance(base);
        return;
    }
    OBROW parent = base;
    // An account with sub ledgers gets a caption line that takes no amount. Its balances sit in
    // the sub ledger rows below, which inherit currency and account ID from base.
    parent.SUBLED = true;
    addRow(parent);
    WorkArea* sl = kvset::area(subledAlias);
    if (!sl) return;
    kvset::set_order(*sl, "PERKIR_ID");
    if (!kvset::seek(*sl, static_cast<double>(acc.DWID), false)) return;
    // The order on PERKIR_ID keeps an account's sub ledgers together, so the first other ID ends
    // the walk.
    for (; !sl->eof() && kvset::num(*sl, "PERKIR_ID") == acc.DWID; sl->skip(1)) {
        OBROW row = base;
        row.KODE = kvset::trimmed(*sl, "KODE");
        row.NAMA = kvset::trimmed(*sl, en ? "NAMA_ENG" : "NAMA");
        row.SUBLED_ID = static_cast<uint32_t>(kvset::num(*sl, "ID"));
        balance(std::move(row));
    }
}

// DEBET and KREDIT stay open on every row but a caption line, since typing there is how a balance
// changes sides. With KREDIT at 100, entering 40 in DEBET is accepted and clears the credit, while
// DEBET3 and KURS_DEB are refused.
bool OBPAGE::CANEDIT(size_t i, OBCOL col) const {
    if (i >= rows_.size()) return false;
    const OBROW& r = rows_[i];
    if (r.SUBLED) return false;
    const bool baseOrRate = col == OBCOL::DEBET3 || col == OBCOL::KREDIT3 || col == OBCOL::KURS_DEB || col == OBCOL::KURS_KRD;
    if (baseOrRate && r.MUID == 1) return false;
    // the other side holds an amount (in either currency): only its own amount may
    // replace it, which clears it
    if ((col == OBCOL::DEBET3 || col == OBCOL::KURS_DEB) && (!r.KREDIT.is_zero() || !r.KREDIT3.is_zero())) return false;
    if ((col == OBCOL::KREDIT3 || col == OBCOL::KURS_KRD) && (!r.DEBET.is_zero() || !r.DEBET3.is_zero())) return false;
    return true;
}

void OBPAGE::STORE(size_t i, OBCOL col, rt::Decimal value) {
    if (!CANEDIT(i, col)) return;
    OBROW& r = rows_[i];
    switch (col) {
        case OBCOL::DEBET: r.DEBET = value; UPDATEDEBET(i); break;
        case OBCOL::KURS_DEB: r.KURS_DEB = value; UPDATEDEBET(i); break;
        case OBCOL::KREDIT: r.KREDIT = value; UPDATEKREDIT(i); break;
        case OBCOL::KURS_KRD: r.KURS_KRD = value; UPDATEKREDIT(i); break;
        case OBCOL::DEBET3: {
            // The old base amount is saved because the row already holds the new one when the
            // total is corrected. In the amount and rate cases it is still in the row, and the
            // update method takes it out of the total itself.
            const rt::Decimal before = r.DEBET3;
            r.DEBET3 = value;
            UPDATEDEBET3(i, before);
            break;
        }
        case OBCOL::KREDIT3: {
            const rt::Decimal before = r.KREDIT3;
            r.KREDIT3 = value;
            UPDATEKREDIT3(i, before);
            break;
        }
    }
}

// The old base amount must leave the total before it is overwritten. Credit is cleared only by an
// amount above zero, so typing 0 into DEBET leaves a credit balance alone.
void OBPAGE::UPDATEDEBET(size_t i) {
    OBROW& r = rows_[i];
    totalDebet3_ -= r.DEBET3;
    r.DEBET3 = ret_nilai2mu3(ob_currency(r), r.DEBET, r.KURS_DEB, baseDecimals_);
    totalDebet3_ += r.DEBET3;
    if (r.DEBET > rt::Decimal()) {
        totalKredit3_ -= r.KREDIT3;
        r.KREDIT = r.KREDIT3 = rt::Decimal();
        r.KURS_KRD = ob_empty_rate(r);
    }
}

void OBPAGE::UPDATEKREDIT(size_t i) {
    OBROW& r = rows_[i];
    totalKredit3_ -= r.KREDIT3;
    r.KREDIT3 = ret_nilai2mu3(ob_currency(r), r.KREDIT, r.KURS_KRD, baseDecimals_);
    totalKredit3_ += r.KREDIT3;
    if (r.KREDIT > rt::Decimal()) {
        // The debit's base amount must come off its total while the row still holds it; once
        // zeroed, there would be nothing left to subtract.
        totalDebet3_ -= r.DEBET3;
        r.DEBET = r.DEBET3 = rt::Decimal();
        r.KURS_DEB = ob_empty_rate(r);
    }
}

// Works back from the typed base amount to the rate and leaves DEBET as it is. With a total of
// 900, an old base amount of 200 and a new one of 250, the total becomes 950.
void OBPAGE::UPDATEDEBET3(size_t i, rt::Decimal before3) {
    OBROW& r = rows_[i];
    r.KURS_DEB = RET_KURSEX(ob_currency(r), r.DEBET, r.DEBET3);
    totalDebet3_ = totalDebet3_ - before3 + r.DEBET3;
}

void OBPAGE::UPDATEKREDIT3(size_t i, rt::Decimal before3) {
    OBROW& r = rows_[i];
    r.KURS_KRD = RET_KURSEX(ob_currency(r), r.KREDIT, r.KREDIT3);
    totalKredit3_ = totalKredit3_ - before3 + r.KREDIT3;
}

// LOADED and PERSALREC are kept, so a stored balance counts as changed and OBSAVE overwrites its
// record with zeros instead of deleting it.
void OBPAGE::BROWSERHAPUS(size_t i) {
    if (i >= rows_.size() || rows_[i].SUBLED) return;
    OBROW& r = rows_[i];
    totalDebet3_ -= r.DEBET3;
    totalKredit3_ -= r.KREDIT3;
    r.DEBET = r.DEBET3 = r.KREDIT = r.KREDIT3 = rt::Decimal();
    r.KURS_DEB = r.KURS_KRD = ob_empty_rate(r);
}

// Answers true where the row needs no further cell: at the last column of the layout, or once a
// debit is complete. In the multi-currency layout a debit in currency 1 is complete at DEBET,
// because its rate cell is closed; in another currency it is complete at KURS_DEB.
bool OBPAGE::ISSKIPCOLUMN(size_t i, OBCOL col, bool multi) const {
    if (i >= rows_.size()) return true;
    const OBROW& r = rows_[i];
    const OBCOL last = multi ? OBCOL::KURS_KRD : OBCOL::KREDIT;
    const bool debit = r.DEBET > rt::Decimal();
    if (col == last) return true;
    if (last == OBCOL::KREDIT && col == OBCOL::DEBET && debit) return true;
    if (last == OBCOL::KURS_KRD && col == OBCOL::KURS_DEB && debit) return true;
    if (last == OBCOL::KURS_KRD && col == OBCOL::DEBET && r.MUID == 1 && debit) return true;
    if (last == OBCOL::KURS_KRD && col == OBCOL::KREDIT && r.MUID == 1) return true;
    // For KREDIT this is reached only in the multi-currency layout with a currency other than 1. A
    // debit without any credit makes the credit rate needless.
    return col == OBCOL::KREDIT && debit && r.KREDIT.is_zero();
}

bool OBPAGE::NEXTROWCELL(size_t i, size_t& next, OBCOL& col) const {
    next = i + 1;
    if (next < rows_.size() && rows_[next].SUBLED) ++next;
    if (next >= rows_.size()) return false;
    const OBROW& r = rows_[next];
    // A row whose account has PERDEBET set starts at DEBET even when it holds a credit balance.
    col = (r.DEBET > rt::Decimal() || r.PERDEBET) ? OBCOL::DEBET : OBCOL::KREDIT;
    return true;
}

std::string OBBASEPICTURE(uint16_t baseDecimals) {
    std::string p = "999,999,999,999,999";
    if (baseDecimals > 0) p += "." + std::string(baseDecimals, '9');
    return p;
}

std::string OBFORMAT(rt::Decimal value, const std::string& picture) {
    const size_t dot = picture.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(picture.size() - dot - 1);
    const rt::Decimal rounded = value.round(decimals);
    const std::string text = rounded.abs().text(decimals);
    rt::DecimalDigits d;
    // The sign is taken after rounding, so -0.001 at two decimals is formatted as zero and not as
    // a negative.
    d.negative = rounded < rt::Decimal();
    const size_t p = text.find('.');
    d.integer = text.substr(0, p);
    d.frac = p == std::string::npos ? std::string() : text.substr(p + 1);
    const std::string out = rt::transform(d, picture);
    const size_t first = out.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : out.substr(first);
}

std::string OBPAGE::TOTALTEXT(const std::string& code) const {
    const bool en = kv::english();
    const std::string pic = OBBASEPICTURE(baseDecimals_);
    return std::string(en ? "TOTAL DEBIT-" : "TOTAL DEBET-") + code + " :  " + OBFORMAT(totalDebet3_, pic) + "     " +
           (en ? "TOTAL CREDIT-" : "TOTAL KREDIT-") + code + " :  " + OBFORMAT(totalKredit3_, pic) + "   ";
}

// Compares the rounded texts, so a difference too small to show does not count: at two decimals
// 100.004 and 100.001 are both 100.00 and balance.
bool OBPAGE::BALANCED() const {
    const std::string pic = OBBASEPICTURE(baseDecimals_);
    return OBFORMAT(totalDebet3_, pic) == OBFORMAT(totalKredit3_, pic);
}

std::string OBPAGE::WARNINGTEXT() const {
    if (BALANCED()) return " ";
    return kv::english() ? "   NOT BALANCE !!!" : "   TIDAK BALANCE !!!";
}

void OBLOAD(std::vector<OBPAGE>& pages, const std::string& perkirAlias, const std::string& subledAlias,
            const std::function<void(size_t, size_t)>& progress) {
    WorkArea& pa = kvset::need(perkirAlias);
    const DBKONTRO* k = dbkontro_current();
    const size_t total = kvset::key_count(pa, "KODE");
    kvset::set_order(pa, "KODE");
    size_t n = 0;
    for (pa.goTop(); !pa.eof(); pa.skip(1)) {
        ++n;
        // Reported before the filters below, so header accounts count towards the total as well.
        if (progress) progress(n, total);
        if (kvset::logical(pa, "HEADER")) continue;
        const uint32_t id = static_cast<uint32_t>(kvset::num(pa, "ID"));
        // These two accounts of the control record get no opening balance row; without a control
        // record they are not filtered out.
        if (k && (id == k->DWPERLABAJALAN || id == k->DWPERLABASBLM)) continue;
        // ADDRECORD reads the account the area stands on, so each page has to be served before the
        // skip.
        for (OBPAGE& page : pages) page.ADDRECORD(perkirAlias, subledAlias);
    }
}

std::vector<OBCOLUMNGROUP> OBCOLUMNGROUPS(bool multiCurrency) {
    const bool en = kv::english();
    std::vector<OBCOLUMNGROUP> g = {{"KETERANGAN", en ? "DESCRIPTION" : "KETERANGAN", "", "MU"}};
    if (multiCurrency) {
        g.push_back({"SALDODEBET", en ? "DEBET BEGINNING BALANCE" : "SALDO AWAL DEBET", "DEBET", "KURS_DEB"});
        g.push_back({"SALDOKREDIT", en ? "CREDIT BEGINNING BALANCE" : "SALDO AWAL KREDIT", "KREDIT", "KURS_KRD"});
    } else {
        g.push_back({"SALDOAWAL", en ? "BEGINNING BALANCE" : "SALDO AWAL", "DEBET", "KREDIT"});
    }
    return g;
}

OBSAVERESULT OBSAVE(const OBJECT* owner, std::vector<OBPAGE>& pages, int lockTries, const OBSAVEPROGRESS& progress) {
    const bool en = kv::english();
    OBSAVERESULT res;
    // Points into the rows of pages, so no row may be added while the list is in use: the vector
    // could move them.
    struct Change {
        OBPAGE* page;
        OBROW* row;
    };
    std::vector<Change> changes;
    std::string missingBase;
    for (OBPAGE& page : pages) {
        for (OBROW& r : page.rows()) {
            if (!OBCHANGED(r)) continue;
            // An amount whose base amount is zero would be absent from the base totals, so one
            // such row stops the whole save. A base amount without an amount passes.
            if ((!r.DEBET.is_zero() && r.DEBET3.is_zero()) || (!r.KREDIT.is_zero() && r.KREDIT3.is_zero()))
                missingBase += "\r\n" + ob_row_line(page, r);
            changes.push_back({&page, &r});
        }
    }
    if (!missingBase.empty()) {
        res.message = (en ? "These balances have an amount without its amount in the base currency (type the rate "
                            "or the base amount):"
                          : "Saldo berikut punya nilai tanpa nilai dalam mata uang dasar (isi kurs atau nilai "
                            "dasarnya):") +
                      missingBase + (en ? "\r\nNothing was saved." : "\r\nTidak ada yang disimpan.");
        return res;
    }
    if (changes.empty()) {
        res.ok = true;
        return res;
    }
    WorkArea* ba = kvset::area("G_PERSAL");
    if (!ba) {
        res.message = en ? "The opening balance table is not open ! Nothing was saved."
                         : "Tabel saldo awal belum dibuka ! Tidak ada yang disimpan.";
        return res;
    }
    CHARTLOCKSET locks(owner, lockTries);
    if (!locks.lockFile("G_PERSAL")) {
        res.message = en ? "The opening balances are being saved or changed on another workstation. Nothing was "
                           "saved, please try again."
                         : "Saldo awal sedang disimpan atau diubah di workstation lain. Tidak ada yang disimpan, "
                           "silakan coba lagi.";
        return res;
    }
    // Declared after locks and so destroyed before it: on an early return the area is put back
    // while the file lock is still held.
    AREASPOT spot("G_PERSAL");
    const int wPer = ob_field_len(*ba, "PERKIR_ID", 6), wDiv = ob_field_len(*ba, "DIVISI_ID", 3),
              wSub = ob_field_len(*ba, "SUBLED_ID", 8);
    // under the lock: what this window loaded must still be what the table holds
    std::string conflicts;
    for (const Change& c : changes) {
        const OBROW& r = *c.row;
        bool same = true;
        // The record number alone does not prove that this is still the same balance, so the three
        // IDs are compared along with the loaded amounts, and a deleted record counts as a
        // conflict.
        if (r.PERSALREC > 0) {
            ba->goTo(r.PERSALREC);
            same = !ba->eof() && !ba->deleted() && kvset::date(*ba, "TGL_HAPUS").empty() &&
                   kvset::num(*ba, "PERKIR_ID") == r.PERKIR_ID &&
                   kvset::num(*ba, "DIVISI_ID") == static_cast<double>(c.page->division()) &&
                   kvset::num(*ba, "SUBLED_ID") == r.SUBLED_ID && kvset::dec(*ba, "SAL_AWAL") == r.LOADED &&
                   kvset::dec(*ba, "SAL_AWAL_3") == r.LOADED3;
        } else {
            // No record existed at load time. One found now was added since, and appending another
            // would put two records under one key.
            kvset::set_order(*ba, "PER_DIV_SL");
            same = !kvset::seek(*ba, kvset::padl0(r.PERKIR_ID, wPer) + kvset::padl0(c.page->division(), wDiv) +
                                         kvset::padl0(r.SUBLED_ID, wSub),
                                false);
        }
        if (!same) conflicts += "\r\n" + ob_row_line(*c.page, r);
    }
    if (!conflicts.empty()) {
        res.message = (en ? "These opening balances were changed on another workstation after this window loaded "
                            "them:"
                          : "Saldo awal berikut telah diubah di workstation lain setelah jendela ini memuatnya:") +
                      conflicts +
                      (en ? "\r\nNothing was saved. Close the window and open it again to see the current balances."
                          : "\r\nTidak ada yang disimpan. Tutup jendela ini dan buka lagi untuk melihat saldo "
                            "terbaru.");
        return res;
    }
    // The appends come first: they are the only step that can fail, and a blank row
    // (no account) is outside every tag, so a failure leaves nothing to see.
    ALIASSELECT sel("G_PERSAL");
    // Filled in the order of changes; the write loop makes the same PERSALREC test in that order,
    // so next picks the matching record. For changes new, old, new, entries 0 and 1 go to the
    // first and third.
    std::vector<uint32_t> newRecords;
    for (const Change& c : changes) {
        if (c.row->PERSALREC > 0) continue;
        if (!VOAPPEND(owner, false, true)) {
            res.message = en ? "Nothing was saved." : "Tidak ada yang disimpan.";
            return res;
        }
        newRecords.push_back(ba->recno());
    }
    size_t next = 0;
    for (const Change& c : changes) {
        OBROW& r = *c.row;
        const auto [sal, sal3] = OBPAIR(r);
        if (r.PERSALREC > 0) {
            ba->goTo(r.PERSALREC);
        } else {
            ba->goTo(newRecords[next++]);
            VOFIELDPUT("PERKIR_ID", static_cast<double>(r.PERKIR_ID));
            VOFIELDPUT("DIVISI_ID", static_cast<double>(c.page->division()));
            VOFIELDPUT("SUBLED_ID", static_cast<double>(r.SUBLED_ID));
            // With the record remembered, a second save from the same pages updates it and does
            // not append another.
            r.PERSALREC = ba->recno();
        }
        VOFIELDPUTDEC("SAL_AWAL", sal);
        VOFIELDPUTDEC("SAL_AWAL_3", sal3);
        r.LOADED = sal;
        r.LOADED3 = sal3;
        ++res.written;
        if (progress) progress(ob_division_name(c.page->division()), rt::alltrim(r.NAMA), res.written, changes.size());
    }
    // The commit runs while the file lock is held, so another workstation cannot lock the table
    // for its own save in between.
    res.ok = VOCOMMITDB();
    locks.release();
    return res;
}
