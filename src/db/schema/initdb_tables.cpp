/*
 * Defines the data tables: each constructor lists the fields in stored order with the small
 * builder S, sets file name and alias, and registers start values for fields. A start value is a
 * constant, a text to be scrambled, or a SYMBOL naming a method; for a symbol, HASFILLMETHOD says
 * whether the class knows it and SENDFILLMETHOD computes the value from the row in kvupdate.
 * INITDB_CREATE makes a definition from a code, alias or file name. The index orders take key
 * widths from these definitions and test the first field, so widths and field order here also
 * shape the indexes.
 */
#include "db/schema/initdb_tables.h"
#include "db/schema/slip4_rates.h"
#include "platform/runtime/text_case.h"
#include "util/passhash.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

// Small builder for a field list in stored order.
class S {
public:
    // The adders return the builder itself so that calls can be chained. Dates are fixed at width
    // 8 and logicals at 1, the only widths VOVALIDDBSTRUCT accepts for them.
    S& C(const char* name, int len) { return add(name, "C", len, 0); }
    S& N(const char* name, int len, int dec = 0) { return add(name, "N", len, dec); }
    S& D(const char* name) { return add(name, "D", 8, 0); }
    S& L(const char* name) { return add(name, "L", 1, 0); }
    // prefix + "01" .. prefix + two-digit last, one field each, in number order
    S& series(const char* prefix, int first, int last, const char* type, int len, int dec = 0) {
        // Both ends are included: series("SSP_23_", 9, 12, ...) gives SSP_23_09 to SSP_23_12. The
        // prefix may have at most eight characters, since two digits follow and a field name ends
        // at ten.
        for (int i = first; i <= last; ++i) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%s%02d", prefix, i);
            add(buf, type, len, dec);
        }
        return *this;
    }
    // INPUT_OLEH .. JAM_KUNCI
    S& audit() {
        // TGL_HAPUS is the deletion date that the index conditions test, so a table that does not
        // call this and has orders over live rows must add that field itself.
        N("INPUT_OLEH", 3).N("UBAH_OLEH", 3).N("HAPUS_OLEH", 3).N("KUNCI_OLEH", 3);
        D("TGL_INPUT").D("TGL_UBAH").D("TGL_HAPUS").D("TGL_KUNCI");
        return C("JAM_INPUT", 8).C("JAM_UBAH", 8).C("JAM_HAPUS", 8).C("JAM_KUNCI", 8);
    }
    // UBAH_OLEH, KUNCI_OLEH, TGL_UBAH, TGL_KUNCI, JAM_UBAH, JAM_KUNCI
    S& changeLock() {
        return N("UBAH_OLEH", 3).N("KUNCI_OLEH", 3).D("TGL_UBAH").D("TGL_KUNCI").C("JAM_UBAH", 8).C("JAM_KUNCI", 8);
    }
    // The payroll and tax rate block the control record shares with its monthly
    // copies, JKK .. PPH_NPWPEX (40 fields). The top bracket limit is N 12: the seeded
    // limit of 5,000,000,000 has ten digits.
    S& rateBlock() {
        const char* rates[] = {"JKK", "JKM", "JPK_1", "JPK_2", "JHT_1", "JHT_2", "JP_1", "JP_2", "BPJS_1", "BPJS_2"};
        for (const char* r : rates) N(r, 6, 2);
        // "BPJS_1_DSC" is exactly ten characters, the longest name VOVALIDDBSTRUCT lets through,
        // so a longer rate name would not fit this scheme.
        for (const char* r : rates) N((std::string(r) + "_DSC").c_str(), 6, 2);
        N("PTKP_TK", 9).N("PTKP_TK1", 9).N("PTKP_TK2", 9).N("PTKP_TK3", 9);
        N("PTKP_K0", 9).N("PTKP_K1", 9).N("PTKP_K2", 9).N("PTKP_K3", 9);
        N("B_JAB", 6, 2).N("MAX_B_JAB", 9);
        N("PPH21_1", 6, 2).N("PPH21_2", 6, 2).N("PPH21_3", 6, 2).N("PPH21_4", 6, 2).N("PPH21_5", 6, 2);
        N("MAX_PPH_1", 9).N("MAX_PPH_2", 9).N("MAX_PPH_3", 9).N("MAX_PPH_4", 12);
        return N("PPH_NPWPEX", 6, 2);
    }
    // The wage caps of the pension and health premiums (0 = none): the JP cap before
    // the yearly change, the new one, the month it starts (YYYYMM), the BPJS
    // Kesehatan cap.
    S& capBlock() { return N("JP_CAP_1", 12).N("JP_CAP_2", 12).N("JP_CAP_BLN", 6).N("BPJS_CAP", 12); }
    // Moves the list out and leaves the builder without fields, so it is the last call on a
    // builder.
    TABLESTRUCTARRAY take() { return std::move(f_); }

private:
    S& add(const std::string& name, const char* type, int len, int dec) {
        f_.push_back({name, type, len, dec});
        return *this;
    }
    TABLESTRUCTARRAY f_;
};

// Derives file name and alias from the code: JURNAL becomes "G_JURNAL.DU2" and "G_JURNAL".
// INITDB_CREATE undoes this with fixed positions and expects a six-character code. Callers wrap
// the chain in std::move because the chained calls return an lvalue reference.
void setup(INITDBTABLE& t, const std::string& code, S&& s) {
    t.FILENAME("G_" + code + ".DU2");
    t.TABLEALIAS("G_" + code);
    t.TABLESTRUCT(s.take());
}

