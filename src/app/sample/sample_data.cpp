/*
 * Fills a data folder with a worked company, using the program's own save, close and pay routines
 * so that the stored rows come out as they would from the windows. SAMPLEDATAFILL swaps in a user,
 * rights and current folder, opens the data set, lets fill do the work and puts the previous state
 * back whether or not it succeeded. The fill first stores what the months rely on (dollar rates,
 * extra accounts, employees, opening balances, budget), then books month after month, with a month
 * close between two of them. Taxes withheld in one month are carried along and paid in the next.
 * Each step answers a bool, and the first failure ends the run; what was stored before it is not
 * undone here.
 */
#include "app/sample/sample_data.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "app/opendataset.h"
#include "app/sampledata.h"
#include "db/access/dbserver.h"
#include "db/access/workareas.h"
#include "db/access/tablesets.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_tables.h"
#include "db/upgrade/dbfolderhold.h"
#include "gui/grid/bdbserver.h"
#include "gui/window/progress.h"
#include "ledger/accounts/account_rules.h"
#include "ledger/accounts/opening_balances.h"
#include "ledger/assets/asset_store.h"
#include "ledger/currency/kursma_rules.h"
#include "ledger/journal/basjurnalrincian.h"
#include "ledger/journal/journal_save.h"
#include "ledger/ledger/budget_entry.h"
#include "ledger/ledger/perinv_entry.h"
#include "ledger/period/close/pack_tables.h"
#include "ledger/period/close/period_change.h"
#include "payroll/basgajian.h"
#include "payroll/month_snapshot.h"
#include "payroll/bdbkaryaw.h"
#include "payroll/employee_store.h"
#include "payroll/pay_entry_store.h"
#include "payroll/pay_tables.h"
#include "payroll/pph21_rules.h"
#include "payroll/slip4_store.h"
#include "payroll/slip_kinds.h"
#include "payroll/slip_search.h"
#include "payroll/slip_store.h"
#include "payroll/slip_tax.h"
#include "platform/gui/waitpointer.h"
#include "platform/gui/window.h"
#include "platform/runtime/own_file.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/folders.h"
#include "util/datafiles.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/names.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/workstation.h"

namespace sample {

namespace {

using rt::Decimal;

// The language is looked up at each call, so a text follows the setting of that moment. Both
// versions are built before one is picked.
std::string say(const std::string& indonesian, const std::string& english) {
    return kv::english() ? english : indonesian;
}

// Always answers false, so that a caller can report and fail in one expression: `return
// refuse(...)`, or `ok || refuse(...)`, where the message appears only if ok is false.
bool refuse(const OBJECT* owner, const std::string& indonesian, const std::string& english) {
    BOXERROR(owner, say("Contoh data tidak bisa dibuat: ", "The sample data could not be made: ") +
                        say(indonesian, english));
    return false;
}

// The US dollar's rate of a month of the sample's year.
Decimal usd_rate(int month) { return Decimal(16000 + 50 * month); }

// The IDs of the chart's accounts by code (the chart of a new data set: a few dozen
// rows, read once).
std::map<std::string, uint32_t> account_ids() {
    // A code that occurs twice keeps the ID of the later record, as each assignment overwrites the
    // one before.
    std::map<std::string, uint32_t> ids;
    WorkArea& p = kvset::need("G_PERKIR");
    // The work area is shared with the rest of the program, so its record position is noted here
    // and put back after the scan.
    const uint32_t keep = p.recno();
    for (uint32_t r = 1; r <= p.lastRec(); ++r) {
        p.goTo(r);
        // Rows marked as deleted, and rows that carry a TGL_HAPUS date, are left out; a code found
        // only on such a row counts as unknown to the chart.
        if (p.deleted() || !kvset::date(p, "TGL_HAPUS").empty()) continue;
        ids[kvset::trimmed(p, "KODE")] = static_cast<uint32_t>(kvset::num(p, "ID"));
    }
    // A position outside the records, as in an empty table or past its end, is not gone back to.
    if (keep >= 1 && keep <= p.lastRec()) p.goTo(keep);
    return ids;
}

// The period of the open data set.
struct Period {
    // Both stay 0 until SAMPLEDATAFILL sets them from the control data; day() needs a real year
    // and month.
    int year = 0, month = 0;
    Date day(int d) const {
        // The length of the month is the distance between its first day and the first of the next
        // month; for December that is 1 January of the following year. A day past the end becomes
        // the last day: day(31) in February 2025 gives the 28th. Days below 1 are not adjusted.
        const int last = Date::fromYmd(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1).julian() -
                         Date::fromYmd(year, month, 1).julian();
        return Date::fromYmd(year, month, std::min(d, last));
    }
};

// Needs the month rows to exist, so KURSMAMAKEMONTHS comes first; the rows of the dollar are then
// given the rate of their own month, for example 16,150 for March.
bool add_rates(const OBJECT* owner) {
    DBSERVER rates(RET_DIR_DB() + "\\G_KURSMA.DU2", true, false, "SMPKURSMA");
    if (!rates.USED()) return refuse(owner, "tabel kurs tidak bisa dibuka.", "the rate table cannot be opened.");
    // The dollar's MAUANG_ID. The journal lines in book_month use the same 2 as their currency,
    // and 1 for the rupiah.
    const uint16_t usd = 2;
    if (!KURSMAMAKEMONTHS(owner, rates, usd).ok)
        return refuse(owner, "bulan-bulan kurs US Dollar.", "the US dollar's months.");
    // The record numbers are collected before anything is saved, so the walk with SKIP does not
    // depend on where a save leaves the record position.
    std::vector<std::pair<uint32_t, int>> months;
    for (bool ok = rates.GOTOP(); ok && !rates.EOF_(); ok = rates.SKIP(1)) {
        const FieldValue idValue = rates.FIELDGET("MAUANG_ID"), monthValue = rates.FIELDGET("BULAN");
        const auto* id = std::get_if<double>(&idValue);
        const auto* m = std::get_if<double>(&monthValue);
        // A row whose MAUANG_ID or BULAN does not read as a number is passed over, because get_if
        // then gives a null pointer.
        if (id && m && *id == usd) months.emplace_back(rates.RECNO(), static_cast<int>(*m));
    }
    for (const auto& [recno, month] : months) {
        const KURSMASAVE s = KURSMASAVERATE(owner, rates, recno, usd_rate(month));
        // UNCHANGED is accepted too: the row already holds the wanted rate.
        if (s != KURSMASAVE::SAVED && s != KURSMASAVE::UNCHANGED)
            return refuse(owner, "kurs US Dollar.", "the US dollar's rate.");
    }
    return true;
}

// One side of a journal entry. Members after `amount` have defaults, so most entries in book_month
// give just account, side and amount, and are then in rupiah without a note.
struct Line {
    uint32_t account;
    bool debit;
    Decimal amount;          // in the account's currency
    uint16_t currency = 1;   // the line's currency
    std::string note = {};
};

// Books the journals of a single month. book_month makes a new one for each month, which is why
// the running number starts again at 001.
class Journals {
public:
    Journals(const OBJECT* owner, const Period& p) : owner_(owner), period_(p) {}

