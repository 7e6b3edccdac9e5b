/*
 * Gives the access functions their clock, forgiving field reads and writes, an unbuffered record
 * read and the timing of retry loops. The field helpers answer a neutral value instead of failing,
 * so callers can probe tables that lack a column. The pause and the three fault hooks are
 * process-wide function objects, empty until set.
 */
#include "db/access/dbcommon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/tables/fieldcodec.h"
#include "util/hold_refusal.h"
#include "util/system.h"

std::string TIME24() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char b[16];
    std::snprintf(b, sizeof b, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return b;
}

namespace dbaccess {

namespace {
std::function<void(uint32_t)>& pause_fn() {
    static std::function<void(uint32_t)> f;
    return f;
}
std::function<bool()>& commit_fault_fn() {
    static std::function<bool()> f;
    return f;
}
std::function<bool()>& unlock_fault_fn() {
    static std::function<bool()> f;
    return f;
}
std::function<bool()>& delete_fault_fn() {
    static std::function<bool()> f;
    return f;
}
}  // namespace

Date today() { return Date::today(); }

double number_of(WorkArea& a, std::string_view name) {
    int p = a.fieldPos(name);
    // At end of file there is no current record, so the answer is 0, as it is for a field that
    // does not hold a number.
    if (p <= 0 || a.eof()) return 0.0;
    FieldValue v = a.fieldGet(p);
    if (auto* d = std::get_if<double>(&v)) return *d;
    return 0.0;
}

Date date_of(WorkArea& a, std::string_view name) {
    int p = a.fieldPos(name);
    if (p <= 0 || a.eof()) return Date();
    FieldValue v = a.fieldGet(p);
    if (auto* d = std::get_if<Date>(&v)) return *d;
    return Date();
}

std::string text_of(WorkArea& a, std::string_view name) {
    int p = a.fieldPos(name);
    if (p <= 0 || a.eof()) return {};
    FieldValue v = a.fieldGet(p);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

bool put_if(WorkArea& a, std::string_view name, const FieldValue& value) {
    int p = a.fieldPos(name);
    if (p <= 0) return false;
    a.fieldPut(p, value);
    return true;
}

// Keeps a reference to the area's table, so this object must not outlive the open table.
FreshRecord::FreshRecord(WorkArea& area, uint32_t recno) : table_(area.table()) {
    // Record numbers start at 1. For 0 or a number past the end nothing is read and the getters
    // answer their empty values.
    if (recno == 0 || recno > area.lastRec()) return;
    buf_.resize(static_cast<size_t>(area.table().recordLength()));
    try {
        area.table().readRecord(recno, reinterpret_cast<uint8_t*>(buf_.data()));
        ok_ = true;
    } catch (const std::exception&) {
        // Must stay ahead of the assignment below: it lets another workstation's hold pass on
        // instead of being taken for an unreadable record.
        PASSHOLDREFUSAL();
        ok_ = false;
    }
}

std::string_view FreshRecord::raw(std::string_view name) const {
    if (!ok_) return {};
    int i = table_.fieldIndex(name);
    if (i < 0) return {};
    const DbfField& f = table_.fields()[static_cast<size_t>(i)];
    // The view points into buf_, so it is good only while this object lives; text() therefore
    // copies it.
    return std::string_view(buf_).substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.length));
}

double FreshRecord::number(std::string_view name) const {
    std::string_view r = raw(name);
    return r.empty() ? 0.0 : fieldcodec::parseNumber(r.data(), static_cast<int>(r.size()));
}

Date FreshRecord::date(std::string_view name) const {
    std::string_view r = raw(name);
    return r.size() == 8 ? Date::fromDToS(std::string(r)) : Date();
}

std::string FreshRecord::text(std::string_view name) const { return std::string(raw(name)); }

std::string id_text(double v) {
    // llround has no defined result for infinity or NaN. Finite values round half away from zero:
    // 2.5 gives "3".
    if (!std::isfinite(v)) return "0";
    return std::to_string(std::llround(v));
}

void retry_pause(uint32_t ms) {
    if (pause_fn()) {
        pause_fn()(ms);
        return;
    }
    DELAY(ms);
}

void set_retry_pause(std::function<void(uint32_t)> pause) { pause_fn() = std::move(pause); }

uint32_t lock_retry_ms(int failures) {
    // The two limits also keep the shift count between 1 and 8. Five failures give 1 << 4 = 16 ms,
    // nine give 256 ms and ten give 500 ms.
    if (failures <= 1) return 1;
    if (failures >= 10) return 500;  // 2^9 = 512 would pass the cap
    return std::min<uint32_t>(500, 1u << (failures - 1));
}

void set_commit_fault(std::function<bool()> fault) { commit_fault_fn() = std::move(fault); }
void set_unlock_fault(std::function<bool()> fault) { unlock_fault_fn() = std::move(fault); }
void set_delete_fault(std::function<bool()> fault) { delete_fault_fn() = std::move(fault); }
bool commit_fault() { return commit_fault_fn() && commit_fault_fn()(); }
bool unlock_fault() { return unlock_fault_fn() && unlock_fault_fn()(); }
bool delete_fault() { return delete_fault_fn() && delete_fault_fn()(); }

}  // namespace dbaccess