// The scrambled amount fields hold the amount right-aligned in 9 characters; zero is
// eight blanks and "0".
const std::string kZeroAmount = "        0";

std::string two(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// Reads a number whether the field is numeric or text. A missing field and a value of another
// type, such as a logical, give 0, so callers that must tell a missing field from zero test the
// optional first.
double numberOf(const std::optional<DBVALUE>& v) {
    if (!v) return 0;
    if (const auto* d = std::get_if<double>(&*v)) return *d;
    if (const auto* s = std::get_if<std::string>(&*v)) return DBVAL(*s);
    return 0;
}

}  // namespace

// LAST_ID is as wide as the ID of G_JURNAL. Fifteen digits is also a size that a double, the
// number type of DBVALUE, still holds exactly.
INITDB_TABLID::INITDB_TABLID() {
    setup(*this, "TABLID", std::move(S().C("TEXT_ID", 8).N("LAST_ID", 15)));
}

// The rate and cap blocks come from the same builder methods as in INITDB_SAVKON, so the control
// record and its monthly copies keep equal names and widths. A rate added to only one of the two
// tables would break that match.
INITDB_KONTRO::INITDB_KONTRO() {
    S s;
    s.N("DATAID", 8).N("VERSI", 8);
    s.C("NPP", 20).C("NPP_SEJAK", 6).C("BPJS", 20).C("NPWP", 30).C("NAMA", 80).C("ALAMAT", 200).N("NEGARA", 3);
    s.C("TELEPON", 30).C("FAX", 30).C("EMAIL", 50).C("WEBSITE", 30);
    s.L("TTD_KUASA").C("TTD", 50).C("TTD_NPWP", 30).C("TTD_JAB", 30).C("TTD_DAERAH", 30);
    s.N("PER_LABATA", 6).N("PER_LABAPE", 6).N("PER_LABAP2", 6).N("PER_SEKURS", 6).N("PER_BEBAT", 6).N("PER_PPHBDN", 6);
    s.N("START_BLN", 2).N("AKT_BULAN", 2).N("AKT_TAHUN", 4).C("PROTEKSI", 12).N("PPH_BADAN", 6, 2);
    s.N("NO_SECARA", 1).N("SYS_LOGOFF", 4);
    s.L("INPUT_CAT2").L("INPUT_MLE").L("INPUT_MLE2").L("TGL_TODAY").L("F1721A1_GP");
    s.C("KODE_PER", 16).C("KODE_NAMA", 240).C("KODE_NAEN", 240);
    s.L("PERS_BULAN").series("TUNJ_", 1, 5, "C", 20).C("TUNJ_NATUR", 5).series("POT_", 1, 3, "C", 20).C("POT_NONPJK", 3);
    s.rateBlock();
    s.L("ROUND_PKP").L("PPH_THR2").L("EDIT_21DES").L("PPH_TER");
    s.series("SSP_23_", 9, 12, "C", 30).series("SSP_04_", 21, 23, "C", 30);
    // The monthly tax payments, wide enough for a company paying billions a month.
    s.series("SSP_25_", 1, 12, "N", 13).series("SSP_4_", 1, 12, "N", 13);
    s.changeLock();
    s.capBlock();
    // The proposed rates of the final-tax slip forms and the cooperative threshold.
    for (const SLIP4RATE& r : SLIP4RATES()) s.N(r.field, 6, 2);
    s.N(SLIP4KOPBATASFIELD, 12);
    s.N("PPH23_NPW", 6, 2);
    setup(*this, "KONTRO", std::move(s));

    ADDFIELDFILLWITH("START_BLN", DBVALUE(1.0));
    ADDFIELDFILLWITH("TTD_DAERAH", "Batam");
    // The start value is -1 for all twelve months of both series, which is distinct from a payment
    // of 0.
    for (int m = 1; m <= 12; ++m) ADDFIELDFILLWITH("SSP_25_" + two(m), DBVALUE(-1.0));
    for (int m = 1; m <= 12; ++m) ADDFIELDFILLWITH("SSP_4_" + two(m), DBVALUE(-1.0));
    ADDFIELDFILLWITH("PERS_BULAN", DBVALUE(true));
    ADDFIELDFILLWITH("JP_1", DBVALUE(2.0));
    ADDFIELDFILLWITH("JP_2", DBVALUE(1.0));
    // Seeds are whole hundredths: a seed of 250 becomes the rate 2.50. The field names come from
    // the same SLIP4RATES list that created the fields above, so the two cannot drift apart.
    for (const SLIP4RATE& r : SLIP4RATES()) ADDFIELDFILLWITH(r.field, DBVALUE(double(r.seed) / 100.0));
    ADDFIELDFILLWITH(SLIP4KOPBATASFIELD, DBVALUE(double(SLIP4KOPBATASSEED)));
    // The value depends on the row, so a symbol is registered and SENDFILLMETHOD computes it from
    // PPH_NPWPEX.
    ADDFIELDFILLWITH("PPH23_NPW", SYMBOL{"FIELD_PPH23_NPW"});
}

