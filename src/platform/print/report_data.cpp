/*
 * Turns a report definition and its DBF tables into rows, captions, widths and totals in memory,
 * ready to be laid out. load_report_data takes the head table's company, period and language, then
 * either hands a banded report to load_band_data or fills one ReportTable per table through
 * rd_load_table. Kept rows lie as raw bytes, end to end, in a single buffer; cell_text and
 * total_text format them on demand using the columns' offsets, so columns, record length and memo
 * texts must stay in step. Failures to find or open a table surface as PrintError with an English
 * and an Indonesian text.
 */
#include "platform/print/report_data.h"
#include "platform/print/report_held.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include "platform/print/band_report.h"
#include "platform/print/report_captions.h"
#include "platform/print/report_rows.h"
#include "platform/print/selection_formula.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/own_file.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/dbf.h"
#include "platform/tables/dbf_error.h"
#include "platform/tables/fieldcodec.h"
#include "platform/tables/posix_io.h"

namespace print {

namespace {


// The text after the last backslash or slash.
std::string rd_file_name(const std::string& path) {
    // A path that ends in a separator gives an empty name, for which find_report_file answers with
    // an empty path.
    const size_t k = path.find_last_of("\\/");
    return k == std::string::npos ? path : path.substr(k + 1);
}


// Exact digits of a numeric field's text (no binary rounding on the way).
rt::DecimalDigits rd_digits_of(std::string_view text, int decimals) {
    // Reads up to the first character that is neither a digit nor the first point. Example: "
    // -0012.50" with 3 decimals gives negative, integer "12" and fraction "500".
    rt::DecimalDigits d;
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        d.negative = text[i] == '-';
        ++i;
    }
    std::string integer, frac;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') (point ? frac : integer) += c;
        else if (c == '.' && !point) point = true;
        else break;
    }
    // The last digit is kept even when it is zero, so "000" becomes "0" and not an empty text.
    size_t z = 0;
    while (z + 1 < integer.size() && integer[z] == '0') ++z;
    d.integer = integer.empty() ? "0" : integer.substr(z);
    // The resize pads a short fraction with zeros and cuts a long one without rounding: "129" at 2
    // decimals becomes "12".
    frac.resize(size_t(std::max(decimals, 0)), '0');
    d.frac = frac;
    // Tested after the cut, since "-0.004" at 2 decimals is zero by now and must not print with a
    // minus.
    if (d.all_zero()) d.negative = false;
    return d;
}

// The picture of a number with a given count of integer digits and decimals:
// thousands separators and the decimal point.
std::string rd_picture(int int_digits, int decimals) {
    // 7 digits and 2 decimals give "9,999,999.99". The test k > 1 keeps a comma from following the
    // last digit.
    int_digits = std::max(int_digits, 1);
    std::string pic;
    for (int k = int_digits; k > 0; --k) {
        pic += '9';
        if (k > 1 && (k - 1) % 3 == 0) pic += ',';
    }
    if (decimals > 0) pic += '.' + std::string(size_t(decimals), '9');
    return pic;
}

// Digits before the decimal point. The length of an N or F field counts the point and the
// decimals, so length 15 with 2 decimals leaves 15 - 3 = 12. The result may be zero for a short
// field; rd_picture raises it to 1.
int rd_int_digits(const ReportColumn& c) {
    switch (c.type) {
    case 'N': case 'F': return c.length - (c.decimals > 0 ? c.decimals + 1 : 0);
    case 'I': return 11;
    case 'Y': return 15;
    case 'B': return 15;
    default: return c.length;
    }
}

// A 'Y' field is an integer count of ten-thousandths, hence its fixed 4 decimals; cell_text
// divides by 10000 to match.
int rd_shown_decimals(const ReportColumn& c) {
    switch (c.type) {
    case 'N': case 'F': case 'B': return c.decimals;
    case 'Y': return 4;
    default: return 0;
    }
}

// Shown width of a date in the current format.
int rd_date_width() { return int(rt::dtoc(Date()).size()); }

