#include "db/seed/seed_records.h"

#include "db/schema/slip4_rates.h"
#include "db/upgrade/dbversion.h"
#include "util/passhash.h"
#include "util/kvreg.h"
#include "util/strings.h"

namespace {

std::string padR(const std::string& s, size_t n, char c = ' ') {
    std::string r = s.substr(0, std::min(s.size(), n));
    r.append(n - r.size(), c);
    return r;
}

std::string month_digits(int m) { return (m < 10 ? "0" : "") + std::to_string(m); }

// The monthly PPh 21 by the average effective rates (TER) is the law from January
// 2024: a data set whose first year is that or later is seeded with it on, an earlier
// one with it off.
constexpr int kPphTerFirstYear = 2024;

// Where the user level sits in a user's rights string (two digits from this position,
// counted from 1).
constexpr int kUserLevelPos = 29;

}  // namespace

const std::vector<PUBLISHEDJPCAP>& PUBLISHEDJPCAPS() {
    static const std::vector<PUBLISHEDJPCAP> caps = {
        {202203, 9077600},
        {202303, 9559600},
        {202403, 10042300},
        {202503, 10547400},
    };
    return caps;
}

SEEDJPCAPS SEEDJPCAPSFOR(int year) {
    const auto& caps = PUBLISHEDJPCAPS();
    size_t i = 0;
    while (i + 1 < caps.size() && caps[i + 1].from <= year * 100 + 3) ++i;
    // caps[i] is the change of the year (or the latest one known); the cap before it
    // is the one of the year before.
    SEEDJPCAPS s;
    s.after = caps[i].cap;
    s.from = caps[i].from;
    s.before = i > 0 ? caps[i - 1].cap : caps[i].cap;
    return s;
}

std::string NEWDATADEFAULTPASSWORD() {
    std::string pw = KVREGGETSTRINGEX("Setting", "NewDataPassword", NEWDATADEFAULTPASSWORD_BUILTIN);
    if (pw.empty()) pw = NEWDATADEFAULTPASSWORD_BUILTIN;
    return pw;
}

