#include "ledger/ledger/ledger_compute.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <unordered_map>

#include "db/access/dbcommon.h"
#include "db/access/orderlayer.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/opening_balance.h"
#include "db/settings/settings_tables.h"
#include "ledger/period/system_journals.h"
#include "platform/grid/arrayserver.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/datafiles.h"
#include "util/globals.h"

namespace {

std::string lc_say(const char* id, const char* en) { return kv::english() ? en : id; }

// A journal table opened for the ledger alone, shared and read-only.
class LcCursor {
public:
    explicit LcCursor(const std::string& file) {
        const std::string folder = kvset::tables_folder();
        alias_ = GETRANDOMALIAS();
        if (!DBFILEEXISTS(folder, file) || !kvset::open(DBFOLDERFILE(folder, file), alias_, true, true)) alias_.clear();
    }
    ~LcCursor() {
        if (!alias_.empty()) VOCLOSEAREA(alias_);
    }
    LcCursor(const LcCursor&) = delete;
    LcCursor& operator=(const LcCursor&) = delete;
    WorkArea* area() const { return alias_.empty() ? nullptr : kvset::area(alias_); }

private:
    std::string alias_;
};

LEDGERSYSTEMJOURNALS& lc_builders() {
    static LEDGERSYSTEMJOURNALS builders = &LEDGERPERIODSYSTEMJOURNALS;
    return builders;
}

// Field positions of the two tables, read once per run.
struct LcLinePos {
    int jurnal = 0, perkir = 0, subled = 0, pcoctr = 0, mauang = 0, debet = 0, nilai = 0, nilai3 = 0, catatan = 0,
        marked = 0;
    bool ok() const { return jurnal > 0 && perkir > 0 && subled > 0 && pcoctr > 0 && mauang > 0 && debet > 0 && nilai > 0 && nilai3 > 0; }
};
struct LcHeadPos {
    int id = 0, divisi = 0, tanggal = 0, no = 0, catatan = 0, input = 0, tglInput = 0, jamInput = 0, ubah = 0,
        tglUbah = 0, jamUbah = 0;
    bool ok() const { return id > 0 && divisi > 0 && tanggal > 0 && no > 0; }
};

// A text field without its trailing blanks. A character field is trimmed where it lies
// in the record, eight blanks at a time from its end: the notes are 1,500 characters
// wide and mostly blank, and a row reads two of them.
std::string lc_text(WorkArea& a, int pos) {
    if (pos <= 0) return std::string();
    if (a.field(pos).type != 'C') return rt::rtrim(a.getString(pos));
    const std::string_view v = a.rawField(pos);
    size_t n = v.size();
    constexpr uint64_t kBlanks = 0x2020202020202020ULL;
    while (n >= 8) {
        uint64_t w;
        std::memcpy(&w, v.data() + n - 8, 8);
        if (w != kBlanks) break;
        n -= 8;
    }
    while (n > 0 && v[n - 1] == ' ') --n;
    return std::string(v.substr(0, n));
}
double lc_num(WorkArea& a, int pos) { return pos > 0 ? a.getNumber(pos) : 0; }
Date lc_date(WorkArea& a, int pos) { return pos > 0 ? a.getDate(pos) : Date(); }

// The run's working state: the sums, the rows, and the lookups kept per ID.
class LcRun {
public:
    LcRun(const LEDGERQUERY& q, LEDGERRESULT& r) : q_(q), r_(r) {
        baseAccount_ = q.accountMode() && q.accountCurrency == 1;
        centreFilter_ = (q.centreMode() || q.accountProfitCost) && q.pcoctr > 0 && q.profitCostCentres;
        if (!q.profitCostCentres) centreFilter_ = false;
    }

    uint32_t subledgerChosen() const { return q_.accountSubledgers ? q_.subledger : 0; }
    uint32_t centreChosen() const { return q_.profitCostCentres ? q_.pcoctr : 0; }
    bool centreFilter() const { return centreFilter_; }