// Reads type, length, decimals and caption, so these must be set first. An N field of length 15
// with 2 decimals has 12 integer digits: 12 digits, 3 commas and ".99" make 18, and the sign makes
// 19. The 9 added for 'T' is the " hh:mm:ss" that cell_text appends. A longer caption widens the
// column.
int rd_column_width(const ReportColumn& c) {
    int w = 0;
    switch (c.type) {
    case 'N': case 'F': case 'I': case 'Y': case 'B':
        // room for a sign in front of the digits
        w = int(rd_picture(rd_int_digits(c), rd_shown_decimals(c)).size()) + 1;
        break;
    case 'D': w = rd_date_width(); break;
    case 'T': w = rd_date_width() + 9; break;
    case 'L': w = 5; break;
    case 'M': w = 40; break;
    default: w = c.length; break;
    }
    return std::max<int>(w, int(c.caption.size()));
}

// A byte that is neither a yes nor a no, such as a blank, prints as nothing, so an unset field
// differs from "Tidak".
std::string rd_logical_text(char b, bool english) {
    const bool t = b == 'T' || b == 't' || b == 'Y' || b == 'y';
    const bool f = b == 'F' || b == 'f' || b == 'N' || b == 'n';
    if (t) return english ? "Yes" : "Ya";
    if (f) return english ? "No" : "Tidak";
    return "";
}

// The value of a field of a record as the selection compares it; nullopt for
// a field kind it cannot compare.
std::optional<Value> rd_value(const DbfField& f, const uint8_t* rec) {
    // The fixed-width text of a 'C' field goes in with its trailing blanks. A logical field has no
    // unset state here: a blank one compares as false, although it prints as empty.
    const char* p = reinterpret_cast<const char*>(rec + f.offset);
    switch (f.type) {
    case 'C': return Value(std::string(p, size_t(f.length)));
    case 'N': case 'F': return Value(fieldcodec::parseNumber(p, f.length));
    case 'I': return Value(double(int32_t(fieldcodec::le32(rec + f.offset))));
    case 'D': return Value(Date::fromDToS(std::string(p, 8)));
    case 'L': return Value(p[0] == 'T' || p[0] == 't' || p[0] == 'Y' || p[0] == 'y');
    default: return std::nullopt;
    }
}


// The head table's company name (ATASNAMA as report processing writes it, NAMA in
// older folders) and the caption of the reported period (UTK_LAP_C); "" for what
// the folder does not have.
struct RdHead {
    std::string company;
    std::string period;
    int language = 0;  // BAHASA: the language the report run wrote the names in (1, 2; 0 unknown)
};

// Takes the first live row only. No folder, no table or a read error is not a failure: the fields
// not yet filled keep their defaults, so a report still prints without a heading name.
RdHead rd_head(const std::string& folder) {
    RdHead h;
    if (folder.empty()) return h;
    const std::string path = find_report_file(folder, "GLKONTRO.DBF");
    if (path.empty()) return h;
    try {
        auto t = DbfTable::open(path, OpenOptions{OpenMode::Shared, true});
        int nama = t->fieldIndex("ATASNAMA");
        if (nama < 0) nama = t->fieldIndex("NAMA");
        const int period = t->fieldIndex("UTK_LAP_C");
        const int language = t->fieldIndex("BAHASA");
        const int hapus = t->fieldIndex("TGL_HAPUS");
        std::vector<uint8_t> buf(size_t(t->recordLength()));
        const uint32_t n = t->recordCount();
        // Reads from buf, so it gives the field of the record read last and may be called only
        // after readRecord.
        auto text = [&](int k) {
            const DbfField& f = t->fields()[size_t(k)];
            return field_trim(std::string_view(reinterpret_cast<const char*>(buf.data() + f.offset), size_t(f.length)));
        };
        for (uint32_t r = 1; r <= n; ++r) {
            t->readRecord(r, buf.data());
            if (!live_record(*t, hapus, buf.data())) continue;
            if (nama >= 0) h.company = text(nama);
            if (period >= 0) h.period = text(period);
            if (language >= 0) {
                const std::string l = text(language);
                // Only exactly "1" or "2" after trimming counts as a language; any other text
                // leaves it unknown.
                h.language = l == "2" ? 2 : l == "1" ? 1 : 0;
            }
            break;
        }
    } catch (const std::exception&) {
        // a head table that cannot be read leaves the header without a name
    }
    return h;
}

}  // namespace

