#include "platform/print/band_report.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include <QTime>


#include "platform/print/band_expr.h"
#include "platform/print/report_layout.h"
#include "platform/print/report_rows.h"
#include "platform/print/selection_formula.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/dbf.h"
#include "platform/tables/fieldcodec.h"
#include "platform/tables/posix_io.h"

#include <unistd.h>

namespace print {

namespace {

// A definition's text without blanks or tabs in front and blanks behind.
std::string br_trim(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
    return field_rtrim(s.substr(b));
}

std::vector<std::string> br_split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t k = s.find(sep, start);
        out.push_back(br_trim(s.substr(start, k == std::string::npos ? std::string::npos : k - start)));
        if (k == std::string::npos) break;
        start = k + 1;
    }
    return out;
}

// The value of a field in a record.
BValue br_field_value(char type, int length, const uint8_t* at) {
    const char* p = reinterpret_cast<const char*>(at);
    switch (type) {
    case 'C': return BValue::of_text(field_rtrim(std::string_view(p, size_t(length))));
    case 'N': case 'F': {
        std::string_view t(p, size_t(length));
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
        if (t.empty()) return BValue::of_number(rt::Decimal());
        try {
            if (auto d = rt::Decimal::parse(t)) return BValue::of_number(*d);
        } catch (const std::exception&) {
        }
        return BValue::of_number(rt::Decimal());
    }
    case 'I': return BValue::of_number(rt::Decimal(int32_t(fieldcodec::le32(at))));
    case 'D': return BValue::of_date(Date::fromDToS(std::string(p, 8)));
    case 'L': return BValue::of_logical(p[0] == 'T' || p[0] == 't' || p[0] == 'Y' || p[0] == 'y');
    case 'Y': {
        int64_t units = 0;
        std::memcpy(&units, p, 8);
        return BValue::of_number(rt::Decimal::from_units(units));
    }
    case 'B': {
        double v = 0;
        std::memcpy(&v, p, 8);
        try {
            return BValue::of_number(rt::Decimal::from_double(v));
        } catch (const std::exception&) {
            return BValue::of_number(rt::Decimal());
        }
    }
    default: return {};
    }
}

// The text a join compares: numbers by value, other fields without trailing blanks.
std::string br_key_text(const BValue& v) {
    switch (v.type) {
    case BValue::Type::Number: return v.number.text(4);
    case BValue::Type::Date: return v.date.dtos();
    case BValue::Type::Logical: return v.logical ? "T" : "F";
    case BValue::Type::Text: return field_rtrim(v.text);
    default: return {};
    }
}

// A value written into a field of a record, as the table stores it.
void br_put_field(const DbfField& f, const BValue& v, uint8_t* rec) {
    char* p = reinterpret_cast<char*>(rec + f.offset);
    std::string text;
    switch (f.type) {
    case 'N': case 'F': {
        text = v.type == BValue::Type::Number ? v.number.text(f.decimals) : std::string();
        if (int(text.size()) < f.length) text.insert(0, size_t(f.length) - text.size(), ' ');
        break;
    }
    case 'D': text = v.type == BValue::Type::Date ? v.date.dtos() : std::string(); break;
    case 'L': text = v.type == BValue::Type::Logical && v.logical ? "T" : "F"; break;
    case 'C': text = v.type == BValue::Type::Text ? v.text : br_key_text(v); break;
    default: return;  // binary fields stay blank
    }
    text.resize(size_t(f.length), ' ');
    std::memcpy(p, text.data(), size_t(f.length));
}

// Complete=TABLE|FIELDS|KEYS: one source record (blank but for KEYS) per key of TABLE's
// live rows that no kept row holds; in TABLE's order, each key once.
std::vector<std::vector<uint8_t>> br_complete_rows(const BandReportDef::Complete& c, const std::string& folder,
                                                   const DbfTable& source,
                                                   const std::vector<const DbfField*>& key_fields,
                                                   const std::unordered_set<std::string>& kept) {
    std::vector<std::vector<uint8_t>> out;
    const std::string path = find_report_file(folder, c.table + ".DBF");
    if (path.empty()) fail_missing_table(c.table, c.table + ".DBF");
    const std::unique_ptr<DbfTable> t = open_report_table(c.table, path);
    std::vector<const DbfField*> own;
    for (const std::string& f : br_split(c.fields, '+')) {
        const int k = t->fieldIndex(br_trim(f));
        if (k < 0)
            throw PrintError("The table " + c.table + " has no field " + f + ": " + path,
                             "Tabel " + c.table + " tidak memiliki field " + f + ": " + path);
        own.push_back(&t->fields()[size_t(k)]);
    }
    const int hapus = t->fieldIndex("TGL_HAPUS");
    std::vector<uint8_t> buf(size_t(t->recordLength()));
    std::unordered_set<std::string> added;
    const uint32_t n = t->recordCount();
    for (uint32_t r = 1; r <= n; ++r) {
        t->readRecordAhead(r, buf.data());
        if (!live_record(*t, hapus, buf.data())) continue;
        std::string key;
        std::vector<BValue> values;
        for (const DbfField* f : own) {
            values.push_back(br_field_value(f->type, f->length, buf.data() + f->offset));
            key += br_key_text(values.back());
            key += '\x1f';
        }
        if (kept.count(key) || !added.insert(key).second) continue;
        std::vector<uint8_t> rec(size_t(source.recordLength()), uint8_t(' '));
        for (size_t k = 0; k < key_fields.size(); ++k) br_put_field(*key_fields[k], values[k], rec.data());
        out.push_back(std::move(rec));
    }
    return out;
}

// Appends a sort key's value as bytes whose order is the keys' order: an empty
// value before any other, values of different kinds by kind, texts without
// trailing blanks byte by byte, numbers and dates by value; a descending key's
// bytes inverted. Each value's bytes end where they must (a text is closed by
// two zero bytes, a zero byte in it doubled as 0 255), so keys follow each other.
void br_sort_key(std::string& out, const BValue& v, bool descending) {
    const size_t start = out.size();
    out += char(v.type);
    auto big_endian = [&](uint64_t x, int bytes) {
        for (int k = bytes - 1; k >= 0; --k) out += char((x >> (8 * k)) & 0xff);
    };
    switch (v.type) {
    case BValue::Type::Empty: break;
    case BValue::Type::Text: {
        std::string_view t = v.text;
        while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
        for (const char c : t) {
            out += c;
            if (c == '\0') out += char(0xff);
        }
        out += '\0';
        out += '\0';
        break;
    }
    case BValue::Type::Number: big_endian(uint64_t(v.number.units()) ^ (uint64_t(1) << 63), 8); break;
    case BValue::Type::Date: big_endian(uint32_t(v.date.julian()) ^ (uint32_t(1) << 31), 4); break;
    case BValue::Type::Logical: out += char(v.logical ? 1 : 0); break;
    }
    if (descending)
        for (size_t k = start; k < out.size(); ++k) out[k] = char(~static_cast<unsigned char>(out[k]));
}

struct BandMemory {
    size_t sort_keys = size_t(16) << 20;   // the sort keys held before runs go to a work file
    size_t joined_rows = size_t(8) << 20;  // a joined table up to this size is held
};
BandMemory g_band_memory;

}  // namespace

// The rows of a report in print order, as their sorter left them: held in memory
// (the sorter's own bytes, with the place of each row in print order), or sorted
// runs of a work file without a name, merged as they are read. Read from the start
// by any number of readers, each with buffers of its own.
class RowStore {
public:
    RowStore() = default;
    ~RowStore() {
        if (runs_fd_ >= 0) ::close(runs_fd_);
    }
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // The rows as runs of a work file (the store takes the file), each run its rows in
    // order as a key's and a row's lengths (4 bytes each), the key and the row's bytes;
    // read in the order of the keys, merged as they are read (of equal keys the earlier
    // run's row first).
    void take_runs(int fd, std::vector<std::pair<uint64_t, uint64_t>> runs) {
        runs_fd_ = fd;
        runs_ = std::move(runs);
    }
    // The rows held in memory: `bytes` with the place and length of each row in print
    // order (nothing is copied).
    void take_held(std::string bytes, std::vector<std::pair<uint32_t, uint32_t>> order) {
        held_ = std::move(bytes);
        order_ = std::move(order);
    }

    class Reader {
    public:
        explicit Reader(const RowStore& s) : s_(s) {}
        // The next row's bytes (valid until the next call); false at the end.
        bool next(const char*& at, uint32_t& n) {
            if (s_.runs_fd_ < 0) {
                if (held_at_ >= s_.order_.size()) return false;
                const auto [place, length] = s_.order_[held_at_++];
                at = s_.held_.data() + place;
                n = length;
                return true;
            }
            if (!started_) {
                started_ = true;
                runs_.resize(s_.runs_.size());
                for (size_t k = 0; k < runs_.size(); ++k) {
                    runs_[k].fd = s_.runs_fd_;
                    runs_[k].at = s_.runs_[k].first;
                    runs_[k].end = s_.runs_[k].second;
                    if (runs_[k].next()) heap_.push_back(k);
                }
                std::make_heap(heap_.begin(), heap_.end(), Later{runs_});
            } else if (pending_) {  // the run of the row given last moves on
                if (runs_[heap_.back()].next()) std::push_heap(heap_.begin(), heap_.end(), Later{runs_});
                else heap_.pop_back();
            }
            pending_ = false;
            if (heap_.empty()) return false;
            std::pop_heap(heap_.begin(), heap_.end(), Later{runs_});
            const Run& r = runs_[heap_.back()];
            at = r.row.data();
            n = uint32_t(r.row.size());
            pending_ = true;
            return true;
        }

    private:
        // One run read through a buffer of its own.
        struct Run {
            int fd = -1;
            uint64_t at = 0, end = 0;
            std::string buf;
            size_t pos = 0;
            std::string_view key, row;  // in buf, until the next call
            bool need(size_t n) {
                if (buf.size() - pos >= n) return true;
                buf.erase(0, pos);
                pos = 0;
                const size_t want = size_t(std::min<uint64_t>(std::max<size_t>(n, size_t(64) << 10), end - at));
                const size_t old = buf.size();
                buf.resize(old + want);
                if (want > 0 && !tableio::preadAll(fd, buf.data() + old, want, off_t(at)))
                    throw PrintError("The report's rows could not be read back from their work file: " + tableio::sysText(),
                                     "Baris laporan tidak bisa dibaca kembali dari file kerjanya: " + tableio::sysText());
                at += want;
                return buf.size() - pos >= n;
            }
            bool next() {
                if (!need(8)) return false;
                uint32_t klen = 0, rlen = 0;
                std::memcpy(&klen, buf.data() + pos, 4);
                std::memcpy(&rlen, buf.data() + pos + 4, 4);
                pos += 8;
                if (!need(size_t(klen) + rlen)) return false;
                key = std::string_view(buf).substr(pos, klen);
                row = std::string_view(buf).substr(pos + klen, rlen);
                pos += size_t(klen) + rlen;
                return true;
            }
        };
        // The heap's order: the smallest key on top; of equal keys the earlier run's
        // row (the rows came in run order).
        struct Later {
            const std::vector<Run>& r;
            bool operator()(size_t a, size_t b) const {
                const int c = r[a].key.compare(r[b].key);
                return c != 0 ? c > 0 : a > b;
            }
        };

        const RowStore& s_;
        std::vector<Run> runs_;
        std::vector<size_t> heap_;
        bool started_ = false, pending_ = false;
        size_t held_at_ = 0;
    };

private:
    int runs_fd_ = -1;
    std::vector<std::pair<uint64_t, uint64_t>> runs_;
    std::string held_;
    std::vector<std::pair<uint32_t, uint32_t>> order_;
};

namespace {

// The kept rows put in the order of their sort keys, in bounded memory: each row
// comes with its sort key and the bytes the layout reads of it; the rows are held
// up to a budget, and beyond it sorted in runs on a work file without a name. Rows
// of equal keys keep the order they came in. The rows go to a RowStore (in order, or
// as the runs it merges as it is read), so nothing of them stays in memory per row.
class RowSorter {
public:
    explicit RowSorter(size_t budget) : budget_(std::max<size_t>(budget, 4096)) {}
    ~RowSorter() {
        if (fd_ >= 0) ::close(fd_);
    }
    RowSorter(const RowSorter&) = delete;
    RowSorter& operator=(const RowSorter&) = delete;

