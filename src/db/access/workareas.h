#pragma once

// Work areas of the program: opening tables under aliases (with their
// production compound index), closing them, aliases, index files and the
// controlling order. Everything acts on the current work area of the
// program's registry (WorkAreas::global()) unless it takes an alias.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tables/workarea.h"

class OBJECT;

// The current work area; nullptr when no table is selected.
WorkArea* CURRENTAREA();
// The alias of the current work area ("" when none).
std::string VOALIAS();

// Selects the work area of an alias for its lifetime and selects the area that
// was current before when it ends (the platform's alias->(expression)). When
// the alias is not open, ok() is FALSE and nothing is selected.
class ALIASSELECT {
public:
    explicit ALIASSELECT(const std::string& alias);
    ~ALIASSELECT();
    ALIASSELECT(const ALIASSELECT&) = delete;
    ALIASSELECT& operator=(const ALIASSELECT&) = delete;
    bool ok() const { return area_ != nullptr; }
    WorkArea* area() const { return area_; }

private:
    int previous_ = 0;  // area number, 0 = none
    WorkArea* area_ = nullptr;
};

// Opens folder + file name in a new work area under the alias and makes it
// current. A file name holding a backslash brings its own folder. Shared only
// when `shared` is TRUE and the global exclusive setting is off. A missing
// file: "Missing file : " box, FALSE. A zero-byte or damaged production index:
// VOOPENFAILED (the program ends). A production index left half-written that
// cannot be built again now: VOINDEXNOTNOW, tried again on Yes (the wait bound
// starting anew), else FALSE with every file as it was. Other workstations' index
// locks are waited for at most the bound (kIndexLockWaitMs) in all, across the
// caller's CdxLockWait scope when there is one (an opening of the data set). A
// refused open goes to the error handler,
// which asks whether to try again (No ends the program). Extra index files are
// added from the folder and the first order is set.
bool VOOPEN2(const std::string& fileName, const std::string& alias, const std::vector<std::string>& indexFiles,
             const std::string& folder, bool shared, bool readOnly);
bool VOOPEN(const std::string& fileName, const std::string& alias, const std::vector<std::string>& indexFiles,
            const std::string& folder, bool shared);

// One table of a VOOPENEX list.
struct VOOPENENTRY {
    std::string fileName;
    std::string alias;
    std::vector<std::string> indexFiles;
};
// Opens each table with VOOPEN; at the first failure closes the ones opened by
// this call (in the order opened) and gives FALSE.
bool VOOPENEX(const std::vector<VOOPENENTRY>& tables, const std::string& folder, bool shared);

// Reports a damaged index, closes every table, erases the index file (and with
// eraseAll every index file of the data set) and ends the program. The files are
// erased only while this workstation has the data set to itself (DATASETALONE);
// when another has it open nothing is erased and the message asks everyone to
// leave before the data set is opened again.
[[noreturn]] bool VOOPENFAILED(const std::string& indexPath, bool eraseAll, const std::string& remark);

class CdxRefused;
// An opening met an index left half-written that cannot be built again now (no room
// on the disk, held by another workstation, no right to write): says why, in the
// language set, and asks whether to try again; TRUE for Yes. What No does is said
// with it: the table is not opened, or, for a table the data set cannot be opened
// without (inside a DataSetTableScope), the program closes.
bool VOINDEXNOTNOW(const std::string& tablePath, const CdxRefused& refusal);

// While one lives on a thread, the tables opened are ones the data set cannot be
// opened without (the table sets: a failed opening ends the program), and the
// question of VOINDEXNOTNOW says so.
class DataSetTableScope {
public:
    DataSetTableScope();
    ~DataSetTableScope();
    DataSetTableScope(const DataSetTableScope&) = delete;
    DataSetTableScope& operator=(const DataSetTableScope&) = delete;
    static bool active();
};

// Closes the area of an alias; TRUE for an empty alias or one not open.
bool VOCLOSEAREA(const std::string& alias);
// TRUE when a work area carries exactly that alias (the stored alias is upper
// case; the given text is compared as it is).
bool ISOPENED(const std::string& alias);
// Six random letters A-Z that no open work area uses.
std::string GETRANDOMALIAS();

// Adds an index file to the current work area's order list; FALSE when it
// cannot be opened.
bool VOSETINDEX(const std::string& indexPath);
// Why the last build of an index file failed in this program, in the user's words
// (a full or read-only disk), kept by the build so that a later order that finds no
// tag says what really failed. Empty text: the index was built.
void VOINDEXBUILDFAILED(const std::string& indexPath, const std::string& text);
std::string VOINDEXBUILDFAILURE(const std::string& indexPath);
// What the user reads of such a build: the index file and its table named, then the
// cause, in the session's language.
std::string VOINDEXBUILDFAILTEXT(const std::string& indexPath, const std::string& alias, const std::string& cause);
// Makes the order (tag name, or number: 1 = first tag, 0 = natural order) the
// controlling one. No table, an empty name or a missing tag is a system error:
// logged and shown, and the program ends.
bool VOSETORDER(const std::string& orderName);
bool VOSETORDER(int orderNumber);
inline bool VOSETORDER(const char* orderName) { return VOSETORDER(std::string(orderName)); }
// The controlling order's name of the current area ("" when none).
std::string VOORDERNAME();
// The index file of the controlling order ("" for the natural order).
std::string VOORDERBAGNAME();

// Turns the system's path into the native one the engine opens.
std::string DBNATIVEPATH(const std::string& path);
