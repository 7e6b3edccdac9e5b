/*
 * Builds the bank reconciliation lists and balances from the journal tables and G_BANREK, and
 * carries open items over. BANKLOAD fills an upper and a lower in-memory list for one account and
 * period and adds up the book balance; ADJUSTBUKU turns such rows into the difference between book
 * and bank. The carry-over takes two calls: BANKCARRYCOLLECT gathers the open items of the whole
 * chart into a list, then BANKCARRYWRITE appends that list to G_BANREK. The readers change the
 * order and record of work areas others share, so they have BrKeep put both back.
 */
#include "ledger/bank/bank_rekon.h"

#include <unordered_map>

#include "db/access/append_lock.h"
#include "db/access/workareas.h"
#include "db/settings/dbkontro.h"
#include "db/settings/opening_balance.h"
#include "db/settings/period.h"
#include "db/settings/settings_tables.h"
#include "platform/runtime/scope_cleanup.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"

namespace bankrec {

namespace {

// The book and bank dates as eight digits each; an empty date gives eight blanks and
// sorts first.
grid::Value br_sort_key(const BARRAYSERVER& s, uint32_t recno) {
    const int acc = s.FIELDPOS("ACC_TGL");
    const int bank = s.FIELDPOS("BANK_TGL");
    const auto part = [&](int pos) {
        const Date d = grid::date(s.value_at(recno, pos));
        return d.empty() ? std::string(8, ' ') : d.dtos();
    };
    // A line booked on 5 March 2024 and not yet at the bank gives "20240305" and eight blanks. It
    // comes before lines of the same day that have a bank date, and after every row without a book
    // date.
    return grid::Value(part(acc) + part(bank));
}

// Puts a work area's order and record back when the load ends.
class BrKeep {
public:
    // Must be created before the area's order is changed, as it notes the order and record found
    // at that moment.
    explicit BrKeep(WorkArea& a) : a_(a), order_(a.orderName()), recno_(a.recno()) {}
    ~BrKeep() {
        // The order and the record are put back in separate steps, so trouble with the first does
        // not keep the second from being tried.
        rt::quietly("putting back a bank table's order", [&] {
            if (order_.empty()) a_.setOrder(nullptr);
            else kvset::set_order(a_, order_);
        });
        rt::quietly("putting back a bank table's record", [&] {
            // A position past the last record is not restored: in a table of 40 records, record 41
            // fails the test and the area stays where the walk left it.
            if (recno_ > 0 && recno_ <= a_.lastRec()) a_.goTo(recno_);
        });
    }

private:
    WorkArea& a_;
    std::string order_;
    uint32_t recno_;
};

// What the load and the carry list take of a journal.
struct BrJournal {
    bool found = false;
    long long division = 0;
    Date tanggal;
    std::string catatan;
    rt::Decimal inputOleh, ubahOleh;
    Date tglInput, tglUbah;
    std::string jamInput, jamUbah;
};

// Finds journals by ID for the line walks, where many lines can share one journal. It sets the
// table's order once, so that order must stay on ID as long as the object is used.
class BrJournals {
public:
    BrJournals(WorkArea& jn, bool cache) : jn_(jn), cache_(cache) {
        kvset::set_order(jn_, "ID");
        id_ = jn.fieldPos("ID");
        div_ = jn.fieldPos("DIVISI_ID");
        tgl_ = jn.fieldPos("TANGGAL");
        cat_ = jn.fieldPos("CATATAN");
        hapus_ = jn.fieldPos("TGL_HAPUS");
    }
    // With the cache the reference points into the map and stays valid as more journals are added;
    // without it, it points to last_ and the next call overwrites it. Journals that were not found
    // are cached too, so they are not sought again.
    const BrJournal& get(double id) {
        if (cache_) {
            auto it = seen_.find(id);
            if (it != seen_.end()) return it->second;
            return seen_.emplace(id, read(id)).first->second;
        }
        last_ = read(id);
        return last_;
    }
    // Counts real table searches: three lines of one journal add 1 with the cache and 3 without.
    uint32_t lookups = 0;

private:
    BrJournal read(double id) {
        ++lookups;
        BrJournal j;
        // A missing journal, one flagged as deleted and one with a delete stamp all come back with
        // found still false, and callers drop their lines.
        if (!jn_.seek(FieldValue(id), false) || jn_.eof() || jn_.deleted()) return j;
        if (hapus_ > 0 && !jn_.getDate(hapus_).empty()) return j;
        j.tanggal = jn_.getDate(tgl_);
        // A journal without a date counts as not found even though its record exists, since the
        // callers compare and sort by that date.
        j.found = !j.tanggal.empty();
        j.division = static_cast<long long>(jn_.getNumber(div_));
        j.catatan = rt::rtrim(jn_.getString(cat_));
        j.inputOleh = kvset::dec(jn_, "INPUT_OLEH");
        j.ubahOleh = kvset::dec(jn_, "UBAH_OLEH");
        j.tglInput = kvset::date(jn_, "TGL_INPUT");
        j.tglUbah = kvset::date(jn_, "TGL_UBAH");
        j.jamInput = kvset::trimmed(jn_, "JAM_INPUT");
        j.jamUbah = kvset::trimmed(jn_, "JAM_UBAH");
        return j;
    }
    WorkArea& jn_;
    bool cache_;
    int id_ = 0, div_ = 0, tgl_ = 0, cat_ = 0, hapus_ = 0;
    std::unordered_map<double, BrJournal> seen_;
    BrJournal last_;
};

// Writes to the server's current record, so it has to follow the APPEND of the row it belongs to.
void br_put_audit(BARRAYSERVER& s, const BrJournal& j) {
    s.FIELDPUT("INPUT_OLEH", grid::Value(j.inputOleh));
    s.FIELDPUT("UBAH_OLEH", grid::Value(j.ubahOleh));
    s.FIELDPUT("TGL_INPUT", grid::Value(j.tglInput));
    s.FIELDPUT("TGL_UBAH", grid::Value(j.tglUbah));
    s.FIELDPUT("JAM_INPUT", grid::Value(j.jamInput));
    s.FIELDPUT("JAM_UBAH", grid::Value(j.jamUbah));
}

void br_put_item_audit(BARRAYSERVER& s, WorkArea& b) {
    s.FIELDPUT("INPUT_OLEH", grid::Value(kvset::dec(b, "INPUT_OLEH")));
    s.FIELDPUT("UBAH_OLEH", grid::Value(kvset::dec(b, "UBAH_OLEH")));
    s.FIELDPUT("TGL_INPUT", grid::Value(kvset::date(b, "TGL_INPUT")));
    s.FIELDPUT("TGL_UBAH", grid::Value(kvset::date(b, "TGL_UBAH")));
    s.FIELDPUT("JAM_INPUT", grid::Value(kvset::trimmed(b, "JAM_INPUT")));
    s.FIELDPUT("JAM_UBAH", grid::Value(kvset::trimmed(b, "JAM_UBAH")));
}

// A G_BANREK row that is not live: delete flag or delete stamp.
bool br_item_deleted(WorkArea& b) { return b.deleted() || !kvset::date(b, "TGL_HAPUS").empty(); }

// Account 42 becomes "000042", the leading part of the PER_TGL_NO key; a soft seek on it lands on
// the account's first line.
std::string br_account_key(uint32_t account) { return kvset::padl0(account, 6); }

}  // namespace

// Both -1 and kAllDivisions let every division through. Any other filter wants an exact match, so
// 0 passes only rows with division 0.
bool division_passes(long long division, long long filter) {
    return filter == kAllDivisions || filter == -1 || division == filter;
}

// True only when the filter stands for one division; 0 counts as one, while -1 and kAllDivisions
// do not.
bool editable_division(long long filter) { return filter >= 0 && filter != kAllDivisions; }

// For 2024 and 2 this gives 1 to 29 February; both ends belong to the period.
BankPeriod BankPeriod::of(int year, int month) {
    BankPeriod p;
    p.month = month;
    p.first = Date::fromYmd(year, month, 1);
    p.last = Date::fromYmd(year, month, Date::daysInMonth(year, month));
    return p;
}

BankPeriod BankPeriod::active() {
    BankPeriod p;
    p.first = AKTIFBOM();
    p.last = AKTIFEOM();
    p.month = DBKONTROGET().WAKTIFBULAN;
    return p;
}

std::unique_ptr<BARRAYSERVER> BASBANKREKONSILIASI() {
    auto s = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{
        {"ACC_TGL", 'D', 8, 0},    {"BANK_TGL", 'D', 8, 0},    {"DIVISI_ID", 'N', 3, 0},
        {"CATATAN", 'C', 1500, 0}, {"DEBET", 'N', 19, 4},      {"KREDIT", 'N', 19, 4},
        {"REC_JURNEX", 'N', 9, 0}, {"REC_BANREK", 'N', 9, 0},  {"INPUT_OLEH", 'N', 3, 0},
        {"UBAH_OLEH", 'N', 3, 0},  {"TGL_INPUT", 'D', 8, 0},   {"TGL_UBAH", 'D', 8, 0},
        {"JAM_INPUT", 'C', 8, 0},  {"JAM_UBAH", 'C', 8, 0}});
    // The order is set while the server is still empty, so rows loaded later come out by date
    // whatever order they were appended in. Reads by record number are not affected.
    s->CREATEKEYORDER("DToS(Server:ACC_TGL)+DToS(Server:BANK_TGL)", &br_sort_key);
    s->SETORDER(1);
    return s;
}

