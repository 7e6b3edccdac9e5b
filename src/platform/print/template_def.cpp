/*
 * Turns the line-based text of a report definition into a TemplateDef and back, and loads and
 * saves that text as a file. TplReader walks the bytes line by line: a heading picks the section
 * and the object being filled, and the key lines after it go to that section's handler until the
 * next heading. Checks that need the whole definition run once the last line is read.
 * template_text writes the same keys in a fixed order, with the same escapes, so a key added to
 * the reader needs its counterpart there. Lookups by name ignore case throughout.
 */
#include "platform/print/template_def.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace print {

namespace {

// summary_name indexes this array with the enum's value, so the order here has to follow
// SummaryText. The same strings are the keys of [Summary], both read and written.
constexpr const char* kSummaryNames[kSummaryCount] = {
    "ApplicationName", "ReportTitle", "ReportSubject", "ReportAuthor",
    "KeywordsInReport", "ReportComments", "ReportTemplate",
};

// A definition is a few kilobytes; anything far larger is not one.
constexpr size_t kTemplateMaxBytes = 4u << 20;

// Changes ASCII letters only and does not depend on the locale; bytes above 127 pass through, so
// two names that differ in the case of an accented letter stay different.
std::string tpl_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

bool tpl_same(std::string_view a, std::string_view b) { return tpl_upper(a) == tpl_upper(b); }

// A carriage return is dropped at the end only, where a CRLF file leaves it: " A4 \r" gives "A4".
std::string tpl_trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return std::string(s.substr(b, e - b));
}

// A plain decimal number with a point: "8", "6.5", "12.25".
bool tpl_decimal(const std::string& v) {
    // Without a sign or an exponent among the accepted characters, negative numbers are refused,
    // and so is anything longer than 12 characters.
    if (v.empty() || v.size() > 12) return false;
    bool digit = false, point = false;
    for (char c : v) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c == '.' && !point) point = true;
        else return false;
    }
    // At least one digit is needed, so "." alone fails, while "8." and ".5" pass.
    return digit;
}