// Opens and reads the head table anew on each call. 0 means the language could not be told, not a
// default language.
int report_folder_language(const std::string& folder) { return rd_head(folder).language; }

namespace {

// The text a join compares: numbers by value, other fields without trailing blanks.
std::string rd_join_key(const DbfField& f, const uint8_t* rec) {
    // Four fixed decimals let fields of different layout meet: "   12", "12.00" and the binary
    // integer 12 all give "12.0000". A character field holding "12" gives "12" and so does not
    // match a numeric one.
    const char* p = reinterpret_cast<const char*>(rec + f.offset);
    if (f.type == 'N' || f.type == 'F') {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.4f", fieldcodec::parseNumber(p, f.length));
        return buf;
    }
    if (f.type == 'I') return std::to_string(int32_t(fieldcodec::le32(rec + f.offset))) + ".0000";
    return field_rtrim(std::string_view(p, size_t(f.length)));
}

// A joined table: its fields and, by key, the first live row holding that key.
struct RdJoined {
    TemplateJoin join;
    std::unique_ptr<DbfTable> table;
    // Full copies of the joined records, so no row of the joined table is read again while the
    // printed table is walked.
    std::unordered_map<std::string, std::vector<uint8_t>> rows;
    int own_field = -1;  // the printed table's field
    int offset = 0;      // where the joined row starts in the combined record
};

// Works in a fixed order: the joined tables first, because they settle the combined record length
// and the offsets; then the columns, which use those offsets; then the selection's references; and
// last one pass over the rows that filters, joins, stores and totals. out.name must be set, in
// capitals, before the call.
void rd_load_table(ReportTable& out, const TemplateTable* def, const std::string& path,
                   const SelectionFormula& selection, bool english, const std::vector<long long>& accounts) {
    std::unique_ptr<DbfTable> t = open_report_table(out.name, path);
    out.path = path;
    out.record_length = t->recordLength();
    // The joined tables, each read once into its rows by key.
    std::vector<RdJoined> joined;
    if (def) {
        // A path without a slash gives an empty folder here, which the lookup below replaces with
        // ".".
        const std::string dir = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
        for (const TemplateJoin& j : def->joins) {
            RdJoined jd;
            jd.join = j;
            jd.own_field = t->fieldIndex(j.field);
            if (jd.own_field < 0)
                throw PrintError("The table " + out.name + " has no field " + j.field + ": " + path,
                                 "Tabel " + out.name + " tidak memiliki field " + j.field + ": " + path);
            const std::string jpath = find_report_file(dir.empty() ? "." : dir, j.table + ".DBF");
            if (jpath.empty()) fail_missing_table(j.table, j.table + ".DBF");
            jd.table = open_report_table(j.table, jpath);
            const int key = jd.table->fieldIndex(j.key);
            if (key < 0)
                throw PrintError("The table " + j.table + " has no field " + j.key + ": " + jpath,
                                 "Tabel " + j.table + " tidak memiliki field " + j.key + ": " + jpath);
            // Later rows with the same key are dropped, so a join adds fields to a printed row but
            // never multiplies the rows.
            for_each_live_record(*jd.table, [&](uint32_t, const std::vector<uint8_t>& rec) {
                jd.rows.try_emplace(rd_join_key(jd.table->fields()[size_t(key)], rec.data()), rec);
            });
            // Each joined record is laid behind the ones before it. With a printed record of 100
            // bytes and joined ones of 40 and 30, the offsets are 100 and 140 and the combined
            // length is 170.
            jd.offset = out.record_length;
            out.record_length += jd.table->recordLength();
            joined.push_back(std::move(jd));
        }
    }
    // base is 0 for the printed table's own fields and the join's offset for a joined field, which
    // makes c.offset count from the start of the combined record. A total asked of a non-numeric
    // field is ignored. The width comes last because it depends on the values set above it.
    auto add_column = [&](const DbfField& f, const std::string& caption, bool total, int base) {
        ReportColumn c;
        c.field = f.name;
        c.caption = caption.empty() ? f.name : report_caption(caption, english);
        c.type = f.type;
        c.length = f.length;
        c.decimals = f.decimals;
        c.offset = base + f.offset;
        c.total = total && c.numeric();
        c.width = rd_column_width(c);
        out.columns.push_back(std::move(c));
    };
    if (def && !def->columns.empty()) {
        for (const TemplateColumn& tc : def->columns) {
            // A dotted name such as "TABLE.FIELD" refers to a joined table, a plain one to the
            // printed table.
            const size_t dot = tc.field.find('.');
            if (dot != std::string::npos) {
                const std::string jt = tc.field.substr(0, dot), jf = tc.field.substr(dot + 1);
                const RdJoined* jd = nullptr;
                for (const RdJoined& x : joined)
                    if (x.join.table == jt) jd = &x;
                const int k = jd ? jd->table->fieldIndex(jf) : -1;
                // Memo fields are refused here because a joined row carries only its record bytes,
                // and memo texts are later read through the printed table alone.
                if (k < 0 || jd->table->fields()[size_t(k)].type == 'M')
                    throw PrintError("The table " + out.name + " has no joined field " + tc.field + ": " + path,
                                     "Tabel " + out.name + " tidak memiliki field join " + tc.field + ": " + path);
                add_column(jd->table->fields()[size_t(k)], tc.caption, tc.total, jd->offset);
                // add_column stored the bare field name; the dotted one is put back so the column
                // still tells which table it came from.
                out.columns.back().field = tc.field;
                continue;
            }
            const int k = t->fieldIndex(tc.field);
            if (k < 0)
                throw PrintError("The table " + out.name + " has no field " + tc.field + ": " + path,
                                 "Tabel " + out.name + " tidak memiliki field " + tc.field + ": " + path);
            add_column(t->fields()[size_t(k)], tc.caption, tc.total, 0);
        }
    } else {
        // Without a column list every field is shown under its own name and none is totalled. Type
        // '0' marks a system field, not data.
        for (const DbfField& f : t->fields())
            if (f.type != '0') add_column(f, {}, false, 0);
    }
    out.english = english;
    std::vector<int> memo_cols;
    for (size_t k = 0; k < out.columns.size(); ++k)
        if (out.columns[k].type == 'M') memo_cols.push_back(int(k));
    out.memo_columns = int(memo_cols.size());
    // An absent total means the column is not summed, while a present zero means it is summed and
    // nothing was added yet; a totalled column therefore shows a total even with no rows.
    out.totals.assign(out.columns.size(), std::nullopt);
    out.total_overflow.assign(out.columns.size(), false);
    for (size_t k = 0; k < out.columns.size(); ++k)
        if (out.columns[k].total) out.totals[k] = rt::Decimal();

    // The references of the selection, resolved for this table once: a field of
    // its own, the linked-ID field of another "GL" table's ID, or unknown.
    std::vector<int> ref_field;
    bool any_known = false;
    // The table's own name is tried first. Otherwise a reference to the ID of "GLDEPT" becomes the
    // field "DEPT_ID" of this table. The entries run parallel to references(), with -1 for one
    // this table cannot answer.
    for (const FieldRef& r : selection.references()) {
        int k = -1;
        if (r.table == out.name) {
            k = t->fieldIndex(r.field);
        } else if (r.field == "ID" && r.table.size() > 2 && r.table.compare(0, 2, "GL") == 0) {
            k = t->fieldIndex(r.table.substr(2) + "_ID");
        }
        ref_field.push_back(k);
        if (k >= 0) any_known = true;
    }
    const std::vector<FieldRef>& refs = selection.references();
    const int hapus = t->fieldIndex("TGL_HAPUS");
    // The user's account list cuts the rows of accounts outside it: the chart by
    // its ID, every other table by its account field.
    const int account_field = accounts.empty() ? -1 : t->fieldIndex(out.name == "GLPERKIR" ? "ID" : "PERKIR_ID");
    const std::unordered_set<long long> allowed(accounts.begin(), accounts.end());
    const size_t len = size_t(out.record_length);
    // Room for the combined record: the read below fills only the leading part that belongs to the
    // printed table.
    std::vector<uint8_t> buf(len, uint8_t(' '));
    const uint32_t n = t->recordCount();
    // An upper bound, as if every record were kept, so that the appends below need not move the
    // buffer.
    out.records.reserve(size_t(n) * len);
    for (uint32_t r = 1; r <= n; ++r) {
        t->readRecordAhead(r, buf.data());
        if (!live_record(*t, hapus, buf.data())) continue;
        // The index is -1 both when no account list was given and when the table has no account
        // field; in either case no row is cut.
        if (account_field >= 0) {
            const DbfField& af = t->fields()[size_t(account_field)];
            const double id = fieldcodec::parseNumber(reinterpret_cast<const char*>(buf.data() + af.offset), af.length);
            if (!allowed.count((long long)id)) continue;
        }
        // The joined part must be written for every row, with blanks when no key matches;
        // otherwise the values of the previous row would remain in the shared buffer.
        for (const RdJoined& jd : joined) {
            const auto it = jd.rows.find(rd_join_key(t->fields()[size_t(jd.own_field)], buf.data()));
            uint8_t* dst = buf.data() + jd.offset;
            const size_t jl = size_t(jd.table->recordLength());
            if (it == jd.rows.end()) std::fill(dst, dst + jl, uint8_t(' '));
            else std::copy(it->second.begin(), it->second.end(), dst);
        }
        // If none of the references belongs to this table, the selection is skipped and every row
        // that got this far is kept.
        if (any_known) {
            const uint8_t* rec = buf.data();
            const bool keep = selection.matches_known([&](const FieldRef& fr) -> std::optional<Value> {
                for (size_t k = 0; k < refs.size(); ++k)
                    if (&refs[k] == &fr || refs[k] == fr) {
                        // No value means unknown to matches_known, which is different from a blank
                        // or zero value.
                        if (ref_field[k] < 0) return std::nullopt;
                        return rd_value(t->fields()[size_t(ref_field[k])], rec);
                    }
                return std::nullopt;
            });
            if (!keep) continue;
        }
        // Row r of the kept rows starts at r * record_length; cell_text relies on this.
        out.records.insert(out.records.end(), buf.begin(), buf.end());
        // One text per memo column is added for each kept row, an empty one when there is no memo
        // block, because cell_text finds a text by position. Skipping an empty memo would shift
        // all later ones.
        for (int mc : memo_cols) {
            const ReportColumn& c = out.columns[size_t(mc)];
            const uint32_t block = fieldcodec::memoBlock(buf.data() + c.offset, c.length);
            out.memo_texts.push_back(block ? t->readMemo(block, r) : std::string());
        }
        for (size_t k = 0; k < out.columns.size(); ++k) {
            if (!out.totals[k] || out.total_overflow[k]) continue;
            const ReportColumn& c = out.columns[k];
            const std::string_view text(reinterpret_cast<const char*>(buf.data() + c.offset), size_t(c.length));
            try {
                std::optional<rt::Decimal> v;
                if (c.type == 'N' || c.type == 'F') v = rt::Decimal::parse(field_trim(text));
                else if (c.type == 'I') v = rt::Decimal(int32_t(fieldcodec::le32(buf.data() + c.offset)));
                if (v) *out.totals[k] += *v;
            } catch (const std::exception&) {
                // The column's sum is given up from here on and prints as asterisks; the row
                // itself and the other columns' totals are not affected.
                out.total_overflow[k] = true;
            }
        }
    }
}

}  // namespace

