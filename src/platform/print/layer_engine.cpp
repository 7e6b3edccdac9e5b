/*
 * Keeps a table of open print jobs by number, where a job holds its own editable copy of a report
 * definition along with its parameter values, printer and destination. Callers open a job, change
 * it through calls that take its number, choose a destination and then start it. Starting folds
 * the edits into one resolved definition, builds a Report from it and sends that to a printer, to
 * a preview widget inside a parent, or to the viewer callback. A subreport's job is a child of its
 * report's job and carries only tables. Failures are kept as an English and an Indonesian text, to
 * be fetched afterwards with error_text.
 */
#include "platform/print/layer_engine.h"

#include <QPrintPreviewWidget>
#include <QPrinter>

#include "platform/print/report_data.h"
#include "platform/print/report_formula.h"
#include "platform/print/report_layout.h"
#include "platform/print/selection_formula.h"
#include "platform/runtime/date_text.h"

namespace print {

// The state of one open job. Edits land here and not in the template file, so closing the job
// drops them.
struct LayerEngine::Job {
    // 0 marks a main report's job; otherwise this is the number of the job that opened the
    // subreport. find uses it to refuse calls meant for main reports only.
    JobNumber parent = 0;
    std::string subreport;  // the subreport's name for a subreport's job
    std::string path;       // the definition's path as given
    TemplateDef def;        // a subreport's job: its tables only
    // The selection in force, copied from def.selection on opening. Later changes touch only this
    // copy, and output_definition puts it back into the definition that is printed.
    std::string selection;
    // Both outer vectors run parallel to def.parameters, so index k means the same parameter in
    // all three. open_print_job adds one entry to each per parameter, even an empty one, which
    // lets other methods index them without a size check.
    std::vector<std::vector<ValueInfo>> currents, defaults;  // by parameter
    std::optional<PrinterDesc> printer;
    DeviceMode mode;
    bool progress = true, controls = true;
    enum class Dest { None, Printer, Window } dest = Dest::None;
    int copies = 1;
    WindowPlace place;
    WindowOptions options;
    std::vector<JobNumber> children;
    // The widget is owned by its Qt parent, which may destroy it at any time. QPointer then turns
    // null by itself, so a test before use is enough.
    QPointer<QWidget> preview;
    std::string error_en, error_id;
};

namespace {

// Maps a value's type to the one-letter kind used by template parameters, so that the two can be
// compared. Any type other than text, date or logical counts as numeric.
char le_kind_of(int type) {
    switch (type) {
    case valuetype::TEXT: return 'C';
    case valuetype::DATE: return 'D';
    case valuetype::LOGICAL: return 'L';
    default: return 'N';
    }
}

// A definition's stored default as a value record; nullopt when it is empty.
std::optional<ValueInfo> le_stored_default(const TemplateParameter& p) {
    if (p.value.empty()) return std::nullopt;
    ValueInfo v;
    switch (p.kind) {
    case 'D': {
        const Date d = Date::fromDToS(p.value);
        fill_value_info(v, Value(d));
        break;
    }
    // Only the first letter decides: "True" and "t" give true, anything else gives false.
    case 'L': fill_value_info(v, Value(p.value[0] == 'T' || p.value[0] == 't')); break;
    // atof does not report errors, so text that does not start with a number becomes 0.
    case 'N': fill_value_info(v, Value(std::atof(p.value.c_str()))); break;
    default:
        v.type = valuetype::TEXT;
        v.text = p.value;
        break;
    }
    return v;
}

// Formats one value for print. Logical and numeric values go through parameter_text, the same
// route as a definition's own text, so both come out in the same form; text and dates do not
// depend on the language flag.
std::string le_shown(const ValueInfo& v, bool english) {
    switch (v.type) {
    case valuetype::TEXT: return v.text;
    case valuetype::DATE: return rt::dtoc(Date::fromYmd(v.year, v.month, v.day));
    case valuetype::LOGICAL: return parameter_text('L', v.logical ? "T" : "F", english);
    default: return parameter_text('N', value_info_text(v), english);
    }
}

// A formula's name as the engine looks it up: trailing blanks do not count.
std::string le_name(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Compares names without regard to case. Sizes must match, so trailing blanks do count here,
// unlike in le_name. The cast to unsigned char is needed because toupper is undefined for negative
// char values.
bool le_same(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

LayerEngine::LayerEngine() = default;
// In-window previews still open belong to their parent widgets, which may
// outlive the engine (the program's engine goes at exit).
LayerEngine::~LayerEngine() = default;

// The engine is built on the first call and shared by all callers until the program exits.
LayerEngine& program_print_engine() {
    static LayerEngine engine;
    return engine;
}

uint16_t LayerEngine::version(int) { return 0x0B00; }

// Stores the error with the job, or in the engine's own pair of texts when the number is not open,
// as when opening fails and there is no job yet. Each call overwrites the previous text, and both
// languages are stored so that the reader can choose later.
void LayerEngine::fail(JobNumber job, const std::string& english, const std::string& indonesian) {
    auto it = jobs_.find(job);
    if (it == jobs_.end()) {
        error0_en_ = english;
        error0_id_ = indonesian;
        return;
    }
    it->second->error_en = english;
    it->second->error_id = indonesian;
}

// The usual entry check of the job methods: it looks up the number and records the error itself,
// so callers only need to return their failure value. With main_only a subreport's job is refused
// too, and that error goes to the subreport's job. The pointer stays valid until the job is
// closed.
LayerEngine::Job* LayerEngine::find(JobNumber job, bool main_only) {
    auto it = jobs_.find(job);
    if (it == jobs_.end()) {
        fail(0, "No print job " + std::to_string(job) + " is open.",
             "Print job " + std::to_string(job) + " tidak terbuka.");
        return nullptr;
    }
    if (main_only && it->second->parent != 0) {
        fail(job, "A subreport cannot be printed on its own.", "Subreport tidak dapat dicetak sendiri.");
        return nullptr;
    }
    return it->second.get();
}

// Returns the new job's number, or 0 on failure with the reason readable through error_text(0,
// ...). The template is read before a number is taken, so a bad file leaves the job table
// unchanged.
JobNumber LayerEngine::open_print_job(const std::string& path) {
    TemplateDef def;
    try {
        def = read_template(native_path ? native_path(path) : path);
    } catch (const PrintError& e) {
        fail(0, e.english(), e.indonesian());
        return 0;
    }
    // Number 0 means "no job", so it is never handed out. The search below also skips numbers
    // still in use, which matters once next_ has wrapped round.
    if (jobs_.size() >= 0xFFFE) {
        fail(0, "Too many print jobs are open.", "Terlalu banyak print job yang terbuka.");
        return 0;
    }
    while (next_ == 0 || jobs_.count(next_)) ++next_;
    const JobNumber n = next_++;
    auto j = std::make_unique<Job>();
    j->path = path;
    j->selection = def.selection;
    // The device mode codes orientation as 2 for landscape and 1 for portrait; output_definition
    // reads it back the same way.
    j->mode.orientation = def.orientation == Orientation::Landscape ? 2 : 1;
    for (const TemplateParameter& p : def.parameters) {
        j->currents.emplace_back();
        j->defaults.emplace_back();
        if (auto v = le_stored_default(p)) j->defaults.back().push_back(*v);
    }
    // The move must come after the loop and the other reads of def, since def is left without
    // usable content.
    j->def = std::move(def);
    jobs_[n] = std::move(j);
    return n;
}

bool LayerEngine::close_print_job(JobNumber job) {
    Job* j = find(job);
    if (!j) return false;
    // Children are closed first, while their parent is still in the table. The loop runs over a
    // copy because each nested call erases its number from j->children, which would invalidate the
    // iteration.
    for (JobNumber c : std::vector<JobNumber>(j->children)) close_print_job(c);
    if (j->parent) {
        if (auto it = jobs_.find(j->parent); it != jobs_.end()) std::erase(it->second->children, job);
    }
    // Deleting a null pointer would be harmless, but the test also covers a preview that its
    // parent window has already destroyed.
    if (j->preview) delete j->preview.data();
    jobs_.erase(job);
    return true;
}

// Removes the preview but keeps the job open, so it can be started again. An unknown number is
// ignored and leaves no error text.
void LayerEngine::close_window(JobNumber job) {
    auto it = jobs_.find(job);
    if (it == jobs_.end()) return;
    if (it->second->preview) delete it->second->preview.data();
}

// Returns nullopt when no error was recorded. Methods do not clear the text when they succeed, so
// it describes the latest failure and not necessarily the latest call; check the call's own result
// first.
std::optional<std::string> LayerEngine::error_text(JobNumber job, bool en) {
    auto it = jobs_.find(job);
    const std::string& e = it == jobs_.end() ? (en ? error0_en_ : error0_id_)
                                             : (en ? it->second->error_en : it->second->error_id);
    if (e.empty()) return std::nullopt;
    return e;
}

// Checks the report's own tables and those of its subreports, stopping at the first one that has
// no file. Only that table is named in the error.
bool LayerEngine::verify_database(JobNumber job) {
    Job* j = find(job);
    if (!j) return false;
    std::vector<const TemplateTable*> tables;
    for (const TemplateTable& t : j->def.tables) tables.push_back(&t);
    for (const TemplateSubreport& s : j->def.subreports)
        for (const TemplateTable& t : s.tables) tables.push_back(&t);
    for (const TemplateTable* t : tables) {
        // A table without a location is looked for under its name: CUST becomes CUST.DBF. The
        // error shows this path as it was before native_path converted it.
        const std::string loc = t->location.empty() ? t->name + ".DBF" : t->location;
        if (resolve_table_file("", native_path ? native_path(loc) : loc).empty()) {
            fail(job, "Table " + t->name + " not found: " + loc, "Tabel " + t->name + " tidak ditemukan: " + loc);
            return false;
        }
    }
    return true;
}

int LayerEngine::table_count(JobNumber job) {
    Job* j = find(job);
    return j ? int(j->def.tables.size()) : -1;
}

bool LayerEngine::nth_table_location(JobNumber job, int index, TableLocation& location) {
    Job* j = find(job);
    if (!j) return false;
    if (index < 0 || index >= int(j->def.tables.size())) {
        fail(job, "No table " + std::to_string(index), "Tidak ada tabel " + std::to_string(index));
        return false;
    }
    location.location = j->def.tables[size_t(index)].location;
    return true;
}

bool LayerEngine::set_nth_table_location(JobNumber job, int index, const TableLocation& location) {
    Job* j = find(job);
    if (!j) return false;
    if (index < 0 || index >= int(j->def.tables.size())) {
        fail(job, "No table " + std::to_string(index), "Tidak ada tabel " + std::to_string(index));
        return false;
    }
    // The length is checked before anything is stored, so a refused location leaves the old one in
    // place.
    if (location.location.size() > TableLocation::kMax) {
        fail(job, "The location is longer than 1023 characters.", "Lokasi lebih panjang dari 1023 karakter.");
        return false;
    }
    j->def.tables[size_t(index)].location = location.location;
    // A subreport's job works on a copy of the tables, while printing reads them from the parent's
    // definition. The new location must therefore be written to both, or the printed report would
    // still use the old one.
    if (j->parent) {
        // the subreport's tables print with its report
        if (auto it = jobs_.find(j->parent); it != jobs_.end())
            for (TemplateSubreport& s : it->second->def.subreports)
                if (le_same(s.name, j->subreport) && size_t(index) < s.tables.size())
                    s.tables[size_t(index)].location = location.location;
    }
    return true;
}

int LayerEngine::section_count(JobNumber job) { return find(job) ? kReportSectionCount : -1; }

int LayerEngine::section_code(JobNumber job, int index) {
    if (!find(job)) return 0;
    if (index < 0 || index >= kReportSectionCount) {
        fail(job, "No section " + std::to_string(index), "Tidak ada seksi " + std::to_string(index));
        return 0;
    }
    return kReportSections[index].code;
}

// Returns 0 for a known section without subreports and -1 for an unknown code or job, so the two
// cases can be told apart.
int LayerEngine::subreport_count_in_section(JobNumber job, int code) {
    Job* j = find(job);
    if (!j) return -1;
    int n = 0;
    bool known = false;
    for (const ReportSection& s : kReportSections) known = known || s.code == code;
    if (!known) {
        fail(job, "No section of code " + std::to_string(code), "Tidak ada seksi berkode " + std::to_string(code));
        return -1;
    }
    for (const TemplateSubreport& s : j->def.subreports) n += s.section == code;
    return n;
}

SubreportHandle LayerEngine::nth_subreport_in_section(JobNumber job, int code, int index) {
    Job* j = find(job);
    if (!j) return 0;
    int n = 0;
    // n counts only the subreports of the wanted section, because the && skips n++ for the others.
    // With sections 1000, 2000, 1000, index 1 in section 1000 matches at k = 2 and gives handle 3.
    // Handles are the position plus one, which keeps 0 free for "none".
    for (size_t k = 0; k < j->def.subreports.size(); ++k)
        if (j->def.subreports[k].section == code && n++ == index) return SubreportHandle(k + 1);
    fail(job, "No subreport " + std::to_string(index) + " in that section",
         "Tidak ada subreport " + std::to_string(index) + " pada seksi itu");
    return 0;
}

bool LayerEngine::subreport_info(JobNumber job, SubreportHandle handle, std::string& name) {
    Job* j = find(job);
    if (!j) return false;
    // Valid handles run from 1 to the number of subreports, and they refer to this job's own list.
    if (handle == 0 || handle > j->def.subreports.size()) {
        fail(job, "No such subreport.", "Subreport tidak ada.");
        return false;
    }
    name = j->def.subreports[handle - 1].name;
    return true;
}

// Opens a subreport of a main report as a job of its own. Asking again for the same name, in any
// case, returns the number already open, so edits made through it are not split between two jobs.
JobNumber LayerEngine::open_subreport(JobNumber job, const std::string& name) {
    Job* j = find(job, true);
    if (!j) return 0;
    const TemplateSubreport* s = j->def.subreport(name);
    if (!s) {
        fail(job, "No subreport named " + name, "Tidak ada subreport bernama " + name);
        return 0;
    }
    for (JobNumber c : j->children)
        if (le_same(jobs_[c]->subreport, name)) return c;
    while (next_ == 0 || jobs_.count(next_)) ++next_;
    const JobNumber n = next_++;
    auto sj = std::make_unique<Job>();
    sj->parent = job;
    sj->subreport = s->name;
    sj->path = j->path;
    // Only the tables are copied. The formula, section and subreport lists of this job stay empty,
    // so lookups in them fail or count 0.
    sj->def.tables = s->tables;
    j->children.push_back(n);
    jobs_[n] = std::move(sj);
    return n;
}

bool LayerEngine::show_print_controls(JobNumber job, bool on) {
    Job* j = find(job);
    if (j) j->controls = on;
    return j != nullptr;
}

bool LayerEngine::enable_progress_dialog(JobNumber job, bool on) {
    Job* j = find(job);
    if (j) j->progress = on;
    return j != nullptr;
}

std::optional<std::string> LayerEngine::selection_formula(JobNumber job) {
    Job* j = find(job, true);
    if (!j) return std::nullopt;
    return j->selection;
}

// Stores the text without parsing it. A malformed formula shows up in check_selection_formula or
// when the job is started.
bool LayerEngine::set_selection_formula(JobNumber job, const std::string& text) {
    Job* j = find(job, true);
    if (j) j->selection = text;
    return j != nullptr;
}

bool LayerEngine::check_selection_formula(JobNumber job) {
    Job* j = find(job, true);
    if (!j) return false;
    try {
        SelectionFormula::parse(j->selection);
        return true;
    } catch (const PrintError& e) {
        fail(job, e.english(), e.indonesian());
        return false;
    }
}

int LayerEngine::formula_count(JobNumber job) {
    Job* j = find(job);
    return j ? int(j->def.formulas.size()) : -1;
}

bool LayerEngine::nth_formula(JobNumber job, int index, std::string& name, std::string& text) {
    Job* j = find(job);
    if (!j) return false;
    if (index < 0 || index >= int(j->def.formulas.size())) {
        fail(job, "No formula " + std::to_string(index), "Tidak ada formula " + std::to_string(index));
        return false;
    }
    name = j->def.formulas[size_t(index)].name;
    text = j->def.formulas[size_t(index)].text;
    return true;
}

// Replaces the text of a formula that the definition already has; it cannot add one. The new text
// is not evaluated here, which is what check_formula is for.
bool LayerEngine::set_formula(JobNumber job, const std::string& name, const std::string& text) {
    Job* j = find(job);
    if (!j) return false;
    TemplateFormula* f = j->def.formula(le_name(name));
    if (!f) {
        fail(job, "No formula named " + name, "Tidak ada formula bernama " + name);
        return false;
    }
    f->text = text;
    return true;
}

std::optional<std::string> LayerEngine::parameter_lookup(Job& j, const std::string& name) {
    for (size_t k = 0; k < j.def.parameters.size(); ++k)
        if (le_same(j.def.parameters[k].name, name)) return shown_parameter(j, k);
    return std::nullopt;
}

bool LayerEngine::check_formula(JobNumber job, const std::string& name) {
    Job* j = find(job);
    if (!j) return false;
    TemplateFormula* f = j->def.formula(le_name(name));
    if (!f) {
        fail(job, "No formula named " + name, "Tidak ada formula bernama " + name);
        return false;
    }
    // Parameters used in the formula are resolved to the job's present values, so the result can
    // change after a parameter is set.
    const auto fault = formula_fault(f->text, [&](const std::string& p) { return parameter_lookup(*j, p); });
    if (!fault) return true;
    fail(job, "Formula " + f->name + ": " + fault->english(), "Formula " + f->name + ": " + fault->indonesian());
    return false;
}

// Gives the text a parameter prints as. Current values win, joined with commas: "A" and "B" give
// "A, B". Without any, the first default is used, and failing that the definition's own text. k
// must be a valid index into def.parameters.
std::string LayerEngine::shown_parameter(Job& j, size_t k) {
    const bool en = english && english();
    const std::vector<ValueInfo>& cur = j.currents[k];
    if (cur.empty()) {
        const TemplateParameter& p = j.def.parameters[k];
        if (!j.defaults[k].empty()) return le_shown(j.defaults[k].front(), en);
        return parameter_text(p.kind, p.value, en);
    }
    std::string out;
    for (const ValueInfo& v : cur) {
        if (!out.empty()) out += ", ";
        out += le_shown(v, en);
    }
    return out;
}

namespace {
// The index of a parameter of a job's definition; -1 when none.
int le_param_index(const TemplateDef& def, const std::string& field) {
    for (size_t k = 0; k < def.parameters.size(); ++k)
        if (le_same(def.parameters[k].name, field)) return int(k);
    return -1;
}
}  // namespace

// Adds one more value to the parameter and leaves earlier ones in place, so two calls give a
// parameter with two values. Naming a subreport fails, since only the main report's parameters are
// looked up.
bool LayerEngine::add_parameter_current_value(JobNumber job, const std::string& field, const std::string& subreport,
                                              const ValueInfo& value) {
    Job* j = find(job, true);
    if (!j) return false;
    const int k = subreport.empty() ? le_param_index(j->def, field) : -1;
    if (k < 0) {
        fail(job, "No parameter field " + field + (subreport.empty() ? "" : " in subreport " + subreport),
             "Tidak ada field parameter " + field + (subreport.empty() ? "" : " pada subreport " + subreport));
        return false;
    }
    if (le_kind_of(value.type) != j->def.parameters[size_t(k)].kind) {
        fail(job, "The value is not of the kind of parameter field " + field,
             "Nilai tidak sejenis dengan field parameter " + field);
        return false;
    }
    if (value.text.size() > ValueInfo::kTextMax) {
        fail(job, "The value is longer than 255 characters.", "Nilai lebih panjang dari 255 karakter.");
        return false;
    }
    j->currents[size_t(k)].push_back(value);
    return true;
}

bool LayerEngine::nth_parameter_default_value(JobNumber job, const std::string& field, const std::string& subreport,
                                              int index, ValueInfo& value) {
    Job* j = find(job, true);
    if (!j) return false;
    const int k = subreport.empty() ? le_param_index(j->def, field) : -1;
    // k < 0 must be tested first; the later size test would otherwise index defaults with a
    // negative number turned into a huge one.
    if (k < 0 || index < 0 || index >= int(j->defaults[size_t(k)].size())) {
        fail(job, "No default value " + std::to_string(index) + " of parameter field " + field,
             "Tidak ada nilai default " + std::to_string(index) + " field parameter " + field);
        return false;
    }
    value = j->defaults[size_t(k)][size_t(index)];
    return true;
}

bool LayerEngine::set_nth_parameter_default_value(JobNumber job, const std::string& field,
                                                  const std::string& subreport, int index, const ValueInfo& value) {
    Job* j = find(job, true);
    if (!j) return false;
    const int k = subreport.empty() ? le_param_index(j->def, field) : -1;
    if (k < 0) {
        fail(job, "No parameter field " + field, "Tidak ada field parameter " + field);
        return false;
    }
    std::vector<ValueInfo>& d = j->defaults[size_t(k)];
    // An index equal to the size is allowed and appends. With one default stored, index 0 replaces
    // it, index 1 adds a second and index 2 is refused, so the list never has gaps.
    if (index < 0 || index > int(d.size())) {
        fail(job, "No default value " + std::to_string(index) + " of parameter field " + field,
             "Tidak ada nilai default " + std::to_string(index) + " field parameter " + field);
        return false;
    }
    if (le_kind_of(value.type) != j->def.parameters[size_t(k)].kind || value.text.size() > ValueInfo::kTextMax) {
        fail(job, "The value is not of the kind of parameter field " + field,
             "Nilai tidak sejenis dengan field parameter " + field);
        return false;
    }
    if (index == int(d.size())) d.push_back(value);
    else d[size_t(index)] = value;
    return true;
}

bool LayerEngine::report_summary_info(JobNumber job, ReportSummary& summary) {
    Job* j = find(job);
    if (!j) return false;
    // A subreport's job holds no summary, so its parent's is used. The parent is sure to be in the
    // table, because closing it closes its children first.
    Job* main = j->parent ? jobs_[j->parent].get() : j;
    summary.texts = main->def.summary;
    return true;
}

bool LayerEngine::select_printer(JobNumber job, const std::string& driver, const std::string& device,
                                 const std::string& port, const DeviceMode& mode) {
    Job* j = find(job, true);
    if (!j) return false;
    j->printer = PrinterDesc{device, driver, port};
    // This replaces the whole mode, including the orientation taken from the template, so the
    // printed definition follows the mode given here.
    j->mode = mode;
    return true;
}

bool LayerEngine::margins(JobNumber job, uint16_t& left, uint16_t& right, uint16_t& top, uint16_t& bottom) {
    Job* j = find(job, true);
    if (!j) return false;
    left = j->def.left_margin;
    right = j->def.right_margin;
    top = j->def.top_margin;
    bottom = j->def.bottom_margin;
    return true;
}

bool LayerEngine::set_margins(JobNumber job, uint16_t left, uint16_t right, uint16_t top, uint16_t bottom) {
    Job* j = find(job, true);
    if (!j) return false;
    j->def.left_margin = left;
    j->def.right_margin = right;
    j->def.top_margin = top;
    j->def.bottom_margin = bottom;
    return true;
}

bool LayerEngine::output_to_printer(JobNumber job, int copies) {
    Job* j = find(job, true);
    if (!j) return false;
    j->dest = Job::Dest::Printer;
    // A count below 1 is raised to 1, so 0 or a negative number still prints one copy.
    j->copies = copies < 1 ? 1 : copies;
    return true;
}

bool LayerEngine::set_window_options(JobNumber job, const WindowOptions& options) {
    Job* j = find(job, true);
    if (j) j->options = options;
    return j != nullptr;
}

bool LayerEngine::output_to_window(JobNumber job, const WindowPlace& place) {
    Job* j = find(job, true);
    if (!j) return false;
    // Without a parent widget the report can only be shown by the viewer callback, so a missing
    // viewer is reported here and not at the start of the job.
    if (!place.parent && !viewer) {
        fail(job, "No report viewer is available.", "Penampil laporan tidak tersedia.");
        return false;
    }
    j->dest = Job::Dest::Window;
    j->place = place;
    return true;
}

// Builds the definition to be printed from a copy, leaving the job's own unchanged so that it can
// be edited and started again. Parameters, selection, orientation and heading lines are resolved
// here. A job that cannot be used gives an empty definition.
TemplateDef LayerEngine::output_definition(JobNumber job) {
    Job* j = find(job, true);
    if (!j) return {};
    TemplateDef out = j->def;
    out.selection = j->selection;
    out.orientation = j->mode.orientation == 2 ? Orientation::Landscape : Orientation::Portrait;
    for (size_t k = 0; k < out.parameters.size(); ++k) {
        out.parameters[k].value = shown_parameter(*j, k);
        // The value is now finished display text, possibly several values joined, so the kind
        // becomes text to match.
        out.parameters[k].kind = 'C';
    }
    LineValues values;
    values.summary = j->def.summary;
    values.parameter = [&](const std::string& p) { return parameter_lookup(*j, p); };
    // A formula that is missing or fails to evaluate yields nullopt instead of stopping the whole
    // output; expand_line decides what the line then shows.
    values.formula = [&](const std::string& name) -> std::optional<std::string> {
        TemplateFormula* f = j->def.formula(name);
        if (!f) return std::nullopt;
        try {
            return evaluate_formula(f->text, values.parameter);
        } catch (const PrintError&) {
            return std::nullopt;
        }
    };
    for (std::string& l : out.header_lines) l = expand_line(l, values);
    for (std::string& l : out.footer_lines) l = expand_line(l, values);
    // A report that names its tables prints its subreports' tables with them:
    // those of the report and page headers before its own, the others after.
    if (!out.tables.empty()) {
        // Collected apart so that these tables keep their order when placed in front. If the
        // report owns T, a subreport in section 1000 has A and one in another section has B, the
        // result is A, T, B.
        std::vector<TemplateTable> before;
        for (const TemplateSubreport& s : out.subreports)
            for (const TemplateTable& t : s.tables) {
                if (s.section == 1000 || s.section == 2000) before.push_back(t);
                else out.tables.push_back(t);
            }
        out.tables.insert(out.tables.begin(), before.begin(), before.end());
    }
    // Their tables have been merged above where that applies, so the result describes a single
    // report.
    out.subreports.clear();
    return out;
}

// Throws PrintError for a job that cannot be used, unlike most methods here, which return a
// failure value; start_print_job catches it.
std::shared_ptr<Report> LayerEngine::output_report(JobNumber job) {
    Job* j = find(job, true);
    if (!j) throw PrintError("No such print job.", "Print job tidak ada.");
    auto r = std::make_shared<Report>(output_definition(job), native_path ? native_path(j->path) : j->path);
    if (native_path) r->native_path = native_path;
    // Paper settings are passed on only after select_printer was called. Otherwise the Report
    // keeps its own settings, and only the orientation in the definition carries over.
    if (j->printer) {
        r->select_printer(j->printer->driver, j->printer->name, j->printer->port);
        r->set_paper_size(j->mode.paper_size);
        r->set_paper_orientation(j->mode.orientation);
        r->set_paper_source(j->mode.default_source);
        r->set_printer_duplex(j->mode.duplex);
    }
    r->set_display_progress_dialog(j->progress);
    return r;
}

QWidget* LayerEngine::preview_widget(JobNumber job) {
    auto it = jobs_.find(job);
    return it == jobs_.end() ? nullptr : it->second->preview.data();
}

// Checks the selection, builds the report and sends it to the chosen destination. The job stays
// open afterwards. A PrintError from any of these steps is stored as the job's error and turned
// into false.
bool LayerEngine::start_print_job(JobNumber job, bool) {
    Job* j = find(job, true);
    if (!j) return false;
    if (j->dest == Job::Dest::None) {
        fail(job, "The print job has no destination.", "Print job tidak mempunyai tujuan.");
        return false;
    }
    const bool en = english && english();
    try {
        SelectionFormula::parse(j->selection);
        std::shared_ptr<Report> r = output_report(job);
        if (j->dest == Job::Dest::Printer) {
            r->print_out(j->copies, en);
            return true;
        }
        if (!j->place.parent) {
            std::string why;
            // The viewer explains a refusal in a single text, so it is stored for both languages.
            if (viewer(r, j->place, j->options, why)) return true;
            fail(job, why, why);
            return false;
        }
        // Qt's print preview inside the parent, at the place given.
        std::shared_ptr<ReportLayout> layout = r->layout(en);
        // The old preview goes only after the new layout has been built, so a layout that throws
        // leaves the previous preview on screen.
        if (j->preview) delete j->preview.data();
        auto* w = new QPrintPreviewWidget(j->place.parent);
        // The signal fires whenever the preview needs its pages, long after this function has
        // returned. Capturing the shared pointer by value keeps the layout alive for as long as
        // the widget's connection exists. Page size and orientation are set before printing
        // because painting starts on the printer's current page setup.
        QObject::connect(w, &QPrintPreviewWidget::paintRequested, w, [layout](QPrinter* printer) {
            printer->setPageSize(layout->setup().page_size);
            printer->setPageOrientation(layout->setup().orientation == Orientation::Landscape
                                            ? QPageLayout::Landscape
                                            : QPageLayout::Portrait);
            print_layout(*layout, *printer);
        });
        w->setGeometry(j->place.left, j->place.top, j->place.width, j->place.height);
        w->setWindowTitle(QString::fromStdString(j->place.title));
        // A child widget added to a parent that is already visible stays hidden until it is shown.
        // Without the VISIBLE flag the caller must do that, and can get the widget from
        // preview_widget.
        if (j->place.style & winstyle::VISIBLE) w->show();
        j->preview = w;
        return true;
    } catch (const PrintError& e) {
        fail(job, e.english(), e.indonesian());
        return false;
    }
}

}  // namespace print