// Escapes the bytes that would break a line or a field.
std::string tpl_escape(std::string_view s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : s) {
        // Unsigned first, since a negative char shifted right would index outside the hex digits.
        const unsigned char c = static_cast<unsigned char>(ch);
        // '%' is escaped too, or a literal "%41" in a text would come back as "A". A '|' (0x7C)
        // becomes "%7C", which keeps it apart from the field separator.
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

// One reader serves one text: run() moves the finished definition out of it. The first problem met
// ends the reading with a PrintError, so a half-filled definition never reaches the caller.
class TplReader {
public:
    TplReader(std::string_view bytes, const std::string& path) : b_(bytes), path_(path) {}

    TemplateDef run() {
        // Checked before any line is split; read_template relies on this refusal for files over
        // the limit.
        if (b_.size() > kTemplateMaxBytes) fail_whole();
        std::string_view line;
        // The signature must be the first line. Blanks around it are tolerated, but its case has
        // to match.
        if (!next_line(line) || tpl_trim(line) != kTemplateSignature) fail_whole();
        while (next_line(line)) {
            // Values keep their blanks; only a line's CR goes.
            std::string l(line);
            // Removed by hand because trimming would also take the blanks that end a value.
            if (!l.empty() && l.back() == '\r') l.pop_back();
            const std::string lt = tpl_trim(l);
            // Blank lines and lines starting with ';' are allowed anywhere after the signature.
            // They are not kept in the definition, so a file read and written again loses them.
            if (lt.empty() || lt[0] == ';') continue;
            if (lt.front() == '[') {
                heading(lt);
                continue;
            }
            // Split at the first '=', so an expression may hold more of them: "Filter=A = 1" gives
            // the key FILTER and the value "A = 1".
            const size_t eq = l.find('=');
            if (eq == std::string::npos) fail("line without '='", "baris tanpa '='");
            key_line(tpl_upper(tpl_trim(std::string_view(l).substr(0, eq))),
                     std::string(std::string_view(l).substr(eq + 1)));
        }
        // Has to wait for the end of the text, since a band may name a group or column whose
        // section comes later in the file.
        check_bands();
        // Sections may stand in the file in another order; the definition holds them by ascending
        // number. Sorting moves the elements, so form_ must not be used after this point.
        std::stable_sort(def_.sections.begin(), def_.sections.end(),
                         [](const FormSection& a, const FormSection& b) { return a.number < b.number; });
        return std::move(def_);
    }

private:
    enum class Sec { None, Summary, Page, Selection, Table, Formulas, Parameters, Form, Header, Footer, Subreport,
                     Report, Column, Group, BandSec };

    // A section's heading, "[KIND]" or "[KIND argument]": the section the next lines fill.
    void heading(const std::string& l) {
        // The line starts with '[' here, so passing this test means it has at least two characters
        // and the size() - 2 below cannot wrap around.
        if (l.back() != ']') fail("section heading without ']'", "judul bagian tanpa ']'");
        const std::string head = tpl_trim(std::string_view(l).substr(1, l.size() - 2));
        const size_t sp = head.find(' ');
        const std::string kind = tpl_upper(head.substr(0, sp));
        // Only the first blank separates kind and argument, so a name may contain blanks:
        // "[Subreport Daftar Kas]" gives the argument "Daftar Kas". A kind with an argument it
        // does not take, or without one it needs, falls through to the unknown section error.
        const std::string arg = sp == std::string::npos ? "" : tpl_trim(head.substr(sp + 1));
        if (kind == "SUMMARY" && arg.empty()) sec_ = Sec::Summary;
        else if (kind == "PAGE" && arg.empty()) sec_ = Sec::Page;
        else if (kind == "SELECTION" && arg.empty()) sec_ = Sec::Selection;
        else if (kind == "FORMULAS" && arg.empty()) sec_ = Sec::Formulas;
        else if (kind == "PARAMETERS" && arg.empty()) sec_ = Sec::Parameters;
        else if (kind == "HEADER" && arg.empty()) sec_ = Sec::Header;
        else if (kind == "FOOTER" && arg.empty()) sec_ = Sec::Footer;
        else if (kind == "REPORT" && arg.empty()) {
            if (def_.report) fail("[Report] given twice", "[Report] disebut dua kali");
            // Created by the heading, so a [Report] section counts as present even before its
            // first key; check_bands then insists on its Source.
            def_.report.emplace();
            sec_ = Sec::Report;
        } else if (kind == "COLUMN" && !arg.empty()) {
            const std::string name = tpl_upper(unescape(arg));
            if (def_.column(name)) fail("column named twice", "kolom disebut dua kali");
            def_.columns.push_back(BandColumn{});
            // Taken after the push_back, because growing the vector may move its elements. The
            // other sections that fill an element follow the same order.
            column_ = &def_.columns.back();
            column_->name = name;
            sec_ = Sec::Column;
        } else if (kind == "GROUP" && !arg.empty()) {
            const std::string name = tpl_upper(unescape(arg));
            if (def_.group(name) || tpl_same(name, "REPORT"))
                fail("group named twice", "grup disebut dua kali");
            def_.groups.push_back(BandGroup{});
            group_ = &def_.groups.back();
            group_->name = name;
            sec_ = Sec::Group;
        } else if (kind == "BAND" && !arg.empty()) {
            // The argument holds the band kind and, for group bands, the group: "GroupHeader KAS"
            // gives GROUPHEADER and KAS.
            const size_t bsp = arg.find(' ');
            const std::string bk = tpl_upper(arg.substr(0, bsp));
            const std::string bg = bsp == std::string::npos ? "" : tpl_upper(tpl_trim(arg.substr(bsp + 1)));
            Band b;
            bool found = false;
            // Compared with the names band_kind_name writes, so reading and writing share one
            // spelling. A new band kind must be added to this list as well as to that function.
            for (BandKind k : {BandKind::ReportHeader, BandKind::PageHeader, BandKind::GroupHeader,
                               BandKind::Detail, BandKind::GroupFooter, BandKind::PageFooter,
                               BandKind::ReportFooter})
                if (tpl_upper(band_kind_name(k)) == bk) { b.kind = k; found = true; }
            if (!found) fail("unknown band", "band tidak dikenal");
            const bool grouped = b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter;
            // Equal means wrong in both directions: a group band (true) whose group is empty
            // (true), or another band (false) whose group is not empty (false).
            if (grouped == bg.empty()) fail(grouped ? "group band without its group" : "band with a group it cannot have",
                                            grouped ? "band grup tanpa grupnya" : "band dengan grup yang tidak boleh");
            b.group = bg;
            // Kind and group together identify a band, so there can be one GroupHeader for each
            // group but a single Detail. Whether the group exists is checked at the end.
            for (const Band& o : def_.bands)
                if (o.kind == b.kind && o.group == b.group) fail("band given twice", "band disebut dua kali");
            def_.bands.push_back(std::move(b));
            band_ = &def_.bands.back();
            // A condition left over from the previous band must not apply to the entries of this
            // one.
            when_.clear();
            sec_ = Sec::BandSec;
        }
        else if (kind == "SUBREPORT" && !arg.empty()) {
            const std::string name = unescape(arg);
            if (def_.subreport(name)) fail("subreport named twice", "subreport disebut dua kali");
            // The section code stays 4000 unless a Section line of the subreport replaces it.
            def_.subreports.push_back(TemplateSubreport{name, 4000, {}});
            subreport_ = &def_.subreports.back();
            sec_ = Sec::Subreport;
        }
        else if (kind == "TABLE" && !arg.empty()) {
            const std::string name = tpl_upper(unescape(arg));
            if (def_.table(name)) fail("table named twice", "tabel disebut dua kali");
            def_.tables.push_back(TemplateTable{name, "", {}, {}});
            table_ = &def_.tables.back();
            sec_ = Sec::Table;
        } else if (kind == "SECTION" && !arg.empty()) {
            // number() answers -1 for text that is no number and for values above 10, so the
            // single test below covers those and 0.
            const int n = number(arg, 10);
            if (n < 1) fail("section number outside 1 to 10", "nomor seksi di luar 1 sampai 10");
            for (const FormSection& s : def_.sections)
                if (s.number == n) fail("section numbered twice", "seksi bernomor dua kali");
            def_.sections.push_back(FormSection{n, "", {}});
            form_ = &def_.sections.back();
            sec_ = Sec::Form;
        } else {
            fail("unknown section", "bagian tidak dikenal");
        }
    }

    // A "KEY=value" line of the current section.
    void key_line(const std::string& key, const std::string& value) {
        // The cases that go through a pointer rely on heading() having set it together with sec_.
        // A new section that fills an element needs both, or its first key line writes through
        // null.
        switch (sec_) {
        case Sec::Summary: summary_key(key, value); break;
        case Sec::Page: page_key(key, value); break;
        case Sec::Selection:
            if (key != "FORMULA") fail_key();
            def_.selection = unescape(value);
            break;
        case Sec::Table: table_key(key, value); break;
        case Sec::Formulas: formulas_key(key, value); break;
        case Sec::Parameters: parameters_key(key, value); break;
        case Sec::Form: form_key(key, value); break;
        case Sec::Header:
        case Sec::Footer:
            // Each Line adds one text in file order, and "Line=" with nothing after it adds an
            // empty line.
            if (key != "LINE") fail_key();
            (sec_ == Sec::Header ? def_.header_lines : def_.footer_lines).push_back(unescape(value));
            break;
        case Sec::Subreport: subreport_key(key, value); break;
        case Sec::Report: report_key(key, value); break;
        case Sec::Column: column_key(*column_, key, value); break;
        case Sec::Group: group_key(*group_, key, value); break;
        case Sec::BandSec: band_key(*band_, when_, key, value); break;
        case Sec::None:
            fail("line before the first section", "baris sebelum bagian pertama");
        }
    }

    void summary_key(const std::string& key, const std::string& value) {
        // Ends at kSummaryCount when no name matches, which is one past the array and is caught
        // before it is used as an index.
        int k = 0;
        while (k < kSummaryCount && tpl_upper(kSummaryNames[k]) != key) ++k;
        if (k == kSummaryCount) fail_key();
        def_.summary[size_t(k)] = unescape(value);
    }

    void page_key(const std::string& key, const std::string& value) {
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
        else if (key == "PAPER") {
            // Kept in upper case, so template_text writes "Paper=LETTER" for a file that had
            // "Letter".
            const std::string v = tpl_upper(tpl_trim(value));
            if (v != "A4" && v != "LETTER" && v != "LEGAL" && v != "F4")
                fail("paper is not A4, Letter, Legal or F4", "kertas bukan A4, Letter, Legal atau F4");
            def_.paper = v;
        } else if (key == "FORMSPERPAGE") {
            // Accepts 1 and 2: a 3 exceeds the maximum and comes back as -1, like any text that is
            // not a number.
            const int n = number(value, 2);
            if (n < 1) fail("forms per page is not 1 or 2", "form per halaman bukan 1 atau 2");
            def_.forms_per_page = n;
        }
        else fail_key();
    }

    void table_key(const std::string& key, const std::string& value) {
        if (key == "LOCATION") {
            table_->location = unescape(value);
        } else if (key == "COLUMN") {
            // fields() pads to three, so a line without the flag has an empty third field:
            // "ID|Nomor" becomes the field ID, the caption "Nomor" and no total.
            const auto f = fields(value, 2, 3);
            // The field name is folded to upper case and trimmed; the caption keeps its case and
            // blanks.
            TemplateColumn c{tpl_upper(tpl_trim(f[0])), f[1], false};
            if (c.field.empty()) fail("column without a field", "kolom tanpa field");
            if (f.size() == 3) {
                const std::string flag = tpl_upper(tpl_trim(f[2]));
                if (flag == "TOTAL") c.total = true;
                else if (!flag.empty()) fail("column flag is not Total", "tanda kolom bukan Total");
            }
            table_->columns.push_back(std::move(c));
        } else if (key == "JOIN") {
            const auto f = fields(value, 3, 3);
            TemplateJoin j{tpl_upper(tpl_trim(f[0])), tpl_upper(tpl_trim(f[1])), tpl_upper(tpl_trim(f[2]))};
            if (j.table.empty() || j.field.empty() || j.key.empty())
                fail("join without table or fields", "join tanpa tabel atau field");
            // Both names are already in upper case, so a plain comparison ignores case. A table
            // can join another one once only.
            for (const TemplateJoin& o : table_->joins)
                if (o.table == j.table) fail("table joined twice", "tabel di-join dua kali");
            table_->joins.push_back(std::move(j));
        } else {
            fail_key();
        }
    }

    void formulas_key(const std::string& key, const std::string& value) {
        if (key != "FORMULA") fail_key();
        const auto f = fields(value, 2, 2);
        if (f[0].empty()) fail("formula without a name", "formula tanpa nama");
        // The lookup ignores case, so "Total" and "TOTAL" clash even though the name is stored as
        // written.
        if (def_.formula(f[0])) fail("formula named twice", "formula disebut dua kali");
        def_.formulas.push_back(TemplateFormula{f[0], f[1]});
    }

    void parameters_key(const std::string& key, const std::string& value) {
        if (key != "PARAMETER") fail_key();
        const auto f = fields(value, 3, 3);
        const std::string kind = tpl_upper(f[1]);
        if (f[0].empty()) fail("parameter without a name", "parameter tanpa nama");
        // The length is tested first, so kind[0] exists for an empty kind too. The kind is not
        // trimmed: " C" is refused, "c" is accepted and stored as 'C'.
        if (kind.size() != 1 || std::string_view("CNDL").find(kind[0]) == std::string_view::npos)
            fail("parameter kind is not C, N, D or L", "jenis parameter bukan C, N, D atau L");
        if (def_.parameter(f[0])) fail("parameter named twice", "parameter disebut dua kali");
        def_.parameters.push_back(TemplateParameter{f[0], kind[0], f[2]});
    }

    void form_key(const std::string& key, const std::string& value) {
        if (key == "MASTER") {
            form_->master = unescape(value);
        } else if (key == "TABLE") {
            // Name, links, data path and index path, in this order; all four must be present,
            // though the last three may be empty.
            const auto f = fields(value, 4, 4);
            if (f[0].empty()) fail("table without a name", "tabel tanpa nama");
            for (const FormTable& t : form_->tables)
                if (tpl_same(t.name, f[0])) fail("table named twice", "tabel disebut dua kali");
            form_->tables.push_back(FormTable{f[0], f[1], f[2], f[3]});
        } else {
            fail_key();
        }
    }

    void subreport_key(const std::string& key, const std::string& value) {
        if (key == "SECTION") {
            // 0 is the answer for a name that is not in the table of report sections.
            const int code = report_section_code(tpl_trim(value));
            if (code == 0) fail("unknown report section", "seksi laporan tidak dikenal");
            subreport_->section = code;
        } else if (key == "TABLE") {
            const auto f = fields(value, 2, 2);
            const std::string name = tpl_upper(tpl_trim(f[0]));
            if (name.empty()) fail("table without a name", "tabel tanpa nama");
            for (const TemplateTable& t : subreport_->tables)
                if (t.name == name) fail("table named twice", "tabel disebut dua kali");
            // A subreport's table takes a name and a location only; it has no way to give columns
            // or joins, and template_text writes none for it.
            subreport_->tables.push_back(TemplateTable{name, f[1], {}});
        } else {
            fail_key();
        }
    }

    std::string expr_value(const std::string& value) {
        // Trimmed after the escapes are resolved, so blanks written as %20 at either end go as
        // well. Texts that must keep their blanks, such as Title or Zero, call unescape directly.
        return tpl_trim(unescape(value));
    }

    bool yes_no(const std::string& value) {
        const std::string v = tpl_upper(tpl_trim(value));
        if (v == "YES" || v == "TRUE") return true;
        if (v == "NO" || v == "FALSE") return false;
        // fail() does not return, so no value is missing here; align() ends the same way.
        fail("value is neither Yes nor No", "nilai bukan Yes atau No");
    }

    // Validated but kept as text, so the number is written back digit for digit instead of passing
    // through a floating point value.
    std::string points(const std::string& value) {
        const std::string v = tpl_trim(value);
        if (!tpl_decimal(v)) fail("not a number with a point", "bukan angka dengan titik");
        return v;
    }

    void report_key(const std::string& key, const std::string& value) {
        // The section can only be current after its heading has created the report, so the
        // optional holds a value here.
        BandReportDef& r = *def_.report;
        if (key == "SOURCE") r.source = tpl_upper(tpl_trim(unescape(value)));
        else if (key == "TITLE") r.title = unescape(value);
        else if (key == "FILTER") r.filter = expr_value(value);
        else if (key == "SORT") {
            // Several Sort lines add up, the first being the first key. "TANGGAL|Desc" sorts
            // descending; without the second field f[1] is the padded empty text and the order is
            // ascending.
            const auto f = fields(value, 1, 2);
            const std::string dir = tpl_upper(tpl_trim(f[1]));
            if (!dir.empty() && dir != "ASC" && dir != "DESC") fail("sort order is not Asc or Desc", "urutan bukan Asc atau Desc");
            if (tpl_trim(f[0]).empty()) fail("sort key without an expression", "kunci urut tanpa ekspresi");
            r.sort.push_back(BandReportDef::SortKey{tpl_trim(f[0]), dir == "DESC"});
        } else if (key == "SUPPRESSZERO") r.suppress_zero = expr_value(value);
        else if (key == "COMPLETE") {
            const auto f = fields(value, 3, 3);
            // The names are folded to upper case as whole lists: "a+b" is stored as "A+B" and
            // stays one text.
            r.complete = {tpl_upper(tpl_trim(f[0])), tpl_upper(tpl_trim(f[1])), tpl_upper(tpl_trim(f[2]))};
            if (r.complete.table.empty() || r.complete.fields.empty() || r.complete.keys.empty())
                fail("Complete needs a table, its fields and the keys", "Complete perlu tabel, field dan kunci");
            // Parts are joined with '+', so equal numbers of '+' mean equal numbers of parts:
            // "A+B" goes with "X+Y", but not with "X".
            if (std::count(r.complete.fields.begin(), r.complete.fields.end(), '+') !=
                std::count(r.complete.keys.begin(), r.complete.keys.end(), '+'))
                fail("Complete has fields and keys of different counts", "Complete memiliki jumlah field dan kunci berbeda");
        } else if (key == "NEGATIVE") r.negative = expr_value(value);
        else if (key == "FONTPOINTS") r.font_points = points(value);
        else if (key == "MINFONTPOINTS") r.min_font_points = points(value);
        else if (key == "HEADER") {
            const std::string v = tpl_upper(tpl_trim(value));
            if (v == "STANDARD") r.standard_header = true;
            else if (v == "NONE") r.standard_header = false;
            else fail("header is neither Standard nor None", "header bukan Standard atau None");
        } else if (key == "CAPTIONS") r.captions = yes_no(value);
        else if (key == "FORM") r.form = yes_no(value);
        else fail_key();
    }

    void column_key(BandColumn& c, const std::string& key, const std::string& value) {
        if (key == "CAPTION") {
            // The English caption is optional and is empty when the line has no '|'.
            const auto f = fields(value, 1, 2);
            c.caption = f[0];
            c.caption_english = f[1];
        } else if (key == "VALUE") c.value = expr_value(value);
        else if (key == "KIND") {
            const std::string v = tpl_upper(tpl_trim(value));
            // The names are in upper case because the value is folded before the search.
            // template_text has its own list of the same kinds, which must grow together with this
            // one.
            static const std::pair<const char*, ColumnKind> kinds[] = {
                {"TEXT", ColumnKind::Text}, {"AMOUNT", ColumnKind::Amount}, {"NUMBER", ColumnKind::Number},
                {"DATE", ColumnKind::Date}, {"LONGDATE", ColumnKind::LongDate}, {"ACCOUNT", ColumnKind::Account},
                {"LOGICAL", ColumnKind::Logical}};
            bool found = false;
            for (const auto& [n, k] : kinds)
                if (v == n) { c.kind = k; found = true; }
            if (!found) fail("unknown column kind", "jenis kolom tidak dikenal");
        } else if (key == "WIDTH") {
            const int n = number(value, 500);
            if (n < 1) fail("width is not a number from 1 to 500", "lebar bukan angka 1 sampai 500");
            c.width = n;
        } else if (key == "DECIMALS") c.decimals = expr_value(value);
        else if (key == "ALIGN") c.align = align(value);
        else if (key == "SHOW") c.show = expr_value(value);
        else if (key == "WRAP") c.wrap = yes_no(value);
        else if (key == "ZERO") c.zero = unescape(value);
        else fail_key();
    }

    ColumnAlign align(const std::string& value) {
        const std::string v = tpl_upper(tpl_trim(value));
        if (v == "LEFT") return ColumnAlign::Left;
        if (v == "RIGHT") return ColumnAlign::Right;
        if (v == "CENTRE" || v == "CENTER") return ColumnAlign::Centre;
        fail("alignment is not Left, Right or Centre", "perataan bukan Left, Right atau Centre");
    }

    void group_key(BandGroup& g, const std::string& key, const std::string& value) {
        // Required: check_bands refuses a group whose By is empty or was never given.
        if (key == "BY") g.by = expr_value(value);
        else if (key == "ORDER") {
            const std::string v = tpl_upper(tpl_trim(value));
            if (v == "ASC") g.order = BandGroup::Order::Asc;
            else if (v == "DESC") g.order = BandGroup::Order::Desc;
            else if (v == "NONE") g.order = BandGroup::Order::None;
            else fail("group order is not Asc, Desc or None", "urutan grup bukan Asc, Desc atau None");
        } else if (key == "NEWPAGE") g.new_page = expr_value(value);
        else if (key == "CONTINUED") g.continued = unescape(value);
        else fail_key();
    }

    void band_key(Band& b, std::string& when, const std::string& key, const std::string& value) {
        // Not an entry itself: it stays in force for the entries below it until the next When or
        // the next band. An empty "When=" lifts the condition.
        if (key == "WHEN") { when = expr_value(value); return; }
        // Print and Height belong to the band as a whole, so their place among the entries makes
        // no difference.
        if (key == "PRINT") { b.print = expr_value(value); return; }
        if (key == "HEIGHT") { b.height = millimetres(value); return; }
        BandEntry e;
        // Copied into the entry, so a later When leaves the entries already read alone.
        e.when = when;
        if (key == "CELLS") {
            e.kind = BandEntry::Kind::Cells;
            // The first field holds the flags and each further one a cell. The result is padded to
            // 1000 fields, so the loop has to pass over the empty ones.
            const auto f = fields(value, 1, 1000);
            e.flags = check_flags(f[0]);
            for (size_t k = 1; k < f.size(); ++k) {
                if (tpl_trim(f[k]).empty()) continue;
                // The first '=' ends the column name, and the expression may contain others:
                // "SALDO=A=B" puts A=B into the column SALDO.
                const size_t eq = f[k].find('=');
                if (eq == std::string::npos) fail("cell without '='", "sel tanpa '='");
                const std::string col = tpl_upper(tpl_trim(f[k].substr(0, eq)));
                if (col.empty()) fail("cell without a column", "sel tanpa kolom");
                e.cells.emplace_back(col, tpl_trim(f[k].substr(eq + 1)));
            }
        } else if (key == "TEXT") {
            e.kind = BandEntry::Kind::Text;
            const auto f = fields(value, 2, 2);
            e.flags = check_flags(f[0]);
            e.text = f[1];
        } else if (key == "ITEM") {
            e.kind = BandEntry::Kind::Item;
            // Four measures, the flags and the text, all required. A '|' within the text has to be
            // written as %7C, or it counts as a seventh field and the line is refused.
            const auto f = fields(value, 6, 6);
            e.x = millimetres(f[0]);
            e.y = millimetres(f[1]);
            e.w = millimetres(f[2]);
            e.h = millimetres(f[3]);
            e.flags = check_flags(f[4]);
            e.text = f[5];
        } else {
            fail_key();
        }
        b.entries.push_back(std::move(e));
    }

    std::string millimetres(const std::string& value) {
        const std::string v = tpl_trim(value);
        if (!tpl_decimal(v)) fail("position is not millimetres with a point", "posisi bukan milimeter dengan titik");
        return v;
    }

    // Checks the words of a flag list separated by blanks, tabs or commas, and returns the list
    // itself, trimmed but with its case and separators unchanged. Whoever reads the flags later
    // must therefore split them and ignore case again.
    std::string check_flags(const std::string& flags) {
        std::string word;
        auto check = [&](const std::string& w) {
            // Two separators in a row, as in "Bold, Wrap", produce an empty word between them.
            if (w.empty()) return;
            const std::string u = tpl_upper(w);
            static const char* known[] = {"BOLD", "LARGE", "SMALL", "LEFT", "RIGHT", "CENTRE", "CENTER",
                                          "RULEABOVE", "RULEBELOW", "DOUBLEBELOW", "BOX", "WRAP"};
            for (const char* k : known)
                if (u == k) return;
            // Whole numbers from 0 to 200 are accepted: INDENT=5 passes, while INDENT=201 and a
            // bare INDENT= come back from number() as -1 and are refused.
            if (u.rfind("INDENT=", 0) == 0 && number(u.substr(7), 200) >= 0) return;
            fail("unknown flag " + w, "tanda tidak dikenal " + w);
        };
        for (char c : flags) {
            if (c == ' ' || c == '\t' || c == ',') { check(word); word.clear(); }
            else word += c;
        }
        // The last word has no separator after it, so the loop leaves it unchecked.
        check(word);
        return tpl_trim(flags);
    }

    // Cross-checks what the sections say about each other. It runs after the last line, so the
    // line number in its messages is that of the last line read, and the group or column at fault
    // is named in the text instead.
    void check_bands() {
        const bool any = !def_.columns.empty() || !def_.groups.empty() || !def_.bands.empty();
        // A definition without [Report] is valid as long as nothing in it needs one; forms made of
        // [Section] parts end here.
        if (!def_.report) {
            if (any) fail("columns, groups or bands without [Report]", "kolom, grup atau band tanpa [Report]");
            return;
        }
        if (def_.report->source.empty()) fail("[Report] without Source", "[Report] tanpa Source");
        if (!def_.table(def_.report->source)) fail("the source is no [Table]", "source bukan [Table]");
        for (const BandGroup& g : def_.groups)
            if (g.by.empty()) fail("group " + g.name + " without By", "grup " + g.name + " tanpa By");
        for (const Band& b : def_.bands) {
            if (!b.group.empty() && !def_.group(b.group))
                fail("band of an unknown group " + b.group, "band dari grup tak dikenal " + b.group);
            for (const BandEntry& e : b.entries)
                for (const auto& cell : e.cells)
                    if (!def_.column(cell.first))
                        fail("cell of an unknown column " + cell.first, "sel dari kolom tak dikenal " + cell.first);
        }
    }

    // Gives the next line without its '\n'. A last line that lacks one is still delivered, and a
    // '\n' at the very end does not produce an extra empty line.
    bool next_line(std::string_view& line) {
        if (pos_ >= b_.size()) return false;
        const size_t nl = b_.find('\n', pos_);
        const size_t end = nl == std::string_view::npos ? b_.size() : nl;
        line = b_.substr(pos_, end - pos_);
        pos_ = nl == std::string_view::npos ? b_.size() : nl + 1;
        ++line_no_;
        return true;
    }

    // For input that is not a definition at all, where a line number would tell the user nothing.
    [[noreturn]] void fail_whole() {
        throw PrintError("The file is not a report definition: " + path_,
                         "File bukan definisi laporan: " + path_);
    }
    // Both languages travel in the one exception, so each call must give the English text first
    // and the Indonesian second. The line number counts from 1 and includes comments and blank
    // lines.
    [[noreturn]] void fail(const std::string& english, const std::string& indonesian) {
        const std::string n = std::to_string(line_no_);
        throw PrintError("The file is not a valid report definition: " + path_ + " (line " + n + ": " +
                             english + ")",
                         "File bukan definisi laporan yang sah: " + path_ + " (baris " + n + ": " +
                             indonesian + ")");
    }
    [[noreturn]] void fail_key() { fail("unknown entry", "entri tidak dikenal"); }

    // Undoes tpl_escape, but accepts any byte and hex digits of either case: "%7C" and "%7c" both
    // give 7 * 16 + 12 = 124, the '|'.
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
            // The bounds are tested before each digit is read, so a '%' within the last two
            // characters gives -1 and ends in the error.
            const int hi = i + 1 < s.size() ? hexval(s[i + 1]) : -1;
            const int lo = i + 2 < s.size() ? hexval(s[i + 2]) : -1;
            if (hi < 0 || lo < 0) fail("'%' not followed by two hex digits", "'%' tanpa dua digit heksa");
            out += char(hi * 16 + lo);
            // The loop's own increment passes the '%'; this passes the two digits.
            i += 2;
        }
        return out;
    }

    // Splits before it resolves escapes, so "a%7Cb|c" gives the two fields "a|b" and "c". The
    // result is always filled up to max with empty texts; callers index the optional fields
    // without a size test and rely on this.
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
        // Counted before the padding. An empty value counts as one empty field, so a minimum of 1
        // is met even by it.
        if (out.size() < min || out.size() > max)
            fail("wrong number of '|' separated fields", "jumlah bagian yang dipisah '|' salah");
        while (out.size() < max) out.emplace_back();
        return out;
    }

    // Returns -1 for anything that is not a plain number from 0 to max; callers turn that into
    // their own message. Leading zeros are fine: "007" gives 7.
    int number(std::string_view s, int max) {
        const std::string t = tpl_trim(s);
        // Six digits at most, so std::stoi cannot overflow or throw. The limit also means a max
        // above 999999 would have no effect.
        if (t.empty() || t.size() > 6 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return -1;
        const int n = std::stoi(t);
        return n > max ? -1 : n;
    }

    uint16_t margin(std::string_view s) {
        const int n = number(s, 65535);
        if (n < 0) fail("margin is not a number from 0 to 65535", "margin bukan angka 0 sampai 65535");
        // The maximum asked for above is that of uint16_t, so the cast loses nothing.
        return uint16_t(n);
    }

    // Neither the bytes nor the path are owned; both have to outlive the reader, as they do within
    // parse_template.
    std::string_view b_;
    const std::string& path_;
    size_t pos_ = 0;
    int line_no_ = 0;
    TemplateDef def_;
    // The section being read, and what of the definition its lines fill.
    Sec sec_ = Sec::None;
    // These point into the vectors of def_ and belong to the definition. Each is set again after
    // an element is added to its vector, since an older pointer may dangle once the vector has
    // grown.
    BandColumn* column_ = nullptr;
    BandGroup* group_ = nullptr;
    Band* band_ = nullptr;
    std::string when_;  // the band's "When" for the entries that follow it
    TemplateTable* table_ = nullptr;
    TemplateSubreport* subreport_ = nullptr;
    FormSection* form_ = nullptr;
};

}  // namespace