bool ReportColumn::numeric() const {
    return type == 'N' || type == 'F' || type == 'I' || type == 'Y' || type == 'B';
}

// Tests whether totals exist, not whether they differ from zero.
bool ReportTable::has_totals() const {
    return std::any_of(totals.begin(), totals.end(), [](const auto& t) { return t.has_value(); });
}

// Row and column are not checked and must be in range. Numbers are formatted with a wide picture
// and then trimmed, so the caller aligns the text within the column's width.
std::string ReportTable::cell_text(size_t row, size_t column) const {
    const ReportColumn& c = columns[column];
    const uint8_t* rec = records.data() + row * size_t(record_length);
    const char* p = reinterpret_cast<const char*>(rec + c.offset);
    switch (c.type) {
    case 'C': return field_rtrim(std::string_view(p, size_t(c.length)));
    case 'N': case 'F': {
        const std::string_view text(p, size_t(c.length));
        // A blank number prints as empty rather than as 0. A field holding asterisks, the mark of
        // a value too large for it, fills the column with asterisks.
        if (field_trim(text).empty()) return {};
        if (text.find('*') != std::string_view::npos) return std::string(size_t(c.width), '*');
        return field_trim(rt::transform(rd_digits_of(text, c.decimals), rd_picture(rd_int_digits(c), c.decimals)));
    }
    case 'I':
        return field_trim(rt::transform(double(int32_t(fieldcodec::le32(rec + c.offset))), rd_picture(11, 0)));
    case 'Y': {
        // Copied out because a field can start at any byte of the record and may not be aligned
        // for a direct read. 12345678 units print as 1,234.5678.
        int64_t units = 0;
        std::memcpy(&units, p, 8);
        return field_trim(rt::transform(double(units) / 10000.0, rd_picture(15, 4)));
    }
    case 'B': {
        double v = 0;
        std::memcpy(&v, p, 8);
        return field_trim(rt::transform(v, rd_picture(15, c.decimals)));
    }
    case 'D': return rt::dtoc(Date::fromDToS(std::string(p, 8)));
    case 'T': {
        // Two 32-bit integers: the Julian day number and the milliseconds since midnight. 45296000
        // ms gives 12:34:56; a day of zero or less is an empty field.
        const int32_t jd = int32_t(fieldcodec::le32(rec + c.offset));
        const uint32_t ms = fieldcodec::le32(rec + c.offset + 4);
        if (jd <= 0) return {};
        char hms[16];
        std::snprintf(hms, sizeof hms, " %02u:%02u:%02u", ms / 3600000u, ms / 60000u % 60u, ms / 1000u % 60u);
        return rt::dtoc(Date::fromJulian(jd)) + hms;
    }
    case 'L': {
        return rd_logical_text(p[0], english);
    }
    case 'M': {
        // The memo's place among the row's memo texts is the count of memo columns before it. With
        // 2 memo columns, the second one of row 3 is text 3 * 2 + 1 = 7.
        size_t m = 0;
        for (size_t k = 0; k < column; ++k)
            if (columns[k].type == 'M') ++m;
        const std::string& text = memo_texts[row * size_t(memo_columns) + m];
        // Only the first line of a memo is shown, as a cell is one line high.
        std::string line = text.substr(0, text.find_first_of("\r\n"));
        return field_rtrim(line);
    }
    default: return field_rtrim(std::string_view(p, size_t(c.length)));
    }
}

