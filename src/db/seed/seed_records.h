#pragma once

// The seeding definitions a new data set is created with: they keep the table
// definitions' files and fields and write the first rows of their tables right after
// the tables were created (the first control record, the currencies, the first user;
// the record-ID counter table gets its rows from the other seeders).

#include <cstdint>
#include <string>
#include <vector>

#include "db/schema/initdb_tables.h"
#include "db/access/seedtable.h"

// The password the first user of a new data set gets. It is a setting (value
// "NewDataPassword" under "Setting" of the per-user registry), "864" when unset. The
// first login asks for a new password at once (PASSRESET).
std::string NEWDATADEFAULTPASSWORD();
inline constexpr const char* NEWDATADEFAULTPASSWORD_BUILTIN = "864";

// The pension (JP) wage caps BPJS Ketenagakerjaan publishes each year, in force from
// March: {first month YYYYMM, cap in rupiah}, oldest first. New data sets are seeded
// from it; the payroll's rules read the same table.
struct PUBLISHEDJPCAP {
    int from;
    int64_t cap;
};
const std::vector<PUBLISHEDJPCAP>& PUBLISHEDJPCAPS();
// The BPJS Kesehatan wage cap seeded into new data sets.
inline constexpr int64_t PUBLISHEDBPJSCAP = 12000000;
// The caps a data set of that year is seeded with: the cap before the year's change,
// the new one and the month it starts (the latest published pair for a later year).
struct SEEDJPCAPS {
    int64_t before = 0, after = 0;
    int from = 0;
};
SEEDJPCAPS SEEDJPCAPSFOR(int year);

class NEWINITDB_TABLID : public INITDB_TABLID {
public:
    bool HASNEWTABLERECORDS() const override { return true; }
    void NEWTABLERECORDS(const std::string&, OBJECT*) override {}
};

class NEWINITDB_KONTRO : public INITDB_KONTRO {
public:
    std::string CNAMA, CALAMAT, CTELEPON, CFAX, CEMAIL, CWEBSITE, CNPP, CNPPSEJAK, CNPWP;
    uint16_t WNEGARA = 0;
    double FJKK = 0, FJKM = 0, FJPK1 = 0, FJPK2 = 0, FJHT1 = 0, FJHT2 = 0, FJP1 = 0, FJP2 = 0, FBPJS1 = 0,
           FBPJS2 = 0;
    std::string CTTDNAMA, CTTDNPWP, CTTDJABATAN, CTTDDAERAH;
    uint16_t WAKTBULAN = 0, WAKTTAHUN = 0, WNOSECARA = 0;
    bool LPERSBULAN = false;
    // The business type is the cooperative: its chart puts three accounts in front, so
    // the role accounts the record names take the IDs 4 to 9 instead of 2 to 7.
    bool LKOPERASI = false;

    // The control record as field/value pairs (DATAID drawn anew at each call).
    DBRECORD KONTRORECORD() const;

    bool HASNEWTABLERECORDS() const override { return true; }
    void NEWTABLERECORDS(const std::string& folder, OBJECT* creator) override;
};

struct NEWCURRENCY {
    std::string code;  // 3 characters
    std::string name;  // not stored
    bool multiply = false;
    uint16_t decimals = 0;
};

class NEWINITDB_MAUANG : public INITDB_MAUANG {
public:
    // Row i becomes the currency with ID i: the base currency first.
    std::vector<NEWCURRENCY> AMAUANG;

    static DBRECORD MAUANGRECORD(uint32_t id, const NEWCURRENCY& currency);
    bool HASNEWTABLERECORDS() const override { return true; }
    void NEWTABLERECORDS(const std::string& folder, OBJECT* creator) override;
    // Appends one currency row to KVTABLE.
    bool NEWTABLERECORDSEX(uint32_t id, const std::string& code, const std::string& name, bool multiply,
                           uint16_t decimals);
};

class NEWINITDB_SECURI : public INITDB_SECURI {
public:
    // The first user: "Admin", "Administrator", the hash of the default password, the
    // scrambled rights, every account allowed, PASSRESET TRUE.
    static DBRECORD SECURIRECORD();
    // The unscrambled SECURI text: 4 random letters, 10 characters "#" where older
    // data sets kept the password, 65 rights characters "1".
    static std::string SECURIPLAIN();
    bool HASNEWTABLERECORDS() const override { return true; }
    void NEWTABLERECORDS(const std::string& folder, OBJECT* creator) override;
};