// Shared by the control record and its monthly copies, so both take the start rate by the same
// rule: the row's PPH_NPWPEX, or 0 when the row lacks that field.
DBVALUE FIELDPPH23NPWVALUE(const DBROWSOURCE& kvupdate) {
    const auto v = kvupdate.FIELDGET("PPH_NPWPEX");
    return v ? DBVALUE(numberOf(v)) : DBVALUE(0.0);
}

// Must accept the same symbols that SENDFILLMETHOD handles. The comparison is exact, including
// case, and unknown symbols go on to the base class.
bool INITDB_KONTRO::HASFILLMETHOD(const std::string& symbol) const { return symbol == "FIELD_PPH23_NPW"; }
DBVALUE INITDB_KONTRO::SENDFILLMETHOD(const std::string& symbol, const DBROWSOURCE& kvupdate) const {
    if (symbol == "FIELD_PPH23_NPW") return FIELDPPH23NPWVALUE(kvupdate);
    return INITDBTABLE::SENDFILLMETHOD(symbol, kvupdate);
}

// One row per month: BULAN comes first, followed by the blocks shared with the control record.
INITDB_SAVKON::INITDB_SAVKON() {
    setup(*this, "SAVKON", std::move(S().N("BULAN", 2).rateBlock().capBlock().N("PPH23_NPW", 6, 2)));
    CREATEIFNOTEXIST(true);
    ADDFIELDFILLWITH("PPH23_NPW", SYMBOL{"FIELD_PPH23_NPW"});
}

bool INITDB_SAVKON::HASFILLMETHOD(const std::string& symbol) const { return symbol == "FIELD_PPH23_NPW"; }
DBVALUE INITDB_SAVKON::SENDFILLMETHOD(const std::string& symbol, const DBROWSOURCE& kvupdate) const {
    if (symbol == "FIELD_PPH23_NPW") return FIELDPPH23NPWVALUE(kvupdate);
    return INITDBTABLE::SENDFILLMETHOD(symbol, kvupdate);
}

// There is no deletion date here, so the order over this table tests only that BULAN is filled.
// The widths of BULAN, PTKP and BATAS_1 make up its 16-digit key.
INITDB_PPHTER::INITDB_PPHTER() {
    setup(*this, "PPHTER",
          std::move(S().N("BULAN", 2).N("PTKP", 2).N("BATAS_1", 12).N("BATAS_2", 12).N("TARIF", 6, 2)));
    CREATEIFNOTEXIST(true);
}

// TGL_BELI has to stay the first field: the orders of this table use it to leave out assets
// without a buying date.
INITDB_AKTTTP::INITDB_AKTTTP() {
    S s;
    s.D("TGL_BELI").D("TGL_JUAL").D("TGL_OUT").N("DIVISI_ID", 3);
    s.N("PERKIR_1", 6).N("PERKIR_2", 6).N("PERKIR_3", 6).N("SUBLED_3", 8).N("PCOCTR_ID", 5);
    s.C("KODE", 20).C("NAMA", 80).C("BELI_DARI", 80).C("JUAL_KPD", 80).C("OUT_KET", 80);
    s.N("NILAI_BELI", 19, 4).N("MTD_SUSUT", 1).N("NIL_SUSUT", 6, 2).N("USIA_SUSUT", 3).C("CATATAN", 100);
    s.N("MAUANG_ID", 2).N("NILAI", 19, 4).N("NILAI_3", 19, 4).C("INPUT", 6);
    s.audit();
    setup(*this, "AKTTTP", std::move(s));
}

// DBF_VLD stands after the audit block and is part of the index condition, so a row without the
// expected mark is not in the order.
INITDB_BANREK::INITDB_BANREK() {
    S s;
    s.N("PERKIR_ID", 6).N("DIVISI_ID", 3).D("ACC_TGL").D("BANK_TGL").L("DEBET").N("NILAI", 19, 4);
    s.C("CATATAN", 100).N("BULAN", 2).audit().C("DBF_VLD", 4);
    setup(*this, "BANREK", std::move(s));
}

// The width of a number includes the decimal point and the decimals, so N 19,4 leaves 14 places
// before the point for each month.
INITDB_BUDGET::INITDB_BUDGET() {
    setup(*this, "BUDGET",
          std::move(S().N("PERKIR_ID", 6).N("DIVISI_ID", 3).series("BLN_", 1, 12, "N", 19, 4).changeLock().D("TGL_HAPUS")));
}

INITDB_DIVISI::INITDB_DIVISI() {
    S s;
    s.N("ID", 3).C("NAMA", 80).C("ALAMAT", 200).N("NEGARA", 3).C("TELEPON", 30).C("FAX", 30);
    s.C("EMAIL", 50).C("WEBSITE", 30).audit();
    setup(*this, "DIVISI", std::move(s));
}