// Gives an empty text for a column that is not totalled, and asterisks for one whose sum failed.
std::string ReportTable::total_text(size_t column) const {
    if (column >= totals.size() || !totals[column]) return {};
    const ReportColumn& c = columns[column];
    if (total_overflow[column]) return std::string(size_t(c.width), '*');
    // Shown with at most 4 decimals. An N field of length 10 with 2 decimals has 7 integer digits,
    // so its total gets a picture of 10.
    const int dec = std::min(rd_shown_decimals(c), 4);
    const std::string plain = totals[column]->text(dec);
    // A total may need more digits than one field: three more places.
    return field_trim(rt::transform(rd_digits_of(plain, dec), rd_picture(rd_int_digits(c) + 3, dec)));
}

// The exact spelling wins; only when it is absent is the folder listed and compared without regard
// to case, since table names may differ in case from the files on disk. Returns an empty path when
// nothing matches, and leaves the error to the caller.
std::string find_report_file(const std::string& folder, const std::string& name) {
    if (name.empty()) return {};
    const QDir dir(QString::fromStdString(folder.empty() ? std::string(".") : folder));
    const QString wanted = QString::fromStdString(cp1252::to_utf8(name));
    const QString direct = dir.filePath(wanted);
    if (QFileInfo(direct).isFile()) return direct.toStdString();
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString& e : entries)
        if (e.compare(wanted, Qt::CaseInsensitive) == 0) return dir.filePath(e).toStdString();
    return {};
}

