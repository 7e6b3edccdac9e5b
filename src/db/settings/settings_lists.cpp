#include "db/settings/settings_lists.h"

#include <cmath>

#include "db/settings/settings_tables.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"
#include "util/names.h"

namespace {
bool filled(const std::string& s) { return s.find_first_not_of(' ') != std::string::npos; }
}  // namespace

std::string list_text_of(const LISTROWS& rows, long long value) {
    for (const auto& r : rows)
        if (r.second == value) return r.first;
    return "###";
}

const LISTROWS& LIST_DIVISI() { return DBKONTROGET().ALISTDIVISI; }

LISTROWS LIST_DIVISIEX(const std::string& text) {
    LISTROWS r = LIST_DIVISI();
    r.insert(r.begin(), {text, DIVISI_ALL});
    return r;
}

LISTROWS LIST_DIVISIEXKOSONG(const std::string& text) {
    LISTROWS r = LIST_DIVISI();
    r.insert(r.begin(), {text, DIVISI_NONE});
    return r;
}

bool IS_MULTIDIVISI() { return LIST_DIVISI().size() > 1; }

std::string RETURN_DIVISI(long long divisionId) { return list_text_of(LIST_DIVISI(), divisionId); }

long long CHECKDIVISIEXIST(long long divisionId) {
    for (const auto& r : LIST_DIVISI())
        if (r.second == divisionId) return divisionId;
    return DIVISI_NONE;
}

LISTROWS LIST_NEGARA() {
    static const char* const names[] = {
        "Indonesia", "Singapore",     "Malaysia",      "Thailand",      "Philipine",      "Brunei",
        "Vietnam",   "Burma",         "Laos",          "India",         "Pakistan",       "Japan",
        "Korea (South)", "Korea (North)", "Taiwan",    "China",         "Russia",         "United States",
        "United Kingdom", "Canada",   "Brazil",        "Netherlands",   "Spanish",        "Greenland",
        "Germany",   "France",        "Italy",         "Polandia",      "Turkie",         "Australia",
        "New Zealand"};
    LISTROWS r;
    for (long long i = 0; i < 31; ++i) r.push_back({names[i], i + 1});
    return r;
}

std::string RETURN_NEGARA(long long number) { return list_text_of(LIST_NEGARA(), number); }

LISTROWS LIST_STATUSPAJAK() {
    return {{"TK/0", 1}, {"TK/1", 6}, {"TK/2", 7}, {"TK/3", 8}, {"K/0", 2}, {"K/1", 3}, {"K/2", 4}, {"K/3", 5}};
}

std::string GET_STATUSPAJAK(long long code) { return list_text_of(LIST_STATUSPAJAK(), code); }

std::string PERKIR_GOLONGANTEXT(long long type) {
    const bool en = kv::english();
    switch (type) {
    case 4: return en ? "Cash - COA" : "Golongan Kas";
    case 5: return en ? "Bank - COA" : "Golongan Bank";
    case 1: return en ? "Inventory - COA" : "Golongan Persediaan";
    case 2: return en ? "AR/AP - COA" : "Golongan Piutang/Hutang";
    case 3: return en ? "Fixed Assets - COA" : "Golongan Aktiva Tetap";
    case 0: return en ? "Other - COA" : "Golongan Lainnya";
    default: return "###";
    }
}

LISTROWS PERKIR_GOLONGANLIST() {
    LISTROWS r;
    for (long long t : {4, 5, 1, 2, 3, 0}) r.push_back({PERKIR_GOLONGANTEXT(t), t});
    return r;
}

LISTROWS LIST_BULAN() {
    LISTROWS r;
    for (int m = 1; m <= 12; ++m) r.push_back({MONTHTEXT(m, true, LANGUAGEGET()), m});
    return r;
}

std::string AKTIFTEXT() {
    const DBKONTRO& k = DBKONTROGET();
    return MONTHTEXT(k.WAKTIFBULAN, true, LANGUAGEGET()) + " " + std::to_string(k.WAKTIFTAHUN);
}

LISTROWS LIST_DBCR() { return {{"DB", 1}, {"CR", 2}}; }

LISTROWS LIST_SHORTKEY(bool withEmpty) {
    LISTROWS r;
    if (withEmpty) r.push_back({"---", 0});
    for (const LISTROW& row : LISTROWS{{"F6", 1}, {"F7", 2}, {"F8", 3}, {"F9", 4}, {"F11", 5}}) r.push_back(row);
    return r;
}

bool IS_PROFITCOSTCTR() { return kvset::key_count(kvset::need("G_PCOCTR"), "ID") > 0; }

LISTROWS LIST_PCOCTR(bool withEmpty) {
    const bool en = kv::english();
    WorkArea& a = kvset::need("G_PCOCTR");
    kvset::set_order(a, en ? "NAMA_ENG" : "NAMA");
    a.goTop();
    LISTROWS r;
    if (withEmpty) r.push_back({"---", 0});
    while (!a.eof()) {
        const std::string kode = kvset::str(a, "KODE");
        const std::string nama = kvset::str(a, "NAMA");
        const std::string namaEng = kvset::str(a, "NAMA_ENG");
        if (filled(kode) && filled(nama) && filled(namaEng))
            r.push_back({en ? namaEng : nama, std::llround(kvset::num(a, "ID"))});
        a.skip(1);
    }
    return r;
}
