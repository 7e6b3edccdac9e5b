#include "ledger/period/trial_balance.h"

#include "db/access/journal_live.h"
#include "db/access/journal_readhold.h"
#include "shell/journal_readers.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "db/access/dbcommon.h"
#include "platform/tables/dbf.h"
#include "platform/tables/dbf_error.h"

namespace period {

// Named, not anonymous: classes with linkage below hold some of these types.
namespace trial_balance_parts {

constexpr int64_t kN194Max = 999999999999999999LL;  // 99999999999999.9999
constexpr int64_t kN194Min = -99999999999999999LL;  // -9999999999999.9999
constexpr int64_t kWholeCap = 100000000000000LL;     // 10^14

// Bytes of a field straight from a record image.
struct RawField {
    int offset = -1;
    int length = 0;
    int decimals = 0;
    bool present() const { return offset >= 0; }
};

RawField tb_raw_field(const DbfTable& t, const char* name, bool required = true) {
    const int i = t.fieldIndex(name);
    if (i < 0) {
        if (!required) return {};
        throw DbfError(t.path(), std::string("The table has no field ") + name,
                       std::string("Tabel tidak mempunyai field ") + name);
    }
    const DbfField& f = t.fields()[size_t(i)];
    return {f.offset, f.length, f.decimals};
}

bool tb_blank(const uint8_t* p, int len) {
    for (int i = 0; i < len; ++i)
        if (p[i] != ' ' && p[i] != 0) return false;
    return true;
}

// Whole number of a numeric field (blanks and anything after the digits ignored).
uint64_t tb_whole(const uint8_t* p, int len) {
    int i = 0;
    while (i < len && p[i] == ' ') ++i;
    uint64_t v = 0;
    for (; i < len && p[i] >= '0' && p[i] <= '9'; ++i) v = v * 10 + uint64_t(p[i] - '0');
    return v;
}

int64_t tb_signed(const uint8_t* p, int len) {
    int i = 0;
    while (i < len && p[i] == ' ') ++i;
    bool neg = false;
    if (i < len && p[i] == '-') {
        neg = true;
        ++i;
    }
    int64_t v = 0;
    for (; i < len && p[i] >= '0' && p[i] <= '9'; ++i) v = v * 10 + int64_t(p[i] - '0');
    return neg ? -v : v;
}

// An N field's decimal text in ten-thousandths: digits past the fourth decimal round
// half away from zero. A whole part beyond the 14 places of an N 19.4 field (a file
// written by hand) counts as 10^14, which no balance field holds: the sum it reaches
// stops with the overflow message instead of wrapping.
int64_t tb_units(const uint8_t* p, int len) {
    int i = 0;
    while (i < len && p[i] == ' ') ++i;
    bool neg = false;
    if (i < len && (p[i] == '-' || p[i] == '+')) {
        neg = p[i] == '-';
        ++i;
    }
    int64_t whole = 0;
    for (; i < len && p[i] >= '0' && p[i] <= '9'; ++i) whole = std::min<int64_t>(whole * 10 + int64_t(p[i] - '0'), kWholeCap);
    int64_t frac = 0;
    int digits = 0;
    bool up = false;
    if (i < len && p[i] == '.') {
        for (++i; i < len && p[i] >= '0' && p[i] <= '9'; ++i) {
            if (digits < 4) {
                frac = frac * 10 + int64_t(p[i] - '0');
                ++digits;
            } else if (digits == 4) {
                up = p[i] >= '5';
                ++digits;
            }
        }
    }
    for (int d = digits; d < 4; ++d) frac *= 10;
    int64_t v = whole * 10000 + frac + (up ? 1 : 0);
    return neg ? -v : v;
}

// yyyymmdd of a D field's "YYYYMMDD" (0 when blank or not digits).
int32_t tb_date(const uint8_t* p) {
    int32_t v = 0;
    for (int i = 0; i < 8; ++i) {
        if (p[i] < '0' || p[i] > '9') return 0;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

int64_t tb_round_units(int64_t units, int decimals) {
    if (decimals >= 4) return units;
    if (decimals < 0) decimals = 0;
    int64_t step = 1;
    for (int d = decimals; d < 4; ++d) step *= 10;
    const int64_t half = step / 2;
    if (units >= 0) return (units + half) / step * step;
    return -((-units + half) / step * step);
}

std::string tb_account_name(const TbAccount& a, uint32_t id) {
    return a.code.empty() ? std::to_string(id) : a.code;
}

}  // namespace trial_balance_parts

using namespace trial_balance_parts;

bool fitsN194(rt::Decimal value) { return value.units() <= kN194Max && value.units() >= kN194Min; }

int32_t ymd(const Date& date) {
    if (date.empty()) return 0;
    return date.year() * 10000 + date.month() * 100 + date.day();
}

TrialBalance::TrialBalance(const Date& start, const Date& from, const Date& to, int baseDecimals)
    : start_(ymd(start)), from_(ymd(from)), to_(ymd(to)), baseDecimals_(baseDecimals) {}

const TbAccount& TrialBalance::account(uint32_t id) const {
    static const TbAccount plain;
    auto it = accounts_.find(id);
    return it == accounts_.end() ? plain : it->second;
}

uint64_t TrialBalance::key(uint32_t account, int32_t division, uint32_t subledger) {
    return (uint64_t(account) << 43) | (uint64_t(uint32_t(division + 32768) & 0xFFFF) << 27) |
           uint64_t(subledger & 0x7FFFFFF);
}

size_t TrialBalance::addRow(uint32_t account, int32_t division, uint32_t subledger, rt::Decimal opening,
                            rt::Decimal opening3) {
    TbRow r;
    r.account = account;
    r.division = division;
    r.subledger = subledger;
    r.opening = opening;
    r.opening3 = opening3;
    rows_.push_back(r);
    const size_t at = rows_.size() - 1;
    index_.emplace(key(account, division, subledger), at);
    firstOfDiv_.emplace(key(account, division, 0), at);
    return at;
}

long TrialBalance::find(uint32_t account, int32_t division, uint32_t subledger) const {
    auto it = index_.find(key(account, division, subledger));
    return it == index_.end() ? -1 : long(it->second);
}

size_t TrialBalance::rowFor(uint32_t account, int32_t division, uint32_t subledger) {
    return rowFor(account, this->account(account), division, subledger);
}

size_t TrialBalance::rowFor(uint32_t account, const TbAccount& of, int32_t division, uint32_t subledger) {
    const bool bySubledger = of.subledgers;
    if (!bySubledger) {
        auto it = firstOfDiv_.find(key(account, division, 0));
        if (it != firstOfDiv_.end()) return it->second;
        subledger = 0;
    } else {
        auto it = index_.find(key(account, division, subledger));
        if (it != index_.end()) return it->second;
    }
    const size_t at = addRow(account, division, subledger, rt::Decimal(), rt::Decimal());
    rows_[at].added = true;
    added_.push_back(at);
    return at;
}

size_t TrialBalance::exactRow(uint32_t account, int32_t division, uint32_t subledger) {
    auto it = index_.find(key(account, division, subledger));
    if (it != index_.end()) return it->second;
    const size_t at = addRow(account, division, subledger, rt::Decimal(), rt::Decimal());
    rows_[at].added = true;
    added_.push_back(at);
    return at;
}

bool TrialBalance::overflow(uint32_t account) {
    const std::string name = tb_account_name(this->account(account), account);
    errorEn_ = "The total of account " + name + " does not fit its balance field (19 places, 4 decimals) !";
    errorId_ = "Jumlah perkiraan " + name + " tidak muat pada field saldo (19 digit, 4 desimal) !";
    return false;
}

bool TrialBalance::post(const TbLine& line) {
    if (line.date < start_ || line.date > to_) return true;
    if (!refused_.empty() && refused_.count(line.account)) {
        refusals_.push_back({journal_, line.account});
        return false;
    }
    if (!postHits_) postHits_ = std::make_unique<PostHit[]>(kPostHits);
    PostHit& hit = postHits_[(line.account * 0x9E3779B1u ^ uint32_t(line.division) * 0x85EBCA77u ^
                              line.subledger * 0xC2B2AE3Du) >> 20 & (kPostHits - 1)];
    if (hit.generation != accountsChanged_ || hit.account != line.account || hit.division != line.division ||
        hit.subledger != line.subledger || hit.row == UINT32_MAX) {
        const TbAccount& found = account(line.account);
        const size_t row = rowFor(line.account, found, line.division, line.subledger);
        hit = {line.account, line.subledger, line.division, row < UINT32_MAX ? uint32_t(row) : UINT32_MAX,
               accountsChanged_, &found};
        if (row >= UINT32_MAX) hit.generation = 0;  // too many rows to remember: looked up each time
        return postTo(line, found, row);
    }
    return postTo(line, *hit.of, hit.row);
}

bool TrialBalance::postTo(const TbLine& line, const TbAccount& of, size_t at) {
    TbRow& r = rows_[at];
    const int64_t v = tb_round_units(line.units, of.decimals);
    const int64_t v3 = tb_round_units(line.units3, baseDecimals_);
    const bool inPeriod = line.date >= from_;
    rt::Decimal& all = line.debit ? r.debit : r.credit;
    rt::Decimal& all3 = line.debit ? r.debit3 : r.credit3;
    rt::Decimal& per = line.debit ? r.periodDebit : r.periodCredit;
    rt::Decimal& per3 = line.debit ? r.periodDebit3 : r.periodCredit3;
    // Amounts of one field stay within 10^18 ten-thousandths, so the sums below
    // never leave the 64-bit range before the field check refuses them.
    const int64_t nAll = all.units() + v, nAll3 = all3.units() + v3;
    if (nAll > kN194Max || nAll < kN194Min || nAll3 > kN194Max || nAll3 < kN194Min) return overflow(line.account);
    if (inPeriod) {
        const int64_t nPer = per.units() + v, nPer3 = per3.units() + v3;
        if (nPer > kN194Max || nPer < kN194Min || nPer3 > kN194Max || nPer3 < kN194Min)
            return overflow(line.account);
        per = rt::Decimal::from_units(nPer);
        per3 = rt::Decimal::from_units(nPer3);
    }
    all = rt::Decimal::from_units(nAll);
    all3 = rt::Decimal::from_units(nAll3);
    ++posted_;
    return true;
}

void loadAccounts(TrialBalance& tb, DbfTable& chart, const std::function<int(uint16_t)>& decimalsOf) {
    const RawField id = tb_raw_field(chart, "ID"), subled = tb_raw_field(chart, "SUBLED");
    const RawField kode = tb_raw_field(chart, "KODE", false), mauang = tb_raw_field(chart, "MAUANG_ID", false);
    const RawField hapus = tb_raw_field(chart, "TGL_HAPUS", false);
    std::unordered_map<uint16_t, int> decimals;
    chart.scanRecords(1, chart.recordCount(), [&](uint32_t, const uint8_t* rec, uint32_t n) {
        const size_t len = size_t(chart.recordLength());
        for (uint32_t k = 0; k < n; ++k, rec += len) {
            if (rec[0] == '*') continue;
            if (hapus.present() && !tb_blank(rec + hapus.offset, hapus.length)) continue;
            const uint32_t a = uint32_t(tb_whole(rec + id.offset, id.length));
            if (a == 0) continue;
            TbAccount acc;
            acc.subledgers = rec[subled.offset] == 'T' || rec[subled.offset] == 't' || rec[subled.offset] == 'Y' ||
                             rec[subled.offset] == 'y';
            if (kode.present()) {
                acc.code.assign(reinterpret_cast<const char*>(rec + kode.offset), size_t(kode.length));
                while (!acc.code.empty() && acc.code.back() == ' ') acc.code.pop_back();
            }
            const uint16_t cur = mauang.present() ? uint16_t(tb_whole(rec + mauang.offset, mauang.length)) : 1;
            auto it = decimals.find(cur);
            if (it == decimals.end()) it = decimals.emplace(cur, decimalsOf ? decimalsOf(cur) : 2).first;
            acc.decimals = it->second;
            tb.setAccount(a, acc);
        }
        return true;
    });
}

void loadOpenings(TrialBalance& tb, DbfTable& openings) {
    const RawField acc = tb_raw_field(openings, "PERKIR_ID"), div = tb_raw_field(openings, "DIVISI_ID");
    const RawField sl = tb_raw_field(openings, "SUBLED_ID"), sal = tb_raw_field(openings, "SAL_AWAL");
    const RawField sal3 = tb_raw_field(openings, "SAL_AWAL_3"), hapus = tb_raw_field(openings, "TGL_HAPUS", false);
    openings.scanRecords(1, openings.recordCount(), [&](uint32_t, const uint8_t* rec, uint32_t n) {
        const size_t len = size_t(openings.recordLength());
        for (uint32_t k = 0; k < n; ++k, rec += len) {
            if (rec[0] == '*') continue;
            if (hapus.present() && !tb_blank(rec + hapus.offset, hapus.length)) continue;
            const uint32_t a = uint32_t(tb_whole(rec + acc.offset, acc.length));
            if (a == 0) continue;
            tb.addRow(a, int32_t(tb_signed(rec + div.offset, div.length)), uint32_t(tb_whole(rec + sl.offset, sl.length)),
                      rt::Decimal::from_units(tb_units(rec + sal.offset, sal.length)),
                      rt::Decimal::from_units(tb_units(rec + sal3.offset, sal3.length)));
        }
        return true;
    });
}

// Named, not anonymous: a class with linkage below holds some of these types.
namespace trial_balance_parts {

struct TbHead {
    int32_t date = 0;  // 0: no live journal of that ID in the range
    int32_t division = 0;
};

// Journal ID -> date and division of the live headers in the range: a flat table when
// the IDs are dense (as the books number them), hashed otherwise. The first header of
// an ID in record order holds.
class TbHeads {
public:
    void build(std::vector<std::vector<std::pair<uint64_t, TbHead>>>& parts) {
        size_t count = 0;
        uint64_t top = 0;
        for (const auto& p : parts) {
            count += p.size();
            for (const auto& e : p) top = std::max(top, e.first);
        }
        flat_ = top <= uint64_t(count) * 4 + 65536;
        if (flat_)
            table_.assign(size_t(top) + 1, TbHead{});
        else
            map_.reserve(count);
        for (auto& p : parts) {
            for (const auto& [id, head] : p) {
                if (!flat_)
                    map_.emplace(id, head);
                else if (table_[size_t(id)].date == 0)
                    table_[size_t(id)] = head;
            }
            std::vector<std::pair<uint64_t, TbHead>>().swap(p);
        }
    }
    const TbHead* find(uint64_t id) const {
        if (flat_) return id < table_.size() && table_[size_t(id)].date != 0 ? &table_[size_t(id)] : nullptr;
        auto it = map_.find(id);
        return it == map_.end() ? nullptr : &it->second;
    }

private:
    bool flat_ = true;
    std::vector<TbHead> table_;
    std::unordered_map<uint64_t, TbHead> map_;
};

// The fields of the line table a balance reads.
struct TbLineFields {
    RawField jur, acc, sl, deb, val, val3;
    JOURNALLIVE live;
    explicit TbLineFields(const DbfTable& lines)
        : jur(tb_raw_field(lines, "JURNAL_ID")), acc(tb_raw_field(lines, "PERKIR_ID")),
          sl(tb_raw_field(lines, "SUBLED_ID")), deb(tb_raw_field(lines, "DEBET")), val(tb_raw_field(lines, "NILAI")),
          val3(tb_raw_field(lines, "NILAI_3")), live(lines, JOURNALROW::LINE) {}
    // The journal ID of a line that counts; 0 for a line that is not live.
    uint64_t journalOf(const uint8_t* rec) const { return live(rec) ? tb_whole(rec + jur.offset, jur.length) : 0; }
};

// A run's sums of one row: index 0 credit, 1 debit. `abs` and `abs3` add the amounts
// without their signs: no sum of the row can have strayed further from where it began.
struct TbSums {
    int64_t all[2] = {0, 0}, all3[2] = {0, 0}, per[2] = {0, 0}, per3[2] = {0, 0};
    uint64_t abs[2] = {0, 0}, abs3[2] = {0, 0};
};

// What one run of lines adds to the balance, kept apart until the runs are added up.
struct TbRun {
    std::vector<TbSums> sums;  // the rows there were, then the rows this run would make
    struct Made {
        uint32_t account;
        int32_t division;
        uint32_t subledger;
    };
    std::vector<Made> made;                        // rows to make, in the order first met
    std::unordered_map<uint64_t, uint32_t> madeAt;  // their keys -> slot in sums
    std::vector<TbRefusal> refusals;
    uint64_t posted = 0;
    bool large = false;  // some sum may reach its field's limit: the lines are walked in one run
    uint64_t lastId = 0;
    const TbHead* last = nullptr;
};

// What the runs look up per line, laid out flat for reading by several threads: the
// row of a key (open addressing, the first row of a key holds, as in the balance's own
// maps) and the sub-ledger flag and decimals of an account (a table by account ID when
// the IDs are small, the balance's map otherwise).
class TbRowIndex {
public:
    void add(uint64_t key, uint32_t row) {
        size_t i = slot(key);
        while (rows_[i] != kNone) {
            if (keys_[i] == key) return;
            i = (i + 1) & mask_;
        }
        keys_[i] = key;
        rows_[i] = row;
    }
    void reserve(size_t n) {
        size_t cap = 16;
        while (cap < n * 2) cap *= 2;
        keys_.assign(cap, 0);
        rows_.assign(cap, kNone);
        mask_ = cap - 1;
        shift_ = 64 - std::countr_zero(cap);
    }
    long find(uint64_t key) const {
        for (size_t i = slot(key);; i = (i + 1) & mask_) {
            if (rows_[i] == kNone) return -1;
            if (keys_[i] == key) return long(rows_[i]);
        }
    }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    size_t slot(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> shift_); }
    std::vector<uint64_t> keys_;
    std::vector<uint32_t> rows_;
    size_t mask_ = 0;
    int shift_ = 60;
};

// Unsigned amounts past this are left to the walk in one run: it stops at the line
// where a sum leaves its field. (The field's smaller limit, the negative one.)
constexpr uint64_t kTbSafe = uint64_t(-kN194Min);

bool tb_debit(uint8_t d) { return d == 'T' || d == 't' || d == 'Y' || d == 'y'; }

}  // namespace trial_balance_parts

using namespace trial_balance_parts;

// Runs of lines summed apart and added up in record order.
struct TbScan {
    static uint64_t key(uint32_t account, int32_t division, uint32_t subledger) {
        return TrialBalance::key(account, division, subledger);
    }

