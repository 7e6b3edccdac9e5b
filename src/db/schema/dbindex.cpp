/*
 * Builds, for each indexed table, the list of its index tags with key and FOR condition as
 * expression text, and hands the lists out by table alias. INDEXFILEMAKE goes through SEND and
 * ORDERSOF to one INDEX_G_ method; COMPILEDORDERSOF takes the same list and compiles it against
 * the definition from INITDB_CREATE. Padding widths in composite keys come from those definitions,
 * so a widened field widens its key too. The NO order of G_JURNAL also depends on the numbering
 * scope, held by the DBINDEX object or asked from a provider that must be installed beforehand;
 * with neither, building that list throws FatalError.
 */
#include "db/schema/dbindex.h"

#include <cctype>
#include <cstdio>
#include <mutex>

#include "db/access/journal_live.h"
#include "db/schema/initdb_tables.h"
#include "platform/runtime/fatal.h"
#include "util/folders.h"
#include "platform/runtime/text_case.h"

namespace {

// The mutex and the provider are function-local statics, built on first use, so a call made while
// other globals are still being initialized finds them ready.
std::mutex& providerMutex() {
    static std::mutex m;
    return m;
}
std::function<int()>& provider() {
    static std::function<int()> p;
    return p;
}

// Rows with a first field and without a deletion date.
const std::string LIVE = "!Empty(FIELDGET(1)) .and. TGL_HAPUS==CToD('')";
// Empty is true for a zero number, a blank text and an empty date, so the first field of a table's
// definition decides whether a row is in an order at all. Putting another field in front changes
// which rows the orders hold.
const std::string HASFIRST = "!Empty(FIELDGET(1))";

// The order over the ID of every row, deleted and unmarked ones too: where
// the record-ID issuer looks a new ID up (see TABLEIDALLTAG).
INDEXORDER all_ids_def() { return {"ID_ALL", "ID", HASFIRST + " .and. ID > 0"}; }

// The mark is placed between single quotes inside the expression text, so it must not contain a
// single quote itself.
std::string vld() { return std::string(" .and. DBF_VLD=='") + DBF_VLD_MARK + "'"; }

// Leaves out rows whose reference field is 0. The text starts with .and., so it can only be
// appended to a condition that is not empty.
std::string above0(const std::string& field) { return " .and. " + field + " > 0"; }

// "PadL(FIELD,width,'0')" with the field's width in the table's definition.
std::string padl(const INITDBTABLE& def, const std::string& field) {
    // Zero padding makes text order equal number order and keeps the parts of a composite key at
    // fixed places. With PERKIR_ID 6 wide and DIVISI_ID 3 wide, the values 12 and 3 give "000012"
    // + "003".
    return "PadL(" + field + "," + std::to_string(def.GETFIELDLEN(field)) + ",'0')";
}

// The width is a minimum: digits(3, 2) is "03", while a value with more digits is written in full.
std::string digits(int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

}  // namespace

void INDEXNOSECARAPROVIDERSET(std::function<int()> p) {
    std::lock_guard<std::mutex> lock(providerMutex());
    provider() = std::move(p);
}

// The provider is copied under the lock and called after the lock is released. The mutex is not
// recursive, so a provider that installs another provider would deadlock if it were called while
// the lock is held.
static int providedScope() {
    std::function<int()> p;
    {
        std::lock_guard<std::mutex> lock(providerMutex());
        p = provider();
    }
    if (!p) throw FatalError("[DBIndex] The numbering scope (NO_SECARA) is not known yet !");
    return p();
}

// This is the expression side of the period suffix and DB_NO_EXTRA is the value side; a change to
// one needs the same change in the other, or a search text no longer matches the keys. For 5 March
// 2024 both give "2024", "202403" and "20240305" for scopes 0, 1 and 2.
std::string INDEX_NO_EXTRA(int noSecara) {
    switch (noSecara) {
        case 0: return "+PadL(Year(Tanggal),4,'0')";
        case 1: return "+PadL(Year(Tanggal),4,'0')+PadL(Month(Tanggal),2,'0')";
        case 2: return "+PadL(Year(Tanggal),4,'0')+PadL(Month(Tanggal),2,'0')+PadL(Day(Tanggal),2,'0')";
        default: return {};
    }
}

std::string INDEX_NO_EXTRA() { return INDEX_NO_EXTRA(providedScope()); }

std::string DB_NO_EXTRA(const Date& date, int noSecara) {
    // An empty date gives zero digits, as PadL of the empty date's 0 year does.
    const int y = date.year(), m = date.month(), d = date.day();
    switch (noSecara) {
        case 0: return digits(y, 4);
        case 1: return digits(y, 4) + digits(m, 2);
        case 2: return digits(y, 4) + digits(m, 2) + digits(d, 2);
        default: return {};
    }
}

std::string DB_NO_EXTRA(const Date& date) { return DB_NO_EXTRA(date, providedScope()); }

// Tests whether a scope was given, not its value, so an explicit 0 (yearly) is used and does not
// fall back to the provider.
int DBINDEX::scope() const { return noSecara_ ? *noSecara_ : providedScope(); }

std::vector<INDEXORDER> DBINDEX::INDEX_G_AKTTTP() const {
    // The first field is the buying date: an asset without one is in no order.
    return {
        {"KODE", "Upper(KODE)", LIVE},
        {"NAMA", "Upper(NAMA)", LIVE},
        {"TGL_BELI", "TGL_BELI", LIVE},
        {"PERKIR_1", "PERKIR_1", LIVE + above0("PERKIR_1")},
        {"DIVISI_ID", "DIVISI_ID", LIVE + above0("DIVISI_ID")},
    };
}

std::vector<INDEXORDER> DBINDEX::INDEX_G_BANREK() const {
    // Deleted items stay in the order: bank reconciliation reads them.
    return {{"PERKIR_ID", "PERKIR_ID", HASFIRST + vld()}};
}

// The conditions do not test TGL_HAPUS, so rows with a deletion date stay in these orders.
// PERKIR_DIV also keeps rows with division 0, which DIVISI_ID leaves out.
std::vector<INDEXORDER> DBINDEX::INDEX_G_BUDGET() const {
    INITDB_BUDGET def;
    return {
        {"PERKIR_ID", "PERKIR_ID", HASFIRST},
        {"DIVISI_ID", "DIVISI_ID", HASFIRST + above0("DIVISI_ID")},
        {"PERKIR_DIV", padl(def, "PERKIR_ID") + "+" + padl(def, "DIVISI_ID"), HASFIRST},
    };
}

// "ID" drops deleted rows and "ID_ALL" keeps them, so a search for a live row and a check whether
// a number was ever used need different tags.
std::vector<INDEXORDER> DBINDEX::INDEX_G_DIVISI() const {
    return {{"ID", "ID", LIVE}, {"NAMA", "Upper(NAMA)", LIVE}, all_ids_def()};
}

// KARYAW_BLN finds one employee's month with a single key: employee 57 in month 3 is "00000057" +
// "03".
std::vector<INDEXORDER> DBINDEX::INDEX_G_GAJIAN() const {
    INITDB_GAJIAN def;
    return {
        {"KARYAW_ID", "KARYAW_ID", LIVE},
        {"KARYAW_BLN", padl(def, "KARYAW_ID") + "+" + padl(def, "BULAN"), LIVE},
    };
}

std::vector<INDEXORDER> DBINDEX::INDEX_G_GAJTHR() const {
    INITDB_GAJTHR def;
    return {
        {"KARYAW_ID", "KARYAW_ID", LIVE},
        {"KARYAW_BLN", padl(def, "KARYAW_ID") + "+" + padl(def, "BULAN"), LIVE},
    };
}

// Needs the numbering scope for the "NO" key, so it throws FatalError when the object has none and
// no provider is installed. An index built under one scope does not fit lookups made under
// another: the key lengths differ.
std::vector<INDEXORDER> DBINDEX::INDEX_G_JURNAL() const {
    INITDB_JURNAL def;
    const std::string base = JOURNALLIVECONDITION(JOURNALROW::HEADER);
    return {
        {"ID", "ID", base},
        {"IDBLN", "PadL(Month(TANGGAL),2,'0')+" + padl(def, "ID"), base + " .and. Left(NO,1)!='#'"},
        {"DIVISI_ID", "DIVISI_ID", base + above0("DIVISI_ID")},
        {"NO", "Upper(NO)" + INDEX_NO_EXTRA(scope()), base},
        {"TANGGAL", "TANGGAL", base},
        {"TGL_NO", "DToS(TANGGAL)+Upper(NO)", base},
        {"CATATAN", "Upper(Left(CATATAN,50))+DToS(TANGGAL)+Upper(NO)", base + " .and. !Empty(CATATAN)"},
        all_ids_def(),
    };
}

// PER_TGL_NO sorts the lines of an account and sub-ledger by date and then number. Account 12
// without sub-ledger on 5 March 2024 starts with "000012" + "00000000" + "20240305". The date and
// number are the line's own JURN_TGL and JURN_NO, because a key is compiled against the fields of
// one table.
std::vector<INDEXORDER> DBINDEX::INDEX_G_JURNEX() const {
    INITDB_JURNEX def;
    const std::string base = JOURNALLIVECONDITION(JOURNALROW::LINE);
    return {
        {"JURNAL_ID", "JURNAL_ID", base},
        {"PERKIR_ID", "PERKIR_ID", base + above0("PERKIR_ID")},
        {"SUBLED_ID", "SUBLED_ID", base + above0("SUBLED_ID")},
        {"PCOCTR_ID", "PCOCTR_ID", base + above0("PCOCTR_ID")},
        {"MAUANG_ID", "MAUANG_ID", base},
        {"PER_TGL_NO", padl(def, "PERKIR_ID") + "+" + padl(def, "SUBLED_ID") + "+DToS(JURN_TGL)+Upper(JURN_NO)", base},
        {"PCO_TGL_NO", padl(def, "PCOCTR_ID") + "+DToS(JURN_TGL)+Upper(JURN_NO)", base},
    };
}

// TANGGAL is a two-digit number in this table, not a date, so its key part is made with PadL and
// not with DToS. Rows with an empty JUDUL are in "ID_ALL" only.
std::vector<INDEXORDER> DBINDEX::INDEX_G_JURREK() const {
    INITDB_JURREK def;
    const std::string base = LIVE + " .and. !Empty(JUDUL)";
    return {
        {"ID", "ID", base},
        {"DIVISI_ID", "DIVISI_ID", base + above0("DIVISI_ID")},
        {"JUDUL", "Upper(Left(JUDUL,50))+" + padl(def, "TANGGAL"), base},
        all_ids_def(),
    };
}

// Unlike in G_JURNEX, the MAUANG_ID order here leaves out rows with currency 0.
std::vector<INDEXORDER> DBINDEX::INDEX_G_JURREX() const {
    return {
        {"JURREK_ID", "JURREK_ID", LIVE},
        {"PERKIR_ID", "PERKIR_ID", LIVE + above0("PERKIR_ID")},
        {"SUBLED_ID", "SUBLED_ID", LIVE + above0("SUBLED_ID")},
        {"PCOCTR_ID", "PCOCTR_ID", LIVE + above0("PCOCTR_ID")},
        {"MAUANG_ID", "MAUANG_ID", LIVE + above0("MAUANG_ID")},
    };
}

// The conditions test only the ID and the deletion date, so employees with a blank NIK, NPWP or
// other text are in these orders too, under a blank key.
std::vector<INDEXORDER> DBINDEX::INDEX_G_KARYAW() const {
    return {
        {"ID", "ID", LIVE},
        {"NIK", "Upper(NIK)", LIVE},
        {"NOKTP", "Upper(NOKTP)", LIVE},
        {"NOKPJ", "Upper(NOKPJ)", LIVE},
        {"NPWP", "Upper(NPWP)", LIVE},
        {"NAMA", "Upper(NAMA)", LIVE},
        {"DEPARTEMEN", "Upper(DEPARTEMEN)", LIVE},
        {"JABATAN", "Upper(JABATAN)", LIVE},
        {"CATATAN", "Upper(Left(CATATAN,30))", LIVE},
    };
}

// KARYAW_TGL puts one employee's rows in date order: DToS gives YYYYMMDD, which sorts as text in
// calendar order.
std::vector<INDEXORDER> DBINDEX::INDEX_G_KARINF() const {
    INITDB_KARINF def;
    return {
        {"KARYAW_ID", "KARYAW_ID", LIVE},
        {"KARYAW_TGL", padl(def, "KARYAW_ID") + "+DToS(TANGGAL_1)", LIVE},
    };
}

std::vector<INDEXORDER> DBINDEX::INDEX_G_KURSMA() const {
    INITDB_KURSMA def;
    return {
        {"MAUANG_ID", "MAUANG_ID", LIVE},
        {"MU_BULAN", padl(def, "MAUANG_ID") + "+" + padl(def, "BULAN"), LIVE},
    };
}

std::vector<INDEXORDER> DBINDEX::INDEX_G_MAUANG() const {
    const std::string base = LIVE + " .and. !Empty(KODE)";
    return {{"ID", "ID", base}, {"KODE", "Upper(KODE)", base}, all_ids_def()};
}

// Only the KODE order asks for a filled code; a row without one is still found by ID or name.
std::vector<INDEXORDER> DBINDEX::INDEX_G_PCOCTR() const {
    return {
        {"ID", "ID", LIVE},
        {"KODE", "Upper(KODE)", LIVE + " .and. !Empty(KODE)"},
        {"NAMA", "Upper(NAMA)", LIVE},
        {"NAMA_ENG", "Upper(NAMA_ENG)", LIVE},
        all_ids_def(),
    };
}

// The NAMA orders end with the two-digit currency, so equal names in different currencies get
// different keys. The suffixes PS, AT and BN limit them to GOLONGAN 1, 3 and 5. Tag names stay
// within ten characters, the limit of a CDX tag, hence NAMA_EN_MU and not the full field name.
std::vector<INDEXORDER> DBINDEX::INDEX_G_PERKIR() const {
    INITDB_PERKIR def;
    const std::string base = LIVE + " .and. !Empty(KODE)";
    const std::string mu = "+" + padl(def, "MAUANG_ID");
    const std::string gol = " .and. GOLONGAN == ";
    // The display code: first character, a point, the last four characters.
    const std::string kode = "Left(KODE,1)+'.'+Right(KODE," + std::to_string(def.GETFIELDLEN("KODE") - 1) + ")";
    // "KODE" holds the display form and "KODE_CASH" the stored one: the stored code 11101 is
    // sought as "1.1101" in the first and as "11101" in the second.
    return {
        {"ID", "ID", base},
        {"KODE", kode, base},
        {"KODE_CASH", "KODE", base + " .and. (GOLONGAN == 4 .or. GOLONGAN == 5)"},
        {"MAUANG_ID", "MAUANG_ID", base},
        {"PERKIR_1", "PERKIR_1", base + above0("PERKIR_1")},
        {"PERKIR_2", "PERKIR_2", base + above0("PERKIR_2")},
        {"NAMA_MU", "Upper(NAMA)" + mu, base},
        {"NAMA_EN_MU", "Upper(NAMA_ENG)" + mu, base},
        {"NAMA_MU_PS", "Upper(NAMA)" + mu, base + gol + "1"},
        {"NAMA_EN_PS", "Upper(NAMA_ENG)" + mu, base + gol + "1"},
        {"NAMA_MU_AT", "Upper(NAMA)" + mu, base + gol + "3"},
        {"NAMA_EN_AT", "Upper(NAMA_ENG)" + mu, base + gol + "3"},
        {"NAMA_MU_BN", "Upper(NAMA)" + mu, base + gol + "5"},
        {"NAMA_EN_BN", "Upper(NAMA_ENG)" + mu, base + gol + "5"},
        all_ids_def(),
    };
}

std::vector<INDEXORDER> DBINDEX::INDEX_G_PERINV() const {
    INITDB_PERINV def;
    return {
        {"PERKIR_ID", "PERKIR_ID", LIVE},
        {"DIVISI_ID", "DIVISI_ID", LIVE + above0("DIVISI_ID")},
        {"PERKIR_DIV", padl(def, "PERKIR_ID") + "+" + padl(def, "DIVISI_ID"), LIVE},
    };
}

// PER_DIV_SL covers rows with division or sub-ledger 0 as well; their parts are all zeros, as in
// "000012" + "000" + "00000000".
std::vector<INDEXORDER> DBINDEX::INDEX_G_PERSAL() const {
    INITDB_PERSAL def;
    return {
        {"PERKIR_ID", "PERKIR_ID", LIVE},
        {"DIVISI_ID", "DIVISI_ID", LIVE + above0("DIVISI_ID")},
        {"SUBLED_ID", "SUBLED_ID", LIVE + above0("SUBLED_ID")},
        {"PER_DIV_SL", padl(def, "PERKIR_ID") + "+" + padl(def, "DIVISI_ID") + "+" + padl(def, "SUBLED_ID"), LIVE},
    };
}

namespace {
// The orders the three slip tables share. withNoKtp may be true only for a table that has the
// NOKTP field, otherwise its key does not compile; of the three that is G_POTP21. npwpOnlyFilled
// leaves slips with a blank NPWP out of the NPWP order.
std::vector<INDEXORDER> slipOrders(bool withNoKtp, bool npwpOnlyFilled) {
    std::vector<INDEXORDER> r = {
        {"DIVISI_ID", "DIVISI_ID", LIVE + above0("DIVISI_ID")},
        {"NO", "Upper(NO)", LIVE},
        {"TANGGAL", "TANGGAL", LIVE},
    };
    if (withNoKtp) r.push_back({"NOKTP", "Upper(NOKTP)", LIVE});
    r.push_back({"NPWP", "Upper(NPWP)", npwpOnlyFilled ? LIVE + " .and. !Empty(NPWP)" : LIVE});
    r.push_back({"NAMA", "Upper(NAMA)", LIVE});
    r.push_back({"CATATAN", "Upper(Left(CATATAN,30))", LIVE});
    return r;
}
}  // namespace

std::vector<INDEXORDER> DBINDEX::INDEX_G_POTP04() const { return slipOrders(false, true); }
std::vector<INDEXORDER> DBINDEX::INDEX_G_POTP21() const { return slipOrders(true, false); }
std::vector<INDEXORDER> DBINDEX::INDEX_G_POTP23() const { return slipOrders(false, true); }

// The table has no TGL_HAPUS, so the condition cannot use LIVE. Within one month and PTKP value
// the rows come in ascending BATAS_1: 1, 3 and 5400000 give "01" + "03" + "000005400000".
std::vector<INDEXORDER> DBINDEX::INDEX_G_PPHTER() const {
    INITDB_PPHTER def;
    return {{"BLN_PTKP", padl(def, "BULAN") + "+" + padl(def, "PTKP") + "+" + padl(def, "BATAS_1"), HASFIRST}};
}

std::vector<INDEXORDER> DBINDEX::INDEX_G_SECURI() const {
    // "ID" keeps deleted users: user names of old records are still looked up.
    return {
        {"ID", "ID", HASFIRST},
        {"USER", "Upper(User)", LIVE},
        {"PEMILIK", "Upper(Pemilik)", LIVE},
        all_ids_def(),
    };
}

// The account number leads each PER_ key, so the sub-ledgers of one account stand together, sorted
// by code or name inside it.
std::vector<INDEXORDER> DBINDEX::INDEX_G_SUBLED() const {
    INITDB_SUBLED def;
    const std::string base = LIVE + " .and. !Empty(KODE)";
    const std::string per = padl(def, "PERKIR_ID");
    return {
        {"ID", "ID", base},
        {"PERKIR_ID", "PERKIR_ID", base + above0("PERKIR_ID")},
        {"PER_KODE", per + "+Upper(KODE)", base},
        {"PER_NAMA", per + "+Upper(NAMA)", base},
        {"PER_NAMAEN", per + "+Upper(NAMA_ENG)", base},
        all_ids_def(),
    };
}

std::optional<std::vector<INDEXORDER>> DBINDEX::ORDERSOF(const std::string& alias) const {
    const std::string a = rt::ascii_upper(alias);
// One name gives both the text to compare and the method to call. A new table needs its method, an
// entry here, one in INDEXES_FILES, and a definition in INITDB_CREATE for COMPILEDORDERSOF.
#define KV_ORDERS(NAME) \
    if (a == #NAME) return INDEX_##NAME();
    KV_ORDERS(G_AKTTTP) KV_ORDERS(G_BANREK) KV_ORDERS(G_BUDGET) KV_ORDERS(G_DIVISI) KV_ORDERS(G_GAJIAN)
    KV_ORDERS(G_GAJTHR) KV_ORDERS(G_JURNAL) KV_ORDERS(G_JURNEX) KV_ORDERS(G_JURREK) KV_ORDERS(G_JURREX)
    KV_ORDERS(G_KARYAW) KV_ORDERS(G_KARINF) KV_ORDERS(G_KURSMA) KV_ORDERS(G_MAUANG) KV_ORDERS(G_PCOCTR)
    KV_ORDERS(G_PERKIR) KV_ORDERS(G_PERINV) KV_ORDERS(G_PERSAL) KV_ORDERS(G_POTP04) KV_ORDERS(G_POTP21)
    KV_ORDERS(G_POTP23) KV_ORDERS(G_PPHTER) KV_ORDERS(G_SECURI) KV_ORDERS(G_SUBLED)
#undef KV_ORDERS
    return std::nullopt;
}

// "Index_G_JURNAL" is upper-cased, loses the six characters "INDEX_" and reaches ORDERSOF as
// "G_JURNAL". A name without that prefix gives nullopt.
std::optional<std::vector<INDEXORDER>> DBINDEX::SEND(const std::string& methodName) const {
    const std::string m = rt::ascii_upper(methodName);
    if (m.rfind("INDEX_", 0) != 0) return std::nullopt;
    return ORDERSOF(m.substr(6));
}

// New blocks replace the old pointers and the old blocks are not changed, so copies of this order
// made earlier keep theirs. KEY and FORCOND drop the block of the text they change, after which
// this must run again.
void INDEXORDER::COMPILE(const ExprSchema& schema) {
    keyBlock_ = std::make_shared<const CompiledExpr>(CompiledExpr::compile(key_, schema));
    if (forCond_.empty())
        forBlock_.reset();
    else
        forBlock_ = std::make_shared<const CompiledExpr>(CompiledExpr::compileCondition(forCond_, schema));
}

// nullopt means that either the orders or the table definition is unknown; an expression that does
// not fit the table's fields throws instead.
std::optional<std::vector<INDEXORDER>> DBINDEX::COMPILEDORDERSOF(const std::string& alias) const {
    auto orders = ORDERSOF(alias);
    if (!orders) return std::nullopt;
    auto def = INITDB_CREATE(alias);
    if (!def) return std::nullopt;
    const SimpleExprSchema schema = INITDBEXPRSCHEMA(*def);
    for (auto& o : *orders) o.COMPILE(schema);
    return orders;
}

// G_TABLID, G_KONTRO and G_SAVKON have definitions but no orders, so they are not listed. The
// application-wide list is checked on every call and filled only while empty, so a list set
// elsewhere stays.
const std::vector<std::string>& INDEXES_FILES() {
    static const std::vector<std::string> files = {
        "G_AKTTTP", "G_BANREK", "G_BUDGET", "G_DIVISI", "G_GAJIAN", "G_GAJTHR", "G_JURNAL", "G_JURNEX",
        "G_JURREK", "G_JURREX", "G_KARYAW", "G_KARINF", "G_KURSMA", "G_MAUANG", "G_PCOCTR", "G_PERKIR",
        "G_PERINV", "G_PERSAL", "G_POTP04", "G_POTP21", "G_POTP23", "G_PPHTER", "G_SECURI", "G_SUBLED"};
    // The application-wide list (read when a damaged index makes every index file go).
    if (INDEXFILESGET().empty()) INDEXFILESSET(files);
    return files;
}

// The alias is copied into FILE and FILEDB in the case it was given, although the lookup ignores
// case. A folder that already ends in a slash of either kind gets no second one; an empty folder
// becomes a single backslash.
std::optional<INDEXFILE> INDEXFILEMAKE(const std::string& alias, const std::string& tablesFolder,
                                       const DBINDEX& index) {
    auto orders = index.SEND("Index_" + alias);
    if (!orders) return std::nullopt;
    INDEXFILE f;
    f.FILE = alias;
    f.FILEDB = alias + ".DU2";
    f.PATH = tablesFolder;
    if (f.PATH.empty() || (f.PATH.back() != '\\' && f.PATH.back() != '/')) f.PATH += "\\";
    f.ORDER = std::move(*orders);
    return f;
}
