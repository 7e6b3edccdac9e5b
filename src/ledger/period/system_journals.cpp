/*
 * Builds the journals the program makes itself for the active month: recurring journals, inventory
 * values, exchange differences and fixed assets. The builders read the master tables record by
 * record through sj_walk and write through a SysJournalTarget, so the same code fills either the
 * array servers of a view or the GLJURNAL and GLJURNEX copies of a report run. Each builder takes
 * the highest ID from the target once, counts on from it, and writes a journal's header before its
 * lines. A 0 returned for a header or line stops the builder. Lines written to the copies are also
 * posted into the run's balances in memory, so a later builder sees what an earlier one booked.
 */
#include "ledger/period/system_journals.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "db/schema/initdb_tables.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/opening_balance.h"
#include "db/settings/period.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "ledger/assets/depreciation.h"
#include "ledger/period/report_run.h"
#include "platform/grid/arrayserver.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/held_field.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"
#include "util/hold_refusal.h"

namespace period {

// Named, not anonymous: a class with linkage below holds some of these types.
namespace system_journal_parts {

// One record of a table read from the file as it stands, fields by name.
class SjRecord {
public:
    // The buffer holds one whole record and is reused, so the table must outlive this object and a
    // view from raw() lasts until the next read().
    explicit SjRecord(DbfTable& t) : t_(t), buf_(size_t(t.recordLength())) {}
    void read(uint32_t recno) { t_.readRecord(recno, buf_.data()); }
    // Byte 0 of a DBF record is the deletion mark; the fields follow it at their own offsets.
    bool deleted() const { return buf_[0] == '*'; }
    std::string_view raw(std::string_view name) const {
        const int i = t_.fieldIndex(name);
        // An unknown field reads as empty, so the readers below turn a column the table lacks into
        // zero, false or empty text instead of failing.
        if (i < 0) return {};
        const DbfField& f = t_.fields()[size_t(i)];
        return {reinterpret_cast<const char*>(buf_.data() + f.offset), size_t(f.length)};
    }
    std::string text(std::string_view name) const {
        // Trailing blanks and NUL bytes go, leading blanks stay.
        std::string s(raw(name));
        while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
        return s;
    }
    // Text that does not parse, or makes the parser throw, counts as zero, so one damaged number
    // does not end the walk over the table.
    rt::Decimal dec(std::string_view name) const {
        try {
            auto v = rt::Decimal::parse(raw(name));
            return v ? *v : rt::Decimal();
        } catch (...) {
            return rt::Decimal();
        }
    }
    uint32_t id(std::string_view name) const {
        const rt::Decimal d = dec(name);
        // units() is the value times kScale, so the division drops the decimals. Zero and negative
        // numbers both become 0, which the builders read as no reference.
        return d.sign() > 0 ? uint32_t(d.units() / rt::Decimal::kScale) : 0;
    }
    int32_t whole(std::string_view name) const { return int32_t(dec(name).units() / rt::Decimal::kScale); }
    Date date(std::string_view name) const { return Date::fromDToS(std::string(raw(name))); }
    bool flag(std::string_view name) const {
        const std::string_view r = raw(name);
        return !r.empty() && (r[0] == 'T' || r[0] == 't' || r[0] == 'Y' || r[0] == 'y');
    }
    // Not deleted, no deletion date, and its first field filled (the live rows the
    // tags hold).
    bool live() const {
        if (deleted()) return false;
        if (t_.fieldIndex("TGL_HAPUS") >= 0 && !date("TGL_HAPUS").empty()) return false;
        // A blank first field marks a row as empty even when its other fields are filled.
        const DbfField& f = t_.fields()[0];
        const std::string_view first(reinterpret_cast<const char*>(buf_.data() + f.offset), size_t(f.length));
        return first.find_first_not_of(' ') != std::string_view::npos;
    }

private:
    DbfTable& t_;
    std::vector<uint8_t> buf_;
};

// Walks the records of a table open under an alias (none when it is not open).
template <class F>
void sj_walk(const char* alias, F&& fn) {
    WorkArea* a = WorkAreas::global().find(alias);
    if (!a) return;
    // The records are read straight from the table below, past the work area, so rows still
    // pending in the area have to be written out first.
    a->flush();
    DbfTable& t = a->table();
    SjRecord r(t);
    // The count is taken once, so rows appended by the callback are not visited. The record passed
    // to it is overwritten by the next read and must not be kept.
    const uint32_t n = t.recordCount();
    for (uint32_t k = 1; k <= n; ++k) {
        r.read(k);
        if (r.live()) fn(r, k);
    }
}

// What the builders need of an account of the chart.
struct SjAccount {
    uint32_t id = 0;
    int golongan = 0;
    uint32_t perkir1 = 0, perkir2 = 0, pcoctr = 0;
    uint16_t currency = 1;
    bool multiCur = false, revalue = false, subledgers = false;
    std::string code, name, nameKey;
    uint32_t recno = 0;
};

// byId holds positions in the vector rather than pointers, so it stays right while accounts grows
// and when the chart is moved. A pointer from find() is good as long as the chart lives and gets
// no more accounts.
struct SjChart {
    std::vector<SjAccount> accounts;  // in record order
    std::unordered_map<uint32_t, size_t> byId;
    const SjAccount* find(uint32_t id) const {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : &accounts[it->second];
    }
};

// Reads the chart into memory once per builder. Rows without an ID or a code are left out, so
// find() gives null for a reference to such a row, as it does for ID 0.
SjChart sj_chart() {
    SjChart c;
    sj_walk("G_PERKIR", [&](const SjRecord& r, uint32_t recno) {
        SjAccount a;
        a.id = r.id("ID");
        if (a.id == 0 || r.text("KODE").empty()) return;
        a.golongan = r.whole("GOLONGAN");
        a.perkir1 = r.id("PERKIR_1");
        a.perkir2 = r.id("PERKIR_2");
        a.pcoctr = r.id("PCOCTR_ID");
        a.currency = uint16_t(r.id("MAUANG_ID"));
        a.multiCur = r.flag("MULTI_CUR");
        a.revalue = r.flag("TARIK_KURS");
        a.subledgers = r.flag("SUBLED");
        a.code = r.text("KODE");
        a.name = r.text("NAMA");
        // Taken from the raw field with its padding, so names are compared over the full field
        // width.
        a.nameKey = rt::upper(std::string(r.raw("NAMA")));
        a.recno = recno;
        c.byId.emplace(a.id, c.accounts.size());  // the first row of an ID wins, as a seek finds it
        c.accounts.push_back(std::move(a));
    });
    return c;
}

std::vector<int32_t> sj_divisions() {
    std::vector<int32_t> d;
    for (const LISTROW& r : LIST_DIVISI()) d.push_back(int32_t(r.second));
    // With no divisions listed, the builders still have to run once; division 0 stands in for the
    // list.
    if (d.empty()) d.push_back(0);
    return d;
}

// An amount of a currency in the base currency at the active month's rate (a
// missing rate gives 0; a result beyond the amount range too).
rt::Decimal sj_base(uint16_t currency, rt::Decimal amount) {
    try {
        return RET_NILAI2MU3EX2(currency, amount, GET_KURS_DEC(currency));
    } catch (...) {
        return rt::Decimal();
    }
}

// Two digits with a leading zero, for field names and journal numbers: 3 gives "03", 12 gives
// "12".
std::string sj_two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

Date sj_eom(int year, int month) { return Date::fromYmd(year, month, Date::daysInMonth(year, month)); }

// The field layout of a table definition as a server's fields.
std::vector<grid::FieldInfo> sj_fields(const TABLESTRUCTARRAY& s) {
    // Type and length are taken over from the table definition, with an empty type read as
    // character, so a view's server has the same columns as the table.
    std::vector<grid::FieldInfo> out;
    for (const FIELDDESC& f : s) out.push_back({rt::upper(f.name), f.type.empty() ? 'C' : f.type[0], f.len, f.dec});
    return out;
}

}  // namespace system_journal_parts

using namespace system_journal_parts;

// ---- Numbers and dates ----

std::string recurringNumber(const std::string& templateNumber, int month) {
    std::string base = templateNumber;
    while (!base.empty() && base.back() == ' ') base.pop_back();
    const std::string suffix = "#" + sj_two(month);
    // The number is held to 10 characters by shortening the template's part, never the month
    // suffix. "RENT-OFFICE" in March becomes "RENT-OF" plus "#03", that is "RENT-OF#03"; without
    // the cut the month could be lost in the field.
    if (base.size() + suffix.size() > 10) base.resize(10 - suffix.size());
    return base + suffix;
}

// A day the month does not have becomes its last day: 31 in April gives 30 April, and day 0 gives
// 30 April too. A month without days gives an empty date.
Date recurringDate(int day, int month, int year) {
    const int days = Date::daysInMonth(year, month);
    if (days == 0) return Date();
    if (day < 1 || day > days) day = days;
    return Date::fromYmd(year, month, day);
}

// Pads to two digits but does not limit the length: prefix "#FA" with 7 gives "#FA07", with 100
// gives "#FA100".
std::string counterNumber(const char* prefix, unsigned counter) {
    return std::string(prefix) + (counter < 10 ? "0" : "") + std::to_string(counter);
}

// ---- The view's servers ----

std::unique_ptr<BARRAYSERVER> BASJURNAL() {
    auto s = std::make_unique<BARRAYSERVER>(sj_fields(INITDB_JURNAL().TABLESTRUCT()));
    s->CREATEORDER(BARRAYSERVER::field_order_expression("ID"));
    s->CREATEORDER(BARRAYSERVER::field_order_expression("TANGGAL"));
    // The position is looked up once and captured by value, so the key function does not search
    // for the field by name for each row.
    const int no = s->FIELDPOS("NO");
    s->CREATEKEYORDER("Upper(NO)", [no](const BARRAYSERVER& srv, uint32_t recno) {
        return grid::Value(rt::upper(grid::str(srv.value_at(recno, no))));
    });
    // Order 1 is the first one created, here the ID; changing the sequence of the CREATEORDER
    // calls would change the view's starting order.
    s->SETORDER(1);
    return s;
}

std::unique_ptr<BARRAYSERVER> BASJURNALDETAIL() {
    auto s = std::make_unique<BARRAYSERVER>(sj_fields(INITDB_JURNEX().TABLESTRUCT()));
    s->CREATEORDER(BARRAYSERVER::field_order_expression("PERKIR_ID"));
    s->CREATEORDER(BARRAYSERVER::field_order_expression("JURNAL_ID"));
    // Here the first order is by account, not by journal; finding the lines of one journal needs
    // order 2.
    s->SETORDER(1);
    return s;
}

// Gives 0 when the server has no ID column or no rows, so the first journal built into an empty
// view gets ID 1.
uint64_t ViewJournalTarget::lastId() {
    // The highest ID, whatever order the view left current.
    const int pos = h_.FIELDPOS("ID");
    uint64_t last = 0;
    if (pos <= 0) return 0;
    // Goes by record number, reading with num_at, so neither the current order nor the current row
    // of the view matters or changes.
    for (uint32_t r = 1; r <= h_.LASTREC(); ++r) {
        const rt::Decimal v = h_.num_at(r, pos);
        if (v.sign() > 0) last = std::max(last, uint64_t(v.units() / rt::Decimal::kScale));
    }
    return last;
}

uint32_t ViewJournalTarget::header(uint64_t id, const SysHead& head) {
    // A refused append returns 0, which the builders take as a failure; record numbers start at 1,
    // so 0 cannot be a real row.
    if (!h_.APPEND()) return 0;
    h_.FIELDPUT("ID", grid::Value(rt::Decimal(int64_t(id))));
    h_.FIELDPUT("DIVISI_ID", grid::Value(rt::Decimal(head.division)));
    h_.FIELDPUT("NO", grid::Value(head.number));
    h_.FIELDPUT("TANGGAL", grid::Value(head.date));
    h_.FIELDPUT("CATATAN", grid::Value(head.note));
    // Sets the journal apart as one made by the program.
    h_.FIELDPUT("SISTEM", grid::Value(true));
    return h_.RECNO();
}

// The header is not needed here because division and date stand in the view's header row; the
// copy's version needs both for posting.
uint32_t ViewJournalTarget::line(uint64_t id, const SysHead&, const SysLine& l) {
    if (!l_.APPEND()) return 0;
    l_.FIELDPUT("JURNAL_ID", grid::Value(rt::Decimal(int64_t(id))));
    l_.FIELDPUT("PERKIR_ID", grid::Value(rt::Decimal(int64_t(l.account))));
    l_.FIELDPUT("SUBLED_ID", grid::Value(rt::Decimal(int64_t(l.subledger))));
    l_.FIELDPUT("PCOCTR_ID", grid::Value(rt::Decimal(int64_t(l.pcoctr))));
    l_.FIELDPUT("DEBET", grid::Value(l.debit));
    l_.FIELDPUT("MAUANG_ID", grid::Value(rt::Decimal(int64_t(l.currency))));
    l_.FIELDPUT("NILAI", grid::Value(l.amount));
    l_.FIELDPUT("NILAI_3", grid::Value(l.amount3));
    l_.FIELDPUT("CATATAN", grid::Value(l.note));
    return l_.RECNO();
}

// In a view the journals are dated at the end of the active month; in the report copy they take
// the end of the run's period instead.
Date ViewJournalTarget::periodEnd() const { return AKTIFEOM(); }

// ---- The report copy ----

Date CopyJournalTarget::periodEnd() const { return run_.DTANGGAL2; }

// The areas are looked up once, here, so both copies must already be open under these aliases when
// the target is made. If they are not, lastId(), header() and line() return 0.
CopyJournalTarget::CopyJournalTarget(ReportRun& run)
    : run_(run), h_(WorkAreas::global().find("GLJURNAL")), l_(WorkAreas::global().find("GLJURNEX")) {}

uint64_t CopyJournalTarget::lastId() {
    if (!h_) return 0;
    // Rows appended earlier must be in the file before the last ID is read, above all for the scan
    // below, which reads the table directly.
    h_->flush();
    // The last row in ID order; without the tag, a walk over the IDs.
    if (cdx_set_order(*h_, "ID")) {
        h_->goBottom();
        const rt::Decimal v = h_->eof() ? rt::Decimal() : h_->getDecimal(h_->fieldPos("ID"));
        // The order is taken off again and the area left on its last physical record, so the tag
        // does not stay active for the appends that follow.
        cdx_set_order(*h_, "");
        h_->goBottom();
        return v.sign() > 0 ? uint64_t(v.units() / rt::Decimal::kScale) : 0;
    }
    DbfTable& t = h_->table();
    const int f = t.fieldIndex("ID");
    if (f < 0) return 0;
    const DbfField& fd = t.fields()[size_t(f)];
    uint64_t last = 0;
    // Reads blocks of n records and steps through them by the record length. Deletion marks are
    // not tested, so the ID of a deleted row counts as used and is not given out again.
    t.scanRecords(1, t.recordCount(), [&](uint32_t, const uint8_t* rec, uint32_t n) {
        for (uint32_t k = 0; k < n; ++k, rec += t.recordLength()) {
            auto v = rt::Decimal::parse(std::string_view(reinterpret_cast<const char*>(rec + fd.offset), size_t(fd.length)));
            if (v && v->sign() > 0) last = std::max(last, uint64_t(v->units() / rt::Decimal::kScale));
        }
        return true;
    });
    return last;
}

// Appends the header row and returns its record number. An exception on the way is shown, clears
// the continue flag and gives 0, so both the builder and the steps after it stop.
uint32_t CopyJournalTarget::header(uint64_t id, const SysHead& head) {
    if (!h_) return 0;
    try {
        h_->append();
        h_->fieldPut("KONTRO", FieldValue(1.0));
        h_->putDecimal(h_->fieldPos("ID"), rt::Decimal(int64_t(id)));
        h_->fieldPut("DIVISI_ID", FieldValue(double(head.division)));
        h_->fieldPut("NO", FieldValue(head.number));
        h_->fieldPut("TANGGAL", FieldValue(head.date));
        // When the copy was made without its notes it has no CATATAN column, and the note goes to
        // the separate store instead, keyed by this row's record number.
        const bool held = h_->fieldPos("CATATAN") <= 0;  // the copy's notes held apart
        if (!held) h_->fieldPut("CATATAN", FieldValue(head.note));
        h_->fieldPut("SISTEM", FieldValue(true));
        // The row is written out before its note is stored under recno(), so the note refers to a
        // row that is in the file.
        h_->flush();
        if (held) heldfield::append(h_->table().path(), h_->recno(), ymd(head.date), head.note, id != 0);
        return h_->recno();
    } catch (const std::exception& e) {
        if (run_.showError) run_.showError(FAILURETEXT(e));
        run_.LCONTINUEPROCESS = false;
        return 0;
    }
}

// Writes the line to the file and then posts the same amounts into the balances in memory, which
// keeps the two in step. Account and subledger come from the line, division and date from the
// header. Returns 0 when either part fails.
uint32_t CopyJournalTarget::line(uint64_t id, const SysHead& head, const SysLine& l) {
    if (!l_) return 0;
    uint32_t recno = 0;
    try {
        l_->append();
        l_->putDecimal(l_->fieldPos("JURNAL_ID"), rt::Decimal(int64_t(id)));
        l_->fieldPut("PERKIR_ID", FieldValue(double(l.account)));
        l_->fieldPut("SUBLED_ID", FieldValue(double(l.subledger)));
        l_->fieldPut("PCOCTR_ID", FieldValue(double(l.pcoctr)));
        l_->fieldPut("DEBET", FieldValue(l.debit));
        l_->fieldPut("MAUANG_ID", FieldValue(double(l.currency)));
        l_->putDecimal(l_->fieldPos("NILAI"), l.amount);
        l_->putDecimal(l_->fieldPos("NILAI_3"), l.amount3);
        const bool held = l_->fieldPos("CATATAN") <= 0;  // the copy's notes held apart
        if (!held) l_->fieldPut("CATATAN", FieldValue(l.note));
        // The column is optional in the copy, so it is tested before it is written.
        if (l_->fieldPos("PCOCTR_EX") > 0) l_->putLogical(l_->fieldPos("PCOCTR_EX"), l.pcoctrEx);
        l_->flush();
        recno = l_->recno();
        if (held) heldfield::append(l_->table().path(), recno, ymd(head.date), l.note, id != 0);
    } catch (const std::exception& e) {
        if (run_.showError) run_.showError(FAILURETEXT(e));
        run_.LCONTINUEPROCESS = false;
        return 0;
    }
    TbLine t;
    t.account = l.account;
    t.division = head.division;
    t.subledger = l.subledger;
    t.date = ymd(head.date);
    t.debit = l.debit;
    // The balances work with scaled whole units, so the amounts are handed over exactly, without
    // going through a double.
    t.units = l.amount.units();
    t.units3 = l.amount3.units();
    // The journal ID has to be set before the line is posted, since TbLine itself does not carry
    // it.
    if (run_.balances()) run_.balances()->setJournal(id);
    if (!run_.postLine(t)) return 0;
    return recno;
}

bool CopyJournalTarget::balance(uint32_t account, int32_t division, uint32_t subledger, rt::Decimal& value,
                                rt::Decimal& value3) {
    // Both results are cleared first, so a caller may ignore the return value: a missing row then
    // simply reads as zero.
    value = value3 = rt::Decimal();
    TrialBalance* tb = run_.balances();
    if (!tb) return false;
    const long at = tb->find(account, division, subledger);
    if (at < 0) return false;
    const TbRow& r = tb->rows()[size_t(at)];
    // Credits count as negative: an opening balance of 100 with 50 debit and 30 credit gives 120.
    // The figures include system journals already posted by line(), so the order in which the
    // steps run affects the result.
    value = r.opening + r.debit - r.credit;
    value3 = r.opening3 + r.debit3 - r.credit3;
    return true;
}

bool CopyJournalTarget::keepGoing() {
    // Events run before the flag is read, so a cancel clicked during this very call takes effect
    // at once.
    if (run_.pump) run_.pump();
    return run_.LCONTINUEPROCESS;
}

void CopyJournalTarget::progress(const std::string& text) { run_.setProgress(text); }

// ---- Recurring journals ----

std::vector<RecurringTemplate> readRecurringTemplates() {
    // Reads the templates in one walk and hangs their lines on them in a second. Lines whose
    // template was left out, because it is not live or has no title, are dropped.
    std::vector<RecurringTemplate> out;
    std::unordered_map<uint32_t, size_t> at;
    sj_walk("G_JURREK", [&](const SjRecord& r, uint32_t) {
        if (r.text("JUDUL").empty()) return;
        RecurringTemplate t;
        t.id = r.id("ID");
        t.division = r.whole("DIVISI_ID");
        t.number = r.text("NO");
        t.day = r.whole("TANGGAL");
        t.note = r.text("CATATAN");
        t.automatic = r.flag("AUTO_JURN");
        t.firstMonth = r.whole("AUTO_JURN2");
        t.lastMonth = r.whole("AUTO_JURN3");
        out.push_back(std::move(t));
    });
    // The tag's order: by ID, rows of one ID in record order.
    std::stable_sort(out.begin(), out.end(), [](const RecurringTemplate& a, const RecurringTemplate& b) { return a.id < b.id; });
    // The positions are noted after the sort, since sorting moves the templates. emplace keeps the
    // first position of an ID, which is where the run of templates sharing that ID begins.
    for (size_t i = 0; i < out.size(); ++i) at.emplace(out[i].id, i);
    sj_walk("G_JURREX", [&](const SjRecord& r, uint32_t) {
        auto it = at.find(r.id("JURREK_ID"));
        if (it == at.end()) return;
        SysLine l;
        l.account = r.id("PERKIR_ID");
        l.subledger = r.id("SUBLED_ID");
        l.pcoctr = r.id("PCOCTR_ID");
        l.debit = r.flag("DEBET");
        l.currency = uint16_t(r.id("MAUANG_ID"));
        l.amount = r.dec("NILAI");
        l.amount3 = r.dec("NILAI_3");
        l.note = r.text("CATATAN");
        l.pcoctrEx = true;
        // Every template of that ID takes the line, as a seek on each of them would.
        for (size_t i = it->second; i < out.size() && out[i].id == it->first; ++i) out[i].lines.push_back(l);
    });
    return out;
}

// Writes one journal for each template due in the month. Returns false when cancelled or when a
// row could not be written; rows written before that stay.
bool buildRecurring(SysJournalTarget& target, const std::vector<RecurringTemplate>& templates, int month, int year) {
    uint64_t last = target.lastId();
    size_t count = 0;
    for (const RecurringTemplate& t : templates) {
        if (!target.keepGoing()) return false;
        ++count;
        if (target.reportCopy()) target.progress(progressText(count, templates.size()));
        if (!t.dueIn(month)) continue;
        // The ID is raised after the due test, so templates that are not due leave no gaps: with
        // last ID 40 and the first and third of three templates due, the journals get 41 and 42.
        ++last;
        const SysHead h{t.division, recurringNumber(t.number, month), recurringDate(t.day, month, year), t.note};
        if (!target.header(last, h)) return false;
        for (const SysLine& l : t.lines)
            if (!target.line(last, h, l)) return false;
    }
    return true;
}

bool CREATEJURNAL_JURREK(BARRAYSERVER& headers, BARRAYSERVER& lines, const Date& end) {
    // The journals belong to the active month, so a view ending before that month begins gets none
    // of them.
    if (end < AKTIFBOM()) return true;
    ViewJournalTarget target(headers, lines);
    const DBKONTRO& k = DBKONTROGET();
    buildRecurring(target, readRecurringTemplates(), k.WAKTIFBULAN, k.WAKTIFTAHUN);
    return true;
}

// The report step for recurring journals. It returns the continue flag, so a period ending before
// the active month counts as done, while copies that are not open clear the flag and end the
// chain.
bool CREATEJURNALREKURENSIAUTO(ReportRun& run) {
    if (!run.LCONTINUEPROCESS) return false;
    if (run.DTANGGAL2 < AKTIFBOM()) return run.LCONTINUEPROCESS;
    CopyJournalTarget target(run);
    if (!target.ready()) return run.LCONTINUEPROCESS = false;
    const DBKONTRO& k = DBKONTROGET();
    const std::vector<RecurringTemplate> templates = readRecurringTemplates();
    buildRecurring(target, templates, k.WAKTIFBULAN, k.WAKTIFTAHUN);
    // Without templates the loop never reports progress, so the step row is given its text here.
    if (templates.empty() && run.LCONTINUEPROCESS) run.setProgress(progressText(0, 0));
    return run.LCONTINUEPROCESS;
}


// ---- Inventory values ----

namespace {

// Index 0 is January, index 11 December.
struct SjInvRow {
    rt::Decimal values[12];
};

// The month-end values of G_PERINV by (account, division): the first live row of a
// key, as a seek under PERKIR_DIV finds it.
std::map<std::pair<uint32_t, int32_t>, SjInvRow> sj_inventory_values() {
    std::map<std::pair<uint32_t, int32_t>, SjInvRow> out;
    sj_walk("G_PERINV", [&](const SjRecord& r, uint32_t) {
        const auto key = std::make_pair(r.id("PERKIR_ID"), r.whole("DIVISI_ID"));
        if (out.count(key)) return;
        SjInvRow row;
        // The twelve columns are S_AKH_01 to S_AKH_12, so month m lands at index m - 1.
        for (int m = 1; m <= 12; ++m) row.values[m - 1] = r.dec("S_AKH_" + sj_two(m));
        out.emplace(key, row);
    });
    return out;
}

// The live inventory accounts (group 1) by upper-cased name and currency.
std::vector<const SjAccount*> sj_inventory_accounts(const SjChart& chart) {
    std::vector<const SjAccount*> out;
    for (const SjAccount& a : chart.accounts)
        if (a.golongan == 1) out.push_back(&a);
    std::stable_sort(out.begin(), out.end(), [](const SjAccount* a, const SjAccount* b) {
        if (a->nameKey != b->nameKey) return a->nameKey < b->nameKey;
        return a->currency < b->currency;
    });
    return out;
}

}  // namespace

// Takes the opening value out of each inventory account and puts the month's closing value in.
// With 500 at the start and 300 at the end: the account is credited 500 against a debit to
// perkir1, then debited 300 against a credit to perkir2. It ends at 300 and the difference of 200
// remains as cost.
bool buildInventory(SysJournalTarget& target, int month, std::vector<InventoryEntry>* opening,
                    std::vector<InventoryEntry>* closing) {
    const SjChart chart = sj_chart();
    const auto values = sj_inventory_values();
    const std::vector<const SjAccount*> accounts = sj_inventory_accounts(chart);
    const std::vector<int32_t> divisions = sj_divisions();
    const bool copy = target.reportCopy();
    const std::string note = kv::english() ? "Inventory Balances" : "Saldo Persediaan";
    const std::string number = "#INV" + sj_two(month);
    // One journal per division; an id of 0 means its header is not written yet. It is created at
    // the first account with a value, so divisions without inventory get no empty journal.
    struct Slot {
        int32_t division;
        uint64_t id = 0;
    };
    std::vector<Slot> slots;
    for (int32_t d : divisions) slots.push_back({d, 0});
    uint64_t last = target.lastId();
    size_t count = 0;
    for (const SjAccount* acc : accounts) {
        if (!target.keepGoing()) return false;
        ++count;
        if (copy) target.progress(progressText(count, accounts.size()));
        if (acc->perkir1 == 0 && acc->perkir2 == 0) continue;
        for (Slot& slot : slots) {
            rt::Decimal prev, prev3, cur, cur3;
            auto it = values.find({acc->id, slot.division});
            if (copy) {
                // The copy takes the opening value from the balances in memory, on subledger 0. A
                // missing row leaves prev and prev3 at zero.
                target.balance(acc->id, slot.division, 0, prev, prev3);
            } else if (month <= 1) {
                const DBPERKIRAWAL o = PERKIR_GETSALDOAWAL(slot.division, 0, acc->id, false);
                prev = rt::Decimal::from_double(o.FSALDOAWAL);
                prev3 = rt::Decimal::from_double(o.FSALDOAWAL3);
            } else {
                // The month before is at index month - 2: for March (3) that is index 1, February.
                // January has no such entry, which is why it takes the opening balance above.
                prev = it == values.end() ? rt::Decimal() : it->second.values[month - 2];
                prev3 = sj_base(acc->currency, prev);
            }
            if (month >= 1 && month <= 12 && it != values.end()) cur = it->second.values[month - 1];
            cur3 = sj_base(acc->currency, cur);
            // The lines of a view carry no centre; the entries for the inventory lists below carry
            // the account's centre in both cases.
            const uint32_t centre = copy ? acc->pcoctr : 0;
            InventoryEntry first{slot.division, acc->perkir1, acc->pcoctr, true, {}, {}, 0};
            InventoryEntry second{slot.division, acc->perkir2, acc->pcoctr, false, {}, {}, 0};
            const bool any = !prev.is_zero() || !prev3.is_zero() || !cur.is_zero() || !cur3.is_zero();
            SysHead h{slot.division, number, target.periodEnd(), note};
            if (any && slot.id == 0) {
                slot.id = ++last;
                if (!target.header(slot.id, h)) return false;
            }
            // Lines whose amount would be negative go to the other side, so the
            // amounts stay above zero and the journal balances all the same.
            auto put = [&](uint32_t account, bool debit, rt::Decimal v, rt::Decimal v3, uint32_t pc) -> uint32_t {
                SysLine l;
                l.account = account;
                // The base amount decides the side, and the currency amount only when the base
                // amount is zero. A credit of -50 is written as a debit of 50.
                l.debit = v3.sign() < 0 || (v3.is_zero() && v.sign() < 0) ? !debit : debit;
                l.currency = acc->currency;
                l.amount = v.abs();
                l.amount3 = v3.abs();
                l.pcoctr = pc;
                l.note = note;
                l.pcoctrEx = false;
                return target.line(slot.id, h, l);
            };
            if (!prev.is_zero()) {
                // The list entry holds the base value in both amounts. When there is no opening
                // value, the entry keeps zero amounts and a lineRecno of 0.
                first.amount = first.amount3 = prev3;
                if (!put(acc->id, false, prev, prev3, 0)) return false;
                first.lineRecno = put(acc->perkir1, true, prev3, prev3, centre);
                if (!first.lineRecno) return false;
            }
            if (!cur.is_zero()) {
                second.amount = second.amount3 = cur3;
                second.lineRecno = put(acc->perkir2, false, cur3, cur3, centre);
                if (!second.lineRecno) return false;
                if (!put(acc->id, true, cur, cur3, 0)) return false;
            }
            if (opening) {
                auto same = [&](const InventoryEntry& e) {
                    return e.division == first.division && e.costAccount == first.costAccount && e.pcoctr == first.pcoctr;
                };
                // An entry with the same division, cost account and centre stays as it is, so the
                // opening list keeps the first one met.
                if (std::none_of(opening->begin(), opening->end(), same)) opening->push_back(first);
            }
            if (closing) {
                auto it2 = std::find_if(closing->begin(), closing->end(), [&](const InventoryEntry& e) {
                    return e.division == second.division && e.costAccount == second.costAccount && e.pcoctr == second.pcoctr;
                });
                if (it2 == closing->end()) closing->push_back(second);
                else *it2 = second;
            }
        }
    }
    return true;
}

bool CREATEJURNAL_STOCK(BARRAYSERVER& headers, BARRAYSERVER& lines) {
    ViewJournalTarget target(headers, lines);
    buildInventory(target, DBKONTROGET().WAKTIFBULAN, nullptr, nullptr);
    return true;
}

// Adds up, in base currency, the opening values of inventory accounts whose value for the month is
// zero, without writing a journal. For February, 500 at the end of January and 0 now adds 500;
// with 300 now it adds nothing. Gives 0 for a month outside 1 to 12 or when LPERSBULANAN is off.
rt::Decimal INVENTORYWRITEOFF(int month) {
    rt::Decimal out;
    if (month < 1 || month > 12 || !DBKONTROGET().LPERSBULANAN) return out;
    const SjChart chart = sj_chart();
    const auto values = sj_inventory_values();
    const std::vector<int32_t> divisions = sj_divisions();
    for (const SjAccount* acc : sj_inventory_accounts(chart)) {
        if (acc->perkir1 == 0 && acc->perkir2 == 0) continue;
        for (int32_t division : divisions) {
            auto it = values.find({acc->id, division});
            const rt::Decimal cur = it == values.end() ? rt::Decimal() : it->second.values[month - 1];
            if (!cur.is_zero()) continue;
            rt::Decimal prev3;
            if (month == 1) {
                // In January the opening balance is asked for even when the account has no
                // G_PERINV row; in later months a missing row means there is no earlier value
                // either.
                prev3 = rt::Decimal::from_double(PERKIR_GETSALDOAWAL(division, 0, acc->id, false).FSALDOAWAL3);
            } else if (it != values.end()) {
                prev3 = sj_base(acc->currency, it->second.values[month - 2]);
            }
            // Absolute values are added, so a negative opening value raises the total instead of
            // offsetting another account.
            out += prev3.abs();
        }
    }
    return out;
}

bool CREATEJURNALPERSEDIAAN(ReportRun& run) {
    if (!run.LCONTINUEPROCESS) return false;
    if (run.DTANGGAL2 < AKTIFBOM() || !DBKONTROGET().LPERSBULANAN) return run.LCONTINUEPROCESS;
    CopyJournalTarget target(run);
    if (!target.ready()) return run.LCONTINUEPROCESS = false;
    // The two lists are filled in the run itself, where they remain for the later steps after this
    // target is gone.
    buildInventory(target, DBKONTROGET().WAKTIFBULAN, &run.AJURNALPERSAWAL, &run.AJURNALPERSAKHIR);
    return run.LCONTINUEPROCESS;
}

// ---- Exchange differences ----

bool buildExchangeDifferences(SysJournalTarget& target, int month) {
    const SjChart chart = sj_chart();
    std::vector<const SjAccount*> accounts;
    for (const SjAccount& a : chart.accounts) accounts.push_back(&a);
    std::stable_sort(accounts.begin(), accounts.end(), [](const SjAccount* a, const SjAccount* b) { return a->id < b->id; });
    std::unordered_map<uint32_t, std::vector<uint32_t>> subledgers;
    sj_walk("G_SUBLED", [&](const SjRecord& r, uint32_t) {
        const uint32_t acc = r.id("PERKIR_ID");
        // Subledger rows without an account are left out; the others are grouped so each account
        // finds its own without another walk.
        if (acc) subledgers[acc].push_back(r.id("ID"));
    });
    const uint32_t difference = DBKONTROGET().DWPERSEKURS;
    const bool english = kv::english();
    const std::string note = english ? "Different Currency Rate" : "Penarikan Selisih Kurs";
    const int baseDecimals = MU_ROUNDVALUE();
    struct Slot {
        int32_t division;
        uint64_t id = 0;
    };
    std::vector<Slot> slots;
    for (int32_t d : sj_divisions()) slots.push_back({d, 0});
    uint64_t last = target.lastId();
    size_t count = 0;
    for (const SjAccount* acc : accounts) {
        if (!target.keepGoing()) return false;
        ++count;
        target.progress(progressText(count, accounts.size()));
        // Currency 1 is the base currency and has no difference. Of the others, those marked for
        // revaluation and accepted by PERKIR_NERACA go on.
        if (acc->currency == 1 || !acc->revalue || !PERKIR_NERACA(acc->code)) continue;
        const rt::Decimal rate = GET_KURS_DEC(acc->currency);
        // An account without subledgers is valued as a whole under subledger 0. One that has them
        // is valued per subledger, and if none are listed the empty list means nothing is booked.
        std::vector<uint32_t> subs = {0};
        if (acc->subledgers) {
            auto it = subledgers.find(acc->id);
            subs = it == subledgers.end() ? std::vector<uint32_t>{} : it->second;
        }
        for (Slot& slot : slots) {
            for (uint32_t sub : subs) {
                rt::Decimal value, book3;
                target.balance(acc->id, slot.division, sub, value, book3);
                rt::Decimal revalued;
                try {
                    revalued = RET_NILAI2MU3EX2(acc->currency, value, rate);
                } catch (...) {
                    // A balance that cannot be converted is left as it stands and the rest go on.
                    continue;
                }
                // Rounded to the decimals of the base currency before the zero test, so a
                // remainder of 0.004 at two decimals writes no journal.
                const rt::Decimal diff = (revalued - book3).round(baseDecimals);
                if (diff.is_zero()) continue;
                const SysHead h{slot.division, "~RATE" + sj_two(month), target.periodEnd(), note};
                if (slot.id == 0) {
                    slot.id = ++last;
                    if (!target.header(slot.id, h)) return false;
                }
                SysLine one;
                one.account = acc->id;
                one.subledger = sub;
                one.debit = diff.sign() > 0;
                one.currency = acc->currency;
                // Only the base amount is set; the amount in the account's own currency stays at
                // its default, because a new rate changes the worth of the balance and not the
                // balance itself.
                one.amount3 = diff.abs();
                one.note = note;
                if (!target.line(slot.id, h, one)) return false;
                SysLine two;
                two.account = difference;
                two.debit = !one.debit;
                two.currency = 1;
                two.amount = two.amount3 = diff.abs();
                // The account name goes into the note because the difference account collects
                // lines from many accounts.
                two.note = note + ": " + acc->name;
                if (!target.line(slot.id, h, two)) return false;
            }
        }
    }
    return true;
}

bool CREATEJURNALSELISIHKURS(ReportRun& run) {
    if (!run.LCONTINUEPROCESS) return false;
    if (run.DTANGGAL2 < AKTIFBOM()) return run.LCONTINUEPROCESS;
    CopyJournalTarget target(run);
    if (!target.ready()) return run.LCONTINUEPROCESS = false;
    buildExchangeDifferences(target, DBKONTROGET().WAKTIFBULAN);
    return run.LCONTINUEPROCESS;
}

// ---- Fixed assets ----

struct FixedAssetJournals::Impl {
    SysJournalTarget& target;
    Date from, to;
    SjChart chart;
    Date bom, eom, yearStart;
    std::string activePeriod;
    unsigned counter = 0;
    uint64_t last = 0;
    bool english = false;
    struct Group {
        uint32_t division = 0, pcoctr = 0, account = 0;
        Date period;
        rt::Decimal value, accumulated, depreciation;
        rt::Decimal catchUp;  // depreciation of months before the asset was entered
    };
    std::vector<Group> groups;

