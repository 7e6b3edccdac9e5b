/*
 * Loads the control record of a data set into a settings object and holds the process-wide current
 * one. A full load copies fields, rates, account groups and divisions, then tells the listeners; a
 * smaller one refreshes the rates alone. dbkontro_install has to run before DBKONTROGET, which
 * throws when there is no object. The monthly tax brackets are loaded separately, since they
 * depend on the active month read here, and HITUNGPPHTER then works from memory. The field
 * descriptions are kept as well, so table structures can be built after the table is closed.
 */
#include "db/settings/dbkontro.h"

#include <algorithm>
#include <cmath>

#include "db/schema/dbindex.h"
#include "db/schema/slip4_rates.h"
#include "db/settings/settings_tables.h"
#include "platform/runtime/fatal.h"
#include "platform/tables/workarea.h"
#include "util/callstack.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/system.h"
#include "platform/runtime/text_case.h"

namespace {

// The owner of the current object is created on first use, so it does not depend on the start-up
// order of other globals.
std::unique_ptr<DBKONTRO>& slot() {
    static std::unique_ptr<DBKONTRO> object;
    return object;
}

uint32_t u32(double v) { return v <= 0 ? 0u : static_cast<uint32_t>(std::llround(v)); }
uint16_t u16(double v) { return static_cast<uint16_t>(static_cast<long long>(std::llround(v)) & 0xFFFF); }

// Returns piece i of a text made of 30-character cells, padded with blanks to full width. For a
// text of 40 characters, i = 1 gives the last 10 and 20 blanks, and i = 2 gives 30 blanks.
std::string slice30(const std::string& text, size_t i) {
    std::string s = text.size() > i * 30 ? text.substr(i * 30, 30) : std::string();
    if (s.size() < 30) s.append(30 - s.size(), ' ');
    return s;
}

// Opens a table of the tables folder shared; a failure ends the program.
WorkArea& openOrQuit(const std::string& file, const std::string& alias) {
    WorkArea* a = kvset::open(kvset::tables_folder() + file, alias, true, false);
    if (!a) {
        // The dereference below relies on VOQUIT not returning.
        VOQUIT();
    }
    return *a;
}

}  // namespace

uint16_t dbkontro_start_month(double startBln) {
    // A month outside 1 to 12 falls back to January: 0 and 13 both give 1.
    const long long m = std::llround(startBln);
    return (m >= 1 && m <= 12) ? static_cast<uint16_t>(m) : uint16_t{1};
}

bool dbkontro_flag_at(const std::string& flags, int position) {
    // Positions count from 1, so "0100" is true at 2. A position outside the text is false, which
    // lets a short or empty flag field read as not set.
    return position >= 1 && static_cast<size_t>(position) <= flags.size() &&
           flags[static_cast<size_t>(position - 1)] == '1';
}

namespace {

// The control record read from the file itself: a scan in record order may answer
// from this process's read-ahead copy, which misses another workstation's write.
void kontro_top_fresh(WorkArea& k) {
    k.goTop();
    if (!k.eof()) k.goTo(k.recno());
}

}  // namespace

// Reads the protection flag of a month from the table, not from the loaded object, whose LPROTECT
// dates from its last load. An empty result means that the table could not be opened or has no
// record; callers must keep that apart from false, which means a record was read and the month is
// not flagged.
std::optional<bool> dbkontro_protect_now(int month) {
    WorkArea* kontro = kvset::area("G_KONTRO");
    if (kontro) {
        // The area is shared with the rest of the program, so its position is noted and put back
        // on both outcomes.
        const uint32_t at = kontro->recno();
        kontro_top_fresh(*kontro);
        const bool found = !kontro->eof();
        const bool on = found && dbkontro_flag_at(kvset::str(*kontro, "PROTEKSI"), month);
        kontro->goTo(at);
        if (!found) return std::nullopt;
        return on;
    }
    // A separate alias keeps this short read from leaving G_KONTRO open, which other code tests
    // for; it is closed again before returning.
    WorkArea* own = kvset::open(kvset::tables_folder() + "G_KONTRO.DU2", "KONTROPROTECT", true, true);
    if (!own) return std::nullopt;
    kontro_top_fresh(*own);
    std::optional<bool> on;
    if (!own->eof()) on = dbkontro_flag_at(kvset::str(*own, "PROTEKSI"), month);
    kvset::close("KONTROPROTECT");
    return on;
}

