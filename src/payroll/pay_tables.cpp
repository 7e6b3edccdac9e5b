/*
 * Reads employees, month records and holiday-allowance records out of three tables into plain
 * structs, and writes computed figures back. Each object opens its own work areas under aliases of
 * its own, and its methods move the record pointer and order of those areas, so a method sets the
 * order or record it needs before it reads. Reading fills a PayYear and indexes it at the end.
 * Storing runs in a fixed sequence: refuse rows with errors, encode the values, find or append the
 * record, then lock, write, commit and unlock.
 */
#include "payroll/pay_tables.h"

#include "platform/runtime/own_file.h"

#include <atomic>
#include <filesystem>
#include <unordered_set>

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "payroll/money_codec.h"
#include "payroll/write_guard.h"
#include "platform/tables/workarea.h"

namespace payroll {

namespace {

// Numbers the objects so their aliases never clash: the first opens PAYKAR1, PAYGAJ1 and PAYTHR1,
// the second PAYKAR2 and so on. Atomic, so objects made on two threads still get different
// numbers.
std::atomic<int> g_payTablesSerial{0};

// A column the table does not have reads as 0, so a table with fewer columns can still be loaded.
Money pt_money(WorkArea& a, const char* field) {
    const int pos = a.fieldPos(field);
    return pos > 0 ? GAJIANVALDECRYPT(a.rawField(pos)) : 0;
}

// Tests whether a value came back, not whether it is nonzero: a manual tax of 0 counts as set,
// while a missing column counts as not set.
StoredManual pt_manual(WorkArea& a, const char* field) {
    const int pos = a.fieldPos(field);
    if (pos <= 0) return {};
    const std::optional<int64_t> v = money_manual_tax(a.rawField(pos));
    return v ? StoredManual{true, *v} : StoredManual{};
}

int pt_int(WorkArea& a, const char* field) { return static_cast<int>(kvset::num(a, field)); }

// A live record of the pay tables, as their orders hold them.
bool pt_live(WorkArea& a) { return !a.deleted() && kvset::date(a, "TGL_HAPUS").empty(); }

// The key of the KARYAW_BLN order, ten characters with leading zeros: employee 123 in month 4
// gives "0000012304". Without the padding the key would not match.
std::string pt_key(int64_t id, int month) { return kvset::padl0(id, 8) + kvset::padl0(month, 2); }

}  // namespace

// Reads the record the area stands on and moves nothing; the caller must have positioned it on a
// valid record first.
PayEmployee pay_employee_from(WorkArea& a) {
    PayEmployee e;
    e.recno = a.recno();
    e.id = static_cast<int64_t>(kvset::num(a, "ID"));
    e.divisiId = pt_int(a, "DIVISI_ID");
    e.nik = kvset::str(a, "NIK");
    e.npwp = kvset::str(a, "NPWP");
    e.nama = kvset::str(a, "NAMA");
    e.departemen = kvset::str(a, "DEPARTEMEN");
    e.jabatan = kvset::str(a, "JABATAN");
    e.tglMasuk = kvset::date(a, "TGL_MASUK");
    e.tglKeluar = kvset::date(a, "TGL_KELUAR");
    e.stsJpk = pt_int(a, "STS_JPK");
    e.stsPajak = pt_int(a, "STS_PAJAK");
    e.userLevel = pt_int(a, "USERLEVEL");
    e.discBpjs = kvset::logical(a, "DISC_BPJS");
    e.tanpaPph = kvset::logical(a, "TANPA_PPH");
    e.basicAst = pt_money(a, "BASIC_AST");
    e.basicJpk = pt_money(a, "BASIC_JPK");
    e.basicBpj = pt_money(a, "BASIC_BPJ");
    e.basicJp = pt_money(a, "BASIC_JP");
    e.astekJpk = pt_money(a, "ASTEK_JPK");
    e.gajiPokok = pt_money(a, "GAJI_POKOK");
    const char* tunj[5] = {"TUNJ_01", "TUNJ_02", "TUNJ_03", "TUNJ_04", "TUNJ_05"};
    for (size_t i = 0; i < 5; ++i) e.tunj[i] = pt_money(a, tunj[i]);
    const char* pot[3] = {"POT_01", "POT_02", "POT_03"};
    for (size_t i = 0; i < 3; ++i) e.pot[i] = pt_money(a, pot[i]);
    return e;
}

// Like pay_employee_from, takes the current record as it is. STS_PAJAK here is the status stored
// with that month, which can differ from the employee's present one.
MonthRecord month_record_from(WorkArea& a) {
    MonthRecord m;
    m.recno = a.recno();
    m.karyawId = static_cast<int64_t>(kvset::num(a, "KARYAW_ID"));
    m.bulan = pt_int(a, "BULAN");
    m.stsPajak = pt_int(a, "STS_PAJAK");
    m.gajiPokok = pt_money(a, "GAJI_POKOK");
    m.lembur = pt_money(a, "LEMBUR");
    const char* tunj[5] = {"TUNJ_01", "TUNJ_02", "TUNJ_03", "TUNJ_04", "TUNJ_05"};
    for (size_t i = 0; i < 5; ++i) m.tunj[i] = pt_money(a, tunj[i]);
    m.totalTunj = pt_money(a, "TOTAL_TUNJ");
    m.bonus = pt_money(a, "BONUS");
    const char* pot[3] = {"POT_01", "POT_02", "POT_03"};
    for (size_t i = 0; i < 3; ++i) m.pot[i] = pt_money(a, pot[i]);
    m.totalPot = pt_money(a, "TOTAL_POT");
    m.jkk = pt_money(a, "JKK");
    m.jkm = pt_money(a, "JKM");
    m.jpk = pt_money(a, "JPK");
    m.jht1 = pt_money(a, "JHT_1");
    m.jht2 = pt_money(a, "JHT_2");
    m.jp1 = pt_money(a, "JP_1");
    m.jp2 = pt_money(a, "JP_2");
    m.bpjs1 = pt_money(a, "BPJS_1");
    m.bpjs2 = pt_money(a, "BPJS_2");
    m.bJabatan = pt_money(a, "B_JABATAN");
    m.ptkp = pt_money(a, "PTKP");
    m.pkp = pt_money(a, "PKP");
    m.pph21 = pt_money(a, "PPH_21");
    // The switch and the amount are read separately, so a record can carry a manual amount while
    // the switch is off.
    m.manualOn = kvset::logical(a, "PPH_21_M2");
    m.manual = pt_manual(a, "PPH_21_MAN");
    m.catatan = kvset::str(a, "CATATAN");
    m.ubahOleh = pt_int(a, "UBAH_OLEH");
    m.tglUbah = kvset::date(a, "TGL_UBAH");
    m.jamUbah = kvset::str(a, "JAM_UBAH");
    return m;
}

// Expects the area to stand on the record wanted; month_record_from would read the other table's
// columns as 0 or blank, so the two must not be swapped.
ThrRecord thr_record_from(WorkArea& a) {
    ThrRecord t;
    t.recno = a.recno();
    t.karyawId = static_cast<int64_t>(kvset::num(a, "KARYAW_ID"));
    t.bulan = pt_int(a, "BULAN");
    t.thr = pt_money(a, "THR");
    t.bJabatan = pt_money(a, "B_JABATAN");
    t.pkp = pt_money(a, "PKP");
    t.pph21 = pt_money(a, "PPH_21");
    t.manualOn = kvset::logical(a, "PPH_21_M2");
    t.manual = pt_manual(a, "PPH_21_MAN");
    t.ubahOleh = pt_int(a, "UBAH_OLEH");
    t.tglUbah = kvset::date(a, "TGL_UBAH");
    t.jamUbah = kvset::str(a, "JAM_UBAH");
    return t;
}

TablePayrollData::TablePayrollData(std::string tablesFolder, PayrollSettings settings, int userLevel,
                                   bool perEmployee)
    : folder_(std::move(tablesFolder)), settings_(std::move(settings)), level_(userLevel), perEmployee_(perEmployee) {
    // An empty folder stays empty: adding a slash to it would turn a relative file name into one
    // at the root. A backslash at the end is accepted as a separator too.
    if (!folder_.empty() && folder_.back() != '/' && folder_.back() != '\\') folder_ += '/';
    suffix_ = std::to_string(++g_payTablesSerial);
    karyaw_ = kvset::open(folder_ + "G_KARYAW.DU2", "PAYKAR" + suffix_, true, true);
    gajian_ = kvset::open(folder_ + "G_GAJIAN.DU2", "PAYGAJ" + suffix_, true, false);
    gajthr_ = kvset::open(folder_ + "G_GAJTHR.DU2", "PAYTHR" + suffix_, true, false);
}

// Closes by alias, so suffix_ must keep the value it had when the tables were opened. Only areas
// that were opened are closed.
TablePayrollData::~TablePayrollData() {
    if (karyaw_) kvset::close("PAYKAR" + suffix_);
    if (gajian_) kvset::close("PAYGAJ" + suffix_);
    if (gajthr_) kvset::close("PAYTHR" + suffix_);
}

// Seeks the twelve months one by one and takes at most one record for each. `months` must agree
// with the area passed, as it alone decides which record type is read.
void TablePayrollData::readOne(WorkArea& area, bool months, int64_t id, PayYear& into) {
    // Set on every call, because the one-pass read in readYear leaves the same areas without an
    // order.
    kvset::set_order(area, "KARYAW_BLN");
    for (int m = 1; m <= 12; ++m) {
        if (!kvset::seek(area, pt_key(id, m))) continue;
        if (months)
            into.months.push_back(month_record_from(area));
        else
            into.thrs.push_back(thr_record_from(area));
    }
}

// Returns without marking anyone when a table is not open, so PayYear::has stays false for
// employees that were not read.
void TablePayrollData::readYear(const std::vector<int64_t>& ids, PayYear& into) {
    if (!ok()) return;
    // Seeks need known IDs; an empty list means everyone, and that takes the full pass even when
    // perEmployee_ is set.
    if (perEmployee_ && !ids.empty()) {
        for (int64_t id : ids) {
            readOne(*gajian_, true, id, into);
            readOne(*gajthr_, false, id, into);
            into.markLoaded(id);
        }
        into.index();
        return;
    }
    // One pass over each table in record order.
    std::unordered_set<int64_t> wanted(ids.begin(), ids.end());
    for (WorkArea* a : {gajian_, gajthr_}) {
        // With no order active the pass follows record numbers and also meets records the orders
        // leave out, which is why pt_live is tested on each one.
        a->setOrder(nullptr);
        // Looked up once per table, since the position is the same for every record of the pass.
        const int idPos = a->fieldPos("KARYAW_ID");
        for (a->goTop(); !a->eof(); a->skip(1)) {
            if (!pt_live(*a)) continue;
            const int64_t id = static_cast<int64_t>(a->getNumber(idPos));
            // An empty `wanted` lets every employee through. Records with ID 0 belong to nobody
            // and are skipped in either case.
            if (id == 0 || (!wanted.empty() && !wanted.count(id))) continue;
            if (a == gajian_)
                into.months.push_back(month_record_from(*a));
            else
                into.thrs.push_back(thr_record_from(*a));
        }
    }
    // Marked even when no record was found, so that an employee without any history counts as read
    // and is not looked for again.
    for (int64_t id : ids) into.markLoaded(id);
    if (ids.empty()) into.markAll();
    into.index();
}

Money TablePayrollData::overtime(int64_t id) { return overtime_ ? overtime_(id) : 0; }

// Record numbers start at 1. In a table of 50 records both 0 and 51 give nullopt before the area
// is moved.
std::optional<PayEmployee> TablePayrollData::employeeAt(uint32_t recno) {
    if (!karyaw_ || recno == 0 || recno > karyaw_->lastRec()) return std::nullopt;
    karyaw_->goTo(recno);
    if (karyaw_->eof() || karyaw_->deleted()) return std::nullopt;
    return pay_employee_from(*karyaw_);
}

// Changes the order and the record of the employee area, so a loop over that area must not call
// this in between.
std::optional<PayEmployee> TablePayrollData::employeeById(int64_t id) {
    if (!karyaw_) return std::nullopt;
    kvset::set_order(*karyaw_, "ID");
    if (!kvset::seek(*karyaw_, static_cast<double>(id))) return std::nullopt;
    return pay_employee_from(*karyaw_);
}

std::vector<PayEmployee> TablePayrollData::employees() {
    std::vector<PayEmployee> out;
    if (!karyaw_) return out;
    kvset::set_order(*karyaw_, "ID");
    for (karyaw_->goTop(); !karyaw_->eof(); karyaw_->skip(1)) out.push_back(pay_employee_from(*karyaw_));
    return out;
}

// Finds or appends the active month's record of one employee in either table. The lock object
// lives until the function returns, so the seek, the append and the commit all happen under it;
// letting go earlier would allow two workstations to miss each other's record and both append.
uint32_t TablePayrollData::ensureRecord(WorkArea& area, const char* lockName, int64_t id, PayIssue& error,
                                        const std::function<void(WorkArea&)>& fillNew, bool* created) {
    // Cleared first, so that the caller reads false on every early return, including the one where
    // the record already existed.
    if (created) *created = false;
    // The short lock of the writers of the table's records, a file beside it (the
    // tables folder is often in the system's Windows form: the lock takes its native
    // path, so every workstation locks the same file).
    PayWriteLock lock(folder_ + lockName);
    if (!lock.take()) {
        // A lock file that is no plain file, or one that cannot be made (a full disk, a
        // read-only account), is said as such: no other workstation is at work then.
        const ownfile::Why why = ownfile::diagnose(lock.path());
        std::string english = ownfile::why_text(lock.path(), why, true);
        std::string indonesian = ownfile::why_text(lock.path(), why, false);
        // Reached with an empty text when the diagnosis found nothing wrong with the lock file
        // itself; what remains is that someone else holds it.
        if (english.empty()) english = "Another workstation keeps adding pay records; please try again.";
        if (indonesian.empty()) indonesian = "Workstation lain sedang menambah record gaji; silakan coba lagi.";
        error = {true, english, indonesian};
        return 0;
    }
    // Sought again under the lock: another workstation may have added it meanwhile.
    kvset::set_order(area, "KARYAW_BLN");
    // An existing record is returned untouched: fillNew does not run for it.
    if (kvset::seek(area, pt_key(id, settings_.month))) return area.recno();
    // VOAPPEND, UPDATESECINFO, VOCOMMITDB and VOUNLOCKREC take no area and work on the selected
    // one, so the area has to be selected before them.
    ALIASSELECT sel(area.alias());
    // A bounded number of attempts; the table layer has shown its message on failure.
    const auto failed = [&] {
        const std::string file = area.alias() == gajian_->alias() ? "G_GAJIAN" : "G_GAJTHR";
        error = {true, "System failed adding new record to file " + file + ".DBF !",
                 "Sistem gagal menambah record baru pada file " + file + ".DBF !"};
        return 0u;
    };
    if (!VOAPPEND(nullptr, false, true)) return failed();
    UPDATESECINFO(true);
    // The two key fields are filled before fillNew runs, so the callback already finds the
    // record's employee and month in place.
    area.fieldPut("KARYAW_ID", FieldValue(static_cast<double>(id)));
    area.fieldPut("BULAN", FieldValue(static_cast<double>(settings_.month)));
    if (fillNew) fillNew(area);
    const uint32_t recno = area.recno();
    // The result is kept rather than tested at once, so the record is unlocked whether or not the
    // commit worked.
    const bool committed = VOCOMMITDB();
    VOUNLOCKREC();
    // A record whose commit failed is not handed on as made.
    if (!committed) return failed();
    if (created) *created = true;
    return recno;
}

// Has a lock file of its own, so adding holiday-allowance records does not hold up adding month
// records.
uint32_t TablePayrollData::ensureThrRecord(int64_t id, PayIssue& error) {
    return ok() ? ensureRecord(*gajthr_, "GAJTHR.LCK", id, error) : 0;
}

uint32_t TablePayrollData::ensureMonthRecord(int64_t id, PayIssue& error,
                                             const std::function<void(WorkArea&)>& fillNew, bool* created) {
    return ok() ? ensureRecord(*gajian_, "GAJIAN.LCK", id, error, fillNew, created) : 0;
}

namespace {

// One pending write: a column position in the table it was looked up in, and the value ready to be
// put there.
struct PtWrite {
    int pos;
    FieldValue value;
};

// Encodes every amount before the first write, so a refused amount changes nothing.
bool pt_encode(WorkArea& a, std::vector<PtWrite>& out, const char* field, Money v, PayIssue& error) {
    // A column missing from the table is left out and counts as success; the other figures are
    // still stored.
    const int pos = a.fieldPos(field);
    if (pos <= 0) return true;
    try {
        // The encoder is given the column's length and name; when it refuses the amount it throws,
        // and the message in both languages is passed on through `error`.
        std::string coded = GAJIANVALENCRYPT(v, a.field(pos).length, field);
        // Built in place: GCC 12 takes a moved temporary variant's other alternatives
        // for uninitialized.
        PtWrite& w = out.emplace_back();
        w.pos = pos;
        w.value.emplace<std::string>(std::move(coded));
        return true;
    } catch (const MoneyCodecError& e) {
        error = {true, e.english(), e.indonesian()};
        return false;
    }
}

void pt_plain(WorkArea& a, std::vector<PtWrite>& out, const char* field, FieldValue v) {
    const int pos = a.fieldPos(field);
    if (pos > 0) out.push_back({pos, std::move(v)});
}

// Writes the prepared values into one record. The positions in `writes` must come from this same
// area.
bool pt_write_locked(WorkArea& a, uint32_t recno, const std::vector<PtWrite>& writes, PayIssue& error) {
    a.goTo(recno);
    ALIASSELECT sel(a.alias());
    // Locks the current record, so goTo and the area selection have to come first.
    if (!CHECKRLOCKEX(nullptr, 20, false)) {
        error = {true, "The pay record is held by another workstation; it was not stored.",
                 "Record gaji sedang dipakai workstation lain; tidak disimpan."};
        return false;
    }
    for (const PtWrite& w : writes) a.fieldPut(w.pos, w.value);
    UPDATESECINFO(false);
    const bool committed = VOCOMMITDB();
    VOUNLOCKREC();
    if (!committed) {
        error = {true, "The pay record could not be written.", "Record gaji tidak bisa ditulis."};
        return false;
    }
    return true;
}

}  // namespace

// Writes the computed figures only. PPH_21_M2, PPH_21_MAN and CATATAN are not among the columns,
// so a stored manual tax and note stay as they are.
bool TablePayrollData::storeMonthFigures(const PayRow& r, PayIssue& error) {
    if (!ok()) return false;
    if (r.taxError()) {
        // Runs through all issues, so with several errors the last one is reported.
        for (const PayIssue& i : r.issues)
            if (i.error) error = i;
        return false;
    }
    WorkArea& a = *gajian_;
    const PayFigures& f = r.f;
    std::vector<PtWrite> w;
    const std::pair<const char*, Money> amounts[] = {
        {"BASIC_AST", f.basicAst}, {"BASIC_JPK", f.basicJpk}, {"BASIC_BPJ", f.basicBpj}, {"BASIC_JP", f.basicJp},
        {"ASTEK_JPK", f.astekJpk}, {"GAJI_POKOK", f.gajiPokok}, {"LEMBUR", f.lembur},
        {"TUNJ_01", r.tunj[0]}, {"TUNJ_02", r.tunj[1]}, {"TUNJ_03", r.tunj[2]}, {"TUNJ_04", r.tunj[3]},
        {"TUNJ_05", r.tunj[4]}, {"POT_01", f.pot[0]}, {"POT_02", f.pot[1]}, {"POT_03", f.pot[2]},
        // Both pairs of totals hold the same, so every reader gets the same totals.
        {"TOT_TUNJ", f.totalTunj}, {"TOT_POT", f.totalPot}, {"TOTAL_TUNJ", f.totalTunj}, {"BONUS", f.bonus},
        {"TOTAL_POT", f.totalPot}, {"JKK", f.jkk}, {"JKM", f.jkm}, {"JPK", f.jpk}, {"JHT_1", f.jht1},
        {"JHT_2", f.jht2}, {"JP_1", f.jp1}, {"JP_2", f.jp2}, {"BPJS_1", f.bpjs1}, {"BPJS_2", f.bpjs2},
        {"B_JABATAN", f.bJabatan}, {"PTKP", f.ptkp}, {"PKP", f.pkp}, {"PPH_21", f.pph21}};
    // Encoding comes before ensureMonthRecord below, so a refused amount does not leave a new,
    // empty month record behind.
    for (const auto& [field, v] : amounts)
        if (!pt_encode(a, w, field, v, error)) return false;
    pt_plain(a, w, "TGL_MASUK", FieldValue(r.tglMasuk));
    pt_plain(a, w, "TGL_KELUAR", FieldValue(r.tglKeluar));
    pt_plain(a, w, "STS_JPK", FieldValue(static_cast<double>(f.stsJpk)));
    pt_plain(a, w, "STS_PAJAK", FieldValue(static_cast<double>(r.stsPajak)));
    pt_plain(a, w, "DEPARTEMEN", FieldValue(r.departemen));
    pt_plain(a, w, "JABATAN", FieldValue(r.jabatan));
    pt_plain(a, w, "DISC_BPJS", FieldValue(f.discBpjs));
    pt_plain(a, w, "TANPA_PPH", FieldValue(f.tanpaPph));
    // A row built from a stored record carries its number; 0 means there was none, and one is
    // found or appended for the active month. A new one holds just its key and change information
    // until the write below fills it.
    const uint32_t recno = r.gajianRec ? r.gajianRec : ensureMonthRecord(r.id, error);
    if (recno == 0) return false;
    return pt_write_locked(a, recno, w, error);
}

// Unlike the month store, this makes no record: a row without a record number is refused. The
// allowance itself, THR, is not written.
bool TablePayrollData::storeThrFigures(const ThrRow& r, PayIssue& error) {
    if (!ok() || r.gajThrRec == 0) return false;
    // Here the first error found is the one reported.
    for (const PayIssue& i : r.issues)
        if (i.error) {
            error = i;
            return false;
        }
    WorkArea& a = *gajthr_;
    std::vector<PtWrite> w;
    // All three amounts are encoded before anything is written, and the first refusal ends the
    // chain with its message in `error`.
    if (!pt_encode(a, w, "B_JABATAN", r.bJabatan, error) || !pt_encode(a, w, "PKP", r.pkp, error) ||
        !pt_encode(a, w, "PPH_21", r.pph21, error))
        return false;
    return pt_write_locked(a, r.gajThrRec, w, error);
}

}  // namespace payroll
