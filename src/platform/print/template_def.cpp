#include "platform/print/template_def.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace print {

namespace {

constexpr const char* kSummaryNames[kSummaryCount] = {
    "ApplicationName", "ReportTitle", "ReportSubject", "ReportAuthor",
    "KeywordsInReport", "ReportComments", "ReportTemplate",
};

// A definition is a few kilobytes; anything far larger is not one.
constexpr size_t kTemplateMaxBytes = 4u << 20;

std::string tpl_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

bool tpl_same(std::string_view a, std::string_view b) { return tpl_upper(a) == tpl_upper(b); }

std::string tpl_trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return std::string(s.substr(b, e - b));
}

// Escapes the bytes that would break a line or a field.
std::string tpl_escape(std::string_view s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '%' || c == '|' || c == '\r' || c == '\n' || c == 0) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

class TplReader {
public:
    TplReader(std::string_view bytes, const std::string& path) : b_(bytes), path_(path) {}

    TemplateDef run() {
        if (b_.size() > kTemplateMaxBytes) fail_whole();
        std::string_view line;
        if (!next_line(line) || tpl_trim(line) != kTemplateSignature) fail_whole();
        enum class Sec { None, Summary, Page, Selection, Table, Formulas, Parameters, Form, Header, Footer, Subreport }
            sec = Sec::None;
        TemplateTable* table = nullptr;
        TemplateSubreport* subreport = nullptr;
        FormSection* form = nullptr;
        while (next_line(line)) {
            // Values keep their blanks; only a line's CR goes.
            std::string l(line);
            if (!l.empty() && l.back() == '\r') l.pop_back();
            const std::string lt = tpl_trim(l);
            if (lt.empty() || lt[0] == ';') continue;
            if (lt.front() == '[') {
                const std::string& l = lt;
                if (l.back() != ']') fail("section heading without ']'", "judul bagian tanpa ']'");
                const std::string head = tpl_trim(std::string_view(l).substr(1, l.size() - 2));
                const size_t sp = head.find(' ');
                const std::string kind = tpl_upper(head.substr(0, sp));
                const std::string arg = sp == std::string::npos ? "" : tpl_trim(head.substr(sp + 1));
                if (kind == "SUMMARY" && arg.empty()) sec = Sec::Summary;
                else if (kind == "PAGE" && arg.empty()) sec = Sec::Page;
                else if (kind == "SELECTION" && arg.empty()) sec = Sec::Selection;
                else if (kind == "FORMULAS" && arg.empty()) sec = Sec::Formulas;
                else if (kind == "PARAMETERS" && arg.empty()) sec = Sec::Parameters;
                else if (kind == "HEADER" && arg.empty()) sec = Sec::Header;
                else if (kind == "FOOTER" && arg.empty()) sec = Sec::Footer;
                else if (kind == "SUBREPORT" && !arg.empty()) {
                    const std::string name = unescape(arg);
                    if (def_.subreport(name)) fail("subreport named twice", "subreport disebut dua kali");
                    def_.subreports.push_back(TemplateSubreport{name, 4000, {}});
                    subreport = &def_.subreports.back();
                    sec = Sec::Subreport;
                }
                else if (kind == "TABLE" && !arg.empty()) {
                    const std::string name = tpl_upper(unescape(arg));
                    if (def_.table(name)) fail("table named twice", "tabel disebut dua kali");
                    def_.tables.push_back(TemplateTable{name, "", {}, {}});
                    table = &def_.tables.back();
                    sec = Sec::Table;
                } else if (kind == "SECTION" && !arg.empty()) {
                    const int n = number(arg, 10);
                    if (n < 1) fail("section number outside 1 to 10", "nomor seksi di luar 1 sampai 10");
                    for (const FormSection& s : def_.sections)
                        if (s.number == n) fail("section numbered twice", "seksi bernomor dua kali");
                    def_.sections.push_back(FormSection{n, "", {}});
                    form = &def_.sections.back();
                    sec = Sec::Form;
                } else {
                    fail("unknown section", "bagian tidak dikenal");
                }
                continue;
            }
            const size_t eq = l.find('=');
            if (eq == std::string::npos) fail("line without '='", "baris tanpa '='");
            const std::string key = tpl_upper(tpl_trim(std::string_view(l).substr(0, eq)));
            const std::string value = std::string(std::string_view(l).substr(eq + 1));
            switch (sec) {
            case Sec::Summary: {
                int k = 0;
                while (k < kSummaryCount && tpl_upper(kSummaryNames[k]) != key) ++k;
                if (k == kSummaryCount) fail_key();
                def_.summary[size_t(k)] = unescape(value);
                break;
            }
            case Sec::Page:
                if (key == "ORIENTATION") {
                    const std::string v = tpl_upper(value);
                    if (v == "PORTRAIT") def_.orientation = Orientation::Portrait;
                    else if (v == "LANDSCAPE") def_.orientation = Orientation::Landscape;
                    else fail("orientation is neither Portrait nor Landscape",
                              "orientasi bukan Portrait atau Landscape");
                } else if (key == "TOPMARGIN") def_.top_margin = margin(value);
                else if (key == "LEFTMARGIN") def_.left_margin = margin(value);
                else if (key == "RIGHTMARGIN") def_.right_margin = margin(value);
                else if (key == "BOTTOMMARGIN") def_.bottom_margin = margin(value);
                else fail_key();
                break;
            case Sec::Selection:
                if (key != "FORMULA") fail_key();
                def_.selection = unescape(value);
                break;
            case Sec::Table:
                if (key == "LOCATION") {
                    table->location = unescape(value);
                } else if (key == "COLUMN") {
                    const auto f = fields(value, 2, 3);
                    TemplateColumn c{tpl_upper(tpl_trim(f[0])), f[1], false};
                    if (c.field.empty()) fail("column without a field", "kolom tanpa field");
                    if (f.size() == 3) {
                        const std::string flag = tpl_upper(tpl_trim(f[2]));
                        if (flag == "TOTAL") c.total = true;
                        else if (!flag.empty()) fail("column flag is not Total", "tanda kolom bukan Total");
                    }
                    table->columns.push_back(std::move(c));
                } else if (key == "JOIN") {
                    const auto f = fields(value, 3, 3);
                    TemplateJoin j{tpl_upper(tpl_trim(f[0])), tpl_upper(tpl_trim(f[1])), tpl_upper(tpl_trim(f[2]))};
                    if (j.table.empty() || j.field.empty() || j.key.empty())
                        fail("join without table or fields", "join tanpa tabel atau field");
                    for (const TemplateJoin& o : table->joins)
                        if (o.table == j.table) fail("table joined twice", "tabel di-join dua kali");
                    table->joins.push_back(std::move(j));
                } else {
                    fail_key();
                }
                break;
            case Sec::Formulas: {
                if (key != "FORMULA") fail_key();
                const auto f = fields(value, 2, 2);
                if (f[0].empty()) fail("formula without a name", "formula tanpa nama");
                if (def_.formula(f[0])) fail("formula named twice", "formula disebut dua kali");
                def_.formulas.push_back(TemplateFormula{f[0], f[1]});
                break;
            }
            case Sec::Parameters: {
                if (key != "PARAMETER") fail_key();
                const auto f = fields(value, 3, 3);
                const std::string kind = tpl_upper(f[1]);
                if (f[0].empty()) fail("parameter without a name", "parameter tanpa nama");
                if (kind.size() != 1 || std::string_view("CNDL").find(kind[0]) == std::string_view::npos)
                    fail("parameter kind is not C, N, D or L", "jenis parameter bukan C, N, D atau L");
                if (def_.parameter(f[0])) fail("parameter named twice", "parameter disebut dua kali");
                def_.parameters.push_back(TemplateParameter{f[0], kind[0], f[2]});
                break;
            }
            case Sec::Form:
                if (key == "MASTER") {
                    form->master = unescape(value);
                } else if (key == "TABLE") {
                    const auto f = fields(value, 4, 4);
                    if (f[0].empty()) fail("table without a name", "tabel tanpa nama");
                    for (const FormTable& t : form->tables)
                        if (tpl_same(t.name, f[0])) fail("table named twice", "tabel disebut dua kali");
                    form->tables.push_back(FormTable{f[0], f[1], f[2], f[3]});
                } else {
                    fail_key();
                }
                break;
            case Sec::Header:
            case Sec::Footer:
                if (key != "LINE") fail_key();
                (sec == Sec::Header ? def_.header_lines : def_.footer_lines).push_back(unescape(value));
                break;
            case Sec::Subreport:
                if (key == "SECTION") {
                    const int code = report_section_code(tpl_trim(value));
                    if (code == 0) fail("unknown report section", "seksi laporan tidak dikenal");
                    subreport->section = code;
                } else if (key == "TABLE") {
                    const auto f = fields(value, 2, 2);
                    const std::string name = tpl_upper(tpl_trim(f[0]));
                    if (name.empty()) fail("table without a name", "tabel tanpa nama");
                    for (const TemplateTable& t : subreport->tables)
                        if (t.name == name) fail("table named twice", "tabel disebut dua kali");
                    subreport->tables.push_back(TemplateTable{name, f[1], {}});
                } else {
                    fail_key();
                }
                break;
            case Sec::None:
                fail("line before the first section", "baris sebelum bagian pertama");
            }
        }
        std::stable_sort(def_.sections.begin(), def_.sections.end(),
                         [](const FormSection& a, const FormSection& b) { return a.number < b.number; });
        return std::move(def_);
    }

private:
    bool next_line(std::string_view& line) {
        if (pos_ >= b_.size()) return false;
        const size_t nl = b_.find('\n', pos_);
        const size_t end = nl == std::string_view::npos ? b_.size() : nl;
        line = b_.substr(pos_, end - pos_);
        pos_ = nl == std::string_view::npos ? b_.size() : nl + 1;
        ++line_no_;
        return true;
    }