DBKONTRO* dbkontro_current() { return slot().get(); }

// Takes ownership of the new object and hands the former one to the caller, who can put it back or
// let it go. References obtained from DBKONTROGET before the swap still point to the former object
// and last no longer than it does.
std::unique_ptr<DBKONTRO> dbkontro_install(std::unique_ptr<DBKONTRO> object) {
    std::unique_ptr<DBKONTRO> previous = std::move(slot());
    slot() = std::move(object);
    // The callback looks up the current object at each call and holds no pointer, so it follows
    // later installs.
    INDEXNOSECARAPROVIDERSET([]() -> int {
        DBKONTRO* k = dbkontro_current();
        if (!k) throw FatalError("The journal numbering scope is asked before the settings are loaded");
        return k->WNOSECARA;
    });
    return previous;
}

DBKONTRO& DBKONTROGET() {
    DBKONTRO* k = dbkontro_current();
    if (!k) throw FatalError("The settings object is used before a data set is opened");
    return *k;
}

DBKONTRO::DBKONTRO() { LOADDATA(); }

// Fills the object from areas the caller has open and positioned; unlike LOADDATA it opens nothing
// and sends no notification.
DBKONTRO::DBKONTRO(WorkArea& kontro, WorkArea* divisi, uint32_t inventoryAccounts) {
    loadFrom(kontro, divisi, inventoryAccounts);
}

void DBKONTRO::LOADDATA() {
    bool openedKontro = false, openedDivisi = false;
    WorkArea* kontro = kvset::area("G_KONTRO");
    WorkArea* divisi = kvset::area("G_DIVISI");
    if (!kontro) {
        // A G_DIVISI that is open without G_KONTRO is not reused. It is closed and opened again,
        // and then counts as opened here, so it is closed at the end.
        if (divisi) kvset::close("G_DIVISI");
        kontro = &openOrQuit("G_KONTRO.DU2", "G_KONTRO");
        // Just a table opened here is moved to its first record; an area that was already open is
        // read where it stands.
        kontro->goTop();
        openedKontro = true;
        divisi = nullptr;
    }
    if (!divisi) {
        divisi = &openOrQuit("G_DIVISI.DU2", "G_DIVISI");
        openedDivisi = true;
    }
    // Closes on each way out of the function, exceptions included. G_KONTRO and G_DIVISI are
    // closed just when this call opened them, while TMPPERKIR is always its own.
    struct Closer {
        bool kontro, divisi;
        ~Closer() {
            kvset::close("TMPPERKIR");
            if (kontro) kvset::close("G_KONTRO");
            if (divisi) kvset::close("G_DIVISI");
        }
    } closer{openedKontro, openedDivisi};
    WorkArea* perkir = kvset::open(kvset::tables_folder() + "G_PERKIR.DU2", "TMPPERKIR", true, true);
    if (!perkir) {
        VOQUIT();
    }
    // The inventory accounts are counted just when the record asks for monthly inventory;
    // otherwise the count has no effect on the result.
    const uint32_t inventory = kvset::logical(*kontro, "PERS_BULAN") ? kvset::key_count(*perkir, "NAMA_MU_PS") : 0;
    loadFrom(*kontro, divisi, inventory);
    // Sent after the fields are filled, so listeners see a complete object; the tables opened here
    // are still open at this point.
    NOTIFY(Change::Loaded);
}

