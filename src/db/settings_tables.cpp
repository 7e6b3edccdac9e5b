#include "db/settings_tables.h"

#include "platform/runtime/fatal.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/workarea.h"
#include "util/folders.h"
#include "util/paths.h"

namespace kvset {

WorkArea* area(std::string_view alias) {
    std::string a(alias);
    for (auto& c : a) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return WorkAreas::global().find(a);
}

WorkArea& need(std::string_view alias) {
    WorkArea* a = area(alias);
    if (!a) throw FatalError("Alias " + std::string(alias) + " is not open");
    return *a;
}

WorkArea* open(const std::string& path, const std::string& alias, bool shared, bool readOnly) {
    try {
        OpenOptions o;
        o.mode = shared ? OpenMode::Shared : OpenMode::Exclusive;
        o.readOnly = readOnly;
        WorkArea& wa = WorkAreas::global().open(native_path(path), alias, o);
        try {
            cdx_open_structural(wa);
        } catch (const std::exception&) {
            WorkAreas::global().close(wa.alias());
            return nullptr;
        }
        return &wa;
    } catch (const DbfError&) {
        return nullptr;
    }
}

void close(std::string_view alias) {
    std::string a(alias);
    for (auto& c : a) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    WorkAreas::global().close(a);
}

std::string tables_folder() {
    std::string f = RET_DIR_DB();
    if (f.empty() || (f.back() != '\\' && f.back() != '/')) f += '\\';
    return f;
}

namespace {
int pos(WorkArea& a, std::string_view field) { return a.fieldPos(field); }
}  // namespace

std::string str(WorkArea& a, std::string_view field) {
    const int p = pos(a, field);
    if (p == 0) return {};
    FieldValue v = a.fieldGet(p);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

std::string trimmed(WorkArea& a, std::string_view field) {
    std::string s = str(a, field);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

double num(WorkArea& a, std::string_view field) {
    const int p = pos(a, field);
    if (p == 0) return 0;
    FieldValue v = a.fieldGet(p);
    if (auto* d = std::get_if<double>(&v)) return *d;
    return 0;
}

bool logical(WorkArea& a, std::string_view field) {
    const int p = pos(a, field);
    if (p == 0) return false;
    FieldValue v = a.fieldGet(p);
    if (auto* b = std::get_if<bool>(&v)) return *b;
    return false;
}

Date date(WorkArea& a, std::string_view field) {
    const int p = pos(a, field);
    if (p == 0) return {};
    FieldValue v = a.fieldGet(p);
    if (auto* d = std::get_if<Date>(&v)) return *d;
    return {};
}

int field_len(WorkArea& a, std::string_view field) {
    const int p = pos(a, field);
    return p == 0 ? 0 : a.field(p).length;
}

void set_order(WorkArea& a, std::string_view tag) {
    if (a.orderName() == tag) return;
    if (tag.empty())
        throw FatalError("Cannot set order to \"\", alias " + a.alias() + ", empty order name");
    if (!cdx_set_order(a, tag))
        throw FatalError("Cannot set order to \"" + std::string(tag) + "\", alias " + a.alias() +
                         ", please run Create Indexes");
}

bool seek(WorkArea& a, const std::string& key, bool soft) {
    if (key.empty()) {
        a.goTo(0);
        a.setFound(false);
        return false;
    }
    return a.seek(FieldValue(key), soft);
}

bool seek(WorkArea& a, double key, bool soft) { return a.seek(FieldValue(key), soft); }

uint32_t key_count(WorkArea& a, std::string_view tag) {
    const std::string before = a.orderName();
    const uint32_t recno = a.recno();
    const bool atEnd = a.eof();
    set_order(a, tag);
    const uint32_t n = a.order().keyCount();
    if (before.empty())
        cdx_set_order(a, 0);
    else
        cdx_set_order(a, before);
    a.goTo(atEnd ? 0 : recno);
    return n;
}

std::string padl0(long long n, int width) {
    std::string s = std::to_string(n);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return s;
}

}  // namespace kvset
