/*
 * Turns report file names into what the program lists, titles, asks and passes on for printing.
 * Templates found on disk can be filtered by the current settings, stripped to their titles and
 * translated through one table of title beginnings. For a chosen report, SETPARAMETER builds the
 * parameter rows and preloads them from saved settings; SAVE, VALUES and VALUETEXT then read those
 * rows. PARAMETERSTRING and SELECTIONFORMULA produce texts of the kind crpe_command_line joins.
 * File names should pass through REPFILEALIAS before SETPARAMETER, which compares upper-case
 * names.
 */
#include "reports/report_catalogue.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "shell/menurights.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/period.h"
#include "db/settings/settings_lists.h"
#include "platform/print/report_data.h"
#include "platform/runtime/text_case.h"
#include "util/calendar.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/paths.h"

namespace {

// One title in both languages. The id side must be in capitals, because titles are upper-cased
// before they are compared with it; the en side may be mixed case, as LAPORANTITLEIN raises it
// itself. Row order does not matter for distinct keys, since the lookups keep the longest match.
struct TitleKey {
    const char* id;
    const char* en;
};

// Indonesian title beginnings and their English titles.
constexpr TitleKey kCatTitles[] = {
    {"SLIP GAJI", "Salary Slip"},
    {"DAFTAR PERKIRAAN", "List Chart Of Accounts"},
    {"DAFTAR SUB LEDGER", "List Of Sub Ledger"},
    {"DAFTAR SALDO AWAL PERKIRAAN", "List Beginning Balance COA"},
    {"DAFTAR SALDO AWAL SUB LEDGER", "List Beginning Balance Sub Ledger"},
    {"DAFTAR KARYAWAN", "Employees List"},
    {"LAPORAN KURS MATA UANG", "Currencies Rate Report"},
    {"LAPORAN AKTIVA TETAP", "Fixed Assets Report"},
    {"LAPORAN SUB LEDGER", "Sub Ledger Report"},
    // The sub-note forms of the ledger reports, titled as the ledger's own.
    {"LAPORAN SUB LEDGER (SUB CATATAN)", "Sub Ledger Report (Sub Note)"},
    {"LAPORAN SUB LEDGER II (SUB CATATAN)", "Sub Ledger Report II (Sub Note)"},
    {"LAPORAN BUKU BESAR II (SUB CATATAN)", "Ledger Report II (Sub Note)"},
    {"LAPORAN JURNAL PER PROFIT COST CENTRE (SUB CATATAN)", "Journal Report By Profit Cost Centre (Sub Note)"},
    {"LAPORAN BUKU BESAR (SUB CATATAN)", "Ledger Report (Sub Note)"},
    {"LAPORAN BUKU BESAR", "Ledger Report"},
    {"LAPORAN JURNAL PER PROFIT COST CENTRE", "Journal Report By Profit Cost Centre"},
    {"LAPORAN JURNAL", "Journal Report"},
    {"LAPORAN NERACA SALDO", "Trial Balance"},
    {"LAPORAN LABA RUGI FISKAL", "Income Statement Fiscal"},
    {"LAPORAN LABA RUGI 2 BULAN (MU)", "Income Statement In 2 Months (CUR)"},
    {"LAPORAN LABA RUGI 2 BULAN", "Income Statement In 2 Months"},
    {"LAPORAN LABA RUGI 3 BULAN (MU)", "Income Statement In 3 Months (CUR)"},
    {"LAPORAN LABA RUGI 3 BULAN", "Income Statement In 3 Months"},
    {"LAPORAN LABA RUGI 6 BULAN", "Income Statement In 6 Months"},
    {"LAPORAN LABA RUGI 12 BULAN", "Income Statement In 12 Months"},
    {"LAPORAN LABA RUGI SELURUH DIVISI LANDSCAPE", "Income Statement All Division Landscape"},
    {"LAPORAN LABA RUGI SELURUH DIVISI", "Income Statement All Division"},
    {"LAPORAN LABA RUGI", "Income Statement"},
    {"LAPORAN PROFIT COST CENTRE II", "Profit Cost Centre Report II"},
    {"LAPORAN PROFIT COST CENTRE PER BULAN", "Profit Cost Centre Report Per Month"},
    {"LAPORAN PROFIT COST CENTRE", "Profit Cost Centre Report"},
    {"LAPORAN NERACA 2 BULAN (MU)", "Balance Sheet In 2 Months (CUR)"},
    {"LAPORAN NERACA 2 BULAN", "Balance Sheet In 2 Months"},
    {"LAPORAN NERACA 3 BULAN (MU)", "Balance Sheet In 3 Months (CUR)"},
    {"LAPORAN NERACA 3 BULAN", "Balance Sheet In 3 Months"},
    {"LAPORAN NERACA 6 BULAN", "Balance Sheet In 6 Months"},
    {"LAPORAN NERACA 12 BULAN", "Balance Sheet In 12 Months"},
    {"LAPORAN NERACA SELURUH DIVISI LANDSCAPE", "Balance Sheet All Division Landscape"},
    {"LAPORAN NERACA SELURUH DIVISI", "Balance Sheet All Division"},
    {"LAPORAN NERACA", "Balance Sheet"},
    {"LAPORAN PPH PASAL 21 TAHUNAN (TANPA LEMBUR)", "Tax Article 21 Yearly Report (Without OT)"},
    {"LAPORAN PPH PASAL 21 RINCI PER BULAN (TANPA LEMBUR)", "Tax Article 21 Detail Per Month Report (Without OT)"},
    {"LAPORAN PPH PASAL 21 RINCI PER BULAN (+THR) (TANPA LEMBUR)",
     "Tax Article 21 Detail Per Month Report (+THR) (Without OT)"},
    {"LAPORAN PPH PASAL 21 RINCI TOTAL PER BULAN (TANPA LEMBUR)",
     "Tax Article 21 Detail Total Per Month Report (Without OT)"},
    {"LAPORAN PPH PASAL 21 RINCI TOTAL PER BULAN (+THR) (TANPA LEMBUR)",
     "Tax Article 21 Detail Total Per Month Report (+THR) (Without OT)"},
    {"LAPORAN PPH PASAL 21 (TANPA LEMBUR)", "Tax Article 21 Report (Without OT)"},
    {"LAPORAN PPH PASAL 21 TAHUNAN", "Tax Article 21 Yearly Report"},
    {"LAPORAN PPH PASAL 21 RINCI PER BULAN (+THR)", "Tax Article 21 Detail Per Month Report (+THR)"},
    {"LAPORAN PPH PASAL 21 RINCI PER BULAN", "Tax Article 21 Detail Per Month Report"},
    {"LAPORAN PPH PASAL 21 RINCI TOTAL PER BULAN (+THR)", "Tax Article 21 Detail Total Per Month Report (+THR)"},
    {"LAPORAN PPH PASAL 21 RINCI TOTAL PER BULAN", "Tax Article 21 Detail Total Per Month Report"},
    {"LAPORAN PPH PASAL 21", "Tax Article 21 Report"},
    {"LAPORAN REALISASI BUDGET", "Budget Realization Report"},
    // Listed among the ledger reports too, and titled as the others in English.
    {"LAPORAN ARUS KAS", "Cash Flow Report"},
    // The withholding slip lists and the list of changes of the tax report lists, likewise.
    {"DAFTAR PERUBAHAN PEGAWAI TETAP", "Permanent Employees Changes List"},
    {"DAFTAR BUKTI POTONG PPH 21", "Tax Article 21 Withholding Slip List"},
    {"DAFTAR BUKTI POTONG PPH 23", "Tax Article 23 Withholding Slip List"},
    {"DAFTAR BUKTI POTONG PPH 4", "Tax Article 4(2) Withholding Slip List"},
    // The annual forms print the list's title in their page heading.
    {"FORMULIR 1721", "Form 1721"},
};

bool cat_contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

bool cat_starts(const std::string& s, std::string_view p) { return s.size() >= p.size() && s.compare(0, p.size(), p) == 0; }

bool cat_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Finds the longest key that begins the title and keeps whatever follows it as typed. "LAPORAN
// LABA RUGI 2 BULAN" fits both the 17-character "LAPORAN LABA RUGI" and its own 25-character key,
// and the latter wins. "Laporan Buku Besar II" has just the shorter key, so it becomes "Ledger
// Report II". A language other than 2, or a title without a key, returns the title unchanged.
std::string NAMALAPORAN(const std::string& title, uint16_t language) {
    if (language != 2) return title;
    const std::string up = rt::upper(title);
    const TitleKey* best = nullptr;
    size_t bestLen = 0;
    for (const TitleKey& k : kCatTitles) {
        const size_t n = std::strlen(k.id);
        if (n > bestLen && cat_starts(up, k.id)) {
            best = &k;
            bestLen = n;
        }
    }
    if (!best) return title;
    // bestLen was measured on the upper-cased copy but cuts the original, so upper-casing must
    // keep the length of the text.
    return std::string(best->en) + title.substr(bestLen);
}

std::string NAMALAPORAN(const std::string& title) { return NAMALAPORAN(title, LANGUAGEGET()); }

// Works in both directions, unlike NAMALAPORAN: the English keys are tried as well, so with
// language 1 "Ledger Report II" becomes "LAPORAN BUKU BESAR II", and with language 2 it stays. A
// value other than 2 counts as Indonesian.
std::string LAPORANTITLEIN(const std::string& title, uint16_t language) {
    const std::string up = rt::upper(title);
    const TitleKey* best = nullptr;
    size_t bestLen = 0;
    bool bestEnglish = false;
    for (const TitleKey& k : kCatTitles)
        for (const char* key : {k.id, k.en}) {
            const size_t n = std::strlen(key);
            if (n > bestLen && cat_starts(up, rt::upper(key))) {
                best = &k;
                bestLen = n;
                // Compares pointers, not text: key is one of the two pointers of this row, which
                // tells the side that matched.
                bestEnglish = key == k.en;
            }
        }
    // A title already in the language asked for stays as typed.
    if (!best || bestEnglish == (language == 2)) return title;
    return std::string(language == 2 ? best->en : best->id) + title.substr(bestLen);
}

std::string PRINTEDTITLE(const std::string& title, const std::string& dataFolder, uint16_t language) {
    // A non-zero language found for the data folder overrides the one passed in, so that the title
    // agrees with the data sets. Data written with language 2 thus gets an English title even
    // while the interface is at 1.
    const int written = dataFolder.empty() ? 0 : print::report_folder_language(native_path(dataFolder));
    return LAPORANTITLEIN(title, written ? uint16_t(written) : language);
}

std::string PRINTEDTITLE(const std::string& title, const std::string& dataFolder) {
    return PRINTEDTITLE(title, dataFolder, LANGUAGEGET());
}

std::string LAPORANTITLE(const std::string& displayName) {
    // Everything from the first dot on is cut, then two digits and a blank in front: "01 LAPORAN
    // JURNAL.RPT" gives "LAPORAN JURNAL". A name without a dot is taken whole, since substr with
    // npos runs to the end.
    std::string t = displayName.substr(0, displayName.find('.'));
    if (t.size() >= 3 && cat_digit(t[0]) && cat_digit(t[1]) && t[2] == ' ') t.erase(0, 3);
    return t;
}

LAPORANFACTS laporan_facts_current() {
    LAPORANFACTS f;
    f.multiCur = IS_MULTICUR();
    f.multiDivisi = IS_MULTIDIVISI();
    f.hasProfitCost = IS_PROFITCOSTCTR();
    // Without a control record the sub-note flag and the month keep the defaults of LAPORANFACTS.
    if (const DBKONTRO* k = dbkontro_current()) {
        f.inputCatatan2 = k->LINPUTCATATAN2;
        f.activeMonth = k->WAKTIFBULAN;
    }
    // An empty account list means no limit, not a user without accounts.
    f.accountLimited = !ALLOWEDACCOUNTSGET().empty();
    return f;
}

// Hides a report when its title points to something the current facts rule out; a title caught by
// none of the tests is listed. The tests look for Indonesian words, so the title has to come in
// before NAMALAPORAN translates it. The leading blanks make a match start at a word.
bool LAPORANLISTED(const std::string& title, const LAPORANFACTS& facts) {
    const std::string t = rt::upper(title);
    // " II" also matches inside " III". The exception for " 1721" keeps tax forms with a Roman
    // part number, such as "FORMULIR 1721 - II", from being taken for multi-currency variants.
    if (cat_contains(t, " II") && !facts.multiCur && !cat_contains(t, " 1721")) return false;
    if (cat_contains(t, " DIVISI") && !facts.multiDivisi) return false;
    if (cat_contains(t, " PROFIT COST CENTRE") && !facts.hasProfitCost) return false;
    if (cat_contains(t, " (SUB CATATAN)") && !facts.inputCatatan2) return false;
    if (cat_contains(t, "SPT 1721") && facts.activeMonth != 12) return false;
    // Income statements and balance sheets are withheld from a user limited to some accounts. The
    // trial balance, "LAPORAN NERACA SALDO", has to be excepted because its title also contains
    // "LAPORAN NERACA".
    if ((cat_contains(t, "LAPORAN LABA RUGI") || cat_contains(t, "LAPORAN NERACA")) && facts.accountLimited &&
        !cat_contains(t, "LAPORAN NERACA SALDO"))
        return false;
    return true;
}

// The blank after the prefix is part of the pattern, so "02" searches for "02 *.rpt" and skips a
// name beginning with "021". The folder is joined as it stands and must end in its separator.
std::vector<DirEntry> GETREPORTSFILES(const std::string& folder, const std::string& prefix) {
    std::vector<DirEntry> out;
    const uint32_t bits = fattr::READONLY | fattr::HIDDEN | fattr::SYSTEM | fattr::DIRECTORY | fattr::ARCHIVE |
                          fattr::NORMAL;
    for (const char* ext : {".rpt", ".rp3", ".cr8"}) {
        std::vector<DirEntry> part = VODIR(folder + prefix + " *" + ext, bits);
        for (DirEntry& e : part)
            if (e.name != "." && e.name != "..") out.push_back(std::move(e));
    }
    std::stable_sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return out;
}

// Reduces the variants of a form to the one name that SETPARAMETER knows: "01 Laporan Buku
// Besar_02.rpt" has the seven-character tail "_02.RPT" and becomes "01 LAPORAN BUKU BESAR.RPT". A
// .CR8 file gets the .RPT ending, with or without a number; a .RP3 name keeps both its ending and
// its number.
std::string REPFILEALIAS(const std::string& fileName) {
    std::string name = rt::upper(rt::rtrim(fileName));
    const size_t tailLen = std::min<size_t>(7, name.size());
    std::string tail = name.substr(name.size() - tailLen);
    // The numbers of the tax articles are part of the name, never a variant number:
    // " 21" and " 23", and " 25" as well, since "07 SSP PPH 25.RPT" has parameters of its own.
    if (cat_starts(tail, " 21") || cat_starts(tail, " 23") || cat_starts(tail, " 25")) tail[0] = '*';
    // tail is a copy, so the star set above blocks this test without showing up in the result: "07
    // SSP PPH 25.RPT" stays whole.
    if (tail.size() == 7 && (tail[0] == '_' || tail[0] == ' ') && cat_digit(tail[1]) && cat_digit(tail[2]) &&
        (tail.compare(3, 4, ".RPT") == 0 || tail.compare(3, 4, ".CR8") == 0))
        name = name.substr(0, name.size() - 7) + ".RPT";
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".CR8") == 0) name.replace(name.size() - 4, 4, ".RPT");
    return name;
}