void DBKONTRO::loadFrom(WorkArea& k, WorkArea* divisi, uint32_t inventoryAccounts) {
    using namespace kvset;
    // A copy of the field list is kept because VOFIELDLEN and VORETSTRUCT use it when G_KONTRO may
    // be closed.
    ADBSTRUCTURE.clear();
    for (const auto& f : k.table().structure())
        ADBSTRUCTURE.push_back({f.name, std::string(1, f.type), f.length, f.decimals});

    DWDATAID = u32(num(k, "DATAID"));
    DWVERSI = u32(num(k, "VERSI"));
    CNPP = trimmed(k, "NPP");
    CNPPSEJAK = trimmed(k, "NPP_SEJAK");
    CBPJS = trimmed(k, "BPJS");
    CNPWP = trimmed(k, "NPWP");
    CNAMA = trimmed(k, "NAMA");
    CALAMAT = trimmed(k, "ALAMAT");
    WNEGARA = u16(num(k, "NEGARA"));
    CTELEPON = trimmed(k, "TELEPON");
    CFAX = trimmed(k, "FAX");
    CEMAIL = trimmed(k, "EMAIL");
    CWEBSITE = trimmed(k, "WEBSITE");
    CTTDNAMA = trimmed(k, "TTD");
    CTTDNPWP = trimmed(k, "TTD_NPWP");
    CTTDJABATAN = trimmed(k, "TTD_JAB");
    CTTDDAERAH = trimmed(k, "TTD_DAERAH");
    LTTDKUASAWP = logical(k, "TTD_KUASA");
    DWPERLABATAHAN = u32(num(k, "PER_LABATA"));
    DWPERLABAJALAN = u32(num(k, "PER_LABAPE"));
    DWPERLABASBLM = u32(num(k, "PER_LABAP2"));
    DWPERSEKURS = u32(num(k, "PER_SEKURS"));
    DWPERBEBANAT = u32(num(k, "PER_BEBAT"));
    DWPERBEBANPPH = u32(num(k, "PER_PPHBDN"));
    const int aktBulan = static_cast<int>(std::llround(num(k, "AKT_BULAN")));
    // Holds the flag of the active month alone: with month 3 it is the third character of
    // PROTEKSI. It changes with a reload, not when the month is protected in the table.
    LPROTECT = dbkontro_flag_at(str(k, "PROTEKSI"), aktBulan);
    WSTARTBULAN = dbkontro_start_month(num(k, "START_BLN"));
    WAKTIFBULAN = u16(aktBulan);
    WAKTIFTAHUN = u16(num(k, "AKT_TAHUN"));
    FPPHBADAN = num(k, "PPH_BADAN");
    WNOSECARA = u16(num(k, "NO_SECARA"));
    LINPUTCATATAN2 = logical(k, "INPUT_CAT2");
    LINPUTCATMLE = logical(k, "INPUT_MLE");
    LINPUTCAT2MLE = logical(k, "INPUT_MLE2");
    // Both conditions are needed: the setting is ignored while no inventory account exists.
    LPERSBULANAN = logical(k, "PERS_BULAN") && inventoryAccounts > 0;
    LTANGGALTODAY = logical(k, "TGL_TODAY");
    LF1721A1GP = logical(k, "F1721A1_GP");

    loadRates(k);

    LROUNDPKP3 = logical(k, "ROUND_PKP");
    LHITUNGPPHTHR2 = logical(k, "PPH_THR2");
    LEDITPPH21DES = logical(k, "EDIT_21DES");
    LPPHTER = logical(k, "PPH_TER");
    CTUNJ01 = trimmed(k, "TUNJ_01");
    CTUNJ02 = trimmed(k, "TUNJ_02");
    CTUNJ03 = trimmed(k, "TUNJ_03");
    CTUNJ04 = trimmed(k, "TUNJ_04");
    CTUNJ05 = trimmed(k, "TUNJ_05");
    // One character for each of the five allowances: "10100" sets the first and the third.
    const std::string natur = str(k, "TUNJ_NATUR");
    LTUNJ01NATURA = dbkontro_flag_at(natur, 1);
    LTUNJ02NATURA = dbkontro_flag_at(natur, 2);
    LTUNJ03NATURA = dbkontro_flag_at(natur, 3);
    LTUNJ04NATURA = dbkontro_flag_at(natur, 4);
    LTUNJ05NATURA = dbkontro_flag_at(natur, 5);
    CPOT01 = trimmed(k, "POT_01");
    CPOT02 = trimmed(k, "POT_02");
    CPOT03 = trimmed(k, "POT_03");
    const std::string nonpjk = str(k, "POT_NONPJK");
    LPOT01NONPJK = dbkontro_flag_at(nonpjk, 1);
    LPOT02NONPJK = dbkontro_flag_at(nonpjk, 2);
    LPOT03NONPJK = dbkontro_flag_at(nonpjk, 3);
    CSSP2309 = trimmed(k, "SSP_23_09");
    CSSP2310 = trimmed(k, "SSP_23_10");
    CSSP2311 = trimmed(k, "SSP_23_11");
    CSSP2312 = trimmed(k, "SSP_23_12");
    CSSP421 = trimmed(k, "SSP_04_21");
    CSSP422 = trimmed(k, "SSP_04_22");
    CSSP423 = trimmed(k, "SSP_04_23");
    for (int m = 1; m <= 12; ++m) {
        // The field names carry two-digit months, so month 3 reads SSP_25_03 and SSP_4_03.
        const std::string mm = padl0(m, 2);
        FSSP25MONTH(m) = num(k, "SSP_25_" + mm);
        FSSP4MONTH(m) = num(k, "SSP_4_" + mm);
    }

    BUILDGROUPS(str(k, "KODE_PER"), str(k, "KODE_NAMA"), str(k, "KODE_NAEN"));

    // Has to follow the reading of CNAMA, which becomes the first row of the list.
    buildDivisions(divisi);
}