// No range check: the value must be one of the enum's texts.
const char* summary_name(SummaryText s) { return kSummaryNames[int(s)]; }

const char* band_kind_name(BandKind k) {
    switch (k) {
    case BandKind::ReportHeader: return "ReportHeader";
    case BandKind::PageHeader: return "PageHeader";
    case BandKind::GroupHeader: return "GroupHeader";
    case BandKind::Detail: return "Detail";
    case BandKind::GroupFooter: return "GroupFooter";
    case BandKind::PageFooter: return "PageFooter";
    case BandKind::ReportFooter: return "ReportFooter";
    }
    // Reached only by a value outside the enum.
    return "Detail";
}

// The lookups by name return a pointer into the definition, or null when nothing matches. It holds
// until that vector is changed.
const BandColumn* TemplateDef::column(std::string_view name) const {
    for (const BandColumn& c : columns)
        if (tpl_same(c.name, name)) return &c;
    return nullptr;
}

const BandGroup* TemplateDef::group(std::string_view name) const {
    for (const BandGroup& g : groups)
        if (tpl_same(g.name, name)) return &g;
    return nullptr;
}

int report_section_code(std::string_view name) {
    for (const ReportSection& s : kReportSections)
        if (tpl_same(s.name, name)) return s.code;
    // 0 stands for "not found", so no entry of kReportSections may use it as its code.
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

// Not const, unlike the lookups above: the caller can change the formula's text in place.
// parameter() below works the same way.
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

// An unknown attribute or section gives an empty text, the same as a master that is empty, so
// callers cannot tell these apart.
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
            // An attribute that is not one of a table's texts reads as empty instead of raising an
            // error.
            default: return "";
            }
        }
    }
    return "";
}