DBRECORD NEWINITDB_KONTRO::KONTRORECORD() const {
    const double k = LKOPERASI ? 2 : 0;
    DBRECORD r = {
        {"DATAID", DBVALUE(double(RETRANDOMNUMBER(8)))},
        {"VERSI", DBVALUE(double(DBDATAVERSION))},
        {"NPP", DBVALUE(CNPP)},
        {"NPP_SEJAK", DBVALUE(CNPPSEJAK)},
        {"NPWP", DBVALUE(CNPWP)},
        {"NAMA", DBVALUE(CNAMA)},
        {"ALAMAT", DBVALUE(CALAMAT)},
        {"NEGARA", DBVALUE(double(WNEGARA))},
        {"TELEPON", DBVALUE(CTELEPON)},
        {"FAX", DBVALUE(CFAX)},
        {"EMAIL", DBVALUE(CEMAIL)},
        {"WEBSITE", DBVALUE(CWEBSITE)},
        {"TTD", DBVALUE(CTTDNAMA)},
        {"TTD_NPWP", DBVALUE(CTTDNPWP)},
        {"TTD_JAB", DBVALUE(CTTDJABATAN)},
        {"TTD_DAERAH", DBVALUE(CTTDDAERAH)},
        {"PER_LABATA", DBVALUE(2 + k)},
        {"PER_LABAPE", DBVALUE(4 + k)},
        {"PER_LABAP2", DBVALUE(3 + k)},
        {"PER_SEKURS", DBVALUE(5 + k)},
        {"PER_BEBAT", DBVALUE(6 + k)},
        {"PER_PPHBDN", DBVALUE(7 + k)},
        {"START_BLN", DBVALUE(double(WAKTBULAN))},
        {"AKT_BULAN", DBVALUE(double(WAKTBULAN))},
        {"AKT_TAHUN", DBVALUE(double(WAKTTAHUN))},
        {"PPH_BADAN", DBVALUE(28.0)},
        {"NO_SECARA", DBVALUE(double(WNOSECARA))},
        {"SYS_LOGOFF", DBVALUE(0.0)},
        {"KODE_PER", DBVALUE(std::string("1122324251618291"))},
        {"PERS_BULAN", DBVALUE(LPERSBULAN)},
        {"JKK", DBVALUE(FJKK)},
        {"JKM", DBVALUE(FJKM)},
        {"JPK_1", DBVALUE(FJPK1)},
        {"JPK_2", DBVALUE(FJPK2)},
        {"JHT_1", DBVALUE(FJHT1)},
        {"JHT_2", DBVALUE(FJHT2)},
        {"JP_1", DBVALUE(FJP1)},
        {"JP_2", DBVALUE(FJP2)},
        {"BPJS_1", DBVALUE(FBPJS1)},
        {"BPJS_2", DBVALUE(FBPJS2)},
        {"PTKP_TK", DBVALUE(4500000.0)},
        {"PTKP_TK1", DBVALUE(4875000.0)},
        {"PTKP_TK2", DBVALUE(5250000.0)},
        {"PTKP_TK3", DBVALUE(5625000.0)},
        {"PTKP_K0", DBVALUE(4875000.0)},
        {"PTKP_K1", DBVALUE(5250000.0)},
        {"PTKP_K2", DBVALUE(5625000.0)},
        {"PTKP_K3", DBVALUE(6000000.0)},
        {"B_JAB", DBVALUE(5.0)},
        {"MAX_B_JAB", DBVALUE(500000.0)},
        {"PPH21_1", DBVALUE(5.0)},
        {"PPH21_2", DBVALUE(15.0)},
        {"PPH21_3", DBVALUE(25.0)},
        {"PPH21_4", DBVALUE(30.0)},
        {"PPH21_5", DBVALUE(35.0)},
        {"MAX_PPH_1", DBVALUE(60000000.0)},
        {"MAX_PPH_2", DBVALUE(250000000.0)},
        {"MAX_PPH_3", DBVALUE(500000000.0)},
        {"MAX_PPH_4", DBVALUE(5000000000.0)},
        {"PPH_NPWPEX", DBVALUE(20.0)},
        // The income-tax law raises PPh 23 by 100 % for a payee without a tax number.
        {"PPH23_NPW", DBVALUE(100.0)},
        // The income-tax law rounds the taxable income down to thousands.
        {"ROUND_PKP", DBVALUE(true)},
        // From January 2024 the monthly PPh 21 is withheld by the average effective rates.
        {"PPH_TER", DBVALUE(WAKTTAHUN >= kPphTerFirstYear)},
        {"BPJS_CAP", DBVALUE(double(PUBLISHEDBPJSCAP))},
    };
    const SEEDJPCAPS caps = SEEDJPCAPSFOR(WAKTTAHUN);
    r.emplace_back("JP_CAP_1", DBVALUE(double(caps.before)));
    r.emplace_back("JP_CAP_2", DBVALUE(double(caps.after)));
    r.emplace_back("JP_CAP_BLN", DBVALUE(double(caps.from)));
    static const char* namaId[] = {"AKTIVA",      "KEWAJIBAN",   "EKUITAS",            "PENDAPATAN",
                                   "HARGA POKOK", "BIAYA/BEBAN", "PENDAPATAN LAINNYA", "BIAYA/BEBAN LAINNYA"};
    static const char* namaEn[] = {"ASSETS",  "LIABILITIES", "EQUITY",        "REVENUE",
                                   "COSTING", "EXPENSES",    "OTHER REVENUE", "OTHER EXPENSES"};
    std::string kn, ke;
    for (int i = 0; i < 8; ++i) {
        kn += padR(namaId[i], 30);
        ke += padR(namaEn[i], 30);
    }
    r.emplace_back("KODE_NAMA", DBVALUE(kn));
    r.emplace_back("KODE_NAEN", DBVALUE(ke));
    for (int m = 1; m <= 12; ++m) r.emplace_back("SSP_25_" + month_digits(m), DBVALUE(-1.0));
    for (int m = 1; m <= 12; ++m) r.emplace_back("SSP_4_" + month_digits(m), DBVALUE(-1.0));
    for (const SLIP4RATE& t : SLIP4RATES()) r.emplace_back(t.field, DBVALUE(double(t.seed) / 100.0));
    r.emplace_back(SLIP4KOPBATASFIELD, DBVALUE(double(SLIP4KOPBATASSEED)));
    return r;
}