// Gives seven values separated by commas, with marker set directly before applicationName and no
// comma of its own between them. A value is known by its position, so an empty parameter string or
// selection still leaves its comma in place.
std::string crpe_command_line(const std::string& marker, const std::string& applicationName,
                              const std::string& reportFile, const std::string& title,
                              const std::string& dataFolder, const std::string& parameters,
                              const std::string& selection, uint16_t language) {
    return marker + applicationName + "," + reportFile + "," + title + "," + dataFolder + "," + parameters + "," +
           selection + "," + std::to_string(language);
}

// The case of the file name is folded, so that spellings which differ just in case share one set
// of settings.
std::string crpe_settings_key(const std::string& reportFile) {
    return "CRPE\\" + rt::ascii_upper(VORETFILENAME(reportFile));
}

// ---- parameters

LAPORANCONTEXT laporan_context_current() {
    LAPORANCONTEXT c;
    c.english = kv::english();
    c.multiDivisi = IS_MULTIDIVISI();
    c.divisions = LIST_DIVISI();
    c.aktifBom = AKTIFBOM();
    c.aktifEom = AKTIFEOM();
    c.nextAktifEom = NEXTAKTIFEOM();
    c.awalTahun = AKTIFAWALTAHUNEX();
    return c;
}

LAPORANPARAMETERS::LAPORANPARAMETERS(LAPORANCONTEXT context, std::string regKey)
    : ctx_(std::move(context)), regKey_(std::move(regKey)) {}