// Every failure to open becomes a PrintError naming the table. An error that is not a DbfError has
// one text only, which then serves both languages.
std::unique_ptr<DbfTable> open_report_table(const std::string& name, const std::string& path) {
    try {
        return DbfTable::open(path, OpenOptions{OpenMode::Shared, true});
    } catch (const std::exception& e) {
        // The engine's own text in each language (a table another workstation holds names
        // the holder in both).
        const auto* engine = dynamic_cast<const DbfError*>(&e);
        throw PrintError("The table " + name + " of the report cannot be read: " + e.what(),
                         "Tabel " + name + " dari laporan tidak dapat dibaca: " +
                             (engine ? engine->message(false) : std::string(e.what())));
    }
}

// Never returns; callers use the path after this check without testing it again.
void fail_missing_table(const std::string& name, const std::string& where) {
    throw PrintError("The table " + name + " of the report was not found: " + where,
                     "Tabel " + name + " dari laporan tidak ditemukan: " + where);
}

// Tries the user's cache folder first and the temporary folder second, creating each if needed.
// The caller owns the descriptor; -1 means neither folder would do.
int open_print_work_file() {
    int fd = -1;
    for (const QString& folder :
         {QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation), QDir::tempPath()}) {
        if (folder.isEmpty() || !QDir().mkpath(folder)) continue;
        fd = ownfile::open_unnamed(QFile::encodeName(folder).toStdString(), ".kvpages-");
        if (fd >= 0) return fd;
    }
    return -1;
}