// The pay amounts are text fields of 10 characters and not numbers, because they are stored
// scrambled; the plain text is the 9-character form of kZeroAmount. Code that reads them must
// unscramble first and convert then, as FIELDPPH21M2VALUE does.
INITDB_GAJIAN::INITDB_GAJIAN() {
    S s;
    s.N("KARYAW_ID", 8).N("BULAN", 2).D("TGL_MASUK").D("TGL_KELUAR").N("STS_JPK", 1).N("STS_JPKP", 1);
    s.N("STS_PAJAK", 2).C("DEPARTEMEN", 30).C("JABATAN", 30);
    s.C("BASIC_AST", 10).C("BASIC_ASTP", 10).C("BASIC_JPK", 10).C("BASIC_JPKP", 10);
    s.C("BASIC_BPJ", 10).C("BASIC_BPJP", 10).C("BASIC_JP", 10).C("BASIC_JPP", 10);
    s.L("DISC_BPJS").L("DISC_BPJSP").C("ASTEK_JPK", 10).C("GAJI_POKOK", 10).C("LEMBUR", 10);
    s.series("TUNJ_", 1, 5, "C", 10).series("POT_", 1, 3, "C", 10);
    s.C("TOT_TUNJ", 10).C("TOT_POT", 10).L("TANPA_PPH").C("TOTAL_TUNJ", 10).C("BONUS", 10).C("TOTAL_POT", 10);
    s.C("JKK", 10).C("JKM", 10).C("JPK", 10).C("JHT_1", 10).C("JHT_2", 10).C("JP_1", 10).C("JP_2", 10);
    s.C("BPJS_1", 10).C("BPJS_2", 10).C("B_JABATAN", 10).C("PTKP", 10).C("PKP", 10).C("PPH_21", 10);
    s.L("PPH_21_M2").C("PPH_21_MAN", 10).C("CATATAN", 100).audit();
    setup(*this, "GAJIAN", std::move(s));

    ADDFIELDCHANGENAME("BASIC_AST", "BASIC_JP", true);
    ADDFIELDCHANGENAME("BASIC_ASTP", "BASIC_JPP", true);
    // These amounts start as a scrambled zero and not as a blank field, so that unscrambling them
    // gives a readable "0".
    for (const char* f : {"TUNJ_01", "TUNJ_02", "TUNJ_03", "TUNJ_04", "TUNJ_05", "POT_01", "POT_02", "POT_03", "JP_1", "JP_2"})
        ADDFIELDFILLWITHSCRAMBLED(f, kZeroAmount);
    ADDFIELDFILLWITH("PPH_21_M2", SYMBOL{"FIELD_PPH_21_M2"});
}

bool INITDB_GAJIAN::HASFILLMETHOD(const std::string& symbol) const { return symbol == "FIELD_PPH_21_M2"; }

// Handles the one symbol registered in the constructor; the rule itself is in FIELDPPH21M2VALUE,
// which the holiday pay table uses too.
DBVALUE INITDB_GAJIAN::SENDFILLMETHOD(const std::string& symbol, const DBROWSOURCE& kvupdate) const {
    if (symbol == "FIELD_PPH_21_M2") return FIELD_PPH_21_M2(kvupdate);
    return INITDBTABLE::SENDFILLMETHOD(symbol, kvupdate);
}

DBVALUE INITDB_GAJIAN::FIELD_PPH_21_M2(const DBROWSOURCE& kvupdate) const { return FIELDPPH21M2VALUE(kvupdate); }

// Has the same PPH_21_MAN and PPH_21_M2 pair as G_GAJIAN and registers the same symbol, so the
// manual-tax flag starts by one rule in both tables.
INITDB_GAJTHR::INITDB_GAJTHR() {
    S s;
    s.N("KARYAW_ID", 8).N("BULAN", 2).C("THR", 10).C("B_JABATAN", 10).C("PKP", 10).C("PPH_21", 10);
    s.L("PPH_21_M2").C("PPH_21_MAN", 10).audit();
    setup(*this, "GAJTHR", std::move(s));
    ADDFIELDFILLWITH("PPH_21_M2", SYMBOL{"FIELD_PPH_21_M2"});
}

bool INITDB_GAJTHR::HASFILLMETHOD(const std::string& symbol) const { return symbol == "FIELD_PPH_21_M2"; }

DBVALUE INITDB_GAJTHR::SENDFILLMETHOD(const std::string& symbol, const DBROWSOURCE& kvupdate) const {
    if (symbol == "FIELD_PPH_21_M2") return FIELD_PPH_21_M2(kvupdate);
    return INITDBTABLE::SENDFILLMETHOD(symbol, kvupdate);
}

DBVALUE INITDB_GAJTHR::FIELD_PPH_21_M2(const DBROWSOURCE& kvupdate) const { return FIELDPPH21M2VALUE(kvupdate); }

// Derives the manual-tax flag from the manual amount: 0 or more means a manual tax was entered, a
// negative amount means none. An amount of 150000 or 0 gives TRUE and -1 gives FALSE.
bool FIELDPPH21M2VALUE(const DBROWSOURCE& kvupdate) {
    const auto v = kvupdate.FIELDGET("PPH_21_MAN");
    // An old table without the manual amount as well: no manual tax.
    if (!v) return false;
    // A text value is the scrambled form and must be decrypted before its sign can be read; any
    // other type is taken as a plain number.
    const auto* s = std::get_if<std::string>(&*v);
    if (!s) return numberOf(v) >= 0;
    return DBVAL(DBPASSDECRYPT(*s)) >= 0;
}