    explicit Impl(SysJournalTarget& t) : target(t) {}

    // A date must lie in the active month and also within from and to, where an empty limit is
    // open. An empty date is never in range, so an asset without a sale date is not taken as sold.
    bool inRange(const Date& d) const {
        if (d.empty() || d < bom || d > eom) return false;
        if (!from.empty() && d < from) return false;
        if (!to.empty() && d > to) return false;
        return true;
    }
    // Finds or adds the group for division, centre, account and month. The reference is good until
    // the next call, because adding a group may move the vector.
    Group& group(const PENYUSUTANAT& s, const Date& period) {
        for (Group& g : groups)
            if (g.division == s.DWDIVISIID && g.pcoctr == s.DWPCOCTRID && g.account == s.DWPERKIR1 && g.period == period)
                return g;
        groups.push_back({s.DWDIVISIID, s.DWPCOCTRID, s.DWPERKIR1, period, {}, {}, {}, {}});
        return groups.back();
    }
    // An asset account needs group 3 and both counter accounts; without one of them there would be
    // no account for the other side of the depreciation.
    static bool qualifies(const SjAccount* a) { return a && a->golongan == 3 && a->perkir1 && a->perkir2; }

    // Writes a line with a signed amount: a negative one goes to the other side.
    bool signedLine(uint64_t id, const SysHead& h, SysLine l, rt::Decimal v, rt::Decimal v3, bool debitWhenPositive) {
        // Same rule as for inventory: the base amount decides the side, the currency amount only
        // when the base amount is zero.
        const bool negative = v3.sign() < 0 || (v3.is_zero() && v.sign() < 0);
        l.debit = negative ? !debitWhenPositive : debitWhenPositive;
        l.amount = v.abs();
        l.amount3 = v3.abs();
        return target.line(id, h, l) != 0;
    }