void read_report_record(DbfTable& t, uint32_t recno, uint8_t* buf) {
    if (recno == 0) return t.readRecord(recno, buf);  // reports it
    // Record numbers start at 1. With a 296-byte header and 50-byte records, record 3 lies at 296
    // + 2 * 50 = 396. The product is taken in 64 bits so that it cannot wrap in a large table.
    const uint64_t off = uint64_t(t.headerLength()) + uint64_t(recno - 1) * uint64_t(t.recordLength());
    if (!tableio::preadAll(t.fd(), buf, size_t(t.recordLength()), off_t(off)))
        throw PrintError("The table " + t.path() + " of the report cannot be read: " + tableio::sysText(),
                         "Tabel " + t.path() + " dari laporan tidak dapat dibaca: " + tableio::sysText());
}

// A record is dead if it has the DBF deletion mark in its first byte or if its deletion field
// holds anything but blanks and zero bytes. A negative hapus means the table has no such field,
// and then the mark alone decides.
bool live_record(const DbfTable& t, int hapus, const uint8_t* rec) {
    if (rec[0] == '*') return false;
    if (hapus < 0) return true;
    const DbfField& f = t.fields()[size_t(hapus)];
    for (int k = 0; k < f.length; ++k)
        if (rec[f.offset + k] != ' ' && rec[f.offset + k] != 0) return false;
    return true;
}

// The blocks of eight only ever remove blanks; the byte loop after them finishes the rest and also
// removes zero bytes. "AB" followed by 18 blanks goes from 20 to 12 to 4 by blocks, then to 2 by
// bytes.
std::string field_rtrim(std::string_view s) {
    size_t n = s.size();
    // a long note is mostly blanks: eight at a time first
    for (uint64_t w; n >= 8; n -= 8) {
        std::memcpy(&w, s.data() + n - 8, 8);
        if (w != 0x2020202020202020ULL) break;
    }
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
    return std::string(s.substr(0, n));
}

std::string field_trim(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return field_rtrim(s.substr(b));
}

// With a folder given, only the file name of the location counts and its own directory is ignored.
// Without one, the location is used as written, its backslashes turned into slashes, and a bare
// name is looked up in the current folder.
std::string resolve_table_file(const std::string& folder, const std::string& location) {
    const std::string name = rd_file_name(location);
    if (!folder.empty()) return find_report_file(folder, name);
    std::string native = location;
    std::replace(native.begin(), native.end(), '\\', '/');
    const size_t k = native.find_last_of('/');
    return find_report_file(k == std::string::npos ? std::string(".") : native.substr(0, k), name);
}