    bool division_passes(double divisi) const { return q_.allDivisions || divisi == q_.divisi; }
    bool account_allowed(uint32_t account) const {
        if (q_.allowedAccounts.empty()) return true;
        return std::find(q_.allowedAccounts.begin(), q_.allowedAccounts.end(), static_cast<long long>(account)) !=
               q_.allowedAccounts.end();
    }

    // A line before the range: into the opening (account ledgers only).
    void before(bool debit, rt::Decimal nilai, rt::Decimal nilai3) {
        if (!q_.accountMode()) return;
        const rt::Decimal own = baseAccount_ ? nilai3 : nilai;
        if (debit) {
            r_.opening += own;
            r_.opening3 += nilai3;
        } else {
            r_.opening -= own;
            r_.opening3 -= nilai3;
        }
    }

    // A row of the range: its amounts and the totals.
    void add(LEDGERROW&& row, bool debit, rt::Decimal nilai, rt::Decimal nilai3) {
        const rt::Decimal own = baseAccount_ ? nilai3 : nilai;
        if (debit) {
            row.debet = nilai;
            row.debet3 = nilai3;
            r_.totalDebit += own;
            r_.totalDebit3 += nilai3;
        } else {
            row.kredit = nilai;
            row.kredit3 = nilai3;
            r_.totalCredit += own;
            r_.totalCredit3 += nilai3;
        }
        row.kurs = rate(row.mauangId, nilai, nilai3);
        owns_.push_back(debit ? own : -own);
        if (q_.lookupNames) names(row);
        r_.rows.push_back(std::move(row));
    }

    // The running balances, once the opening is complete.
    void balance() {
        rt::Decimal s = r_.opening, s3 = r_.opening3;
        for (size_t i = 0; i < r_.rows.size(); ++i) {
            LEDGERROW& row = r_.rows[i];
            s += owns_[i];
            s3 += row.debet3 - row.kredit3;
            row.saldo = s;
            row.saldo3 = s3;
        }
    }

private:
    rt::Decimal rate(uint16_t currency, rt::Decimal nilai, rt::Decimal nilai3) {
        auto it = currencies_.find(currency);
        if (it == currencies_.end()) it = currencies_.emplace(currency, RETURN_DBMAUANG(currency)).first;
        try {
            return RET_KURSEX(it->second, nilai, nilai3);
        } catch (const rt::DecimalError&) {
            return rt::Decimal();
        }
    }
    // The chart texts of a row, looked up once per account, sub ledger and centre of a
    // run (the currency text of an account is a lookup of its own).
    struct LcAccountTexts {
        std::string kd, nm, mu;
        bool sl = false, pc = false, ml = false;
        uint16_t muId = 0;
    };
    struct LcCodeName {
        std::string kd, nm;
    };
    void names(LEDGERROW& row) {
        auto a = accounts_.find(row.perkirId);
        if (a == accounts_.end()) {
            const DBPERKIR acc = RETURN_PERKIR(row.perkirId);
            LcAccountTexts t;
            t.kd = acc.DWID ? acc.CKODE : std::string();
            t.nm = rt::rtrim(acc.CNAMA);
            t.mu = acc.DWID ? acc.PERKIRMU() : std::string();
            t.sl = acc.LSUBLEDGER;
            t.pc = acc.LPROFITCOST;
            t.ml = acc.LMULTICUR;
            t.muId = acc.WMU;
            a = accounts_.emplace(row.perkirId, std::move(t)).first;
        }
        const LcAccountTexts& acc = a->second;
        row.perkirKd = acc.kd;
        row.perkirNm = acc.nm;
        row.perkirMu = acc.mu;
        row.perkirSl = acc.sl;
        row.perkirPc = acc.pc;
        row.perkirMl = acc.ml;
        row.perkirMuId = acc.muId;
        if (row.subledId > 0) {
            auto s = subledgers_.find(row.subledId);
            if (s == subledgers_.end()) {
                const DBSUBLED sub = RETURN_SUBLED(row.subledId);
                s = subledgers_.emplace(row.subledId, LcCodeName{rt::rtrim(sub.CKODE), rt::rtrim(sub.CNAMA)}).first;
            }
            row.subledKd = s->second.kd;
            row.subledNm = s->second.nm;
        }
        if (row.pcoctrId > 0) {
            auto c = centres_.find(row.pcoctrId);
            if (c == centres_.end()) {
                const DBPCOCTR centre = RETURN_PCOCTR(row.pcoctrId);
                c = centres_.emplace(row.pcoctrId, LcCodeName{rt::rtrim(centre.CKODE), rt::rtrim(centre.CNAMA)}).first;
            }
            row.pcoctrKd = c->second.kd;
            row.pcoctrNm = c->second.nm;
        }
    }

