#pragma once

// Report definitions: the small text files of our own kept under a template's
// file name and extension (".rpt", ".cr8", ".rp3"). Their format is described
// in README.md beside this file. A file that is not such a definition is
// refused with a PrintError naming it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/print_error.h"
#include "platform/runtime/date.h"

namespace print {

// The summary texts, in this order.
enum class SummaryText {
    ApplicationName, ReportTitle, ReportSubject, ReportAuthor,
    KeywordsInReport, ReportComments, ReportTemplate,
};
constexpr int kSummaryCount = 7;
// The names the definition file gives them ("ApplicationName" ...).
const char* summary_name(SummaryText s);

enum class Orientation { Portrait = 1, Landscape = 2 };

struct TemplateColumn {
    std::string field;    // field name, upper case
    std::string caption;  // empty: the field name
    bool total = false;   // total printed under the column
    bool operator==(const TemplateColumn&) const = default;
};

// A table whose row is read beside each row of a printed table: the row of
// `table` whose `key` equals the printed row's `field` (the first such live row;
// blanks when there is none). Its fields are printed as columns "TABLE.FIELD".
struct TemplateJoin {
    std::string table;  // upper case
    // Field of the printed table, or "TABLE.FIELD" of a table joined before;
    // several joined by "+" for a key of several fields. Upper case.
    std::string field;
    std::string key;    // field(s) of the joined table, upper case, "+" between
    bool operator==(const TemplateJoin&) const = default;
};

struct TemplateTable {
    std::string name;      // table (alias) name, upper case
    std::string location;  // stored path of its data file
    std::vector<TemplateColumn> columns;  // empty: every field
    std::vector<TemplateJoin> joins{};
    bool operator==(const TemplateTable&) const = default;
};

struct TemplateFormula {
    std::string name;
    std::string text;
    bool operator==(const TemplateFormula&) const = default;
};

struct TemplateParameter {
    std::string name;
    char kind = 'C';    // 'C' text, 'N' number, 'D' date, 'L' logical
    std::string value;  // default value as text (dates yyyymmdd, logicals T/F)
    bool operator==(const TemplateParameter&) const = default;
};

// The date of a date parameter's value. The print start hands an empty date as the
// first day of 1900 (the engine's stand-in for "no date"), so that value, like blanks,
// is the empty date: a definition's empty({?Tanggal SD}) holds for it.
Date parameter_date(const std::string& value);

// One table of a form section with its stored attributes.
struct FormTable {
    std::string name;
    std::string links;       // names of linked tables, joined by ", "
    std::string data_path;   // path of the data file
    std::string index_path;  // path of the index file; empty when none
    bool operator==(const FormTable&) const = default;
};

struct FormSection {
    int number = 0;           // 1 to 10
    std::string master;       // master table; empty when the section has none
    std::vector<FormTable> tables;
    bool operator==(const FormSection&) const = default;
};

// Attribute numbers of a form's sections and tables.
constexpr int kAttrSectionMaster = 12014;
constexpr int kAttrTableLinks = 1012;
constexpr int kAttrTableDataPath = 1007;
constexpr int kAttrTableIndexPath = 1003;

// The sections of a report's layout, each with its code, in page order.
struct ReportSection {
    const char* name;  // as the definition names it ("Details" ...)
    int code;
};
inline constexpr ReportSection kReportSections[] = {
    {"ReportHeader", 1000}, {"PageHeader", 2000}, {"Details", 4000}, {"PageFooter", 7000}, {"ReportFooter", 8000},
};
inline constexpr int kReportSectionCount = int(sizeof kReportSections / sizeof kReportSections[0]);
// The code of a section named in a definition (case ignored); 0 when there is none of that name.
int report_section_code(std::string_view name);

// A report printed inside another one, in one of its sections, over tables of its own.
struct TemplateSubreport {
    std::string name;   // as written; compared without regard to case
    int section = 4000;  // the code of the section holding it
    std::vector<TemplateTable> tables;  // every field printed
    bool operator==(const TemplateSubreport&) const = default;
};

// ---- Banded definitions (a [Report] section; see README.md) ----

// The [Report] section: where the rows come from and how they are chosen.
struct BandReportDef {
    std::string source;  // the [Table] feeding the detail band, upper case
    std::string title;   // template of the standard header's title; empty: the summary's ReportTitle
    std::string filter;  // expression; empty keeps every row
    struct SortKey {
        std::string expr;
        bool descending = false;
        bool operator==(const SortKey&) const = default;
    };
    std::vector<SortKey> sort;
    std::string suppress_zero;  // expression; empty: never
    // Complete=TABLE|FIELDS|KEYS: a row of TABLE whose FIELDS match no kept row's KEYS
    // is added as a source row holding only KEYS (see README.md); empty table: none.
    struct Complete {
        std::string table, fields, keys;  // upper case; fields and keys joined by "+"
        bool operator==(const Complete&) const = default;
    };
    Complete complete;
    std::string negative;       // expression; empty: a leading minus
    std::string font_points = "8", min_font_points = "6.5";  // decimals with a point
    bool standard_header = true;
    bool captions = true;
    bool form = false;
    bool operator==(const BandReportDef&) const = default;
};

enum class ColumnKind { Text, Amount, Number, Date, LongDate, Account, Logical };
enum class ColumnAlign { Default, Left, Right, Centre };

struct BandColumn {
    std::string name;  // upper case
    std::string caption, caption_english;  // the English one may be empty
    std::string value;                     // expression; empty: the source's field NAME
    ColumnKind kind = ColumnKind::Text;
    int width = 0;                         // characters; 0: the kind's default
    std::string decimals;                  // expression; empty: the kind's default
    ColumnAlign align = ColumnAlign::Default;
    std::string show;                      // expression; empty: always shown
    bool wrap = false;
    std::optional<std::string> zero;       // text for a zero amount; nullopt: the formatted zero
    bool operator==(const BandColumn&) const = default;
};

struct BandGroup {
    std::string name;  // upper case
    std::string by;    // expression
    enum class Order { Asc, Desc, None } order = Order::Asc;
    std::string new_page;  // expression; empty: never
    std::string continued;  // template: the line that names the group on a page it goes on to
    bool operator==(const BandGroup&) const = default;
};

// One entry of a band.
struct BandEntry {
    enum class Kind { Cells, Text, Item } kind = Kind::Text;
    std::string when;   // the condition in force (the last When=); empty: always
    std::string flags;  // as written
    // Cells: (column, expression) pairs. Text and Item: the template in `text`.
    std::vector<std::pair<std::string, std::string>> cells;
    std::string text;
    std::string x, y, w, h;  // Item: millimetres, decimals with a point
    bool operator==(const BandEntry&) const = default;
};

enum class BandKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };
// The heading word of a band kind ("ReportHeader" ...).
const char* band_kind_name(BandKind k);

