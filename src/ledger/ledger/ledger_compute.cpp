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
#include "platform/tables/cdx_key.h"
#include "platform/tables/fieldcodec.h"
#include "platform/tables/record_window.h"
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

// The fields the run reads, found once per run (null: the table has no such field).
// The reads work on record images: a work area's buffer or a record window's image.
struct LcLineFields {
    const DbfField *jurnal = nullptr, *perkir = nullptr, *subled = nullptr, *pcoctr = nullptr, *mauang = nullptr,
                   *debet = nullptr, *nilai = nullptr, *nilai3 = nullptr, *catatan = nullptr, *marked = nullptr;
    bool ok() const {
        using dbfimage::isNumber;
        return jurnal && perkir && subled && pcoctr && mauang && debet && nilai && nilai3 && isNumber(*jurnal) &&
               isNumber(*perkir) && isNumber(*subled) && isNumber(*pcoctr) && isNumber(*mauang) &&
               debet->type == 'L' && isNumber(*nilai) && isNumber(*nilai3) && (!marked || marked->type == 'L');
    }
};
struct LcHeadFields {
    const DbfField *id = nullptr, *divisi = nullptr, *tanggal = nullptr, *no = nullptr, *catatan = nullptr,
                   *input = nullptr, *tglInput = nullptr, *jamInput = nullptr, *ubah = nullptr, *tglUbah = nullptr,
                   *jamUbah = nullptr;
    bool ok() const {
        using dbfimage::isDate;
        using dbfimage::isNumber;
        return id && divisi && tanggal && no && isNumber(*id) && isNumber(*divisi) && isDate(*tanggal) &&
               (!input || isNumber(*input)) && (!ubah || isNumber(*ubah)) && (!tglInput || isDate(*tglInput)) &&
               (!tglUbah || isDate(*tglUbah));
    }
};
const DbfField* lc_field(WorkArea& a, const char* name) {
    const int pos = a.fieldPos(name);
    return pos > 0 ? &a.field(pos) : nullptr;
}

// A text field without its trailing blanks. A character field is trimmed where it lies
// in the record, eight blanks at a time from its end: the notes are 1,500 characters
// wide and mostly blank, and a row reads two of them. A memo is read from the memo file.
std::string lc_text(DbfTable& t, const DbfField* f, const uint8_t* rec, uint32_t recno) {
    if (!f) return std::string();
    const std::string_view v = dbfimage::raw(*f, rec);
    if (f->type == 'M')
        return rt::rtrim(t.readMemo(fieldcodec::memoBlock(reinterpret_cast<const uint8_t*>(v.data()), f->length), recno));
    size_t n = v.size();
    // The whole field asked for at once: the scan then waits for memory once, not once
    // per 64 bytes.
    for (size_t at = 0; at < n; at += 64) __builtin_prefetch(v.data() + at);
    constexpr uint64_t kBlanks = 0x2020202020202020ULL;
    while (n >= 32) {
        uint64_t w[4];
        std::memcpy(w, v.data() + n - 32, 32);
        if ((w[0] & w[1] & w[2] & w[3]) != kBlanks || (w[0] | w[1] | w[2] | w[3]) != kBlanks) break;
        n -= 32;
    }
    while (n >= 8) {
        uint64_t w;
        std::memcpy(&w, v.data() + n - 8, 8);
        if (w != kBlanks) break;
        n -= 8;
    }
    while (n > 0 && v[n - 1] == ' ') --n;
    return std::string(v.substr(0, n));
}
// Asks memory for n bytes from p (the records ahead of the walk).
void lc_prefetch(const uint8_t* p, size_t n) {
    for (size_t at = 0; at < n; at += 64) __builtin_prefetch(p + at);
    __builtin_prefetch(p + n - 1);
}
// Lines of the tag read ahead of the walk.
constexpr size_t kLcAhead = 16;

