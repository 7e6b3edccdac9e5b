#pragma once

// The definitions of the 27 data tables of a data set and of the two list tables
// beside the program.

#include <memory>
#include <string>
#include <vector>

#include "db/schema/initdbtable.h"
#include "util/passhash.h"

#define KV_DECLARE_INITDB(CODE)   \
    class INITDB_##CODE : public INITDBTABLE { \
    public:                        \
        INITDB_##CODE();           \
    };

KV_DECLARE_INITDB(TABLID)
KV_DECLARE_INITDB(AKTTTP)
KV_DECLARE_INITDB(BANREK)
KV_DECLARE_INITDB(BUDGET)
KV_DECLARE_INITDB(DIVISI)
KV_DECLARE_INITDB(JURREK)
KV_DECLARE_INITDB(JURREX)
KV_DECLARE_INITDB(JURNAL)
KV_DECLARE_INITDB(JURNEX)
KV_DECLARE_INITDB(KARYAW)
KV_DECLARE_INITDB(KARINF)
KV_DECLARE_INITDB(KURSMA)
KV_DECLARE_INITDB(MAUANG)
KV_DECLARE_INITDB(PCOCTR)
KV_DECLARE_INITDB(PERKIR)
KV_DECLARE_INITDB(PERSAL)
KV_DECLARE_INITDB(PERINV)
KV_DECLARE_INITDB(POTP21)
KV_DECLARE_INITDB(POTP23)
KV_DECLARE_INITDB(SUBLED)
KV_DECLARE_INITDB(NOLKDIR)
KV_DECLARE_INITDB(SELBATDIR)

#undef KV_DECLARE_INITDB

// The PPh 21 effective-rate brackets: a newly created table receives the brackets
// of month 1 for every tax-status code (see db/schema/seed_pphter.h).
class INITDB_PPHTER : public INITDBTABLE {
public:
    INITDB_PPHTER();
    bool HASNEWTABLERECORDS() const override { return true; }
    void NEWTABLERECORDS(const std::string& folder, OBJECT* creator) override;
    // Appends one bracket row to the work area KVTABLE (open on G_PPHTER).
    bool NEWTABLERECORDSEX(uint16_t bulan, uint16_t ptkp, double batas1, double batas2, double tarif);
};

// The users. Passwords are kept only as salted hashes in PASSHASH; the password
// positions of the scrambled security text SECURI hold "#". An older table gains
// PASSHASH from the password its SECURI held (FIELD_PASSHASH), and every rebuild
// clears the password positions of SECURI (FIELD_SECURI). The kept copy of the old
// table is erased after the rebuild, so no readable password stays in the folder.
class INITDB_SECURI : public INITDBTABLE {
public:
    INITDB_SECURI();
    bool HASFILLMETHOD(const std::string& symbol) const override;
    DBVALUE SENDFILLMETHOD(const std::string& symbol, const DBROWSOURCE& kvupdate) const override;
    bool KEEPOLDFILE() const override { return false; }
    // The hash of the password an old SECURI held ("" when it held none).
    DBVALUE FIELD_PASSHASH(const DBROWSOURCE& kvupdate) const;
    // The old SECURI with "#" in its password positions.
    DBVALUE FIELD_SECURI(const DBROWSOURCE& kvupdate) const;
};

// The security text of a user row with the password positions (5 to 14) made "#".
std::string SECURIPLAINWITHOUTPASSWORD(std::string plain);
// The password a security text of an older data set held: characters 5 to 14 without
// the "#" padding and without blanks at either end.
std::string SECURIOLDPASSWORD(const std::string& plain);

// The pay rows and the holiday-allowance rows share the fill method of the manual-tax
// flag: TRUE when the stored PPH_21_MAN, unscrambled, reads 0 or more.
class INITDB_GAJIAN : public INITDBTABLE {
public:
    INITDB_GAJIAN();
    bool HASFILLMETHOD(const std::string& symbol) const override;
    DBVALUE SENDFILLMETHOD(const std::string& symbol, const DBROWSOURCE& kvupdate) const override;
    DBVALUE FIELD_PPH_21_M2(const DBROWSOURCE& kvupdate) const;
};

class INITDB_GAJTHR : public INITDBTABLE {
public:
    INITDB_GAJTHR();
    bool HASFILLMETHOD(const std::string& symbol) const override;
    DBVALUE SENDFILLMETHOD(const std::string& symbol, const DBROWSOURCE& kvupdate) const override;
    DBVALUE FIELD_PPH_21_M2(const DBROWSOURCE& kvupdate) const;
};

// Final-tax slips: FIELD_PAJAK_01 to FIELD_PAJAK_23 fill PAJAK_nn with the whole part
// of HASIL_nn * TARIF_nn / 100.
// The control record and its monthly copies. The surcharge of a PPh 23 payee without a
// tax number (PPH23_NPW, 100 % by law) came after the PPh 21 one: an older record
// takes the PPh 21 percentage it held (FIELD_PPH23_NPW), which the configuration
// window then shows with its notice.
class INITDB_KONTRO : public INITDBTABLE {
public:
    INITDB_KONTRO();
    bool HASFILLMETHOD(const std::string& symbol) const override;
    DBVALUE SENDFILLMETHOD(const std::string& symbol, const DBROWSOURCE& kvupdate) const override;
};
class INITDB_SAVKON : public INITDBTABLE {
public:
    INITDB_SAVKON();
    bool HASFILLMETHOD(const std::string& symbol) const override;
    DBVALUE SENDFILLMETHOD(const std::string& symbol, const DBROWSOURCE& kvupdate) const override;
};
// FIELD_PPH23_NPW: the PPh 21 surcharge percentage of the row (0 without one).
DBVALUE FIELDPPH23NPWVALUE(const DBROWSOURCE& kvupdate);

class INITDB_POTP04 : public INITDBTABLE {
public:
    INITDB_POTP04();
    bool HASFILLMETHOD(const std::string& symbol) const override;
    DBVALUE SENDFILLMETHOD(const std::string& symbol, const DBROWSOURCE& kvupdate) const override;
    DBVALUE FIELD_PAJAK(int nn, const DBROWSOURCE& kvupdate) const;
};

// The manual-tax rule shared by INITDB_GAJIAN and INITDB_GAJTHR.
bool FIELDPPH21M2VALUE(const DBROWSOURCE& kvupdate);

// The six-letter codes of the 27 data tables in the order the data-version check
// registers them.
const std::vector<std::string>& INITDB_CODES();
// A new definition of the table with this code ("JURNAL"), alias ("G_JURNAL") or file
// name ("G_JURNAL.DU2"), case ignored; nullptr for an unknown table.
std::unique_ptr<INITDBTABLE> INITDB_CREATE(const std::string& codeOrAlias);
// New definitions of the 27 data tables, in registration order.
std::vector<std::unique_ptr<INITDBTABLE>> INITDB_ALLTABLES();
// TRUE for a table that later data versions added ("G_GAJTHR.DU2", "G_SAVKON.DU2",
// "G_PPHTER.DU2", "G_POTP04.DU2", case ignored): the data-version upgrade makes it (the
// tax brackets with their first rows) in an older data set that lacks it. Any other
// table missing from a data set or a backup is lost data, whatever its version.
bool INITDBUPGRADECREATES(const std::string& fileName);
