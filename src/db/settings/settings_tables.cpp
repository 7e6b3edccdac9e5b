#include "db/settings/settings_tables.h"

#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "platform/runtime/fatal.h"
#include "platform/tables/workarea.h"
#include "util/folders.h"
#include "util/paths.h"
#include "platform/runtime/text_case.h"

namespace kvset {

WorkArea* area(std::string_view alias) {
    return WorkAreas::global().find(rt::ascii_upper(alias));
}

WorkArea& need(std::string_view alias) {
    WorkArea* a = area(alias);
    if (!a) throw FatalError("Alias " + std::string(alias) + " is not open");
    return *a;
}

WorkArea* open(const std::string& path, const std::string& alias, bool shared, bool readOnly) {
    // Opening selects the new area; the area current before stays current.
    WorkArea* before = CURRENTAREA();
    const int beforeNo = before ? before->number() : 0;
    const std::string winPath = path.find('\\') == std::string::npos && path.find('/') != std::string::npos
                                    ? windows_path(path)
                                    : path;
    const bool ok = VOOPEN2(winPath, alias, {}, tables_folder(), shared, readOnly);
    WorkArea* opened = ok ? area(alias) : nullptr;
    WorkAreas::global().select(beforeNo ? WorkAreas::global().area(beforeNo) : nullptr);
    return opened;
}

void close(std::string_view alias) {
    VOCLOSEAREA(rt::ascii_upper(alias));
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

rt::Decimal dec(WorkArea& a, std::string_view field) {
    const int p = pos(a, field);
    if (p == 0 || std::string_view("NFIBY").find(a.field(p).type) == std::string_view::npos) return {};
    return a.getDecimal(p);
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
    ALIASSELECT sel(a.alias());
    VOSETORDER(std::string(tag));
}

bool seek(WorkArea& a, const std::string& key, bool soft) {
    ALIASSELECT sel(a.alias());
    return VOSEEK(FieldValue(key), soft);
}

bool seek(WorkArea& a, double key, bool soft) {
    ALIASSELECT sel(a.alias());
    return VOSEEK(FieldValue(key), soft);
}

uint32_t key_count(WorkArea& a, std::string_view tag) {
    ALIASSELECT sel(a.alias());
    return VOORDERKEYCOUNT(std::string(tag));
}

std::string padl0(long long n, int width) {
    std::string s = std::to_string(n);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return s;
}

}  // namespace kvset
