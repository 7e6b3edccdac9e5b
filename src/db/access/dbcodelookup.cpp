/*
 * Runs a typed search as a series of index passes over a pick list's table, reads back the key
 * text a search value is matched against, and holds the rows picked. The three DATASEARCHEX
 * functions choose tags by search kind and program language and hand each to the window's
 * DATASEARCH1. The selection sits in function-local statics shared by the whole process, so a new
 * pick replaces the earlier one whichever list made it.
 */
#include "db/access/dbcodelookup.h"

#include <cctype>

#include "platform/runtime/fatal.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/workarea.h"
#include "util/callstack.h"
#include "util/globals.h"
#include "platform/runtime/text_case.h"

namespace {

void passes(DATASEARCHWINDOW& w, const std::string& alias, const std::vector<std::string>& tags,
            const std::string& value, int searchNo) {
    // The answer of a pass is not looked at: a FALSE from the code tag does not stop the pass
    // through the name tag.
    for (const auto& t : tags) w.DATASEARCH1(alias, t, value, searchNo);
}

int32_t& single() {
    static int32_t v = 0;
    return v;
}

std::vector<int32_t>& multi() {
    static std::vector<int32_t> v;
    return v;
}

DBVALUE toDbValue(const FieldValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* b = std::get_if<bool>(&v)) return *b;
    if (const auto* t = std::get_if<Date>(&v)) return *t;
    return std::monostate{};
}

}  // namespace

void DATASEARCHEXPERKIR(DATASEARCHWINDOW& w, const std::string& alias, int kind, const std::string& value,
                        int searchNo) {
    if (kind == DATASEARCHKIND_CODE_NAME)
        passes(w, alias, {"KODE", kv::english() ? "NAMA_EN_MU" : "NAMA_MU"}, value, searchNo);
}

void DATASEARCHEXSUBLED(DATASEARCHWINDOW& w, const std::string& alias, int kind, const std::string& value,
                        int searchNo) {
    if (kind == DATASEARCHKIND_CODE_NAME)
        passes(w, alias, {"PER_KODE", kv::english() ? "PER_NAMAEN" : "PER_NAMA"}, value, searchNo);
    else if (kind == DATASEARCHKIND_CODE)
        passes(w, alias, {"PER_KODE"}, value, searchNo);
}

void DATASEARCHEXPCOCTR(DATASEARCHWINDOW& w, const std::string& alias, int kind, const std::string& value,
                        int searchNo) {
    if (kind == DATASEARCHKIND_CODE_NAME)
        passes(w, alias, {"KODE", kv::english() ? "NAMA_ENG" : "NAMA"}, value, searchNo);
    else if (kind == DATASEARCHKIND_CODE)
        passes(w, alias, {"KODE"}, value, searchNo);
}

// Lists both language variants of the name tag, while one search runs only one of them. An alias
// outside these three gives an empty list.
std::vector<std::string> DATASEARCHTAGS(const std::string& alias) {
    const std::string a = rt::ascii_upper(alias);
    if (a == "G_PERKIR") return {"KODE", "NAMA_EN_MU", "NAMA_MU"};
    if (a == "G_SUBLED") return {"PER_KODE", "PER_NAMAEN", "PER_NAMA"};
    if (a == "G_PCOCTR") return {"KODE", "NAMA_ENG", "NAMA"};
    return {};
}

DBVALUE SEARCHGETVALUE(const std::string& alias, const std::string& order, const DBVALUE& value) {
    WorkArea* a = WorkAreas::global().find(rt::ascii_upper(alias));
    if (a == nullptr) throw FatalError("[SearchGetValue] Alias not open : " + alias + " !" + CALLSTACK(1));
    // An order that is already active is not selected again.
    if (a->orderName() != rt::ascii_upper(order) || !a->hasOrder()) {
        bool ok = cdx_set_order(*a, order);
        if (!ok) {
            // The first attempt may fail because the structural index is not open yet, so it is
            // opened and the order tried once more before the program ends.
            cdx_open_structural(*a);
            ok = cdx_set_order(*a, order);
        }
        if (!ok)
            throw FatalError("[SearchGetValue] Alias: " + alias + ", order not found : " + order + " !" + CALLSTACK(1));
    }
    if (a->eof()) return std::monostate{};
    const DBVALUE key = toDbValue(a->order().keyValue(a->recno(), a->record()));
    const auto* text = std::get_if<std::string>(&value);
    const auto* k = std::get_if<std::string>(&key);
    if (text == nullptr || k == nullptr) return key;
    // Only the key is put in upper case; the caller must do the same with its value. With key
    // "Ab100" and value "ab" the result is "AB", and an empty value gives an empty text.
    return rt::upper(k->substr(0, std::min(k->size(), text->size())));
}

int32_t LVSINGLESELECTSET(int32_t recno) { return single() = recno; }
int32_t LVSINGLESELECTGET() { return single(); }
std::vector<int32_t> LVMULTISELECTSET(const std::vector<int32_t>& recnos) {
    multi() = recnos;
    return recnos;
}
std::vector<int32_t> LVMULTISELECTGET() { return multi(); }
