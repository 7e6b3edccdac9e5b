#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>

#include "platform/runtime/callstack_level.h"

struct RuntimeErrorFacts;

// The runtime's error object: what a run-time error tells the error handler.
struct ERROROBJECT {
    std::string SUBSYSTEM;
    uint32_t SUBCODE = 0;
    uint32_t GENCODE = 0;   // generic error code (see gencode_text)
    uint32_t OSCODE = 0;    // operating-system error code (errno)
    bool CANDEFAULT = false;
    bool CANRETRY = false;
    std::string OPERATION;
    std::string DESCRIPTION;
    std::string FILENAME;
    uint32_t TRIES = 0;
    uint32_t FILEHANDLE = 0;
    uint32_t ARGNUM = 0;
    uint32_t MAXSIZE = 0;
    std::string FUNCSYM;
    std::string CALLFUNCSYM;
    uintptr_t FUNCPTR = 0;
    std::string SUBCODETEXT;
    std::string ARG;
    int ARGTYPE = 0;
    int ARGTYPEREQ = 0;
    std::string METHODSELF;  // class name of the object, empty when none
    uint32_t CHOICE = 0;     // set to 2 by the handler to ask for a retry
};

// Generic error codes the runtime uses.
namespace gencode {
constexpr uint32_t ARG = 1, BOUND = 2, STROVERFLOW = 3, NUMOVERFLOW = 4, ZERODIV = 5, NUMERR = 6,
                   NOFUNC = 12, NOMETHOD = 13, NOALIAS = 15, CREATE = 20, OPEN = 21, CLOSE = 22,
                   READ = 23, WRITE = 24, CORRUPTION = 32, DATATYPE = 33, LOCK = 41;
}
// Sub-codes with a handling of their own.
namespace subcode {
constexpr uint32_t OPEN_FAILED = 1101;
constexpr uint32_t INDEX_ASSERTION = 1053;
constexpr uint32_t WRITE_PROTECTED = 2012;
}
std::string gencode_text(uint32_t code);
std::string oscode_text(uint32_t code);   // the system's text of an errno; empty for 0
std::string type_name(int typeCode);
RuntimeErrorFacts error_facts(const ERROROBJECT& e);

// The handler of run-time errors: the four cases with a message of their own, else
// the fatal path (log entry, error window, end of the program).
void MYERRORHANDLER(ERROROBJECT& error);
// The fatal path: writes the log entry, shows the error window, erases an index
// that was being written and ends the program (throws ProgramEnd).
[[noreturn]] void MYERRORHANDLEREX(const ERROROBJECT* error, const std::string& message,
                                   uint16_t level);
[[noreturn]] void SYSTEMERROR(const std::string& message, uint16_t level);
// Opens "VOError.log" in the program folder positioned at its end (three empty lines
// written after an earlier entry); the handle, or -1.
int MYERRORLOG();

// The entry of the error log (each line ends with CR LF). `stack` holds the levels
// from level 0; they are listed from `level` while the line is above 0 and the
// level below 11.
struct ErrorLogContext {
    std::string build, runtimeVersion, computer, osVersion, dateTime;
    std::string alias;
    uint32_t recno = 0, lastRec = 0;
    std::string openingFile, remarks;
};
ErrorLogContext current_error_log_context();
std::string error_log_entry(const ERROROBJECT* error, const std::string& message,
                            const std::vector<CallStackLevel>& stack, uint16_t level,
                            const ErrorLogContext& context);

// The runtime's version text written into the log.
std::string runtime_version_text();

// An exception that reached the top turned into an error object (what(), the
// system error code, the file name of a file-system error).
ERROROBJECT error_from_exception(std::exception_ptr ex);
// Routes an exception that reached the top: ProgramEnd is passed on (rethrown), a
// FatalError goes to SYSTEMERROR with its message, anything else to MYERRORHANDLER.
// Ends by throwing ProgramEnd.
[[noreturn]] void handle_top_level_exception(std::exception_ptr ex);
// Runs the body and returns its result, or the exit code of the program's end.
int run_guarded(const std::function<int()>& body);
// A write the table engine refused because a stopped program left the table's
// index half-changed (CdxRefused) is no fault of this program: the message is
// shown (in the language set) and the program goes on, its other tables
// usable. TRUE when ex was such a refusal (and shown).
bool SHOWREFUSEDWRITE(std::exception_ptr ex);

// The refusal an exception of the table engine says (a lock another workstation held
// past the bound, an index refused, half-written or damaged, a table the disk or the
// account refused), in the language set; nullopt for any other exception.
std::optional<std::string> TABLEREFUSALTEXT(std::exception_ptr ex);

// One event delivered as the program delivers every event (`deliver` does it). Before
// an event that can start a window action, the state of the windows it may change and
// the work areas' positions are taken (platform/gui/action_state.h, AreaPositions); an
// action the tables refuse part-way is put back as it was (the record it left half
// changed unwritten, its windows' fields, rows, selection, browse position and buttons
// as before) and the refusal is said once. Any other exception goes to the error
// handler (handle_top_level_exception). Answers what `deliver` answered, FALSE after
// a refusal.
bool DELIVERGUARDED(QObject* receiver, QEvent* event, const std::function<bool()>& deliver);

// A QApplication whose event delivery sends escaping exceptions to the handler
// and ends the event loops when the program ends.
class ErrorGuardApplication : public QApplication {
public:
    ErrorGuardApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

// Crash signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) append what can be
// written safely to the error log, then the process ends with the signal.
void install_crash_handlers();
