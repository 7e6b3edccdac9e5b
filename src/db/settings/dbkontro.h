#pragma once

// The settings object: the control record G_KONTRO copied into typed fields, the
// values derived from it (account groups, protection of the active month, first month
// of the bookkeeping year, monthly-inventory flag, division lists) and the PPh 21
// effective-rate (TER) brackets in force for the active month.
//
// One instance is in use per running program (dbkontro_current()); every subsystem
// reads it there and never locks it. Each workstation holds its own copy: a change
// another workstation saves to G_KONTRO is seen after the next LOADDATA. Listeners
// registered with SUBSCRIBE hear every reload.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/schema/initdbtable.h"
#include "platform/runtime/object.h"

class WorkArea;

// The seeded rates of the final-tax slip forms, in the order of SLIP4RATES().
std::vector<double> dbkontro_slip4_seeds();

// One effective-rate bracket: lower bound, upper bound (0 = none), rate in percent.
struct TARIFTER {
    double FBATAS1 = 0;
    double FBATAS2 = 0;
    double FTARIF = 0;
};

// A row of a pick list: shown text, stored value.
using LISTROW = std::pair<std::string, long long>;
using LISTROWS = std::vector<LISTROW>;

class DBKONTRO : public OBJECT {
public:
    // What a notification reports.
    enum class Change { Loaded, RatesReloaded, TerLoaded };
    using Listener = std::function<void(const DBKONTRO&, Change)>;

    // Runs LOADDATA. The effective-rate table stays empty until LOADDATAPPHTER.
    DBKONTRO();
    // An object loaded from a control-record row already positioned in `kontro`,
    // with the division rows of `divisi` (may be null: no divisions) and the
    // inventory-account count of the chart (for the monthly-inventory flag). Used
    // by LOADDATA and by tests.
    DBKONTRO(WorkArea& kontro, WorkArea* divisi, uint32_t inventoryAccounts);
    // An object with every field empty, loaded from nothing (tests and tools that
    // fill the fields themselves).
    struct Unloaded {};
    explicit DBKONTRO(Unloaded) {}
    ~DBKONTRO() override = default;

    // Builds the eight account groups from KODE_PER (eight pairs {group character,
    // "1" for a debit group}) and the 240-character name texts (30 per group).
    void BUILDGROUPS(const std::string& kodePer, const std::string& kodeNama, const std::string& kodeNaen);

    // (Re)loads every field except the effective-rate table.
    void LOADDATA();
    // Reloads the social-security and PPh 21 rate block (FJKK .. FPPH21NONNPWP) from
    // the current G_KONTRO record.
    void LOADDATASAVKON();
    // Loads the effective-rate brackets of the latest month, not after the active
    // month, that has rows in G_PPHTER.
    void LOADDATAPPHTER();
    // The same, answering FALSE where the table cannot be opened now (its opening said
    // why: another workstation holding it, the user declining to wait again) instead
    // of ending the program; the brackets stay as they were.
    bool TRYLOADDATAPPHTER();
    // The same from an open G_PPHTER work area (order BLN_PTKP is selected here).
    void LOADDATAPPHTER(WorkArea& pphter);

    // The tax by the effective average rate: the bracket of the comparison amount
    // (previous upper bound < amount <= upper bound, the first bracket from 0, an
    // upper bound of 0 open-ended) gives the rate for the base amount; the result is
    // base x rate / 100 cut to whole rupiah. nullopt when the status has no bracket
    // for the amount (no rows loaded, an unknown status, an amount beyond the last
    // bounded bracket, a negative amount): the caller reports it instead of
    // withholding nothing silently.
    std::optional<long long> HITUNGPPHTER(double comparison, double base, uint16_t status) const;
    // The brackets of a tax-status code (1 TK/0, 6 TK/1, 7 TK/2, 8 TK/3, 2 K/0 ..
    // 5 K/3); nullptr for any other code.
    const std::vector<TARIFTER>* TARIFTERFOR(uint16_t status) const;
    std::vector<TARIFTER>* TARIFTERFOR(uint16_t status);