namespace {

// A row holds a date as the number formed by its digits, 31 January 2024 as 20240131, and an empty
// date as 0; cat_date_of turns both back.
long long cat_date_number(const Date& d) { return d.empty() ? 0 : std::stoll(d.dtos()); }

Date cat_date_of(long long n) { return n <= 0 ? Date() : Date::fromDToS(std::to_string(n)); }

}  // namespace

// Adds one parameter as a row to ask for or, when shown is false, as a hidden value that VALUES
// still passes to the report. A kind of 0 is worked out from the type of the default. A stored
// setting replaces the default when it can be read; hidden parameters skip that step and keep
// their default.
void LAPORANPARAMETERS::LVPARAMETERITEM(bool shown, const std::string& caption, const Value& defaultValue,
                                        const std::string& name, const LAPORANPARAMLIST& list, int kind) {
    if (!shown) {
        APARAMETERHIDE.push_back({name, defaultValue});
        return;
    }
    Value value = defaultValue;
    if (kind == 0) {
        if (value.is_date()) {
            kind = paramkind::DATE;
        } else if (value.is_logical()) {
            kind = paramkind::YESNO;
            value = Value(value.logical() ? 1 : 0);
        } else if (value.is_text()) {
            kind = list.pairs.empty() ? paramkind::TEXT : paramkind::CHOICE;
        } else {
            kind = paramkind::CHOICE;
        }
    }
    // SAVE writes under the same upper-cased name. The split below between string and DWORD must
    // match the one there, or a saved value would not be found again.
    const std::string valueName = rt::ascii_upper(name);
    if (kind == paramkind::DATE || kind == paramkind::TEXT) {
        const std::string saved = KVREGGETSTRING(regKey_, valueName);
        // KVREGSUCCESS reports on the read just made, so no other registry call may come between
        // the two.
        if (KVREGSUCCESS()) value = kind == paramkind::DATE ? Value(Date::fromDToS(saved)) : Value(saved);
    } else {
        const uint32_t saved = KVREGGETDWORD(regKey_, valueName);
        // The signed cast brings back negative choices: the combination of divisions, -1, is
        // stored as 4294967295 and must not be taken for that number.
        if (KVREGSUCCESS()) value = Value(double(int32_t(saved)));
    }
    // Pushed together with the row below, so that one index serves both vectors; VALUETEXT depends
    // on it. Hidden parameters enter neither.
    APARAMETERVALUE.push_back(list);
    LAPORANPARAMROW row;
    row.PARAMTEXT = caption;
    row.PARAMFIELD = name;
    row.PARAMTYPE = kind;
    if (kind == paramkind::TEXT) {
        row.PARAMVAL2 = value.is_text() ? value.text() : std::string();
        if (row.PARAMVAL2.size() > size_t(kParamTextLimit)) row.PARAMVAL2.resize(size_t(kParamTextLimit));
    } else if (kind == paramkind::DATE) {
        row.PARAMVALUE = cat_date_number(value.date());
    } else if (value.is_logical()) {
        row.PARAMVALUE = value.logical() ? 1 : 0;
    } else {
        row.PARAMVALUE = (long long)value.number();
    }
    OBSERVER.push_back(std::move(row));
}