// An empty logical value prints as no, unlike an empty logical cell.
std::string parameter_text(char kind, const std::string& value, bool english) {
    switch (kind) {
    case 'D': return rt::dtoc(parameter_date(value));
    case 'L': return rd_logical_text(value.empty() ? 'F' : value[0], english);
    case 'N': {
        const std::string v = field_trim(value);
        // A number keeps as many decimals as it was written with: "1250.5" has one, gets the
        // picture "9,999.9" and prints as 1,250.5.
        const size_t point = v.find('.');
        const int dec = point == std::string::npos ? 0 : int(v.size() - point - 1);
        const rt::DecimalDigits d = rd_digits_of(v, dec);
        return field_trim(rt::transform(d, rd_picture(int(d.integer.size()), dec)));
    }
    default: return field_rtrim(value);
    }
}

ReportData load_report_data(const ReportSource& given) {
    // Tables written without a field the report reads get it first.
    complete_held_fields(given);
    // The head table lies beside the report's tables: in the folder, or beside the
    // first table when the tables are read at their own locations.
    std::string headFolder = given.folder;
    if (headFolder.empty() && !given.def.tables.empty()) {
        const TemplateTable& first = given.def.tables.front();
        // If the first table is not found, the folder stays empty and the head is left blank; the
        // table itself is reported when its turn comes to be loaded.
        const std::string path = resolve_table_file("", first.location.empty() ? first.name + ".DBF" : first.location);
        const size_t slash = path.find_last_of('/');
        if (slash != std::string::npos) headFolder = path.substr(0, slash);
    }
    const RdHead head = rd_head(headFolder);
    // A banded report prints in the language its data sets were written in (the report
    // language chosen for the run), so that its captions and the names of accounts,
    // groups and centres it reads from them are of one language.
    ReportSource source = given;
    // Settled before any caption, the period or a parameter is written, since all of them depend
    // on it. An unknown language leaves the caller's choice, and so does a report without bands.
    if (source.def.banded() && head.language != 0) source.english = head.language == 2;
    ReportData data;
    data.english = source.english;
    data.print_date = source.print_date.empty() ? Date::today() : source.print_date;
    data.title = source.def.title();
    data.company = head.company;
    // The period is added before the definition's own parameters and so comes first in the list.
    if (!head.period.empty()) data.parameters.emplace_back(source.english ? "Period" : "Periode", head.period);
    for (const TemplateParameter& p : source.def.parameters)
        data.parameters.emplace_back(report_caption(p.name, source.english), parameter_text(p.kind, p.value, source.english));
    data.header_lines = source.def.header_lines;
    data.footer_lines = source.def.footer_lines;
    const SelectionFormula selection = SelectionFormula::parse(source.selection);
    if (source.def.banded()) {
        // A banded report takes its rows from here alone, so data.tables stays empty.
        data.band = load_band_data(source);
        return data;
    }

    if (!source.def.tables.empty()) {
        for (const TemplateTable& tt : source.def.tables) {
            ReportTable t;
            // Capitals are needed because rd_load_table compares this name with the selection's
            // table names and with "GLPERKIR".
            t.name = rt::ascii_upper(tt.name);
            const std::string location = tt.location.empty() ? tt.name + ".DBF" : tt.location;
            const std::string path = resolve_table_file(source.folder, location);
            if (path.empty()) fail_missing_table(t.name, location);
            rd_load_table(t, &tt, path, selection, source.english, source.accounts);
            data.tables.push_back(std::move(t));
        }
        return data;
    }
    // With no tables in the definition, every DBF file in the folder is printed in name order, all
    // columns and no totals. Without a folder as well, the result has headings but no tables.
    if (source.folder.empty()) return data;
    QStringList files = QDir(QString::fromStdString(source.folder)).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& f : files) {
        if (!f.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive)) continue;
        ReportTable t;
        // The 4 characters cut off are the ".dbf" just tested for.
        t.name = rt::ascii_upper(cp1252::from_utf8(f.left(f.size() - 4).toStdString()));
        rd_load_table(t, nullptr, QDir(QString::fromStdString(source.folder)).filePath(f).toStdString(),
                      selection, source.english, source.accounts);
        data.tables.push_back(std::move(t));
    }
    return data;
}

}  // namespace print