// Here DEBET is a yes/no flag beside one NILAI, as in G_BANREK, while the other list has separate
// debit and credit amounts. BANKCARRYWRITE copies by field name and depends on this match.
std::unique_ptr<BARRAYSERVER> BASBANKREKONSILIASI2() {
    return std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{
        {"PERKIR_ID", 'N', 6, 0},  {"ACC_TGL", 'D', 8, 0},     {"BANK_TGL", 'D', 8, 0},
        {"DIVISI_ID", 'N', 3, 0},  {"CATATAN", 'C', 1500, 0},  {"DEBET", 'L', 1, 0},
        {"NILAI", 'N', 19, 4},     {"INPUT_OLEH", 'N', 3, 0},  {"UBAH_OLEH", 'N', 3, 0},
        {"TGL_INPUT", 'D', 8, 0},  {"TGL_UBAH", 'D', 8, 0},    {"JAM_INPUT", 'C', 8, 0},
        {"JAM_UBAH", 'C', 8, 0}});
}

BankRow row_at(const BARRAYSERVER& s, uint32_t recno) {
    BankRow r;
    r.acc = grid::date(s.value_at(recno, s.FIELDPOS("ACC_TGL")));
    r.bank = grid::date(s.value_at(recno, s.FIELDPOS("BANK_TGL")));
    // A Decimal counts in units of 1/kScale, so the integer division gives back the whole number.
    r.division = grid::num(s.value_at(recno, s.FIELDPOS("DIVISI_ID"))).units() / rt::Decimal::kScale;
    r.catatan = rt::rtrim(grid::str(s.value_at(recno, s.FIELDPOS("CATATAN"))));
    r.debet = s.num_at(recno, s.FIELDPOS("DEBET"));
    r.kredit = s.num_at(recno, s.FIELDPOS("KREDIT"));
    // In rows made by BANKLOAD one of the two record numbers is 0: a journal line has REC_JURNEX,
    // a G_BANREK item has REC_BANREK.
    r.recJurnex = static_cast<uint32_t>(s.num_at(recno, s.FIELDPOS("REC_JURNEX")).units() / rt::Decimal::kScale);
    r.recBanrek = static_cast<uint32_t>(s.num_at(recno, s.FIELDPOS("REC_BANREK")).units() / rt::Decimal::kScale);
    return r;
}