void NEWINITDB_KONTRO::NEWTABLERECORDS(const std::string& folder, OBJECT* /*creator*/) {
    WorkArea& a = DBOPENTABLEORQUIT(folder, FILENAME(), "KVTABLE", false);
    DBAPPENDRECORD(a, KONTRORECORD());
    a.commit(true);
    DBCLOSEAREA("KVTABLE");
}

DBRECORD NEWINITDB_MAUANG::MAUANGRECORD(uint32_t id, const NEWCURRENCY& c) {
    DBRECORD r = {{"ID", DBVALUE(double(id))},
                  {"KODE", DBVALUE(c.code)},
                  {"MU_KALI", DBVALUE(c.multiply)},
                  {"DECIMAL", DBVALUE(double(c.decimals))}};
    DBSEEDSTAMP(r);
    return r;
}

void NEWINITDB_MAUANG::NEWTABLERECORDS(const std::string& folder, OBJECT* /*creator*/) {
    WorkArea& tablid = DBOPENTABLEORQUIT(folder, "G_TABLID.DU2", "TABLID", false);
    WorkArea& a = DBOPENTABLEORQUIT(folder, FILENAME(), "KVTABLE", false);
    for (size_t i = 0; i < AMAUANG.size(); ++i) {
        const auto& c = AMAUANG[i];
        NEWTABLERECORDSEX(static_cast<uint32_t>(i + 1), c.code, c.name, c.multiply, c.decimals);
    }
    DBTABLEIDUPDATE(tablid, 2, double(AMAUANG.size()));
    a.commit(true);
    tablid.commit(true);
    DBCLOSEAREA("TABLID");
    DBCLOSEAREA("KVTABLE");
}

bool NEWINITDB_MAUANG::NEWTABLERECORDSEX(uint32_t id, const std::string& code, const std::string& name,
                                         bool multiply, uint16_t decimals) {
    WorkArea* a = WorkAreas::global().find("KVTABLE");
    if (a == nullptr) return false;
    DBAPPENDRECORD(*a, MAUANGRECORD(id, {code, name, multiply, decimals}));
    return true;
}

std::string NEWINITDB_SECURI::SECURIPLAIN() {
    // Every right granted; the two characters of the user level read "00", the level
    // that sees every employee (the administrator is never refused a window by it).
    std::string rights(65, '1');
    rights.replace(kUserLevelPos - 1, 2, "00");
    return SECURIPLAINWITHOUTPASSWORD(RETRANDOMSTRING(4) + std::string(10, '#') + rights);
}

DBRECORD NEWINITDB_SECURI::SECURIRECORD() {
    std::string password = NEWDATADEFAULTPASSWORD();
    const std::string hash = passhash_make(password);
    passhash_wipe(password);
    DBRECORD r = {{"ID", DBVALUE(1.0)},
                  {"USER", DBVALUE(std::string("Admin"))},
                  {"PEMILIK", DBVALUE(std::string("Administrator"))},
                  {"SECURI", DBVALUE(DBPASSENCRYPT(SECURIPLAIN()))},
                  {"PERKIR", DBVALUE(DBPASSENCRYPT(std::string(998, ' ')))},
                  {"PASSRESET", DBVALUE(true)},
                  {"PASSHASH", DBVALUE(hash)}};
    DBSEEDSTAMP(r);
    return r;
}

void NEWINITDB_SECURI::NEWTABLERECORDS(const std::string& folder, OBJECT* /*creator*/) {
    WorkArea& tablid = DBOPENTABLEORQUIT(folder, "G_TABLID.DU2", "TABLID", false);
    WorkArea& a = DBOPENTABLEORQUIT(folder, FILENAME(), "KVTABLE", false);
    DBAPPENDRECORD(a, SECURIRECORD());
    DBTABLEIDUPDATE(tablid, 9, 1);
    a.commit(true);
    tablid.commit(true);
    DBCLOSEAREA("TABLID");
    DBCLOSEAREA("KVTABLE");
}