// When multiDivisi is off the row is hidden and def goes to the report as it is. With withAll the
// list starts with the combination, -1; otherwise it starts with "---", numbered 999999999, which
// stands for no division.
void LAPORANPARAMETERS::divisionItem(const std::string& caption, const std::string& name, long long def,
                                     bool withAll) {
    LAPORANPARAMLIST list;
    if (withAll) list.pairs.push_back({tx("---Combination---", "---Gabungan---"), -1});
    else list.pairs.push_back({"---", 999999999});
    list.pairs.insert(list.pairs.end(), ctx_.divisions.begin(), ctx_.divisions.end());
    LVPARAMETERITEM(ctx_.multiDivisi, caption, Value(double(def)), name, list, paramkind::CHOICE);
}

namespace {
// Keeps the default within the list: with divisions 0 and 1, the second division starts at 1, but
// the third looks for 2, finds nothing and starts at "---".
long long cat_division_or_none(const LISTROWS& divisions, long long id) {
    for (const LISTROW& r : divisions)
        if (r.second == id) return id;
    return 999999999;
}
}  // namespace

void LAPORANPARAMETERS::LVPDIVISI() { divisionItem(tx("Show Division :", "Tampil Divisi :"), "Divisi", 0, true); }
void LAPORANPARAMETERS::LVPDIVISISET01() {
    divisionItem(tx("1st Division :", "Divisi Ke-1 :"), "Divisi ke-1", 0, false);
}
void LAPORANPARAMETERS::LVPDIVISISET02() {
    divisionItem(tx("2nd Division :", "Divisi Ke-2 :"), "Divisi ke-2", cat_division_or_none(ctx_.divisions, 1), false);
}
void LAPORANPARAMETERS::LVPDIVISISET03() {
    divisionItem(tx("3rd Division :", "Divisi Ke-3 :"), "Divisi ke-3", cat_division_or_none(ctx_.divisions, 2), false);
}
void LAPORANPARAMETERS::LVPDIVISISET04() {
    divisionItem(tx("4th Division :", "Divisi Ke-4 :"), "Divisi ke-4", cat_division_or_none(ctx_.divisions, 3), false);
}