void row_put(BARRAYSERVER& s, const std::string& field, const grid::Value& v) { s.FIELDPUT(field, v); }

BankLoadResult BANKLOAD(const BankLoadQuery& q, BARRAYSERVER& upper, BARRAYSERVER& lower) {
    BankLoadResult r;
    // Emptied before the tables are checked, so a failed load leaves no rows of an earlier account
    // behind.
    lower.ZAP();
    upper.ZAP();
    WorkArea* jx = kvset::area("G_JURNEX");
    WorkArea* jn = kvset::area("G_JURNAL");
    WorkArea* br = kvset::area("G_BANREK");
    if (!jx || !jn || !br) {
        r.ok = false;
        r.error = kv::english() ? "The journal or bank reconciliation tables are not open !"
                                : "Tabel jurnal atau bank rekonsiliasi tidak terbuka !";
        return r;
    }
    // The book balance starts here and the walk below adds the account's lines from its first one
    // on, not just those of the month.
    const DBPERKIRAWAL opening = PERKIR_GETSALDOAWAL(q.division, 0, q.account, q.subledgers);
    r.book = rt::Decimal::from_double(opening.FSALDOAWAL);
    const long long f = q.division;
    const Date first = q.period.first;
    const Date last = q.period.last;
    const rt::Decimal zero;

    {
        // Both guards come before BrJournals and set_order, which change the orders they have to
        // remember.
        BrKeep keepLines(*jx);
        BrKeep keepJournals(*jn);
        BrJournals journals(*jn, q.cacheJournals);
        kvset::set_order(*jx, "PER_TGL_NO");
        const int pPer = jx->fieldPos("PERKIR_ID"), pJur = jx->fieldPos("JURNAL_ID"), pTgl = jx->fieldPos("JURN_TGL");
        const int pDeb = jx->fieldPos("DEBET"), pNil = jx->fieldPos("NILAI"), pRek = jx->fieldPos("BANK_REKON");
        const uint32_t account = q.account;
        // The whole key range of the account: its sub ledgers follow one another, each
        // in date order, so a line dated after the month does not end the walk.
        for (jx->seek(FieldValue(br_account_key(account)), true); !jx->eof(); jx->skip(1)) {
            // The seek is soft, so an account without lines lands on the next account's first line
            // and the walk ends at once.
            if (static_cast<uint32_t>(jx->getNumber(pPer)) != account) break;
            if (q.progress) q.progress(true, jx->recno());
            const Date lineDate = jx->getDate(pTgl);
            // This only saves a journal search for lines that are too late. A line without a date
            // goes on, and the journal's own date decides below.
            if (!lineDate.empty() && lineDate > last) continue;
            const BrJournal& j = journals.get(jx->getNumber(pJur));
            if (!j.found || !division_passes(j.division, f) || j.tanggal > last) continue;
            const rt::Decimal nilai = jx->getDecimal(pNil);
            const bool debit = jx->getLogical(pDeb);
            // Has to come before the next test, because settled lines of earlier months count in
            // the balance though they are not listed. An opening 1,000 with a debit of 300 and a
            // credit of 200 gives 1,100.
            r.book += debit ? nilai : -nilai;
            // If the table has no BANK_REKON field, every line counts as not yet at the bank.
            const Date bankDate = pRek > 0 ? jx->getDate(pRek) : Date();
            // For March, a line of 10 February with a bank date is left out, while one without
            // stays listed until it is settled. Lines of March itself are listed either way.
            if (!bankDate.empty() && j.tanggal < first) continue;
            upper.APPEND();
            upper.FIELDPUT("ACC_TGL", grid::Value(j.tanggal));
            upper.FIELDPUT("BANK_TGL", grid::Value(bankDate));
            upper.FIELDPUT("DIVISI_ID", grid::Value(rt::Decimal(j.division)));
            upper.FIELDPUT("CATATAN", grid::Value(j.catatan));
            upper.FIELDPUT("DEBET", grid::Value(debit ? nilai : zero));
            upper.FIELDPUT("KREDIT", grid::Value(debit ? zero : nilai));
            upper.FIELDPUT("REC_JURNEX", grid::Value(rt::Decimal(static_cast<long long>(jx->recno()))));
            upper.FIELDPUT("REC_BANREK", grid::Value(zero));
            br_put_audit(upper, j);
        }
        r.journalLookups = journals.lookups;
    }

    {
        BrKeep keepItems(*br);
        kvset::set_order(*br, "PERKIR_ID");
        for (kvset::seek(*br, static_cast<double>(q.account)); !br->eof(); br->skip(1)) {
            if (static_cast<uint32_t>(kvset::num(*br, "PERKIR_ID")) != q.account) break;
            if (q.progress) q.progress(false, br->recno());
            if (br_item_deleted(*br)) continue;
            if (!division_passes(static_cast<long long>(kvset::num(*br, "DIVISI_ID")), f)) continue;
            const int bulan = static_cast<int>(kvset::num(*br, "BULAN"));
            const Date acc = kvset::date(*br, "ACC_TGL");
            const Date bank = kvset::date(*br, "BANK_TGL");
            BARRAYSERVER* to = nullptr;
            // For March, items with BULAN 3 go to the upper list and those with BULAN 2 to the
            // lower. A carried item (BULAN 0) with a book date is shown above while its bank date
            // is empty or from 1 March on; one settled in February appears nowhere. For January
            // the month before is 0, so carried items that fail the first test go to the lower
            // list.
            if (bulan == q.period.month || (bulan == 0 && !acc.empty() && (bank.empty() || bank >= first)))
                to = &upper;
            else if (bulan == q.period.month - 1)
                to = &lower;
            if (!to) continue;
            const rt::Decimal nilai = kvset::dec(*br, "NILAI");
            const bool debit = kvset::logical(*br, "DEBET");
            to->APPEND();
            to->FIELDPUT("ACC_TGL", grid::Value(acc));
            to->FIELDPUT("BANK_TGL", grid::Value(bank));
            to->FIELDPUT("DIVISI_ID", grid::Value(kvset::dec(*br, "DIVISI_ID")));
            to->FIELDPUT("CATATAN", grid::Value(kvset::trimmed(*br, "CATATAN")));
            to->FIELDPUT("DEBET", grid::Value(debit ? nilai : zero));
            to->FIELDPUT("KREDIT", grid::Value(debit ? zero : nilai));
            to->FIELDPUT("REC_JURNEX", grid::Value(zero));
            to->FIELDPUT("REC_BANREK", grid::Value(rt::Decimal(static_cast<long long>(br->recno()))));
            br_put_item_audit(*to, *br);
        }
    }
    lower.GOTOP();
    upper.GOTOP();
    return r;
}

