#pragma once

// The default chart of accounts of a new data set: the system accounts always, and a
// starter chart shaped by the business type, the inventory method and the currencies
// when the user asked for it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/schema/initdb_tables.h"
#include "db/access/seedtable.h"

// Business types of the new-data wizard.
enum : uint16_t {
    JENISUSAHA_DAGANG = 1,
    JENISUSAHA_JASA = 2,
    JENISUSAHA_PRODUKSI = 3,
    JENISUSAHA_KONSTRUKSI = 4,
    JENISUSAHA_PERTANIAN = 5,
    JENISUSAHA_KOPERASI = 6,
};

// One account as the builder writes it.
struct PERKIRACCOUNT {
    uint32_t id = 0;
    bool header = false;
    uint16_t golongan = 0;
    bool debet = false;
    uint32_t perkir1 = 0, perkir2 = 0;
    std::string kode, nama, namaEng;
    uint16_t mauangId = 1;
    bool multiCur = false;
    bool tarikKurs = false;
    double korFiskal = 0;
};

// The G_PERKIR fields of an account (with the creation stamp).
DBRECORD PERKIRRECORD(const PERKIRACCOUNT& account);

// The progress window shown while the chart is written ("Membuat Kode Perkiraan..."
// and the name of each account). The windows layer supplies one; without it nothing
// is shown.
class SEEDPROCESSWINDOW {
public:
    virtual ~SEEDPROCESSWINDOW() = default;
    virtual void INFO1(const std::string& text) = 0;
    virtual void INFO2(const std::string& text) = 0;
    virtual void SHOW() {}
    virtual void ENDDIALOG() {}
};
using SEEDPROCESSWINDOWFACTORY = std::function<std::unique_ptr<SEEDPROCESSWINDOW>(OBJECT* owner)>;
void SEEDPROCESSWINDOWFACTORYSET(SEEDPROCESSWINDOWFACTORY factory);

class NEWINITDB_PERKIR : public INITDB_PERKIR {
public:
    uint16_t WJENISUSAHA = 0;
    bool LCREATEPERKIRAAN = false;
    bool LPERSEDIAANPERIODIC = false;

    // Working state: the last ID written, the currencies {trimmed code, ID} in record
    // order, the base currency's trimmed code.
    uint32_t DWID = 0;
    std::vector<std::pair<std::string, uint16_t>> AMAUANG;
    std::string CMUDASAR;

    bool HASNEWTABLERECORDS() const override { return true; }
    void NEWTABLERECORDS(const std::string& folder, OBJECT* owner) override;
    // Writes every account (into KVTABLE when it is open) and keeps them in WRITTEN.
    void BUATKODEPERKIRAAN(OBJECT* owner);
    bool NEWTABLERECORDSEX(SEEDPROCESSWINDOW* window, bool header, uint16_t golongan, bool debet, uint32_t perkir1,
                           uint32_t perkir2, const std::string& kode, const std::string& nama,
                           const std::string& namaEng, uint16_t mauangId, bool multiCur, bool tarikKurs,
                           double korFiskal);

    std::vector<PERKIRACCOUNT> WRITTEN;

private:
    WorkArea* target_ = nullptr;  // KVTABLE while NEWTABLERECORDS runs
};

// The accounts the builder writes for these inputs, without any table.
std::vector<PERKIRACCOUNT> DEFAULTCHART(uint16_t jenisUsaha, bool createPerkiraan, bool periodic,
                                        const std::vector<std::pair<std::string, uint16_t>>& currencies);