// TANGGAL is a two-digit number here and a date in G_JURNAL; the JUDUL order pads it as a number
// and depends on that.
INITDB_JURREK::INITDB_JURREK() {
    S s;
    s.N("ID", 5).N("DIVISI_ID", 3).N("SHORTKEY", 2).C("NO", 10).N("TANGGAL", 2).C("JUDUL", 100);
    s.C("CATATAN", 1500).L("AUTO_JURN").N("AUTO_JURN2", 2).N("AUTO_JURN3", 2).audit();
    setup(*this, "JURREK", std::move(s));
    ADDFIELDFILLWITH("AUTO_JURN2", DBVALUE(1.0));
    ADDFIELDFILLWITH("AUTO_JURN3", DBVALUE(12.0));
}

INITDB_JURREX::INITDB_JURREX() {
    S s;
    s.N("JURREK_ID", 5).N("PERKIR_ID", 6).N("SUBLED_ID", 8).N("PCOCTR_ID", 5).N("MAUANG_ID", 2).L("DEBET");
    s.N("NILAI", 19, 4).N("NILAI_3", 19, 4).C("CATATAN", 1500).D("TGL_HAPUS");
    setup(*this, "JURREX", std::move(s));
}

// ID has the same width as JURNAL_ID in G_JURNEX, which refers to it; widen both together. NO is
// 10 characters wide, and that fixes where the period suffix starts in the "NO" key.
INITDB_JURNAL::INITDB_JURNAL() {
    S s;
    s.N("ID", 15).N("DIVISI_ID", 3).C("NO", 10).D("TANGGAL").C("CATATAN", 1500).L("SISTEM").L("MANSLSKURS");
    s.audit().C("DBF_VLD", 4);
    setup(*this, "JURNAL", std::move(s));
}

// JURN_NO and JURN_TGL repeat the journal's number and date in each line, because the orders by
// account, date and number can read only this table's fields. Code that changes them in the
// journal must change them in its lines too.
INITDB_JURNEX::INITDB_JURNEX() {
    S s;
    s.N("JURNAL_ID", 15).N("PERKIR_ID", 6).N("SUBLED_ID", 8).N("PCOCTR_ID", 5).N("MAUANG_ID", 2).L("DEBET");
    s.N("NILAI", 19, 4).N("NILAI_3", 19, 4).C("CATATAN", 1500).D("BANK_REKON").C("JURN_NO", 8).D("JURN_TGL");
    s.L("MARKED").D("TGL_HAPUS").C("DBF_VLD", 4);
    setup(*this, "JURNEX", std::move(s));
}

// The basis, allowance and deduction fields have the same names and widths as in G_GAJIAN, so a
// value fits both tables unchanged.
INITDB_KARYAW::INITDB_KARYAW() {
    S s;
    s.N("ID", 8).N("DIVISI_ID", 3).C("NIK", 10).C("NOKTP", 20).C("NOKPJ", 20).C("NPWP", 30).D("NPWP_TGL");
    s.C("NAMA", 30).C("ALAMAT", 50).L("WNA").N("JENIS_KEL", 1).L("KAWIN").D("TGL_LAHIR").D("TGL_MASUK");
    s.D("TGL_KELUAR").C("ALS_KELUAR", 30).N("STS_JPK", 1).N("STS_JPKP", 1).N("STS_PAJAK", 2);
    s.C("DEPARTEMEN", 30).C("JABATAN", 30).N("USERLEVEL", 2);
    s.C("BASIC_AST", 10).C("BASIC_ASTP", 10).C("BASIC_JPK", 10).C("BASIC_JPKP", 10);
    s.C("BASIC_BPJ", 10).C("BASIC_BPJP", 10).C("BASIC_JP", 10).C("BASIC_JPP", 10);
    s.L("DISC_BPJS").L("DISC_BPJSP").C("ASTEK_JPK", 10).C("GAJI_POKOK", 10);
    s.series("TUNJ_", 1, 5, "C", 10).series("POT_", 1, 3, "C", 10);
    s.C("TOTAL_TUNJ", 10).C("TOTAL_POT", 10).L("TANPA_PPH").C("CATATAN", 100).C("INPUT", 6).audit();
    setup(*this, "KARYAW", std::move(s));

    ADDFIELDCHANGENAME("BASIC_AST", "BASIC_JP", true);
    ADDFIELDCHANGENAME("BASIC_ASTP", "BASIC_JPP", true);
    // The same start values as in G_GAJIAN, without JP_1 and JP_2, which are not fields of this
    // table.
    for (const char* f : {"TUNJ_01", "TUNJ_02", "TUNJ_03", "TUNJ_04", "TUNJ_05", "POT_01", "POT_02", "POT_03"})
        ADDFIELDFILLWITHSCRAMBLED(f, kZeroAmount);
}

INITDB_KARINF::INITDB_KARINF() {
    S s;
    s.N("KARYAW_ID", 8).D("TANGGAL_1").D("TANGGAL_2").C("CATATAN", 100).N("TBH_CUTI", 3).N("KRG_CUTI", 3).audit();
    setup(*this, "KARINF", std::move(s));
}

// N 11,4 leaves six digits before the point, so 999999.9999 is the highest rate that fits.
INITDB_KURSMA::INITDB_KURSMA() {
    setup(*this, "KURSMA", std::move(S().N("MAUANG_ID", 2).N("BULAN", 2).N("KURS", 11, 4).audit()));
}

INITDB_MAUANG::INITDB_MAUANG() {
    setup(*this, "MAUANG",
          std::move(S().N("ID", 2).C("KODE", 3).L("MU_KALI").L("MU_PAJAK").N("DECIMAL", 1).audit()));
}