    const LEDGERQUERY& q_;
    LEDGERRESULT& r_;
    bool baseAccount_ = false;
    bool centreFilter_ = false;
    std::vector<rt::Decimal> owns_;  // each row's signed account-currency amount
    std::unordered_map<uint16_t, DBMAUANG> currencies_;
    std::unordered_map<uint32_t, LcAccountTexts> accounts_;
    std::unordered_map<uint32_t, LcCodeName> subledgers_;
    std::unordered_map<uint32_t, LcCodeName> centres_;
};

}  // namespace

std::vector<LEDGERGENLINE> LEDGERPERIODSYSTEMJOURNALS(const Date& to) {
    std::vector<LEDGERGENLINE> out;
    std::unique_ptr<BARRAYSERVER> h = period::BASJURNAL(), l = period::BASJURNALDETAIL();
    if (!h || !l) return out;
    period::CREATEJURNAL_JURREK(*h, *l, to);
    period::CREATEJURNAL_AKTTTP(*h, *l, to);
    period::CREATEJURNAL_STOCK(*h, *l);
    const int hId = h->FIELDPOS("ID"), hDiv = h->FIELDPOS("DIVISI_ID"), hNo = h->FIELDPOS("NO"),
              hDate = h->FIELDPOS("TANGGAL"), hNote = h->FIELDPOS("CATATAN");
    const int lJur = l->FIELDPOS("JURNAL_ID"), lAcc = l->FIELDPOS("PERKIR_ID"), lSub = l->FIELDPOS("SUBLED_ID"),
              lCen = l->FIELDPOS("PCOCTR_ID"), lCur = l->FIELDPOS("MAUANG_ID"), lDeb = l->FIELDPOS("DEBET"),
              lVal = l->FIELDPOS("NILAI"), lVal3 = l->FIELDPOS("NILAI_3"), lNote = l->FIELDPOS("CATATAN");
    if (hId <= 0 || lJur <= 0 || lAcc <= 0 || lVal <= 0 || lVal3 <= 0 || lDeb <= 0) return out;
    auto whole = [](const rt::Decimal& d) { return d.units() / rt::Decimal::kScale; };
    std::unordered_map<int64_t, uint32_t> headers;  // journal ID -> header record
    for (uint32_t r = 1; r <= h->LASTREC(); ++r) headers.emplace(whole(h->num_at(r, hId)), r);
    // Record order: the order each builder appended its lines.
    for (uint32_t r = 1; r <= l->LASTREC(); ++r) {
        const auto it = headers.find(whole(l->num_at(r, lJur)));
        if (it == headers.end()) continue;  // a line without its header is left out
        const uint32_t hr = it->second;
        LEDGERGENLINE g;
        g.jurnalId = static_cast<double>(it->first);
        if (hDiv > 0) g.divisiId = static_cast<double>(whole(h->num_at(hr, hDiv)));
        if (hDate > 0) g.tanggal = grid::date(h->value_at(hr, hDate));
        if (hNo > 0) g.no = rt::rtrim(grid::str(h->value_at(hr, hNo)));
        if (hNote > 0) g.catatan = rt::rtrim(grid::str(h->value_at(hr, hNote)));
        g.perkirId = static_cast<uint32_t>(whole(l->num_at(r, lAcc)));
        if (lSub > 0) g.subledId = static_cast<uint32_t>(whole(l->num_at(r, lSub)));
        if (lCen > 0) g.pcoctrId = static_cast<uint32_t>(whole(l->num_at(r, lCen)));
        if (lCur > 0) g.mauangId = static_cast<uint16_t>(whole(l->num_at(r, lCur)));
        g.debet = grid::logic(l->value_at(r, lDeb));
        g.nilai = l->num_at(r, lVal);
        g.nilai3 = l->num_at(r, lVal3);
        if (lNote > 0) g.catatan2 = rt::rtrim(grid::str(l->value_at(r, lNote)));
        out.push_back(std::move(g));
    }
    return out;
}