    void add(std::string_view key, std::string_view row) {
        if (sorted_ && have_last_ && key < std::string_view(last_)) sorted_ = false;
        last_.assign(key);
        have_last_ = true;
        ++count_;
        if (bytes_.capacity() < budget_) bytes_.reserve(budget_);  // grown once, not by doubling
        if (bytes_.size() + key.size() + row.size() + (ents_.size() + 1) * sizeof(Ent) > budget_ && !ents_.empty())
            spill();
        ents_.push_back(Ent{uint32_t(bytes_.size()), uint32_t(key.size()), uint32_t(row.size())});
        bytes_.append(key);
        bytes_.append(row);
    }

    size_t count() const { return count_; }

    // The rows in print order into `out` (each as its length and bytes); the sorter is spent.
    void finish(RowStore& out) {
        if (runs_.empty()) {
            if (!sorted_) sort_batch();
            std::vector<std::pair<uint32_t, uint32_t>> order;
            order.reserve(ents_.size());
            for (const Ent& e : ents_) order.emplace_back(e.at + e.klen, e.rlen);
            std::vector<Ent>().swap(ents_);
            out.take_held(std::move(bytes_), std::move(order));
        } else {
            spill();
            std::vector<Ent>().swap(ents_);
            std::string().swap(bytes_);
            out.take_runs(fd_, std::move(runs_));
            fd_ = -1;
        }
    }

private:
    struct Ent {
        uint32_t at, klen, rlen;
    };
    std::string_view key(const Ent& e) const { return std::string_view(bytes_).substr(e.at, e.klen); }
    std::string_view row(const Ent& e) const { return std::string_view(bytes_).substr(e.at + e.klen, e.rlen); }
    void sort_batch() {
        std::stable_sort(ents_.begin(), ents_.end(), [&](const Ent& a, const Ent& b) { return key(a) < key(b); });
    }
    // The held rows sorted and written as one run: per row its key's and its bytes'
    // lengths, the key and the bytes.
    void spill() {
        if (!sorted_) sort_batch();
        if (fd_ < 0) {
            fd_ = open_print_work_file();
            if (fd_ < 0)
                throw PrintError("The report's rows could not be ordered in a work file: " + tableio::sysText(),
                                 "Baris laporan tidak bisa diurutkan di file kerja: " + tableio::sysText());
        }
        std::string out;
        const uint64_t start = end_;
        auto flush = [&]() {
            if (!tableio::pwriteAll(fd_, out.data(), out.size(), off_t(end_)))
                throw PrintError("The report's rows could not be written to their work file: " + tableio::sysText(),
                                 "Baris laporan tidak bisa ditulis ke file kerjanya: " + tableio::sysText());
            end_ += out.size();
            out.clear();
        };
        for (const Ent& e : ents_) {
            out.append(reinterpret_cast<const char*>(&e.klen), 4);
            out.append(reinterpret_cast<const char*>(&e.rlen), 4);
            out.append(key(e));
            out.append(row(e));
            if (out.size() >= (size_t(1) << 20)) flush();
        }
        flush();
        runs_.push_back({start, end_});
        ents_.clear();
        bytes_.clear();
    }
    size_t budget_;
    size_t count_ = 0;
    std::string bytes_;  // the held rows' keys and bytes, one after the other
    std::vector<Ent> ents_;
    std::string last_;
    bool have_last_ = false, sorted_ = true;
    int fd_ = -1;
    uint64_t end_ = 0;
    std::vector<std::pair<uint64_t, uint64_t>> runs_;  // first byte, end
};

}  // namespace

// The compiled parts of a report that BandData holds (a named namespace: a class with
// linkage holds them).
namespace band_compiled {

struct FieldSlot {
    bool constant = false;
    BValue value;  // constant
    char type = 'C';
    int length = 0, offset = 0;
};

struct AggSlot {
    BandExpr::Op kind = BandExpr::Op::Sum;
    const BandExpr* expr = nullptr;
    int node = -1;  // the argument node (Sum, First)
    int scope = -1;  // group level; -1 the report, -2 the page
};

enum class Place { Plain, Detail, GroupHeader, GroupFooter, PageHeader, PageFooter, ReportHeader, ReportFooter };

struct Segment {
    std::string literal;
    const BandExpr* expr = nullptr;
    int special = 0;  // 1 page number, 2 page count
};

struct CEntry {
    BandEntry::Kind kind = BandEntry::Kind::Text;
    const BandExpr* when = nullptr;
    // flags
    bool bold = false, large = false, small = false, rule_above = false, rule_below = false, double_below = false,
         box = false, wrap = false;
    PageItem::Align align = PageItem::Align::Left;
    bool aligned = false;  // an alignment flag was given
    int indent = 0;
    std::vector<std::pair<int, const BandExpr*>> cells;  // column index, expression
    std::vector<Segment> text;
    double x = 0, y = 0, w = 0, h = 0;  // points
};

struct CBand {
    bool present = false;
    const BandExpr* print = nullptr;
    double height = 0;  // points
    std::vector<CEntry> entries;
};

struct CColumn {
    const BandColumn* def = nullptr;
    std::vector<Segment> caption, caption_english;  // templates
    const BandExpr* value = nullptr;
    const BandExpr* decimals = nullptr;
    bool shown = true;
    int width = 0;  // characters
};

struct CGroup {
    const BandExpr* by = nullptr;
    const BandExpr* new_page = nullptr;
    BandGroup::Order order = BandGroup::Order::Asc;
    CBand header, footer;
    std::vector<Segment> continued;  // the line naming the group on a page it goes on to; empty: none
};

}  // namespace band_compiled

using namespace band_compiled;