    // Width of a field of G_KONTRO (name compared ignoring case). An unknown name
    // shows "G_KONTRO.DU2: Nama field tidak diketahui: " + name and ends the program.
    int VOFIELDLEN(const std::string& name) const;
    // Structure rows of the named control-table fields, under new names where asked;
    // unknown names are left out. A new-name list of another length, or a new name
    // longer than 10 characters, shows its error on the owner and ends the program.
    TABLESTRUCTARRAY VORETSTRUCT(const OBJECT* owner, const std::vector<std::string>& names,
                                 const std::vector<std::string>& newNames = {}) const;

    // Change notification.
    int SUBSCRIBE(Listener listener);
    void UNSUBSCRIBE(int id);
    void NOTIFY(Change change) const;

    // ---- fields (read by every subsystem)
    TABLESTRUCTARRAY ADBSTRUCTURE;
    uint32_t DWDATAID = 0;
    uint32_t DWVERSI = 0;
    std::string CNPP, CNPPSEJAK, CBPJS, CNPWP, CNAMA, CALAMAT;
    uint16_t WNEGARA = 0;
    std::string CTELEPON, CFAX, CEMAIL, CWEBSITE;
    std::string CTTDNAMA, CTTDNPWP, CTTDJABATAN, CTTDDAERAH;
    bool LTTDKUASAWP = false;
    uint32_t DWPERLABATAHAN = 0, DWPERLABAJALAN = 0, DWPERLABASBLM = 0, DWPERSEKURS = 0, DWPERBEBANAT = 0,
             DWPERBEBANPPH = 0;
    bool LPROTECT = false;
    uint16_t WSTARTBULAN = 1;
    uint16_t WAKTIFBULAN = 0;
    uint16_t WAKTIFTAHUN = 0;
    double FPPHBADAN = 0;
    uint16_t WNOSECARA = 0;
    bool LINPUTCATATAN2 = false, LINPUTCATMLE = false, LINPUTCAT2MLE = false;
    bool LPERSBULANAN = false;
    bool LTANGGALTODAY = false;
    bool LF1721A1GP = false;
    // Rate block (G_KONTRO JKK .. PPH_NPWPEX).
    double FJKK = 0, FJKM = 0, FJPK1 = 0, FJPK2 = 0, FJHT1 = 0, FJHT2 = 0, FJP1 = 0, FJP2 = 0, FBPJS1 = 0,
           FBPJS2 = 0;
    double FJKKDISC = 0, FJKMDISC = 0, FJPK1DISC = 0, FJPK2DISC = 0, FJHT1DISC = 0, FJHT2DISC = 0, FJP1DISC = 0,
           FJP2DISC = 0, FBPJS1DISC = 0, FBPJS2DISC = 0;
    double FPTKPTK = 0, FPTKPTK1 = 0, FPTKPTK2 = 0, FPTKPTK3 = 0, FPTKPK0 = 0, FPTKPK1 = 0, FPTKPK2 = 0,
           FPTKPK3 = 0;
    double FBJABATAN = 0, FMAXBJABATAN = 0;
    double FPPH211 = 0, FPPH212 = 0, FPPH213 = 0, FPPH214 = 0, FPPH215 = 0;
    double FMAXPPH211 = 0, FMAXPPH212 = 0, FMAXPPH213 = 0, FMAXPPH214 = 0;
    double FPPH21NONNPWP = 0;
    // The extra PPh 23 of a payee without a tax number, percent (PPH23_NPW; a control
    // record without the field gives the PPh 21 value).
    double FPPH23NONNPWP = 0;
    // Wage caps of the pension (JP) and BPJS Kesehatan premiums, 0 = none: the JP cap
    // before the yearly change, the new one and the month (YYYYMM) it starts.
    double FJPCAP1 = 0, FJPCAP2 = 0, FJPCAPBLN = 0, FBPJSCAP = 0;
    // The proposed rates of the final-tax slip forms (percent), one per entry of
    // SLIP4RATES() in its order, and the cooperative-interest threshold (rupiah). An
    // object loaded from a control record without the fields keeps the seeds.
    std::vector<double> FTARIF4 = dbkontro_slip4_seeds();
    double FKOPERASI4BATAS = 240000;
    // The proposed rate of a line of a final-tax slip form (kind 1 .. 11, line
    // 1-based); 0 for a line that proposes none.
    double TARIF4(int kind, int line) const;
    bool LROUNDPKP3 = false, LHITUNGPPHTHR2 = false, LEDITPPH21DES = false, LPPHTER = false;
    std::string CTUNJ01, CTUNJ02, CTUNJ03, CTUNJ04, CTUNJ05;
    bool LTUNJ01NATURA = false, LTUNJ02NATURA = false, LTUNJ03NATURA = false, LTUNJ04NATURA = false,
         LTUNJ05NATURA = false;
    std::string CPOT01, CPOT02, CPOT03;
    bool LPOT01NONPJK = false, LPOT02NONPJK = false, LPOT03NONPJK = false;
    std::string CSSP2309, CSSP2310, CSSP2311, CSSP2312;
    std::string CSSP421, CSSP422, CSSP423;
    std::array<double, 12> FSSP25{};  // FSSP2501 .. FSSP2512 (index 0 = month 1)
    std::array<double, 12> FSSP4{};   // FSSP401 .. FSSP412
    LISTROWS ALISTDIVISI;
    LISTROWS ALISTDIVISI2;
    uint16_t WTARIFTER_BLN = 0;
    std::vector<TARIFTER> ATARIFTER_TK0, ATARIFTER_TK1, ATARIFTER_TK2, ATARIFTER_TK3;
    std::vector<TARIFTER> ATARIFTER_K0, ATARIFTER_K1, ATARIFTER_K2, ATARIFTER_K3;
    // Account groups 1..8 at index 0..7.
    std::array<std::string, 8> AHEADERPER;
    std::array<std::string, 8> AHEADERNAMA;
    std::array<bool, 8> AHEADERDEBET{};
    std::array<std::string, 8> AHEADERNAMAENG;
    std::array<std::string, 8> AHEADERNAMAIND;