void DBKONTRO::BUILDGROUPS(const std::string& kodePerIn, const std::string& namaInd, const std::string& namaEng) {
    std::string kodePer = kodePerIn;
    // Each of the eight groups takes two characters, so 16 are needed for the indexing below.
    // Groups missing from a short text get a blank code, giving the header " .0000".
    if (kodePer.size() < 16) kodePer.append(16 - kodePer.size(), ' ');
    const bool english = LANGUAGEGET() == 2;
    for (size_t i = 0; i < 8; ++i) {
        // The pair holds the group's first code character and its debit flag. "1120" makes group 1
        // "1.0000" with debit true and group 2 "2.0000" with debit false.
        AHEADERPER[i] = std::string(1, kodePer[2 * i]) + ".0000";
        AHEADERDEBET[i] = kodePer[2 * i + 1] == '1';
        AHEADERNAMAIND[i] = slice30(namaInd, i);
        AHEADERNAMAENG[i] = slice30(namaEng, i);
        // The language is applied at load time, so AHEADERNAMA keeps the former language after a
        // switch until the groups are built again.
        AHEADERNAMA[i] = english ? AHEADERNAMAENG[i] : AHEADERNAMAIND[i];
    }
}

void DBKONTRO::LOADDATASAVKON() {
    WorkArea* kontro = kvset::area("G_KONTRO");
    bool opened = false;
    if (!kontro) {
        kontro = &openOrQuit("G_KONTRO.DU2", "G_KONTRO");
        kontro->goTop();
        opened = true;
    }
    // Refreshes the rates and nothing else: the active month, names, groups and divisions keep
    // their loaded values.
    loadRates(*kontro);
    if (opened) kvset::close("G_KONTRO");
    NOTIFY(Change::RatesReloaded);
}