// Gives what must be added to the book balance to reach the bank balance. With a book balance of
// 1,000, a debit of 300 not yet at the bank takes off 300 and a debit of 50 known only to the bank
// adds 50, so the sum is -250 and the bank stands at 750. A row with both dates adds nothing, and
// in a row with neither the two parts cancel out.
rt::Decimal ADJUSTBUKU(BARRAYSERVER& rows) {
    rt::Decimal sum;
    const int acc = rows.FIELDPOS("ACC_TGL"), bank = rows.FIELDPOS("BANK_TGL");
    const int deb = rows.FIELDPOS("DEBET"), kre = rows.FIELDPOS("KREDIT");
    // Typed reads by record number: the server's current record does not move.
    for (uint32_t r = 1; r <= rows.LASTREC(); ++r) {
        const rt::Decimal d = rows.num_at(r, deb), k = rows.num_at(r, kre);
        if (grid::date(rows.value_at(r, bank)).empty()) sum += k - d;
        if (grid::date(rows.value_at(r, acc)).empty()) sum += d - k;
    }
    return sum;
}

std::string BALANCETEXT(rt::Decimal amount, const std::string& picture) {
    // Only an exact zero becomes a dash; an amount too small for the picture still goes through
    // it.
    if (amount == rt::Decimal()) return "-";
    return rt::ltrim(grid::transform(amount, picture));
}

