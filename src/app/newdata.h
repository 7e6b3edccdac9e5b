#pragma once

// A new company's data set from the values of the new-data wizard, without the
// window: the checks of Process in their order, the seed values, and the creation
// itself. The year's tables folder is built beside its place under a temporary name
// and renamed into place only when every table, seed and index is written and synced;
// the marker "NOLK.DU2" and "Appname.dat" come after that. A failed creation leaves no
// tables folder behind and the wizard stays open.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/seed/dbnew.h"

class OBJECT;

// The six currencies in the order of the wizard's currency page.
enum NEWDATACURRENCY { CUR_IDR, CUR_SGD, CUR_MYR, CUR_USD, CUR_JPY, CUR_CNY, CUR_COUNT };
extern const char* const NEWDATACURRENCYCODES[CUR_COUNT];
extern const char* const NEWDATACURRENCYNAMES[CUR_COUNT];
// MU_KALI of a currency row under a base currency.
bool NEWDATAMUKALI(int base, int row);

// The values the wizard's pages collect (defaults as a fresh wizard shows them).
struct NEWDATAVALUES {
    std::string location;   // page 2, as typed
    std::string appName;    // page 3, the part after "KV-"
    // page 4
    std::string nama, alamat, telepon, fax, email, website;
    int negara = 1, month = 1, year = 0;
    // page 5: JKK, JKM, JPK *1, *2, JHT *1, *2, JP *1, *2, BPJS *1, *2
    double rates[10] = {0.89, 0.30, 0, 0, 3.70, 2, 2, 1, 4, 1};
    std::string npp, npwp, ttdDaerah = "Jakarta", ttdNama, ttdJabatan, ttdNpwp;
    int nppYear = 1900, nppMonth = 1;
    // page 6
    int jenisUsaha = 1;
    bool createPerkiraan = true, periodic = true, sebulan = true;
    // page 7
    bool active[CUR_COUNT] = {true, false, false, false, false, false};
    bool base[CUR_COUNT] = {true, false, false, false, false, false};
};

// The longest application name page 3 takes ("KV-" and it fit the file's plain copy).
inline constexpr size_t NEWDATAAPPNAMEMAX = 47;

// A failed check of Process: which one, the page (1 to 8) to show, the control to
// focus and the message in the current language. check 0: every check passed.
struct NEWDATAFAULT {
    enum Check { NONE = 0, LOCATION_EMPTY, LOCATION_CHARS, YEAR, CURRENCY, BASE, EXISTS, APPNAME, CREATE, NESTED };
    int check = NONE;
    int page = 0;
    std::string focus;
    std::string message;
    explicit operator bool() const { return check != NONE; }
};
// The checks in their order (the application name's length after the location's
// characters); the location is reduced to its company folder before the existence
// check. After it a company folder inside another data set (in its company, year or
// tables folder) or holding one is refused: a data set is never made within another.
NEWDATAFAULT NEWDATACHECK(const NEWDATAVALUES& v);
// The checks of the location alone, as its page makes them before the next page: no
// location, a dot or comma in it, the folder of an existing data set ("System found
// Data Folder ! ..."), a folder inside one (its year or tables folder included: "This
// location lies inside another data set ...") or holding one. Page 2, the location's
// field; check 0 when the location may hold the new data set.
NEWDATAFAULT NEWDATALOCATIONCHECK(const std::string& location);
// The company folder of a typed location (DATAFOLDERFILTER of the trimmed text).
std::string NEWDATACOMPANYFOLDER(const std::string& location);
// Why a company folder cannot hold a new data set because of another one: inside a
// data set's folders, or holding a data set in a folder of its own. The message in the
// current language ("" when neither).
std::string NEWDATANESTEDMESSAGE(const std::string& companyFolder);
// The place the wizard proposes: a new company folder beside the existing ones, under
// the data root ("DataBaru", "DataBaru2", ... or "NewData", ... in English, the first
// name not taken), ending with a separator. When the data root itself lies inside a
// data set, the new folder goes beside that data set's company folder.
std::string NEWDATAPROPOSEDFOLDER();

// Seed values.
std::string NEWDATANPPSEJAK(int year, int month);
// PERS_BULAN: the monthly-journal choice under the periodic method, TRUE otherwise.
bool NEWDATAPERSBULAN(bool periodic, bool sebulan);
// The currency rows: the first base currency set, then the active ones in page order.
std::vector<NEWCURRENCY> NEWDATACURRENCIES(const bool active[CUR_COUNT], const bool base[CUR_COUNT]);
NEWDATASETOPTIONS NEWDATAOPTIONS(const NEWDATAVALUES& v);

// Creates and seeds the tables of the definitions in a folder (the wizard's progress
// window, or the plain run). FALSE or a FatalError when it failed.
using NEWDBRUNNER = std::function<bool(const std::string& tablesFolder,
                                       const std::vector<std::shared_ptr<INITDBTABLE>>& definitions)>;
// The plain run (no window).
bool NEWDBPLAINRUN(const std::string& tablesFolder, const std::vector<std::shared_ptr<INITDBTABLE>>& definitions);

// Called at each step of a creation ("table" before each table, "indexes", "synced",
// "renamed", "marker", "appname"); tests stop a run there. Empty: none.
void NEWDATASTEPHOOKSET(std::function<void(const char* step)> hook);

// Creates company folder + year + "\DU2DB" atomically. Refused with a message when that
// tables folder already holds tables. FALSE after a message.
bool CREATENEWDBATOMIC(const OBJECT* owner, const std::string& companyFolder, const std::string& yearDigits,
                       const NEWDATASETOPTIONS& options, const NEWDBRUNNER& runner = NEWDBPLAINRUN);

// Writes "Appname.dat" for a typed name ("KV-" and the trimmed name) into the company
// folder; FALSE after the error box when it cannot be written.
bool CREATEAPPNAME(const OBJECT* owner, const std::string& companyFolder, const std::string& appName);

// The whole of Process: the checks, the creation, the marker, the application-name
// file, the first-login box and the current data folder. The fault tells the wizard
// which page to show; check CREATE keeps it on the final page.
NEWDATAFAULT NEWDATAPROCESS(const OBJECT* owner, const NEWDATAVALUES& v, const NEWDBRUNNER& runner = NEWDBPLAINRUN);

// The text of the first-login box (three lines).
std::string NEWDATAFIRSTLOGINTEXT();