double lc_num(const DbfField* f, const uint8_t* rec) { return f ? dbfimage::number(*f, rec) : 0; }
Date lc_date(const DbfField* f, const uint8_t* rec) { return f ? dbfimage::date(*f, rec) : Date(); }

// Journal ID -> the record of its header in the "ID" tag, read from the tag's keys
// once, for a run that would otherwise seek a header for each of many lines. It holds
// while the index file's change counter stays where it was at the reading; the run
// checks that each time it takes the index again. Keys are the tag's own key bytes, so
// a look-up finds what a seek of that number would find (the first of equal keys).
class LcHeaderMap {
public:
    bool valid() const { return valid_; }
    uint64_t stamp() const { return stamp_; }
    void drop() { valid_ = false; }
    // Under the order's read hold.
    void build(TableOrder& order) {
        valid_ = false;
        std::vector<std::pair<uint64_t, uint32_t>> keys;
        const bool indexed = order_walk_keys(order, [&](std::string_view key, uint32_t recno) {
            if (key.size() != 8) return false;
            uint64_t k;
            std::memcpy(&k, key.data(), 8);
            keys.emplace_back(k, recno);
            return true;
        });
        if (!indexed) return;
        size_t cap = 16;
        while (cap < keys.size() * 2) cap *= 2;
        bits_ = 0;
        while ((size_t(1) << bits_) < cap) ++bits_;
        slots_.assign(cap, LcSlot{});
        for (const auto& [k, r] : keys) {
            size_t i = slot(k);
            while (slots_[i].recno != 0 && slots_[i].key != k) i = (i + 1) & (cap - 1);
            if (slots_[i].recno != 0) continue;  // the first of equal keys stays
            slots_[i] = LcSlot{k, r};
        }
        stamp_ = order_change_count(order);
        valid_ = true;
    }
    // The header record of a journal ID; 0 when the tag has no such key.
    uint32_t find(double id) const {
        char key[8];
        cdx_num_key(id, key);
        uint64_t k;
        std::memcpy(&k, key, 8);
        const size_t mask = slots_.size() - 1;
        for (size_t i = slot(k);; i = (i + 1) & mask) {
            if (slots_[i].recno == 0) return 0;
            if (slots_[i].key == k) return slots_[i].recno;
        }
    }

private:
    size_t slot(uint64_t k) const { return size_t((k * 0x9E3779B97F4A7C15ULL) >> (64 - bits_)); }
    bool valid_ = false;
    uint64_t stamp_ = 0;
    int bits_ = 4;
    struct LcSlot {
        uint64_t key = 0;
        uint32_t recno = 0;  // 0: free
    };
    std::vector<LcSlot> slots_;
};

// The map pays once the seeks made reach the header records divided by this (a seek
// costs about as much as reading that many keys of the tag), and never before so
// many seeks.
constexpr uint64_t kLcSeeksPerMapKey = 16;
constexpr uint64_t kLcMapLeast = 256;

LEDGERHEADERLOOKUP& lc_header_lookup() {
    static LEDGERHEADERLOOKUP how = LEDGERHEADERLOOKUP::AUTOMATIC;
    return how;
}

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

    // Room for n more rows (growing by half at least, so that many small batches stay
    // linear).
    void reserve(size_t n) {
        const size_t want = r_.rows.size() + n;
        if (want <= r_.rows.capacity()) return;
        const size_t cap = std::max(want, r_.rows.capacity() + r_.rows.capacity() / 2);
        r_.rows.reserve(cap);
        owns_.reserve(cap);
    }

    // A row of the range made in its place at the end of the rows; amounts() finishes it.
    LEDGERROW& newRow() { return r_.rows.emplace_back(); }
    // The last row's amounts and the totals (the row is taken back when a sum overflows).
    void amounts(bool debit, rt::Decimal nilai, rt::Decimal nilai3) {
        LEDGERROW& row = r_.rows.back();
        try {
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
        } catch (...) {
            r_.rows.pop_back();
            throw;
        }
        if (q_.lookupNames) names(row);
    }
    void add(LEDGERROW&& row, bool debit, rt::Decimal nilai, rt::Decimal nilai3) {
        r_.rows.push_back(std::move(row));
        amounts(debit, nilai, nilai3);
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
    // The records read in place, kept with the cursors so that their mappings stay.
    std::unique_ptr<DbfRecordWindow> lineWindow, headerWindow;
};