std::string BALANCELINE(const std::string& currency, rt::Decimal book, rt::Decimal bank,
                        const std::string& picture, bool english) {
    return std::string(english ? "ACCOUNT BALANCE : " : "SALDO PEMBUKUAN : ") + currency + "  " +
           BALANCETEXT(book, picture) + (english ? "      BANK BALANCE : " : "      SALDO BANK : ") + currency +
           "  " + BALANCETEXT(bank, picture);
}

// "Kas Bank" in IDR gives "Kas Bank (IDR *)" when multi is set and "Kas Bank (IDR )" when it is
// not; the blank stays in both.
std::string TABCAPTION(const std::string& name, const std::string& currencyCode, bool multi) {
    return rt::rtrim(name) + " (" + currencyCode + " " + (multi ? "*" : "") + ")";
}

// Adds to the list without emptying it, so the caller has to pass an empty one. Neither a division
// nor an end date limits what is taken, and finding nothing still returns true.
bool BANKCARRYCOLLECT(BARRAYSERVER& list, std::string* error, const CarryProgress& progress) {
    WorkArea* per = kvset::area("G_PERKIR");
    WorkArea* jx = kvset::area("G_JURNEX");
    WorkArea* jn = kvset::area("G_JURNAL");
    WorkArea* br = kvset::area("G_BANREK");
    if (!per || !jx || !jn || !br) {
        if (error)
            *error = kv::english() ? "The chart, journal or bank reconciliation tables are not open !"
                                   : "Tabel perkiraan, jurnal atau bank rekonsiliasi tidak terbuka !";
        return false;
    }
    BrKeep keepPer(*per), keepLines(*jx), keepJournals(*jn), keepItems(*br);
    // The cache is on because the lines of one journal are spread over several accounts, so the
    // same journal turns up again and again.
    BrJournals journals(*jn, true);
    std::vector<uint32_t> accounts;
    kvset::set_order(*per, "NAMA_MU_BN");
    // The account IDs are gathered first, in the NAMA_MU_BN order, and that is also the order in
    // which the accounts follow one another in the list.
    for (per->goTop(); !per->eof(); per->skip(1)) accounts.push_back(static_cast<uint32_t>(kvset::num(*per, "ID")));
    kvset::set_order(*jx, "PER_TGL_NO");
    kvset::set_order(*br, "PERKIR_ID");
    const int pPer = jx->fieldPos("PERKIR_ID"), pJur = jx->fieldPos("JURNAL_ID"), pRek = jx->fieldPos("BANK_REKON");
    for (uint32_t account : accounts) {
        for (jx->seek(FieldValue(br_account_key(account)), true); !jx->eof(); jx->skip(1)) {
            if (static_cast<uint32_t>(jx->getNumber(pPer)) != account) break;
            if (progress.step) progress.step(true, jx->recno());
            // A line with a bank date is settled and needs no carrying over.
            if (pRek > 0 && !jx->getDate(pRek).empty()) continue;
            const BrJournal& j = journals.get(jx->getNumber(pJur));
            if (!j.found) continue;
            list.APPEND();
            list.FIELDPUT("PERKIR_ID", grid::Value(rt::Decimal(static_cast<long long>(account))));
            list.FIELDPUT("ACC_TGL", grid::Value(j.tanggal));
            list.FIELDPUT("BANK_TGL", grid::Value(Date()));
            list.FIELDPUT("DIVISI_ID", grid::Value(rt::Decimal(j.division)));
            list.FIELDPUT("CATATAN", grid::Value(j.catatan));
            list.FIELDPUT("DEBET", grid::Value(jx->getLogical(jx->fieldPos("DEBET"))));
            list.FIELDPUT("NILAI", grid::Value(jx->getDecimal(jx->fieldPos("NILAI"))));
            br_put_audit(list, j);
        }
        for (kvset::seek(*br, static_cast<double>(account)); !br->eof(); br->skip(1)) {
            if (static_cast<uint32_t>(kvset::num(*br, "PERKIR_ID")) != account) break;
            if (progress.step) progress.step(false, br->recno());
            if (br_item_deleted(*br)) continue;
            const int bulan = static_cast<int>(kvset::num(*br, "BULAN"));
            const Date acc = kvset::date(*br, "ACC_TGL");
            const Date bank = kvset::date(*br, "BANK_TGL");
            // An item known only to the bank is taken when it belongs to month 12; the same item
            // under month 11 is not.
            const bool decemberItem = bulan == 12 && acc.empty() && !bank.empty();
            // An item carried over before and still without a bank date is carried again; once it
            // has one, it drops out.
            const bool openCarried = bulan == 0 && !acc.empty() && bank.empty();
            if (!decemberItem && !openCarried) continue;
            list.APPEND();
            list.FIELDPUT("PERKIR_ID", grid::Value(rt::Decimal(static_cast<long long>(account))));
            list.FIELDPUT("ACC_TGL", grid::Value(acc));
            list.FIELDPUT("BANK_TGL", grid::Value(bank));
            list.FIELDPUT("DIVISI_ID", grid::Value(kvset::dec(*br, "DIVISI_ID")));
            list.FIELDPUT("CATATAN", grid::Value(kvset::trimmed(*br, "CATATAN")));
            list.FIELDPUT("DEBET", grid::Value(kvset::logical(*br, "DEBET")));
            list.FIELDPUT("NILAI", grid::Value(kvset::dec(*br, "NILAI")));
            br_put_item_audit(list, *br);
        }
    }
    return true;
}