void DBKONTRO::loadRates(WorkArea& k) {
    using kvset::num;
    FJKK = num(k, "JKK");
    FJKM = num(k, "JKM");
    FJPK1 = num(k, "JPK_1");
    FJPK2 = num(k, "JPK_2");
    FJHT1 = num(k, "JHT_1");
    FJHT2 = num(k, "JHT_2");
    FJP1 = num(k, "JP_1");
    FJP2 = num(k, "JP_2");
    FBPJS1 = num(k, "BPJS_1");
    FBPJS2 = num(k, "BPJS_2");
    FJKKDISC = num(k, "JKK_DSC");
    FJKMDISC = num(k, "JKM_DSC");
    FJPK1DISC = num(k, "JPK_1_DSC");
    FJPK2DISC = num(k, "JPK_2_DSC");
    FJHT1DISC = num(k, "JHT_1_DSC");
    FJHT2DISC = num(k, "JHT_2_DSC");
    FJP1DISC = num(k, "JP_1_DSC");
    FJP2DISC = num(k, "JP_2_DSC");
    FBPJS1DISC = num(k, "BPJS_1_DSC");
    FBPJS2DISC = num(k, "BPJS_2_DSC");
    FPTKPTK = num(k, "PTKP_TK");
    FPTKPTK1 = num(k, "PTKP_TK1");
    FPTKPTK2 = num(k, "PTKP_TK2");
    FPTKPTK3 = num(k, "PTKP_TK3");
    FPTKPK0 = num(k, "PTKP_K0");
    FPTKPK1 = num(k, "PTKP_K1");
    FPTKPK2 = num(k, "PTKP_K2");
    FPTKPK3 = num(k, "PTKP_K3");
    FBJABATAN = num(k, "B_JAB");
    FMAXBJABATAN = num(k, "MAX_B_JAB");
    FPPH211 = num(k, "PPH21_1");
    FPPH212 = num(k, "PPH21_2");
    FPPH213 = num(k, "PPH21_3");
    FPPH214 = num(k, "PPH21_4");
    FPPH215 = num(k, "PPH21_5");
    FMAXPPH211 = num(k, "MAX_PPH_1");
    FMAXPPH212 = num(k, "MAX_PPH_2");
    FMAXPPH213 = num(k, "MAX_PPH_3");
    FMAXPPH214 = num(k, "MAX_PPH_4");
    FPPH21NONNPWP = num(k, "PPH_NPWPEX");
    // Without a PPH23_NPW field the rate read just above is used, so the order of these two lines
    // matters.
    FPPH23NONNPWP = k.fieldPos("PPH23_NPW") > 0 ? num(k, "PPH23_NPW") : FPPH21NONNPWP;
    FJPCAP1 = num(k, "JP_CAP_1");
    FJPCAP2 = num(k, "JP_CAP_2");
    FJPCAPBLN = num(k, "JP_CAP_BLN");
    FBPJSCAP = num(k, "BPJS_CAP");
    const auto& rates4 = SLIP4RATES();
    // Starts from the default rates and overwrites those whose field exists in the table. FTARIF4
    // thus keeps the order and length of SLIP4RATES, on which TARIF4 relies when it uses one index
    // for both.
    FTARIF4 = dbkontro_slip4_seeds();
    for (size_t i = 0; i < rates4.size(); ++i)
        if (k.fieldPos(rates4[i].field) > 0) FTARIF4[i] = num(k, rates4[i].field);
    FKOPERASI4BATAS = k.fieldPos(SLIP4KOPBATASFIELD) > 0 ? num(k, SLIP4KOPBATASFIELD) : double(SLIP4KOPBATASSEED);
}

std::vector<double> dbkontro_slip4_seeds() {
    std::vector<double> v;
    // Seeds are stored in hundredths: 250 becomes 2.5.
    for (const SLIP4RATE& r : SLIP4RATES()) v.push_back(double(r.seed) / 100.0);
    return v;
}

double DBKONTRO::TARIF4(int kind, int line) const {
    const auto& rates4 = SLIP4RATES();
    // The second bound covers a vector that is shorter than the rate table. An unknown pair of
    // kind and line gives 0, which looks the same as a real rate of 0.
    for (size_t i = 0; i < rates4.size() && i < FTARIF4.size(); ++i)
        if (rates4[i].kind == kind && rates4[i].line == line) return FTARIF4[i];
    return 0;
}

void DBKONTRO::buildDivisions(WorkArea* divisi) {
    ALISTDIVISI.clear();
    // The first row stands for the company itself with ID 0, and is there even when no division
    // table is passed.
    ALISTDIVISI.push_back({CNAMA, 0});
    if (divisi) {
        kvset::set_order(*divisi, "NAMA");
        divisi->goTop();
        while (!divisi->eof()) {
            const std::string nama = kvset::str(*divisi, "NAMA");
            // Deleted rows and blank names are skipped; the rest follow in name order.
            if (!divisi->deleted() && nama.find_first_not_of(' ') != std::string::npos)
                ALISTDIVISI.push_back({nama, std::llround(kvset::num(*divisi, "ID"))});
            divisi->skip(1);
        }
    }
    ALISTDIVISI2 = ALISTDIVISI;
    // The second list is the same with a "---" row of ID -1 in front, so its indexes are one
    // higher than those of ALISTDIVISI.
    ALISTDIVISI2.insert(ALISTDIVISI2.begin(), {"---", -1});
}

// ---------------------------------------------------------------- effective rates

const std::vector<TARIFTER>* DBKONTRO::TARIFTERFOR(uint16_t status) const {
    // The cast lets both overloads share one switch; the other one just picks an address and
    // changes nothing.
    return const_cast<DBKONTRO*>(this)->TARIFTERFOR(status);
}