// Changes the definition in memory only; write_template is what puts it into a file. Returns false
// when nothing was changed.
bool TemplateDef::set_table_string_attribute(int section, std::string_view table, int attribute,
                                             const std::string& value) {
    // The two paths can be set, the links only read, and the test comes first so that the choice
    // between the paths below has just two cases.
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

// Gives a text that parse_template reads. Free texts pass through tpl_escape so that a '|' or a
// line break in them cannot split a line; numbers and fixed words need no escape. Most optional
// settings are written only when they hold something.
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
    if (!def.paper.empty()) out += "Paper=" + def.paper + nl;
    if (def.forms_per_page != 1) out += "FormsPerPage=" + std::to_string(def.forms_per_page) + nl;
    if (!def.selection.empty()) out += "[Selection]" + nl + "Formula=" + tpl_escape(def.selection) + nl;
    for (const TemplateTable& t : def.tables) {
        // The reader starts a new table at each heading, so all lines of one table have to be
        // written before the next heading.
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
        // An empty list writes no heading either.
        if (v.empty()) return;
        out += std::string("[") + head + "]" + nl;
        for (const std::string& l : v) out += "Line=" + tpl_escape(l) + nl;
    };
    lines("Header", def.header_lines);
    lines("Footer", def.footer_lines);
    for (const TemplateSubreport& s : def.subreports) {
        out += "[Subreport " + tpl_escape(s.name) + "]" + nl;
        // Translates the code back into its name. A code that is not in the table writes no
        // Section line, and the reader then stays at its starting value of 4000.
        for (const ReportSection& r : kReportSections)
            if (r.code == s.section) out += std::string("Section=") + r.name + nl;
        for (const TemplateTable& t : s.tables) out += "Table=" + tpl_escape(t.name) + "|" + tpl_escape(t.location) + nl;
    }
    if (def.report) {
        const BandReportDef& r = *def.report;
        out += "[Report]" + nl;
        out += "Source=" + tpl_escape(r.source) + nl;
        if (!r.title.empty()) out += "Title=" + tpl_escape(r.title) + nl;
        if (!r.filter.empty()) out += "Filter=" + tpl_escape(r.filter) + nl;
        for (const BandReportDef::SortKey& k : r.sort)
            out += "Sort=" + tpl_escape(k.expr) + (k.descending ? "|Desc" : "") + nl;
        if (!r.suppress_zero.empty()) out += "SuppressZero=" + tpl_escape(r.suppress_zero) + nl;
        if (!r.complete.table.empty())
            out += "Complete=" + tpl_escape(r.complete.table) + "|" + tpl_escape(r.complete.fields) + "|" +
                   tpl_escape(r.complete.keys) + nl;
        if (!r.negative.empty()) out += "Negative=" + tpl_escape(r.negative) + nl;
        // Not escaped, because the reader lets only digits and a point into these texts. Code that
        // sets them itself has to keep to that.
        out += "FontPoints=" + r.font_points + nl;
        out += "MinFontPoints=" + r.min_font_points + nl;
        out += std::string("Header=") + (r.standard_header ? "Standard" : "None") + nl;
        out += std::string("Captions=") + (r.captions ? "Yes" : "No") + nl;
        out += std::string("Form=") + (r.form ? "Yes" : "No") + nl;
    }
    // Indexed by the value of ColumnKind, so the order must follow that enum.
    static const char* kKindNames[] = {"Text", "Amount", "Number", "Date", "LongDate", "Account", "Logical"};
    for (const BandColumn& c : def.columns) {
        out += "[Column " + tpl_escape(c.name) + "]" + nl;
        out += "Caption=" + tpl_escape(c.caption) + (c.caption_english.empty() ? "" : "|" + tpl_escape(c.caption_english)) + nl;
        if (!c.value.empty()) out += "Value=" + tpl_escape(c.value) + nl;
        out += std::string("Kind=") + kKindNames[int(c.kind)] + nl;
        // 0 stands for no width and must not be written, since the reader refuses a width below 1.
        if (c.width) out += "Width=" + std::to_string(c.width) + nl;
        if (!c.decimals.empty()) out += "Decimals=" + tpl_escape(c.decimals) + nl;
        if (c.align != ColumnAlign::Default)
            out += std::string("Align=") +
                   (c.align == ColumnAlign::Left ? "Left" : c.align == ColumnAlign::Right ? "Right" : "Centre") + nl;
        if (!c.show.empty()) out += "Show=" + tpl_escape(c.show) + nl;
        if (c.wrap) out += "Wrap=Yes" + nl;
        // Tests whether a text was set, not whether it is empty, so an empty one is written as
        // "Zero=" and survives.
        if (c.zero) out += "Zero=" + tpl_escape(*c.zero) + nl;
    }
    for (const BandGroup& g : def.groups) {
        out += "[Group " + tpl_escape(g.name) + "]" + nl;
        out += "By=" + tpl_escape(g.by) + nl;
        out += std::string("Order=") +
               (g.order == BandGroup::Order::Asc ? "Asc" : g.order == BandGroup::Order::Desc ? "Desc" : "None") + nl;
        if (!g.new_page.empty()) out += "NewPage=" + tpl_escape(g.new_page) + nl;
        if (!g.continued.empty()) out += "Continued=" + tpl_escape(g.continued) + nl;
    }
    for (const Band& b : def.bands) {
        out += std::string("[Band ") + band_kind_name(b.kind) + (b.group.empty() ? "" : " " + tpl_escape(b.group)) + "]" + nl;
        if (!b.print.empty()) out += "Print=" + tpl_escape(b.print) + nl;
        if (!b.height.empty()) out += "Height=" + b.height + nl;
        // Starts empty for each band, just as the reader clears its condition at a band heading.
        std::string when;
        for (const BandEntry& e : b.entries) {
            // Written only where the condition changes. Entries with the conditions A, A and none
            // give "When=A", two entries, then "When=" and the third; without that empty line the
            // third would inherit A.
            if (e.when != when) {
                out += "When=" + tpl_escape(e.when) + nl;
                when = e.when;
            }
            switch (e.kind) {
            case BandEntry::Kind::Cells:
                out += "Cells=" + tpl_escape(e.flags);
                // Column and expression are escaped separately and the '=' between them is not, as
                // the reader looks for it after resolving the escapes.
                for (const auto& [col, expr] : e.cells) out += "|" + tpl_escape(col) + "=" + tpl_escape(expr);
                out += nl;
                break;
            case BandEntry::Kind::Text:
                out += "Text=" + tpl_escape(e.flags) + "|" + tpl_escape(e.text) + nl;
                break;
            case BandEntry::Kind::Item:
                // The four measures are digits with a point once they have passed the reader,
                // hence no escape.
                out += "Item=" + e.x + "|" + e.y + "|" + e.w + "|" + e.h + "|" + tpl_escape(e.flags) + "|" +
                       tpl_escape(e.text) + nl;
                break;
            }
        }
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

// Throws PrintError both for a file that cannot be read and for one whose content is refused, with
// different messages.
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
        // Stops early, so a huge file costs little more memory than the limit.
        if (bytes.size() > kTemplateMaxBytes) { too_big = true; break; }
    }
    // Asked before fclose, after which the stream may no longer be used. fread returns 0 at the
    // end of the file and on an error alike, and this tells them apart.
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad)
        throw PrintError("Report definition not readable: " + path,
                         "Definisi laporan tidak terbaca: " + path);
    // One byte over the limit is enough for the reader to refuse the text as no report definition,
    // so the size rule and its message stay in one place.
    if (too_big) bytes.resize(kTemplateMaxBytes + 1);
    return parse_template(bytes, path);
}

