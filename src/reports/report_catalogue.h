#pragma once

// The report lists' rules without windows: titles shown for template files and
// their English names, which templates a company and a user see, the template
// files of a list, the report name that variants of one template share, the
// parameters each report takes (with their saved values), the parameter string
// and the selection formula the settings dialog hands on, and the command line
// of the companion print programs.

#include <cstdint>
#include <string>
#include <vector>

#include "db/settings/dbkontro.h"
#include "platform/runtime/date.h"
#include "platform/runtime/value.h"
#include "reports/print_start.h"
#include "util/files.h"

// ---- titles and listing rules

// The English title of a report title (language 2): the longest Indonesian key the
// upper-cased title starts with, replaced by its English title, the rest kept as
// typed. Any other language, or no key: the title unchanged.
std::string NAMALAPORAN(const std::string& title, uint16_t language);
std::string NAMALAPORAN(const std::string& title);  // in LANGUAGEGET()

// A report title, Indonesian or English, in the language given (2 English, any other
// Indonesian): the longest key of either language the upper-cased title starts with,
// replaced by its title in that language, the rest kept as typed. A title already in
// that language, or one no key starts, stays as it is.
std::string LAPORANTITLEIN(const std::string& title, uint16_t language);

// The title a report chosen as `title` prints under, the one its PDF file is named by:
// in the language its data sets in `dataFolder` were written in, else in `language`.
std::string PRINTEDTITLE(const std::string& title, const std::string& dataFolder, uint16_t language);
std::string PRINTEDTITLE(const std::string& title, const std::string& dataFolder);  // LANGUAGEGET()

// The title of a template's display name: cut before the first full stop, and a
// leading "nn " (two digits and a blank) dropped once.
std::string LAPORANTITLE(const std::string& displayName);

// What the listing rules look at, noted once per list.
struct LAPORANFACTS {
    bool multiCur = false;         // several currencies
    bool multiDivisi = false;      // several divisions
    bool hasProfitCost = false;    // a live profit/cost centre
    bool inputCatatan2 = false;    // sub-note input switched on
    int activeMonth = 0;
    bool accountLimited = false;   // the user may see only some accounts
};
// The facts of the open data set and the logged-in user.
LAPORANFACTS laporan_facts_current();
// Whether a template of this (untranslated) title is listed.
bool LAPORANLISTED(const std::string& title, const LAPORANFACTS& facts);

// The entries of the files (and folders) named prefix + " *.rpt", then " *.rp3",
// then " *.cr8", in one list sorted by name. `folder` ends with a backslash.
std::vector<DirEntry> GETREPORTSFILES(const std::string& folder, const std::string& prefix);

// The report name of a template file name: upper case, a two-digit variant number
// at the end dropped ("_02" or " 02"; never the tax articles " 21", " 23", " 25"),
// ".CR8" as ".RPT".
std::string REPFILEALIAS(const std::string& fileName);

// ---- the companion print programs' command line

inline constexpr const char* kCrpeMarkerXi = "KAVREL-CRXI";  // "KVCRPEXI.VO"
inline constexpr const char* kCrpeMarker85 = "KAVRELINDO2";  // "KVCRPE.VO"

// The seven fields joined by commas, exactly as the print programs took them
// (nothing quoted or escaped). Kept for whoever still needs the text; the program
// itself hands a structured request to the print layer and never reads it back.
std::string crpe_command_line(const std::string& marker, const std::string& applicationName,
                              const std::string& reportFile, const std::string& title,
                              const std::string& dataFolder, const std::string& parameters,
                              const std::string& selection, uint16_t language);

// ---- parameters of a report

// Kind codes of a parameter row.
namespace paramkind {
constexpr int CHOICE = 1, YESNO = 2, DATE = 3, YEAR = 4, TEXT = 5;
}

// One shown parameter (a row of the parameter grid).
struct LAPORANPARAMROW {
    std::string PARAMTEXT;   // caption
    long long PARAMVALUE = 0;  // kinds 1-4 (dates as yyyymmdd, 0 empty)
    std::string PARAMVAL2;   // kind 5
    std::string PARAMFIELD;  // name
    int PARAMTYPE = 0;
};

// A row's list: the {label, value} pairs of a choice or yes/no, or a date range.
struct LAPORANPARAMLIST {
    LISTROWS pairs;
    Date first, last;
};

// What the catalogue's items read of the data set, taken once.
struct LAPORANCONTEXT {
    bool english = false;
    bool multiDivisi = false;
    LISTROWS divisions;  // the division list: company row (0) first
    Date aktifBom, aktifEom, nextAktifEom, awalTahun;
};
LAPORANCONTEXT laporan_context_current();

inline constexpr int kParamTextLimit = 50;  // width of PARAMVAL2

class LAPORANPARAMETERS {
public:
    // `regKey`: the report's settings key ("CRPE\" + file name in upper case).
    LAPORANPARAMETERS(LAPORANCONTEXT context, std::string regKey);

    std::vector<LAPORANPARAMROW> OBSERVER;
    std::vector<LAPORANPARAMLIST> APARAMETERVALUE;  // one per row
    std::vector<PrintParameter> APARAMETERHIDE;     // hidden {name, value}

    const std::string& REGISTRYKEY() const { return regKey_; }

    // Adds one parameter; `kind` 0 derives it from the default and the list. A shown
    // parameter starts at its saved value when the registry holds one.
    void LVPARAMETERITEM(bool shown, const std::string& caption, const Value& defaultValue,
                         const std::string& name, const LAPORANPARAMLIST& list, int kind = 0);
    // Fills the parameters of a report name (REPFILEALIAS); unknown names add none.
    void SETPARAMETER(const std::string& reportName);

    void LVPDIVISI();
    void LVPDIVISISET01();
    void LVPDIVISISET02();
    void LVPDIVISISET03();
    void LVPDIVISISET04();
    void LVPTANGGALLAPORAN();
    void LVPTANGGALLAPORANBOM();
    void LVPTANGGALDARISD();
    void LVPTANGGALDARISD2();
    void LVPTAMPILSALDO();
    void LVPHIDEPRINTEDINFO();

    // Writes every shown row's value under the key; the value names whose write
    // failed (empty when all were stored).
    std::vector<std::string> SAVE() const;
    // The values the print takes: every row in order, then the hidden ones.
    std::vector<PrintParameter> VALUES() const;
    // The shown text of a row's value ("---" empty date, "###" a value in no pair).
    std::string VALUETEXT(size_t row) const;

private:
    void divisionItem(const std::string& caption, const std::string& name, long long def, bool withAll);
    LAPORANPARAMLIST yesNo() const;
    std::string tx(const char* en, const char* id) const { return ctx_.english ? en : id; }

    LAPORANCONTEXT ctx_;
    std::string regKey_;
};

// The parameter string: "NAME[K]value;" per item (N number, L T/F, D yyyymmdd or
// eight blanks, C text without trailing blanks).
std::string PARAMETERSTRING(const std::vector<PrintParameter>& items);
// The terms "FIELD = id" joined with " or "; "" for no IDs.
std::string FORMULATERMS(const std::string& field, const std::vector<long long>& ids);
// The account tab's part: the ticked accounts, or, for a limited user who ticked
// none, every account of the user's list.
std::string ACCOUNTFORMULAPART(const std::vector<long long>& ticked, const std::vector<long long>& allowed);
// The whole formula of the two parts: each non-empty part in "( ... )", joined by " and ".
std::string SELECTIONFORMULA(const std::string& accountPart, const std::string& centrePart);

// The settings key of a template path: "CRPE\" + its file name in upper case.
std::string crpe_settings_key(const std::string& reportFile);