void LEDGERSETHEADERLOOKUP(LEDGERHEADERLOOKUP how) { lc_header_lookup() = how; }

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
    LcLineFields lf;
    lf.jurnal = lc_field(*jx, "JURNAL_ID");
    lf.perkir = lc_field(*jx, "PERKIR_ID");
    lf.subled = lc_field(*jx, "SUBLED_ID");
    lf.pcoctr = lc_field(*jx, "PCOCTR_ID");
    lf.mauang = lc_field(*jx, "MAUANG_ID");
    lf.debet = lc_field(*jx, "DEBET");
    lf.nilai = lc_field(*jx, "NILAI");
    lf.nilai3 = lc_field(*jx, "NILAI_3");
    lf.catatan = lc_field(*jx, "CATATAN");
    lf.marked = lc_field(*jx, "MARKED");
    LcHeadFields hf;
    hf.id = lc_field(*jn, "ID");
    hf.divisi = lc_field(*jn, "DIVISI_ID");
    hf.tanggal = lc_field(*jn, "TANGGAL");
    hf.no = lc_field(*jn, "NO");
    hf.catatan = lc_field(*jn, "CATATAN");
    hf.input = lc_field(*jn, "INPUT_OLEH");
    hf.tglInput = lc_field(*jn, "TGL_INPUT");
    hf.jamInput = lc_field(*jn, "JAM_INPUT");
    hf.ubah = lc_field(*jn, "UBAH_OLEH");
    hf.tglUbah = lc_field(*jn, "TGL_UBAH");
    hf.jamUbah = lc_field(*jn, "JAM_UBAH");
    if (!lf.ok() || !hf.ok()) {
        result.ok = false;
        result.error = unreadable;
        return result;
    }
    if (!open->lineWindow) open->lineWindow = std::make_unique<DbfRecordWindow>(jx->table());
    if (!open->headerWindow) open->headerWindow = std::make_unique<DbfRecordWindow>(jn->table());
    DbfRecordWindow& lineWin = *open->lineWindow;
    DbfRecordWindow& headWin = *open->headerWindow;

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
    std::function<void()> beforeLetGo;  // finishes what was read under the holds
    // True when the holds were let go and taken again.
    auto tick = [&]() {
        ++result.visited;
        if (!progress || Clock::now() < next) return false;
        if (beforeLetGo) beforeLetGo();
        holdLines.reset();
        holdHeaders.reset();
        if (!progress(result.visited)) {
            result.cancelled = true;
            stop = true;
        }
        next = Clock::now() + interval;
        holdLines = jx->holdOrderRead();
        holdHeaders = jn->holdOrderRead();
        return true;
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
            key = kvset::padl0(q.account, lf.perkir->length);
            if (S > 0) key += kvset::padl0(S, lf.subled->length);
        } else {
            key = kvset::padl0(P, lf.pcoctr->length);
        }
        kvset::seek(*jx, key, true);
        // The lines are walked in the tag and read where they lie in the file: no line
        // is copied whole. The tag is read a few dozen lines ahead and those lines are
        // asked of memory before they are looked at (after the holds were let go the
        // walk goes on from the current line as the index then stands). Deleted records
        // are passed over as the work area would.
        TableOrder& lineOrder = jx->order();
        TableOrder& headOrder = jn->order();
        const bool hideLines = jx->owner().deletedHidden();
        const bool hideHeads = jn->owner().deletedHidden();
        std::vector<uint32_t> ahead;  // the next lines in the tag, 0 its end
        size_t aheadAt = 0;
        uint32_t walkedTo = jx->eof() ? 0 : jx->recno();  // the line the tag's cursor stands on
        if (walkedTo != 0) {
            ahead.push_back(walkedTo);
            lc_prefetch(lineWin.record(walkedTo), 128);
        }
        auto fillAhead = [&]() {
            if (ahead.size() - aheadAt >= kLcAhead || (!ahead.empty() && ahead.back() == 0)) return;
            ahead.erase(ahead.begin(), ahead.begin() + ptrdiff_t(aheadAt));
            aheadAt = 0;
            while (ahead.size() < 2 * kLcAhead && walkedTo != 0) {
                walkedTo = lineOrder.next(walkedTo, lineWin.record(walkedTo));
                ahead.push_back(walkedTo);
                if (walkedTo != 0) lc_prefetch(lineWin.record(walkedTo), 128);
            }
        };
        auto restartAhead = [&](uint32_t from) {
            ahead.assign(1, from);
            aheadAt = 1;
            walkedTo = from;
        };
        // A line's header: sought in the "ID" tag, or, for an account with many lines,
        // looked up in the map of that tag's keys once so many seeks were made that
        // reading the tag once costs less. Either way the record found must carry the
        // journal's ID (else the seek's own check speaks of a damaged index) and a
        // deleted record found through the map is sought again, so both ways find the
        // same header: the one the index, as it stands under the run's hold, points to.
        LcHeaderMap headerMap;
        const LEDGERHEADERLOOKUP how = lc_header_lookup();
        const uint64_t mapAfter =
            how == LEDGERHEADERLOOKUP::MAP ? 0
            : how == LEDGERHEADERLOOKUP::SEEK
                ? UINT64_MAX
                : std::max<uint64_t>(kLcMapLeast, uint64_t(jn->table().knownRecordCount()) / kLcSeeksPerMapKey);
        uint64_t seeks = 0;
        auto findHeader = [&](double journal) -> uint32_t {
            if (!headerMap.valid() && seeks >= mapAfter) headerMap.build(headOrder);
            if (headerMap.valid()) {
                const uint32_t r = headerMap.find(journal);
                if (r == 0) return 0;
                const uint8_t* h = headWin.record(r);
                if (!(hideHeads && h[0] == '*') && dbfimage::number(*hf.id, h) == journal) return r;
            }
            ++seeks;
            return kvset::seek(*jn, journal, false) ? jn->recno() : 0;
        };
        // The lines that make rows, kept as record numbers and amounts until the holds
        // are let go: then (and at the end) their rows are made, the notes read while
        // nobody can write the records (every write waits for the indexes).
        struct LcHit {
            uint32_t line, head;
            bool debit;
            double divisi;
            Date date;
            rt::Decimal nilai, nilai3;
        };
        std::vector<LcHit> hits;
        auto makeRows = [&]() {
            run.reserve(hits.size());
            for (size_t i = 0; i < hits.size(); ++i) {
                const LcHit& h = hits[i];
                const uint8_t* line = lineWin.record(h.line);
                const uint8_t* head = headWin.record(h.head);
                LEDGERROW& row = run.newRow();
                row.recJurnal = h.head;
                row.recJurnex = h.line;
                row.divisiId = h.divisi;
                row.jurnalId = dbfimage::number(*hf.id, head);
                row.tanggal = h.date;
                row.no = lc_text(jn->table(), hf.no, head, h.head);
                row.catatan = lc_text(jn->table(), hf.catatan, head, h.head);
                row.inputOleh = lc_num(hf.input, head);
                row.tglInput = lc_date(hf.tglInput, head);
                row.jamInput = lc_text(jn->table(), hf.jamInput, head, h.head);
                row.ubahOleh = lc_num(hf.ubah, head);
                row.tglUbah = lc_date(hf.tglUbah, head);
                row.jamUbah = lc_text(jn->table(), hf.jamUbah, head, h.head);
                row.catatan2 = lc_text(jx->table(), lf.catatan, line, h.line);
                row.perkirId = static_cast<uint32_t>(dbfimage::number(*lf.perkir, line));
                row.subledId = static_cast<uint32_t>(dbfimage::number(*lf.subled, line));
                row.pcoctrId = static_cast<uint32_t>(dbfimage::number(*lf.pcoctr, line));
                row.mauangId = static_cast<uint16_t>(dbfimage::number(*lf.mauang, line));
                row.marked = lf.marked && dbfimage::logical(*lf.marked, line);
                run.amounts(h.debit, h.nilai, h.nilai3);
            }
            hits.clear();
        };
        beforeLetGo = makeRows;
        double lastHeader = -1;
        uint32_t headRec = 0;
        while (!stop) {
            fillAhead();
            const uint32_t lineRec = ahead[aheadAt++];
            if (lineRec == 0) break;
            // The header of a line further on asked of memory now (through the map).
            if (headerMap.valid() && aheadAt + kLcAhead / 2 < ahead.size() && ahead[aheadAt + kLcAhead / 2] != 0) {
                const uint8_t* later = lineWin.record(ahead[aheadAt + kLcAhead / 2]);
                if (const uint32_t r = headerMap.find(dbfimage::number(*lf.jurnal, later)))
                    lc_prefetch(headWin.record(r), 64);
            }
            const uint8_t* line = lineWin.record(lineRec);
            if (hideLines && line[0] == '*') continue;
            const uint32_t account = static_cast<uint32_t>(dbfimage::number(*lf.perkir, line));
            if (q.accountMode()) {
                if (account != q.account) break;
                if (S > 0 && dbfimage::number(*lf.subled, line) != S) break;
            } else if (dbfimage::number(*lf.pcoctr, line) != P) {
                break;
            }
            if (tick()) {
                if (headerMap.valid() && order_change_count(headOrder) != headerMap.stamp()) headerMap.drop();
                restartAhead(lineRec);
                lastHeader = -1;  // the header is found again under the new hold
            }
            if (stop) break;
            line = lineWin.record(lineRec);
            const double journal = dbfimage::number(*lf.jurnal, line);
            if (journal != lastHeader) {  // a journal's lines follow each other here
                lastHeader = journal;
                headRec = findHeader(journal);
                line = lineWin.record(lineRec);
            }
            if (headRec == 0) continue;  // deleted or missing header
            const uint8_t* head = headWin.record(headRec);
            const double divisi = dbfimage::number(*hf.divisi, head);
            if (!run.division_passes(divisi)) continue;
            if (run.centreFilter() && dbfimage::number(*lf.pcoctr, line) != P) continue;
            if (q.centreMode() && !run.account_allowed(account)) continue;
            const Date date = dbfimage::date(*hf.tanggal, head);
            if (!q.bookStart.empty() && date < q.bookStart) continue;
            if (!q.seeAll) {
                if (hf.input && dbfimage::number(*hf.input, head) != q.user) continue;
                if (hf.ubah) {
                    const double by = dbfimage::number(*hf.ubah, head);
                    if (by > 0 && by != q.user) continue;
                }
            }
            const bool debit = dbfimage::logical(*lf.debet, line);
            const rt::Decimal nilai = dbfimage::decimal(*lf.nilai, line);
            const rt::Decimal nilai3 = dbfimage::decimal(*lf.nilai3, line);
            if (date < q.from) {
                run.before(debit, nilai, nilai3);
                continue;
            }
            if (date > q.to) continue;
            hits.push_back(LcHit{lineRec, headRec, debit, divisi, date, nilai, nilai3});
        }
        makeRows();
        beforeLetGo = nullptr;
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