void LAPORANPARAMETERS::LVPTANGGALLAPORAN() {
    // The range of the report date ends at nextAktifEom, whereas the from/until pairs end at
    // aktifEom.
    LVPARAMETERITEM(true, tx("Report Date :", "Tanggal Laporan :"), Value(ctx_.aktifEom), "Tanggal",
                    {{}, ctx_.aktifBom, ctx_.nextAktifEom});
}
void LAPORANPARAMETERS::LVPTANGGALLAPORANBOM() {
    // Same name and range as LVPTANGGALLAPORAN, with a different default. A report should call one
    // of the two, or "Tanggal" would be passed twice.
    LVPARAMETERITEM(true, tx("Report Date :", "Tanggal Laporan :"), Value(ctx_.aktifBom), "Tanggal",
                    {{}, ctx_.aktifBom, ctx_.nextAktifEom});
}
void LAPORANPARAMETERS::LVPTANGGALDARISD() {
    const LAPORANPARAMLIST range{{}, Date::fromYmd(1990, 1, 1), ctx_.aktifEom};
    LVPARAMETERITEM(true, tx("From Date :", "Dari Tanggal :"), Value(ctx_.awalTahun), "Tanggal Dari", range);
    LVPARAMETERITEM(true, tx("Until Date :", "S/D Tanggal :"), Value(ctx_.aktifEom), "Tanggal SD", range);
}
void LAPORANPARAMETERS::LVPTANGGALDARISD2() {
    // The defaults are empty dates here, where LVPTANGGALDARISD proposes awalTahun to aktifEom.
    // Until the user sets them, VALUETEXT shows "---" and VALUES passes empty dates.
    const LAPORANPARAMLIST range{{}, Date::fromYmd(1990, 1, 1), ctx_.aktifEom};
    LVPARAMETERITEM(true, tx("From Date :", "Dari Tanggal :"), Value(Date()), "Tanggal Dari", range);
    LVPARAMETERITEM(true, tx("Until Date :", "S/D Tanggal :"), Value(Date()), "Tanggal SD", range);
}

LAPORANPARAMLIST LAPORANPARAMETERS::yesNo() const {
    // 1 and 0 are the numbers LVPARAMETERITEM makes of a logical default, and VALUETEXT looks up
    // its label with them.
    return {{{tx("Yes", "Ya"), 1}, {tx("No", "Tidak"), 0}}, {}, {}};
}

void LAPORANPARAMETERS::LVPTAMPILSALDO() {
    LVPARAMETERITEM(true, tx("Show only account that have a balance ?", "Tampil hanya perkiraan yang punya saldo ?"),
                    Value(false), "TampilSaldo", yesNo());
}
void LAPORANPARAMETERS::LVPHIDEPRINTEDINFO() {
    LVPARAMETERITEM(true, tx("Hide Printed Info (Footer) ?", "Sembunyikan Info Printed (Footer) ?"), Value(false),
                    "Hide Printed", yesNo());
}