// Writes a temporary file beside the target and renames it over the target at the end. The rename
// replaces the file in one step, so a failure before it leaves the old definition as it was.
void write_template(const std::string& path, const TemplateDef& def) {
    // Built in full before any file is touched.
    const std::string bytes = template_text(def);
    const std::string tmp = path + ".new~";
    // Removes the temporary file and throws, so control does not come back to the line after a
    // call. The descriptor must be closed before it is called.
    auto fail = [&]() {
        ::unlink(tmp.c_str());
        throw PrintError("Report definition could not be written: " + path,
                         "Definisi laporan gagal ditulis: " + path);
    };
    // O_TRUNC empties a temporary file left behind by an interrupted save. The temporary file has
    // to be in the same directory, since a rename does not work across file systems.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail();
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        // Interrupted by a signal before anything was written, so the same part is tried again.
        if (w < 0 && errno == EINTR) continue;
        // 0 counts as a failure too, or the loop could run forever without progress.
        if (w <= 0) { ::close(fd); fail(); }
        // A write may take only part of the bytes; the next round continues behind them.
        done += size_t(w);
    }
    // The data must be on disk before the rename; otherwise a crash could leave the final name
    // with an incomplete file.
    if (::fsync(fd) != 0) { ::close(fd); fail(); }
    // Some file systems report a write error only on closing, so the result is checked here as
    // well.
    if (::close(fd) != 0) fail();
    if (::rename(tmp.c_str(), path.c_str()) != 0) fail();
}

Date parameter_date(const std::string& value) {
    // This one value gives a default-constructed Date instead of 1 January 1900; other texts are
    // left to Date::fromDToS.
    if (value == "19000101") return {};
    return Date::fromDToS(value);
}

}  // namespace print
