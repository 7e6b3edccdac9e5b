#pragma once

// Creating the tables of a brand-new data set: every table of the list that does not
// exist yet is created from its definition and, where the definition can, seeded with
// its first rows. Existing files are left alone.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/upgrade/initdatabase.h"
#include "db/seed/seed_perkir.h"
#include "db/seed/seed_records.h"

// The run of the new-data dialog, without the window: the dialog implements the log
// (NEWFILE lines as INFO2, the progress bar, events) and calls RUN once it is on
// screen.
class DBNEWRUN : public OBJECT {
public:
    explicit DBNEWRUN(OBJECT* owner = nullptr, INITDBLOG* log = nullptr);

    // The tables folder; stored with a trailing backslash.
    void DIRDB(const std::string& folder);
    const std::string& DIRDB() const { return dirDb_; }
    bool ADDNEWDBTABLE(std::shared_ptr<INITDBTABLE> definition);
    // Creates the missing tables in list order and seeds them; TRUE when done. A
    // table that cannot be created ends the program.
    bool RUN();
    // The file names created, in order ("New File: " lines of the dialog).
    const std::vector<std::string>& NEWFILES() const { return newFiles_; }
    // The may-close flag of the dialog: FALSE until the run has ended.
    bool QUERYCLOSE() const { return finished_; }

private:
    OBJECT* owner_;
    INITDBLOG* log_;
    INITDBLOG nullLog_;
    std::string dirDb_;
    std::vector<std::shared_ptr<INITDBTABLE>> defs_;
    std::vector<std::string> newFiles_;
    bool finished_ = false;
};

// What the new-data wizard hands over.
struct NEWDATASETOPTIONS {
    NEWINITDB_KONTRO kontro;  // the inputs of the control record
    std::vector<NEWCURRENCY> currencies;  // base currency first
    uint16_t jenisUsaha = JENISUSAHA_DAGANG;
    bool createPerkiraan = true;
    bool periodic = true;
};

// The 27 definitions of a new data set in the order they are created, the seeding
// classes in place of the plain definitions of G_TABLID, G_KONTRO, G_MAUANG, G_PERKIR
// and G_SECURI.
std::vector<std::shared_ptr<INITDBTABLE>> NEWDATASETDEFINITIONS(const NEWDATASETOPTIONS& options);

// Builds the index tags of every indexed table of the folder (the control record's
// numbering scope decides the journal number tag). TRUE when every tag was built.
bool DBBUILDINDEXES(const std::string& tablesFolder, int noSecara);

// Creates a complete data set in an empty tables folder: the 27 tables with their
// seed records and their index tags.
bool CREATENEWDATASET(const std::string& tablesFolder, const NEWDATASETOPTIONS& options, INITDBLOG* log = nullptr);

// A demo company in `dataFolder`: the tables folder "DU2DB" inside it, a trading
// company with the rupiah and the US dollar, the periodic method and the starter
// chart, the current month and year active.
bool CREATEDEMODATASET(const std::string& dataFolder);