// Picks the parameters by form name. The comparison is exact, so the name must come in the form
// REPFILEALIAS returns; an unknown name adds nothing. The order of the calls in a branch is the
// order of the rows in OBSERVER and so in VALUES. Rows are appended to what the object already
// holds, so use a new object for another report.
void LAPORANPARAMETERS::SETPARAMETER(const std::string& reportName) {
    const std::string& n = reportName;
    auto in = [&](std::initializer_list<const char*> names) {
        for (const char* s : names)
            if (n == s) return true;
        return false;
    };
    auto choice = [&](const std::string& caption, long long def, const std::string& name, LISTROWS pairs) {
        // The default is a number, neither date, logical nor text, so LVPARAMETERITEM makes the
        // row a CHOICE.
        LVPARAMETERITEM(true, caption, Value(double(def)), name, {std::move(pairs), {}, {}});
    };
    if (in({"FORM INFO KARYAWAN.RPT"})) {
        LVPDIVISI();
        LVPTANGGALDARISD();
    } else if (in({"FORM JAMSOSTEK 1B.RPT", "FORM JAMSOSTEK 2A.RPT", "FORM JAMSOSTEK 2A (ADA JPK).RPT",
                   "FORM BUKTI POTONG 21.RPT", "FORM BUKTI POTONG 23.RPT", "FORM BUKTI POTONG 4.RPT"})) {
        LVPTANGGALLAPORAN();
    } else if (in({"FORM JAMSOSTEK 2.RPT", "FORM JAMSOSTEK 2 (ADA JPK).RPT"})) {
        LVPTANGGALLAPORAN();
        choice(tx("Deposit Via :", "Setor Melalui :"), 0, "Setoran",
               {{"Bank Bukopin", 0}, {"Kantor Jamsostek", 1}, {tx("Other", "Lain-lain"), 2}});
        // A text default with an empty list gives a free text field; with pairs in the list it
        // would become a CHOICE.
        LVPARAMETERITEM(true, tx("Deposit Remarks :", "Catatan Setoran :"), Value(std::string()), "SetoranText", {});
    } else if (in({"FORM BPJS.RPT"})) {
        LVPTANGGALLAPORANBOM();
    } else if (in({"DAFTAR SALDO AWAL PERKIRAAN.RPT", "DAFTAR SALDO AWAL SUB LEDGER.RPT"})) {
        LVPDIVISI();
    } else if (in({"01 LAPORAN JURNAL.RPT", "01 LAPORAN JURNAL PER PROFIT COST CENTRE.RPT",
                   "01 LAPORAN JURNAL PER PROFIT COST CENTRE (SUB CATATAN).RPT"})) {
        choice(tx("Show Journal :", "Tampil Jurnal :"), 0, "Tampil Khusus",
               {{tx("All Journal", "Semua Jurnal"), 0},
                {tx("Journal User Entry", "Jurnal User Entri"), 1},
                {tx("Journal Auto By System", "Jurnal Auto Dari Sistem"), 2}});
        LVPARAMETERITEM(true, tx("Show Journal Number :", "Tampil Nomor Jurnal :"), Value(std::string()),
                        "Tampil Nomor", {});
        LVPDIVISI();
        LVPTANGGALDARISD2();
        LVPHIDEPRINTEDINFO();
    } else if (in({"01 LAPORAN BUKU BESAR.RPT", "01 LAPORAN BUKU BESAR (SUB CATATAN).RPT",
                   "01 LAPORAN BUKU BESAR II.RPT", "01 LAPORAN BUKU BESAR II (SUB CATATAN).RPT"})) {
        LVPDIVISI();
        choice(tx("Sort in order :", "Urutan Transaksi :"), 0, "Urutan",
               {{tx("Date+Debit/Credit+No", "Tanggal+Debet/Kredit+No"), 0},
                {tx("Date+No", "Tanggal+No"), 1},
                {tx("Date", "Tanggal"), 2}});
        LVPHIDEPRINTEDINFO();
    } else if (in({"01 LAPORAN SUB LEDGER.RPT", "01 LAPORAN SUB LEDGER (SUB CATATAN).RPT",
                   "01 LAPORAN SUB LEDGER II.RPT", "01 LAPORAN SUB LEDGER II (SUB CATATAN).RPT",
                   "01 LAPORAN NERACA SALDO.RPT", "01 LAPORAN NERACA SALDO II.RPT",
                   "01 LAPORAN NERACA SALDO (SUB LEDGER).RPT", "01 LAPORAN NERACA SALDO (SUB LEDGER) II.RPT",
                   "01 LAPORAN KURS MATA UANG.RPT", "01 LAPORAN PROFIT COST CENTRE.RPT",
                   "01 LAPORAN PROFIT COST CENTRE II.RPT", "01 LAPORAN PROFIT COST CENTRE PER BULAN.RPT",
                   "01 LAPORAN REALISASI BUDGET.RPT", "01 LAPORAN ARUS KAS.RPT"})) {
        LVPDIVISI();
        LVPHIDEPRINTEDINFO();
    } else if (in({"01 LAPORAN LABA RUGI.RPT", "01 LAPORAN LABA RUGI II.RPT", "01 LAPORAN LABA RUGI FISKAL.RPT",
                   "01 LAPORAN LABA RUGI FISKAL (FINAL).RPT", "01 LAPORAN NERACA II.RPT"})) {
        LVPDIVISI();
        LVPTAMPILSALDO();
        LVPHIDEPRINTEDINFO();
    } else if (in({"01 LAPORAN NERACA.RPT", "01 LAPORAN NERACA (INCLUDE SUB LEDGER).RPT"})) {
        LVPDIVISI();
        LVPTAMPILSALDO();
        LVPARAMETERITEM(true,
                        tx("Separate page between Assets and Liabilities :",
                           "Pisah Halaman antara Aktiva dan Pasiva :"),
                        Value(false), "PisahHalaman", yesNo());
        LVPHIDEPRINTEDINFO();
    } else if (in({"01 LAPORAN LABA RUGI SELURUH DIVISI.RPT", "01 LAPORAN NERACA SELURUH DIVISI.RPT"})) {
        // The landscape branch adds a fourth division. With multiDivisi off these rows are hidden,
        // yet their defaults still reach the report through VALUES.
        LVPDIVISISET01();
        LVPDIVISISET02();
        LVPDIVISISET03();
        LVPHIDEPRINTEDINFO();
    } else if (in({"01 LAPORAN LABA RUGI SELURUH DIVISI LANDSCAPE.RPT",
                   "01 LAPORAN NERACA SELURUH DIVISI LANDSCAPE.RPT"})) {
        LVPDIVISISET01();
        LVPDIVISISET02();
        LVPDIVISISET03();
        LVPDIVISISET04();
        LVPHIDEPRINTEDINFO();
    } else if (in({"01 LAPORAN AKTIVA TETAP.RPT"})) {
        LVPDIVISI();
        // The default is 1, the second entry of the list, not the first.
        choice(tx("Show Data :", "Tampil Data :"), 1, "Tampil Khusus",
               {{tx("All", "Semua"), 0},
                {tx("Still Exist + Sold/Out in Current Period",
                    "Yang Masih Ada + Terjual/Rusak/Hilang pada Periode Bersangkutan"), 1},
                {tx("Sold/Out in Current Period", "Terjual/Rusak/Hilang pada Periode Bersangkutan"), 2},
                {tx("Still Exist", "Yang Masih Ada"), 3},
                {tx("Still Exist + Sold", "Yang Masih Ada + Terjual"), 4},
                {tx("Still Exist + Out", "Yang Masih Ada + Rusak/Hilang"), 5},
                {tx("Sold", "Terjual"), 6},
                {tx("Out", "Rusak/Hilang"), 7},
                {tx("Sold + Out", "Terjual + Rusak/Hilang"), 8}});
        LVPHIDEPRINTEDINFO();
    } else if (in({"02 DAFTAR KARYAWAN.RPT", "03 LAPORAN PPH PASAL 21 RINCI PER BULAN.RPT",
                   "03 LAPORAN PPH PASAL 21 RINCI PER BULAN (TANPA LEMBUR).RPT",
                   "03 LAPORAN PPH PASAL 21 RINCI PER BULAN (+THR).RPT",
                   "03 LAPORAN PPH PASAL 21 RINCI PER BULAN (+THR) (TANPA LEMBUR).RPT",
                   "03 LAPORAN PPH PASAL 21 RINCI TOTAL PER BULAN.RPT",
                   "03 LAPORAN PPH PASAL 21 RINCI TOTAL PER BULAN (TANPA LEMBUR).RPT",
                   "03 LAPORAN PPH PASAL 21 RINCI TOTAL PER BULAN (+THR).RPT",
                   "03 LAPORAN PPH PASAL 21 RINCI TOTAL PER BULAN (+THR) (TANPA LEMBUR).RPT",
                   "08 LAPORAN AKTIVA TETAP.RPT", "12 LAPORAN LABA RUGI 2 BULAN.RPT",
                   "13 LAPORAN LABA RUGI 3 BULAN.RPT", "14 LAPORAN LABA RUGI 6 BULAN.RPT",
                   "15 LAPORAN LABA RUGI 12 BULAN.RPT", "12 LAPORAN NERACA 2 BULAN.RPT",
                   "13 LAPORAN NERACA 3 BULAN.RPT", "14 LAPORAN NERACA 6 BULAN.RPT",
                   "15 LAPORAN NERACA 12 BULAN.RPT"})) {
        LVPDIVISI();
    } else if (in({"03 LAPORAN PPH PASAL 21.RPT", "03 LAPORAN PPH PASAL 21 (TANPA LEMBUR).RPT",
                   "03 LAPORAN PPH PASAL 21 (TER).RPT", "03 LAPORAN PPH PASAL 21 (TANPA LEMBUR) (TER).RPT",
                   "03 LAPORAN PPH PASAL 21 TAHUNAN.RPT", "03 LAPORAN PPH PASAL 21 TAHUNAN (TANPA LEMBUR).RPT",
                   "04 LAPORAN PPH PASAL 21 THR.RPT"})) {
        LVPDIVISI();
        LVPTANGGALLAPORAN();
    } else if (in({"05 FORMULIR 1721 (2014).RPT", "05 FORMULIR 1721 - IV (2014).RPT",
                   "05 FORMULIR 1721 - A1 (2014).RPT", "05 SPT MASA PPH 21.RPT", "05 SSP PPH 21.RPT",
                   "05 SPT 1721 A1.RPT", "06 DAFTAR BUKTI POTONG PPH 23.RPT", "06 SPT MASA PPH 23.RPT",
                   "06 SSP PPH 23.RPT", "07 SSP PPH 25.RPT", "09 DAFTAR BUKTI POTONG PPH 4.RPT",
                   "09 SPT MASA PPH 4.RPT", "10 SSP PPH 4 FINAL.RPT"}) ||
               n.compare(0, 12, "09 SSP PPH 4") == 0) {
        // The last condition compares just the first 12 characters, so every form whose name
        // begins with "09 SSP PPH 4" lands here, whatever follows.
        LVPTANGGALLAPORAN();
    }
}

