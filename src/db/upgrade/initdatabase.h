#pragma once

// The schema checker: brings the table files of one folder in line with a list of
// table definitions. It first finds out, without touching any file, whether anything
// must change; only then does it take the folder exclusively, log its work and
// rename, copy, create, restructure and delete files. A table whose structure differs
// from its definition is rebuilt beside the old file and the two are swapped; an
// interrupted swap is finished or undone at the next run before anything else.
//
// One engine serves the data set (policy DATASET: repeated until a check finds
// nothing, upgrade lock file, per-table in-progress files, exclusive use) and the
// list tables beside the program (policy FOLDERLIST: one check and one work pass, the
// fixed work file "MTemp.dbf", English log texts, no lock file).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/schema/initdbtable.h"
#include "platform/runtime/object.h"

// What the checker shows while it works. The windows layer implements it with the
// progress dialog; the default shows nothing (INFOTEXT goes to the main window's
// status bar while no dialog is open).
class INITDBLOG {
public:
    virtual ~INITDBLOG() = default;
    // The first working pass: the dialog appears, with "Folder: " + the folder.
    virtual void OPEN(const std::string& folderCaption) { (void)folderCaption; }
    virtual bool ISOPEN() const { return false; }
    // What is being looked at (the dialog's second info line).
    virtual void INFOTEXT(const std::string& text) { (void)text; }
    // A change made: one row of the dialog's log (and the info line).
    virtual void INFO2(const std::string& text) { (void)text; }
    virtual void PROGRESS(int percent) { (void)percent; }
    virtual void BUSY(bool on) { (void)on; }
    // The run has ended: the dialog may be closed now.
    virtual void FINISH() {}
    // Lets pending window events run.
    virtual void EVENTS() {}
};

enum class INITDBPOLICY { DATASET, FOLDERLIST };

// The in-progress file of a table: "IN" + the name from its third character on, with
// the extension "INT" ("G_KONTRO.DU2" gives "INKONTRO.INT").
std::string INITDBINPROGRESSNAME(const std::string& fileName);
// The swap marker beside it ("INKONTRO.SWP"): the in-progress file is complete and
// the files are being swapped.
std::string INITDBSWAPMARKERNAME(const std::string& fileName);
// The file name with its extension replaced ("G_KARYAW.DU2", "OLD" → "G_KARYAW.OLD").
std::string INITDBCHANGEEXT(const std::string& fileName, const std::string& ext);

// TRUE when a stopped rebuild of the table (file name) holds its files aside in the
// folder and the next run's settling puts them back: the table is not in place but its
// kept old file is, or its complete in-progress file with the swap marker; or the table
// is in place and its memo file still has the in-progress name. Such a table is not
// missing or damaged, and nothing may make or mend one under its name meanwhile: the
// settling would then keep that one and drop the held-aside rows.
bool INITDBHELDASIDE(const std::string& folder, const std::string& fileName);

// TRUE when the table's structure as stored equals the definition: the same number of
// fields and, position by position, the same name and type (trimmed, upper case),
// width and decimals.
bool INITDBSTRUCTEQUAL(const TABLESTRUCTARRAY& stored, const TABLESTRUCTARRAY& definition);

class INITDATABASE : public OBJECT {
public:
    explicit INITDATABASE(OBJECT* owner = nullptr, INITDBLOG* log = nullptr,
                          INITDBPOLICY policy = INITDBPOLICY::DATASET);
    ~INITDATABASE() override;

    bool ADDINITDBTABLE(std::shared_ptr<INITDBTABLE> definition);
    bool ADDDELETETABLE(const std::string& fileName);
    bool ADDRENAMETABLE(const std::string& oldName, const std::string& newName, bool keep);
    bool ADDCOPYTABLE(const std::string& source, const std::string& target);
    bool ADDDUPLICATETABLE(const std::string& source, const std::string& target);

    void DIRDB(const std::string& folder) { cDirDb_ = folder; }
    const std::string& DIRDB() const { return cDirDb_; }
    void DATAFILE(bool b) { lDataFile_ = b; }
    void CHECKALIAS(bool b) { lCheckAlias_ = b; }
    void DIRBACKUP(const std::string& s) { dirBackup_ = s; }
    void DIRTEMP(const std::string& s) { dirTemp_ = s; }
    // The data folder whose exclusive-use marker the upgrade takes; by default the
    // current data folder, else the tables folder itself.
    void HOLDFOLDER(const std::string& s) { holdFolder_ = s; }

    OBJECT* WINDOW() const { return owner_; }
    void INFOTEXT(const std::string& text);
    void INFO2(const std::string& text);

    // The entry point: TRUE when it returns (every failure ends the program).
    bool CHECKDB();
    bool CHECKDBEX1(const std::string& folder, bool checkOnly);
    bool CHECKDBEX2(const std::string& folder, bool checkOnly);
    bool CHECKDBEX3(const std::string& folder, bool checkOnly);
    void DBCHECK1();
    void DBCHECK2();
    bool ISPROCESSBYOTHER(const std::string& folder, const INITDBTABLE& definition) const;
    // Rebuilds one table whose structure differs from its definition.
    bool DBCHANGE(const INITDBTABLE& definition, const std::string& folder);
    [[noreturn]] void DBCHANGEERROR(const INITDBTABLE& definition, const std::string& text);

    // An interrupted swap of a table: TRUE when one is pending (check only) / was
    // settled. Settling finishes the swap when the in-progress file was complete, and
    // otherwise puts the kept old file back.
    bool SWAPPENDING(const std::string& folder, const INITDBTABLE& definition) const;
    bool SWAPRECOVER(const std::string& folder, const INITDBTABLE& definition);
    bool SWAPPENDINGANY() const;
    void SWAPRECOVERALL();

    // Called with the step number before each step of the file swap (14 to 17) and
    // with 13 before the swap marker is written. Tests use it to stop the run there.
    std::function<void(int step)> STEPHOOK;

    // Tables that could not be opened for the comparison: they were left as they
    // were, so the folder cannot count as current.
    int OPENFAILURES() const { return openFailures_; }

private:
    std::string folderSlash() const;
    std::string holdFolder() const;
    void ensureExclusive();
    void closeWork();
    [[noreturn]] void stillRunning();
    // Erases the kept copy of the old table of a definition that keeps none.
    void eraseOldCopy(const std::string& folder, const INITDBTABLE& definition);

    OBJECT* owner_;
    INITDBLOG* log_;
    INITDBLOG nullLog_;
    INITDBPOLICY policy_;
    std::vector<std::shared_ptr<INITDBTABLE>> defs_;
    std::vector<std::string> deleteTable_;
    struct Rename {
        std::string oldName, newName;
        bool keep;
    };
    std::vector<Rename> renameTable_;
    std::vector<std::pair<std::string, std::string>> copyTable_, duplicateTable_;
    std::string cDirDb_;
    std::string dirBackup_, dirTemp_, holdFolder_;
    bool lDataFile_ = true;
    bool lCheckAlias_ = false;
    bool heldHere_ = false;
    int openFailures_ = 0;
};

// The 27 data-table definitions in the order the data-version check registers them.
std::vector<std::shared_ptr<INITDBTABLE>> INITDBDATASETDEFINITIONS();
