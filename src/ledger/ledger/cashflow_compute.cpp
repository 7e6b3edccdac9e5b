/*
 * Computes the cash flow of chosen accounts over a date range: an opening balance, a row per
 * counter account with a running balance, and a closing balance. CASHFLOWCOMPUTE sends the stored
 * journals, then the active month's system journals, through one local function that either moves
 * the opening or spreads the cash over the counter accounts with CASHFLOWALLOCATE. The shares
 * gather in a map by account id. Rows are made only after the last journal, because the running
 * balance starts from the finished opening.
 */
#include "ledger/ledger/cashflow_compute.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "db/access/workareas.h"
#include "db/access/journal_readhold.h"
#include "shell/journal_readers.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/opening_balance.h"
#include "db/settings/settings_tables.h"
#include "ledger/period/system_journals.h"
#include "platform/grid/arrayserver.h"
#include "platform/runtime/scope_cleanup.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/calendar.h"
#include "util/globals.h"
#include "util/names.h"

namespace {

// Holds the one replaceable source of system journals. While it is empty, CASHFLOWCOMPUTE uses
// cf_built_journals.
CASHFLOWSYSTEMSOURCE& cf_system_source() {
    static CASHFLOWSYSTEMSOURCE source;
    return source;
}

// The active month's recurring, fixed-asset and inventory journals up to `to`, built
// in memory by the period's builders, grouped by journal.
std::vector<CASHFLOWSYSJOURNAL> cf_built_journals(const Date& to) {
    std::unique_ptr<BARRAYSERVER> h = period::BASJURNAL();
    std::unique_ptr<BARRAYSERVER> l = period::BASJURNALDETAIL();
    // The builders fill the same two servers, so headers and lines are matched afterwards by
    // journal ID.
    period::CREATEJURNAL_JURREK(*h, *l, to);
    period::CREATEJURNAL_AKTTTP(*h, *l, to);
    period::CREATEJURNAL_STOCK(*h, *l);
    std::map<int64_t, CASHFLOWSYSJOURNAL> byId;
    const int hId = h->FIELDPOS("ID"), hDiv = h->FIELDPOS("DIVISI_ID"), hDate = h->FIELDPOS("TANGGAL");
    for (uint32_t r = 1; r <= h->LASTREC(); ++r) {
        // The key is the ID in whole decimal units, so header and line compare exactly. The
        // ordered map also returns the journals in ID order.
        CASHFLOWSYSJOURNAL& j = byId[h->num_at(r, hId).units()];
        j.division = static_cast<long long>(h->num_at(r, hDiv).to_double());
        j.date = grid::date(h->value_at(r, hDate));
    }
    const int lJur = l->FIELDPOS("JURNAL_ID"), lAcc = l->FIELDPOS("PERKIR_ID"), lDeb = l->FIELDPOS("DEBET"),
              lVal = l->FIELDPOS("NILAI"), lVal3 = l->FIELDPOS("NILAI_3");
    for (uint32_t r = 1; r <= l->LASTREC(); ++r) {
        auto it = byId.find(l->num_at(r, lJur).units());
        // A line whose journal has no header is dropped.
        if (it == byId.end()) continue;
        it->second.lines.push_back({static_cast<uint32_t>(l->num_at(r, lAcc).to_double()),
                                    grid::logic(l->value_at(r, lDeb)), l->num_at(r, lVal), l->num_at(r, lVal3)});
    }
    std::vector<CASHFLOWSYSJOURNAL> out;
    for (auto& [id, j] : byId) out.push_back(std::move(j));
    return out;
}

__int128 cf_pow10(int n) {
    __int128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// a × b ÷ c rounded half away from zero to `decimals` (c not 0).
rt::Decimal cf_muldiv(rt::Decimal a, rt::Decimal b, rt::Decimal c, int decimals) {
    const int drop = 4 - std::clamp(decimals, 0, 4);
    __int128 num = static_cast<__int128>(a.units()) * b.units();
    __int128 den = static_cast<__int128>(c.units()) * cf_pow10(drop);
    const bool negative = (num < 0) != (den < 0);
    if (num < 0) num = -num;
    if (den < 0) den = -den;
    __int128 q = (num * 2 + den) / (den * 2);
    q *= cf_pow10(drop);
    return rt::Decimal::from_units(static_cast<int64_t>(negative ? -q : q));
}

// Positions and order of an area kept for the walk and put back afterwards.
class CfAreaKeeper {
public:
    explicit CfAreaKeeper(WorkArea& a) : a_(a), recno_(a.recno()), order_(a.orderName()) {}
    // Each step as far as it goes: what fails is recorded, never thrown from here.
    ~CfAreaKeeper() {
        // The order goes back before the record, so that the final goTo decides where the area
        // stands. An empty name means the area was in natural order.
        rt::quietly("putting back a cash flow table's order", [&] {
            if (order_.empty())
                dbaccess_order_natural();
            else
                kvset::set_order(a_, order_);
        });
        rt::quietly("putting back a cash flow table's record", [&] {
            // A position outside 1..lastRec has no record to return to and is left alone.
            if (recno_ > 0 && recno_ <= a_.lastRec()) a_.goTo(recno_);
        });
    }

private:
    void dbaccess_order_natural() {
        // VOSETORDER works on the selected area, so this one is selected for the duration of the
        // call.
        ALIASSELECT sel(a_.alias());
        VOSETORDER(0);
    }
    WorkArea& a_;
    uint32_t recno_;
    std::string order_;
};

// Without the right to see others' work, both stamps must be the user's own: a journal entered by
// 7 and changed by 9 is hidden from both. A change stamp of 0 does not count, and a field that is
// not in the table is not tested.
bool cf_may_see(WorkArea& h, int input, int changed, bool seeOthers, int32_t user) {
    if (seeOthers) return true;
    if (input > 0 && h.getNumber(input) != user) return false;
    if (changed > 0) {
        const double by = h.getNumber(changed);
        if (by > 0 && by != user) return false;
    }
    return true;
}

bool cf_overlaps(const Date& from, const Date& to, const Date& a, const Date& b) {
    if (a.empty() || b.empty()) return false;
    auto within = [](const Date& d, const Date& lo, const Date& hi) { return !(d < lo) && !(hi < d); };
    // The last two tests catch a range lying wholly inside the other, such as an active February
    // within January to March.
    return within(from, a, b) || within(to, a, b) || within(a, from, to) || within(b, from, to);
}

}  // namespace

void CASHFLOWSETSYSTEMJOURNALS(CASHFLOWSYSTEMSOURCE source) { cf_system_source() = std::move(source); }

std::vector<CASHFLOWACCOUNT> CASHFLOWACCOUNTS(const std::string& perkirAlias, const std::vector<long long>& allowed) {
    std::vector<CASHFLOWACCOUNT> out;
    WorkArea* pa = kvset::area(perkirAlias);
    if (!pa) return out;
    // The walk stops at the first account outside groups 4 and 5, so it depends on this order
    // listing those groups first. The area is left in this order.
    kvset::set_order(*pa, "KODE_CASH");
    std::unordered_set<uint32_t> seen;
    for (pa->goTop(); !pa->eof(); pa->skip(1)) {
        const int golongan = static_cast<int>(kvset::num(*pa, "GOLONGAN"));
        if (golongan != 4 && golongan != 5) break;
        const DBPERKIR acc(perkirAlias);
        if (!seen.insert(acc.DWID).second) continue;
        // An empty list means no restriction.
        if (!allowed.empty() &&
            std::find(allowed.begin(), allowed.end(), static_cast<long long>(acc.DWID)) == allowed.end())
            continue;
        out.push_back({acc.DWID, acc.CKODE, rt::rtrim(acc.CNAMA), acc.WMU, acc.LSUBLEDGER});
    }
    return out;
}

// Splits each chosen line over the opposite-side lines of the other accounts, weighted by their
// base amounts. The total covers the whole side, chosen lines included: a cash debit of 100
// against a counter credit of 60 and a chosen credit of 40 gives out 100 × 60 ÷ 100 = 60, and the
// 40 moved between chosen accounts is left out.
void CASHFLOWALLOCATE(const std::vector<CASHFLOWLINE>& chosen, const std::vector<CASHFLOWLINE>& others,
                      rt::Decimal debitTotal, rt::Decimal creditTotal, int decimals,
                      std::map<uint32_t, CASHFLOWSHARE>& into) {
    std::vector<const CASHFLOWLINE*> counter;
    for (const CASHFLOWLINE& c : chosen) {
        counter.clear();
        for (const CASHFLOWLINE& o : others)
            if (o.debit != c.debit) counter.push_back(&o);
        if (counter.empty()) continue;
        // money in: the cash debit over the credit lines; money out the other way round
        const rt::Decimal total = c.debit ? creditTotal : debitTotal;
        std::vector<rt::Decimal> shares(counter.size());
        rt::Decimal given;
        // A zero total cannot be a divisor, so the amount is split evenly.
        if (total.is_zero()) {
            const rt::Decimal n(static_cast<int64_t>(counter.size()));
            for (size_t i = 0; i + 1 < counter.size(); ++i) given += shares[i] = cf_muldiv(c.amount, 1, n, decimals);
            shares.back() = c.amount - given;
        } else {
            rt::Decimal counterBase;
            for (const CASHFLOWLINE* o : counter) counterBase += o->base;
            const rt::Decimal allocated = cf_muldiv(c.amount, counterBase, total, decimals);
            for (size_t i = 0; i + 1 < counter.size(); ++i)
                given += shares[i] = cf_muldiv(c.amount, counter[i]->base, total, decimals);
            // The last line takes the rest, so that rounded shares add up exactly: 100 over three
            // equal lines gives 33.33, 33.33 and 33.34.
            shares.back() = allocated - given;
        }
        for (size_t i = 0; i < counter.size(); ++i) {
            CASHFLOWSHARE& s = into[counter[i]->account];
            // The column follows the direction of the cash, not the counter line's own side, so
            // DEBET minus KREDIT is the change in the balance.
            if (c.debit)
                s.debet += shares[i];
            else
                s.kredit += shares[i];
        }
    }
}

CASHFLOWRESULT CASHFLOWCOMPUTE(const CASHFLOWREQUEST& q) {
    CASHFLOWRESULT res;
    // An empty or reversed range returns the result with its initial status.
    if (q.from.empty() || q.to.empty() || q.to < q.from) return res;
    // one currency for all chosen accounts
    for (const CASHFLOWACCOUNT& a : q.accounts) {
        // Currency 0 means that none has been fixed yet.
        if (res.currency != 0 && a.currency != res.currency) {
            res.status = CASHFLOWSTATUS::MIXEDCURRENCY;
            return res;
        }
        res.currency = a.currency;
    }
    if (res.currency != 0 && kvset::area("G_MAUANG")) res.decimals = RETURN_DBMAUANG(res.currency).WDECIMAL;
    res.restricted = !q.seeOthers;
    res.status = CASHFLOWSTATUS::DONE;

    std::unordered_set<uint32_t> chosenIds;
    for (const CASHFLOWACCOUNT& a : q.accounts) chosenIds.insert(a.id);
    // stored openings
    const long long division = q.allDivisions ? SALDO_ALL_DIVISIONS : q.division;
    if (kvset::area("G_PERSAL"))
        for (const CASHFLOWACCOUNT& a : q.accounts)
            res.opening += rt::Decimal::from_double(PERKIR_GETSALDOAWAL(division, 0, a.id, a.subledger).FSALDOAWAL);

    std::map<uint32_t, CASHFLOWSHARE> shares;
    // Without a book start, no journal before the range is counted, and the opening stays as
    // stored.
    const Date start = q.bookStart.empty() ? q.from : q.bookStart;
    std::vector<CASHFLOWLINE> mine, others;
    // One journal: before the range it moves the opening, in the range it is spread.
    auto journal = [&](const Date& date, const std::vector<CASHFLOWLINE>& lines) -> bool {
        if (date < start || q.to < date) return true;
        if (date < q.from) {
            for (const CASHFLOWLINE& l : lines)
                if (chosenIds.count(l.account)) res.opening += l.debit ? l.amount : -l.amount;
            return true;
        }
        // Counts every journal in the range, even one that touches no chosen account.
        ++res.found;
        mine.clear();
        others.clear();
        rt::Decimal debit, credit;
        for (const CASHFLOWLINE& l : lines) {
            (l.debit ? debit : credit) += l.base;
            (chosenIds.count(l.account) ? mine : others).push_back(l);
        }
        if (!mine.empty() && !others.empty()) CASHFLOWALLOCATE(mine, others, debit, credit, res.decimals, shares);
        if (q.progress && !q.progress(res.found, date)) {
            res.status = CASHFLOWSTATUS::CANCELLED;
            return false;
        }
        return true;
    };

    WorkArea* hp = kvset::area(q.headerAlias);
    WorkArea* lp = kvset::area(q.lineAlias);
    if (hp && lp) {
        WorkArea& h = *hp;
        WorkArea& l = *lp;
        // The headers first, then the lines of each: deletions and corrections wait
        // while this reads (see journal_readhold.h). Without the hold (the user chose
        // not to wait for another workstation's journal work) no figure is given.
        JOURNALREADHOLD readers;
        if (!JOURNALREADBEGIN(nullptr, readers, JOURNALREADKIND::ORDERED, h.table(), JOURNALREADER::CASHFLOW)) {
            // A fresh result is returned because res already holds the stored openings.
            CASHFLOWRESULT stopped;
            stopped.status = CASHFLOWSTATUS::CANCELLED;
            stopped.currency = res.currency;
            stopped.decimals = res.decimals;
            stopped.restricted = res.restricted;
            return stopped;
        }
        // Declared after the read hold and therefore destroyed before it, so both areas are put
        // back while the hold still stands.
        CfAreaKeeper keepH(h), keepL(l);
        kvset::set_order(h, "TGL_NO");
        kvset::set_order(l, "JURNAL_ID");
        const std::shared_ptr<void> holdH = h.holdOrderRead();
        const std::shared_ptr<void> holdL = l.holdOrderRead();
        const int hId = h.fieldPos("ID"), hDiv = h.fieldPos("DIVISI_ID"), hDate = h.fieldPos("TANGGAL"),
                  hInput = h.fieldPos("INPUT_OLEH"), hChanged = h.fieldPos("UBAH_OLEH");
        const int lJur = l.fieldPos("JURNAL_ID"), lAcc = l.fieldPos("PERKIR_ID"), lDeb = l.fieldPos("DEBET"),
                  lVal = l.fieldPos("NILAI"), lVal3 = l.fieldPos("NILAI_3");
        struct Head {
            double id;
            Date date;
        };
        std::vector<Head> heads;
        // The soft seek lands on the first date at or after start when that day has no journal.
        // Dates then ascend, which allows the break below.
        h.seek(FieldValue(start.dtos()), true);
        for (; !h.eof(); h.skip(1)) {
            const Date date = h.getDate(hDate);
            if (q.to < date) break;
            if (date < start) continue;
            if (!q.allDivisions && h.getNumber(hDiv) != static_cast<double>(q.division)) continue;
            if (!cf_may_see(h, hInput, hChanged, q.seeOthers, q.user)) continue;
            heads.push_back({h.getNumber(hId), date});
        }
        // the lines journal by journal in ID order: consecutive journals' lines follow
        // each other in the JURNAL_ID order, so most need no seek
        std::sort(heads.begin(), heads.end(), [](const Head& a, const Head& b) { return a.id < b.id; });
        std::vector<CASHFLOWLINE> lines;
        bool onFirst = false;
        for (const Head& hd : heads) {
            // After journal 10 the area stands on the line that follows. If that belongs to
            // journal 11 and 11 is next, no seek is needed. After a failed seek the position means
            // nothing, so onFirst forces a new one.
            if (!onFirst || l.eof() || l.getNumber(lJur) != hd.id) {
                if (!l.seek(FieldValue(hd.id), false)) {
                    onFirst = false;
                    // A header without lines is passed over and not counted.
                    continue;
                }
            }
            onFirst = true;
            lines.clear();
            for (; !l.eof() && l.getNumber(lJur) == hd.id; l.skip())
                lines.push_back({static_cast<uint32_t>(l.getNumber(lAcc)), l.getLogical(lDeb), l.getDecimal(lVal),
                                 l.getDecimal(lVal3)});
            if (!journal(hd.date, lines)) break;
        }
    }
    // the active month's system journals, built in memory
    if (res.status == CASHFLOWSTATUS::DONE && cf_overlaps(q.from, q.to, q.activeFrom, q.activeTo)) {
        const std::vector<CASHFLOWSYSJOURNAL> built =
            cf_system_source() ? cf_system_source()(q.to) : cf_built_journals(q.to);
        for (const CASHFLOWSYSJOURNAL& j : built) {
            // Only the division is filtered here; cf_may_see is not applied to these journals.
            if (!q.allDivisions && j.division != q.division) continue;
            if (!journal(j.date, j.lines)) break;
        }
    }

    // rows: the opening row, then the counter accounts by display code
    CASHFLOWROW open;
    open.PERKIR_KD = "-----";
    open.PERKIR_NM = kv::english() ? "BEGINNING BALANCE" : "SALDO AWAL";
    res.rows.push_back(open);
    std::vector<CASHFLOWROW> counter;
    for (const auto& [id, s] : shares) {
        const DBPERKIR acc = RETURN_PERKIR(id);
        CASHFLOWROW r;
        r.PERKIR_ID = id;
        r.PERKIR_KD = acc.CKODE;
        r.PERKIR_NM = rt::rtrim(acc.CNAMA);
        r.DEBET = s.debet;
        r.KREDIT = s.kredit;
        counter.push_back(std::move(r));
    }
    // The map delivers accounts by id, and the stable sort keeps that order for equal codes.
    std::stable_sort(counter.begin(), counter.end(),
                     [](const CASHFLOWROW& a, const CASHFLOWROW& b) { return a.PERKIR_KD < b.PERKIR_KD; });
    for (CASHFLOWROW& r : counter) res.rows.push_back(std::move(r));
    // Runs in display order from the opening row: an opening of 500, then 100 in and 30 out, shows
    // 500, 600 and 570, and 570 is the closing balance.
    rt::Decimal balance = res.opening;
    for (CASHFLOWROW& r : res.rows) {
        balance += r.DEBET - r.KREDIT;
        r.SALDO = balance;
        res.totalDebet += r.DEBET;
        res.totalKredit += r.KREDIT;
    }
    res.closing = balance;
    return res;
}

// Names months only when the range starts on day 1 and ends on a month's last day: 1 to 31 March
// gives one month name, 1 January to 31 March gives two, and 2 to 31 March gives the two dates. An
// empty date gives an empty text.
std::string CASHFLOWPERIODTEXT(const Date& from, const Date& to) {
    if (from.empty() || to.empty()) return {};
    const int language = kv::english() ? 2 : 1;
    const bool whole = from.day() == 1 && to.day() == EOM(to, 0, 0);
    if (whole) {
        const std::string first = MONTHTEXT(from.month(), true, language) + " " + std::to_string(from.year());
        if (from.month() == to.month() && from.year() == to.year()) return first;
        return first + " - " + MONTHTEXT(to.month(), true, language) + " " + std::to_string(to.year());
    }
    return RETDATESTRING(from, 12) + " - " + RETDATESTRING(to, 12);
}