// Writes the shown rows back under the names LVPARAMETERITEM reads and returns the names that
// could not be written; an empty result means success. One failed write does not stop the rest,
// and hidden parameters are not stored.
std::vector<std::string> LAPORANPARAMETERS::SAVE() const {
    std::vector<std::string> failed;
    KVREGCREATEKEY(regKey_);
    for (const LAPORANPARAMROW& r : OBSERVER) {
        const std::string name = rt::ascii_upper(rt::rtrim(r.PARAMFIELD));
        if (r.PARAMTYPE == paramkind::DATE)
            KVREGWRITESTRING(regKey_, name, r.PARAMVALUE == 0 ? std::string("0") : std::to_string(r.PARAMVALUE));
        else if (r.PARAMTYPE == paramkind::TEXT)
            KVREGWRITESTRING(regKey_, name, r.PARAMVAL2);
        else
            KVREGWRITEDWORD(regKey_, name, uint32_t(int32_t(r.PARAMVALUE)));
        if (!KVREGSUCCESS()) failed.push_back(name);
    }
    return failed;
}

// Shown rows come first, in the order they were added, then the hidden ones with the type of their
// default. The row kind restores the type: a yes/no of 1 becomes a logical, a date number becomes
// a date, and a choice goes out as a number.
std::vector<PrintParameter> LAPORANPARAMETERS::VALUES() const {
    std::vector<PrintParameter> out;
    for (const LAPORANPARAMROW& r : OBSERVER) {
        const std::string name = rt::rtrim(r.PARAMFIELD);
        switch (r.PARAMTYPE) {
        case paramkind::DATE: out.push_back({name, Value(cat_date_of(r.PARAMVALUE))}); break;
        case paramkind::YESNO: out.push_back({name, Value(r.PARAMVALUE > 0)}); break;
        case paramkind::TEXT: out.push_back({name, Value(rt::rtrim(r.PARAMVAL2))}); break;
        default: out.push_back({name, Value(double(r.PARAMVALUE))}); break;
        }
    }
    out.insert(out.end(), APARAMETERHIDE.begin(), APARAMETERHIDE.end());
    return out;
}