    // The rows and the chart as the runs read them (see TbRowIndex).
    struct Lookup {
        TbRowIndex exact, firstOfDiv;
        std::vector<int8_t> decimals;  // by account ID, -1 for an account the chart lacks
        std::vector<uint8_t> subledgers;
        bool flatChart = false;
        struct Facts {
            bool subledgers;
            int decimals;
        };
        Facts facts(const TrialBalance& tb, uint32_t account) const {
            if (!flatChart || account >= decimals.size() || decimals[account] < 0) {
                const TbAccount& a = tb.account(account);  // the chart's default when it lacks the account
                return {a.subledgers, a.decimals};
            }
            return {subledgers[account] != 0, decimals[account]};
        }
    };
    static void prepare(const TrialBalance& tb, Lookup& l) {
        l.exact.reserve(tb.rows_.size());
        l.firstOfDiv.reserve(tb.rows_.size());
        for (size_t i = 0; i < tb.rows_.size(); ++i) {
            const TbRow& r = tb.rows_[i];
            l.exact.add(key(r.account, r.division, r.subledger), uint32_t(i));
            l.firstOfDiv.add(key(r.account, r.division, 0), uint32_t(i));
        }
        uint32_t top = 0;
        for (const auto& [id, a] : tb.accounts_) top = std::max(top, id);
        l.flatChart = top < (1u << 22);
        if (!l.flatChart) return;
        l.decimals.assign(size_t(top) + 1, -1);
        l.subledgers.assign(size_t(top) + 1, 0);
        for (const auto& [id, a] : tb.accounts_) {
            l.decimals[id] = int8_t(std::clamp(a.decimals, -1, 100));
            l.subledgers[id] = a.subledgers;
        }
    }