struct Band {
    BandKind kind = BandKind::Detail;
    std::string group;   // GroupHeader / GroupFooter: the group's name, upper case
    std::string print;   // expression; empty: always
    std::string height;  // least height in millimetres; empty: none
    std::vector<BandEntry> entries;
    bool operator==(const Band&) const = default;
};

struct TemplateDef {
    std::array<std::string, kSummaryCount> summary;  // by SummaryText
    Orientation orientation = Orientation::Portrait;
    // Margins in 1/144 inch.
    uint16_t top_margin = 0, left_margin = 0, right_margin = 0, bottom_margin = 0;
    std::string selection;  // record selection formula; empty selects all
    std::vector<TemplateTable> tables;
    std::vector<TemplateFormula> formulas;
    std::vector<TemplateParameter> parameters;
    std::vector<FormSection> sections;  // forms only, in section order
    std::vector<TemplateSubreport> subreports;  // in the order written
    // Lines printed at the top and at the foot of every page. They may place
    // formula values ({@NAME}), parameter values ({?NAME}) and the summary
    // texts ({ReportTitle} ...); see report_formula.h.
    std::vector<std::string> header_lines, footer_lines;
    // [Page] Paper= ("A4", "Letter", "Legal", "F4"; empty: A4) and FormsPerPage.
    std::string paper;
    int forms_per_page = 1;
    // The banded layout; nullopt for a definition printed in the generic layout.
    std::optional<BandReportDef> report;
    std::vector<BandColumn> columns;
    std::vector<BandGroup> groups;
    std::vector<Band> bands;
    bool banded() const { return report.has_value(); }
    const BandColumn* column(std::string_view name) const;
    const BandGroup* group(std::string_view name) const;

    std::string& text(SummaryText s) { return summary[size_t(s)]; }
    const std::string& text(SummaryText s) const { return summary[size_t(s)]; }
    const std::string& title() const { return text(SummaryText::ReportTitle); }

    // Lookups by name, ignoring case; nullptr when there is none.
    const TemplateTable* table(std::string_view name) const;
    TemplateFormula* formula(std::string_view name);
    TemplateParameter* parameter(std::string_view name);
    const TemplateSubreport* subreport(std::string_view name) const;

    // The form's attributes as the runtime reads and writes them: the master of
    // a section (12014), and a table's links (1012), data path (1007) and
    // index path (1003). Reads of what does not exist give "".
    std::string section_string_attribute(int section, int attribute) const;
    std::string table_string_attribute(int section, std::string_view table, int attribute) const;
    // Sets a table's data or index path; false when there is no such table or attribute.
    bool set_table_string_attribute(int section, std::string_view table, int attribute,
                                    const std::string& value);

    bool operator==(const TemplateDef&) const = default;
};

// The first line of every definition.
inline constexpr std::string_view kTemplateSignature = "KAVREL REPORT DEFINITION 1";

// The definition held in the bytes of a file; the path only names it in messages.
// Throws PrintError when the bytes are not a definition.
TemplateDef parse_template(std::string_view bytes, const std::string& path);
// The bytes of a definition, ready to be written.
std::string template_text(const TemplateDef& def);

// Reads the definition at a (native) path; throws PrintError when the file is
// missing, unreadable or not a definition.
TemplateDef read_template(const std::string& path);
// Writes the definition to a (native) path through a file beside it that then
// replaces it in one step; throws PrintError on failure, leaving the old file.
void write_template(const std::string& path, const TemplateDef& def);

}  // namespace print