// The row has to exist in both vectors, as at() throws otherwise.
std::string LAPORANPARAMETERS::VALUETEXT(size_t row) const {
    const LAPORANPARAMROW& r = OBSERVER.at(row);
    const LAPORANPARAMLIST& list = APARAMETERVALUE.at(row);
    auto label = [&](long long v) -> std::string {
        for (const LISTROW& p : list.pairs)
            if (p.second == v) return p.first;
        // Reached when a stored choice is not in the list, for instance a division that has been
        // removed since it was saved.
        return "###";
    };
    switch (r.PARAMTYPE) {
    case paramkind::DATE: {
        const Date d = cat_date_of(r.PARAMVALUE);
        return d.empty() ? "---" : RETDATESTRING(d, 31);
    }
    case paramkind::YEAR: return std::to_string(r.PARAMVALUE);
    case paramkind::YESNO: return label(r.PARAMVALUE > 0 ? 1 : 0);
    case paramkind::TEXT: return rt::rtrim(r.PARAMVAL2);
    default: return label(r.PARAMVALUE);
    }
}

// ---- parameter string and selection

std::string PARAMETERSTRING(const std::vector<PrintParameter>& items) {
    // Writes name, type letter and value for each item, closed by a semicolon: division -1 and a
    // yes/no of no give "Divisi[N]-1;TampilSaldo[L]F;". No items give an empty string.
    std::string s;
    for (const PrintParameter& p : items) {
        s += p.name;
        switch (p.value.type()) {
        case Value::Type::Logical: s += "[L]"; s += p.value.logical() ? "T" : "F"; break;
        case Value::Type::Date: s += "[D]" + p.value.date().dtos(); break;
        case Value::Type::Text: s += "[C]" + rt::rtrim(p.value.text()); break;
        default: {
            const double v = p.value.number();
            // The cast drops decimals towards zero, so 2.9 is written as 2.
            s += "[N]" + std::to_string((long long)v);
            break;
        }
        }
        s += ";";
    }
    return s;
}

// Joins equality tests with "or": 5 and 7 give "{GLPERKIR.ID} = 5 or {GLPERKIR.ID} = 7". No ids
// give an empty text, which SELECTIONFORMULA leaves out.
std::string FORMULATERMS(const std::string& field, const std::vector<long long>& ids) {
    std::string s;
    for (long long id : ids) {
        if (!s.empty()) s += " or ";
        s += field + " = " + std::to_string(id);
    }
    return s;
}

// An empty part would put no account condition into the formula, so a user with limited accounts
// who ticks none gets the whole allowed list instead. With no limit and nothing ticked, the part
// stays empty.
std::string ACCOUNTFORMULAPART(const std::vector<long long>& ticked, const std::vector<long long>& allowed) {
    if (allowed.empty() || !ticked.empty()) return FORMULATERMS("{GLPERKIR.ID}", ticked);
    return FORMULATERMS("{GLPERKIR.ID}", allowed);
}

// The brackets hold the "or" terms of one part together. In "a or b and c" the "and" binds
// tighter, so a record matching a alone would pass whatever its centre; "( a or b ) and ( c )"
// requires both. Two empty parts give an empty formula.
std::string SELECTIONFORMULA(const std::string& accountPart, const std::string& centrePart) {
    std::string f;
    if (!accountPart.empty()) f = "( " + accountPart + " )";
    if (!centrePart.empty()) {
        if (!f.empty()) f += " and ";
        f += "( " + centrePart + " )";
    }
    return f;
}
