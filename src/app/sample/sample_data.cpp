#include "app/sample/sample_data.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "app/opendataset.h"
#include "app/sampledata.h"
#include "db/access/dbserver.h"
#include "db/access/tablesets.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_tables.h"
#include "db/upgrade/dbfolderhold.h"
#include "ledger/accounts/account_rules.h"
#include "ledger/currency/kursma_rules.h"
#include "ledger/journal/basjurnalrincian.h"
#include "ledger/journal/journal_save.h"
#include "ledger/ledger/perinv_entry.h"
#include "payroll/basgajian.h"
#include "payroll/bdbkaryaw.h"
#include "payroll/employee_store.h"
#include "payroll/pay_entry_store.h"
#include "payroll/pay_tables.h"
#include "payroll/pph21_rules.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/workstation.h"

namespace sample {

namespace {

using rt::Decimal;

std::string say(const std::string& indonesian, const std::string& english) {
    return kv::english() ? english : indonesian;
}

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
    std::map<std::string, uint32_t> ids;
    WorkArea& p = kvset::need("G_PERKIR");
    const uint32_t keep = p.recno();
    for (uint32_t r = 1; r <= p.lastRec(); ++r) {
        p.goTo(r);
        if (p.deleted() || !kvset::date(p, "TGL_HAPUS").empty()) continue;
        ids[kvset::trimmed(p, "KODE")] = static_cast<uint32_t>(kvset::num(p, "ID"));
    }
    if (keep >= 1 && keep <= p.lastRec()) p.goTo(keep);
    return ids;
}

// The period of the open data set.
struct Period {
    int year = 0, month = 0;
    Date day(int d) const {
        const int last = Date::fromYmd(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1).julian() -
                         Date::fromYmd(year, month, 1).julian();
        return Date::fromYmd(year, month, std::min(d, last));
    }
};

bool add_bank_account(const OBJECT* owner, uint32_t& id) {
    ACCOUNTFORM f;
    f.newData = true;
    f.group = 1;
    f.header = false;
    f.kode = "1150";  // 11150, among cash and bank
    f.nama = "Bank BCA";
    f.namaEng = "BCA Bank";
    f.catatan = "Rekening giro";
    f.type = GOL_BANK;
    f.debet = true;
    f.currency = 1;
    f.typeCount = ACCOUNTTYPESOF(1).size();
    f.multiCurrencyTable = true;
    std::vector<SUBLEDGERROW> none;
    const ACCOUNTSAVERESULT r = ACCOUNTSAVE(owner, f, none, "G_PERKIR", "G_SUBLED");
    if (!r.ok) {
        std::string why = r.message;
        for (const ACCOUNTCHECK& c : r.checks) why += (why.empty() ? "" : "; ") + c.message;
        return refuse(owner, "perkiraan bank. " + why, "the bank account. " + why);
    }
    id = r.id;
    return true;
}

bool add_rates(const OBJECT* owner) {
    DBSERVER rates(RET_DIR_DB() + "\\G_KURSMA.DU2", true, false, "SMPKURSMA");
    if (!rates.USED()) return refuse(owner, "tabel kurs tidak bisa dibuka.", "the rate table cannot be opened.");
    const uint16_t usd = 2;
    if (!KURSMAMAKEMONTHS(owner, rates, usd).ok)
        return refuse(owner, "bulan-bulan kurs US Dollar.", "the US dollar's months.");
    std::vector<std::pair<uint32_t, int>> months;
    for (bool ok = rates.GOTOP(); ok && !rates.EOF_(); ok = rates.SKIP(1)) {
        const FieldValue idValue = rates.FIELDGET("MAUANG_ID"), monthValue = rates.FIELDGET("BULAN");
        const auto* id = std::get_if<double>(&idValue);
        const auto* m = std::get_if<double>(&monthValue);
        if (id && m && *id == usd) months.emplace_back(rates.RECNO(), static_cast<int>(*m));
    }
    for (const auto& [recno, month] : months) {
        const KURSMASAVE s = KURSMASAVERATE(owner, rates, recno, usd_rate(month));
        if (s != KURSMASAVE::SAVED && s != KURSMASAVE::UNCHANGED)
            return refuse(owner, "kurs US Dollar.", "the US dollar's rate.");
    }
    return true;
}

struct Line {
    uint32_t account;
    bool debit;
    Decimal amount;          // in the account's currency
    uint16_t currency = 1;   // the line's currency
    std::string note = {};
};

class Journals {
public:
    Journals(const OBJECT* owner, const Period& p) : owner_(owner), period_(p) {}