    // Named access to the monthly tax-payment amounts (month 1..12).
    double& FSSP25MONTH(int month) { return FSSP25.at(static_cast<size_t>(month - 1)); }
    double& FSSP4MONTH(int month) { return FSSP4.at(static_cast<size_t>(month - 1)); }

private:
    void loadFrom(WorkArea& kontro, WorkArea* divisi, uint32_t inventoryAccounts);
    void loadRates(WorkArea& kontro);
    void buildDivisions(WorkArea* divisi);

    std::map<int, Listener> listeners_;
    int nextListener_ = 1;
};

// The one settings object of the program (null until a data set is opened).
DBKONTRO* dbkontro_current();
// Installs the object (replacing and returning the previous one); also installs the
// journal-numbering scope provider of the index definitions.
std::unique_ptr<DBKONTRO> dbkontro_install(std::unique_ptr<DBKONTRO> object);
// The installed object; a call before one is installed is a programming error
// (FatalError).
DBKONTRO& DBKONTROGET();

// Rule helpers, exposed for the account functions and tests.
// START_BLN 1..12 as is, anything else 1.
uint16_t dbkontro_start_month(double startBln);
// The character at a 1-based position of a flags text is "1".
bool dbkontro_flag_at(const std::string& flags, int position);
// The protection of a month as the control record holds it now, read from the table
// (another workstation may have changed it since LOADDATA); nullopt when the control
// table cannot be read. A G_KONTRO work area that is open keeps its record.
std::optional<bool> dbkontro_protect_now(int month);