    [[noreturn]] void fail_whole() {
        throw PrintError("The file is not a report definition: " + path_,
                         "File bukan definisi laporan: " + path_);
    }
    [[noreturn]] void fail(const std::string& english, const std::string& indonesian) {
        const std::string n = std::to_string(line_no_);
        throw PrintError("The file is not a valid report definition: " + path_ + " (line " + n + ": " +
                             english + ")",
                         "File bukan definisi laporan yang sah: " + path_ + " (baris " + n + ": " +
                             indonesian + ")");
    }
    [[noreturn]] void fail_key() { fail("unknown entry", "entri tidak dikenal"); }

    std::string unescape(std::string_view s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] != '%') { out += s[i]; continue; }
            auto hexval = [](char c) {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                return -1;
            };
            const int hi = i + 1 < s.size() ? hexval(s[i + 1]) : -1;
            const int lo = i + 2 < s.size() ? hexval(s[i + 2]) : -1;
            if (hi < 0 || lo < 0) fail("'%' not followed by two hex digits", "'%' tanpa dua digit heksa");
            out += char(hi * 16 + lo);
            i += 2;
        }
        return out;
    }

    std::vector<std::string> fields(std::string_view value, size_t min, size_t max) {
        std::vector<std::string> out;
        size_t start = 0;
        for (;;) {
            const size_t bar = value.find('|', start);
            out.push_back(unescape(value.substr(start, bar == std::string_view::npos ? std::string_view::npos
                                                                                    : bar - start)));
            if (bar == std::string_view::npos) break;
            start = bar + 1;
        }
        if (out.size() < min || out.size() > max)
            fail("wrong number of '|' separated fields", "jumlah bagian yang dipisah '|' salah");
        while (out.size() < max) out.emplace_back();
        return out;
    }

    int number(std::string_view s, int max) {
        const std::string t = tpl_trim(s);
        if (t.empty() || t.size() > 6 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return -1;
        const int n = std::stoi(t);
        return n > max ? -1 : n;
    }

    uint16_t margin(std::string_view s) {
        const int n = number(s, 65535);
        if (n < 0) fail("margin is not a number from 0 to 65535", "margin bukan angka 0 sampai 65535");
        return uint16_t(n);
    }

    std::string_view b_;
    const std::string& path_;
    size_t pos_ = 0;
    int line_no_ = 0;
    TemplateDef def_;
};

}  // namespace

