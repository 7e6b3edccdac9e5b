#include "platform/print/report_held.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/print/print_error.h"
#include "platform/print/template_def.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/dbf.h"
#include "platform/tables/dbf_error.h"
#include "platform/tables/held_field.h"

namespace print {

namespace {

std::string rh_upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string rh_folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A word of the filter at i ("and", "or"): only between blanks or parentheses.
bool rh_word_at(const std::string& f, size_t i, const char* word) {
    const size_t n = std::char_traits<char>::length(word);
    if (i + n > f.size()) return false;
    for (size_t k = 0; k < n; ++k)
        if (std::tolower(static_cast<unsigned char>(f[i + k])) != word[k]) return false;
    const bool before = i == 0 || f[i - 1] == ' ' || f[i - 1] == ')' || f[i - 1] == '\t';
    const bool after = i + n == f.size() || f[i + n] == ' ' || f[i + n] == '(' || f[i + n] == '\t';
    return before && after;
}

std::string rh_squeeze(const std::string& s) {
    std::string out;
    char quote = 0;
    for (char c : s) {
        if (quote) {
            out += c;
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') quote = c;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        out += char(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// The first live row's date field of GLKONTRO in the folder as yyyymmdd; 0 when none.
int32_t rh_head_date(const std::string& folder, const char* field) {
    const std::string path = resolve_table_file(folder, "GLKONTRO.DBF");
    if (path.empty()) return 0;
    try {
        auto t = DbfTable::open(path, {OpenMode::Shared, true});
        const int f = t->fieldIndex(field), del = t->fieldIndex("TGL_HAPUS");
        if (f < 0 || t->fields()[size_t(f)].type != 'D') return 0;
        std::vector<uint8_t> rec(size_t(t->recordLength()));
        for (uint32_t r = 1; r <= t->recordCount(); ++r) {
            t->readRecord(r, rec.data());
            if (rec[0] == '*') continue;
            if (del >= 0) {
                const DbfField& d = t->fields()[size_t(del)];
                if (std::any_of(rec.begin() + d.offset, rec.begin() + d.offset + d.length,
                                [](uint8_t c) { return c != ' ' && c != 0; }))
                    continue;
            }
            const DbfField& d = t->fields()[size_t(f)];
            int32_t v = 0;
            for (int k = 0; k < 8 && k < d.length; ++k) {
                const uint8_t c = rec[size_t(d.offset + k)];
                if (c < '0' || c > '9') return 0;
                v = v * 10 + (c - '0');
            }
            return v;
        }
    } catch (const DbfError&) {
    }
    return 0;
}


// Blanks around a name taken away.
std::string rh_trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return std::string();
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// A table's name as its file names it: "..\\Rep_01\\GLJURNEX.DBF" -> "GLJURNEX".
std::string rh_table_of_file(const std::string& location) {
    std::string name = location.substr(location.find_last_of("\\/") + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot);
    return rh_upper(rh_trim(name));
}

// Whether a banded definition (with the selection of the print request) reads the
// field of the table: a reference {FIELD} (the source's) or {NAME.FIELD} in any of its
// expressions and templates, a column without a value named FIELD (it prints the
// source's field of its name), or a key of a join or of the completion. NAME is the
// source's or a join's name, read as the table it names (the source's location, a
// join's "ALIAS=TABLE"); any other name is a table of its own name. The text is read
// whole, so a reference inside quotes counts too (the field is then filled for
// nothing, never missed). table and field upper case.
bool rh_banded_reads(const TemplateDef& def, const std::string& selection, const std::string& table,
                     const std::string& field) {
    const std::string src = rh_upper(def.report->source);
    const TemplateTable* st = def.table(src);
    const std::string srcFile = st && !st->location.empty() ? rh_table_of_file(st->location) : src;
    std::vector<std::pair<std::string, std::string>> joined;  // name, table
    if (st)
        for (const TemplateJoin& j : st->joins) {
            const size_t eq = j.table.find('=');
            if (eq == std::string::npos) joined.emplace_back(rh_upper(rh_trim(j.table)), rh_upper(rh_trim(j.table)));
            else joined.emplace_back(rh_upper(rh_trim(j.table.substr(0, eq))), rh_upper(rh_trim(j.table.substr(eq + 1))));
        }
    auto tableOf = [&](const std::string& name) -> std::string {
        if (name.empty() || name == src) return srcFile;
        for (const auto& [alias, file] : joined)
            if (alias == name) return file;
        return name;
    };
    // "FIELD" or "NAME.FIELD", blanks allowed around each; an empty name: `plain`'s.
    auto names = [&](const std::string& ref, const std::string& plain) {
        const size_t dot = ref.find('.');
        if (dot == std::string::npos) return tableOf(plain) == table && rh_upper(rh_trim(ref)) == field;
        return tableOf(rh_upper(rh_trim(ref.substr(0, dot)))) == table && rh_upper(rh_trim(ref.substr(dot + 1))) == field;
    };
    auto split = [](const std::string& s) {
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t k; (k = s.find('+', start)) != std::string::npos; start = k + 1) out.push_back(s.substr(start, k - start));
        out.push_back(s.substr(start));
        return out;
    };
    // Every reference of the expressions and templates: from each '{' to the next '}'
    // (a template's "{=...}" holds references of its own, read from their own '{').
    const std::string text = template_text(def) + "\n" + selection;
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        const size_t close = text.find('}', open + 1);
        if (close == std::string::npos) break;
        const std::string inner = rh_trim(text.substr(open + 1, close - open - 1));
        if (inner.empty() || inner[0] == '?' || inner[0] == '@' || inner[0] == '=' ||
            inner.find('{') != std::string::npos)
            continue;
        if (names(inner, src)) return true;
    }
    for (const BandColumn& c : def.columns)
        if (c.value.empty() && names(c.name, src)) return true;
    if (st)
        for (size_t k = 0; k < st->joins.size(); ++k) {
            for (const std::string& own : split(st->joins[k].field))
                if (names(own, src)) return true;
            for (const std::string& key : split(st->joins[k].key))
                if (names(key, joined[k].first)) return true;
        }
    const BandReportDef::Complete& c = def.report->complete;
    if (!c.table.empty()) {  // FIELDS of the completing table, KEYS of the source
        for (const std::string& own : split(c.fields))
            if (names(own, rh_upper(rh_trim(c.table)))) return true;
        for (const std::string& key : split(c.keys))
            if (names(key, src)) return true;
    }
    return false;
}
}  // namespace

namespace {

// Splits a filter at a top-level word ("and", "or"), quotes, braces and parentheses
// respected; the parts as written.
std::vector<std::string> rh_split(const std::string& filter, const char* word) {
    std::vector<std::string> out;
    const size_t n = std::char_traits<char>::length(word);
    int depth = 0;
    char quote = 0;
    bool brace = false;
    size_t start = 0;
    for (size_t i = 0; i < filter.size(); ++i) {
        const char c = filter[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (brace) {
            if (c == '}') brace = false;
            continue;
        }
        if (c == '\'' || c == '"') quote = c;
        else if (c == '{') brace = true;
        else if (c == '(') ++depth;
        else if (c == ')') --depth;
        else if (depth == 0 && rh_word_at(filter, i, word)) {
            out.push_back(filter.substr(start, i - start));
            start = i + n;
            i += n - 1;
        }
    }
    out.push_back(filter.substr(start));
    return out;
}

// The text inside the parentheses that enclose all of it (blanks around them
// dropped); the text itself when no pair does.
std::string rh_unwrap(std::string s) {
    for (;;) {
        const size_t a = s.find_first_not_of(" \t\r\n");
        const size_t b = s.find_last_not_of(" \t\r\n");
        if (a == std::string::npos) return std::string();
        s = s.substr(a, b - a + 1);
        if (s.size() < 2 || s.front() != '(' || s.back() != ')') return s;
        // The first parenthesis must close at the very end.
        int depth = 0;
        char quote = 0;
        bool brace = false;
        size_t close = std::string::npos;
        for (size_t i = 0; i < s.size() && close == std::string::npos; ++i) {
            const char c = s[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (brace) {
                if (c == '}') brace = false;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == '{') {
                brace = true;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                close = i;
            }
        }
        if (close != s.size() - 1) return s;
        s = s.substr(1, s.size() - 2);
    }
}

void rh_disjuncts(const std::string& filter, std::vector<std::vector<std::string>>& out) {
    const std::vector<std::string> ors = rh_split(filter, "or");
    if (ors.size() > 1) {
        for (const std::string& d : ors) rh_disjuncts(rh_unwrap(d), out);
        return;
    }
    std::vector<std::string> conds;
    for (const std::string& c : rh_split(filter, "and")) {
        const std::string inner = rh_unwrap(c);
        // A group of conditions joined by "and" alone counts as its conditions.
        if (inner.size() != c.size() && rh_split(inner, "or").size() == 1) {
            std::vector<std::vector<std::string>> nested;
            rh_disjuncts(inner, nested);
            for (const std::string& n : nested.front()) conds.push_back(n);
        } else {
            conds.push_back(rh_squeeze(c));
        }
    }
    out.push_back(std::move(conds));
}

}  // namespace

std::vector<std::string> top_level_conditions(const std::string& filter) {
    if (rh_split(filter, "or").size() > 1) return {};
    std::vector<std::string> out;
    for (const std::string& c : rh_split(filter, "and")) out.push_back(rh_squeeze(c));
    return out;
}

std::vector<std::vector<std::string>> filter_disjuncts(const std::string& filter) {
    std::vector<std::vector<std::string>> out;
    rh_disjuncts(rh_unwrap(filter), out);
    return out;
}

void complete_held_fields(const ReportSource& source) {
    const TemplateDef& def = source.def;
    // The folders the report reads its tables from.
    std::set<std::string> folders;
    if (!source.folder.empty()) folders.insert(source.folder);
    auto addTable = [&](const std::string& name, const std::string& location) {
        const std::string path = resolve_table_file(source.folder, location.empty() ? name + ".DBF" : location);
        if (!path.empty()) folders.insert(rh_folder_of(path));
    };
    for (const TemplateTable& t : def.tables) addTable(t.name, t.location);
    for (const TemplateSubreport& s : def.subreports)
        for (const TemplateTable& t : s.tables) addTable(t.name, t.location);
    for (const FormSection& s : def.sections)
        for (const FormTable& t : s.tables) addTable(t.name, t.data_path);
    if (folders.empty()) return;

    const std::string text = rh_upper(template_text(def) + "\n" + source.selection);
    const bool everyTable = def.tables.empty() && def.sections.empty() && !def.banded();
    for (const std::string& folder : folders) {
        const QDir dir(QString::fromStdString(folder));
        const QStringList sides = dir.entryList({QStringLiteral("*.hld"), QStringLiteral("*.HLD")}, QDir::Files);
        std::set<std::string> seen;
        for (const QString& side : sides) {
            const std::string table = rh_upper(side.left(side.size() - 4).toStdString());
            if (!seen.insert(table).second) continue;
            const std::string path = resolve_table_file(folder, table + ".DBF");
            if (path.empty()) continue;
            const std::optional<heldfield::Info> info = heldfield::read(path);
            if (!info) continue;
            const std::string field = rh_upper(info->layout.field.name);
            // Does the report read the table, and the field of it?
            bool readsField = everyTable;
            if (!readsField && def.banded()) {
                // The references of the bands, formulas and columns tell.
                readsField = rh_banded_reads(def, source.selection, table, field);
                for (const TemplateSubreport& s : def.subreports)
                    for (const TemplateTable& t : s.tables)
                        if (rh_upper(t.name) == table) readsField = true;
            } else if (!readsField && text.find(table) != std::string::npos) {
                readsField = text.find(field) != std::string::npos;
                for (const TemplateTable& t : def.tables)
                    if (!def.banded() && rh_upper(t.name) == table && t.columns.empty()) readsField = true;
                for (const TemplateSubreport& s : def.subreports)
                    for (const TemplateTable& t : s.tables)
                        if (rh_upper(t.name) == table) readsField = true;
            }
            if (!readsField) continue;
            // The rows it can select: the period's when its filter keeps only those.
            int32_t from = heldfield::kAllFrom, to = heldfield::kAllTo;
            // The filter is read over the source's rows and the rows joined to them: the
            // source's rows when their dates are those the filter names (datesChoose),
            // a table joined under its own name when the dates are its own field (the
            // filter then reads the very row the join found). Any other table is read
            // whole (its first live row, for instance), so every row is filled.
            bool chosen = false;
            if (def.banded()) {
                const std::string src = rh_upper(def.report->source);
                const std::string key = rh_upper(info->layout.dateKey);
                if (src == table) {
                    chosen = info->layout.datesChoose;
                } else if (const TemplateTable* st = def.table(src)) {
                    for (const TemplateJoin& j : st->joins)
                        if (rh_upper(j.table) == table && key.rfind(table + ".", 0) == 0) chosen = true;
                }
            }
            if (chosen && !info->layout.dateKey.empty()) {
                // Every alternative of the filter keeps only rows of the period, or only
                // rows whose key field is zero, which hold no value of the field.
                const std::string key = "{" + rh_upper(info->layout.dateKey) + "}";
                // The conditions that leave no row with a value: the table's key field
                // zero, or the source's field that finds the table's row by that key.
                const std::string keyField = rh_upper(info->layout.keyField);
                const std::string src = rh_upper(def.report->source);
                std::vector<std::string> zero;
                if (!keyField.empty()) {
                    if (src == table) zero = {"{" + keyField + "}=0", "{" + table + "." + keyField + "}=0"};
                    if (const TemplateTable* st = def.table(src))
                        for (const TemplateJoin& j : st->joins)
                            if (rh_upper(j.table) == table && rh_upper(j.key) == keyField &&
                                j.field.find_first_of("+.") == std::string::npos) {
                                zero.push_back("{" + rh_upper(j.field) + "}=0");
                                zero.push_back("{" + src + "." + rh_upper(j.field) + "}=0");
                            }
                }
                bool periodOnly = true;
                for (const std::vector<std::string>& conds : filter_disjuncts(def.report->filter)) {
                    auto has = [&](const std::string& c) { return std::find(conds.begin(), conds.end(), c) != conds.end(); };
                    const bool period = has(key + ">={GLKONTRO.UTK_TGL_1}") && has(key + "<={GLKONTRO.UTK_TGL_2}");
                    const bool noValues = std::any_of(zero.begin(), zero.end(), has);
                    if (!period && !noValues) periodOnly = false;
                }
                if (periodOnly) {
                    const int32_t d1 = rh_head_date(folder, "UTK_TGL_1"), d2 = rh_head_date(folder, "UTK_TGL_2");
                    if (d1 > 0 && d2 > 0) {
                        from = d1;
                        to = d2;
                    }
                }
            }
            try {
                heldfield::fill(path, from, to);
            } catch (const DbfError& e) {
                throw PrintError("The report's table cannot be completed: " + e.english(),
                                 "Tabel laporan tidak dapat dilengkapi: " + e.indonesian());
            } catch (const CdxError& e) {
                throw PrintError(std::string("The report's table cannot be completed: ") + e.what(),
                                 std::string("Tabel laporan tidak dapat dilengkapi: ") + e.what());
            }
        }
    }
}

}  // namespace print