    // One block of records of a run.
    static void walk(const TrialBalance& tb, const Lookup& look, const TbLineFields& f, const TbHeads& heads,
                     size_t len, TbRun& run, const uint8_t* rec, uint32_t n) {
        for (uint32_t k = 0; k < n; ++k, rec += len) {
            const uint64_t id = f.journalOf(rec);
            if (id == 0) continue;
            if (id != run.lastId || !run.last) {
                run.last = heads.find(id);
                run.lastId = id;
            }
            if (!run.last) continue;
            TbLine line;
            line.date = run.last->date;
            line.division = run.last->division;
            if (line.date < tb.start_ || line.date > tb.to_) continue;
            line.account = uint32_t(tb_whole(rec + f.acc.offset, f.acc.length));
            line.subledger = uint32_t(tb_whole(rec + f.sl.offset, f.sl.length));
            line.debit = tb_debit(rec[f.deb.offset]);
            line.units = tb_units(rec + f.val.offset, f.val.length);
            line.units3 = tb_units(rec + f.val3.offset, f.val3.length);
            if (!sum(tb, look, run, id, line)) return;
        }
    }

    // One line of journal `id` summed into a run, as post() would add it to the
    // balance; false once a sum of the run may reach its field's limit (the run is
    // not used then).
    static bool sum(const TrialBalance& tb, const Lookup& look, TbRun& run, uint64_t id, const TbLine& line) {
        if (line.date < tb.start_ || line.date > tb.to_) return true;
        const uint32_t account = line.account;
        if (!tb.refused_.empty() && tb.refused_.count(account)) {
            run.refusals.push_back({id, account});
            return true;
        }
        const int32_t division = line.division;
        uint32_t subledger = line.subledger;
        const Lookup::Facts acc = look.facts(tb, account);
        size_t slot;
        long at;
        if (!acc.subledgers) {
            subledger = 0;
            at = look.firstOfDiv.find(key(account, division, 0));
        } else {
            at = look.exact.find(key(account, division, subledger));
        }
        if (at >= 0) {
            slot = size_t(at);
        } else {
            const uint64_t k2 = key(account, division, subledger);
            auto it = run.madeAt.find(k2);
            if (it == run.madeAt.end()) {
                it = run.madeAt.emplace(k2, uint32_t(tb.rows_.size() + run.made.size())).first;
                run.made.push_back({account, division, subledger});
                run.sums.emplace_back();
            }
            slot = it->second;
        }
        const int64_t v = tb_round_units(line.units, acc.decimals);
        const int64_t v3 = tb_round_units(line.units3, tb.baseDecimals_);
        const int side = line.debit ? 1 : 0;
        TbSums& s = run.sums[slot];
        s.all[side] += v;
        s.all3[side] += v3;
        if (line.date >= tb.from_) {
            s.per[side] += v;
            s.per3[side] += v3;
        }
        s.abs[side] += uint64_t(v < 0 ? -v : v);
        s.abs3[side] += uint64_t(v3 < 0 ? -v3 : v3);
        ++run.posted;
        if (s.abs[side] > kTbSafe || s.abs3[side] > kTbSafe) {
            run.large = true;  // the run is not used: stop before a sum could wrap
            return false;
        }
        return true;
    }

