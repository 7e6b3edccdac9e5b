#pragma once

// The main menu's commands as one table: for each command its menu id, the rights
// it needs, whether its window is kept in one of the shell's slots, and what is done
// before the window is made. STARTSHELLWINDOW::RUNCOMMAND runs a command of the
// table through SHELLHANDLERRUN, which applies these steps in one place and then
// hands over to the command's window:
//   - a window registered with SHELLWINDOWREGISTER (the factory makes and shows the
//     window with the shell as owner and answers it when it is kept), or
//   - a handler registered with SHELLCOMMANDREGISTER; it opens its own tables and
//     may test its right again.
// A command of the table with neither shows the "not available" box and opens no
// table. Names outside the table run their SHELLCOMMANDREGISTER handler as before.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class OBJECT;
class STARTSHELLWINDOW;
class WINDOW;

// The kept windows' slots, in the order the open-window check visits them.
enum class SHELLSLOT : int {
    NONE = -1,
    CURRENCIES,
    CHART,
    PCCENTRES,
    FIXEDASSETS,
    RECURRING,
    BUDGET,
    JOURNALS,
    INVENTORY,
    RATEVALIDATION,
    BANKRECONCILIATION,
    CASHFLOW,
    LEDGER,
    EMPLOYEES,
    PAYROLL,
    HOLIDAYALLOWANCE,
    SLIPS21,
    SLIPS23,
    SLIPS4,
    COUNT
};

// What a command does before its window (after its right).
enum class SHELLPREP {
    NONE,
    SETUPLIST,          // currencies: right 8 or 9, no message
    NOKEPTOPEN,         // refused while a kept window is open
    EXCLUSIVE,          // no kept window open, the data set taken alone, shared again after
    NOTTEMPORARY,       // refused in temporary system status (checked before the right); no kept window open
    TABLES,             // the tables opened shared (closed again when the window is not made)
    INVENTORYACCOUNTS,  // an inventory account must exist
    BANKACCOUNTS,       // a bank account must exist
    REPORTFOLDER,       // the report folder below the workstation folder made
    USERLEVEL0,         // the user level must be 0 (all employees)
};

struct SHELLTABLEOPEN {
    const char* file;
    const char* alias;
};

struct SHELLHANDLER {
    const char* method;
    int menuId;                       // 0: no menu item
    std::vector<int> rights;          // any of them; empty: none
    bool silent = false;              // refused without a message
    SHELLSLOT slot = SHELLSLOT::NONE; // kept window's slot
    SHELLPREP prep = SHELLPREP::NONE;
    std::vector<SHELLTABLEOPEN> tables;  // TABLES (or the table server's file)
    const char* folder = nullptr;        // REPORTFOLDER: below the workstation folder
    bool reopen = false;                 // EXCLUSIVE: reopen users and all tables afterwards
};

const std::vector<SHELLHANDLER>& SHELLHANDLERS();
const SHELLHANDLER* SHELLHANDLERFIND(std::string_view method);

// The window of a command: made with the shell as owner and shown (modeless kept
// windows return at once, modal dialogs after closing). Answers the kept window, or
// null when none was made (a modal dialog, or a failure it has reported).
using SHELLWINDOWFACTORY = std::function<WINDOW*(STARTSHELLWINDOW& shell)>;
void SHELLWINDOWREGISTER(const std::string& method, SHELLWINDOWFACTORY factory);
void SHELLWINDOWUNREGISTER(const std::string& method);
bool SHELLWINDOWHAS(std::string_view method);

// Runs a command of the table (the menu's caption names it in the "not available" box).
void SHELLHANDLERRUN(STARTSHELLWINDOW& shell, const SHELLHANDLER& row, const std::string& caption);

// The open window of a slot, or null.
WINDOW* SHELLSLOTWINDOW(SHELLSLOT slot);
// The slots' windows in slot order (null where none is open).
std::vector<WINDOW*> SHELLKEPTWINDOWS();
// The kept windows of the shell in the order they are checked: TRUE (after an error
// box naming it, and with that window brought to the front) when one is still open.
bool ISOPENEDWINDOWS(const OBJECT* owner, const std::vector<WINDOW*>& keptInOrder);
// TRUE (after the box naming it, with the window brought forward) when a kept window is open.
bool SHELLISOPENED(const OBJECT* owner);
// Empties every slot (tests; a new shell).
void shell_slots_reset();

// The messages of the preparations.
std::string shell_text_no_bank();
std::string shell_text_no_inventory();
std::string shell_text_limited_level();
std::string shell_text_temporary();
std::string shell_text_database();

// Registers the commands the shell itself carries out (create indexes).
void shell_handlers_register();
