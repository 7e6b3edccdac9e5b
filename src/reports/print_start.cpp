#include "reports/print_start.h"

#include "platform/runtime/number_text.h"
#include "platform/gui/window.h"
#include "reports/crpexi.h"
#include "util/globals.h"
#include "util/msgbox.h"

std::optional<std::vector<PrintParameter>> parse_parameter_string(const std::string& text, std::string* error) {
    std::vector<PrintParameter> out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find('[', pos);
        const size_t end = text.find(';', pos);
        if (open == std::string::npos || open + 3 > text.size() || text[open + 2] != ']' || open == pos ||
            (end != std::string::npos && end < open)) {
            if (error) *error = text.substr(pos);
            return std::nullopt;
        }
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

uint16_t PRINTSTART(WINDOW* owner, const PrintRequest& request) {
    const bool en = request.language == 2;
    std::string bad;
    const auto params = parse_parameter_string(request.parameters, &bad);
    if (!params) {
        BOXERROR(owner, (en ? "The report's parameters cannot be read: " : "Parameter laporan tidak dapat dibaca: ") +
                            bad);
        return printto::NOTHING;
    }
    CRPEXI job(owner);
    job.REPORTFILE(request.report_file);
    if (!job.OCRPEREPORT()) return printto::NOTHING;
    job.OCRPEREPORT()->language = en ? 2 : 1;
    job.REPORTTITLE(request.title);
    job.DBLOCATION(request.data_folder);
    for (const PrintParameter& p : *params) job.SETPARAMETERCURRENTVALUE(p.name, p.value);
    job.SELECTIONFORMULAEX(request.selection);
    return job.PRINTTO(printto::PREVIEW);
}
