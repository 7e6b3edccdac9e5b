// Report list rules without windows: titles, listing rules, template files, report
// names, parameters with their saved values, parameter string and selection.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include "platform/runtime/text_case.h"
#include "reports/report_catalogue.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/paths.h"
#include "util/registry.h"

namespace {

// Checks the rules behind the report list one by one: titles in both languages, which reports are
// listed, template files and their base names, and the text handed to the print program. The later
// tests build a parameter object from a context and a registry key, let SETPARAMETER create the
// rows, and follow the values through SAVE into a second object and the parameter string. Rows in
// OBSERVER and entries in APARAMETERVALUE share one index, and hidden parameters are kept apart.
// Those tests share global registry and language state, which the fixture points at a temporary
// file and resets.
struct TitleCase {
    const char* title;
    const char* english;
};

TEST(ReportTitles, EnglishTitleTakesTheLongestKeyAndKeepsTheRest) {
    // Several keys begin with another key. LAPORAN NERACA SALDO must give Trial Balance, and not
    // Balance Sheet followed by SALDO, so the longest match has to win. What follows the key, such
    // as Divisi or (FINAL), is kept as typed.
    const TitleCase cases[] = {
        {"LAPORAN NERACA SALDO", "Trial Balance"},
        {"Laporan Neraca", "Balance Sheet"},
        {"Laporan Neraca 2 Bulan (MU) Divisi", "Balance Sheet In 2 Months (CUR) Divisi"},
        {"LAPORAN NERACA 2 BULAN", "Balance Sheet In 2 Months"},
        {"LAPORAN NERACA SELURUH DIVISI LANDSCAPE", "Balance Sheet All Division Landscape"},
        {"LAPORAN LABA RUGI FISKAL (FINAL)", "Income Statement Fiscal (FINAL)"},
        {"LAPORAN LABA RUGI II", "Income Statement II"},
        {"LAPORAN JURNAL PER PROFIT COST CENTRE", "Journal Report By Profit Cost Centre"},
        {"LAPORAN JURNAL", "Journal Report"},
        {"LAPORAN PROFIT COST CENTRE PER BULAN", "Profit Cost Centre Report Per Month"},
        {"LAPORAN PROFIT COST CENTRE II", "Profit Cost Centre Report II"},
        {"LAPORAN BUKU BESAR (SUB CATATAN)", "Ledger Report (Sub Note)"},
        {"LAPORAN BUKU BESAR II", "Ledger Report II"},
        {"LAPORAN PPH PASAL 21 RINCI PER BULAN (+THR) (TANPA LEMBUR)",
         "Tax Article 21 Detail Per Month Report (+THR) (Without OT)"},
        {"LAPORAN PPH PASAL 21 RINCI TOTAL PER BULAN (+THR)", "Tax Article 21 Detail Total Per Month Report (+THR)"},
        {"LAPORAN PPH PASAL 21 (TER)", "Tax Article 21 Report (TER)"},
        {"Daftar Perkiraan", "List Chart Of Accounts"},
        {"DAFTAR SALDO AWAL SUB LEDGER", "List Beginning Balance Sub Ledger"},
        {"SLIP GAJI", "Salary Slip"},
        {"LAPORAN REALISASI BUDGET", "Budget Realization Report"},
        {"LAPORAN ARUS KAS", "Cash Flow Report"},  // listed among the ledger reports
        {"DAFTAR BUKTI POTONG PPH 21", "Tax Article 21 Withholding Slip List"},
        {"Daftar Bukti Potong PPh 23", "Tax Article 23 Withholding Slip List"},
        {"DAFTAR BUKTI POTONG PPH 4", "Tax Article 4(2) Withholding Slip List"},
        {"DAFTAR PERUBAHAN PEGAWAI TETAP", "Permanent Employees Changes List"},
        {"LAPORAN BUKU BESAR II (SUB CATATAN)", "Ledger Report II (Sub Note)"},
        {"LAPORAN SUB LEDGER II (SUB CATATAN)", "Sub Ledger Report II (Sub Note)"},
        {"LAPORAN JURNAL PER PROFIT COST CENTRE (SUB CATATAN)", "Journal Report By Profit Cost Centre (Sub Note)"},
        {"NERACA", "NERACA"},  // no key
    };
    for (const TitleCase& c : cases) {
        // Language 2 is English and 1 Indonesian; in language 1 the title comes back untouched.
        EXPECT_EQ(NAMALAPORAN(c.title, 2), c.english) << c.title;
        EXPECT_EQ(NAMALAPORAN(c.title, 1), c.title);
        // either way round: a report prints its title in the language of its data sets
        EXPECT_EQ(LAPORANTITLEIN(c.title, 2), c.english) << c.title;
        EXPECT_EQ(LAPORANTITLEIN(c.title, 1), c.title);
        // A title already in the wanted language is left alone, so translating twice does no harm.
        EXPECT_EQ(LAPORANTITLEIN(c.english, 2), c.english);
        // Compared in upper case because the way back yields the key's own spelling: Laporan
        // Neraca goes to Balance Sheet and returns in capitals.
        EXPECT_EQ(rt::upper(LAPORANTITLEIN(c.english, 1)), rt::upper(c.title)) << c.english;
    }
    // the English title back in Indonesian: its key, the rest as typed
    EXPECT_EQ(LAPORANTITLEIN("Income Statement Fiscal (FINAL)", 1), "LAPORAN LABA RUGI FISKAL (FINAL)");
    // Only the translated part returns in capitals; Divisi was never part of a key and keeps its
    // letters.
    EXPECT_EQ(LAPORANTITLEIN("Balance Sheet In 2 Months (CUR) Divisi", 1), "LAPORAN NERACA 2 BULAN (MU) Divisi");
    EXPECT_EQ(LAPORANTITLEIN("Journal Report", 1), "LAPORAN JURNAL");
    // the annual forms, titled in their page heading as the list names them
    EXPECT_EQ(LAPORANTITLEIN("FORMULIR 1721 - VI (2014)", 2), "Form 1721 - VI (2014)");
    EXPECT_EQ(LAPORANTITLEIN("Form 1721 - I (2014)", 1), "FORMULIR 1721 - I (2014)");
}

TEST(ReportTitles, DisplayNameCutAtTheFirstStopAndOneLeadingNumber) {
    EXPECT_EQ(LAPORANTITLE("01 LAPORAN NERACA.rpt"), "LAPORAN NERACA");
    // The cut is made at the first stop, not at the extension, so a title containing a stop loses
    // what follows it.
    EXPECT_EQ(LAPORANTITLE("01 LAPORAN NO. 2.rpt"), "LAPORAN NO");
    // Just one number is removed, so the second stays as part of the title.
    EXPECT_EQ(LAPORANTITLE("01 02 KAS.rpt"), "02 KAS");
    EXPECT_EQ(LAPORANTITLE("Daftar Perkiraan.rpt"), "Daftar Perkiraan");
    // One digit is not taken as a list number, and neither are two digits without a blank after
    // them, as the next case shows.
    EXPECT_EQ(LAPORANTITLE("1 KAS.rpt"), "1 KAS");
    EXPECT_EQ(LAPORANTITLE("01LAPORAN.rpt"), "01LAPORAN");
}

TEST(ReportTitles, ListingRulesWithTheirExceptions) {
    LAPORANFACTS plain;  // one currency, one division, no centre, no sub note, month 0, no limit
    LAPORANFACTS rich;
    rich.multiCur = rich.multiDivisi = rich.hasProfitCost = rich.inputCatatan2 = true;
    rich.activeMonth = 12;
    // Copied from rich, so the account limit is the only difference between the second and third
    // columns of the table.
    LAPORANFACTS limited = rich;
    limited.accountLimited = true;
    struct Case {
        const char* title;
        bool plainListed, richListed, limitedListed;
    } cases[] = {
        {"LAPORAN NERACA SALDO II", false, true, true},
        {"SPT 1721 II", false, true, true},  // " II" kept by " 1721" but needs December
        {"FORMULIR 1721 - II (2014)", true, true, true},
        {"LAPORAN NERACA SELURUH DIVISI", false, true, false},
        {"LAPORAN PROFIT COST CENTRE", false, true, true},
        {"LAPORAN JURNAL PER PROFIT COST CENTRE (SUB CATATAN)", false, true, true},
        {"LAPORAN BUKU BESAR (SUB CATATAN)", false, true, true},
        {"05 SPT 1721 A1", false, true, true},
        {"LAPORAN NERACA", true, true, false},
        {"LAPORAN NERACA 3 BULAN", true, true, false},
        {"LAPORAN LABA RUGI", true, true, false},
        {"Laporan Laba Rugi Fiskal", true, true, false},
        {"LAPORAN NERACA SALDO", true, true, true},
        {"LAPORAN BUKU BESAR", true, true, true},
    };
    // Each title runs against all three fact sets. The limit hides LAPORAN NERACA and its 3 BULAN
    // form but not LAPORAN NERACA SALDO, so a rule matching just the start of the title would hide
    // too much.
    for (const Case& c : cases) {
        EXPECT_EQ(LAPORANLISTED(c.title, plain), c.plainListed) << c.title;
        EXPECT_EQ(LAPORANLISTED(c.title, rich), c.richListed) << c.title;
        EXPECT_EQ(LAPORANLISTED(c.title, limited), c.limitedListed) << c.title;
    }
    // Differs from rich in the month alone. The tax title disappears in month 11 while the other
    // title ending in II stays, so the month rule does not depend on that ending.
    LAPORANFACTS november = rich;
    november.activeMonth = 11;
    EXPECT_FALSE(LAPORANLISTED("SPT 1721 II", november));
    EXPECT_TRUE(LAPORANLISTED("LAPORAN NERACA SALDO II", november));
}

TEST(ReportFiles, ThreeKindsOfOnePrefixInNameOrder) {
    QTemporaryDir tmp;
    const std::string dir = tmp.path().toStdString();
    // 01X and 011 begin with the digits 01 but lack the blank after them, and the .txt file has
    // the wrong extension; these names must not be listed for prefix 01.
    for (const char* f : {"01 B.rp3", "01 A.rpt", "01 C.cr8", "01 Z.rpt", "01X.rpt", "011 A.rpt", "01 A.txt",
                          "02 A.rpt", "Daftar Perkiraan.rpt"})
        std::ofstream(dir + "/" + f) << "x";
    // A folder whose name fits the pattern is listed like a file, as the expected names show.
    std::filesystem::create_directory(dir + "/01 Folder.rpt");
    const std::string folder = windows_path(dir) + "\\";
    std::vector<std::string> names;
    for (const DirEntry& e : GETREPORTSFILES(folder, "01")) names.push_back(e.name);
    // The three extensions are merged into one list sorted by name: the .rp3 file stands between
    // two .rpt files.
    EXPECT_EQ(names, (std::vector<std::string>{"01 A.rpt", "01 B.rp3", "01 C.cr8", "01 Folder.rpt", "01 Z.rpt"}));
    names.clear();
    // The prefix need not be a number; the rule of a blank after it is the same.
    for (const DirEntry& e : GETREPORTSFILES(folder, "Daftar")) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Daftar Perkiraan.rpt"}));
    EXPECT_TRUE(GETREPORTSFILES(folder, "03").empty());
}

TEST(ReportFiles, ReportNameOfVariants) {
    // A closing 02 after a blank or underscore marks a variant and is dropped, while 21, 23 and 25
    // belong to the report name and stay. A .cr8 file takes the .RPT name, but .rp3 keeps both its
    // extension and its 02. Results are in capitals and trailing blanks are gone.
    const std::pair<const char*, const char*> cases[] = {
        {"01 LAPORAN NERACA 02.rpt", "01 LAPORAN NERACA.RPT"},
        {"01 Laporan Neraca_02.cr8", "01 LAPORAN NERACA.RPT"},
        {"01 LAPORAN NERACA.cr8", "01 LAPORAN NERACA.RPT"},
        {"05 LAPORAN PPH PASAL 21.rpt", "05 LAPORAN PPH PASAL 21.RPT"},
        {"06 SSP PPH 23.rpt", "06 SSP PPH 23.RPT"},
        {"07 SSP PPH 25.rpt", "07 SSP PPH 25.RPT"},  // its own catalogue row stays reachable
        {"07 SSP PPH 25 02.rpt", "07 SSP PPH 25.RPT"},
        {"01 LAPORAN NERACA.rp3", "01 LAPORAN NERACA.RP3"},
        {"01 LAPORAN NERACA 02.rp3", "01 LAPORAN NERACA 02.RP3"},
        {"01 LAPORAN NERACA X2.rpt", "01 LAPORAN NERACA X2.RPT"},
        {"01 LAPORAN NERACA.rpt   ", "01 LAPORAN NERACA.RPT"},
        {"A.rpt", "A.RPT"},
        {"_02.rpt", ".RPT"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(REPFILEALIAS(in), out) << in;
}

TEST(PrintCommandLine, SevenFieldsJoinedExactly) {
    // The marker and the application name run together without a separator; commas divide the
    // rest. The order is fixed: template, title, data folder, parameters, formula and the closing
    // number.
    EXPECT_EQ(crpe_command_line(kCrpeMarkerXi, "NOLK", "C:\\P\\DU2Rep\\01 LAPORAN NERACA.rpt", "LAPORAN NERACA",
                                "C:\\Temp_DU2\\Rep_01\\", "Divisi[N]0;", "( {GLPERKIR.ID} = 12 )", 1),
              "KAVREL-CRXINOLK,C:\\P\\DU2Rep\\01 LAPORAN NERACA.rpt,LAPORAN NERACA,C:\\Temp_DU2\\Rep_01\\,"
              "Divisi[N]0;,( {GLPERKIR.ID} = 12 ),1");
    // An empty parameter string and formula still keep their places, which gives three commas in a
    // row before the last field.
    EXPECT_EQ(crpe_command_line(kCrpeMarker85, "NOLK", "R.cr8", "T", "D\\", "", "", 2),
              "KAVRELINDO2NOLK,R.cr8,T,D\\,,,2");
    // The key uses only the file name, in capitals, so neither the folder nor the typed case of
    // the name changes where the settings are kept.
    EXPECT_EQ(crpe_settings_key("C:\\P\\DU2Rep\\01 Laporan Neraca.rpt"), "CRPE\\01 LAPORAN NERACA.RPT");
}

TEST(SelectionFormula, PartsAndTheirJoin) {
    // Values of one field are joined by or, and the two groups by and. The parentheses keep each
    // or list whole; without them the and could bind to a single term.
    EXPECT_EQ(SELECTIONFORMULA(FORMULATERMS("{GLPERKIR.ID}", {12, 15}), FORMULATERMS("{GLPCOCTR.ID}", {3})),
              "( {GLPERKIR.ID} = 12 or {GLPERKIR.ID} = 15 ) and ( {GLPCOCTR.ID} = 3 )");
    // An empty part drops out together with its parentheses and the and.
    EXPECT_EQ(SELECTIONFORMULA("{GLPERKIR.ID} = 1", ""), "( {GLPERKIR.ID} = 1 )");
    EXPECT_EQ(SELECTIONFORMULA("", "{GLPCOCTR.ID} = 3"), "( {GLPCOCTR.ID} = 3 )");
    EXPECT_EQ(SELECTIONFORMULA("", ""), "");
    // a limited user: the ticks, or the whole list when nothing is ticked
    EXPECT_EQ(ACCOUNTFORMULAPART({}, {3, 7}), "{GLPERKIR.ID} = 3 or {GLPERKIR.ID} = 7");
    // Ticks take precedence over the limited list: with 7 ticked out of 3 and 7, only 7 remains.
    EXPECT_EQ(ACCOUNTFORMULAPART({7}, {3, 7}), "{GLPERKIR.ID} = 7");
    // No ticks and no limit give an empty part, so the formula carries no account condition.
    EXPECT_EQ(ACCOUNTFORMULAPART({}, {}), "");
    EXPECT_EQ(ACCOUNTFORMULAPART({5, 2}, {}), "{GLPERKIR.ID} = 5 or {GLPERKIR.ID} = 2");
}

TEST(ParameterString, EveryKind) {
    const std::vector<PrintParameter> items = {
        {"Tanggal", Value(Date::fromYmd(2024, 3, 31))},
        {"Tanggal Dari", Value(Date())},
        {"Divisi", Value(-1)},
        {"Hide Printed", Value(true)},
        {"TampilSaldo", Value(false)},
        {"Tampil Nomor", Value(std::string("J-01  "))},
        {"Divisi ke-2", Value(999999999)},
    };
    // The letter in brackets names the kind. Dates are written as eight digits and an empty date
    // as eight blanks, logical values as T or F, and text loses its trailing blanks. Each entry,
    // the last one too, ends with a semicolon.
    EXPECT_EQ(PARAMETERSTRING(items),
              "Tanggal[D]20240331;Tanggal Dari[D]        ;Divisi[N]-1;Hide Printed[L]T;TampilSaldo[L]F;"
              "Tampil Nomor[C]J-01;Divisi ke-2[N]999999999;");
    EXPECT_EQ(PARAMETERSTRING({}), "");
}

// Gives each test an empty registry file in a temporary folder and a fixed context: Indonesian, a
// company with division IDs 0 to 2, and March 2024 as the active month.
class ParameterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        // The store is redirected before the registry objects are created, so that whatever they
        // read or write goes to the temporary file.
        winreg::set_store_file(tmp_.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        LANGUAGESET(1);
        ctx_.english = false;
        ctx_.multiDivisi = true;
        ctx_.divisions = {{"PT Contoh", 0}, {"Jakarta", 1}, {"Surabaya", 2}};
        ctx_.aktifBom = Date::fromYmd(2024, 3, 1);
        ctx_.aktifEom = Date::fromYmd(2024, 3, 31);
        ctx_.nextAktifEom = Date::fromYmd(2024, 4, 30);
        ctx_.awalTahun = Date::fromYmd(2024, 1, 1);
    }
    // Undoes SetUp in reverse: the registry objects go first, then the redirected store, then the
    // globals, so language and application name do not leak into the next test.
    void TearDown() override {
        registry_objects_destroy();
        winreg::set_store_file("");
        globals_reset_for_tests();
    }
    // Reduces each row to its field name and kind number, for example Divisi/1. In these tests 1
    // is a choice or number, 2 yes or no, 3 a date, 4 a year and 5 text.
    static std::vector<std::string> fields(const LAPORANPARAMETERS& p) {
        std::vector<std::string> out;
        for (const auto& r : p.OBSERVER) out.push_back(r.PARAMFIELD + "/" + std::to_string(r.PARAMTYPE));
        return out;
    }
    QTemporaryDir tmp_;
    LAPORANCONTEXT ctx_;
    const std::string key_ = "CRPE\\01 LAPORAN NERACA.RPT";
};

TEST_F(ParameterTest, CatalogueRowsInOrderWithDerivedKinds) {
    // The rows are expected in exactly this order. The last case is the first one without its
    // extension: it finds nothing, so the lookup needs the full name in the form that REPFILEALIAS
    // returns.
    struct Case {
        const char* report;
        std::vector<std::string> rows;
    } cases[] = {
        {"01 LAPORAN NERACA.RPT", {"Divisi/1", "TampilSaldo/2", "PisahHalaman/2", "Hide Printed/2"}},
        {"01 LAPORAN JURNAL.RPT",
         {"Tampil Khusus/1", "Tampil Nomor/5", "Divisi/1", "Tanggal Dari/3", "Tanggal SD/3", "Hide Printed/2"}},
        {"01 LAPORAN BUKU BESAR II (SUB CATATAN).RPT", {"Divisi/1", "Urutan/1", "Hide Printed/2"}},
        {"FORM JAMSOSTEK 2.RPT", {"Tanggal/3", "Setoran/1", "SetoranText/5"}},
        {"01 LAPORAN NERACA SELURUH DIVISI LANDSCAPE.RPT",
         {"Divisi ke-1/1", "Divisi ke-2/1", "Divisi ke-3/1", "Divisi ke-4/1", "Hide Printed/2"}},
        {"09 SSP PPH 4 (2).RPT", {"Tanggal/3"}},
        {"15 LAPORAN NERACA 12 BULAN.RPT", {"Divisi/1"}},
        {"05 FORMULIR 1721 - I (2014).RPT", {}},
        {"01 LAPORAN NERACA", {}},
    };
    for (const Case& c : cases) {
        LAPORANPARAMETERS p(ctx_, key_);
        p.SETPARAMETER(c.report);
        EXPECT_EQ(fields(p), c.rows) << c.report;
        // The lists and ranges are read with the row's index, so the two vectors must stay equally
        // long. With several divisions nothing is hidden.
        EXPECT_EQ(p.APARAMETERVALUE.size(), p.OBSERVER.size());
        EXPECT_TRUE(p.APARAMETERHIDE.empty());
    }
}

TEST_F(ParameterTest, DefaultsListsAndRanges) {
    LAPORANPARAMETERS p(ctx_, key_);
    p.SETPARAMETER("01 LAPORAN NERACA SELURUH DIVISI LANDSCAPE.RPT");
    // 2nd and 3rd division exist (IDs 1, 2); the 4th (ID 3) does not
    EXPECT_EQ(p.OBSERVER[0].PARAMVALUE, 0);
    EXPECT_EQ(p.OBSERVER[1].PARAMVALUE, 1);
    EXPECT_EQ(p.OBSERVER[2].PARAMVALUE, 2);
    // Default division n has ID n - 1. The fourth would need ID 3, which the context lacks, so it
    // falls back to 999999999, the value shown as three dashes.
    EXPECT_EQ(p.OBSERVER[3].PARAMVALUE, 999999999);
    EXPECT_EQ(p.APARAMETERVALUE[3].pairs.front(), (LISTROW{"---", 999999999}));
    EXPECT_EQ(p.VALUETEXT(3), "---");
    EXPECT_EQ(p.VALUETEXT(1), "Jakarta");

    LAPORANPARAMETERS j(ctx_, key_);
    j.SETPARAMETER("FORM INFO KARYAWAN.RPT");
    // This report also offers all divisions combined, as the value -1 at the head of the list.
    EXPECT_EQ(j.APARAMETERVALUE[0].pairs.front(), (LISTROW{"---Gabungan---", -1}));
    // Dates are held as whole numbers in the form yyyymmdd: 20240101 is the context's start of
    // year and 20240331 its month end.
    EXPECT_EQ(j.OBSERVER[1].PARAMVALUE, 20240101);
    EXPECT_EQ(j.OBSERVER[2].PARAMVALUE, 20240331);
    EXPECT_EQ(j.APARAMETERVALUE[1].first, Date::fromYmd(1990, 1, 1));
    EXPECT_EQ(j.APARAMETERVALUE[1].last, Date::fromYmd(2024, 3, 31));

    LAPORANPARAMETERS t(ctx_, key_);
    t.SETPARAMETER("05 SSP PPH 21.RPT");
    EXPECT_EQ(t.OBSERVER[0].PARAMVALUE, 20240331);
    // The range runs from the start of the active month to the end of the next one, wider than the
    // default of 31 March.
    EXPECT_EQ(t.APARAMETERVALUE[0].first, Date::fromYmd(2024, 3, 1));
    EXPECT_EQ(t.APARAMETERVALUE[0].last, Date::fromYmd(2024, 4, 30));
    // The displayed date includes the weekday in the report language; 31 March 2024 was a Sunday,
    // Minggu in Indonesian.
    EXPECT_EQ(t.VALUETEXT(0), "Minggu, 31 Maret 2024");

    // Set before the next object is built; its labels and choice texts are then expected in
    // English.
    ctx_.english = true;
    LAPORANPARAMETERS a(ctx_, key_);
    a.SETPARAMETER("01 LAPORAN AKTIVA TETAP.RPT");
    EXPECT_EQ(a.OBSERVER[1].PARAMTEXT, "Show Data :");
    EXPECT_EQ(a.OBSERVER[1].PARAMVALUE, 1);
    EXPECT_EQ(a.APARAMETERVALUE[1].pairs.size(), 9u);
    EXPECT_EQ(a.VALUETEXT(1), "Still Exist + Sold/Out in Current Period");
    EXPECT_EQ(a.VALUETEXT(2), "No");
}

TEST_F(ParameterTest, OneDivisionCompanyHidesTheDivisionParameters) {
    ctx_.multiDivisi = false;
    ctx_.divisions = {{"PT Contoh", 0}};
    LAPORANPARAMETERS p(ctx_, key_);
    p.SETPARAMETER("01 LAPORAN LABA RUGI SELURUH DIVISI LANDSCAPE.RPT");
    // The four division rows are left out of the visible list, but the report still needs their
    // values, which the next checks find in VALUES.
    EXPECT_EQ(fields(p), (std::vector<std::string>{"Hide Printed/2"}));
    const std::vector<PrintParameter> v = p.VALUES();
    // One visible row plus four hidden ones. Code that reads the result by position has to allow
    // for the hidden ones coming last.
    ASSERT_EQ(v.size(), 5u);
    // hidden parameters come after the shown rows, with their defaults
    EXPECT_EQ(v[0].name, "Hide Printed");
    // The hidden values follow the same default rule as visible ones: division ID 0 exists, while
    // the other three have no division and take 999999999.
    EXPECT_EQ(v[1], (PrintParameter{"Divisi ke-1", Value(0)}));
    EXPECT_EQ(v[2], (PrintParameter{"Divisi ke-2", Value(999999999)}));
    EXPECT_EQ(v[4], (PrintParameter{"Divisi ke-4", Value(999999999)}));
    EXPECT_EQ(PARAMETERSTRING(v),
              "Hide Printed[L]F;Divisi ke-1[N]0;Divisi ke-2[N]999999999;Divisi ke-3[N]999999999;"
              "Divisi ke-4[N]999999999;");
}

TEST_F(ParameterTest, SavedValuesComeBackForEveryKind) {
    {
        LAPORANPARAMETERS p(ctx_, key_);
        p.SETPARAMETER("01 LAPORAN JURNAL.RPT");
        p.OBSERVER[0].PARAMVALUE = 2;               // choice
        p.OBSERVER[1].PARAMVAL2 = "JU-0042";       // text
        p.OBSERVER[2].PARAMVALUE = -1;              // all divisions
        p.OBSERVER[3].PARAMVALUE = 20230115;        // a date outside the range
        p.OBSERVER[4].PARAMVALUE = 0;               // the empty date
        p.OBSERVER[5].PARAMVALUE = 1;               // yes
        // SAVE returns the names of the values it could not write, so an empty result means that
        // all six were stored.
        EXPECT_TRUE(p.SAVE().empty());
    }
    // Value names are stored in capitals, and the empty date is saved as 0, so it differs from a
    // value that was never saved.
    EXPECT_EQ(KVREGGETSTRING(key_, "TANGGAL SD"), "0");
    EXPECT_EQ(KVREGGETSTRING(key_, "TANGGAL DARI"), "20230115");
    // The registry number is unsigned; the cast turns the stored bit pattern back into -1.
    EXPECT_EQ(int32_t(KVREGGETDWORD(key_, "DIVISI")), -1);
    // A second object with the same key starts from the saved values instead of the defaults.
    LAPORANPARAMETERS q(ctx_, key_);
    q.SETPARAMETER("01 LAPORAN JURNAL.RPT");
    EXPECT_EQ(q.OBSERVER[0].PARAMVALUE, 2);
    EXPECT_EQ(q.OBSERVER[1].PARAMVAL2, "JU-0042");
    EXPECT_EQ(q.OBSERVER[2].PARAMVALUE, -1);
    EXPECT_EQ(q.VALUETEXT(2), "---Gabungan---");
    // The saved date is neither replaced by the default nor moved into the allowed range.
    EXPECT_EQ(q.OBSERVER[3].PARAMVALUE, 20230115);
    EXPECT_EQ(q.OBSERVER[4].PARAMVALUE, 0);
    EXPECT_EQ(q.VALUETEXT(4), "---");
    EXPECT_EQ(q.OBSERVER[5].PARAMVALUE, 1);
    // The restored values reach the parameter string in row order; the 0 of the empty date becomes
    // eight blanks there.
    EXPECT_EQ(PARAMETERSTRING(q.VALUES()),
              "Tampil Khusus[N]2;Tampil Nomor[C]JU-0042;Divisi[N]-1;Tanggal Dari[D]20230115;"
              "Tanggal SD[D]        ;Hide Printed[L]T;");
    // another file of the same report keeps its own values
    LAPORANPARAMETERS other(ctx_, "CRPE\\01 LAPORAN JURNAL 02.RPT");
    // The report name is the same, so the rows are too. Only the key given to the constructor
    // differs, and that key decides which saved values are read.
    other.SETPARAMETER("01 LAPORAN JURNAL.RPT");
    EXPECT_EQ(other.OBSERVER[0].PARAMVALUE, 0);
    // a saved number in no pair is kept and shown as ###
    KVREGWRITEDWORD(key_, "TAMPIL KHUSUS", 7);
    LAPORANPARAMETERS r(ctx_, key_);
    r.SETPARAMETER("01 LAPORAN JURNAL.RPT");
    // 7 is not in the choice list, but it is not reset to the default: the value survives and only
    // its display text shows that it has no entry.
    EXPECT_EQ(r.OBSERVER[0].PARAMVALUE, 7);
    EXPECT_EQ(r.VALUETEXT(0), "###");
}

TEST_F(ParameterTest, SaveNamesTheValuesTheRegistryRefused) {
    LAPORANPARAMETERS p(ctx_, key_);
    p.SETPARAMETER("01 LAPORAN NERACA.RPT");
    // a registry file below a plain file cannot be written
    const std::string blocker = tmp_.filePath("blocker").toStdString();
    // A plain file takes the place where a folder would be needed, so no registry file can be
    // created below it.
    std::ofstream(blocker) << "x";
    winreg::set_store_file(blocker + "/Registry.ini");
    // The four values all fail, and each is named in capitals in row order; one failure does not
    // end the loop over the rest.
    EXPECT_EQ(p.SAVE(), (std::vector<std::string>{"DIVISI", "TAMPILSALDO", "PISAHHALAMAN", "HIDE PRINTED"}));
}

TEST_F(ParameterTest, KindDerivedFromDefaultAndList) {
    LAPORANPARAMETERS p(ctx_, key_);
    // With no explicit kind the type of the default decides: a date gives 3, a logical value 2 and
    // text 5.
    p.LVPARAMETERITEM(true, "a", Value(Date::fromYmd(2024, 1, 2)), "A", {});
    p.LVPARAMETERITEM(true, "b", Value(true), "B", {{{"Ya", 1}, {"Tidak", 0}}, {}, {}});
    p.LVPARAMETERITEM(true, "c", Value(std::string("x")), "C", {});
    // A list of pairs turns a text default into a choice, kind 1, whereas the same text without a
    // list above stays text.
    p.LVPARAMETERITEM(true, "d", Value(std::string("x")), "D", {{{"X", 0}}, {}, {}});
    p.LVPARAMETERITEM(true, "e", Value(5), "E", {});
    // 2024 alone would count as a plain number like the 5 above, so the kind has to be given
    // explicitly to get a year.
    p.LVPARAMETERITEM(true, "f", Value(2024), "F", {}, paramkind::YEAR);
    // False as first argument hides the parameter: it gets no row in OBSERVER and goes to
    // APARAMETERHIDE with its name and default.
    p.LVPARAMETERITEM(false, "g", Value(std::string("h")), "G", {});
    EXPECT_EQ(fields(p), (std::vector<std::string>{"A/3", "B/2", "C/5", "D/1", "E/1", "F/4"}));
    // A logical default is held as a number, true as 1, while text is kept in PARAMVAL2.
    EXPECT_EQ(p.OBSERVER[1].PARAMVALUE, 1);
    EXPECT_EQ(p.OBSERVER[2].PARAMVAL2, "x");
    EXPECT_EQ(p.VALUETEXT(5), "2024");
    ASSERT_EQ(p.APARAMETERHIDE.size(), 1u);
    EXPECT_EQ(p.APARAMETERHIDE[0], (PrintParameter{"G", Value(std::string("h"))}));
}

}  // namespace