void LEDGERSETSYSTEMJOURNALS(LEDGERSYSTEMJOURNALS builders) { lc_builders() = std::move(builders); }
const LEDGERSYSTEMJOURNALS& LEDGERSYSTEMJOURNALSGET() { return lc_builders(); }

int LEDGERPROBLEM(const LEDGERQUERY& q, std::string* message) {
    if (q.from.empty() || q.to.empty() || q.from > q.to) {
        if (message) *message = lc_say("Pengisian Tanggal Salah !", "Invalid Date Entry !");
        return 1;
    }
    if (q.account == 0 && q.pcoctr == 0) {
        if (message)
            *message = lc_say("Silahkan pilih salah satu perkiraan / profit cost centre !",
                              "Please choose a chart of account / profit cost centre !");
        return 2;
    }
    if (message) message->clear();
    return 0;
}

bool LEDGERTOUCHESMONTH(const Date& from, const Date& to, const Date& first, const Date& last) {
    auto within = [](const Date& d, const Date& a, const Date& b) { return !d.empty() && d >= a && d <= b; };
    return within(from, first, last) || within(to, first, last) || within(first, from, to) ||
           within(last, from, to);
}

struct LEDGERCURSORS::Open {
    LcCursor lines{"G_JURNEX.DU2"};
    LcCursor headers{"G_JURNAL.DU2"};
};

LEDGERCURSORS::LEDGERCURSORS() = default;
LEDGERCURSORS::~LEDGERCURSORS() = default;