    // True when no sum of any row, added line by line in record order, could leave its
    // field: then adding each run's sums gives what posting every line would.
    static bool safe(const TrialBalance& tb, const std::vector<TbRun>& runs) {
        auto within = [](int64_t begun, uint64_t abs) {
            return abs <= kTbSafe && begun + int64_t(abs) <= kN194Max && begun - int64_t(abs) >= kN194Min;
        };
        const size_t base = tb.rows_.size();
        std::vector<TbSums> total(base);
        std::unordered_map<uint64_t, TbSums> made;
        for (const TbRun& run : runs) {
            if (run.large) return false;
            for (size_t i = 0; i < run.sums.size(); ++i) {
                TbSums* t;
                if (i < base) {
                    t = &total[i];
                } else {
                    const TbRun::Made& m = run.made[i - base];
                    t = &made[key(m.account, m.division, m.subledger)];
                }
                for (int side = 0; side < 2; ++side) {
                    t->abs[side] += run.sums[i].abs[side];
                    t->abs3[side] += run.sums[i].abs3[side];
                }
            }
        }
        for (size_t i = 0; i < base; ++i) {
            const TbRow& r = tb.rows_[i];
            const TbSums& t = total[i];
            if (!within(r.credit.units(), t.abs[0]) || !within(r.debit.units(), t.abs[1]) ||
                !within(r.credit3.units(), t.abs3[0]) || !within(r.debit3.units(), t.abs3[1]) ||
                !within(r.periodCredit.units(), t.abs[0]) || !within(r.periodDebit.units(), t.abs[1]) ||
                !within(r.periodCredit3.units(), t.abs3[0]) || !within(r.periodDebit3.units(), t.abs3[1]))
                return false;
        }
        for (const auto& [k, t] : made)
            for (int side = 0; side < 2; ++side)
                if (!within(0, t.abs[side]) || !within(0, t.abs3[side])) return false;
        return true;
    }