INITDB_PCOCTR::INITDB_PCOCTR() {
    setup(*this, "PCOCTR",
          std::move(S().N("ID", 5).C("KODE", 5).C("NAMA", 80).C("NAMA_ENG", 80).C("CATATAN", 100).audit()));
}

// KODE is five characters wide; the display-code order takes its first character and the remaining
// four, using this width.
INITDB_PERKIR::INITDB_PERKIR() {
    S s;
    s.N("ID", 6).N("PCOCTR_ID", 5).N("PERKIR_1", 6).N("PERKIR_2", 6).L("HEADER").L("SUBLED").N("GOLONGAN", 2);
    s.N("SPT1721V", 2).C("KODE", 5).L("DEBET").C("NAMA", 50).C("NAMA_ENG", 50).N("MAUANG_ID", 2);
    s.L("MULTI_CUR").L("TARIK_KURS").N("KOR_FISKAL", 6, 2).C("CATATAN", 100).audit();
    setup(*this, "PERKIR", std::move(s));
}

// Has no audit block, so TGL_HAPUS is added on its own for the index conditions, which would not
// compile without it.
INITDB_PERSAL::INITDB_PERSAL() {
    setup(*this, "PERSAL",
          std::move(S().N("PERKIR_ID", 6).N("DIVISI_ID", 3).N("SUBLED_ID", 8).N("SAL_AWAL", 19, 4)
                        .N("SAL_AWAL_3", 19, 4).D("TGL_HAPUS")));
}

INITDB_PERINV::INITDB_PERINV() {
    setup(*this, "PERINV",
          std::move(S().N("PERKIR_ID", 6).N("DIVISI_ID", 3).series("S_AKH_", 1, 12, "N", 19, 4).changeLock().D("TGL_HAPUS")));
}

// Holds 10 free lines (SUB_ fields) and 23 fixed lines of income, rate and tax. The SUB_TGL_
// series must be given width 8 by hand, since series does not use the date adder.
INITDB_POTP04::INITDB_POTP04() {
    S s;
    s.C("NO", 20).N("DIVISI_ID", 3).D("TANGGAL").C("NPWP", 30).C("NAMA", 50).C("ALAMAT", 50);
    s.series("SUB_TXT_", 1, 10, "C", 50).series("SUB_TGL_", 1, 10, "D", 8).series("SUB_VAL_", 1, 10, "N", 2);
    s.series("SUB_HSL_", 1, 10, "N", 12).series("SUB_TRF_", 1, 10, "N", 6, 2);
    s.series("HASIL_", 1, 23, "N", 12).series("TARIF_", 1, 23, "N", 6, 2).series("PAJAK_", 1, 23, "N", 12);
    s.C("CATATAN", 100).audit();
    setup(*this, "POTP04", std::move(s));
    CREATEIFNOTEXIST(true);
    // One symbol per tax field, "FIELD_PAJAK_01" to "FIELD_PAJAK_23". The number 23 appears again
    // in pajakNumber, and a symbol above that limit would be refused there.
    for (int nn = 1; nn <= 23; ++nn) ADDFIELDFILLWITH("PAJAK_" + two(nn), SYMBOL{"FIELD_PAJAK_" + two(nn)});
}

namespace {
// "FIELD_PAJAK_nn" with nn 01..23 gives nn, anything else 0.
int pajakNumber(const std::string& symbol) {
    const std::string prefix = "FIELD_PAJAK_";
    // The exact length is tested first, so the two reads below stay inside the text:
    // "FIELD_PAJAK_07" gives 7, while "FIELD_PAJAK_7" and "FIELD_PAJAK_007" give 0.
    if (symbol.size() != prefix.size() + 2 || symbol.compare(0, prefix.size(), prefix) != 0) return 0;
    const char a = symbol[prefix.size()], b = symbol[prefix.size() + 1];
    // The casts are needed because isdigit is undefined for negative values, which a plain char
    // can have.
    if (!std::isdigit(static_cast<unsigned char>(a)) || !std::isdigit(static_cast<unsigned char>(b))) return 0;
    const int nn = (a - '0') * 10 + (b - '0');
    return nn >= 1 && nn <= 23 ? nn : 0;
}
}  // namespace

// Line numbers start at 1, so 0 is free to mean an unknown symbol, both here and in
// SENDFILLMETHOD.
bool INITDB_POTP04::HASFILLMETHOD(const std::string& symbol) const { return pajakNumber(symbol) != 0; }

DBVALUE INITDB_POTP04::SENDFILLMETHOD(const std::string& symbol, const DBROWSOURCE& kvupdate) const {
    if (const int nn = pajakNumber(symbol)) return FIELD_PAJAK(nn, kvupdate);
    return INITDBTABLE::SENDFILLMETHOD(symbol, kvupdate);
}