LEDGERRESULT LEDGERCOMPUTE(const LEDGERQUERY& q, const LEDGERPROGRESS& progress, int intervalMs,
                           LEDGERCURSORS* cursors) {
    LEDGERRESULT result;
    if (LEDGERPROBLEM(q) != 0) {
        result.ok = false;
        LEDGERPROBLEM(q, &result.error);
        return result;
    }
    std::unique_ptr<LEDGERCURSORS::Open> own;
    LEDGERCURSORS::Open* open = nullptr;
    if (cursors) {
        if (!cursors->open || !cursors->open->lines.area() || !cursors->open->headers.area())
            cursors->open = std::make_unique<LEDGERCURSORS::Open>();
        open = cursors->open.get();
    } else {
        own = std::make_unique<LEDGERCURSORS::Open>();
        open = own.get();
    }
    const std::string unreadable = lc_say("Tabel jurnal tidak bisa dibaca !", "The journal tables could not be read !");
    WorkArea* jx = open->lines.area();
    WorkArea* jn = open->headers.area();
    const char* tag = q.accountMode() ? "PER_TGL_NO" : "PCO_TGL_NO";
    if (!jx || !jn || !dbaccess::order_exists(*jx, tag) || !dbaccess::order_exists(*jn, "ID")) {
        result.ok = false;
        result.error = unreadable;
        return result;
    }
    LcLinePos lp;
    lp.jurnal = jx->fieldPos("JURNAL_ID");
    lp.perkir = jx->fieldPos("PERKIR_ID");
    lp.subled = jx->fieldPos("SUBLED_ID");
    lp.pcoctr = jx->fieldPos("PCOCTR_ID");
    lp.mauang = jx->fieldPos("MAUANG_ID");
    lp.debet = jx->fieldPos("DEBET");
    lp.nilai = jx->fieldPos("NILAI");
    lp.nilai3 = jx->fieldPos("NILAI_3");
    lp.catatan = jx->fieldPos("CATATAN");
    lp.marked = jx->fieldPos("MARKED");
    LcHeadPos hp;
    hp.id = jn->fieldPos("ID");
    hp.divisi = jn->fieldPos("DIVISI_ID");
    hp.tanggal = jn->fieldPos("TANGGAL");
    hp.no = jn->fieldPos("NO");
    hp.catatan = jn->fieldPos("CATATAN");
    hp.input = jn->fieldPos("INPUT_OLEH");
    hp.tglInput = jn->fieldPos("TGL_INPUT");
    hp.jamInput = jn->fieldPos("JAM_INPUT");
    hp.ubah = jn->fieldPos("UBAH_OLEH");
    hp.tglUbah = jn->fieldPos("TGL_UBAH");
    hp.jamUbah = jn->fieldPos("JAM_UBAH");
    if (!lp.ok() || !hp.ok()) {
        result.ok = false;
        result.error = unreadable;
        return result;
    }

    LcRun run(q, result);
    const uint32_t S = run.subledgerChosen();
    const uint32_t P = run.centreChosen();
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now() + std::chrono::milliseconds(intervalMs);
    const auto interval = std::chrono::milliseconds(intervalMs);
    bool stop = false;
    // Between progress calls both indexes are held for reading (no lock per move);
    // the holds are let go around each call, so a writer waits one interval at most.
    std::shared_ptr<void> holdLines, holdHeaders;
    auto tick = [&]() {
        ++result.visited;
        if (!progress || Clock::now() < next) return;
        holdLines.reset();
        holdHeaders.reset();
        if (!progress(result.visited)) {
            result.cancelled = true;
            stop = true;
        }
        next = Clock::now() + interval;
        holdLines = jx->holdOrderRead();
        holdHeaders = jn->holdOrderRead();
    };

    try {
        // The year openings.
        if (q.accountMode()) {
            const DBPERKIRAWAL o = PERKIR_GETSALDOAWAL(q.allDivisions ? SALDO_ALL_DIVISIONS : q.divisi, S, q.account,
                                                       q.accountSubledgers);
            result.opening = rt::Decimal::from_double(q.accountCurrency == 1 ? o.FSALDOAWAL3 : o.FSALDOAWAL);
            result.opening3 = rt::Decimal::from_double(o.FSALDOAWAL3);
        }

        // The stored lines: one index range from the first line of the selection.
        kvset::set_order(*jx, tag);
        kvset::set_order(*jn, "ID");
        holdLines = jx->holdOrderRead();
        holdHeaders = jn->holdOrderRead();
        std::string key;
        if (q.accountMode()) {
            key = kvset::padl0(q.account, jx->field(lp.perkir).length);
            if (S > 0) key += kvset::padl0(S, jx->field(lp.subled).length);
        } else {
            key = kvset::padl0(P, jx->field(lp.pcoctr).length);
        }
        kvset::seek(*jx, key, true);
        double lastHeader = -1;
        bool headerFound = false;
        for (; !jx->eof() && !stop; jx->skip(1)) {
            const uint32_t account = static_cast<uint32_t>(jx->getNumber(lp.perkir));
            if (q.accountMode()) {
                if (account != q.account) break;
                if (S > 0 && jx->getNumber(lp.subled) != S) break;
            } else if (jx->getNumber(lp.pcoctr) != P) {
                break;
            }
            tick();
            if (stop) break;
            const double journal = jx->getNumber(lp.jurnal);
            if (journal != lastHeader) {
                lastHeader = journal;
                headerFound = kvset::seek(*jn, journal, false);
            }
            if (!headerFound) continue;  // deleted or missing header
            if (!run.division_passes(jn->getNumber(hp.divisi))) continue;
            if (run.centreFilter() && jx->getNumber(lp.pcoctr) != P) continue;
            if (q.centreMode() && !run.account_allowed(account)) continue;
            const Date date = jn->getDate(hp.tanggal);
            if (!q.bookStart.empty() && date < q.bookStart) continue;
            if (!q.seeAll) {
                if (hp.input > 0 && jn->getNumber(hp.input) != q.user) continue;
                if (hp.ubah > 0) {
                    const double by = jn->getNumber(hp.ubah);
                    if (by > 0 && by != q.user) continue;
                }
            }
            const bool debit = jx->getLogical(lp.debet);
            const rt::Decimal nilai = jx->getDecimal(lp.nilai);
            const rt::Decimal nilai3 = jx->getDecimal(lp.nilai3);
            if (date < q.from) {
                run.before(debit, nilai, nilai3);
                continue;
            }
            if (date > q.to) continue;
            LEDGERROW row;
            row.recJurnal = jn->recno();
            row.recJurnex = jx->recno();
            row.divisiId = jn->getNumber(hp.divisi);
            row.jurnalId = jn->getNumber(hp.id);
            row.tanggal = date;
            row.no = lc_text(*jn, hp.no);
            row.catatan = lc_text(*jn, hp.catatan);
            row.catatan2 = lc_text(*jx, lp.catatan);
            row.perkirId = account;
            row.subledId = static_cast<uint32_t>(jx->getNumber(lp.subled));
            row.pcoctrId = static_cast<uint32_t>(jx->getNumber(lp.pcoctr));
            row.mauangId = static_cast<uint16_t>(jx->getNumber(lp.mauang));
            row.marked = lp.marked > 0 && jx->getLogical(lp.marked);
            row.inputOleh = lc_num(*jn, hp.input);
            row.tglInput = lc_date(*jn, hp.tglInput);
            row.jamInput = lc_text(*jn, hp.jamInput);
            row.ubahOleh = lc_num(*jn, hp.ubah);
            row.tglUbah = lc_date(*jn, hp.tglUbah);
            row.jamUbah = lc_text(*jn, hp.jamUbah);
            run.add(std::move(row), debit, nilai, nilai3);
        }
        holdLines.reset();
        holdHeaders.reset();

        // The active month's system journals, after every stored line.
        const LEDGERSYSTEMJOURNALS& builders = lc_builders();
        if (builders && LEDGERTOUCHESMONTH(q.from, q.to, q.monthFirst, q.monthLast)) {
            std::vector<LEDGERGENLINE> lines = builders(q.to);
            std::stable_sort(lines.begin(), lines.end(),
                             [](const LEDGERGENLINE& a, const LEDGERGENLINE& b) { return a.perkirId < b.perkirId; });
            for (const LEDGERGENLINE& g : lines) {
                if (stop) break;
                if (q.accountMode() && g.perkirId != q.account) continue;
                tick();
                if (stop) break;
                if (!run.division_passes(g.divisiId)) continue;
                if (S > 0 && g.subledId != S) continue;
                if ((q.centreMode() || run.centreFilter()) && g.pcoctrId != P) continue;
                if (q.centreMode() && !run.account_allowed(g.perkirId)) continue;
                if (g.tanggal < q.from) {
                    run.before(g.debet, g.nilai, g.nilai3);
                    continue;
                }
                if (g.tanggal > q.to) continue;
                LEDGERROW row;
                row.divisiId = g.divisiId;
                row.jurnalId = g.jurnalId;
                row.tanggal = g.tanggal;
                row.no = g.no;
                row.catatan = g.catatan;
                row.catatan2 = g.catatan2;
                row.perkirId = g.perkirId;
                row.subledId = g.subledId;
                row.pcoctrId = g.pcoctrId;
                row.mauangId = g.mauangId;
                row.inputOleh = -1;
                row.tglInput = dbaccess::today();
                row.jamInput = TIME24();
                run.add(std::move(row), g.debet, g.nilai, g.nilai3);
            }
        }
        run.balance();
    } catch (const rt::DecimalError& e) {
        result.ok = false;
        result.error = lc_say("Jumlah terlalu besar untuk buku besar !", "An amount is too large for the ledger !");
    }
    return result;
}