namespace {

double br_mm(const std::string& s) {
    try {
        return std::stod(s.empty() ? std::string("0") : s) * 72.0 / 25.4;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

class BandData {
public:
    TemplateDef def;
    bool english = false;
    Date print_date;
    std::string print_time;
    std::string folder;
    std::vector<FieldSlot> fields;
    std::map<std::pair<std::string, std::string>, int> field_index;
    std::vector<BValue> params;
    std::deque<BandExpr> exprs;
    std::vector<AggSlot> aggs;
    std::vector<CColumn> columns;
    std::vector<CGroup> groups;
    CBand report_header, page_header, detail, page_footer, report_footer;
    const BandExpr* title = nullptr;
    std::vector<Segment> title_text;
    const BandExpr* negative = nullptr;
    bool default_decimals_from_head = false;
    // The rows: a combined record is the source's record followed by the row of
    // each joined table. The kept rows are stored in print order, each as the bytes
    // of the combined record that the bands read (`used`: the places of the fields
    // they name, trailing blanks left out), in memory up to a budget and beyond it in
    // a work file; nothing of a row stays in memory.
    size_t record_length = 0;
    std::string source_name, source_path;
    size_t source_length = 0;
    std::vector<std::pair<uint32_t, uint32_t>> used;  // offset, length
    std::shared_ptr<RowStore> rows;
    size_t row_count = 0;

    // The stored bytes of a combined record, and the record made again from them.
    void pack(const uint8_t* rec, std::string& out) const;
    void unpack(const char* at, size_t n, uint8_t* rec) const;

    // Puts the joined tables' rows behind the source's record in `rec`; `at` holds
    // the tables whose rows are read when they are needed.
    struct JoinCursors;
    void fill_joins(uint8_t* rec, JoinCursors& at, bool held_only = false) const;

    // Binds and compiles.
    const BandExpr* compile(const std::string& text, Place place, int group, const std::string& where);
    std::vector<Segment> compile_template(const std::string& text, Place place, int group, const std::string& where);

    // source table and joins
    struct Joined {
        std::string table;
        std::unique_ptr<DbfTable> t;  // open while the rows are selected
        std::string path;
        // A table of a few megabytes is held: its rows by key. A larger one (the
        // journal headers of a year) keeps per live row only the hash of its key and
        // its record number, in that order, and rows are read when they are needed.
        bool held = true;
        std::unordered_map<std::string, std::vector<uint8_t>> rows;
        std::vector<std::pair<uint64_t, uint32_t>> index;
        struct KeyField {
            char type = 'C';
            int length = 0, offset = 0;
        };
        std::vector<KeyField> key_fields;
        uint32_t last_record = 0;
        // The key of a row of the table.
        std::string row_key(const uint8_t* row) const;
        // the parts of the row's key: a field at an offset of the combined record, or a constant
        struct Part {
            bool field = false;
            char type = 'C';
            int length = 0;
            size_t at = 0;
            std::string constant;
        };
        std::vector<Part> own;
        size_t offset = 0, length = 0;
    };
    std::unique_ptr<DbfTable> source;
    std::vector<Joined> joins;

private:
    void bind(BandExpr& e, Place place, int group, const std::string& where, int depth);
    int field_slot(const std::string& table, const std::string& field, const std::string& where);
};

namespace {

[[noreturn]] void br_fail_where(const std::string& where, const std::string& en, const std::string& id) {
    throw PrintError(where + ": " + en, where + ": " + id);
}

}  // namespace

std::string BandData::Joined::row_key(const uint8_t* row) const {
    std::string key;
    for (const KeyField& f : key_fields) {
        key += br_key_text(br_field_value(f.type, f.length, row + f.offset));
        key += '\x1f';
    }
    return key;
}

// The joined tables that are read as rows are needed, each with the last row read.
struct BandData::JoinCursors {
    struct Cursor {
        DbfTable* t = nullptr;
        std::unique_ptr<DbfTable> own;
        uint32_t last = 0;
        std::vector<uint8_t> row;
        // The stored bytes of the last key looked up and what they found: a held
        // row, a record number, or nothing (rows in print order often share a key).
        std::string raw;
        bool looked = false;
        const std::vector<uint8_t>* held = nullptr;
        uint32_t recno = 0;
        // The record whose place of this table holds that row already.
        const uint8_t* filled = nullptr;
        // A held table: the row found for each key's stored bytes met so far (a
        // key's text is made only once for each; cleared past a bound).
        std::unordered_map<std::string, const std::vector<uint8_t>*> found;
    };
    // The records' places of the joined tables were written over.
    void touched() {
        for (Cursor& cur : c) cur.filled = nullptr;
    }
    std::vector<Cursor> c;
    // Over the tables kept open while the rows are selected.
    explicit JoinCursors(const BandData& d) : c(d.joins.size()) {
        for (size_t k = 0; k < d.joins.size(); ++k) c[k].t = d.joins[k].t.get();
    }
    const uint8_t* read(size_t k, uint32_t recno) {
        Cursor& cur = c[k];
        if (cur.last == recno) return cur.row.data();
        cur.row.resize(size_t(cur.t->recordLength()));
        // rows that follow each other are read in blocks, others one by one
        if (recno == cur.last + 1) cur.t->readRecordAhead(recno, cur.row.data());
        else read_report_record(*cur.t, recno, cur.row.data());
        cur.last = recno;
        return cur.row.data();
    }
};

void BandData::pack(const uint8_t* rec, std::string& out) const {
    out.clear();
    for (const auto& [off, len] : used) {
        uint32_t n = len;
        for (uint64_t w; n >= 8; n -= 8) {  // a note is mostly blanks: eight at a time first
            std::memcpy(&w, rec + off + n - 8, 8);
            if (w != 0x2020202020202020ULL) break;
        }
        while (n > 0 && rec[off + n - 1] == ' ') --n;
        out.append(reinterpret_cast<const char*>(&n), 4);
        out.append(reinterpret_cast<const char*>(rec + off), n);
    }
}

void BandData::unpack(const char* at, size_t n, uint8_t* rec) const {
    std::fill(rec, rec + record_length, uint8_t(' '));
    const char* end = at + n;
    for (const auto& [off, len] : used) {
        uint32_t k = 0;
        if (end - at < 4) break;
        std::memcpy(&k, at, 4);
        at += 4;
        k = std::min<uint32_t>({k, len, uint32_t(end - at)});
        std::memcpy(rec + off, at, k);
        at += k;
    }
}

void BandData::fill_joins(uint8_t* rec, JoinCursors& at, bool held_only) const {
    std::string key, raw;
    for (size_t k = 0; k < joins.size(); ++k) {
        const Joined& j = joins[k];
        if (held_only && !j.held) continue;
        JoinCursors::Cursor& cur = at.c[k];
        uint8_t* dst = rec + j.offset;
        raw.clear();
        for (const Joined::Part& part : j.own)
            if (part.field) raw.append(reinterpret_cast<const char*>(rec + part.at), size_t(part.length));
        if (cur.looked && raw == cur.raw && cur.filled == rec) continue;  // the same row is there
        cur.filled = rec;
        if (!cur.looked || raw != cur.raw) {
            cur.raw = raw;
            cur.looked = true;
            cur.held = nullptr;
            cur.recno = 0;
            if (j.held) {
                if (const auto f = cur.found.find(raw); f != cur.found.end()) {
                    cur.held = f->second;
                    if (cur.held) std::copy(cur.held->begin(), cur.held->end(), dst);
                    else std::fill(dst, dst + j.length, uint8_t(' '));
                    continue;
                }
            }
            key.clear();
            for (const Joined::Part& part : j.own) {
                if (part.field) key += br_key_text(br_field_value(part.type, part.length, rec + part.at));
                else key += part.constant;
                key += '\x1f';
            }
            if (j.held) {
                const auto it = j.rows.find(key);
                if (it != j.rows.end()) cur.held = &it->second;
                if (cur.found.size() >= (size_t(1) << 16)) cur.found.clear();
                cur.found.emplace(raw, cur.held);
            } else {
                const uint64_t h = std::hash<std::string_view>()(key);
                auto it = std::lower_bound(j.index.begin(), j.index.end(), std::make_pair(h, uint32_t(0)));
                // the first live row of that key (rows of one hash are in record order)
                for (; it != j.index.end() && it->first == h; ++it)
                    if (j.row_key(at.read(k, it->second)) == key) {
                        cur.recno = it->second;
                        break;
                    }
            }
        }
        if (cur.held) std::copy(cur.held->begin(), cur.held->end(), dst);
        else if (cur.recno) {
            const uint8_t* row = at.read(k, cur.recno);
            std::copy(row, row + j.length, dst);
        } else std::fill(dst, dst + j.length, uint8_t(' '));
    }
}

int BandData::field_slot(const std::string& table_in, const std::string& field, const std::string& where) {
    const std::string src = def.report->source;
    std::string table = table_in.empty() ? src : table_in;
    const auto key = std::make_pair(table, field);
    if (auto it = field_index.find(key); it != field_index.end()) return it->second;
    FieldSlot slot;
    auto from = [&](const DbfTable& t, size_t base) -> bool {
        const int k = t.fieldIndex(field);
        if (k < 0) return false;
        const DbfField& f = t.fields()[size_t(k)];
        slot.type = f.type;
        slot.length = f.length;
        slot.offset = int(base) + f.offset;
        return true;
    };
    bool found = false;
    if (table == src) {
        found = from(*source, 0);
    } else {
        bool joined = false;
        for (const Joined& j : joins)
            if (j.table == table) {
                joined = true;
                found = from(*j.t, j.offset);
            }
        if (!joined) {
            // another table of the folder: its first live row
            const std::string path = find_report_file(folder, table + ".DBF");
            if (path.empty()) br_fail_where(where, "no table " + table, "tidak ada tabel " + table);
            auto t = open_report_table(table, path);
            const int k = t->fieldIndex(field);
            if (k >= 0) {
                found = true;
                slot.constant = true;
                const int hapus = t->fieldIndex("TGL_HAPUS");
                std::vector<uint8_t> buf(size_t(t->recordLength()));
                for (uint32_t r = 1; r <= t->recordCount(); ++r) {
                    t->readRecord(r, buf.data());
                    if (!live_record(*t, hapus, buf.data())) continue;
                    const DbfField& f = t->fields()[size_t(k)];
                    slot.value = br_field_value(f.type, f.length, buf.data() + f.offset);
                    break;
                }
            }
        }
    }
    if (!found) br_fail_where(where, "no field " + table + "." + field, "tidak ada field " + table + "." + field);
    fields.push_back(slot);
    field_index.emplace(key, int(fields.size() - 1));
    return int(fields.size() - 1);
}

void BandData::bind(BandExpr& e, Place place, int group, const std::string& where, int depth) {
    if (depth > 20) br_fail_where(where, "formulas refer to each other", "formula saling merujuk");
    for (BandExpr::Node& n : e.nodes()) {
        switch (n.op) {
        case BandExpr::Op::Field: n.slot = field_slot(n.table, n.name, where); break;
        case BandExpr::Op::Param: {
            int k = -1;
            for (size_t i = 0; i < def.parameters.size(); ++i)
                if (rt::ascii_upper(def.parameters[i].name) == rt::ascii_upper(n.name)) k = int(i);
            if (k < 0) br_fail_where(where, "no parameter " + n.name, "tidak ada parameter " + n.name);
            n.slot = k;
            break;
        }
        case BandExpr::Op::Formula: {
            const TemplateFormula* f = def.formula(n.name);
            if (!f) br_fail_where(where, "no formula " + n.name, "tidak ada formula " + n.name);
            auto sub = std::make_shared<BandExpr>(BandExpr::parse(f->text));
            bind(*sub, place, group, where + " @" + n.name, depth + 1);
            n.formula = sub;
            break;
        }
        case BandExpr::Op::Sum:
        case BandExpr::Op::Count:
        case BandExpr::Op::First: {
            AggSlot a;
            a.kind = n.op;
            a.expr = &e;
            a.node = n.args.empty() ? -1 : n.args[0];
            const bool first = n.op == BandExpr::Op::First;
            switch (place) {
            case Place::Detail:
                if (first) br_fail_where(where, "first() belongs in a footer", "first() hanya di footer");
                a.scope = groups.empty() ? -1 : int(groups.size()) - 1;
                break;
            case Place::GroupFooter: a.scope = group; break;
            case Place::ReportFooter: a.scope = -1; break;
            case Place::PageFooter:
                if (first) br_fail_where(where, "first() belongs in a footer", "first() hanya di footer");
                a.scope = -2;
                break;
            default:
                br_fail_where(where, "sums belong in footers and the detail band",
                              "penjumlahan hanya di footer dan band detail");
            }
            if (!n.table.empty()) {
                if (n.table == "REPORT") a.scope = -1;
                else {
                    int g = -1;
                    for (size_t i = 0; i < def.groups.size(); ++i)
                        if (def.groups[i].name == n.table) g = int(i);
                    if (g < 0) br_fail_where(where, "no group " + n.table, "tidak ada grup " + n.table);
                    a.scope = g;
                }
            }
            aggs.push_back(a);
            n.slot = int(aggs.size() - 1);
            break;
        }
        default: break;
        }
    }
}

const BandExpr* BandData::compile(const std::string& text, Place place, int group, const std::string& where) {
    if (br_trim(text).empty()) return nullptr;
    BandExpr e;
    try {
        e = BandExpr::parse(text);
    } catch (const PrintError& err) {
        throw PrintError(where + ": " + err.english(), where + ": " + err.indonesian());
    }
    exprs.push_back(std::move(e));
    bind(exprs.back(), place, group, where, 0);
    return &exprs.back();
}

std::vector<Segment> BandData::compile_template(const std::string& text, Place place, int group,
                                                const std::string& where) {
    std::vector<Segment> out;
    std::string lit;
    size_t i = 0;
    auto flush = [&]() {
        if (!lit.empty()) out.push_back(Segment{lit, nullptr, 0});
        lit.clear();
    };
    while (i < text.size()) {
        if (text[i] != '{') {
            lit += text[i++];
            continue;
        }
        // the hole's end, braces nested
        size_t j = i + 1;
        int depth = 1;
        while (j < text.size() && depth > 0) {
            if (text[j] == '{') ++depth;
            else if (text[j] == '}') --depth;
            if (depth > 0) ++j;
        }
        if (j >= text.size()) {
            lit += text.substr(i);
            break;
        }
        const std::string inner = text.substr(i + 1, j - i - 1);
        const std::string ui = rt::ascii_upper(br_trim(inner));
        std::string summary;
        bool is_summary = false;
        for (int k = 0; k < kSummaryCount; ++k)
            if (ui == rt::ascii_upper(summary_name(SummaryText(k)))) {
                is_summary = true;
                summary = def.summary[size_t(k)];
            }
        if (is_summary) {
            lit += summary;
        } else if (ui == "PAGE" || ui == "PAGES") {
            flush();
            out.push_back(Segment{{}, nullptr, ui == "PAGE" ? 1 : 2});
        } else if (!inner.empty() && inner[0] == '=') {
            flush();
            out.push_back(Segment{{}, compile(inner.substr(1), place, group, where), 0});
        } else {
            bool ref = !ui.empty();
            for (size_t k = 0; k < ui.size() && ref; ++k) {
                const char c = ui[k];
                if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' ||
                      (k == 0 && (c == '?' || c == '@')) || (c == ' ' && (ui[0] == '?' || ui[0] == '@'))))
                    ref = false;
            }
            if (ref) {
                flush();
                out.push_back(Segment{{}, compile("{" + inner + "}", place, group, where), 0});
            } else {
                lit += text.substr(i, j - i + 1);
            }
        }
        i = j + 1;
    }
    flush();
    return out;
}

namespace {

BValue br_param_value(const TemplateParameter& p) {
    switch (p.kind) {
    case 'N': {
        try {
            if (auto d = rt::Decimal::parse(br_trim(p.value))) return BValue::of_number(*d);
        } catch (const std::exception&) {
        }
        return BValue::of_number(rt::Decimal());
    }
    case 'D': return BValue::of_date(parameter_date(p.value));
    case 'L': return BValue::of_logical(!p.value.empty() && (p.value[0] == 'T' || p.value[0] == 't'));
    default: return BValue::of_text(field_rtrim(p.value));
    }
}

// Evaluation over one combined record.
class RowEnv : public ExprEnv {
public:
    RowEnv(const BandData& d, const std::vector<BValue>* agg_values) : d_(d), aggs_(agg_values) {
        english = d.english;
        print_date = d.print_date;
        print_time = d.print_time;
    }
    // The row whose fields are read from now on (its bytes may have changed too).
    void set(const uint8_t* rec) {
        rec_ = rec;
        ++generation_;
    }
    BValue field(int slot) const override {
        const FieldSlot& f = d_.fields[size_t(slot)];
        if (f.constant) return f.value;
        if (!rec_) return {};
        if (f.type == 'C') return br_field_value(f.type, f.length, rec_ + f.offset);
        // a number, date or logical is read once per row however often it is used,
        // and not again while its bytes stay the same (a joined row's over many rows)
        if (read_.size() != d_.fields.size()) {
            values_.assign(d_.fields.size(), BValue{});
            read_.assign(d_.fields.size(), 0);
            bytes_.assign(d_.fields.size(), std::string());
        }
        if (read_[size_t(slot)] != generation_) {
            std::string& was = bytes_[size_t(slot)];
            const char* at = reinterpret_cast<const char*>(rec_ + f.offset);
            if (read_[size_t(slot)] == 0 || was.compare(0, std::string::npos, at, size_t(f.length)) != 0) {
                values_[size_t(slot)] = br_field_value(f.type, f.length, rec_ + f.offset);
                was.assign(at, size_t(f.length));
            }
            read_[size_t(slot)] = generation_;
        }
        return values_[size_t(slot)];
    }
    BValue parameter(int slot) const override { return d_.params[size_t(slot)]; }
    BValue aggregate(int id) const override { return aggs_ ? (*aggs_)[size_t(id)] : BValue{}; }

private:
    const BandData& d_;
    const std::vector<BValue>* aggs_;
    const uint8_t* rec_ = nullptr;
    uint64_t generation_ = 1;
    mutable std::vector<BValue> values_;
    mutable std::vector<uint64_t> read_;
    mutable std::vector<std::string> bytes_;  // the bytes each value was read from
};

BValue br_eval(const BandExpr* e, const RowEnv& env) { return e ? e->eval(env) : BValue{}; }

void br_flags(CEntry& c, const std::string& flags) {
    std::string word;
    auto apply = [&](const std::string& w) {
        const std::string u = rt::ascii_upper(w);
        if (u.empty()) return;
        if (u == "BOLD") c.bold = true;
        else if (u == "LARGE") c.large = true;
        else if (u == "SMALL") c.small = true;
        else if (u == "LEFT") { c.align = PageItem::Align::Left; c.aligned = true; }
        else if (u == "RIGHT") { c.align = PageItem::Align::Right; c.aligned = true; }
        else if (u == "CENTRE" || u == "CENTER") { c.align = PageItem::Align::Centre; c.aligned = true; }
        else if (u == "RULEABOVE") c.rule_above = true;
        else if (u == "RULEBELOW") c.rule_below = true;
        else if (u == "DOUBLEBELOW") c.double_below = true;
        else if (u == "BOX") c.box = true;
        else if (u == "WRAP") c.wrap = true;
        else if (u.rfind("INDENT=", 0) == 0) c.indent = std::atoi(u.c_str() + 7);
    };
    for (char ch : flags) {
        if (ch == ' ' || ch == '\t' || ch == ',') { apply(word); word.clear(); }
        else word += ch;
    }
    apply(word);
}

Place br_place(BandKind k) {
    switch (k) {
    case BandKind::ReportHeader: return Place::ReportHeader;
    case BandKind::PageHeader: return Place::PageHeader;
    case BandKind::GroupHeader: return Place::GroupHeader;
    case BandKind::Detail: return Place::Detail;
    case BandKind::GroupFooter: return Place::GroupFooter;
    case BandKind::PageFooter: return Place::PageFooter;
    case BandKind::ReportFooter: return Place::ReportFooter;
    }
    return Place::Detail;
}

}  // namespace

namespace {

// ---- load_band_data's steps

// The source table found (in the folder, or at its own location), opened and noted,
// and the folder the other tables are looked for in. The source's path.
std::string bl_open_source(BandData& d, const ReportSource& src) {
    const std::string& srcname = d.def.report->source;
    const TemplateTable* st = d.def.table(srcname);
    if (!st) fail_missing_table(srcname, srcname + ".DBF");
    const std::string location = st->location.empty() ? st->name + ".DBF" : st->location;
    const std::string path = resolve_table_file(src.folder, location);
    if (path.empty()) fail_missing_table(srcname, location);
    d.folder = src.folder;
    if (d.folder.empty()) {
        const size_t slash = path.find_last_of('/');
        d.folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    }
    d.source = open_report_table(srcname, path);
    d.source_name = srcname;
    d.source_path = path;
    d.source_length = size_t(d.source->recordLength());
    d.record_length = d.source_length;
    return path;
}

bool bl_constant_part(const std::string& o) {
    return !o.empty() && (o[0] == '?' || std::isdigit(static_cast<unsigned char>(o[0])) || o[0] == '-');
}

// A part of a join's own key that is the same for every row: a parameter's value
// ("?NAME") or a number.
BandData::Joined::Part bl_join_constant(const TemplateDef& def, const TemplateJoin& j, const std::string& o) {
    BValue v;
    if (o[0] == '?') {
        const TemplateParameter* p = nullptr;
        for (const TemplateParameter& q : def.parameters)
            if (rt::ascii_upper(q.name) == rt::ascii_upper(br_trim(o.substr(1)))) p = &q;
        if (!p)
            throw PrintError("The join of " + j.table + " names no parameter " + o,
                             "Join " + j.table + " menyebut parameter yang tidak ada " + o);
        v = br_param_value(*p);
    } else {
        std::optional<rt::Decimal> n;
        try {
            n = rt::Decimal::parse(o);
        } catch (const std::exception&) {
        }
        if (!n)
            throw PrintError("The join of " + j.table + " names no field " + o,
                             "Join " + j.table + " menyebut field yang tidak ada " + o);
        v = BValue::of_number(*n);
    }
    return BandData::Joined::Part{false, 'C', 0, 0, br_key_text(v)};
}

// A part of a join's own key read from the row: a field of the source, or of a table
// joined before it ("TABLE.FIELD").
BandData::Joined::Part bl_join_field(const BandData& d, const TemplateJoin& j, const std::string& o) {
    const size_t dot = o.find('.');
    const DbfTable* t = d.source.get();
    size_t base = 0;
    std::string fname = o;
    if (dot != std::string::npos) {
        const std::string tn = o.substr(0, dot);
        fname = o.substr(dot + 1);
        t = nullptr;
        if (tn == d.source_name) t = d.source.get();
        for (const BandData::Joined& p : d.joins)
            if (p.table == tn) {
                t = p.t.get();
                base = p.offset;
            }
        if (!t)
            throw PrintError("The join of " + j.table + " names a table not joined before: " + tn,
                             "Join " + j.table + " menyebut tabel yang belum di-join: " + tn);
    }
    const int k = t->fieldIndex(fname);
    if (k < 0)
        throw PrintError("The join of " + j.table + " names no field " + o,
                         "Join " + j.table + " menyebut field yang tidak ada " + o);
    const DbfField& kf = t->fields()[size_t(k)];
    return BandData::Joined::Part{true, kf.type, kf.length, base + size_t(kf.offset), {}};
}

// A joined table's live rows, read once in blocks (a year's journal headers are
// hundreds of megabytes, most of it their notes): held by key when they fit the memory
// bound, else noted by the hash of their key and read again when laid out.
void bl_read_join_rows(BandData::Joined& jd) {
    jd.held = uint64_t(jd.t->recordCount()) * jd.length <= g_band_memory.joined_rows;
    const int jhapus = jd.t->fieldIndex("TGL_HAPUS");
    jd.t->scanRecords(1, jd.t->recordCount(), [&](uint32_t first, const uint8_t* block, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* rec = block + size_t(i) * jd.length;
            if (!live_record(*jd.t, jhapus, rec)) continue;
            const uint32_t r = first + i;
            std::string key = jd.row_key(rec);
            if (jd.held) {
                jd.rows.try_emplace(std::move(key), rec, rec + jd.length);
            } else {
                jd.index.emplace_back(std::hash<std::string_view>()(key), r);
                jd.last_record = r;
            }
        }
        return true;
    });
    std::sort(jd.index.begin(), jd.index.end());
    jd.index.shrink_to_fit();
}

// One joined table: opened ("ALIAS=TABLE" joins a table a second time under another
// name), its own key and the key fields it is found by, its rows read.
BandData::Joined bl_join(const BandData& d, const TemplateJoin& j) {
    BandData::Joined jd;
    const size_t eq = j.table.find('=');
    jd.table = eq == std::string::npos ? j.table : br_trim(j.table.substr(0, eq));
    const std::string file = eq == std::string::npos ? j.table : br_trim(j.table.substr(eq + 1));
    const std::string jpath = find_report_file(d.folder, file + ".DBF");
    if (jpath.empty()) fail_missing_table(file, file + ".DBF");
    jd.t = open_report_table(file, jpath);
    const std::vector<std::string> own = br_split(j.field, '+');
    const std::vector<std::string> keys = br_split(j.key, '+');
    if (own.size() != keys.size())
        throw PrintError("The join of " + j.table + " has keys of different lengths.",
                         "Join " + j.table + " memiliki kunci berbeda panjang.");
    for (const std::string& o : own)
        jd.own.push_back(bl_constant_part(o) ? bl_join_constant(d.def, j, o) : bl_join_field(d, j, o));
    for (const std::string& k : keys) {
        const int f = jd.t->fieldIndex(k);
        if (f < 0)
            throw PrintError("The table " + j.table + " has no field " + k + ": " + jpath,
                             "Tabel " + j.table + " tidak memiliki field " + k + ": " + jpath);
        const DbfField& df = jd.t->fields()[size_t(f)];
        jd.key_fields.push_back(BandData::Joined::KeyField{df.type, df.length, df.offset});
    }
    jd.path = jpath;
    jd.length = size_t(jd.t->recordLength());
    bl_read_join_rows(jd);
    return jd;
}

// The joined tables, each placed after the source (and the tables before it) in the
// combined record.
void bl_read_joins(BandData& d) {
    const TemplateTable* st = d.def.table(d.source_name);
    for (const TemplateJoin& j : st->joins) {
        BandData::Joined jd = bl_join(d, j);
        jd.offset = d.record_length;
        d.record_length += jd.length;
        d.joins.push_back(std::move(jd));
    }
}

void bl_compile_groups(BandData& d) {
    const TemplateDef& def = d.def;
    for (const BandGroup& g : def.groups) {
        CGroup cg;
        cg.order = g.order;
        d.groups.push_back(std::move(cg));
    }
    for (size_t g = 0; g < def.groups.size(); ++g) {
        d.groups[g].by = d.compile(def.groups[g].by, Place::Plain, -1, "[Group " + def.groups[g].name + "] By");
        d.groups[g].new_page =
            d.compile(def.groups[g].new_page, Place::Plain, -1, "[Group " + def.groups[g].name + "] NewPage");
        d.groups[g].continued = d.compile_template(def.groups[g].continued, Place::GroupHeader, int(g),
                                                   "[Group " + def.groups[g].name + "] Continued");
    }
}

int bl_default_width(ColumnKind kind) {
    switch (kind) {
    case ColumnKind::Amount: return 17;
    case ColumnKind::Number: return 10;
    case ColumnKind::Date: return 10;
    case ColumnKind::LongDate: return 18;
    case ColumnKind::Account: return 8;
    case ColumnKind::Logical: return 5;
    case ColumnKind::Text: return 20;
    }
    return 20;
}

// The columns: value, decimals (an amount without its own takes the base currency's
// of the head table when the folder has one), captions, whether shown, width.
void bl_compile_columns(BandData& d) {
    d.default_decimals_from_head = !find_report_file(d.folder, "GLKONTRO.DBF").empty();
    const BandExpr* head_decimals =
        d.default_decimals_from_head ? d.compile("{GLKONTRO.MU_DASAR_D}", Place::Plain, -1, "[Report]") : nullptr;
    for (const BandColumn& c : d.def.columns) {
        CColumn cc;
        cc.def = &c;
        const std::string where = "[Column " + c.name + "]";
        cc.value = d.compile(c.value.empty() ? "{" + c.name + "}" : c.value, Place::Detail, -1, where + " Value");
        cc.decimals = d.compile(c.decimals, Place::Plain, -1, where + " Decimals");
        cc.caption = d.compile_template(c.caption, Place::Plain, -1, where + " Caption");
        cc.caption_english = d.compile_template(c.caption_english, Place::Plain, -1, where + " Caption");
        if (!cc.decimals && c.kind == ColumnKind::Amount) cc.decimals = head_decimals;
        if (!c.show.empty()) {
            RowEnv env(d, nullptr);
            cc.shown = br_eval(d.compile(c.show, Place::Plain, -1, where + " Show"), env).truth();
        }
        cc.width = c.width == 0 ? bl_default_width(c.kind) : c.width;
        d.columns.push_back(cc);
    }
}

void bl_compile_band(BandData& d, const Band& b, CBand& out, int group) {
    const Place place = br_place(b.kind);
    const std::string where =
        std::string("[Band ") + band_kind_name(b.kind) + (b.group.empty() ? "" : " " + b.group) + "]";
    auto column_index = [&](const std::string& n) {
        for (size_t k = 0; k < d.def.columns.size(); ++k)
            if (d.def.columns[k].name == n) return int(k);
        return -1;
    };
    out.present = true;
    out.print = d.compile(b.print, Place::Plain, -1, where + " Print");
    out.height = b.height.empty() ? 0 : br_mm(b.height);
    for (const BandEntry& e : b.entries) {
        CEntry c;
        c.kind = e.kind;
        c.when = d.compile(e.when, place, group, where + " When");
        br_flags(c, e.flags);
        for (const auto& [col, expr] : e.cells)
            c.cells.emplace_back(column_index(col), d.compile(expr, place, group, where + " " + col));
        if (e.kind != BandEntry::Kind::Cells) c.text = d.compile_template(e.text, place, group, where);
        if (e.kind == BandEntry::Kind::Item) {
            c.x = br_mm(e.x);
            c.y = br_mm(e.y);
            c.w = br_mm(e.w);
            c.h = br_mm(e.h);
        }
        out.entries.push_back(std::move(c));
    }
}

// The bands in their places (a list without a detail band prints every column's
// value), the title and the negative-amount switch.
void bl_compile_bands(BandData& d) {
    const TemplateDef& def = d.def;
    for (const Band& b : def.bands) {
        int g = -1;
        for (size_t i = 0; i < def.groups.size(); ++i)
            if (def.groups[i].name == b.group) g = int(i);
        switch (b.kind) {
        case BandKind::ReportHeader: bl_compile_band(d, b, d.report_header, -1); break;
        case BandKind::PageHeader: bl_compile_band(d, b, d.page_header, -1); break;
        case BandKind::Detail: bl_compile_band(d, b, d.detail, -1); break;
        case BandKind::PageFooter: bl_compile_band(d, b, d.page_footer, -1); break;
        case BandKind::ReportFooter: bl_compile_band(d, b, d.report_footer, -1); break;
        case BandKind::GroupHeader: bl_compile_band(d, b, d.groups[size_t(g)].header, g); break;
        case BandKind::GroupFooter: bl_compile_band(d, b, d.groups[size_t(g)].footer, g); break;
        }
    }
    if (!d.detail.present && !def.report->form) {
        d.detail.present = true;
        CEntry c;
        c.kind = BandEntry::Kind::Cells;
        for (size_t k = 0; k < d.columns.size(); ++k) c.cells.emplace_back(int(k), d.columns[k].value);
        d.detail.entries.push_back(std::move(c));
    }
    if (!def.report->title.empty())
        d.title_text = d.compile_template(def.report->title, Place::ReportHeader, -1, "[Report] Title");
    d.negative = d.compile(def.report->negative, Place::Plain, -1, "[Report] Negative");
}

// What decides which rows print and in what order.
struct BlRowRules {
    const BandExpr* filter = nullptr;
    bool suppress_zero = false;
    std::vector<const BandExpr*> amounts;  // the shown amounts that must not all be zero
    std::vector<const BandExpr*> sort;     // the ordered groups' keys, then the report's sort
    std::vector<bool> descending;
};

BlRowRules bl_row_rules(BandData& d) {
    BlRowRules rules;
    rules.filter = d.compile(d.def.report->filter, Place::Plain, -1, "[Report] Filter");
    const BandExpr* suppress = d.compile(d.def.report->suppress_zero, Place::Plain, -1, "[Report] SuppressZero");
    for (const CGroup& g : d.groups)
        if (g.order != BandGroup::Order::None) {
            rules.sort.push_back(g.by);
            rules.descending.push_back(g.order == BandGroup::Order::Desc);
        }
    for (const BandReportDef::SortKey& k : d.def.report->sort) {
        rules.sort.push_back(d.compile(k.expr, Place::Plain, -1, "[Report] Sort"));
        rules.descending.push_back(k.descending);
    }
    RowEnv plain(d, nullptr);
    rules.suppress_zero = br_eval(suppress, plain).truth();
    for (const CColumn& c : d.columns)
        if (c.shown && c.def->kind == ColumnKind::Amount) rules.amounts.push_back(c.value);
    return rules;
}

// The selection of the print request over the combined record: each of its fields
// found in the source, in a joined table, or as the linked-ID field of another "GL"
// table's ID.
class BlSelection {
public:
    BlSelection(const BandData& d, const std::string& text) : selection_(SelectionFormula::parse(text)) {
        for (const FieldRef& r : selection_.references()) {
            const auto place = find(d, r);
            fields_.push_back(place);
            if (place.second) any_known_ = true;
        }
    }
    bool keeps(const uint8_t* rec) const {
        if (!any_known_) return true;
        const auto& refs = selection_.references();
        return selection_.matches_known([&](const FieldRef& fr) -> std::optional<Value> {
            for (size_t k = 0; k < refs.size(); ++k)
                if (refs[k] == fr) {
                    const auto [base, f] = fields_[k];
                    if (!f) return std::nullopt;
                    const BValue v = br_field_value(f->type, f->length, rec + base + f->offset);
                    switch (v.type) {
                    case BValue::Type::Text: return Value(v.text);
                    case BValue::Type::Number: return Value(v.number.to_double());
                    case BValue::Type::Date: return Value(v.date);
                    case BValue::Type::Logical: return Value(v.logical);
                    default: return Value(Date());
                    }
                }
            return std::nullopt;
        });
    }

private:
    static std::pair<int, const DbfField*> find(const BandData& d, const FieldRef& r) {
        if (r.table == d.source_name) {
            const int k = d.source->fieldIndex(r.field);
            return {0, k >= 0 ? &d.source->fields()[size_t(k)] : nullptr};
        }
        for (const BandData::Joined& j : d.joins)
            if (j.table == r.table) {
                const int k = j.t->fieldIndex(r.field);
                if (k >= 0) return {int(j.offset), &j.t->fields()[size_t(k)]};
            }
        if (r.field == "ID" && r.table.size() > 2 && r.table.compare(0, 2, "GL") == 0) {
            const int k = d.source->fieldIndex(r.table.substr(2) + "_ID");
            if (k >= 0) return {0, &d.source->fields()[size_t(k)]};
        }
        return {0, nullptr};
    }