DBVALUE INITDB_POTP04::FIELD_PAJAK(int nn, const DBROWSOURCE& kvupdate) const {
    // Computed on the stored decimals (whole rupiah times a rate in hundredths) so
    // that a product such as 1,234,567 x 2.50 % truncates to 30,864 exactly, without
    // binary rounding pulling a whole result below its value.
    const auto hasil = kvupdate.FIELDGET("HASIL_" + two(nn));
    const auto tarif = kvupdate.FIELDGET("TARIF_" + two(nn));
    if (!hasil || !tarif) return 0.0;  // an old table without either: no tax
    const long long h = std::llround(numberOf(hasil));
    // Rounding is needed because 2.30 times 100 comes out just under 230 in binary, and plain
    // truncation would give 229.
    const long long t = std::llround(numberOf(tarif) * 100.0);
    // The divisor is 100 for the hundredths times 100 for the percent: 1,234,567 x 250 =
    // 308,641,750, which gives 30,864. With 12 digits of income and a rate of at most 999.99 the
    // product stays far below the limit of long long.
    return static_cast<double>((h * t) / 10000);  // C++ division truncates toward zero
}

// The one slip table with NOKTP, which is why slipOrders is called with TRUE for that order here.
INITDB_POTP21::INITDB_POTP21() {
    S s;
    s.C("NO", 20).N("DIVISI_ID", 3).D("TANGGAL").C("NOKTP", 20).C("NPWP", 30).C("NAMA", 50).C("ALAMAT", 50);
    s.series("BRUTO_", 1, 12, "N", 12).series("HASIL_", 1, 12, "N", 12).series("TARIF_", 1, 12, "N", 6, 2);
    s.C("CATATAN", 100).audit();
    setup(*this, "POTP21", std::move(s));
}

INITDB_POTP23::INITDB_POTP23() {
    S s;
    s.C("NO", 20).N("DIVISI_ID", 3).D("TANGGAL").C("NPWP", 30).C("NAMA", 50).C("ALAMAT", 50);
    s.series("HASIL_", 1, 12, "N", 12).series("TARIF_", 1, 12, "N", 6, 2).L("NON_PLUS");
    s.C("CATATAN", 100).audit();
    setup(*this, "POTP23", std::move(s));
}

// Has no audit block and carries only the deletion date, which the index conditions need.
INITDB_SUBLED::INITDB_SUBLED() {
    setup(*this, "SUBLED",
          std::move(S().N("ID", 8).N("PERKIR_ID", 6).C("KODE", 5).C("NAMA", 50).C("NAMA_ENG", 50).D("TGL_HAPUS")));
}

// PASSHASH takes its width from PASSHASH_LEN plus one, and PERKIR is 999 wide for a list of 998
// characters: in both cases the field is one character wider than its content.
INITDB_SECURI::INITDB_SECURI() {
    S s;
    s.N("ID", 3).C("USER", 10).C("PEMILIK", 30).C("SECURI", 80).C("PERKIR", 999).L("PASSRESET").C("WORKSTAT", 30);
    s.C("PASSHASH", PASSHASH_LEN + 1).audit();
    setup(*this, "SECURI", std::move(s));
    // Every user of an older users table may use every account: 998 blanks is the
    // empty account list.
    ADDFIELDFILLWITHSCRAMBLED("PERKIR", std::string(998, ' '));
    // Hash and cleared record are both computed from the SECURI value in kvupdate. That has to be
    // the old value: from a cleared one the password reads as empty and the hash stays empty.
    ADDFIELDFILLWITH("PASSHASH", SYMBOL{"FIELD_PASSHASH"});
    ADDFIELDFILLFORCE("SECURI", SYMBOL{"FIELD_SECURI"});
}

bool INITDB_SECURI::HASFILLMETHOD(const std::string& symbol) const {
    return symbol == "FIELD_PASSHASH" || symbol == "FIELD_SECURI";
}

DBVALUE INITDB_SECURI::SENDFILLMETHOD(const std::string& symbol, const DBROWSOURCE& kvupdate) const {
    if (symbol == "FIELD_PASSHASH") return FIELD_PASSHASH(kvupdate);
    if (symbol == "FIELD_SECURI") return FIELD_SECURI(kvupdate);
    return INITDBTABLE::SENDFILLMETHOD(symbol, kvupdate);
}

namespace {
// Gives one answer, an empty text, for a missing field, a value that is not text and a blank
// field, so both callers skip the decryption with a single test.
std::string stored_securi(const DBROWSOURCE& kvupdate) {
    const auto v = kvupdate.FIELDGET("SECURI");
    const std::string* s = v ? std::get_if<std::string>(&*v) : nullptr;
    if (!s || s->find_first_not_of(' ') == std::string::npos) return {};
    return *s;
}
}  // namespace

// Characters 5 to 14 hold the password and become ten "#"; what stands before and after keeps its
// place, since the length does not change. A shorter text is first filled to 14 with blanks.
// Running it on a text already cleared gives the same text.
std::string SECURIPLAINWITHOUTPASSWORD(std::string plain) {
    if (plain.size() < 14) plain.resize(14, ' ');
    plain.replace(4, 10, std::string(10, '#'));
    return plain;
}

// Takes characters 5 to 14, drops "#" from the end and then blanks from both sides. "1234abc
// " gives "abc", and ten "#" give an empty text, which means no password. A text under five
// characters has no password part.
std::string SECURIOLDPASSWORD(const std::string& plain) {
    if (plain.size() < 5) return {};
    std::string p = plain.substr(4, 10);
    while (!p.empty() && p.back() == '#') p.pop_back();
    const size_t b = p.find_first_not_of(' ');
    const size_t e = p.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : p.substr(b, e - b + 1);
}