std::vector<TARIFTER>* DBKONTRO::TARIFTERFOR(uint16_t status) {
    // The codes do not run in the order of the names: 1 is TK0, but TK1 to TK3 are 6 to 8, with K0
    // to K3 at 2 to 5 between them. An unknown code gives null, which callers have to test.
    switch (status) {
    case 1: return &ATARIFTER_TK0;
    case 6: return &ATARIFTER_TK1;
    case 7: return &ATARIFTER_TK2;
    case 8: return &ATARIFTER_TK3;
    case 2: return &ATARIFTER_K0;
    case 3: return &ATARIFTER_K1;
    case 4: return &ATARIFTER_K2;
    case 5: return &ATARIFTER_K3;
    default: return nullptr;
    }
}

void DBKONTRO::LOADDATAPPHTER() {
    // A table that cannot be opened ends the program here, while TRYLOADDATAPPHTER reports it to
    // the caller.
    WorkArea* t = kvset::open(kvset::tables_folder() + "G_PPHTER.DU2", "TMPPPHTER", true, true);
    if (!t) {
        VOQUIT();
    }
    struct Closer {
        ~Closer() { kvset::close("TMPPPHTER"); }
    } closer;
    LOADDATAPPHTER(*t);
}

bool DBKONTRO::TRYLOADDATAPPHTER() {
    WorkArea* t = kvset::open(kvset::tables_folder() + "G_PPHTER.DU2", "TMPPPHTER", true, true);
    // On this way out the brackets of an earlier load stay as they were, as nothing has been
    // cleared yet.
    if (!t) return false;
    struct Closer {
        ~Closer() { kvset::close("TMPPPHTER"); }
    } closer;
    LOADDATAPPHTER(*t);
    return true;
}

void DBKONTRO::LOADDATAPPHTER(WorkArea& t) {
    WTARIFTER_BLN = 0;
    // These codes must match the cases of TARIFTERFOR, because the result is used without a null
    // test. A code added there but not here would pile up rows on each reload.
    for (uint16_t s : {1, 6, 7, 8, 2, 3, 4, 5}) TARIFTERFOR(s)->clear();
    kvset::set_order(t, "BLN_PTKP");
    const int width = std::max(kvset::field_len(t, "BULAN"), 1);
    // Goes back from the active month to the latest one with rows: in month 5, with rows for
    // months 1 and 4, month 4 is taken. If none is found, WTARIFTER_BLN stays 0 and the lists stay
    // empty.
    for (int n = WAKTIFBULAN; n >= 1; --n) {
        if (kvset::seek(t, kvset::padl0(n, width))) {
            WTARIFTER_BLN = static_cast<uint16_t>(n);
            break;
        }
    }
    if (WTARIFTER_BLN != 0) {
        // The seek left the area on the month's first row, and the BLN_PTKP order keeps the month
        // together, so the walk stops at the first row of another month.
        while (!t.eof() && std::llround(kvset::num(t, "BULAN")) == WTARIFTER_BLN) {
            const long long code = std::llround(kvset::num(t, "PTKP"));
            // Tested before the cast, since 65537 would otherwise turn into code 1 and land in a
            // valid list.
            if (code >= 0 && code <= 0xFFFF)
                if (auto* list = TARIFTERFOR(static_cast<uint16_t>(code)))
                    list->push_back({kvset::num(t, "BATAS_1"), kvset::num(t, "BATAS_2"), kvset::num(t, "TARIF")});
            t.skip(1);
        }
    }
    NOTIFY(Change::TerLoaded);
}