    SelectionFormula selection_;
    std::vector<std::pair<int, const DbfField*>> fields_;  // base offset, field
    bool any_known_ = false;
};

// The places of the combined record the bands read, overlapping ones merged (of a held
// joined table's row, found again as the rows are laid out, only the fields its key is
// made of are stored).
void bl_note_used_places(BandData& d) {
    auto in_held = [&](size_t at) {
        for (const BandData::Joined& j : d.joins)
            if (j.held && at >= j.offset && at < j.offset + j.length) return true;
        return false;
    };
    std::vector<std::pair<uint32_t, uint32_t>> places;
    for (const FieldSlot& f : d.fields)
        if (!f.constant && f.length > 0 && !in_held(size_t(f.offset)))
            places.emplace_back(uint32_t(f.offset), uint32_t(f.length));
    for (const BandData::Joined& j : d.joins)
        if (j.held)
            for (const BandData::Joined::Part& part : j.own)
                if (part.field && part.length > 0 && !in_held(part.at))
                    places.emplace_back(uint32_t(part.at), uint32_t(part.length));
    std::sort(places.begin(), places.end());
    for (const auto& [off, len] : places) {
        if (!d.used.empty() && off < d.used.back().first + d.used.back().second) {
            auto& last = d.used.back();
            last.second = std::max(last.second, off + len - last.first);
        } else {
            d.used.emplace_back(off, len);
        }
    }
}

// Complete=: the source's fields a kept row's key is made of.
std::vector<const DbfField*> bl_complete_keys(const BandData& d) {
    std::vector<const DbfField*> out;
    const BandReportDef::Complete& c = d.def.report->complete;
    if (c.table.empty()) return out;
    for (const std::string& k : br_split(c.keys, '+')) {
        const int f = d.source->fieldIndex(br_trim(k));
        if (f < 0)
            throw PrintError("The table " + d.source_name + " has no field " + k + ": " + d.source_path,
                             "Tabel " + d.source_name + " tidak memiliki field " + k + ": " + d.source_path);
        out.push_back(&d.source->fields()[size_t(f)]);
    }
    return out;
}

// Whether a combined record prints: of the user's accounts, selected by the request,
// through the filter, and not all its amounts zero when zeros are suppressed.
class BlRowTest {
public:
    BlRowTest(const BandData& d, const ReportSource& src, const BlRowRules& rules)
        : rules_(rules), selection_(d, src.selection), allowed_(src.accounts.begin(), src.accounts.end()) {
        const int k = src.accounts.empty() ? -1 : d.source->fieldIndex(d.source_name == "GLPERKIR" ? "ID" : "PERKIR_ID");
        if (k >= 0) account_ = &d.source->fields()[size_t(k)];
    }
    bool account_allowed(const uint8_t* rec) const {
        if (!account_) return true;
        const double id = fieldcodec::parseNumber(reinterpret_cast<const char*>(rec + account_->offset), account_->length);
        return allowed_.count((long long)id) > 0;
    }
    // After the joined rows are filled in.
    bool keeps(const uint8_t* rec, RowEnv& env) const {
        if (!selection_.keeps(rec)) return false;
        env.set(rec);
        if (rules_.filter && !rules_.filter->eval(env).truth()) return false;
        if (!rules_.suppress_zero || rules_.amounts.empty()) return true;
        for (const BandExpr* a : rules_.amounts)
            if (!br_eval(a, env).as_number().round(4).is_zero()) return true;
        return false;
    }

private:
    const BlRowRules& rules_;
    BlSelection selection_;
    std::unordered_set<long long> allowed_;
    const DbfField* account_ = nullptr;
};

// The rows that print, in print order: the live rows of the source, then the rows
// Complete= adds for the keys no kept row has, each with its joined rows, tested, and
// kept with its sort key (as bytes in sort order, only while the rows are ordered).
void bl_select_rows(BandData& d, const ReportSource& src, const BlRowRules& rules) {
    const BlRowTest test(d, src, rules);
    const std::vector<const DbfField*> complete_keys = bl_complete_keys(d);
    const int hapus = d.source->fieldIndex("TGL_HAPUS");
    std::vector<uint8_t> buf(d.record_length, uint8_t(' '));
    const uint32_t n = d.source->recordCount();
    BandData::JoinCursors cursors(d);
    const size_t nkeys = rules.sort.size();
    RowSorter sorter(g_band_memory.sort_keys);
    std::string sort_key, packed;
    RowEnv env(d, nullptr);
    std::unordered_set<std::string> kept_keys;
    std::vector<std::vector<uint8_t>> added;
    bool added_made = complete_keys.empty();
    for (uint32_t r = 1;; ++r) {
        if (r <= n) {
            d.source->readRecordAhead(r, buf.data());
            if (!live_record(*d.source, hapus, buf.data())) continue;
        } else {
            if (!added_made) {
                added = br_complete_rows(d.def.report->complete, d.folder, *d.source, complete_keys, kept_keys);
                added_made = true;
            }
            if (r - n > added.size()) break;
            const std::vector<uint8_t>& a = added[r - n - 1];
            std::copy(a.begin(), a.end(), buf.begin());
        }
        if (!test.account_allowed(buf.data())) continue;
        d.fill_joins(buf.data(), cursors);
        if (!test.keeps(buf.data(), env)) continue;
        if (nkeys > 0) {
            sort_key.clear();
            for (size_t k = 0; k < nkeys; ++k) br_sort_key(sort_key, br_eval(rules.sort[k], env), rules.descending[k]);
        }
        if (!complete_keys.empty()) {
            std::string key;
            for (const DbfField* f : complete_keys) {
                key += br_key_text(br_field_value(f->type, f->length, buf.data() + f->offset));
                key += '\x1f';
            }
            kept_keys.insert(std::move(key));
        }
        d.pack(buf.data(), packed);
        sorter.add(nkeys > 0 ? std::string_view(sort_key) : std::string_view(), packed);
    }
    d.row_count = sorter.count();
    d.rows = std::make_shared<RowStore>();
    sorter.finish(*d.rows);
}

}  // namespace

