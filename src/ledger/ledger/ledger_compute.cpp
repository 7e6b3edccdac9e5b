#include "ledger/ledger/ledger_compute.h"

#include <time.h>

#include <algorithm>
#include <optional>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/access/dbcommon.h"
#include "db/access/journal_live.h"
#include "db/access/journal_readhold.h"
#include "shell/journal_readers.h"
#include "db/access/orderlayer.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/opening_balance.h"
#include "db/settings/settings_tables.h"
#include "ledger/period/system_journals.h"
#include "platform/grid/arrayserver.h"
#include "platform/runtime/scope_cleanup.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/dbf.h"
#include "platform/tables/cdx_key.h"
#include "platform/tables/fieldcodec.h"
#include "platform/tables/record_window.h"
#include "platform/tables/workarea.h"
#include "util/datafiles.h"
#include "util/globals.h"

// Named, not anonymous: a class with linkage below holds some of these types.
namespace ledger_compute_parts {

std::string lc_say(const char* id, const char* en) { return kv::english() ? en : id; }

// A journal table opened for the ledger alone, shared and read-only.
class LcCursor {
public:
    explicit LcCursor(const std::string& file) {
        const std::string folder = kvset::tables_folder();
        alias_ = GETRANDOMALIAS();
        if (!DBFILEEXISTS(folder, file)) {
            alias_.clear();
        } else if (!kvset::open(DBFOLDERFILE(folder, file), alias_, true, true)) {
            // The opening said why (an index another workstation holds: the user chose
            // not to try again).
            alias_.clear();
            said_ = true;
        }
    }
    ~LcCursor() {
        if (!alias_.empty()) rt::quietly("closing a ledger cursor", [&] { VOCLOSEAREA(alias_); });
    }
    LcCursor(const LcCursor&) = delete;
    LcCursor& operator=(const LcCursor&) = delete;
    WorkArea* area() const { return alias_.empty() ? nullptr : kvset::area(alias_); }
    // Not opened, and the user told why by the opening itself.
    bool said() const { return said_; }

private:
    std::string alias_;
    bool said_ = false;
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

// The dates of a run, each text read once: a ledger's lines share a few hundred dates.
// Keyed by the field's eight bytes, so a text always gives what reading it gives.
class LcDates {
public:
    Date get(const DbfField* f, const uint8_t* rec) {
        if (!f) return Date();
        if (f->type != 'D') return dbfimage::date(*f, rec);
        uint64_t raw;
        std::memcpy(&raw, rec + f->offset, 8);
        Slot& s = slots_[size_t((raw * 0x9E3779B97F4A7C15ULL) >> 56)];
        if (!s.used || s.raw != raw) {
            s.raw = raw;
            s.date = dbfimage::date(*f, rec);
            s.used = true;
        }
        return s.date;
    }

private:
    struct Slot {
        uint64_t raw = 0;
        Date date;
        bool used = false;
    };
    std::array<Slot, 256> slots_{};
};

// Journal ID -> the record of its header in the "ID" tag, read from the tag's keys
// once, for a run that would otherwise seek a header for each of many lines. It holds
// while the index file's change counter stays where it was at the reading; the run
// checks that each time it takes the index again. Keys are the tag's own key bytes, so
// a look-up finds what a seek of that number would find (the first of equal keys).
class LcHeaderMap {
public:
    bool valid() const { return valid_; }
    // Still what the index says: its change counter and the table's record count
    // where they were at the reading (under the order's read hold).
    bool current(TableOrder& order, uint32_t records) const {
        return valid_ && order_change_count(order) == stamp_ && records == records_;
    }
    void drop() { valid_ = false; }
    // Under the order's read hold, or in pieces each under a hold of its own: the
    // change counter is read first, so a map read while the index changed is not
    // current afterwards.
    void build(TableOrder& order, uint32_t records) {
        valid_ = false;
        records_ = records;
        const uint64_t stamp = order_change_count(order);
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
        stamp_ = stamp;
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
    uint32_t records_ = 0;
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

// What a stored line comes to in a run.
struct LcLook {
    enum Kind : uint8_t {
        kDeleted,   // a deleted record: passed over, not counted
        kEnd,       // past the selection in the tag: the walk ends
        kOut,       // counted, nothing more (its header, division, visibility or date)
        kBefore,    // into the opening
        kHit,       // a row
        kMain,      // to be judged by the run's own thread
        kTooLarge,  // an amount beyond the amount range
    };
    Kind kind = kDeleted;
    bool debit = false;
    uint32_t head = 0;
    double divisi = 0;
    Date date;
    rt::Decimal nilai, nilai3;
};
// A header a helper thread cannot judge (beyond its mapping, or one to seek).
constexpr uint32_t kLcAskMain = UINT32_MAX;
// A line of the range that makes a row.
struct LcHit {
    uint32_t line, head;
    bool debit;
    double divisi;
    Date date;
    rt::Decimal nilai, nilai3;
};
// Lines taken from the tag at a time: few at first (a short ledger reads little past
// its end), doubling up to the most.
constexpr size_t kLcBatchLeast = 256;
constexpr size_t kLcBatchMost = 8192;
// Fewer lines or rows than this are not worth sharing out; lines are judged and
// summed by the helpers in pieces of this many.
constexpr size_t kLcShareLeast = 1024;
constexpr size_t kLcPiece = 256;
// Runs that let their readers' hold go around the progress reports before the one
// that reads the books as they stood at its start (see LEDGERCOMPUTE).
constexpr int kLcRunsLettingGo = 1;

// Helper threads that take their shares of a batch with the run's own thread.
class LcWorkers {
public:
    explicit LcWorkers(unsigned helpers) {
        for (unsigned i = 0; i < helpers; ++i) threads_.emplace_back([this] { loop(); });
    }
    ~LcWorkers() {
        {
            std::lock_guard<std::mutex> lock(m_);
            quit_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    LcWorkers(const LcWorkers&) = delete;
    LcWorkers& operator=(const LcWorkers&) = delete;
    unsigned helpers() const { return unsigned(threads_.size()); }
    // fn(from, to) over [0, count) in pieces of `grain`, taken by whichever thread is
    // free; returns when every piece is done (rethrowing what a piece threw).
    void run(size_t count, size_t grain, const std::function<void(size_t, size_t)>& fn) {
        {
            std::lock_guard<std::mutex> lock(m_);
            job_ = &fn;
            count_ = count;
            grain_ = std::max<size_t>(grain, 1);
            nextPiece_.store(0);
            busy_ = unsigned(threads_.size());
            error_ = nullptr;
            ++generation_;
        }
        wake_.notify_all();
        work(fn);
        std::unique_lock<std::mutex> lock(m_);
        done_.wait(lock, [this] { return busy_ == 0; });
        job_ = nullptr;
        if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    }

private:
    void work(const std::function<void(size_t, size_t)>& fn) {
        try {
            for (;;) {
                const size_t from = nextPiece_.fetch_add(grain_);
                if (from >= count_) break;
                fn(from, std::min(count_, from + grain_));
            }
        } catch (...) {
            std::lock_guard<std::mutex> lock(m_);
            if (!error_) error_ = std::current_exception();
            nextPiece_.store(count_);
        }
    }
    void loop() {
        uint64_t seen = 0;
        for (;;) {
            const std::function<void(size_t, size_t)>* job = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_);
                wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
                if (quit_) return;
                seen = generation_;
                job = job_;
            }
            work(*job);
            std::lock_guard<std::mutex> lock(m_);
            if (--busy_ == 0) done_.notify_one();
        }
    }
    std::vector<std::thread> threads_;
    std::mutex m_;
    std::condition_variable wake_, done_;
    const std::function<void(size_t, size_t)>* job_ = nullptr;
    size_t count_ = 0, grain_ = 1;
    std::atomic<size_t> nextPiece_{0};
    unsigned busy_ = 0;
    uint64_t generation_ = 0;
    bool quit_ = false;
    std::exception_ptr error_;
};

int64_t lc_now() {
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int& lc_threads() {
    static int n = 0;
    return n;
}
// Helper threads besides the run's own: at most three, none on a single processor.
unsigned lc_helpers() {
    int n = lc_threads();
    if (n <= 0) n = int(DbfTable::scanThreads());  // the processors this process may run on, at most 4
    return unsigned(std::max(1, n) - 1);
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

    // The signed sums of lines before the range (debits less credits) into the opening.
    void beforeSums(rt::Decimal nilai, rt::Decimal nilai3) {
        if (!q_.accountMode()) return;
        r_.opening += baseAccount_ ? nilai3 : nilai;
        r_.opening3 += nilai3;
    }

    // n rows added at the end, to be filled and then finished in their order; the
    // first one's index.
    size_t grow(size_t n) {
        reserve(n);
        const size_t base = r_.rows.size();
        r_.rows.resize(base + n);
        return base;
    }
    // Row i's amounts and the totals, the rows before it finished (a sum that
    // overflows takes back row i and every row after it).
    void finish(size_t i, bool debit, rt::Decimal nilai, rt::Decimal nilai3) {
        LEDGERROW& row = r_.rows[i];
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
            owns_.push_back(debit ? own : -own);
        } catch (...) {
            r_.rows.resize(i);
            throw;
        }
        learn(row);
    }
    void add(LEDGERROW&& row, bool debit, rt::Decimal nilai, rt::Decimal nilai3) {
        reserve(1);
        r_.rows.push_back(std::move(row));
        finish(r_.rows.size() - 1, debit, nilai, nilai3);
        dress(r_.rows.back());
    }

    // What a finished row shows besides its amounts: the rate its amount pair implies
    // and, asked for, the chart's texts. learn() looks up (on the run's thread) what
    // dress() then only reads, so rows can be dressed by several threads at once.
    void learn(const LEDGERROW& row) {
        if (!currencies_.count(row.mauangId)) currencies_.emplace(row.mauangId, RETURN_DBMAUANG(row.mauangId));
        if (!q_.lookupNames) return;
        if (!accounts_.count(row.perkirId)) {
            const DBPERKIR acc = RETURN_PERKIR(row.perkirId);
            LcAccountTexts t;
            t.kd = acc.DWID ? acc.CKODE : std::string();
            t.nm = rt::rtrim(acc.CNAMA);
            t.mu = acc.DWID ? acc.PERKIRMU() : std::string();
            t.sl = acc.LSUBLEDGER;
            t.pc = acc.LPROFITCOST;
            t.ml = acc.LMULTICUR;
            t.muId = acc.WMU;
            accounts_.emplace(row.perkirId, std::move(t));
        }
        if (row.subledId > 0 && !subledgers_.count(row.subledId)) {
            const DBSUBLED sub = RETURN_SUBLED(row.subledId);
            subledgers_.emplace(row.subledId, LcCodeName{rt::rtrim(sub.CKODE), rt::rtrim(sub.CNAMA)});
        }
        if (row.pcoctrId > 0 && !centres_.count(row.pcoctrId)) {
            const DBPCOCTR centre = RETURN_PCOCTR(row.pcoctrId);
            centres_.emplace(row.pcoctrId, LcCodeName{rt::rtrim(centre.CKODE), rt::rtrim(centre.CNAMA)});
        }
    }
    void dress(LEDGERROW& row) const {
        // One side of a finished row is zero: the sums are its amount pair.
        row.kurs = rate(row.mauangId, row.debet + row.kredit, row.debet3 + row.kredit3);
        if (q_.lookupNames) names(row);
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
    rt::Decimal rate(uint16_t currency, rt::Decimal nilai, rt::Decimal nilai3) const {
        const auto it = currencies_.find(currency);
        if (it == currencies_.end()) return rt::Decimal();  // never: learn() came first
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
    void names(LEDGERROW& row) const {
        if (const auto a = accounts_.find(row.perkirId); a != accounts_.end()) {
            const LcAccountTexts& acc = a->second;
            row.perkirKd = acc.kd;
            row.perkirNm = acc.nm;
            row.perkirMu = acc.mu;
            row.perkirSl = acc.sl;
            row.perkirPc = acc.pc;
            row.perkirMl = acc.ml;
            row.perkirMuId = acc.muId;
        }
        if (row.subledId > 0)
            if (const auto sub = subledgers_.find(row.subledId); sub != subledgers_.end()) {
                row.subledKd = sub->second.kd;
                row.subledNm = sub->second.nm;
            }
        if (row.pcoctrId > 0)
            if (const auto c = centres_.find(row.pcoctrId); c != centres_.end()) {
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

}  // namespace ledger_compute_parts

using namespace ledger_compute_parts;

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
    std::unique_ptr<LcWorkers> workers;  // made by the first run that shares out work
    LcHeaderMap headerMap;               // the "ID" tag's keys, while the index stays
};

void LEDGERSETHEADERLOOKUP(LEDGERHEADERLOOKUP how) { lc_header_lookup() = how; }
void LEDGERSETTHREADS(int threads) { lc_threads() = threads; }

LEDGERCURSORS::LEDGERCURSORS() = default;
LEDGERCURSORS::~LEDGERCURSORS() = default;

namespace {

// The tables a run reads, on the cursors it reads them by, and their fields.
struct LcTables {
    LEDGERCURSORS::Open* open = nullptr;
    WorkArea* jx = nullptr;  // the lines, G_JURNEX
    WorkArea* jn = nullptr;  // the headers, G_JURNAL
    const char* tag = nullptr;
    LcLineFields lf;
    LcHeadFields hf;
};

std::string lc_unreadable() {
    return lc_say("Tabel jurnal tidak bisa dibaca !", "The journal tables could not be read !");
}

// Where the readers' hold lies: beside the journal tables (the folder of the header
// table as the kept cursors opened it, else as the tables folder names it).
std::string lc_hold_folder(const LEDGERCURSORS* cursors) {
    if (cursors && cursors->open)
        if (WorkArea* jn = cursors->open->headers.area()) return JOURNALHOLDFOLDER(jn->table());
    return std::filesystem::path(DBNATIVEFILE(kvset::tables_folder(), "G_JURNAL.DU2")).parent_path().string();
}

// The run's way in. The readers' hold comes first, before any journal table is opened
// or any of its indexes read: a workstation stopped inside a journal write holds those
// indexes, and the reader must meet it in the hold's bounded wait, where the user is
// asked whether to wait again, not in a wait on an index that ends in a refusal. Then
// the cursors (kept ones, or new), their tags and the fields the run reads. FALSE when
// nothing may be read: `stopped` set (the user chose not to wait) or `result` saying
// why.
bool lc_way_in(const LEDGERQUERY& q, LEDGERCURSORS* cursors, std::unique_ptr<LEDGERCURSORS::Open>& own,
               JOURNALREADKIND kind, JOURNALREADHOLD& readers, std::string& holdFolder, LcTables& t,
               LEDGERRESULT& result, bool& stopped) {
    // Lines are read before their headers: with the hold of the readers in any order
    // no journal may appear or change while the run reads (see journal_readhold.h),
    // saves wait for it; a run that takes its headers from one look at the "ID" tag
    // holds as the ordered readers do, and only corrections and deletions wait for it.
    holdFolder = lc_hold_folder(cursors);
    if (!JOURNALREADBEGIN(nullptr, readers, kind, holdFolder, JOURNALREADER::LEDGER)) {
        stopped = true;
        return false;
    }
    if (cursors) {
        if (!cursors->open || !cursors->open->lines.area() || !cursors->open->headers.area())
            cursors->open = std::make_unique<LEDGERCURSORS::Open>();
        t.open = cursors->open.get();
    } else {
        own = std::make_unique<LEDGERCURSORS::Open>();
        t.open = own.get();
    }
    t.jx = t.open->lines.area();
    t.jn = t.open->headers.area();
    auto unreadable = [&]() {
        result.ok = false;
        result.error = lc_unreadable();
        return false;
    };
    if (!t.jx || !t.jn) {
        // A table the opening refused and said so (the user chose not to try again)
        // is not said a second time; nothing is read.
        if (t.open->lines.said() || t.open->headers.said()) {
            stopped = true;
            return false;
        }
        return unreadable();
    }
    // The hold where the opened tables lie, should the engine spell their folder
    // otherwise (nothing of them was read yet).
    if (const std::string opened = JOURNALHOLDFOLDER(t.jn->table()); opened != holdFolder) {
        holdFolder = opened;
        if (!JOURNALREADBEGIN(nullptr, readers, kind, holdFolder, JOURNALREADER::LEDGER)) {
            stopped = true;
            return false;
        }
    }
    t.tag = q.accountMode() ? "PER_TGL_NO" : "PCO_TGL_NO";
    if (!dbaccess::order_exists(*t.jx, t.tag) || !dbaccess::order_exists(*t.jn, "ID")) return unreadable();
    WorkArea& jx = *t.jx;
    WorkArea& jn = *t.jn;
    t.lf.jurnal = lc_field(jx, "JURNAL_ID");
    t.lf.perkir = lc_field(jx, "PERKIR_ID");
    t.lf.subled = lc_field(jx, "SUBLED_ID");
    t.lf.pcoctr = lc_field(jx, "PCOCTR_ID");
    t.lf.mauang = lc_field(jx, "MAUANG_ID");
    t.lf.debet = lc_field(jx, "DEBET");
    t.lf.nilai = lc_field(jx, "NILAI");
    t.lf.nilai3 = lc_field(jx, "NILAI_3");
    t.lf.catatan = lc_field(jx, "CATATAN");
    t.lf.marked = lc_field(jx, "MARKED");
    t.hf.id = lc_field(jn, "ID");
    t.hf.divisi = lc_field(jn, "DIVISI_ID");
    t.hf.tanggal = lc_field(jn, "TANGGAL");
    t.hf.no = lc_field(jn, "NO");
    t.hf.catatan = lc_field(jn, "CATATAN");
    t.hf.input = lc_field(jn, "INPUT_OLEH");
    t.hf.tglInput = lc_field(jn, "TGL_INPUT");
    t.hf.jamInput = lc_field(jn, "JAM_INPUT");
    t.hf.ubah = lc_field(jn, "UBAH_OLEH");
    t.hf.tglUbah = lc_field(jn, "TGL_UBAH");
    t.hf.jamUbah = lc_field(jn, "JAM_UBAH");
    if (!t.lf.ok() || !t.hf.ok()) return unreadable();
    if (!t.open->lineWindow) t.open->lineWindow = std::make_unique<DbfRecordWindow>(jx.table());
    if (!t.open->headerWindow) t.open->headerWindow = std::make_unique<DbfRecordWindow>(jn.table());
    return true;
}

// A batch the helpers judged: each line's kind on its own (the summing reads little
// else for most lines) and, per piece of the batch, the signed sums of the piece's
// lines before the range up to its first line past the selection.
struct LcPiece {
    rt::Decimal nilai, nilai3;
    bool summed = false;  // false: a sum overflowed, the lines are summed one by one
};

// The run's scan, under the readers' hold taken on the way in: the year openings, the
// stored lines in the tag's order, the active month's generated lines. Between
// progress reports both indexes are held for reading (no lock per move); the holds,
// and with `letReadersGo` the readers' hold, are let go around each report, so a
// writer waits one interval at most.
class LcScan {
public:
    LcScan(const LEDGERQUERY& q, const LcTables& t, LcRun& run, LEDGERRESULT& result, const LEDGERPROGRESS& progress,
           int intervalMs, bool letReadersGo, JOURNALREADHOLD& readers, const std::string& holdFolder,
           bool& startAgain, bool& stopped)
        : q_(q), t_(t), jx_(*t.jx), jn_(*t.jn), lf_(t.lf), hf_(t.hf), lineWin_(*t.open->lineWindow),
          headWin_(*t.open->headerWindow), headerMap_(t.open->headerMap), run_(run), r_(result), progress_(progress),
          letReadersGo_(letReadersGo), readers_(readers), holdFolder_(holdFolder), startAgain_(startAgain),
          stopped_(stopped) {
        S_ = run.subledgerChosen();
        P_ = run.centreChosen();
        writes_ = letReadersGo ? JOURNALWRITECOUNT(holdFolder) : 0;
        // The coarse clock (a few milliseconds fine, a few nanoseconds to read) is
        // asked at every line.
        interval_ = int64_t(std::max(intervalMs, 0)) * 1000000;
        next_ = lc_now() + interval_;
        helpers_ = lc_helpers();
        workers_ = helpers_ > 0;
    }

    // The year openings of the account.
    void openings() {
        if (!q_.accountMode()) return;
        const long long division = q_.allDivisions ? SALDO_ALL_DIVISIONS : q_.divisi;
        const DBPERKIRAWAL o = PERKIR_GETSALDOAWAL(division, S_, q_.account, q_.accountSubledgers);
        r_.opening = rt::Decimal::from_double(q_.accountCurrency == 1 ? o.FSALDOAWAL3 : o.FSALDOAWAL);
        r_.opening3 = rt::Decimal::from_double(o.FSALDOAWAL3);
    }

    // The stored lines: one index range from the first line of the selection, taken
    // from the tag in batches and read where they lie in the file (no line is copied
    // whole). Once the headers are looked up through the map, the lines of a batch are
    // judged by several threads, each reading its share of the records (the work
    // waits on memory, so shares overlap the waits), and the outcomes are summed here
    // in the tag's order. The holds are let go only between batches; after that the
    // walk goes on from the next line as the index then stands. Deleted records are
    // passed over as the work area would.
    void storedLines() {
        kvset::set_order(jx_, t_.tag);
        kvset::set_order(jn_, "ID");
        if (!letReadersGo_) takeHeadersAsTheyStand();
        holdIndexes();
        seekFirstLine();
        prepareHeaderLookup();
        if (!letReadersGo_ && !headerMap_.valid()) {
            // No map of the headers to read them as they stood: the readers in any
            // order are kept out after all, saves waiting for the run.
            holdLines_.reset();
            holdHeaders_.reset();
            if (!JOURNALREADBEGIN(nullptr, anyOrder_, JOURNALREADKIND::ANY, holdFolder_, JOURNALREADER::LEDGER)) {
                stopped_ = true;
                stop_ = true;
                return;
            }
            holdIndexes();
            seekFirstLine();
        }
        beforeLetGo_ = [this] { makeRows(); };
        size_t batchSize = firstBatch();
        bool ended = pending_ == 0;
        while (!stop_ && !ended) {
            takeBatch(batchSize);
            const bool shared = headerMap_.valid() && workers_ && batch_.size() >= kLcShareLeast;
            if (shared) judgeShared();
            const bool again = sumBatch(shared, ended);
            if (again && !stop_) {
                // A run that reads the headers as they stood at its start keeps its map.
                if (letReadersGo_ && !headerMapCurrent()) headerMap_.drop();
                lastHeader_ = -1;  // the header is found again under the new hold
                batchSize = firstBatch();
            }
            if (pending_ == 0) ended = true;
        }
        makeRows();
        beforeLetGo_ = nullptr;
        holdLines_.reset();
        holdHeaders_.reset();
    }

    // The active month's system journals, after every stored line.
    void generatedLines() {
        const LEDGERSYSTEMJOURNALS& builders = lc_builders();
        if (!builders || !LEDGERTOUCHESMONTH(q_.from, q_.to, q_.monthFirst, q_.monthLast)) return;
        std::vector<LEDGERGENLINE> lines = builders(q_.to);
        std::stable_sort(lines.begin(), lines.end(),
                         [](const LEDGERGENLINE& a, const LEDGERGENLINE& b) { return a.perkirId < b.perkirId; });
        for (const LEDGERGENLINE& g : lines) {
            if (stop_) break;
            if (q_.accountMode() && g.perkirId != q_.account) continue;
            ++r_.visited;
            if (due()) letGoAndReport();
            if (stop_) break;
            if (!run_.division_passes(g.divisiId)) continue;
            if (S_ > 0 && g.subledId != S_) continue;
            if ((q_.centreMode() || run_.centreFilter()) && g.pcoctrId != P_) continue;
            if (q_.centreMode() && !run_.account_allowed(g.perkirId)) continue;
            if (g.tanggal < q_.from) {
                run_.before(g.debet, g.nilai, g.nilai3);
                continue;
            }
            if (g.tanggal > q_.to) continue;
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
            run_.add(std::move(row), g.debet, g.nilai, g.nilai3);
        }
    }

private:
    // ---- progress and the holds

    bool due() const { return progress_ && lc_now() >= next_; }
    void holdIndexes() {
        holdLines_ = jx_.holdOrderRead();
        holdHeaders_ = jn_.holdOrderRead();
    }
    // What was read under the holds is finished; the holds are let go while the
    // progress is reported (and the window's events run), then taken again as at the
    // start (bounded, the user asked when kept out). A journal written meanwhile
    // makes the run start again.
    void letGoAndReport() {
        if (beforeLetGo_) beforeLetGo_();
        holdLines_.reset();
        holdHeaders_.reset();
        if (letReadersGo_) readers_.RELEASE();
        if (!progress_(r_.visited)) {
            r_.cancelled = true;
            stop_ = true;
        }
        if (letReadersGo_ && !stop_) {
            if (!JOURNALREADBEGIN(nullptr, readers_, JOURNALREADKIND::ANY, holdFolder_, JOURNALREADER::LEDGER)) {
                stopped_ = true;
                stop_ = true;
            } else if (const uint64_t now = JOURNALWRITECOUNT(holdFolder_);
                       now != writes_ || now == JOURNALWRITECOUNTUNKNOWN) {
                // A count not to be read in time (its guard held elsewhere) is taken
                // for a write.
                startAgain_ = true;
                stop_ = true;
            }
        }
        next_ = lc_now() + interval_;
        holdIndexes();
    }
    // The helper threads, started by the first stage that shares out work.
    LcWorkers& crew() {
        std::unique_ptr<LcWorkers>& w = t_.open->workers;
        if (!w || w->helpers() != helpers_) w = std::make_unique<LcWorkers>(helpers_);
        return *w;
    }

    // ---- the walk's start and the headers

    void seekFirstLine() {
        std::string key;
        if (q_.accountMode()) {
            key = kvset::padl0(q_.account, lf_.perkir->length);
            if (S_ > 0) key += kvset::padl0(S_, lf_.subled->length);
        } else {
            key = kvset::padl0(P_, lf_.pcoctr->length);
        }
        kvset::seek(jx_, key, true);
        liveLine_.emplace(jx_.table(), JOURNALROW::LINE);
        liveHead_.emplace(jn_.table(), JOURNALROW::HEADER);
        pending_ = jx_.eof() ? 0 : jx_.recno();
        const auto inRecord = [](const DbfField* f) { return !f || f->type != 'M'; };
        textsInRecords_ = inRecord(hf_.no) && inRecord(hf_.catatan) && inRecord(hf_.jamInput) &&
                          inRecord(hf_.jamUbah) && inRecord(lf_.catatan);
    }
    // A line's header: sought in the "ID" tag, or, for an account with many lines,
    // looked up in the map of that tag's keys once so many seeks were made that
    // reading the tag once costs less. Either way the record found must carry the
    // journal's ID (else the seek's own check speaks of a damaged index) and a deleted
    // record found through the map is sought again, so both ways find the same header:
    // the one the index, as it stands under the run's hold, points to. The map is kept
    // with the cursors for the next run while the index stays as it was.
    //
    // A run that does not let its readers' hold go (the one after a run that met a
    // journal written meanwhile) holds as the ordered readers do: new journals come in
    // sight while it reads. It takes its headers from the map alone, read from the tag
    // once at its start under the index's read hold: a journal whose header is in the
    // tag then has all its lines marked already, one that comes in sight later has an
    // ID the map does not hold, so every journal is taken whole or not at all.
    void prepareHeaderLookup() {
        const LEDGERHEADERLOOKUP how = lc_header_lookup();
        const bool asTheyStood = !letReadersGo_;  // the map taken at the start stays
        if (!asTheyStood && (how == LEDGERHEADERLOOKUP::SEEK || !headerMapCurrent())) headerMap_.drop();
        const uint64_t headers = jn_.table().knownRecordCount();
        mapAfter_ = how == LEDGERHEADERLOOKUP::MAP || asTheyStood ? 0
                    : how == LEDGERHEADERLOOKUP::SEEK             ? UINT64_MAX
                                                                  : std::max<uint64_t>(kLcMapLeast, headers / kLcSeeksPerMapKey);
    }
    // The map of the headers for a run that reads them as they stood: read from the
    // tag before the index holds are taken, a leaf's entries at a time, each piece
    // under the index's read hold of its own, so that saves go on in between. A
    // header that comes in sight meanwhile may or may not be in the map; its lines
    // were all marked before it, so before the lines are read: taken whole either way.
    // No deletion or correction comes between (they wait for this run's hold).
    void takeHeadersAsTheyStand() {
        if (!headerMapCurrent()) headerMap_.build(jn_.order(), jn_.table().knownRecordCount());
    }
    bool headerMapCurrent() { return headerMap_.current(jn_.order(), jn_.table().knownRecordCount()); }
    uint32_t findHeader(double journal) {
        if (!headerMap_.valid() && seeks_ >= mapAfter_) headerMap_.build(jn_.order(), jn_.table().knownRecordCount());
        if (headerMap_.valid()) {
            const uint32_t r = headerMap_.find(journal);
            if (r == 0) return 0;
            const uint8_t* h = headWin_.record(r);
            if ((*liveHead_)(h) && dbfimage::number(*hf_.id, h) == journal) return r;
        }
        ++seeks_;
        if (!kvset::seek(jn_, journal, false)) return 0;
        const uint32_t r = jn_.recno();
        return (*liveHead_)(headWin_.record(r)) ? r : 0;
    }
    // On this thread: the header sought or looked up, the last one kept for the next
    // line (a journal's lines follow each other in the tag).
    uint32_t headerHere(double journal, const uint8_t** head) {
        if (journal != lastHeader_) {
            lastHeader_ = journal;
            headRec_ = findHeader(journal);
        }
        if (headRec_ != 0) *head = headWin_.record(headRec_);
        return headRec_;
    }
    // On a helper: through the map alone, from the mapping alone.
    uint32_t headerThere(double journal, const uint8_t** head) const {
        const uint32_t r = headerMap_.find(journal);
        if (r == 0) return 0;
        *head = headWin_.mapped(r);
        if (!*head || !(*liveHead_)(*head) || dbfimage::number(*hf_.id, *head) != journal)
            return kLcAskMain;
        return r;
    }

    // ---- judging a line

    // What a line comes to, its header found by headerOf(journal, &image): the
    // header's record, 0 for none, kLcAskMain when only this thread can tell.
    template <class HeaderOf>
    LcLook judge(const uint8_t* line, LcDates& dates, HeaderOf&& headerOf) const {
        LcLook L;
        if (!(*liveLine_)(line)) return L;  // kDeleted
        const uint32_t account = static_cast<uint32_t>(dbfimage::number(*lf_.perkir, line));
        if (q_.accountMode()) {
            if (account != q_.account || (S_ > 0 && dbfimage::number(*lf_.subled, line) != S_)) {
                L.kind = LcLook::kEnd;
                return L;
            }
        } else if (dbfimage::number(*lf_.pcoctr, line) != P_) {
            L.kind = LcLook::kEnd;
            return L;
        }
        const uint8_t* head = nullptr;
        const uint32_t headRec = headerOf(dbfimage::number(*lf_.jurnal, line), &head);
        if (headRec == kLcAskMain) {
            L.kind = LcLook::kMain;
            return L;
        }
        L.kind = LcLook::kOut;
        if (headRec == 0) return L;  // deleted or missing header
        const double divisi = dbfimage::number(*hf_.divisi, head);
        if (!run_.division_passes(divisi)) return L;
        if (run_.centreFilter() && dbfimage::number(*lf_.pcoctr, line) != P_) return L;
        if (q_.centreMode() && !run_.account_allowed(account)) return L;
        const Date date = dates.get(hf_.tanggal, head);
        if (!q_.bookStart.empty() && date < q_.bookStart) return L;
        if (!q_.seeAll) {
            if (hf_.input && dbfimage::number(*hf_.input, head) != q_.user) return L;
            if (hf_.ubah) {
                const double by = dbfimage::number(*hf_.ubah, head);
                if (by > 0 && by != q_.user) return L;
            }
        }
        if (date > q_.to) return L;
        try {
            L.nilai = dbfimage::decimal(*lf_.nilai, line);
            L.nilai3 = dbfimage::decimal(*lf_.nilai3, line);
        } catch (const rt::DecimalError&) {
            L.kind = LcLook::kTooLarge;
            return L;
        }
        L.debit = dbfimage::logical(*lf_.debet, line);
        L.head = headRec;
        L.divisi = divisi;
        L.date = date;
        L.kind = date < q_.from ? LcLook::kBefore : LcLook::kHit;
        return L;
    }

    // ---- the batches

    // Batches begin small, or at the size the helpers take once the map is there.
    size_t firstBatch() const { return headerMap_.valid() && workers_ ? kLcShareLeast : kLcBatchLeast; }
    // The next lines of the tag; one line more than the batch is read: it begins the
    // next batch.
    void takeBatch(size_t& batchSize) {
        batch_.assign(1, pending_);
        order_next_records(jx_.order(), pending_, lineWin_.record(pending_), batchSize, batch_);
        pending_ = batch_.size() == batchSize + 1 ? batch_.back() : 0;
        if (pending_ != 0) batch_.pop_back();
        batchSize = std::min(batchSize * 2, kLcBatchMost);
    }
    // The batch judged by the helpers once headers come from the map; what they cannot
    // tell (a record beyond the mapping, a header to seek) is left kMain, for this
    // thread.
    void judgeShared() {
        lineWin_.record(*std::max_element(batch_.begin(), batch_.end()));
        const uint32_t heads = jn_.table().knownRecordCount();
        if (heads > 0) headWin_.record(heads);
        looks_.resize(batch_.size());
        kinds_.assign(batch_.size(), LcLook::kMain);
        pieces_.assign((batch_.size() + kLcPiece - 1) / kLcPiece, LcPiece{});
        crew().run(batch_.size(), kLcPiece, [&](size_t from, size_t to) {
            LcDates d;
            LcPiece sum;
            bool summing = true, overflowed = false;
            auto there = [this](double journal, const uint8_t** head) { return headerThere(journal, head); };
            for (size_t i = from; i < to; ++i) {
                if (i + kLcAhead < to)
                    if (const uint8_t* ahead = lineWin_.mapped(batch_[i + kLcAhead])) lc_prefetch(ahead, 128);
                if (i + kLcAhead / 2 < to)
                    if (const uint8_t* ahead = lineWin_.mapped(batch_[i + kLcAhead / 2]))
                        if (const uint32_t r = headerMap_.find(dbfimage::number(*lf_.jurnal, ahead)))
                            if (const uint8_t* h = headWin_.mapped(r)) lc_prefetch(h, 64);
                const uint8_t* line = lineWin_.mapped(batch_[i]);
                if (!line) continue;  // kMain
                LcLook& L = looks_[i];
                L = judge(line, d, there);
                kinds_[i] = L.kind;
                if (L.kind == LcLook::kEnd) summing = false;
                if (!summing || L.kind != LcLook::kBefore) continue;
                try {
                    if (L.debit) {
                        sum.nilai += L.nilai;
                        sum.nilai3 += L.nilai3;
                    } else {
                        sum.nilai -= L.nilai;
                        sum.nilai3 -= L.nilai3;
                    }
                } catch (const rt::DecimalError&) {
                    summing = false;
                    overflowed = true;
                }
            }
            sum.summed = !overflowed;
            pieces_[from / kLcPiece] = sum;
        });
    }
    // The lines before the range of the piece [from, to) that the helpers judged:
    // through its sums when it was taken whole, else one by one.
    void sumPiece(size_t from, size_t to, bool whole) {
        const LcPiece& p = pieces_[from / kLcPiece];
        if (whole && p.summed) {
            run_.beforeSums(p.nilai, p.nilai3);
            return;
        }
        for (size_t k = from; k < to; ++k)
            if (kinds_[k] == LcLook::kBefore) run_.before(looks_[k].debit, looks_[k].nilai, looks_[k].nilai3);
    }
    // The batch's lines in the tag's order: into the opening, the hits, or the walk's
    // end (`ended`). TRUE when the holds were let go for a progress report: the walk
    // goes on from `pending_`, judged again under the new hold.
    bool sumBatch(bool shared, bool& ended) {
        size_t i = 0;
        for (; i < batch_.size(); ++i) {
            if (shared && i % kLcPiece == 0 && i > 0) {
                sumPiece(i - kLcPiece, i, true);
                // Progress between pieces; the next piece is judged again under the new
                // hold.
                if (due()) {
                    letGoAndReport();
                    pending_ = batch_[i];
                    return true;
                }
            }
            LcLook here;
            const LcLook* L = shared && kinds_[i] != LcLook::kMain ? &looks_[i] : &here;
            if (L == &here) {
                // The lines ahead asked of memory first (and their headers, through the map).
                if (i + kLcAhead < batch_.size()) lc_prefetch(lineWin_.record(batch_[i + kLcAhead]), 128);
                if (headerMap_.valid() && i + kLcAhead / 2 < batch_.size()) {
                    const uint8_t* later = lineWin_.record(batch_[i + kLcAhead / 2]);
                    if (const uint32_t r = headerMap_.find(dbfimage::number(*lf_.jurnal, later)))
                        lc_prefetch(headWin_.record(r), 64);
                }
                auto hereHeader = [this](double journal, const uint8_t** head) { return headerHere(journal, head); };
                here = judge(lineWin_.record(batch_[i]), dates_, hereHeader);
            }
            if (L->kind == LcLook::kDeleted) continue;
            if (L->kind == LcLook::kEnd) {
                if (shared) sumPiece(i - i % kLcPiece, i, false);
                ended = true;
                return false;
            }
            ++r_.visited;
            if (!shared) {
                const bool resuming = batch_[i] == resumeAt_;
                resumeAt_ = 0;
                if (!resuming && due()) {
                    // The line is judged again under the new hold, the walk going on
                    // from it as the index then stands.
                    letGoAndReport();
                    if (stop_) return false;
                    --r_.visited;
                    pending_ = resumeAt_ = batch_[i];
                    return true;
                }
            }
            switch (L->kind) {
            case LcLook::kBefore:
                if (L == &here) run_.before(L->debit, L->nilai, L->nilai3);  // else in its piece's sums
                break;
            case LcLook::kHit:
                hits_.push_back(LcHit{batch_[i], L->head, L->debit, L->divisi, L->date, L->nilai, L->nilai3});
                break;
            case LcLook::kTooLarge: throw rt::DecimalError("amount", "nilai");
            default: break;
            }
        }
        if (shared && i > 0) sumPiece((i - 1) - (i - 1) % kLcPiece, i, true);
        return false;
    }

    // ---- the rows

    void fillRow(LEDGERROW& row, const LcHit& h, const uint8_t* line, const uint8_t* head, LcDates& d) const {
        row.recJurnal = h.head;
        row.recJurnex = h.line;
        row.divisiId = h.divisi;
        row.jurnalId = dbfimage::number(*hf_.id, head);
        row.tanggal = h.date;
        row.no = lc_text(jn_.table(), hf_.no, head, h.head);
        row.catatan = lc_text(jn_.table(), hf_.catatan, head, h.head);
        row.inputOleh = lc_num(hf_.input, head);
        row.tglInput = d.get(hf_.tglInput, head);
        row.jamInput = lc_text(jn_.table(), hf_.jamInput, head, h.head);
        row.ubahOleh = lc_num(hf_.ubah, head);
        row.tglUbah = d.get(hf_.tglUbah, head);
        row.jamUbah = lc_text(jn_.table(), hf_.jamUbah, head, h.head);
        row.catatan2 = lc_text(jx_.table(), lf_.catatan, line, h.line);
        row.perkirId = static_cast<uint32_t>(dbfimage::number(*lf_.perkir, line));
        row.subledId = static_cast<uint32_t>(dbfimage::number(*lf_.subled, line));
        row.pcoctrId = static_cast<uint32_t>(dbfimage::number(*lf_.pcoctr, line));
        row.mauangId = static_cast<uint16_t>(dbfimage::number(*lf_.mauang, line));
        row.marked = lf_.marked && dbfimage::logical(*lf_.marked, line);
    }
    // The lines that make rows are kept as record numbers and amounts until the holds
    // are let go: then (and at the end) their rows are made, the notes read while
    // nobody can write the records (every write waits for the indexes). Texts in the
    // memo file are read through the table, by this thread alone.
    void makeRows() {
        if (hits_.empty()) return;
        const size_t base = run_.grow(hits_.size());
        std::vector<LEDGERROW>& rows = r_.rows;
        const bool shared = workers_ && textsInRecords_ && hits_.size() >= kLcShareLeast;
        if (shared) {
            uint32_t lastLine = 0, lastHead = 0;
            for (const LcHit& h : hits_) {
                lastLine = std::max(lastLine, h.line);
                lastHead = std::max(lastHead, h.head);
            }
            lineWin_.record(lastLine);  // the mappings made to reach every record
            headWin_.record(lastHead);
            later_.assign(hits_.size(), 0);
            crew().run(hits_.size(), 64, [&](size_t from, size_t to) {
                LcDates d;
                for (size_t i = from; i < to; ++i) {
                    const uint8_t* line = lineWin_.mapped(hits_[i].line);
                    const uint8_t* head = headWin_.mapped(hits_[i].head);
                    if (line && head) fillRow(rows[base + i], hits_[i], line, head, d);
                    else later_[i] = 1;
                }
            });
        }
        // The sums in the rows' order here; then the rates and names, shared out too.
        auto dressRows = [&]() {
            const size_t end = rows.size();
            if (shared && end - base >= kLcShareLeast) {
                crew().run(end - base, 256, [&](size_t from, size_t to) {
                    for (size_t i = from; i < to; ++i) run_.dress(rows[base + i]);
                });
            } else {
                for (size_t i = base; i < end; ++i) run_.dress(rows[i]);
            }
        };
        try {
            for (size_t i = 0; i < hits_.size(); ++i) {
                const LcHit& h = hits_[i];
                if (!shared || later_[i]) {
                    const uint8_t* line = lineWin_.record(h.line);
                    const uint8_t* head = headWin_.record(h.head);
                    fillRow(rows[base + i], h, line, head, dates_);
                }
                run_.finish(base + i, h.debit, h.nilai, h.nilai3);
            }
        } catch (...) {
            dressRows();  // the rows before the one that overflowed stay whole
            throw;
        }
        dressRows();
        hits_.clear();
    }

    const LEDGERQUERY& q_;
    const LcTables& t_;
    WorkArea& jx_;
    WorkArea& jn_;
    const LcLineFields& lf_;
    const LcHeadFields& hf_;
    DbfRecordWindow& lineWin_;
    DbfRecordWindow& headWin_;
    LcHeaderMap& headerMap_;
    LcRun& run_;
    LEDGERRESULT& r_;
    const LEDGERPROGRESS& progress_;
    const bool letReadersGo_;
    JOURNALREADHOLD& readers_;
    JOURNALREADHOLD anyOrder_;  // a run without its map of the headers
    const std::string& holdFolder_;
    bool& startAgain_;
    bool& stopped_;
    uint32_t S_ = 0, P_ = 0;
    uint64_t writes_ = 0;
    int64_t interval_ = 0, next_ = 0;
    bool stop_ = false;
    unsigned helpers_ = 0;
    bool workers_ = false;
    std::shared_ptr<void> holdLines_, holdHeaders_;
    std::function<void()> beforeLetGo_;  // finishes what was read under the holds
    std::optional<JOURNALLIVE> liveLine_, liveHead_;  // the rule a line and its header keep to
    bool textsInRecords_ = false;
    uint32_t pending_ = 0;   // the next line of the tag, 0 its end
    uint32_t resumeAt_ = 0;  // the line judged again after the holds were taken again
    uint64_t mapAfter_ = 0, seeks_ = 0;
    double lastHeader_ = -1;
    uint32_t headRec_ = 0;
    LcDates dates_;
    std::vector<LcHit> hits_;
    std::vector<uint8_t> later_;
    std::vector<uint32_t> batch_;
    std::vector<LcLook> looks_;
    std::vector<uint8_t> kinds_;
    std::vector<LcPiece> pieces_;
};

// One run: its way in (the readers' hold, then the cursors), the openings, the stored
// lines, the generated lines and the running balances. With `letReadersGo` the
// readers' hold is let go while the progress is reported; `startAgain` is set (and the
// run stops) when a journal was written meanwhile. `stopped` is set when the user
// chose not to wait for another workstation's journal work: nothing of the run may be
// shown then.
LEDGERRESULT lc_compute(const LEDGERQUERY& q, const LEDGERPROGRESS& progress, int intervalMs, LEDGERCURSORS* cursors,
                        bool letReadersGo, bool& startAgain, bool& stopped) {
    LEDGERRESULT result;
    if (LEDGERPROBLEM(q) != 0) {
        result.ok = false;
        LEDGERPROBLEM(q, &result.error);
        return result;
    }
    std::unique_ptr<LEDGERCURSORS::Open> own;
    JOURNALREADHOLD readers;
    std::string holdFolder;
    LcTables tables;
    const JOURNALREADKIND kind = letReadersGo ? JOURNALREADKIND::ANY : JOURNALREADKIND::ORDERED;
    if (!lc_way_in(q, cursors, own, kind, readers, holdFolder, tables, result, stopped)) return result;
    LcRun run(q, result);
    LcScan scan(q, tables, run, result, progress, intervalMs, letReadersGo, readers, holdFolder, startAgain, stopped);
    try {
        scan.openings();
        scan.storedLines();
        scan.generatedLines();
        run.balance();
    } catch (const rt::DecimalError&) {
        result.ok = false;
        result.error = lc_say("Jumlah terlalu besar untuk buku besar !", "An amount is too large for the ledger !");
    }
    return result;
}

}  // namespace

LEDGERRESULT LEDGERCOMPUTE(const LEDGERQUERY& q, const LEDGERPROGRESS& progress, int intervalMs,
                           LEDGERCURSORS* cursors) {
    // A run does not keep saves elsewhere waiting for all of its length: its hold is
    // let go around each progress report, and a journal written meanwhile starts it
    // again. The run started again reads the books as they stood at its start (the
    // journals saved meanwhile left out, see prepareHeaderLookup) and keeps its hold to
    // the end, so the ledger comes out; saves do not wait for it, corrections and
    // deletions do.
    // The runs of one computation share their cursors (a run started again opens and
    // checks no table anew).
    LEDGERCURSORS own;
    if (!cursors) cursors = &own;
    for (int run = 1;; ++run) {
        bool again = false, stopped = false;
        LEDGERRESULT result = lc_compute(q, progress, intervalMs, cursors, run <= kLcRunsLettingGo, again, stopped);
        if (stopped) {
            // No figures, no error: the user chose to stop.
            LEDGERRESULT none;
            none.ok = false;
            none.cancelled = true;
            return none;
        }
        if (!again) return result;
    }
}