const char* summary_name(SummaryText s) { return kSummaryNames[int(s)]; }

int report_section_code(std::string_view name) {
    for (const ReportSection& s : kReportSections)
        if (tpl_same(s.name, name)) return s.code;
    return 0;
}

const TemplateSubreport* TemplateDef::subreport(std::string_view name) const {
    for (const TemplateSubreport& s : subreports)
        if (tpl_same(s.name, name)) return &s;
    return nullptr;
}

const TemplateTable* TemplateDef::table(std::string_view name) const {
    for (const TemplateTable& t : tables)
        if (tpl_same(t.name, name)) return &t;
    return nullptr;
}

TemplateFormula* TemplateDef::formula(std::string_view name) {
    for (TemplateFormula& f : formulas)
        if (tpl_same(f.name, name)) return &f;
    return nullptr;
}

TemplateParameter* TemplateDef::parameter(std::string_view name) {
    for (TemplateParameter& p : parameters)
        if (tpl_same(p.name, name)) return &p;
    return nullptr;
}

std::string TemplateDef::section_string_attribute(int section, int attribute) const {
    if (attribute != kAttrSectionMaster) return "";
    for (const FormSection& s : sections)
        if (s.number == section) return s.master;
    return "";
}

std::string TemplateDef::table_string_attribute(int section, std::string_view table, int attribute) const {
    for (const FormSection& s : sections) {
        if (s.number != section) continue;
        for (const FormTable& t : s.tables) {
            if (!tpl_same(t.name, table)) continue;
            switch (attribute) {
            case kAttrTableLinks: return t.links;
            case kAttrTableDataPath: return t.data_path;
            case kAttrTableIndexPath: return t.index_path;
            default: return "";
            }
        }
    }
    return "";
}

bool TemplateDef::set_table_string_attribute(int section, std::string_view table, int attribute,
                                             const std::string& value) {
    if (attribute != kAttrTableDataPath && attribute != kAttrTableIndexPath) return false;
    for (FormSection& s : sections) {
        if (s.number != section) continue;
        for (FormTable& t : s.tables) {
            if (!tpl_same(t.name, table)) continue;
            (attribute == kAttrTableDataPath ? t.data_path : t.index_path) = value;
            return true;
        }
    }
    return false;
}