    bool book(const std::string& no, int day, const std::string& note, const std::vector<Line>& lines) {
        BASJURNALRINCIAN b;
        b.SUSPENDNOTIFICATION();
        for (const Line& l : lines) {
            BASJURNALRINCIAN::STOREDLINE s;
            s.perkirId = l.account;
            s.mauangId = l.currency;
            s.debit = l.debit;
            s.amount = l.amount;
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
        if (saver.SAVE(owner_, d, b) == JOURNALSAVERESULT::SAVED) return true;
        return refuse(owner_, "jurnal " + no + ".", "journal " + no + ".");
    }

private:
    const OBJECT* owner_;
    Period period_;
    journal::TableCurrencyFacts currencies_;
};

// Three employees of different tax standing; amounts in the codec's order (bases of
// the social-security contributions first, then the basic wage and the allowances).
struct Employee {
    const char* nik;
    const char* nama;
    const char* npwp;
    int stsPajak;  // 1 TK/0, 3 K/1, 4 K/2
    const char* departemen;
    const char* jabatan;
    int64_t gaji, tunj1, tunj2;
    int jenisKel;
    bool kawin;
    Date lahir, masuk;
};

bool add_employees(const OBJECT* owner) {
    const Employee staff[] = {
        {"K001", "Budi Santoso", "01.234.567.8-901.000", 1, "Penjualan", "Staf Penjualan", 8500000, 500000, 300000,
         1, false, Date::fromYmd(1995, 4, 12), Date::fromYmd(2019, 2, 4)},
        {"K002", "Siti Rahayu", "", 3, "Keuangan", "Kasir", 6000000, 400000, 250000, 2, true,
         Date::fromYmd(1992, 9, 23), Date::fromYmd(2021, 7, 1)},
        {"K003", "Andi Wijaya", "09.876.543.2-109.000", 4, "Direksi", "Manajer Operasional", 25000000, 2500000,
         1000000, 1, true, Date::fromYmd(1985, 1, 30), Date::fromYmd(2016, 5, 2)},
    };
    BDBKARYAW server(RET_DIR_DB() + "\\G_KARYAW.DU2", true, false, "SMPKARYAW");
    if (!server.table().USED()) return refuse(owner, "tabel karyawan tidak bisa dibuka.", "the employee table cannot be opened.");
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
bool store_pay(const OBJECT* owner, payroll::Money& net, payroll::Money& tax) {
    using namespace payroll;
    DBKONTRO& k = DBKONTROGET();
    if (WorkArea* ter = kvset::area("G_PPHTER"))
        k.LOADDATAPPHTER(*ter);
    else
        k.LOADDATAPPHTER();
    TablePayrollData data(native_path(RET_DIR_DB()), payroll_settings_from(k), 0);
    if (!data.ok()) return refuse(owner, "tabel gaji tidak bisa dibuka.", "the pay tables cannot be opened.");
    const std::vector<PayEmployee> staff = data.employees();
    if (staff.empty()) return refuse(owner, "karyawan tidak ditemukan.", "no employees found.");
    PayEntries overtime;
    overtime[PE_LEMBUR] = 750000;
    overtime.catatan = "Lembur akhir bulan";
    const EntryStoreResult s = store_pay_entries(data, owner, staff.front().id, 0, overtime,
                                                 pay_entry_bit(PE_LEMBUR) | pay_entry_bit(PE_CATATAN), false, false);
    if (!s.ok()) return refuse(owner, s.message.text(kv::english()), s.message.text(kv::english()));
    BASGAJIAN pay(data);
    pay.LOADYEAR();
    for (const PayEmployee& e : staff) pay.ADDRECORD(e, false, false, false, true);
    net = tax = 0;
    for (uint32_t r = 1; r <= pay.LASTREC(); ++r) {
        const PayRow row = pay.ROW(r);
        PayIssue err;
        if (!data.storeMonthFigures(row, err)) return refuse(owner, err.indonesian, err.english);
        net += row.gajiNet;
        tax += row.manualOn ? row.manual : row.f.pph21;
    }
    return true;
}

bool store_inventory(const OBJECT* owner, const Period& p, uint32_t account) {
    if (!kvset::open(RET_DIR_DB() + "\\G_PERINV.DU2", "O_PERINV", true, false))
        return refuse(owner, "tabel persediaan tidak bisa dibuka.", "the inventory table cannot be opened.");
    std::vector<PERINVROW> rows = PERINVLOAD("G_PERKIR");
    bool ok = true;
    for (PERINVROW& row : rows)
        if (row.PERKIR_ID == account && row.DIVISI_ID == 0)
            ok = PERINVSTORECELL(owner, row, p.month, Decimal(42500000)).status == MONTHSTATUS::STORED && ok;
    kvset::close("O_PERINV");
    return ok || refuse(owner, "nilai persediaan akhir.", "the ending inventory value.");
}

bool fill(const OBJECT* owner, const Period& p) {
    uint32_t bank = 0;
    if (!add_rates(owner) || !add_bank_account(owner, bank)) return false;
    const std::map<std::string, uint32_t> id = account_ids();
    auto acc = [&](const char* code) {
        const auto it = id.find(code);
        return it == id.end() ? 0u : it->second;
    };
    for (const char* code : {"31000", "61006", "52101", "21001", "41101", "11202", "41102", "11102", "61007",
                             "11180", "61008", "61001", "21300", "91000", "81000", "61004", "11400"})
        if (acc(code) == 0) return refuse(owner, std::string("perkiraan ") + code + ".", std::string("account ") + code + ".");
    if (!add_employees(owner)) return false;
    payroll::Money net = 0, tax = 0;
    if (!store_pay(owner, net, tax)) return false;
    if (!store_inventory(owner, p, acc("11400"))) return false;

    const auto D = [](int64_t v) { return Decimal(v); };
    Journals j(owner, p);
    return j.book("JU-001", 1, "Setoran modal ke rekening Bank BCA",
                  {{bank, true, D(750000000)}, {acc("31000"), false, D(750000000)}}) &&
           j.book("JU-002", 2, "Sewa kantor bulan ini",
                  {{acc("61006"), true, D(15000000)}, {bank, false, D(15000000)}}) &&
           j.book("JU-003", 3, "Pembelian barang dagangan dari PT Sumber Makmur",
                  {{acc("52101"), true, D(120000000)}, {acc("21001"), false, D(120000000)}}) &&
           j.book("JU-004", 5, "Penjualan tunai, setor ke Bank BCA",
                  {{bank, true, D(185000000)}, {acc("41101"), false, D(185000000)}}) &&
           j.book("JU-005", 8, "Penjualan ekspor ke Singapore Trading Pte Ltd",
                  {{acc("11202"), true, D(12000), 2}, {acc("41102"), false, D(12000), 2}}) &&
           j.book("JU-006", 12, "Pelunasan sebagian piutang Singapore Trading",
                  {{acc("11102"), true, D(7500), 2}, {acc("11202"), false, D(7500), 2}}) &&
           j.book("JU-007", 14, "Listrik, air dan telepon",
                  {{acc("61007"), true, D(3250000)}, {bank, false, D(3250000)}}) &&
           j.book("JU-008", 15, "Pengisian kas kecil",
                  {{acc("11180"), true, D(5000000)}, {bank, false, D(5000000)}}) &&
           j.book("JU-009", 18, "Transportasi dan perlengkapan kantor",
                  {{acc("61008"), true, D(1200000), 1, "Bensin dan tol"},
                   {acc("61004"), true, D(650000), 1, "Kertas dan tinta"},
                   {acc("11180"), false, D(1850000)}}) &&
           j.book("JU-010", 22, "Pembayaran hutang PT Sumber Makmur",
                  {{acc("21001"), true, D(80000000)}, {bank, false, D(80000000)}}) &&
           j.book("JU-011", 25, "Gaji karyawan bulan ini",
                  {{acc("61001"), true, D(net + tax)}, {bank, false, D(net)}, {acc("21300"), false, D(tax)}}) &&
           j.book("JU-012", 28, "Biaya administrasi bank", {{acc("91000"), true, D(35000)}, {bank, false, D(35000)}}) &&
           j.book("JU-013", 28, "Bunga jasa giro", {{bank, true, D(412500)}, {acc("81000"), false, D(412500)}});
}

}  // namespace

bool SAMPLEDATAFILL(const OBJECT* owner, const std::string& dataFolder) {
    const std::string previousFolder = DIR_CURRENT_GET();
    const std::string previousRights = USERRIGHTSGET();
    const int32_t previousUser = USERACTIVEGET();
    useractive_set(1);
    // The first user's rights: every right, the level that sees every employee.
    std::string rights(65, '1');
    rights.replace(28, 2, "00");
    USERRIGHTSSET(rights);
    bool ok = OPENDATASETFOLDER(nullptr, dataFolder, false);
    if (ok) {
        DBKONTROOPEN(true);
        DBKONTROGET().LOADDATA();
        Period p;
        p.year = DBKONTROGET().WAKTIFTAHUN;
        p.month = DBKONTROGET().WAKTIFBULAN;
        try {
            ok = fill(owner, p);
        } catch (const std::exception& e) {
            ok = refuse(owner, e.what(), e.what());
        }
    }
    // Closed again: the dialog opens it as any data set.
    CLOSEALLDB();
    WorkAreas::global().closeAll();
    CLOSECHECKHANDLE();
    DBFOLDERHOLD::global().RELEASE();
    DBFOLDERHOLD::global().TURNRELEASE();
    dbkontro_install(nullptr);
    USERRIGHTSSET(previousRights);
    useractive_set(previousUser);
    DIR_CURRENT_SET(previousFolder);
    return ok;
}

void SAMPLEDATAINSTALL() { SAMPLEDATAFILLSET(&SAMPLEDATAFILL); }

}  // namespace sample