std::shared_ptr<const BandData> load_band_data(const ReportSource& src) {
    auto d = std::make_shared<BandData>();
    d->def = src.def;
    if (!d->def.report) throw PrintError("The report has no banded layout.", "Laporan tidak memiliki tata letak band.");
    d->english = src.english;
    // The time of printing, as the page head's print date.
    d->print_date = src.print_date.empty() ? Date::today() : src.print_date;
    d->print_time = src.print_time.empty() ? QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString()
                                           : src.print_time;
    bl_open_source(*d, src);
    bl_read_joins(*d);
    for (const TemplateParameter& p : d->def.parameters) d->params.push_back(br_param_value(p));
    // what the bands use, compiled (each field it reads gets its place)
    bl_compile_groups(*d);
    bl_compile_columns(*d);
    bl_compile_bands(*d);
    const BlRowRules rules = bl_row_rules(*d);
    bl_note_used_places(*d);
    bl_select_rows(*d, src, rules);
    // The tables are let go (the rows are kept as they were selected), so that a
    // preview left open never keeps the next run from writing the report folder.
    d->source.reset();
    for (BandData::Joined& j : d->joins) j.t.reset();
    return d;
}

// ---- planning the pages ----

namespace {

// The rows of the report in print order, as they were selected.
class RowReader {
public:
    explicit RowReader(const BandData& d) : d_(d) {
        if (d.rows) reader_ = std::make_unique<RowStore::Reader>(*d.rows);
    }
    // Reads the next row's combined record into `rec` (BandData::record_length bytes).
    void read(size_t, uint8_t* rec) {
        const char* at = nullptr;
        uint32_t n = 0;
        if (!reader_ || !reader_->next(at, n))
            throw PrintError("The report's rows ended early.", "Baris laporan berakhir terlalu cepat.");
        d_.unpack(at, n, rec);
        joins_.touched();
        d_.fill_joins(rec, joins_, true);
    }

private:
    const BandData& d_;
    std::unique_ptr<RowStore::Reader> reader_;
    BandData::JoinCursors joins_{d_};
};

// The units a heading wraps by: its words, a part in parentheses kept whole when it
// fits the line ("Saldo Awal" over "(MU Dasar)").
std::vector<std::string> heading_units(const std::string& text, int chars) {
    std::vector<std::string> words;
    for (size_t at = 0; at < text.size();) {
        while (at < text.size() && text[at] == ' ') ++at;
        const size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end;
    }
    std::vector<std::string> units;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i].front() == '(' && words[i].back() != ')') {
            size_t j = i;
            std::string group = words[i];
            while (j + 1 < words.size() && group.back() != ')') group += ' ' + words[++j];
            if (group.back() == ')' && int(group.size()) <= chars) {
                units.push_back(std::move(group));
                i = j;
                continue;
            }
        }
        units.push_back(words[i]);
    }
    return units;
}

int heading_longest_word(const std::string& text) {
    int longest = 0;
    for (const std::string& w : heading_units(text, 0)) longest = std::max(longest, int(w.size()));
    return longest;
}