    // Books an asset out. Cost 1,000, depreciation so far 600, sold for 450: credit asset 1,000,
    // debit perkir1 600, debit proceeds 450. The result is 1,000 - 600 - 450 = -50, a gain,
    // credited to DWPERKIR2, and both sides come to 1,050. Without a sale the whole 400 is a loss.
    void leaving(const PENYUSUTANAT& s, bool sale) {
        const SjAccount* acc = chart.find(s.DWPERKIR1);
        if (!qualifies(acc)) return;
        rt::Decimal p = s.FNILAIBELI, a;
        // The last schedule entry has the latest value and accumulated depreciation. Without a
        // schedule the purchase price is used with no depreciation.
        if (!s.ANILAI.empty()) {
            p = s.ANILAI.back();
            a = s.AAKUMPENY.back();
        }
        const uint16_t cur = acc->currency;
        const rt::Decimal p3 = sj_base(cur, p), a3 = sj_base(cur, a);
        const SjAccount* acc2 = chart.find(s.DWPERKIR2);
        const uint16_t cur2 = acc2 ? acc2->currency : 1;
        const bool inOwnCurrency = cur2 != 1 || (acc2 && acc2->multiCur);
        ++counter;
        SysHead h{int32_t(s.DWDIVISIID), counterNumber("#FA", counter), sale ? s.DTANGGALJUAL : s.DTANGGALOUT, {}};
        if (sale)
            h.note = s.CNAMA + (english ? " sold to " : " jual kepada ") + s.CJUALKEPADA;
        else
            h.note = s.CNAMA + " " + s.COUTKETERANGAN;
        const uint64_t id = ++last;
        if (!target.header(id, h)) return;
        SysLine base;
        base.note = h.note;
        SysLine l1 = base;
        l1.account = acc->id;
        l1.currency = cur;
        if (!signedLine(id, h, l1, p, p3, false)) return;
        // The copy leaves out a line of zero, as for an asset that was never depreciated; the view
        // shows it.
        if (!target.reportCopy() || !a.is_zero() || !a3.is_zero()) {
            SysLine l2 = base;
            l2.account = acc->perkir1;
            l2.currency = cur;
            if (!signedLine(id, h, l2, a, a3, true)) return;
        }
        // When the result account takes foreign amounts the result is kept in the asset's
        // currency, otherwise in base currency; the base result is always worked out beside it.
        rt::Decimal r = inOwnCurrency ? p - a : p3 - a3;
        rt::Decimal r3 = p3 - a3;
        if (sale && s.DWPERKIR3 != 0) {
            SysLine l3 = base;
            l3.account = s.DWPERKIR3;
            l3.subledger = s.DWSUBLED3;
            l3.currency = s.WMAUANGID;
            if (!signedLine(id, h, l3, s.FNILAI, s.FNILAI3, true)) return;
            // Only proceeds that were booked enter the gain or loss.
            r -= s.FNILAI;
            r3 -= s.FNILAI3;
        }
        if (!r.is_zero() || !r3.is_zero()) {
            SysLine l4 = base;
            l4.account = s.DWPERKIR2;
            l4.pcoctr = s.DWPCOCTRID;
            l4.currency = cur2;
            // A loss (base result above 0) is a debit, a gain a credit.
            l4.debit = r3.sign() > 0;
            l4.amount = r.abs();
            l4.amount3 = r3.abs();
            target.line(id, h, l4);
        }
    }
};

// Chart, month limits and last ID are read once for all assets. IDs are counted on from here until
// finish(), so nothing else may add journals to the same target in between, or IDs would be given
// twice.
FixedAssetJournals::FixedAssetJournals(SysJournalTarget& target, const Date& from, const Date& to)
    : d_(std::make_unique<Impl>(target)) {
    d_->from = from;
    d_->to = to;
    d_->chart = sj_chart();
    d_->bom = AKTIFBOM();
    d_->eom = AKTIFEOM();
    d_->yearStart = AKTIFAWALTAHUNEX();
    const DBKONTRO& k = DBKONTROGET();
    // Year and two-digit month, as in "202404", the form in which asset() expects the entry
    // period.
    d_->activePeriod = std::to_string(k.WAKTIFTAHUN) + sj_two(k.WAKTIFBULAN);
    d_->last = target.lastId();
    d_->english = kv::english();
}

FixedAssetJournals::~FixedAssetJournals() = default;

void FixedAssetJournals::asset(const PENYUSUTANAT& s, const std::string& entered) {
    Impl& d = *d_;
    // Earlier months are caught up only in the month the asset was entered; in later months they
    // would be booked a second time.
    const bool catchUp = !entered.empty() && entered == d.activePeriod;
    rt::Decimal earlier;
    for (size_t k = 0; k < s.APERIODE.size(); ++k) {
        const std::string& p = s.APERIODE[k];
        // Periods are year and month in six digits; a shorter text cannot be split and is passed
        // over.
        if (p.size() < 6) continue;
        const Date me = sj_eom(std::stoi(p.substr(0, 4)), std::stoi(p.substr(4, 2)));
        if (d.inRange(me)) {
            Impl::Group& g = d.group(s, me);
            // The schedule's arrays run in parallel, so one index k serves the period and its
            // amounts.
            g.value += s.ANILAI[k];
            g.accumulated += s.AAKUMPENY[k];
            g.depreciation += s.APENYUSUTAN[k];
        } else if (catchUp && me < d.bom && me >= d.yearStart) {
            // Months of this book year before the asset was entered: never journalled.
            earlier += s.APENYUSUTAN[k];
        }
    }
    // Gathers the earlier months into the active month's group. Active month April, asset entered
    // in April, 100 a month since January: April gives 100 as depreciation, and January to March
    // give 300 as catch-up.
    if (!earlier.is_zero() && d.inRange(d.eom)) d.group(s, d.eom).catchUp += earlier;
    // DWPERKIR2 takes the gain or loss, so without it no disposal is booked.
    if (s.DWPERKIR2 != 0 && d.inRange(s.DTANGGALOUT)) d.leaving(s, false);
    if (s.DWPERKIR2 != 0 && d.inRange(s.DTANGGALJUAL)) d.leaving(s, true);
}

// Writes one depreciation journal per group, oldest month first. Call it once after the last
// asset(), since the groups are complete only then.
void FixedAssetJournals::finish() {
    Impl& d = *d_;
    std::stable_sort(d.groups.begin(), d.groups.end(),
                     [](const Impl::Group& a, const Impl::Group& b) { return a.period < b.period; });
    // The disposals have used the counter for their #FA numbers; the #DEPR numbers start at 01
    // again. The IDs are not reset and go on.
    d.counter = 0;
    const bool copy = d.target.reportCopy();
    for (size_t k = 0; k < d.groups.size(); ++k) {
        const Impl::Group& g = d.groups[k];
        d.target.keepGoing();
        if (copy)
            d.target.progress((d.english ? "Depreciation Journal: " : "Jurnal Penyusutan: ") +
                              progressText(k + 1, d.groups.size()));
        const SjAccount* acc = d.chart.find(g.account);
        if (!Impl::qualifies(acc)) continue;
        // The group's total is converted once and used for both lines, so debit and credit are
        // equal in base currency whatever the rounding.
        const rt::Decimal d3 = sj_base(acc->currency, g.depreciation);
        ++d.counter;
        const SysHead h{int32_t(g.division), counterNumber("#DEPR", d.counter), copy ? g.period : d.eom,
                        (d.english ? "Depreciation: " : "Penyusutan: ") + acc->name};
        const uint64_t id = ++d.last;
        if (!d.target.header(id, h)) return;
        SysLine l1;
        l1.account = acc->perkir1;
        l1.currency = acc->currency;
        l1.note = h.note;
        SysLine l2 = l1;
        l2.account = acc->perkir2;
        l2.pcoctr = g.pcoctr;
        if (!d.signedLine(id, h, l1, g.depreciation, d3, false)) return;
        if (!d.signedLine(id, h, l2, g.depreciation, d3, true)) return;
        if (!g.catchUp.is_zero()) {
            const rt::Decimal c3 = sj_base(acc->currency, g.catchUp);
            const std::string note = (d.english ? "Depreciation before entry: " : "Penyusutan sebelum input: ") + acc->name;
            // The catch-up goes into the same journal as two more lines with a note of their own,
            // so it can be told from the month's depreciation.
            l1.note = l2.note = note;
            if (!d.signedLine(id, h, l1, g.catchUp, c3, false)) return;
            if (!d.signedLine(id, h, l2, g.catchUp, c3, true)) return;
        }
    }
    d.groups.clear();
}

namespace {

// The live assets with a purchase date in purchase-date order (the tag TGL_BELI),
// each handed over with its record read into the area.
template <class F>
bool sj_assets(F&& fn) {
    WorkArea* a = WorkAreas::global().find("G_AKTTTP");
    if (!a) return true;
    // Record numbers are collected and sorted first, because the callback works on the area itself
    // and moves it from record to record.
    std::vector<std::pair<Date, uint32_t>> order;
    sj_walk("G_AKTTTP", [&](const SjRecord& r, uint32_t recno) { order.push_back({r.date("TGL_BELI"), recno}); });
    std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    const uint32_t kept = a->eof() ? 0 : a->recno();
    bool go = true;
    for (const auto& [date, recno] : order) {
        a->goTo(recno);
        if (!fn(*a, date)) {
            go = false;
            break;
        }
    }
    if (kept) a->goTo(kept);
    else a->goBottom(), a->skip(1);
    return go;
}

}  // namespace

bool CREATEJURNAL_AKTTTP(BARRAYSERVER& headers, BARRAYSERVER& lines, const Date& end) {
    ViewJournalTarget target(headers, lines);
    // Both limits are left empty, so the active month alone decides what is journalled.
    FixedAssetJournals fa(target, Date(), Date());
    sj_assets([&](WorkArea& a, const Date&) {
        const AKTTTPRECORD rec = read_aktttp_record(a);
        fa.asset(PENYUSUTANHITUNG(rec, depreciation_lookup(rec), end), rt::alltrim(kvset::str(a, "INPUT")));
        return true;
    });
    fa.finish();
    return true;
}

bool CREATEJURNALAKTTTP(ReportRun& run) {
    if (!run.LCONTINUEPROCESS) return false;
    CopyJournalTarget target(run);
    if (!target.ready()) return run.LCONTINUEPROCESS = false;
    // No test against the active month is needed before this: for a period that ends earlier,
    // inRange() turns down each date and nothing is booked.
    FixedAssetJournals fa(target, run.DTANGGAL1, run.DTANGGAL2);
    uint64_t count = 0;
    WorkArea* area = WorkAreas::global().find("G_AKTTTP");
    // Counts all records of the table, so the progress can end below the total when some of them
    // are not live.
    const uint64_t total = area ? area->lastRec() : 0;
    sj_assets([&](WorkArea& a, const Date& bought) {
        if (!target.keepGoing()) return false;
        ++count;
        target.progress(progressText(count, total));
        // An asset bought after the period is skipped before its depreciation is worked out, but
        // it still counts in the progress.
        if (bought > run.DTANGGAL2) return true;
        const AKTTTPRECORD rec = read_aktttp_record(a);
        fa.asset(PENYUSUTANHITUNG(rec, depreciation_lookup(rec), run.DTANGGAL2), rt::alltrim(kvset::str(a, "INPUT")));
        return true;
    });
    fa.finish();
    return run.LCONTINUEPROCESS;
}

}  // namespace period