// A user without a password gets an empty hash and not the hash of an empty text. The hash is kept
// in a variable so that password and plain text can be wiped before the return.
DBVALUE INITDB_SECURI::FIELD_PASSHASH(const DBROWSOURCE& kvupdate) const {
    const std::string stored = stored_securi(kvupdate);
    if (stored.empty()) return std::string();
    std::string plain = DBPASSDECRYPT(stored);
    std::string password = SECURIOLDPASSWORD(plain);
    std::string hash = password.empty() ? std::string() : passhash_make(password);
    passhash_wipe(password);
    passhash_wipe(plain);
    return hash;
}

// The rest of the record survives: it is decrypted, only the password part is overwritten, and the
// result is encrypted again. A blank record stays empty.
DBVALUE INITDB_SECURI::FIELD_SECURI(const DBROWSOURCE& kvupdate) const {
    const std::string stored = stored_securi(kvupdate);
    if (stored.empty()) return std::string();
    std::string plain = DBPASSDECRYPT(stored);
    const std::string cleared = DBPASSENCRYPT(SECURIPLAINWITHOUTPASSWORD(plain));
    passhash_wipe(plain);
    return cleared;
}

// The name does not follow the G_ pattern, so setup is not used, and the table is not in
// INITDB_CODES or INITDB_CREATE.
INITDB_NOLKDIR::INITDB_NOLKDIR() {
    TABLESTRUCT(S().C("CUR_DIR", 150).take());
    FILENAME("NOLK.DIR");
    TABLEALIAS("MTDIR");
    CREATEIFNOTEXIST(true);
}

// Uses the same alias as INITDB_NOLKDIR although the file and the fields differ, so the alias
// alone does not tell which of the two is open.
INITDB_SELBATDIR::INITDB_SELBATDIR() {
    TABLESTRUCT(S().C("CUR_DIR", 150).C("MAP_DRV", 2).C("USER_NAME", 20).C("PASSWORD", 21).take());
    FILENAME("SELBAT_.DIR");
    TABLEALIAS("MTDIR");
    CREATEIFNOTEXIST(true);
}

// The order here is the order of INITDB_ALLTABLES. Each code also needs a KV_CASE entry in
// INITDB_CREATE, otherwise that list would contain a null pointer.
const std::vector<std::string>& INITDB_CODES() {
    static const std::vector<std::string> codes = {
        "TABLID", "KONTRO", "SAVKON", "PPHTER", "AKTTTP", "BANREK", "BUDGET", "DIVISI", "GAJIAN",
        "GAJTHR", "JURREK", "JURREX", "JURNAL", "JURNEX", "KARYAW", "KARINF", "KURSMA", "MAUANG",
        "PCOCTR", "PERKIR", "PERSAL", "PERINV", "POTP04", "POTP21", "POTP23", "SUBLED", "SECURI"};
    return codes;
}

// "g_jurnal.du2" becomes "G_JURNAL.DU2", then "G_JURNAL", then "JURNAL". The extension has to go
// first, because the prefix is removed only from a text of exactly eight characters. An unknown
// name gives a null pointer, which callers must test.
std::unique_ptr<INITDBTABLE> INITDB_CREATE(const std::string& codeOrAlias) {
    std::string c = rt::ascii_upper(codeOrAlias);
    if (c.size() > 4 && c.compare(c.size() - 4, 4, ".DU2") == 0) c.resize(c.size() - 4);
    if (c.size() == 8 && c.compare(0, 2, "G_") == 0) c = c.substr(2);
// The code is used twice, as the text to compare and as the end of the class name, so the class
// must be called INITDB_ plus the code.
#define KV_CASE(CODE) \
    if (c == #CODE) return std::make_unique<INITDB_##CODE>();
    KV_CASE(TABLID) KV_CASE(KONTRO) KV_CASE(SAVKON) KV_CASE(PPHTER) KV_CASE(AKTTTP) KV_CASE(BANREK)
    KV_CASE(BUDGET) KV_CASE(DIVISI) KV_CASE(GAJIAN) KV_CASE(GAJTHR) KV_CASE(JURREK) KV_CASE(JURREX)
    KV_CASE(JURNAL) KV_CASE(JURNEX) KV_CASE(KARYAW) KV_CASE(KARINF) KV_CASE(KURSMA) KV_CASE(MAUANG)
    KV_CASE(PCOCTR) KV_CASE(PERKIR) KV_CASE(PERSAL) KV_CASE(PERINV) KV_CASE(POTP04) KV_CASE(POTP21)
    KV_CASE(POTP23) KV_CASE(SUBLED) KV_CASE(SECURI)
#undef KV_CASE
    return nullptr;
}

// Makes new objects on every call; the caller owns them.
std::vector<std::unique_ptr<INITDBTABLE>> INITDB_ALLTABLES() {
    std::vector<std::unique_ptr<INITDBTABLE>> all;
    for (const auto& code : INITDB_CODES()) all.push_back(INITDB_CREATE(code));
    return all;
}

// Compares the whole file name with its extension and ignores case: "g_savkon.du2" gives TRUE,
// "G_SAVKON" and a name with a folder give FALSE.
bool INITDBUPGRADECREATES(const std::string& fileName) {
    const std::string f = rt::ascii_upper(fileName);
    return f == "G_GAJTHR.DU2" || f == "G_SAVKON.DU2" || f == "G_PPHTER.DU2" || f == "G_POTP04.DU2";
}
