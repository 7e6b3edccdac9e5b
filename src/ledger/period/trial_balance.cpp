#include "ledger/period/trial_balance.h"

#include <cstring>

#include "db/access/dbcommon.h"
#include "platform/tables/dbf.h"
#include "platform/tables/dbf_error.h"

namespace period {

namespace {

constexpr int64_t kN194Max = 999999999999999999LL;  // 99999999999999.9999
constexpr int64_t kN194Min = -99999999999999999LL;  // -9999999999999.9999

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
// half away from zero. A field holds at most 19 places, so the count fits.
int64_t tb_units(const uint8_t* p, int len) {
    int i = 0;
    while (i < len && p[i] == ' ') ++i;
    bool neg = false;
    if (i < len && (p[i] == '-' || p[i] == '+')) {
        neg = p[i] == '-';
        ++i;
    }
    int64_t whole = 0;
    for (; i < len && p[i] >= '0' && p[i] <= '9'; ++i) whole = whole * 10 + int64_t(p[i] - '0');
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

}  // namespace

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
    const bool bySubledger = this->account(account).subledgers;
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
    const size_t at = rowFor(line.account, line.division, line.subledger);
    TbRow& r = rows_[at];
    const int64_t v = tb_round_units(line.units, account(line.account).decimals);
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

bool scanJournals(TrialBalance& tb, DbfTable& headers, DbfTable& lines, const TbProgress& progress) {
    // The headers of the period: journal ID -> date and division.
    const RawField hId = tb_raw_field(headers, "ID"), hDiv = tb_raw_field(headers, "DIVISI_ID");
    const RawField hDate = tb_raw_field(headers, "TANGGAL"), hDel = tb_raw_field(headers, "TGL_HAPUS", false);
    const RawField hVld = tb_raw_field(headers, "DBF_VLD", false);
    struct Head {
        int32_t date;
        int32_t division;
    };
    const uint32_t headCount = headers.recordCount();
    const uint32_t lineCount = lines.recordCount();
    const uint64_t total = uint64_t(headCount) + lineCount;
    uint64_t done = 0;
    const uint64_t kPoll = 8192;
    uint64_t nextPoll = kPoll;
    bool cancelled = false;
    auto poll = [&](uint64_t d) {
        if (!progress || d < nextPoll) return true;
        nextPoll = d + kPoll;
        if (!progress(d, total)) cancelled = true;
        return !cancelled;
    };
    const size_t vldLen = std::strlen(DBF_VLD_MARK);
    std::unordered_map<uint64_t, Head> heads;
    heads.reserve(size_t(headCount) + 1);
    headers.scanRecords(1, headCount, [&](uint32_t, const uint8_t* rec, uint32_t n) {
        const size_t len = size_t(headers.recordLength());
        for (uint32_t k = 0; k < n; ++k, rec += len) {
            if (rec[0] == '*') continue;
            if (hDel.present() && !tb_blank(rec + hDel.offset, hDel.length)) continue;
            if (hVld.present() && std::memcmp(rec + hVld.offset, DBF_VLD_MARK, vldLen) != 0) continue;
            const uint64_t id = tb_whole(rec + hId.offset, hId.length);
            const int32_t date = tb_date(rec + hDate.offset);
            if (id == 0 || date == 0 || date < tb.start() || date > tb.to()) continue;
            heads.emplace(id, Head{date, int32_t(tb_signed(rec + hDiv.offset, hDiv.length))});
        }
        done += n;
        return poll(done);
    });
    if (cancelled) return false;

    const RawField lJur = tb_raw_field(lines, "JURNAL_ID"), lAcc = tb_raw_field(lines, "PERKIR_ID");
    const RawField lSl = tb_raw_field(lines, "SUBLED_ID"), lDeb = tb_raw_field(lines, "DEBET");
    const RawField lVal = tb_raw_field(lines, "NILAI"), lVal3 = tb_raw_field(lines, "NILAI_3");
    const RawField lDel = tb_raw_field(lines, "TGL_HAPUS", false), lVld = tb_raw_field(lines, "DBF_VLD", false);
    uint64_t lastId = 0;
    const Head* last = nullptr;
    bool ok = true;
    lines.scanRecords(1, lineCount, [&](uint32_t, const uint8_t* rec, uint32_t n) {
        const size_t len = size_t(lines.recordLength());
        for (uint32_t k = 0; k < n; ++k, rec += len) {
            if (rec[0] == '*') continue;
            if (lDel.present() && !tb_blank(rec + lDel.offset, lDel.length)) continue;
            if (lVld.present() && std::memcmp(rec + lVld.offset, DBF_VLD_MARK, vldLen) != 0) continue;
            const uint64_t id = tb_whole(rec + lJur.offset, lJur.length);
            if (id == 0) continue;
            if (id != lastId || !last) {
                auto it = heads.find(id);
                last = it == heads.end() ? nullptr : &it->second;
                lastId = id;
            }
            if (!last) continue;
            TbLine line;
            line.account = uint32_t(tb_whole(rec + lAcc.offset, lAcc.length));
            line.division = last->division;
            line.subledger = uint32_t(tb_whole(rec + lSl.offset, lSl.length));
            line.date = last->date;
            const uint8_t d = rec[lDeb.offset];
            line.debit = d == 'T' || d == 't' || d == 'Y' || d == 'y';
            line.units = tb_units(rec + lVal.offset, lVal.length);
            line.units3 = tb_units(rec + lVal3.offset, lVal3.length);
            tb.setJournal(id);
            if (!tb.post(line) && tb.failed()) {
                ok = false;
                return false;
            }
        }
        done += n;
        return poll(done);
    });
    return ok && !cancelled;
}

}  // namespace period