    // The runs added to the balance in record order: rows made as the first line that
    // needed each would have made it.
    static void add(TrialBalance& tb, std::vector<TbRun>& runs) {
        const size_t base = tb.rows_.size();
        for (TbRun& run : runs) {
            for (size_t i = 0; i < run.sums.size(); ++i) {
                const TbSums& s = run.sums[i];
                size_t at = i;
                if (i >= base) {
                    const TbRun::Made& m = run.made[i - base];
                    at = tb.rowFor(m.account, m.division, m.subledger);
                }
                TbRow& r = tb.rows_[at];
                auto plus = [](rt::Decimal& d, int64_t u) {
                    if (u) d = rt::Decimal::from_units(d.units() + u);
                };
                plus(r.credit, s.all[0]);
                plus(r.debit, s.all[1]);
                plus(r.credit3, s.all3[0]);
                plus(r.debit3, s.all3[1]);
                plus(r.periodCredit, s.per[0]);
                plus(r.periodDebit, s.per[1]);
                plus(r.periodCredit3, s.per3[0]);
                plus(r.periodDebit3, s.per3[1]);
            }
            tb.refusals_.insert(tb.refusals_.end(), run.refusals.begin(), run.refusals.end());
            tb.posted_ += run.posted;
        }
    }

    // Every line posted one by one in record order, stopping at an overflow.
    static bool walkInOne(TrialBalance& tb, const TbLineFields& f, const TbHeads& heads, DbfTable& lines,
                          uint32_t lineCount, const std::function<bool(uint64_t)>& poll) {
        uint64_t lastId = 0, done = 0;
        const TbHead* last = nullptr;
        bool ok = true;
        const bool go = lines.scanRecords(1, lineCount, [&](uint32_t, const uint8_t* rec, uint32_t n) {
            const size_t len = size_t(lines.recordLength());
            for (uint32_t k = 0; k < n; ++k, rec += len) {
                const uint64_t id = f.journalOf(rec);
                if (id == 0) continue;
                if (id != lastId || !last) {
                    last = heads.find(id);
                    lastId = id;
                }
                if (!last) continue;
                TbLine line;
                line.account = uint32_t(tb_whole(rec + f.acc.offset, f.acc.length));
                line.division = last->division;
                line.subledger = uint32_t(tb_whole(rec + f.sl.offset, f.sl.length));
                line.date = last->date;
                line.debit = tb_debit(rec[f.deb.offset]);
                line.units = tb_units(rec + f.val.offset, f.val.length);
                line.units3 = tb_units(rec + f.val3.offset, f.val3.length);
                tb.setJournal(id);
                if (!tb.post(line) && tb.failed()) {
                    ok = false;
                    return false;
                }
            }
            done += n;
            return poll(done);
        });
        return ok && go;
    }
};

bool scanJournals(TrialBalance& tb, DbfTable& headers, DbfTable& lines, const TbProgress& progress,
                  unsigned threads) {
    const RawField hId = tb_raw_field(headers, "ID"), hDiv = tb_raw_field(headers, "DIVISI_ID");
    const RawField hDate = tb_raw_field(headers, "TANGGAL");
    const JOURNALLIVE live(headers, JOURNALROW::HEADER);
    const TbLineFields lf(lines);
    // Other workstations may save and delete journals meanwhile: the books are read
    // as one reader that takes every header before any line (see journal_readhold.h).
    // Without the hold nothing is read (the user chose to stop).
    JOURNALREADHOLD readers;
    if (!JOURNALREADBEGIN(nullptr, readers, JOURNALREADKIND::ORDERED, headers, JOURNALREADER::TRIALBALANCE))
        return false;
    const uint32_t headCount = headers.recordCount();
    // The lines are counted again once the headers are read: a journal whose header
    // the pass takes had all of its lines marked before that header, but they may
    // have been appended after the headers were counted.
    uint32_t lineCount = lines.recordCount();
    uint64_t total = uint64_t(headCount) + lineCount;
    // Threads pay off from some ten thousand lines on.
    const bool threadsGiven = threads != 0;
    if (threads == 0) threads = lineCount < 16384 ? 1 : DbfTable::scanThreads();
    const uint64_t kPoll = 8192;
    uint64_t nextPoll = kPoll;
    // On the calling thread only (the table engine calls it there).
    auto poll = [&](uint64_t done) {
        if (!progress || done < nextPoll) return true;
        nextPoll = done + kPoll;
        return progress(done, total);
    };
    // The headers of the range: journal ID -> date and division.
    const unsigned headParts = DbfTable::scanPartsFor(headCount, threads);
    std::vector<std::vector<std::pair<uint64_t, TbHead>>> found(headParts);
    const int32_t start = tb.start(), to = tb.to();
    const size_t headLen = size_t(headers.recordLength());
    if (!headers.scanRecordsInParts(
            1, headCount, headParts,
            [&](unsigned part, uint32_t, const uint8_t* rec, uint32_t n) {
                auto& out = found[part];
                for (uint32_t k = 0; k < n; ++k, rec += headLen) {
                    if (!live(rec)) continue;
                    const uint64_t id = tb_whole(rec + hId.offset, hId.length);
                    const int32_t date = tb_date(rec + hDate.offset);
                    if (id == 0 || date == 0 || date < start || date > to) continue;
                    out.emplace_back(id, TbHead{date, int32_t(tb_signed(rec + hDiv.offset, hDiv.length))});
                }
                return true;
            },
            poll))
        return false;
    TbHeads heads;
    heads.build(found);
    lineCount = lines.recordCount();
    total = uint64_t(headCount) + lineCount;
    if (!threadsGiven) threads = lineCount < 16384 ? 1 : DbfTable::scanThreads();

    // The lines: each run summed apart, then added in record order.
    TbScan::Lookup look;
    TbScan::prepare(tb, look);
    const unsigned lineParts = DbfTable::scanPartsFor(lineCount, threads);
    std::vector<TbRun> runs(lineParts);
    for (TbRun& run : runs) run.sums.resize(tb.rows().size());
    const size_t lineLen = size_t(lines.recordLength());
    const bool whole = lines.scanRecordsInParts(
        1, lineCount, lineParts,
        [&](unsigned part, uint32_t, const uint8_t* rec, uint32_t n) {
            TbRun& run = runs[part];
            TbScan::walk(tb, look, lf, heads, lineLen, run, rec, n);
            return !run.large;
        },
        [&](uint64_t done) { return poll(headCount + done); });
    bool large = false;
    for (const TbRun& run : runs) large = large || run.large;
    if (!whole && !large) return false;  // cancelled
    if (!large && TbScan::safe(tb, runs)) {
        TbScan::add(tb, runs);
        return true;
    }
    // Some sum may pass its field's limit: post line by line, which stops at the line.
    runs.clear();
    nextPoll = headCount + kPoll;
    return TbScan::walkInOne(tb, lf, heads, lines, lineCount, [&](uint64_t done) { return poll(headCount + done); });
}

struct TbParts::Impl {
    TbScan::Lookup look;
    std::vector<TbRun> runs;
};

TbParts::TbParts(const TrialBalance& tb, size_t parts) : tb_(tb), impl_(std::make_unique<Impl>()) {
    TbScan::prepare(tb, impl_->look);
    impl_->runs.resize(parts);
    for (TbRun& run : impl_->runs) run.sums.resize(tb.rows().size());
}

TbParts::~TbParts() = default;

void TbParts::post(size_t part, uint64_t journal, const TbLine& line) {
    TbRun& run = impl_->runs[part];
    if (!run.large) TbScan::sum(tb_, impl_->look, run, journal, line);
}

bool TbParts::addTo(TrialBalance& tb) {
    for (const TbRun& run : impl_->runs)
        if (run.large) return false;
    if (!TbScan::safe(tb, impl_->runs)) return false;
    TbScan::add(tb, impl_->runs);
    return true;
}

}  // namespace period