TemplateDef parse_template(std::string_view bytes, const std::string& path) {
    return TplReader(bytes, path).run();
}

std::string template_text(const TemplateDef& def) {
    const std::string nl = "\r\n";
    std::string out(kTemplateSignature);
    out += nl + "[Summary]" + nl;
    for (int k = 0; k < kSummaryCount; ++k)
        out += std::string(kSummaryNames[k]) + "=" + tpl_escape(def.summary[size_t(k)]) + nl;
    out += "[Page]" + nl;
    out += std::string("Orientation=") +
           (def.orientation == Orientation::Landscape ? "Landscape" : "Portrait") + nl;
    out += "TopMargin=" + std::to_string(def.top_margin) + nl;
    out += "LeftMargin=" + std::to_string(def.left_margin) + nl;
    out += "RightMargin=" + std::to_string(def.right_margin) + nl;
    out += "BottomMargin=" + std::to_string(def.bottom_margin) + nl;
    if (!def.selection.empty()) out += "[Selection]" + nl + "Formula=" + tpl_escape(def.selection) + nl;
    for (const TemplateTable& t : def.tables) {
        out += "[Table " + tpl_escape(t.name) + "]" + nl;
        out += "Location=" + tpl_escape(t.location) + nl;
        for (const TemplateJoin& j : t.joins)
            out += "Join=" + tpl_escape(j.table) + "|" + tpl_escape(j.field) + "|" + tpl_escape(j.key) + nl;
        for (const TemplateColumn& c : t.columns)
            out += "Column=" + tpl_escape(c.field) + "|" + tpl_escape(c.caption) +
                   (c.total ? "|Total" : "") + nl;
    }
    if (!def.formulas.empty()) {
        out += "[Formulas]" + nl;
        for (const TemplateFormula& f : def.formulas)
            out += "Formula=" + tpl_escape(f.name) + "|" + tpl_escape(f.text) + nl;
    }
    if (!def.parameters.empty()) {
        out += "[Parameters]" + nl;
        for (const TemplateParameter& p : def.parameters)
            out += "Parameter=" + tpl_escape(p.name) + "|" + std::string(1, p.kind) + "|" +
                   tpl_escape(p.value) + nl;
    }
    auto lines = [&](const char* head, const std::vector<std::string>& v) {
        if (v.empty()) return;
        out += std::string("[") + head + "]" + nl;
        for (const std::string& l : v) out += "Line=" + tpl_escape(l) + nl;
    };
    lines("Header", def.header_lines);
    lines("Footer", def.footer_lines);
    for (const TemplateSubreport& s : def.subreports) {
        out += "[Subreport " + tpl_escape(s.name) + "]" + nl;
        for (const ReportSection& r : kReportSections)
            if (r.code == s.section) out += std::string("Section=") + r.name + nl;
        for (const TemplateTable& t : s.tables) out += "Table=" + tpl_escape(t.name) + "|" + tpl_escape(t.location) + nl;
    }
    for (const FormSection& s : def.sections) {
        out += "[Section " + std::to_string(s.number) + "]" + nl;
        out += "Master=" + tpl_escape(s.master) + nl;
        for (const FormTable& t : s.tables)
            out += "Table=" + tpl_escape(t.name) + "|" + tpl_escape(t.links) + "|" +
                   tpl_escape(t.data_path) + "|" + tpl_escape(t.index_path) + nl;
    }
    return out;
}

TemplateDef read_template(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        throw PrintError("Report definition not found or not readable: " + path,
                         "Definisi laporan tidak ditemukan atau tidak terbaca: " + path);
    std::string bytes;
    char buf[65536];
    size_t n;
    bool too_big = false;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        bytes.append(buf, n);
        if (bytes.size() > kTemplateMaxBytes) { too_big = true; break; }
    }
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad)
        throw PrintError("Report definition not readable: " + path,
                         "Definisi laporan tidak terbaca: " + path);
    if (too_big) bytes.resize(kTemplateMaxBytes + 1);
    return parse_template(bytes, path);
}

void write_template(const std::string& path, const TemplateDef& def) {
    const std::string bytes = template_text(def);
    const std::string tmp = path + ".new~";
    auto fail = [&]() {
        ::unlink(tmp.c_str());
        throw PrintError("Report definition could not be written: " + path,
                         "Definisi laporan gagal ditulis: " + path);
    };
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail();
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) { ::close(fd); fail(); }
        done += size_t(w);
    }
    if (::fsync(fd) != 0) { ::close(fd); fail(); }
    if (::close(fd) != 0) fail();
    if (::rename(tmp.c_str(), path.c_str()) != 0) fail();
}

}  // namespace print