bool BANKCARRYWRITE(BARRAYSERVER& list, std::string* error, const std::function<void(uint32_t, uint32_t)>& step) {
    WorkArea* br = kvset::area("G_BANREK");
    if (!br) {
        if (error)
            *error = kv::english() ? "The bank reconciliation table is not open !"
                                   : "Tabel bank rekonsiliasi tidak terbuka !";
        return false;
    }
    // VOAPPEND, VOCOMMITDB and VOUNLOCKDB name no table, so G_BANREK has to stay selected until
    // the end.
    ALIASSELECT select("G_BANREK");
    const uint32_t total = list.LASTREC();
    for (uint32_t n = 1; n <= total; ++n) {
        if (step) step(n, total);
        list.GOTO(n);
        if (!VOAPPEND(nullptr, false, true)) return false;
        // Month 0 marks the row as carried over, which is how BANKLOAD and the next
        // BANKCARRYCOLLECT recognise it.
        br->fieldPut("BULAN", 0.0);
        for (const char* f : {"PERKIR_ID", "ACC_TGL", "BANK_TGL", "DIVISI_ID", "CATATAN", "DEBET", "NILAI",
                              "INPUT_OLEH", "UBAH_OLEH", "TGL_INPUT", "TGL_UBAH", "JAM_INPUT", "JAM_UBAH"}) {
            const grid::Value v = list.FIELDGET(std::string_view(f));
            if (br->fieldPos(f) <= 0) continue;
            // The type held in the list's value picks the matching write, so no conversion takes
            // place; fields the table lacks were skipped just above.
            if (const auto* d = std::get_if<rt::Decimal>(&v)) br->putDecimal(br->fieldPos(f), *d);
            else if (const auto* s = std::get_if<std::string>(&v)) br->putString(br->fieldPos(f), *s);
            else if (const auto* b = std::get_if<bool>(&v)) br->putLogical(br->fieldPos(f), *b);
            else if (const auto* t = std::get_if<Date>(&v)) br->putDate(br->fieldPos(f), *t);
        }
    }
    // One commit for the whole list.
    const bool ok = VOCOMMITDB();
    // The commit's result is kept first, so the locks are released even when the commit fails.
    VOUNLOCKDB();
    return ok;
}

}  // namespace bankrec