    // The month's journals are numbered "JU" + month + "-" + running number.
    bool book(int day, const std::string& note, const std::vector<Line>& lines) {
        char no[32];  // room for any int: the numbers are two and three digits here
        // The number follows the order of the calls, not the dates. In January the tax payment
        // dated the 10th is booked first and becomes JU01-001, and the rent of the 2nd becomes
        // JU01-002. A journal that is skipped by the caller uses up no number.
        std::snprintf(no, sizeof no, "JU%02d-%03d", period_.month, ++count_);
        BASJURNALRINCIAN b;
        // Notifications stay off while the lines are appended and come back on after the commit,
        // before the saver gets the finished set of lines.
        b.SUSPENDNOTIFICATION();
        for (const Line& l : lines) {
            // Lines of zero or less are dropped, so a caller may list accounts that have nothing
            // this month. January's tax payment has only PPh 21 to pay: its lines for 21500 and
            // 21600 are zero and vanish, and the remaining two still balance at 4,150,000.
            if (l.amount.sign() <= 0) continue;
            BASJURNALRINCIAN::STOREDLINE s;
            s.perkirId = l.account;
            s.mauangId = l.currency;
            s.debit = l.debit;
            s.amount = l.amount;
            // A rupiah line is its own base amount; any other currency is converted at the dollar
            // rate of the month, so 2 is the only foreign currency that fits here. In March an
            // export of 10,000 dollars gets a base of 10,000 x 16,150 = 161,500,000.
            s.base = l.currency == 1 ? l.amount : Decimal::mul(l.amount, usd_rate(period_.month), 2);
            s.note = l.note;
            b.APPENDSTOREDLINE(s);
        }
        b.COMMIT();
        b.RESETNOTIFICATION();
        JOURNALDRAFT d;
        d.newData = true;
        d.divisi = 0;
        d.no = no;
        d.tanggal = period_.day(day);
        d.catatan = note;
        JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies_);
        // The return value decides whether the && chain in book_month goes on; the message names
        // the journal by its number.
        if (saver.SAVE(owner_, d, b) == JOURNALSAVERESULT::SAVED) return true;
        return refuse(owner_, std::string("jurnal ") + no + ".", std::string("journal ") + no + ".");
    }

private:
    // Not owned; used for messages and passed on to the saver. It has to outlive this object.
    const OBJECT* owner_;
    Period period_;
    // Kept as a member so that the savers of all the month's journals share it.
    journal::TableCurrencyFacts currencies_;
    int count_ = 0;
};

// A detail account added by the account save; its ID in `id`.
bool add_account(const OBJECT* owner, uint16_t group, const char* kode, const char* nama, const char* namaEng,
                 uint16_t type, bool debet, uint32_t& id) {
    // The account's full code is the group digit followed by `kode`: group 1 with "1150" is looked
    // up later as 11150, group 6 with "1010" as 61010. `id` is written only when the save
    // succeeds.
    ACCOUNTFORM f;
    f.newData = true;
    f.group = group;
    f.header = false;
    f.kode = kode;
    f.nama = nama;
    f.namaEng = namaEng;
    f.type = type;
    f.debet = debet;
    f.currency = 1;
    // Accounts of group 4 and above are opened for several currencies, which of the accounts added
    // here applies only to the one in group 6.
    f.multiCurrency = group >= 4;
    f.typeCount = ACCOUNTTYPESOF(1).size();
    f.multiCurrencyTable = true;
    std::vector<SUBLEDGERROW> none;
    const ACCOUNTSAVERESULT r = ACCOUNTSAVE(owner, f, none, "G_PERKIR", "G_SUBLED");
    if (!r.ok) {
        // The general message and the individual checks are joined with "; " so that the user sees
        // every reason at once; the separator is left out while the text is still empty.
        std::string why = r.message;
        for (const ACCOUNTCHECK& c : r.checks) why += (why.empty() ? "" : "; ") + c.message;
        return refuse(owner, std::string("perkiraan ") + nama + ". " + why, std::string("account ") + namaEng + ". " + why);
    }
    id = r.id;
    return true;
}

// Three employees of different tax standing; amounts in the codec's order (bases of
// the social-security contributions first, then the basic wage and the allowances).
struct Employee {
    const char* nik;
    const char* nama;
    // An empty text means no tax number; the record's NPWP date then stays empty as well,
    // otherwise it takes the date of joining.
    const char* npwp;
    int stsPajak;  // 1 TK/0, 3 K/1, 4 K/2
    const char* departemen;
    const char* jabatan;
    // Whole rupiah per month: the basic wage and two allowances.
    int64_t gaji, tunj1, tunj2;
    int jenisKel;  // 0 male, 1 female
    bool kawin;
    Date lahir, masuk;
};

bool add_employees(const OBJECT* owner) {
    const Employee staff[] = {
        {"K001", "Budi Santoso", "01.234.567.8-901.000", 1, "Penjualan", "Staf Penjualan", 8500000, 500000, 300000,
         0, false, Date::fromYmd(1995, 4, 12), Date::fromYmd(2019, 2, 4)},
        {"K002", "Siti Rahayu", "", 3, "Keuangan", "Kasir", 6000000, 400000, 250000, 1, true,
         Date::fromYmd(1992, 9, 23), Date::fromYmd(2021, 7, 1)},
        {"K003", "Andi Wijaya", "09.876.543.2-109.000", 4, "Direksi", "Manajer Operasional", 25000000, 2500000,
         1000000, 0, true, Date::fromYmd(1985, 1, 30), Date::fromYmd(2016, 5, 2)},
    };
    BDBKARYAW server(RET_DIR_DB() + "\\G_KARYAW.DU2", true, false, "SMPKARYAW");
    if (!server.table().USED()) return refuse(owner, "tabel karyawan tidak bisa dibuka.", "the employee table cannot be opened.");
    // The order is set before the first save, so all the records are stored with NIK as the
    // server's order.
    server.SETORDERNAME("NIK");
    for (const Employee& e : staff) {
        payroll::EmployeeRecord r;
        r.nik = e.nik;
        r.nama = e.nama;
        r.npwp = e.npwp;
        r.npwpTgl = *e.npwp ? e.masuk : Date();
        r.alamat = "Batam";
        r.jenisKel = e.jenisKel;
        r.kawin = e.kawin;
        r.departemen = e.departemen;
        r.jabatan = e.jabatan;
        r.tglLahir = e.lahir;
        r.tglMasuk = e.masuk;
        r.stsPajak = e.stsPajak;
        r.stsJpk = 1;
        // The contribution bases: the whole wage (the rules cap the pension and health
        // premiums at their ceilings).
        for (int i = 0; i < 4; ++i) r.amounts[static_cast<size_t>(i)] = e.gaji;
        // Slot 5 takes the basic wage, 6 and 7 the two allowances and 11 their sum: for K001,
        // 500,000 + 300,000 = 800,000. The sum must be kept in step with its parts; slots not
        // named here keep the record's initial values.
        r.amounts[5] = e.gaji;
        r.amounts[6] = e.tunj1;
        r.amounts[7] = e.tunj2;
        r.amounts[11] = e.tunj1 + e.tunj2;
        if (payroll::KARYAWSAVE(owner, server, r, true) != payroll::KaryawSave::SAVED) return false;
    }
    return true;
}

// The month's pay: overtime of the first employee entered, then every row computed
// and stored as the month close keeps it. Answers the totals for the salary journal.
bool store_pay(const OBJECT* owner, int month, payroll::Money& net, payroll::Money& tax) {
    using namespace payroll;
    // The tax table is loaded into the control object before payroll_settings_from takes the
    // settings from it; the work area G_PPHTER is used when it is already open.
    DBKONTRO& k = DBKONTROGET();
    if (WorkArea* ter = kvset::area("G_PPHTER"))
        k.LOADDATAPPHTER(*ter);
    else
        k.LOADDATAPPHTER();
    TablePayrollData data(native_path(RET_DIR_DB()), payroll_settings_from(k), 0);
    if (!data.ok()) return refuse(owner, "tabel gaji tidak bisa dibuka.", "the pay tables cannot be opened.");
    const std::vector<PayEmployee> staff = data.employees();
    // The check also guards staff.front() below, which needs at least one employee.
    if (staff.empty()) return refuse(owner, "karyawan tidak ditemukan.", "no employees found.");
    PayEntries overtime;
    // A figure that varies by month but is the same on every run: month 1 gives 450,000 + 75,000 x
    // 5 = 825,000, month 3 gives 525,000 and month 7 the bare 450,000. It never exceeds 900,000.
    overtime[PE_LEMBUR] = 450000 + 75000 * ((month * 5) % 7);
    overtime.catatan = "Lembur akhir bulan";
    // The bit mask names the two fields that were filled in, overtime and note. The entry is
    // stored before LOADYEAR, so that the pay computed afterwards can take the overtime in.
    const EntryStoreResult s = store_pay_entries(data, owner, staff.front().id, 0, overtime,
                                                 pay_entry_bit(PE_LEMBUR) | pay_entry_bit(PE_CATATAN), false, false);
    if (!s.ok()) return refuse(owner, s.message.text(kv::english()), s.message.text(kv::english()));
    BASGAJIAN pay(data);
    pay.LOADYEAR();
    for (const PayEmployee& e : staff) pay.ADDRECORD(e, false, false, false, true);
    // The caller's totals are reset only here; after an earlier failure they still hold what the
    // caller put in.
    net = tax = 0;
    for (uint32_t r = 1; r <= pay.LASTREC(); ++r) {
        const PayRow row = pay.ROW(r);
        PayIssue err;
        if (!data.storeMonthFigures(row, err)) return refuse(owner, err.indonesian, err.english);
        net += row.gajiNet;
        // A tax entered by hand replaces the computed PPh 21 of that row, so the salary journal
        // posts the amount that was really withheld.
        tax += row.manualOn ? row.manual : row.f.pph21;
    }
    return true;
}

// Stores the value for the company as a whole, the row with DIVISI_ID 0, in the column of the
// period's month. Finding no such row is a failure, as it would otherwise pass unnoticed.
bool store_inventory(const OBJECT* owner, const Period& p, uint32_t account, Decimal value) {
    if (!kvset::open(RET_DIR_DB() + "\\G_PERINV.DU2", "O_PERINV", true, false))
        return refuse(owner, "tabel persediaan tidak bisa dibuka.", "the inventory table cannot be opened.");
    std::vector<PERINVROW> rows = PERINVLOAD("G_PERKIR");
    bool ok = true, found = false;
    for (PERINVROW& row : rows)
        if (row.PERKIR_ID == account && row.DIVISI_ID == 0) {
            found = true;
            // The store stands before `&& ok` so that it is carried out even if an earlier
            // matching row failed.
            ok = PERINVSTORECELL(owner, row, p.month, value).status == MONTHSTATUS::STORED && ok;
        }
    kvset::close("O_PERINV");
    return (ok && found) || refuse(owner, "nilai persediaan akhir.", "the ending inventory value.");
}

// The chart's accounts by code, looked up once the sample's own accounts are added.
class Chart {
public:
    // Must run after the add_account calls; accounts added later are not in the map.
    void load() { ids_ = account_ids(); }
    // An unknown code gives 0 rather than an error. book_month relies on fill having checked its
    // codes beforehand, so a new code used there belongs in the list in fill too.
    uint32_t operator()(const char* code) const {
        const auto it = ids_.find(code);
        return it == ids_.end() ? 0u : it->second;
    }

private:
    std::map<std::string, uint32_t> ids_;
};

// The year-opening balances as the opening-balance window enters them: the company's
// page loaded, the rupiah amounts typed on their side, the changed rows saved.
bool enter_opening_balances(const OBJECT* owner, const Chart& acc) {
    // Both sides come to 647,400,000. A changed amount needs a matching change on the other side,
    // and the 4,150,000 of 21300 is also the tax that fill lets January pay.
    const struct {
        const char* code;
        bool debit;
        int64_t amount;
    } balances[] = {
        {"11101", true, 18500000},   {"11150", true, 412750000},  {"11180", true, 2500000},
        {"11201", true, 96400000},   {"11400", true, 87250000},   {"11600", true, 30000000},
        {"21001", false, 64300000},  {"21300", false, 4150000},   {"31000", false, 500000000},
        {"32000", false, 78950000},
    };
    std::vector<OBPAGE> pages;
    pages.emplace_back(0, MU_ROUNDVALUE());
    OBLOAD(pages, "G_PERKIR", "G_SUBLED");
    Decimal debit, credit;
    for (const auto& b : balances) {
        const uint32_t id = acc(b.code);
        std::vector<OBROW>& rows = pages.front().rows();
        // Only the account's own row counts, not one of its subledger rows, which carry the same
        // PERKIR_ID.
        const auto it = std::find_if(rows.begin(), rows.end(),
                                     [&](const OBROW& r) { return r.PERKIR_ID == id && r.SUBLED_ID == 0 && !r.SUBLED; });
        if (id == 0 || it == rows.end())
            return refuse(owner, std::string("saldo awal ") + b.code + ".", std::string("opening balance ") + b.code + ".");
        pages.front().STORE(static_cast<size_t>(it - rows.begin()), b.debit ? OBCOL::DEBET : OBCOL::KREDIT,
                            Decimal(b.amount));
        (b.debit ? debit : credit) += Decimal(b.amount);
    }
    // Checked twice: the totals of the figures listed above, and the page's own view, which also
    // covers anything OBLOAD brought in. Nothing is saved unless both agree.
    if (debit != credit || !pages.front().BALANCED())
        return refuse(owner, "saldo awal tidak seimbang.", "the opening balances do not balance.");
    const OBSAVERESULT r = OBSAVE(owner, pages);
    return r.ok || refuse(owner, "saldo awal. " + r.message, "the opening balances. " + r.message);
}

// The year's budget as the budget window stores it: a month's amount typed in each
// cell of the sales, purchase and expense rows.
bool enter_budget(const OBJECT* owner, const Chart& acc) {
    // The monthly base amounts are multiples of 100, so dividing by 100 before multiplying loses
    // nothing.
    const struct {
        const char* code;
        bool credit;
        int64_t monthly;
    } budget[] = {
        {"41101", true, 250000000}, {"41102", true, 180000000}, {"52101", false, 260000000},
        {"61001", false, 48000000}, {"61006", false, 15000000}, {"61007", false, 3500000},
        {"61008", false, 1500000},  {"61004", false, 800000},   {"61010", false, 10000000},
    };
    // An O_BUDGET area that is already open is used as it is, and is closed at the end all the
    // same.
    if (!kvset::area("O_BUDGET") &&
        !VOOPEN2("G_BUDGET.DU2", "O_BUDGET", {}, kvset::tables_folder(), true, false))
        return refuse(owner, "tabel anggaran tidak bisa dibuka.", "the budget table cannot be opened.");
    std::vector<BUDGETPAGE> pages = BUDGETLOAD("G_PERKIR");
    bool ok = !pages.empty();
    for (const auto& b : budget) {
        if (!ok) break;
        // Only the first page is searched; an empty list of pages has already set ok to false and
        // ended the loop.
        auto it = std::find_if(pages.front().rows.begin(), pages.front().rows.end(),
                               [&](const BUDGETROW& r) { return r.PERKIR_ID == acc(b.code); });
        if (it == pages.front().rows.end())
            return refuse(owner, std::string("anggaran ") + b.code + ".", std::string("the budget of ") + b.code + ".");
        // The percentage is 94 + month, so January gets 95 %, June 100 % and December 106 % of the
        // base. For 250,000,000 that runs from 237,500,000 to 265,000,000.
        for (int m = 1; m <= 12 && ok; ++m) {
            // Busier months towards the year's end.
            const Decimal amount = Decimal(b.monthly / 100 * (94 + m));
            ok = BUDGETSTORECELL(owner, *it, 0, m, b.credit, amount).status == MONTHSTATUS::STORED;
        }
    }
    kvset::close("O_BUDGET");
    return ok || refuse(owner, "anggaran.", "the budget.");
}

// A fixed asset entered in the register as the asset window saves it; the program
// works out its depreciation from the record.
bool enter_asset(const OBJECT* owner, uint32_t assetAccount, const char* kode, const char* nama,
                 const char* beliDari, const Date& bought, int64_t value, int years) {
    // Writes the register entry only; the purchase journal is booked separately by book_month,
    // with the same price and date, and the two must be changed together.
    const bool opened = kvset::area("O_AKTTTP") != nullptr;
    if (!opened && !VOOPEN2("G_AKTTTP.DU2", "O_AKTTTP", {}, kvset::tables_folder(), true, false))
        return refuse(owner, "tabel aktiva tetap tidak bisa dibuka.", "the fixed-asset table cannot be opened.");
    assets::AssetEntry e;
    e.kode = kode;
    e.nama = nama;
    e.beliDari = beliDari;
    e.tglBeli = bought;
    e.nilaiBeli = Decimal(value);
    e.mtdSusut = 0;  // straight line
    e.usiaSusut = years;
    const assets::AktttpSaveResult r = assets::AKTTTPSAVE(owner, "O_AKTTTP", e, assetAccount, 0);
    kvset::close("O_AKTTTP");
    if (r.status == assets::AktttpSave::SAVED) return true;
    std::string why;
    for (const assets::AssetProblem& pr : r.problems) why += (why.empty() ? "" : "; ") + pr.text;
    return refuse(owner, std::string("aktiva tetap ") + kode + ". " + why, std::string("fixed asset ") + kode + ". " + why);
}

// A PPh 21 or PPh 23 withholding slip as its form saves it: one income row.
bool store_slip(const OBJECT* owner, const Period& p, int kind, int day, const std::string& no, const char* nama,
                const char* npwp, const char* alamat, int row, int64_t gross, int64_t rate) {
    using namespace payroll;
    // The table is chosen by the kind of slip, and opened and released for each slip with the
    // local server object.
    _BDBSERVER server(DBNATIVEFILE(kvset::tables_folder(), std::string(slip_table_alias(kind)) + ".DU2"), true, false);
    if (!server.table().USED()) return refuse(owner, "tabel bukti potong.", "the slip table.");
    SlipEntry e;
    e.kind = kind;
    e.year = p.year;
    e.month = p.month;
    e.day = p.day(day).day();
    e.no = no;
    e.nama = nama;
    e.npwp = npwp;
    e.alamat = alamat;
    // Whether the form has a gross column depends on the kind and the year; this decides below
    // where the amount goes.
    e.withGross = slip_has_gross(kind, p.year);
    e.withNonPlus = kind == 23;
    const auto texts = slip_kind_texts(kind);
    for (int i = 0; i < kSlipKindRows; ++i) {
        // All the rows get their text and default rate, as on the form; only the one named by
        // `row`, counted from 1, gets an amount.
        SlipKindRow& r = e.rows[static_cast<size_t>(i)];
        r.text = texts[static_cast<size_t>(i)];
        r.tarif = slip_default_rate(kind, i + 1);
    }
    SlipKindRow& r = e.rows[static_cast<size_t>(row - 1)];
    // With a gross column the amount goes into bruto and slip_gross_edited follows it up for the
    // row; without one it goes straight into hasil.
    if (e.withGross) {
        r.bruto = gross;
        slip_gross_edited(kind, p.year, row, r);
    } else {
        r.hasil = gross;
    }
    // Comes after the defaults so that a given rate wins; 0 keeps the default rate of the row.
    if (rate > 0) r.tarif = rate;
    // The entry is checked before the save, so that the user reads the particular problem instead
    // of the general message about the slip.
    if (const auto problem = slip_entry_problem(e)) return refuse(owner, problem->indonesian, problem->english);
    return SLIPSAVE(owner, server, e, true) == SlipSave::SAVED || refuse(owner, "bukti potong " + no + ".", "slip " + no + ".");
}

// The rent's final-tax slip (PPh 4(2), rent of land and buildings, withheld by the
// tenant) as its form saves it.
bool store_rent_slip(const OBJECT* owner, const Period& p, int day, const std::string& no, int64_t gross) {
    using namespace payroll;
    _BDBSERVER server(DBNATIVEFILE(kvset::tables_folder(), std::string(slip_table_alias(4)) + ".DU2"), true, false);
    if (!server.table().USED()) return refuse(owner, "tabel bukti potong 4(2).", "the 4(2) slip table.");
    const int64_t rate = 1000;  // 10.00 %
    // For the rent of 15,000,000 this gives 1,500,000, the same call and rate with which
    // book_month posts the tax to 21600. The rate is written in both places and has to stay equal.
    const int64_t tax = slip_row_tax(gross, rate);
    const auto amount = [](int64_t v) { return grid::Value(Decimal(v)); };
    // Rates are counted in hundredths of a percent; the factor 100 turns them into the Decimal's
    // units, so 1000 (10.00 %) goes in as 100,000 units.
    const auto percent = [](int64_t hundredths) { return grid::Value(Decimal::from_units(hundredths * 100)); };
    Slip4Header h;
    h.tanggal = p.day(day);
    h.no = no;
    h.npwp = "02.345.678.9-215.000";
    h.nama = "PT Graha Nagoya Properti";
    h.alamat = "Jl. Imam Bonjol No. 8, Nagoya, Batam";
    h.catatan = "Ruko Nagoya Square Blok C No. 12, Batam";
    // The whole rent stands in the first sub-row and again in HASIL_09; the second sub-row and the
    // figures ending in 10 are zero. The sums are given here ready-made, so they must be kept
    // consistent by hand.
    const Slip4Fields fields = {{"SUB_HSL_01", amount(gross)}, {"SUB_TRF_01", percent(rate)},
                                {"SUB_HSL_02", amount(0)},     {"SUB_TRF_02", percent(rate)},
                                {"HASIL_09", amount(gross)},   {"HASIL_10", amount(0)},
                                {"TARIF_09", percent(rate)},   {"TARIF_10", percent(0)},
                                {"PAJAK_09", amount(tax)},     {"PAJAK_10", amount(0)}};
    return SLIP4SAVE(owner, server, h, fields, true) == Slip4Save::SAVED ||
           refuse(owner, "bukti potong " + no + ".", "slip " + no + ".");
}

// Takes the active month to the next with the program's month close, under exclusive
// use of the data folder as the period command takes it, and opens the books again.
bool close_month(const OBJECT* owner, int next) {
    // Exclusive use is obtained first; if it is refused, the tables are still open and nothing has
    // changed.
    if (!NEEDEXCLUSIVE(owner)) return false;
    CLOSEALLDB();
    // The sample's own progress window shows the months: the tables are packed
    // without a pack window of their own for each.
    struct QuietPack {
        // The exchange hands back the pack routine that was set before, which is kept for the
        // destructor. The replacement does the same packing with a progress callback that does
        // nothing.
        closing::PackRun previous = closing::PACKRUNEXCHANGE([](const OBJECT* o, const std::vector<std::string>& emptied) {
            return closing::PACKDATABASES(o, emptied, [](const std::string&, const std::string&) {});
        });
        // Runs on every way out of close_month, an exception included, so the quiet routine does
        // not stay in place for later month closes.
        ~QuietPack() { closing::PACKRUNEXCHANGE(std::move(previous)); }
    } quiet;
    payroll::MONTHSNAPSHOTINSTALL();
    // The result is kept instead of being returned at once: after a failed close, too, the tables
    // must be reopened and the folder taken back to shared use.
    const bool ok = closing::TUTUPBULAN(owner, next, false);
    CLOSEALLDB();
    DBSECURIOPEN(true);
    DBSHAREDOPEN(owner, true);
    DBKONTROOPEN(true);
    if (!NEEDSHARED(owner)) return false;
    // The control data is read again after the close, as fill takes the next month from it.
    DBKONTROGET().LOADDATA();
    DBKONTROGET().LOADDATAPPHTER();
    // Success also requires that the active month really is the one asked for.
    return ok && DBKONTROGET().WAKTIFBULAN == next;
}

// A month's figures that vary a little from month to month, the same on every run.
int64_t swing(int month, int64_t base, int spread) {
    // The percentage stays within 100 plus or minus spread. For 118,000,000 with spread 12, month
    // 1 gives 37 % 25 = 12, so 100 % and 118,000,000; month 2 gives 24, so 112 % and 132,160,000.
    // Callers shift the month (m + 1, m + 3) so that the figures do not rise and fall together.
    // The division comes first, so a base should be a multiple of 100.
    return base / 100 * (100 - spread + (month * 37 % (2 * spread + 1)));
}

// The journals, pay, slips and inventory value of one month of the books.
// The taxes withheld in a month, paid in the next.
struct Owed {
    // Passed by reference from month to month: book_month pays what it finds here and then
    // replaces it with its own month's taxes.
    int64_t pph21 = 0, pph23 = 0, pph42 = 0;
};

bool book_month(const OBJECT* owner, const Period& p, const Chart& acc, uint32_t bank, Owed& owed) {
    const auto D = [](int64_t v) { return Decimal(v); };
    const int m = p.month;
    char mm[4];
    std::snprintf(mm, sizeof mm, "%02d", m);
    payroll::Money net = 0, tax = 0;
    // The pay has to be stored first, because the salary journal and the tax carried forward use
    // its totals.
    if (!store_pay(owner, m, net, tax)) return false;

    // Tax rates are in hundredths of a percent: 1000 is 10 %, 200 is 2 %. The rent is thus paid
    // out as 13,500,000 with 1,500,000 owed, the consultant's fee as 9,800,000 with 200,000 owed.
    const int64_t rent = 15000000, rentTax = payroll::slip_row_tax(rent, 1000);
    const int64_t consult = 10000000, consultTax = payroll::slip_row_tax(consult, 200);
    const int64_t cashSales = swing(m, 118000000, 12), creditSales = swing(m + 3, 74000000, 15);
    const int64_t received = swing(m + 1, 69000000, 10);
    // Purchases follow sales at 63 %. In January sales are 118,000,000 + 80,660,000 = 198,660,000,
    // and purchases 125,155,800.
    const int64_t purchases = (cashSales + creditSales) / 100 * 63, paid = swing(m + 5, 95000000, 10);
    // Whole dollars, with the division first: January's 10,250 / 100 gives 102, so 8,160 dollars
    // are received.
    const int64_t exportUsd = 9500 + 250 * (m * 3 % 7), receivedUsd = exportUsd / 100 * 80;
    const int64_t utilities = swing(m, 3250000, 8), pettyTransport = swing(m + 2, 1250000, 20),
                  pettySupplies = swing(m + 4, 640000, 20);
    // A designer's fee every other month (PPh 21 on a non-employee: half the gross at 5 %).
    const bool freelance = m % 2 == 1;
    // Half of 6,000,000 at 5 % is 150,000, so 5,850,000 is paid to the designer.
    const int64_t fee = 6000000, feeTax = payroll::slip_row_tax(fee / 2, 500);
    Journals j(owner, p);
    bool ok =
        (owed.pph21 + owed.pph23 + owed.pph42 == 0 ||
         j.book(10, "Setor PPh 21, 23 dan 4(2) bulan lalu",
                {{acc("21300"), true, D(owed.pph21)},
                 {acc("21500"), true, D(owed.pph23)},
                 {acc("21600"), true, D(owed.pph42)},
                 {bank, false, D(owed.pph21 + owed.pph23 + owed.pph42)}})) &&
        j.book(2, "Sewa kantor bulan ini, PPh 4(2) dipotong",
               {{acc("61006"), true, D(rent)}, {bank, false, D(rent - rentTax)}, {acc("21600"), false, D(rentTax)}}) &&
        j.book(3, "Pembelian barang dagangan dari PT Sumber Makmur",
               {{acc("52101"), true, D(purchases)}, {acc("21001"), false, D(purchases)}}) &&
        j.book(5, "Penjualan tunai, setor ke Bank BCA", {{bank, true, D(cashSales)}, {acc("41101"), false, D(cashSales)}}) &&
        j.book(8, "Penjualan kredit ke CV Maju Jaya",
               {{acc("11201"), true, D(creditSales)}, {acc("41101"), false, D(creditSales)}}) &&
        j.book(9, "Penjualan ekspor ke Singapore Trading Pte Ltd",
               {{acc("11202"), true, D(exportUsd), 2}, {acc("41102"), false, D(exportUsd), 2}}) &&
        j.book(12, "Pelunasan sebagian piutang Singapore Trading",
               {{acc("11102"), true, D(receivedUsd), 2}, {acc("11202"), false, D(receivedUsd), 2}}) &&
        j.book(14, "Listrik, air dan telepon", {{acc("61007"), true, D(utilities)}, {bank, false, D(utilities)}}) &&
        j.book(15, "Pengisian kas kecil", {{acc("11180"), true, D(2000000)}, {bank, false, D(2000000)}}) &&
        j.book(18, "Transportasi dan perlengkapan kantor",
               {{acc("61008"), true, D(pettyTransport), 1, "Bensin dan tol"},
                {acc("61004"), true, D(pettySupplies), 1, "Kertas dan tinta"},
                {acc("11180"), false, D(pettyTransport + pettySupplies)}}) &&
        j.book(20, "Jasa konsultan pajak CV Mitra Konsultindo, PPh 23 dipotong",
               {{acc("61010"), true, D(consult)}, {bank, false, D(consult - consultTax)}, {acc("21500"), false, D(consultTax)}}) &&
        j.book(22, "Pembayaran hutang PT Sumber Makmur", {{acc("21001"), true, D(paid)}, {bank, false, D(paid)}}) &&
        j.book(23, "Penerimaan piutang CV Maju Jaya", {{bank, true, D(received)}, {acc("11201"), false, D(received)}}) &&
        (!freelance || j.book(24, "Honor desain katalog, PPh 21 dipotong",
                              {{acc("61003"), true, D(fee)}, {bank, false, D(fee - feeTax)}, {acc("21300"), false, D(feeTax)}})) &&
        j.book(25, "Gaji karyawan bulan ini",
               {{acc("61001"), true, D(net + tax)}, {bank, false, D(net)}, {acc("21300"), false, D(tax)}}) &&
        j.book(28, "Biaya administrasi bank", {{acc("91000"), true, D(35000)}, {bank, false, D(35000)}}) &&
        j.book(28, "Bunga jasa giro", {{bank, true, D(swing(m, 412500, 10))}, {acc("81000"), false, D(swing(m, 412500, 10))}});
    // Journals are chained with &&, so the first one that fails, already reported by book, keeps
    // the later ones from being booked.
    if (!ok) return false;
    // The fixed assets: office equipment in the first month, a car in the second.
    if (m == 1)
        ok = j.book(6, "Pembelian laptop dan printer kantor",
                    {{acc("12110"), true, D(36000000)}, {bank, false, D(36000000)}}) &&
             enter_asset(owner, acc("12110"), "AT-001", "Laptop dan printer kantor", "PT Datascrip", p.day(6), 36000000, 4);
    // A sample that ends in January has the office equipment alone, as this purchase belongs to
    // month 2.
    if (m == 2)
        ok = j.book(7, "Pembelian mobil operasional Toyota Avanza",
                    {{acc("12210"), true, D(245000000)}, {bank, false, D(245000000)}}) &&
             enter_asset(owner, acc("12210"), "AT-002", "Toyota Avanza BP 1234 AB", "PT Astra International", p.day(7),
                         245000000, 8);
    if (!ok) return false;
    // The month's withholding slips.
    ok = store_rent_slip(owner, p, 2, std::string("42-") + mm + "-001", rent) &&
         store_slip(owner, p, 23, 20, std::string("23-") + mm + "-001", "CV Mitra Konsultindo",
                    "03.456.789.0-215.000", "Jl. Raden Patah No. 21, Batam", 8, consult, 0) &&
         (!freelance || store_slip(owner, p, 21, 24, std::string("21-") + mm + "-001", "Rina Kartika",
                                   "04.567.890.1-215.000", "Perumahan Baloi Indah B-7, Batam", 11, fee, 0));
    // The slips repeat the amounts of the journals above; their numbers are made of the kind, the
    // month and 001, such as 42-03-001.
    if (!ok) return false;
    // Replaced only now, after last month's amounts were paid by the journal of the 10th. PPh 21
    // joins the employees' tax and, in odd months, the designer's 150,000.
    owed.pph21 = tax + (freelance ? feeTax : 0);
    owed.pph23 = consultTax;
    owed.pph42 = rentTax;
    // The value that closes the month's stock: January gets 97 % of 90,000,000, that is
    // 87,300,000, against 87,250,000 in the opening balances.
    return store_inventory(owner, p, acc("11400"), Decimal(swing(m + 6, 90000000, 12)));
}

// The head table of the report folder that report processing reads its previous
// choice from, removed with its memo and index files.
void forget_report_choice() {
    const std::filesystem::path folder(native_path(closing::MONTHCLOSEFOLDER()));
    std::error_code ec;
    // The error code overload does not throw; a missing folder simply means there is no choice to
    // forget.
    if (!std::filesystem::is_directory(folder, ec)) return;
    std::vector<std::string> names;
    ownfile::list(folder.string(), names);
    for (const std::string& entry : names) {
        // Names are compared in capitals, but the file is removed under the spelling found in the
        // folder, which matters where file names are case-sensitive.
        const std::string name = rt::upper(entry);
        if (name == "GLKONTRO.DBF" || name == "GLKONTRO.CDX" || name == "GLKONTRO.FPT")
            ownfile::remove((folder / entry).string());
    }
}

bool fill(const OBJECT* owner, Period p, int lastMonth, PROGRESSDISPLAY& progress) {
    // Only the bank's ID is kept, since book_month takes it as a parameter; the other new accounts
    // are found by code through the chart.
    uint32_t bank = 0, unused = 0;
    if (!add_rates(owner) || !add_account(owner, 1, "1150", "Bank BCA", "BCA Bank", GOL_BANK, true, bank) ||
        !add_account(owner, 2, "1500", "Hutang PPh ps. 23", "Unpaid PPh ps. 23", GOL_LAINNYA, false, unused) ||
        !add_account(owner, 2, "1600", "Hutang PPh ps. 4(2)", "Unpaid PPh ps. 4(2)", GOL_LAINNYA, false, unused) ||
        !add_account(owner, 6, "1010", "Beban Jasa Profesional", "Professional Fees", GOL_LAINNYA, true, unused))
        return false;
    Chart acc;
    acc.load();
    // Checked in one go before any month is booked, so that an account missing from the chart
    // stops the run here and not in the middle of the books.
    for (const char* code : {"31000", "32000", "61006", "52101", "21001", "41101", "11202", "41102", "11102", "61007",
                             "11180", "61008", "61001", "21300", "21500", "21600", "91000", "81000", "61004", "61003",
                             "61010", "11400", "11101", "11201", "11600", "12110", "12210"})
        if (acc(code) == 0) return refuse(owner, std::string("perkiraan ") + code + ".", std::string("account ") + code + ".");
    if (!add_employees(owner) || !enter_opening_balances(owner, acc) || !enter_budget(owner, acc)) return false;
    // Last December's PPh 21, among the opening balances, is paid in January.
    Owed owed;
    // The same amount as the opening credit of 21300, so that January's payment clears exactly
    // that balance.
    owed.pph21 = 4150000;
    for (;;) {
        progress.INFO2(MONTHTEXT(p.month, true, LANGUAGEGET()) + " " + std::to_string(p.year));
        // Dividing by lastMonth + 1 keeps the bar below full while the last month is still being
        // booked: with six months it goes from 14 to 85.
        progress.POSITION(p.month * 100 / (lastMonth + 1));
        if (!book_month(owner, p, acc, bank, owed)) return false;
        // The last month is booked but not closed and stays the active one; a sample up to March
        // closes two months.
        if (p.month >= lastMonth) return true;
        if (!close_month(owner, p.month + 1)) return false;
        p.month = DBKONTROGET().WAKTIFBULAN;
    }
}

}  // namespace