// A column heading in lines of at most `chars` characters, broken between words only
// (the column is as wide as its longest word); an empty heading is one empty line.
std::vector<std::string> heading_wrap(const std::string& text, int chars) {
    std::vector<std::string> lines;
    for (std::string& u : heading_units(text, chars)) {
        if (!lines.empty() && int(lines.back().size() + 1 + u.size()) <= chars) lines.back() += ' ' + u;
        else lines.push_back(std::move(u));
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

class Planner {
public:
    Planner(const BandData& d, const PageSetup& setup, const ReportData& head,
            const std::function<void(std::vector<PageItem>&&)>& sink)
        : d_(d), head_(head), setup_(setup), sink_(sink), agg_values_(d.aggs.size()), env_(d, &agg_values_) {}

    BandPages run();

private:
    struct Block {
        double height = 0;
        std::vector<PageItem> items;  // y from the block's top
    };

    const BandData& d_;
    const ReportData& head_;
    PageSetup setup_;
    const std::function<void(std::vector<PageItem>&&)>& sink_;
    std::vector<BValue> agg_values_;
    std::vector<BValue> cell_values_;  // a line's cells, reused
    std::vector<rt::Decimal> sums_;
    std::vector<long long> counts_;
    std::vector<bool> first_set_;
    RowEnv env_;
    const uint8_t* last_row_ = nullptr;

    // geometry
    QRectF body_;
    double font_ = 8, cw_ = 4.8, lh_ = 10;
    std::vector<double> col_x_, col_w_;  // by column index (shown ones)
    bool parentheses_ = false;

    // pages: the one being laid out
    BandPages out_;
    std::vector<PageItem> page_;
    double y_ = 0, bottom_ = 0, footer_h_ = 0;
    int slot_ = 0, slots_ = 1;
    bool page_open_ = false;
    bool slot_used_ = false;

    void geometry();
    std::string format(const CColumn& c, const BValue& v);
    std::string seg_text(const std::vector<Segment>& segs);
    std::string caption_text(const CColumn& c) {
        return seg_text(d_.english && !c.caption_english.empty() ? c.caption_english : c.caption);
    }
    Block render(const CBand& b);
    void entry_items(const CEntry& e, Block& blk);
    void start_page();
    void standard_heading();
    void no_records_line();
    void finish_page();
    void place(Block&& b);
    void new_form();
    void band(const CBand& b) {
        if (!b.present) return;
        if (b.print && !b.print->eval(env_).truth()) return;
        place(render(b));
    }

    // Keep rules of a list: a group's headings stay with its first line (or, without
    // lines, with its totals), a group's totals with its last line, the report's total
    // with the last group's; a group that goes on onto a new page is named there by its
    // continuation line. The bands wait in `held_` only until the band after them is
    // known: the headings of the groups that begin with a row's line, or a row's line
    // with the totals after it, a few bands whatever the rows. A set of bands taller
    // than a page breaks where it must, as any band does.
    struct Held {
        Block blk;
        size_t open = 0;                // the groups (outermost first) that go on through the band
        bool line = false;              // a row's line
        std::vector<uint8_t> page_row;  // its record, for the page's sums where the line lands
    };
    std::vector<Held> held_;
    bool keep_ = false;       // lists keep; forms place every band at once
    // A form of groups (the voucher: one journal a form) that runs onto a further page
    // (or form slot) goes on there under its head again, with its amounts carried from
    // the page before and brought forward, and every page of it says "Halaman x dari y".
    bool form_groups_ = false;  // a form whose outermost group is one form
    bool form_open_ = false;    // such a form is being laid out: its head placed, its totals not yet
    bool closing_ = false;      // the band being placed ends the form (its outermost group's footer)
    bool in_line_ = false;      // the band being placed is a row's line, its amounts in the sums already
    std::vector<rt::Decimal> before_line_;  // the sums before that row
    std::vector<long long> before_counts_;
    long long form_no_ = -1;  // the form being laid out, from 0
    int form_part_ = 1;       // its page (form slot) being laid out, from 1
    // what a band other than the form's last keeps free at the slot's foot: the carried
    // line and the page line
    double form_reserve() const { return form_open_ && !closing_ ? 2 * lh_ : 0; }
    void continue_form();
    Block carried_block(bool brought);
    bool page_sums_ = false;  // the page footer sums the page's rows
    double fresh_room_ = 0;   // the body's height under a page's heading
    const uint8_t* cur_ = nullptr;  // the row the bands are read for
    void at_row(const uint8_t* rec) {
        cur_ = rec;
        env_.set(rec);
    }
    Block band_block(const CBand& b) {
        if (!b.present || (b.print && !b.print->eval(env_).truth())) return {};
        return render(b);
    }
    void hold(Block&& b, size_t open, bool line, const uint8_t* rec);
    void flush_held();
    void put(Held&& h);
    void break_page(size_t open);
    double continued_height(size_t open) const;
    void accumulate(const uint8_t* rec, bool page_only);
    void reset(int from_level);
    void refresh_values();
    double points_of(const CEntry& e) const { return font_ * (e.large ? 1.4 : e.small ? 0.8 : 1.0); }
};

void Planner::geometry() {
    QSizeF size = setup_.page_size.size(QPageSize::Point);
    const BandReportDef& r = *d_.def.report;
    double f0 = 8, floor = 6.5;
    try { f0 = std::stod(r.font_points); } catch (...) {}
    try { floor = std::stod(r.min_font_points); } catch (...) {}
    if (f0 <= 0) f0 = 8;
    if (floor <= 0 || floor > f0) floor = f0;
    std::vector<int> widths;
    std::vector<int> shown;
    int wrap_col = -1, wrap_floor = 0;
    // Column headings keep the body's font: they wrap at word boundaries, and a column is
    // at least as wide as the longest word of its heading.
    const bool headings = r.captions && !r.form;
    std::vector<std::string> caps(d_.columns.size());
    for (size_t k = 0; k < d_.columns.size(); ++k) {
        if (!d_.columns[k].shown) continue;
        shown.push_back(int(k));
        int width = d_.columns[k].width, word = 0;
        if (headings) {
            caps[k] = caption_text(d_.columns[k]);
            word = heading_longest_word(caps[k]);
            width = std::max(width, word);
        }
        widths.push_back(width);
        if (d_.columns[k].def->wrap && wrap_col < 0) {
            wrap_col = int(widths.size() - 1);
            wrap_floor = word;  // a wrapping column narrows no further than its heading's longest word
        }
    }
    const int gap = 2;
    auto total = [&](const std::vector<int>& w) {
        int t = 0;
        for (int x : w) t += x;
        return t + gap * std::max(0, int(w.size()) - 1);
    };
    Orientation orient = setup_.orientation;
    std::vector<int> final_w = widths;
    double font = f0;
    auto body_width = [&](Orientation o) {
        QSizeF s = size;
        if (o == Orientation::Landscape) s.transpose();
        return s.width() - setup_.left_margin / 2.0 - setup_.right_margin / 2.0;
    };
    auto try_fit = [&](Orientation o) -> bool {
        const double bw = body_width(o);
        std::vector<int> w = widths;
        if (total(w) * 0.6 * f0 <= bw + 1e-6) { final_w = w; font = f0; return true; }
        if (wrap_col >= 0) {
            const int over = total(w) - int(std::floor(bw / (0.6 * f0)));
            w[size_t(wrap_col)] =
                std::max({std::min(12, widths[size_t(wrap_col)]), wrap_floor, widths[size_t(wrap_col)] - over});
            if (total(w) * 0.6 * f0 <= bw + 1e-6) { final_w = w; font = f0; return true; }
        }
        const double f = bw / (0.6 * total(w));
        if (f >= floor) { final_w = w; font = std::min(f0, f); return true; }
        final_w = w;
        return false;
    };
    if (!shown.empty() && !try_fit(orient)) {
        if (orient == Orientation::Portrait && try_fit(Orientation::Landscape)) {
            orient = Orientation::Landscape;
        } else {
            if (orient == Orientation::Portrait) orient = Orientation::Landscape;
            try_fit(orient);
            font = body_width(orient) / (0.6 * total(final_w));
        }
    }
    if (orient == Orientation::Landscape) size.transpose();
    out_.orientation = orient;
    setup_.orientation = orient;
    font_ = font;
    cw_ = 0.6 * font_;
    lh_ = 1.25 * font_;
    out_.font_points = font_;
    const double top = setup_.top_margin / 2.0, left = setup_.left_margin / 2.0;
    const double right = setup_.right_margin / 2.0, bottom = setup_.bottom_margin / 2.0;
    body_ = QRectF(left, top, size.width() - left - right, size.height() - top - bottom);
    if (body_.width() < 20 * 4.8 || body_.height() < 6 * lh_)
        throw PrintError("The page margins leave no room for the report.",
                         "Margin halaman tidak menyisakan tempat untuk laporan.");
    col_x_.assign(d_.columns.size(), -1);
    col_w_.assign(d_.columns.size(), 0);
    double x = body_.left();
    for (size_t i = 0; i < shown.size(); ++i) {
        col_x_[size_t(shown[i])] = x;
        col_w_[size_t(shown[i])] = final_w[i] * cw_;
        x += (final_w[i] + gap) * cw_;
    }
    parentheses_ = false;
    if (d_.negative) {
        RowEnv env(d_, nullptr);
        const BValue v = d_.negative->eval(env);
        parentheses_ = v.type == BValue::Type::Logical ? v.logical
                       : v.type == BValue::Type::Text ? (!br_trim(v.text).empty() && br_trim(v.text)[0] == '(')
                                                      : false;
    }
    slots_ = d_.def.report->form ? std::max(1, d_.def.forms_per_page) : 1;
}

std::string Planner::format(const CColumn& c, const BValue& v) {
    const BandColumn& def = *c.def;
    switch (def.kind) {
    case ColumnKind::Amount:
    case ColumnKind::Number: {
        if (v.type == BValue::Type::Empty) return {};
        if (v.type == BValue::Type::Text) return field_rtrim(v.text);
        int dec = def.kind == ColumnKind::Amount ? 2 : 0;
        if (c.decimals) dec = int(c.decimals->eval(env_).as_number().units() / rt::Decimal::kScale);
        dec = std::clamp(dec, 0, 4);
        const rt::Decimal n = v.as_number();
        if (def.zero && n.round(dec).is_zero()) return *def.zero;
        return format_amount(n, dec, d_.english, def.kind == ColumnKind::Amount && parentheses_);
    }
    case ColumnKind::Date: return v.type == BValue::Type::Date ? rt::dtoc(v.date) : value_text(v, d_.english);
    case ColumnKind::LongDate:
        return v.type == BValue::Type::Date ? long_date_text(v.date, d_.english) : value_text(v, d_.english);
    case ColumnKind::Account: return account_code_text(value_text(v, d_.english));
    case ColumnKind::Logical:
    case ColumnKind::Text: break;
    }
    return value_text(v, d_.english);
}

std::string Planner::seg_text(const std::vector<Segment>& segs) {
    std::string out;
    for (const Segment& s : segs) {
        if (s.special == 1) out += "\x01P";
        else if (s.special == 2) out += "\x01N";
        else if (s.expr) {
            const BValue v = s.expr->eval(env_);
            if (v.type == BValue::Type::Number) {
                int dec = 0;
                const std::string plain = value_text(v, d_.english);
                const size_t point = plain.find('.');
                if (point != std::string::npos) dec = int(plain.size() - point - 1);
                out += format_amount(v.number, dec, d_.english, false);
            } else {
                out += value_text(v, d_.english);
            }
        } else out += s.literal;
    }
    return out;
}

// Splits a text into lines of at most `chars` characters at blanks.
std::vector<std::string> br_wrap(const std::string& text, int chars) {
    std::vector<std::string> out;
    chars = std::max(chars, 1);
    std::string rest = field_rtrim(text);
    while (int(rest.size()) > chars) {
        size_t cut = rest.rfind(' ', size_t(chars));
        if (cut == std::string::npos || cut == 0) cut = size_t(chars);
        out.push_back(field_rtrim(rest.substr(0, cut)));
        size_t next = cut;
        while (next < rest.size() && rest[next] == ' ') ++next;
        rest = rest.substr(next);
    }
    out.push_back(rest);
    return out;
}

void Planner::entry_items(const CEntry& e, Block& blk) {
    if (e.when && !e.when->eval(env_).truth()) return;
    const double pts = points_of(e);
    const double cw = 0.6 * pts, lh = 1.25 * pts;
    PageItem::Rule rule = e.box ? PageItem::Rule::Box
                          : e.double_below ? PageItem::Rule::DoubleBelow
                          : e.rule_below ? PageItem::Rule::Below
                          : e.rule_above ? PageItem::Rule::Above
                                         : PageItem::Rule::None;
    switch (e.kind) {
    case BandEntry::Kind::Cells: {
        int lines = 1;
        // the values first: a line without figures (captions) takes its rules under every cell
        std::vector<BValue>& values = cell_values_;  // reused from row to row
        values.clear();
        bool figures = false;
        for (const auto& [col, expr] : e.cells) {
            values.push_back(col >= 0 && d_.columns[size_t(col)].shown ? br_eval(expr, env_) : BValue{});
            if (values.back().type == BValue::Type::Number) figures = true;
        }
        blk.items.reserve(blk.items.size() + e.cells.size());
        size_t vi = 0;
        for (const auto& [col, expr] : e.cells) {
            const BValue& value = values[vi++];
            if (col < 0 || !d_.columns[size_t(col)].shown) continue;
            const CColumn& c = d_.columns[size_t(col)];
            std::string text = format(c, value);
            if (e.indent > 0 && col == e.cells.front().first) text = std::string(size_t(e.indent), ' ') + text;
            PageItem::Align align = PageItem::Align::Left;
            switch (c.def->align) {
            case ColumnAlign::Left: align = PageItem::Align::Left; break;
            case ColumnAlign::Right: align = PageItem::Align::Right; break;
            case ColumnAlign::Centre: align = PageItem::Align::Centre; break;
            case ColumnAlign::Default:
                align = (c.def->kind == ColumnKind::Amount || c.def->kind == ColumnKind::Number) ? PageItem::Align::Right
                                                                                                : PageItem::Align::Left;
            }
            if (e.aligned) align = e.align;
            const double x = col_x_[size_t(col)], w = col_w_[size_t(col)];
            const int chars = int(std::floor(w / cw + 1e-6));
            // rules go over and under the figures, not their labels
            const bool figure = !figures || c.def->kind == ColumnKind::Amount || c.def->kind == ColumnKind::Number;
            const PageItem::Rule first_rule = figure || rule == PageItem::Rule::Box ? rule : PageItem::Rule::None;
            if (!(c.def->wrap && int(text.size()) > chars)) {  // one line
                blk.items.push_back(PageItem{QRectF(x, blk.height, w, lh), std::move(text), align, e.bold, first_rule, pts});
                continue;
            }
            const std::vector<std::string> parts = br_wrap(text, chars);
            lines = std::max(lines, int(parts.size()));
            for (size_t k = 0; k < parts.size(); ++k) {
                PageItem it{QRectF(x, blk.height + k * lh, w, lh), parts[k], align, e.bold,
                            k == 0 ? first_rule : PageItem::Rule::None, pts};
                if (k == 0 && rule == PageItem::Rule::Below && parts.size() > 1) it.rule = PageItem::Rule::None;
                blk.items.push_back(std::move(it));
            }
        }
        blk.height += lines * lh;
        break;
    }
    case BandEntry::Kind::Text: {
        const std::string text = seg_text(e.text);
        if (e.wrap) {
            const int chars = std::max(1, int(std::floor(body_.width() / cw + 1e-6)) - e.indent);
            for (const std::string& part : br_wrap(text, chars)) {
                blk.items.push_back(PageItem{QRectF(body_.left(), blk.height, body_.width(), lh),
                                             std::string(size_t(e.indent), ' ') + part,
                                             e.aligned ? e.align : PageItem::Align::Left, e.bold, PageItem::Rule::None, pts});
                blk.height += lh;
            }
            break;
        }
        PageItem it{QRectF(body_.left(), blk.height, body_.width(), lh), text, e.aligned ? e.align : PageItem::Align::Left,
                    e.bold, rule, pts};
        if (e.indent > 0) it.text = std::string(size_t(e.indent), ' ') + it.text;
        blk.items.push_back(std::move(it));
        blk.height += lh;
        break;
    }
    case BandEntry::Kind::Item: {
        const std::string text = seg_text(e.text);
        const double x = body_.left() + e.x;
        const PageItem::Align align = e.aligned ? e.align : PageItem::Align::Left;
        if (e.box) blk.items.push_back(PageItem{QRectF(x, blk.height + e.y, e.w, e.h), "", align, false,
                                                PageItem::Rule::Box, pts});
        const PageItem::Rule text_rule = e.box ? PageItem::Rule::None : rule;
        if (e.wrap) {
            const double pad = e.box ? cw * 0.5 : 0;
            const int chars = int(std::floor((e.w - 2 * pad) / cw + 1e-6));
            const std::vector<std::string> parts = br_wrap(text, chars);
            for (size_t k = 0; k < parts.size(); ++k) {
                const double yy = blk.height + e.y + (e.box ? lh * 0.2 : 0) + k * lh;
                if (e.h > 0 && yy + lh > blk.height + e.y + e.h + 0.5) break;
                blk.items.push_back(PageItem{QRectF(x + pad, yy, e.w - 2 * pad, lh), parts[k], align, e.bold,
                                             PageItem::Rule::None, pts});
            }
        } else if (!text.empty() || text_rule != PageItem::Rule::None) {
            const double pad = e.box ? cw * 0.5 : 0;
            const double hh = e.h > 0 ? e.h : lh;
            blk.items.push_back(PageItem{QRectF(x + pad, blk.height + e.y + (e.box ? 0 : 0), e.w - 2 * pad,
                                                e.box ? std::min(lh, hh) : hh),
                                         text, align, e.bold, text_rule, pts});
        }
        break;
    }
    }
}

Planner::Block Planner::render(const CBand& b) {
    Block blk;
    double items_bottom = 0;
    double flow = 0;
    for (const CEntry& e : b.entries) {
        if (e.kind == BandEntry::Kind::Item) {
            const size_t before = blk.items.size();
            const double keep = blk.height;
            blk.height = 0;  // items are placed from the band's top
            entry_items(e, blk);
            blk.height = keep;
            if (blk.items.size() > before || !e.when || e.when->eval(env_).truth())
                items_bottom = std::max(items_bottom, e.y + std::max(e.h, points_of(e) * 1.25));
        } else {
            blk.height = flow;
            entry_items(e, blk);
            flow = blk.height;
        }
    }
    blk.height = std::max({flow, items_bottom, b.height});
    return blk;
}

void Planner::start_page() {
    page_.clear();
    page_open_ = true;
    slot_ = 0;
    slot_used_ = false;
    y_ = body_.top();
    const double slot_h = body_.height() / slots_;
    bottom_ = body_.top() + slot_h;
    std::vector<PageItem>& items = page_;
    const BandReportDef& r = *d_.def.report;
    if (r.standard_header && !r.form) standard_heading();
    for (const std::string& line : head_.header_lines) {
        items.push_back(PageItem{QRectF(body_.left(), y_, body_.width(), lh_), line, PageItem::Align::Left, false,
                                 PageItem::Rule::None, font_});
        y_ += lh_;
    }
    // page footer: reserved at the foot
    footer_h_ = 0;
    if (d_.page_footer.present) footer_h_ += render(d_.page_footer).height;
    footer_h_ += double(head_.footer_lines.size()) * lh_;
    if (slots_ == 1) bottom_ = body_.bottom() - footer_h_;
    if (d_.page_header.present && (!d_.page_header.print || d_.page_header.print->eval(env_).truth())) {
        Block b = render(d_.page_header);
        for (PageItem& it : b.items) {
            it.rect.translate(0, y_);
            items.push_back(std::move(it));
        }
        y_ += b.height;
    }
    bool any_shown = false;
    for (const CColumn& c : d_.columns) any_shown = any_shown || c.shown;
    if (r.captions && any_shown && !r.form) {
        y_ += lh_ * 0.3;
        // the headings as the page shows them (a heading may name a value of the page's rows)
        std::vector<std::vector<std::string>> heads(d_.columns.size());
        size_t rows = 1;
        for (size_t k = 0; k < d_.columns.size(); ++k) {
            if (!d_.columns[k].shown) continue;
            heads[k] = heading_wrap(caption_text(d_.columns[k]), int(std::floor(col_w_[k] / cw_ + 1e-6)));
            rows = std::max(rows, heads[k].size());
        }
        const double h = double(rows) * lh_;
        for (size_t k = 0; k < d_.columns.size(); ++k) {
            const CColumn& c = d_.columns[k];
            if (!c.shown) continue;
            PageItem::Align align = (c.def->kind == ColumnKind::Amount || c.def->kind == ColumnKind::Number)
                                        ? PageItem::Align::Right
                                        : PageItem::Align::Left;
            // A caption stands over its values as they are aligned.
            if (c.def->align == ColumnAlign::Centre) align = PageItem::Align::Centre;
            if (c.def->align == ColumnAlign::Right) align = PageItem::Align::Right;
            if (c.def->align == ColumnAlign::Left) align = PageItem::Align::Left;
            // the heading's lines stand on the rule under the headings
            const std::vector<std::string>& parts = heads[k];
            const size_t top = rows - parts.size();
            for (size_t p = 0; p < parts.size(); ++p)
                items.push_back(PageItem{QRectF(col_x_[k], y_ + double(top + p) * lh_, col_w_[k], lh_), parts[p], align,
                                         true, p + 1 == parts.size() ? PageItem::Rule::Below : PageItem::Rule::None,
                                         font_});
        }
        y_ += h + lh_ * 0.3;
    }
    // the sums of the page start again
    for (size_t k = 0; k < d_.aggs.size(); ++k)
        if (d_.aggs[k].scope == -2) {
            sums_[k] = rt::Decimal();
            counts_[k] = 0;
        }
    refresh_values();
    fresh_room_ = bottom_ - y_;
}

// The lists' heading at the top of the page: company and print date, title and page.
void Planner::standard_heading() {
    const bool english = d_.english;
    const double big = font_ * 1.25;
    page_.push_back(PageItem{QRectF(body_.left(), y_, body_.width(), lh_), head_.company, PageItem::Align::Left, true,
                             PageItem::Rule::None, font_});
    page_.push_back(PageItem{QRectF(body_.left(), y_, body_.width(), lh_),
                             (english ? "Print date: " : "Tanggal cetak: ") + long_date_text(head_.print_date, english),
                             PageItem::Align::Right, false, PageItem::Rule::None, font_});
    y_ += lh_;
    std::string title = d_.title_text.empty() ? head_.title : seg_text(d_.title_text);
    if (out_.page_count == 0 && out_.title.empty()) out_.title = title;
    page_.push_back(PageItem{QRectF(body_.left(), y_, body_.width(), big * 1.25), title, PageItem::Align::Centre, true,
                             PageItem::Rule::None, big});
    page_.push_back(PageItem{QRectF(body_.left(), y_, body_.width(), lh_),
                             std::string(english ? "Page " : "Halaman ") + "\x01P" + (english ? " of " : " dari ") +
                                 "\x01N",
                             PageItem::Align::Right, false, PageItem::Rule::None, font_});
    y_ += big * 1.25;
}

// The line a report without rows prints in place of its body.
void Planner::no_records_line() {
    Block b;
    b.items.push_back(PageItem{QRectF(body_.left(), 0, body_.width(), lh_),
                               d_.english ? "(no records)" : "(tidak ada data)", PageItem::Align::Left, false,
                               PageItem::Rule::None, font_});
    b.height = lh_;
    place(std::move(b));
}

void Planner::finish_page() {
    if (!page_open_) return;
    std::vector<PageItem>& items = page_;
    double fy = body_.bottom() - footer_h_;
    if (d_.page_footer.present && (!d_.page_footer.print || d_.page_footer.print->eval(env_).truth())) {
        Block b = render(d_.page_footer);
        for (PageItem& it : b.items) {
            it.rect.translate(0, fy);
            items.push_back(std::move(it));
        }
        fy += b.height;
    }
    for (const std::string& line : head_.footer_lines) {
        items.push_back(PageItem{QRectF(body_.left(), fy, body_.width(), lh_), line, PageItem::Align::Left, false,
                                 PageItem::Rule::None, font_});
        fy += lh_;
    }
    page_open_ = false;
    ++out_.page_count;
    sink_(std::move(page_));
    page_.clear();
}

void Planner::new_form() {
    if (!page_open_) {
        start_page();
        return;
    }
    if (!slot_used_) return;
    if (slot_ + 1 < slots_) {
        ++slot_;
        const double slot_h = body_.height() / slots_;
        y_ = body_.top() + slot_ * slot_h;
        bottom_ = y_ + slot_h;
        slot_used_ = false;
        return;
    }
    finish_page();
    start_page();
}

void Planner::place(Block&& b) {
    if (!page_open_) start_page();
    if (y_ + b.height > bottom_ - form_reserve() + 1e-6 && slot_used_) {
        if (form_open_) continue_form();
        else if (slots_ > 1) new_form();
        else {
            finish_page();
            start_page();
        }
    }
    for (PageItem& it : b.items) {
        it.rect.translate(0, y_);
        page_.push_back(std::move(it));
    }
    y_ += b.height;
    slot_used_ = true;
}

// The form's amounts so far, as its totals line sums them, on one line: "Jumlah
// dipindahkan" at the foot of the page the form leaves, "Jumlah pindahan" under its head
// on the page it goes on to. A row whose line waits for the new page is not in them.
Planner::Block Planner::carried_block(bool brought) {
    Block blk;
    const CBand& footer = d_.groups[0].footer;
    if (!footer.present) return blk;
    std::vector<rt::Decimal> sums;
    std::vector<long long> counts;
    if (in_line_) {
        sums = sums_;
        counts = counts_;
        sums_ = before_line_;
        counts_ = before_counts_;
        refresh_values();
    }
    for (const CEntry& e : footer.entries) {
        if (e.kind != BandEntry::Kind::Cells || (e.when && !e.when->eval(env_).truth())) continue;
        double first_x = body_.right();
        for (const auto& [col, expr] : e.cells) {
            if (col < 0 || !d_.columns[size_t(col)].shown) continue;
            const BValue v = br_eval(expr, env_);
            if (v.type != BValue::Type::Number) continue;
            const CColumn& c = d_.columns[size_t(col)];
            const bool left = c.def->align == ColumnAlign::Left;
            blk.items.push_back(PageItem{QRectF(col_x_[size_t(col)], 0, col_w_[size_t(col)], lh_), format(c, v),
                                         left ? PageItem::Align::Left : PageItem::Align::Right, true,
                                         brought ? PageItem::Rule::Below : PageItem::Rule::Above, font_});
            first_x = std::min(first_x, col_x_[size_t(col)]);
        }
        if (blk.items.empty()) continue;
        const std::string label = brought ? (d_.english ? "Brought forward" : "Jumlah pindahan")
                                          : (d_.english ? "Carried forward" : "Jumlah dipindahkan");
        blk.items.push_back(PageItem{QRectF(body_.left(), 0, std::max(first_x - body_.left() - cw_, cw_), lh_), label,
                                     PageItem::Align::Right, true, PageItem::Rule::None, font_});
        blk.height = lh_;
        break;
    }
    if (in_line_) {
        sums_ = std::move(sums);
        counts_ = std::move(counts);
        refresh_values();
    }
    return blk;
}

// The form goes on onto the next page (or form slot): the page it leaves carries its
// amounts and its page line; the new one repeats the form's head (what the form is,
// its number and date, the column heads), brings the amounts forward and keeps the
// foot's line for its page number.
void Planner::continue_form() {
    auto put_block = [&](Block&& b) {
        for (PageItem& it : b.items) {
            it.rect.translate(0, y_);
            page_.push_back(std::move(it));
        }
        y_ += b.height;
    };
    auto page_line = [&](double at) {  // on the slot's last line
        page_.push_back(PageItem{QRectF(body_.left(), at, body_.width(), lh_),
                                 std::string(d_.english ? "Page " : "Halaman ") + std::to_string(form_part_) +
                                     (d_.english ? " of " : " dari ") + "\x01" "F" + std::to_string(form_no_) + ";",
                                 PageItem::Align::Right, false, PageItem::Rule::None, font_});
    };
    put_block(carried_block(false));
    if (form_part_ == 1) page_line(bottom_ - lh_);  // a later page has its line from its start
    if (slots_ > 1) new_form();
    else {
        finish_page();
        start_page();
    }
    ++form_part_;
    bottom_ -= lh_;  // the page line
    page_line(bottom_);
    if (d_.groups[0].header.present) put_block(band_block(d_.groups[0].header));
    put_block(carried_block(true));
    slot_used_ = true;
}

void Planner::hold(Block&& b, size_t open, bool line, const uint8_t* rec) {
    const bool empty = b.items.empty() && b.height <= 1e-6;
    if (!keep_) {
        if (!empty) place(std::move(b));
        if (line && rec) accumulate(rec, true);
        return;
    }
    if (empty) {
        if (line && rec) accumulate(rec, true);
        return;
    }
    // A line after a line: the one before goes down with what waited for it.
    if (line)
        for (const Held& h : held_)
            if (h.line) {
                flush_held();
                break;
            }
    Held h;
    h.blk = std::move(b);
    h.open = open;
    h.line = line;
    if (line && rec) {
        if (page_sums_) h.page_row.assign(rec, rec + d_.record_length);
        else accumulate(rec, true);
    }
    held_.push_back(std::move(h));
}

double Planner::continued_height(size_t open) const {
    double h = 0;
    for (size_t g = 0; g < open && g < d_.groups.size(); ++g)
        if (!d_.groups[g].continued.empty()) h += lh_;
    return h;
}

// A new page where a band does not fit: the groups that go on are named under its heading.
void Planner::break_page(size_t open) {
    finish_page();
    start_page();
    for (size_t g = 0; g < open && g < d_.groups.size(); ++g) {
        if (d_.groups[g].continued.empty()) continue;
        std::string line = seg_text(d_.groups[g].continued);
        if (field_rtrim(line).empty()) continue;  // a group its report does not name (one division)
        page_.push_back(PageItem{QRectF(body_.left(), y_, body_.width(), lh_), std::move(line),
                                 PageItem::Align::Left, true, PageItem::Rule::None, font_});
        y_ += lh_;
    }
}

void Planner::put(Held&& h) {
    if (!page_open_) start_page();
    if (y_ + h.blk.height > bottom_ + 1e-6 && slot_used_) break_page(h.open);
    for (PageItem& it : h.blk.items) {
        it.rect.translate(0, y_);
        page_.push_back(std::move(it));
    }
    y_ += h.blk.height;
    slot_used_ = true;
    if (!h.page_row.empty()) {
        accumulate(h.page_row.data(), true);
        env_.set(cur_);
    }
}

// The waiting bands go down together: on a new page when they do not fit under what
// the page holds but fit a page of their own.
void Planner::flush_held() {
    if (held_.empty()) return;
    if (!page_open_) start_page();
    double h = 0;
    for (const Held& x : held_) h += x.blk.height;
    const size_t open = held_.front().open;
    if (slot_used_ && y_ + h > bottom_ + 1e-6 && h <= fresh_room_ - continued_height(open) + 1e-6)
        break_page(open);
    std::vector<Held> bands = std::move(held_);
    held_.clear();
    for (Held& x : bands) put(std::move(x));
}

void Planner::refresh_values() {
    for (size_t k = 0; k < d_.aggs.size(); ++k) {
        const AggSlot& a = d_.aggs[k];
        if (a.kind == BandExpr::Op::Sum) agg_values_[k] = BValue::of_number(sums_[k]);
        else if (a.kind == BandExpr::Op::Count) agg_values_[k] = BValue::of_number(rt::Decimal(counts_[k]));
        // First keeps the value it took
    }
}

void Planner::accumulate(const uint8_t* rec, bool page_only) {
    env_.set(rec);
    for (size_t k = 0; k < d_.aggs.size(); ++k) {
        const AggSlot& a = d_.aggs[k];
        if ((a.scope == -2) != page_only) continue;
        switch (a.kind) {
        case BandExpr::Op::Sum: sums_[k] += a.expr->eval_node(a.node, env_).as_number(); break;
        case BandExpr::Op::Count: ++counts_[k]; break;
        case BandExpr::Op::First:
            if (!first_set_[k]) {
                agg_values_[k] = a.expr->eval_node(a.node, env_);
                first_set_[k] = true;
            }
            break;
        default: break;
        }
    }
    refresh_values();
}

void Planner::reset(int from_level) {
    for (size_t k = 0; k < d_.aggs.size(); ++k) {
        const AggSlot& a = d_.aggs[k];
        if (a.scope >= from_level) {
            sums_[k] = rt::Decimal();
            counts_[k] = 0;
            first_set_[k] = false;
        }
    }
    refresh_values();
}

BandPages Planner::run() {
    geometry();
    sums_.assign(d_.aggs.size(), rt::Decimal());
    counts_.assign(d_.aggs.size(), 0);
    first_set_.assign(d_.aggs.size(), false);
    refresh_values();
    const size_t rows = d_.row_count;
    const size_t ng = d_.groups.size();
    const bool form = d_.def.report->form;
    keep_ = !form && slots_ == 1;
    form_groups_ = form && ng > 0;
    // the outermost group's footer ends a form of groups; a form that ran over pages
    // is noted with its count of pages for its page lines
    auto close_form = [&] {
        if (!form_open_) return;
        form_open_ = false;
        if (form_part_ > 1) out_.form_parts.emplace_back(form_no_, form_part_);
    };
    auto footer = [&](size_t g) {
        closing_ = form_groups_ && g == 0;
        hold(band_block(d_.groups[g].footer), g + 1, false, nullptr);
        closing_ = false;
        if (g == 0) close_form();
    };
    for (const AggSlot& a : d_.aggs) page_sums_ = page_sums_ || a.scope == -2;
    std::vector<BValue> prev_keys(ng), keys(ng);
    RowReader reader(d_);
    // the row being printed and the one before it (its group footers are printed after it)
    std::vector<uint8_t> bufs[2] = {std::vector<uint8_t>(d_.record_length, uint8_t(' ')),
                                    std::vector<uint8_t>(d_.record_length, uint8_t(' '))};
    if (rows) reader.read(0, bufs[0].data());
    at_row(rows ? bufs[0].data() : nullptr);
    if (form && !d_.title_text.empty()) out_.title = seg_text(d_.title_text);  // a form's own printed title
    start_page();
    band(d_.report_header);
    for (size_t r = 0; r < rows; ++r) {
        uint8_t* rec = bufs[r & 1].data();
        if (r > 0) reader.read(r, rec);
        at_row(rec);
        for (size_t g = 0; g < ng; ++g) keys[g] = br_eval(d_.groups[g].by, env_);
        size_t changed = r == 0 ? 0 : ng;
        if (r > 0)
            for (size_t g = 0; g < ng; ++g) {
                const BValue& a = keys[g];
                const BValue& b = prev_keys[g];
                const bool same = a.type == b.type && br_key_text(a) == br_key_text(b);
                if (!same) { changed = g; break; }
            }
        if (r > 0 && changed < ng) {
            at_row(last_row_);
            for (size_t g = ng; g-- > changed;) footer(g);
            flush_held();
            at_row(rec);
            bool page_break = false;
            for (size_t g = changed; g < ng; ++g)
                if (d_.groups[g].new_page && d_.groups[g].new_page->eval(env_).truth()) page_break = true;
            if (form && changed == 0) new_form();
            else if (page_break) {
                if (slots_ > 1) new_form();
                else {
                    finish_page();
                    start_page();
                }
            }
        }
        if (form && ng == 0 && r > 0) new_form();
        if (changed < ng) reset(int(changed));
        for (size_t g = changed; g < ng; ++g) hold(band_block(d_.groups[g].header), g, false, nullptr);
        if (form_groups_ && changed == 0) {
            form_open_ = true;
            ++form_no_;
            form_part_ = 1;
        }
        if (form_groups_) {
            before_line_ = sums_;
            before_counts_ = counts_;
        }
        accumulate(rec, false);
        in_line_ = form_groups_;
        hold(band_block(d_.detail), ng, true, rec);
        in_line_ = false;
        last_row_ = rec;
        prev_keys = keys;
    }
    if (rows > 0) {
        at_row(last_row_);
        for (size_t g = ng; g-- > 0;) footer(g);
    }
    // A report without rows says so, without a totals line that has no figures. A form
    // without rows, whose page would be blank, prints the lists' heading over the notice.
    if (rows > 0 || form) hold(band_block(d_.report_footer), 0, false, nullptr);
    flush_held();
    if (rows == 0 && form && !d_.report_footer.present) {
        standard_heading();
        no_records_line();
    }
    if (rows == 0 && !form) no_records_line();
    finish_page();
    return std::move(out_);
}

}  // namespace

void set_band_memory(size_t sort_keys, size_t joined_rows) {
    g_band_memory = BandMemory{};
    if (sort_keys) g_band_memory.sort_keys = sort_keys;
    if (joined_rows) g_band_memory.joined_rows = joined_rows;
}

BandPages plan_band_pages(const BandData& data, const PageSetup& setup, const ReportData& head,
                          const std::function<void(std::vector<PageItem>&&)>& page) {
    return Planner(data, setup, head, page).run();
}

}  // namespace print
