/*
 * Runs a print request as a report job inside the program. PRINTSTART gets its parameters as ready
 * values or from parse_parameter_string, opens the template, settles language and title, points
 * the job at the data folder, then sets parameters and selections before the output starts. A
 * numeric "Divisi" parameter also becomes a row filter through divisi_selection. Parameters that
 * cannot be read or a template that does not open end the run with NOTHING.
 */
#include "reports/print_start.h"

#include "platform/print/report_data.h"
#include "platform/runtime/number_text.h"
#include "platform/gui/window.h"
#include "reports/crpexi.h"
#include "reports/report_catalogue.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"

// Reads item by item from pos. In "Divisi[N]3;" the bracket is at 6, the kind at 7 and the
// semicolon at 10, so the name is characters 0 to 5 and the value is the single character at 9.
// Empty text gives an empty list, not nullopt.
std::optional<std::vector<PrintParameter>> parse_parameter_string(const std::string& text, std::string* error) {
    std::vector<PrintParameter> out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find('[', pos);
        const size_t end = text.find(';', pos);
        // The length test comes before text[open + 2] is read and keeps that index in range. An
        // empty name is refused, and so is a semicolon ahead of the bracket, which would otherwise
        // become part of the name.
        if (open == std::string::npos || open + 3 > text.size() || text[open + 2] != ']' || open == pos ||
            (end != std::string::npos && end < open)) {
            if (error) *error = text.substr(pos);
            return std::nullopt;
        }
        // A value runs to the first semicolon, so it cannot contain one, and the last item needs
        // its semicolon too.
        const size_t stop = text.find(';', open + 3);
        if (stop == std::string::npos) {
            if (error) *error = text.substr(pos);
            return std::nullopt;
        }
        const std::string name = text.substr(pos, open - pos);
        const std::string raw = text.substr(open + 3, stop - open - 3);
        Value v;
        switch (text[open + 1]) {
        case 'N': v = Value(rt::val(raw, '.')); break;
        // Just "T" is true; other text counts as false and is no error.
        case 'L': v = Value(raw == "T"); break;
        case 'D': v = Value(Date::fromDToS(raw)); break;
        case 'C': v = Value(raw); break;
        default:
            if (error) *error = text.substr(pos);
            return std::nullopt;
        }
        out.push_back({name, v});
        pos = stop + 1;
    }
    return out;
}

std::string divisi_selection(double value, const std::vector<std::string>& tables) {
    const long long d = (long long)value;
    // The cast back rejects fractions: 2.5 becomes 2, which differs, so no selection is made. What
    // remains is -1 to 999999998.
    if (double(d) != value || d < -1 || d >= 999999999) return {};
    if (d == -1) {
        bool balances = false;
        for (const std::string& t : tables)
            if (t == "GLPERSAL") balances = true;
        if (!balances) return {};
    }
    return "{GLDIVISI.ID} = " + std::to_string(d);
}

uint16_t PRINTSTART(WINDOW* owner, const PrintRequest& request) {
    const bool en = request.language == 2;
    std::string bad;
    // Given values win over the string. In that case params is set for certain, so the message
    // below can only come from a failed parse.
    const auto params = request.values ? request.values : parse_parameter_string(request.parameters, &bad);
    if (!params) {
        BOXERROR(owner, (en ? "The report's parameters cannot be read: " : "Parameter laporan tidak dapat dibaca: ") +
                            bad);
        return printto::NOTHING;
    }
    CRPEXI job(owner);
    job.REPORTFILE(request.report_file);
    if (!job.OCRPEREPORT()) return printto::NOTHING;
    // A report prints wholly in the language its data sets were written in (the report
    // language of the run that wrote them), whatever the session's: the title the user
    // chose it by, the page header and footer, the figures and the names alike.
    uint16_t language = en ? 2 : 1;
    // A folder language of 0 leaves the request's language in place.
    if (!request.data_folder.empty())
        if (const int written = print::report_folder_language(native_path(request.data_folder))) language = uint16_t(written);
    job.OCRPEREPORT()->language = language;
    const std::string chosen =
        request.title.empty() ? job.OCRPEREPORT()->summary(print::SummaryText::ReportTitle) : request.title;
    const std::string title = PRINTEDTITLE(chosen, request.data_folder, en ? 2 : 1);
    job.REPORTTITLE(title);
    // An empty title leaves the template's own summary untouched.
    if (!title.empty()) job.OCRPEREPORT()->set_summary(print::SummaryText::ReportTitle, title);
    job.DBLOCATION(request.data_folder);
    job.OCRPEREPORT()->accounts = request.accounts;
    std::vector<std::string> tables;
    for (const print::TemplateTable& t : job.OCRPEREPORT()->definition().tables) tables.push_back(t.name);
    std::string divisi;
    for (const PrintParameter& p : *params) {
        job.SETPARAMETERCURRENTVALUE(p.name, p.value);
        // When "Divisi" occurs more than once, the last numeric one decides, even if it yields no
        // selection.
        if (p.name == "Divisi" && p.value.is_number()) divisi = divisi_selection(p.value.number(), tables);
    }
    // The parentheses keep a formula with an "or" in one piece when it is joined to another
    // condition.
    if (!request.selection.empty()) job.SELECTIONFORMULAEX("(" + request.selection + ")");
    if (!divisi.empty()) job.SELECTIONFORMULAEX("(" + divisi + ")");
    return job.PRINTTO(printto::PREVIEW);
}