// The bracket is chosen by one amount and its rate is applied to the whole of another, not in
// slices. The result is empty for an unknown status, an empty list, an amount that is not finite,
// or an income that no bracket covers; this is not the same as a tax of 0.
std::optional<long long> DBKONTRO::HITUNGPPHTER(double comparison, double base, uint16_t status) const {
    const std::vector<TARIFTER>* list = TARIFTERFOR(status);
    if (!list || list->empty() || !std::isfinite(comparison) || !std::isfinite(base)) return std::nullopt;
    // Brackets follow one another: each takes what lies above the previous upper
    // bound up to its own (bounds are whole rupiah, incomes may carry cents). The
    // first bracket starts at 0.
    double previousUpper = 0;
    bool first = true;
    for (const TARIFTER& b : *list) {
        // With upper bounds 1000 and 2000, an income of 1000.50 falls into the second bracket even
        // if that row's own lower bound says 1001; FBATAS1 is not consulted.
        const bool aboveLower = first ? comparison >= 0 : comparison > previousUpper;
        const bool belowUpper = b.FBATAS2 == 0 || comparison <= b.FBATAS2;
        if (aboveLower && belowUpper) {
            // base x rate / 100 in exact decimals: base in cents, rate in hundredths
            // of a percent; truncated toward zero to whole rupiah.
            const __int128 cents = static_cast<__int128>(std::llround(base * 100.0));
            const __int128 hundredths = static_cast<__int128>(std::llround(b.FTARIF * 100.0));
            // The divisor is 100 for cents, 100 for hundredths and 100 for percent. A base of
            // 1234567.89 at 1.75 gives 123456789 x 175 / 1000000 = 21604. The wide type leaves
            // room for the product before the division.
            const __int128 tax = cents * hundredths / 1000000;
            return static_cast<long long>(tax);
        }
        if (b.FBATAS2 == 0) break;  // an open-ended bracket ends the table
        // The maximum keeps the lower edge from falling back when a row has a smaller upper bound
        // than the one before it.
        previousUpper = std::max(previousUpper, b.FBATAS2);
        first = false;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- structure

int DBKONTRO::VOFIELDLEN(const std::string& name) const {
    // Names are compared without regard to ASCII case. An unknown name ends the program, so this
    // is for names known to be in the table.
    const std::string u = rt::ascii_upper(name);
    for (const auto& f : ADBSTRUCTURE)
        if (rt::ascii_upper(f.name) == u) return f.len;
    BOXERROR(nullptr, "G_KONTRO.DU2: Nama field tidak diketahui: " + name);
    VOQUIT();
}

TABLESTRUCTARRAY DBKONTRO::VORETSTRUCT(const OBJECT* owner, const std::vector<std::string>& names,
                                       const std::vector<std::string>& newNames) const {
    // New names are matched to the old ones by position, so the list must be empty or of equal
    // length.
    if (!newNames.empty() && newNames.size() != names.size()) {
        BOXERROR(owner, "[DBKontro:VORetStruct] Total New Fields <> Total Fields !" + CALLSTACK(1));
        VOQUIT();
    }
    TABLESTRUCTARRAY rows;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string u = rt::ascii_upper(names[i]);
        const FIELDDESC* found = nullptr;
        for (const auto& f : ADBSTRUCTURE)
            if (rt::ascii_upper(f.name) == u) {
                found = &f;
                break;
            }
        // A name that is not in the control table is left out without a message, so the result can
        // be shorter than the list of names, and its indexes need not line up with it.
        if (!found) continue;
        std::string name = names[i];
        // An empty new name keeps the requested name, in the spelling the caller gave and not that
        // of the table.
        if (!newNames.empty() && !newNames[i].empty()) {
            if (newNames[i].size() > 10) {
                BOXERROR(owner, "[DBKontro:VORetStruct] Fieldname invalid, length more than 10 characters (" +
                                    newNames[i] + ") !" + CALLSTACK(1));
                VOQUIT();
            }
            name = newNames[i];
        }
        rows.push_back({name, found->type, found->len, found->dec});
    }
    return rows;
}

// ---------------------------------------------------------------- notification

int DBKONTRO::SUBSCRIBE(Listener listener) {
    // Numbers go up and are not reused after UNSUBSCRIBE, so an old number cannot remove a later
    // listener.
    const int id = nextListener_++;
    listeners_[id] = std::move(listener);
    return id;
}

void DBKONTRO::UNSUBSCRIBE(int id) { listeners_.erase(id); }

void DBKONTRO::NOTIFY(Change change) const {
    // A listener may unsubscribe itself: walk a copy.
    const auto copy = listeners_;
    // Because of the copy, a listener removed during the walk is still called this once, and one
    // added during it waits for the next change. Whatever a listener refers to must therefore
    // outlive the walk.
    for (const auto& [id, l] : copy)
        if (l) l(*this, change);
}