bool SAMPLEDATAFILL(const OBJECT* owner, const std::string& dataFolder, int month) {
    // These three are program-wide settings, noted before anything changes them and put back at
    // the end on success and on failure.
    const std::string previousFolder = DIR_CURRENT_GET();
    const std::string previousRights = USERRIGHTSGET();
    const int32_t previousUser = USERACTIVEGET();
    useractive_set(1);
    // The first user's rights: every right, the level that sees every employee.
    std::string rights(65, '1');
    // Positions count from 0, so the 29th and 30th characters become zeros and the text stays 65
    // long. User and rights are set before the data set is opened, as the steps after it work
    // under them.
    rights.replace(28, 2, "00");
    USERRIGHTSSET(rights);
    // A failed opening does not return at once: the closing and restoring below must still run.
    bool ok = OPENDATASETFOLDER(nullptr, dataFolder, false);
    if (ok) {
        DBKONTROOPEN(true);
        DBKONTROGET().LOADDATA();
        Period p;
        p.year = DBKONTROGET().WAKTIFTAHUN;
        p.month = DBKONTROGET().WAKTIFBULAN;
        // Every month is booked and closed: it takes a while.
        WaitPointer wait;
        // An owner that is null or not a window gives a null parent, as dynamic_cast then answers
        // null.
        std::unique_ptr<PROGRESSDISPLAY> progress =
            PROGRESSWINDOW(const_cast<WINDOW*>(dynamic_cast<const WINDOW*>(owner)));
        progress->INFO1(say("Membuat contoh data ...", "Making the sample data ..."));
        progress->SHOW();
        // A standard exception from any step becomes an ordinary refusal, so that the progress
        // window is closed and the previous user, rights and folder come back.
        try {
            ok = fill(owner, p, month, *progress);
        } catch (const std::exception& e) {
            ok = refuse(owner, FAILURETEXT(e), FAILURETEXT(e));
        }
        progress->CLOSE();
    }
    // Closed again: the dialog opens it as any data set.
    CLOSEALLDB();
    // Closes the work areas that are still open, including those of a step that stopped halfway,
    // before the hold on the folder is released.
    WorkAreas::global().closeAll();
    // The month closes ran report processing in the workstation's report folder and
    // left their period there as the previous choice: a new user's first report
    // processing proposes the active month instead.
    if (ok) forget_report_choice();
    CLOSECHECKHANDLE();
    DBFOLDERHOLD::global().RELEASE();
    DBFOLDERHOLD::global().TURNRELEASE();
    // The control object belongs to the data set just closed, so it is taken out once the tables
    // and the hold are gone.
    dbkontro_install(nullptr);
    USERRIGHTSSET(previousRights);
    useractive_set(previousUser);
    DIR_CURRENT_SET(previousFolder);
    return ok;
}

// Hands the fill over as a function pointer, so the caller behind SAMPLEDATAFILLSET needs no
// direct link to this code; it must run before a sample is asked for.
void SAMPLEDATAINSTALL() { SAMPLEDATAFILLSET(&SAMPLEDATAFILL); }

}  // namespace sample
