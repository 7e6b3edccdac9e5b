/*
 * Reports runtime errors, uncaught exceptions and crash signals, and writes them to one log file.
 * Error objects enter through MYERRORHANDLER, which settles certain cases itself and passes the
 * rest to MYERRORHANDLEREX; that one captures the stack, appends the log entry, shows the error
 * and quits. Exceptions get there through run_guarded or DELIVERGUARDED, but a refusal by the
 * tables only abandons the action. ProgramEnd passes through these layers until run_guarded or
 * notify turns it into an exit code. Crash signals take a path of their own, which depends on
 * buffers that install_crash_handlers fills beforehand.
 */
#include "util/errorlog.h"
#include "util/shown_path.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/gui/action_state.h"
#include "platform/gui/error_window.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/date.h"
#include "platform/runtime/date_text.h"
#include "platform/sys/fileio.h"
#include "platform/tables/area_positions.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/workarea.h"
#include "util/callstack.h"
#include "util/filecopy.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/system.h"
#include "util/workstation.h"
#include "platform/runtime/text_case.h"

namespace {

const char* const kCrLf = "\r\n";

// Pads only: a text already longer than `width` is kept whole, so a long module name pushes its
// line to the right instead of being cut.
std::string pad_right(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::string two_digits(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

std::string error_log_path() { return native_path(WorkDir() + ERRORFILEGET()); }

// Swallows whatever closing throws, because its callers are already handling an error and must
// still get to their erasing, message and exit.
void close_all_work_areas() {
    try {
        WorkAreas::global().closeAll();
    } catch (...) {
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Texts of codes

std::string gencode_text(uint32_t code) {
    // 0 means that no code was set and gives an empty text. Numbers without a case, such as 9 or
    // 19, come out as "Unknown error 9".
    switch (code) {
        case 0: return "";
        case 1: return "Argument error";
        case 2: return "Bound error";
        case 3: return "String overflow";
        case 4: return "Numeric overflow";
        case 5: return "Zero divide";
        case 6: return "Numeric error";
        case 7: return "Syntax error";
        case 8: return "Operation too complex";
        case 11: return "Memory low";
        case 12: return "Undefined function";
        case 13: return "No exported method";
        case 14: return "Variable does not exist";
        case 15: return "Alias does not exist";
        case 16: return "No exported variable";
        case 17: return "Illegal characters in alias";
        case 18: return "Alias already in use";
        case 20: return "Create error";
        case 21: return "Open error";
        case 22: return "Close error";
        case 23: return "Read error";
        case 24: return "Write error";
        case 25: return "Print error";
        case 30: return "Operation not supported";
        case 31: return "Limit exceeded";
        case 32: return "Corruption detected";
        case 33: return "Data type error";
        case 34: return "Data width error";
        case 35: return "Workarea not in use";
        case 36: return "Workarea not indexed";
        case 37: return "Exclusive required";
        case 38: return "Lock required";
        case 39: return "Write not allowed";
        case 40: return "Append lock failed";
        case 41: return "Lock failure";
        default: return "Unknown error " + std::to_string(code);
    }
}

std::string oscode_text(uint32_t code) {
    // Without this test strerror(0) would put a success text into an error report.
    if (code == 0) return "";
    return std::string(std::strerror(static_cast<int>(code)));
}

std::string type_name(int t) {
    switch (t) {
        case 0: return "NIL";
        case 1: return "LONGINT";
        case 2: return "DATE";
        case 3: return "FLOAT";
        case 5: return "ARRAY";
        case 6: return "OBJECT";
        case 7: return "STRING";
        case 8: return "LOGIC";
        case 9: return "CODEBLOCK";
        case 10: return "SYMBOL";
        case 18: return "PTR";
        default: return "TYPE " + std::to_string(t);
    }
}

namespace {
std::string pointer_text(uintptr_t p) {
    char b[32];
    // Eight digits are the minimum, not a limit: 0x1F prints as 0x0000001F, and a longer 64-bit
    // address prints in full and still fits the buffer.
    std::snprintf(b, sizeof b, "0x%08llX", static_cast<unsigned long long>(p));
    return b;
}
}  // namespace

// Flattens the error object for the error window: codes and counts become text here, with the same
// helpers the log entry uses, so window and log word them alike. The argument types are passed
// both as numbers and as names.
RuntimeErrorFacts error_facts(const ERROROBJECT& e) {
    RuntimeErrorFacts f;
    f.description = e.DESCRIPTION;
    f.gencode_text = gencode_text(e.GENCODE);
    f.arg = e.ARG;
    f.oscode_text = oscode_text(e.OSCODE);
    f.argtype = e.ARGTYPE;
    f.argtypereq = e.ARGTYPEREQ;
    f.argtype_name = type_name(e.ARGTYPE);
    f.argtypereq_name = type_name(e.ARGTYPEREQ);
    f.argnum = std::to_string(e.ARGNUM);
    f.callfuncsym = e.CALLFUNCSYM;
    f.subcode = std::to_string(e.SUBCODE);
    f.subcodetext = e.SUBCODETEXT;
    f.subsystem = e.SUBSYSTEM;
    f.operation = e.OPERATION;
    f.filehandle = std::to_string(e.FILEHANDLE);
    f.filename = e.FILENAME;
    f.funcptr = pointer_text(e.FUNCPTR);
    f.funcsym = e.FUNCSYM;
    f.maxsize = std::to_string(e.MAXSIZE);
    f.methodself = e.METHODSELF;
    f.candefault = e.CANDEFAULT;
    f.canretry = e.CANRETRY;
    f.tries = std::to_string(e.TRIES);
    return f;
}

// ---------------------------------------------------------------------------
// The log entry

std::string runtime_version_text() { return std::string("Kavrel runtime, Qt ") + qVersion(); }

ErrorLogContext current_error_log_context() {
    ErrorLogContext c;
    c.build = RET_BUILD();
    c.runtimeVersion = runtime_version_text();
    c.computer = VOGETCOMPUTERNAME();
    c.osVersion = VOGETWINDOWSVER();
    std::time_t now = std::time(nullptr);
    struct tm lt{};
    ::localtime_r(&now, &lt);
    c.dateTime = rt::dtoc(Date::today()) + " " + two_digits(lt.tm_hour) + ":" + two_digits(lt.tm_min) + ":" + two_digits(lt.tm_sec);
    // Reading the current work area can itself throw when the tables are what failed. The entry is
    // then written with the fields filled so far; the alias is taken first, so it survives a
    // failure of the record numbers.
    try {
        if (WorkArea* a = WorkAreas::global().current()) {
            c.alias = a->alias();
            c.recno = a->recno();
            c.lastRec = a->lastRec();
        }
    } catch (...) {
    }
    c.openingFile = LASTOPENDBGET();
    c.remarks = ERRORREMARKGET();
    return c;
}

// Only composes text and touches no file or window. With `e` null (an error known by its message
// alone) the argument block and the "Can Default", "Can Retry" and "Tries" lines are left out.
// `level` is the index in `stack` of the first level listed.
std::string error_log_entry(const ERROROBJECT* e, const std::string& message,
                            const std::vector<CallStackLevel>& stack, uint16_t level,
                            const ErrorLogContext& c) {
    std::vector<std::string> L;
    L.push_back(std::string(25, '*') + " ERROR " + std::string(25, '*'));
    L.push_back(c.build);
    L.push_back(c.runtimeVersion);
    L.push_back("Computer : " + c.computer);
    L.push_back(c.osVersion);
    L.push_back(c.dateTime);
    L.push_back("");
    L.push_back("Error message:");
    L.push_back("--------------");
    // Width 17 is that of the longest label, "Arg Type Required", so the values line up behind the
    // colons. A longer label would break the column.
    auto label = [](const char* name) { return pad_right(name, 17) + ": "; };
    if (e) {
        L.push_back(label("Argument") + rt::ltrim(e->ARG));
        L.push_back(label("Argument Number") + std::to_string(e->ARGNUM));
        L.push_back(label("Argument Type") + type_name(e->ARGTYPE));
        L.push_back(label("Arg Type Required") + type_name(e->ARGTYPEREQ));
        L.push_back(label("Call Func Sym") + e->CALLFUNCSYM);
        L.push_back(label("Description") + e->DESCRIPTION);
        L.push_back(label("DOS Error") + oscode_text(e->OSCODE));
        L.push_back(label("Sub Code") + std::to_string(e->SUBCODE));
        L.push_back(label("Sub Code Text") + e->SUBCODETEXT);
        L.push_back(label("Sub System") + e->SUBSYSTEM);
        L.push_back(label("Generated Code") + gencode_text(e->GENCODE));
        L.push_back(label("Operation") + e->OPERATION);
        L.push_back(label("File Handle") + std::to_string(e->FILEHANDLE));
        L.push_back(label("File Name") + e->FILENAME);
        L.push_back(label("Func PTR") + pointer_text(e->FUNCPTR) + "  " +
                    std::to_string(static_cast<unsigned long long>(e->FUNCPTR)));
        L.push_back(label("Func Symbol") + e->FUNCSYM);
        L.push_back(label("Maximum Size") + std::to_string(e->MAXSIZE));
        L.push_back(label("Method Self") + e->METHODSELF);
    }
    if (!message.empty()) L.push_back(label("Error") + message);
    L.push_back(label("Alias") + c.alias + "   Recno: " + std::to_string(c.recno) +
                "   LastRec: " + std::to_string(c.lastRec));
    L.push_back("Call Stack:");
    // The limit of 11 applies to the index, not to the number of lines: level 2 lists entries 2 to
    // 10, nine at most. The list also ends at the first entry without a line number.
    for (size_t i = level; i < stack.size() && i < 11 && stack[i].line > 0; ++i)
        L.push_back("   - " + pad_right(stack[i].module, 30) + ": " + stack[i].procedure +
                    " (Line: " + std::to_string(stack[i].line) + ")");
    if (e) {
        L.push_back(label("Can Default") + (e->CANDEFAULT ? "Yes" : "No"));
        L.push_back(label("Can Retry") + (e->CANRETRY ? "Yes" : "No"));
        L.push_back(label("Tries") + std::to_string(e->TRIES));
    }
    L.push_back(label("Opening File") + c.openingFile);
    L.push_back(label("Remarks") + c.remarks);
    std::string out;
    for (const auto& l : L) out += l + kCrLf;
    return out;
}

// Opens the log, creating it when it is missing, and returns a handle placed at its end, or -1
// when it cannot be opened. The caller writes the entry and closes the handle.
int MYERRORLOG() {
    const std::string path = error_log_path();
    bool empty = true;
    int h;
    if (VOFILE(WorkDir() + ERRORFILEGET())) {
        h = fileio::open(path, fileio::Access::Write);
        // Seeking to the end returns the file's size, so 0 means an existing log with nothing in
        // it.
        if (h >= 0) empty = fileio::seek(h, 0, 2) == 0;
    } else {
        h = fileio::create(path);
    }
    if (h < 0) return -1;
    // Other copies of the program write to the same log: every write goes to the
    // end as it is then, never over an entry appended meanwhile.
    const int fl = ::fcntl(h, F_GETFL);
    // The flag is added to those the handle already has; setting O_APPEND alone would drop the
    // others.
    if (fl >= 0) ::fcntl(h, F_SETFL, fl | O_APPEND);
    fileio::seek(h, 0, 2);
    // Three blank lines part the new entry from the one before. A new or empty log starts directly
    // with the banner.
    if (!empty) {
        for (int i = 0; i < 3; ++i) fileio::put_line(h, "");
    }
    return h;
}

// ---------------------------------------------------------------------------
// The handler

namespace {

// Until the window bases install the error window, the error is reported through
// the message-box service (the log has it in full).
void show_error_window(const ERROROBJECT* e, const std::string& message,
                       const std::vector<CallStackLevel>& stack, uint16_t level) {
    // With a presenter installed the window gets the facts, or null when there is only a message.
    // Otherwise a plain box shows the description and message and says where the log is.
    if (error_window_presenter()) {
        if (e) {
            RuntimeErrorFacts f = error_facts(*e);
            ERRORWINDOW(&f, message, stack, level);
        } else {
            ERRORWINDOW(nullptr, message, stack, level);
        }
        return;
    }
    std::string text = LANGUAGEGET() == 2 ? "APPLICATION ERROR!!!\r\n\r\n" : "APLIKASI ERROR!!!\r\n\r\n";
    if (e) {
        text += e->DESCRIPTION;
        // The line break goes in only between two texts that are both present.
        if (!e->DESCRIPTION.empty() && !message.empty()) text += "\r\n";
    }
    text += message;
    // The box text is in code page 1252 while the path is UTF-8, hence the conversion; without it,
    // accented letters in a folder name would show wrongly.
    text += "\r\n\r\n" + (LANGUAGEGET() == 2 ? std::string("Details: ") : std::string("Rincian: ")) +
            cp1252::from_utf8(error_log_path());
    BOXERROR(nullptr, text);
}

}  // namespace

// The common end of fatal errors. `level` counts from this function as 0, so 1 is its caller and 2
// the caller's caller. Inlining would remove a frame and shift that count, which is why this
// function and the two wrappers below are marked noinline.
__attribute__((noinline)) void MYERRORHANDLEREX(const ERROROBJECT* e, const std::string& message,
                                                uint16_t level) {
    GLOBALERRORSET(true);
    // Captured once, before the log is opened, so the log and the window show the same levels.
    const std::vector<CallStackLevel> stack = call_stack_levels(0, 16);
    int h = MYERRORLOG();
    // A log that cannot be opened does not stop the report: the error is still shown and the
    // program still quits.
    if (h >= 0) {
        // The entry is composed in full, handed over in one write and synced before the window
        // opens, so it is already on file if the program is killed while the window waits.
        const std::string entry = error_log_entry(e, message, stack, level, current_error_log_context());
        fileio::write(h, entry.data(), entry.size());
        ::fsync(h);
        fileio::close(h);
    }
    show_error_window(e, message, stack, level);
    // A name here is that of a file to be erased before quitting. The work areas are closed first
    // so that none of them still holds it open.
    if (!INDEXCREATEDGET().empty()) {
        close_all_work_areas();
        VOFERASEEX(nullptr, INDEXCREATEDGET(), 50);
    }
    VOQUIT();
}

// For errors that have a message but no error object. `level` is passed on unchanged, so 1 is this
// function and 2 its caller.
__attribute__((noinline)) void SYSTEMERROR(const std::string& message, uint16_t level) {
    MYERRORHANDLEREX(nullptr, message, level);
}

// Sorts an error by its subcode or description. It returns with CHOICE set to 2 when the user
// agrees to try again, which leaves the repeat to the caller; in the other cases it quits, here or
// in MYERRORHANDLEREX.
__attribute__((noinline)) void MYERRORHANDLER(ERROROBJECT& e) {
    if (e.SUBCODE == subcode::OPEN_FAILED && e.CANRETRY) {
        // The file where it lies on this computer, and the system's error only when
        // there was one (a damaged table is no system error).
        const std::string text = "Cannot open file : " + shown_path(e.FILENAME) + ", try again ?\r\nError Message: " +
                                 e.DESCRIPTION + (e.OSCODE != 0 ? "\r\nDOS Error: " + oscode_text(e.OSCODE) : "") +
                                 CALLSTACK(1);
        if (BOXASK(nullptr, "Open failed", text, 1)) {
            e.CHOICE = 2;
            return;
        }
        VOQUIT();
    }
    if (e.SUBCODE == subcode::INDEX_ASSERTION) {
        // This program's own tables are closed before the index files are erased, and before
        // asking whether the data set is in use elsewhere.
        close_all_work_areas();
        if (!DATASETALONE()) {
            // Another workstation has the data set open: its index files stay.
            BOXERROR(nullptr, LANGUAGEGET() == 2
                                  ? "Assertion Failed...\r\n\r\nOther workstations have this data set open, so no "
                                    "index file has been erased.\r\nAsk everyone to close the program, then open the "
                                    "data set again: the index files are made anew then."
                                  : "Assertion Failed...\r\n\r\nWorkstation lain sedang membuka data ini, jadi tidak "
                                    "ada file index yang dihapus.\r\nMinta semua user menutup program, lalu buka data "
                                    "ini lagi: file index dibuat ulang saat itu.");
            VOQUIT();
        }
        BOXERROR(nullptr,
                 "Assertion Failed...\r\n\r\nPlease re-open this application...\r\nSystem will automatically run "
                 "\"File Index Creating...\"");
        // Erases each listed index in the tables folder, then the one belonging to the table
        // opened last, which need not be in that list. Its path is the table's with the extension
        // changed to CDX.
        for (const std::string& name : INDEXFILESGET())
            VOFERASEEX(nullptr, RET_DIR_DB() + "\\" + name + ".CDX", 50);
        if (!LASTOPENDBGET().empty()) VOFERASEEX(nullptr, VOCHANGEEXTFILE(LASTOPENDBGET(), "CDX"), 50);
        VOQUIT();
    }
    const std::string upper = rt::ascii_upper(e.DESCRIPTION);
    // Searching from position 0 only makes this a test of the beginning: "In page error at ..."
    // matches in any case, "Disk in page error" does not.
    if (upper.rfind("IN PAGE ERROR", 0) == 0) {
        BOXERROR(nullptr, "In Page Error...\r\nNetwork Connection was lost/failed !!!");
        VOQUIT();
    }
    if (e.SUBCODE == subcode::WRITE_PROTECTED && e.CANRETRY) {
        const std::string text = "Write protected disk/diskette !!!\r\n" + e.FILENAME + "\r\nDOS Error: " +
                                 oscode_text(e.OSCODE) + "\r\nTry again ?";
        if (BOXASK(nullptr, "Write protected", text, 1)) {
            e.CHOICE = 2;
            return;
        }
        VOQUIT();
    }
    // Level 2 skips MYERRORHANDLEREX and this handler, so the logged stack starts at the code that
    // called the handler.
    MYERRORHANDLEREX(&e, "", 2);
}

// ---------------------------------------------------------------------------
// The top level

ERROROBJECT error_from_exception(std::exception_ptr ex) {
    ERROROBJECT e;
    e.SUBSYSTEM = "C++";
    try {
        std::rethrow_exception(ex);
    } catch (const std::filesystem::filesystem_error& fe) {
        e.DESCRIPTION = fe.what();
        e.OSCODE = static_cast<uint32_t>(fe.code().value());
        e.FILENAME = windows_path(fe.path1().string());
        e.GENCODE = gencode::OPEN;
        e.SUBCODETEXT = "filesystem_error";
    } catch (const std::system_error& se) {
        e.DESCRIPTION = se.what();
        e.OSCODE = static_cast<uint32_t>(se.code().value());
        e.SUBCODETEXT = "system_error";
    } catch (const std::bad_alloc& ba) {
        e.DESCRIPTION = ba.what();
        // gencode_text turns 11 into "Memory low".
        e.GENCODE = 11;
        e.SUBCODETEXT = "bad_alloc";
    } catch (const std::out_of_range& oe) {
        e.DESCRIPTION = oe.what();
        e.GENCODE = gencode::BOUND;
        e.SUBCODETEXT = "out_of_range";
    } catch (const std::exception& se) {
        e.DESCRIPTION = se.what();
        // This is the name of the exception's actual type, as the C++ library spells it, which can
        // look different from the source.
        e.SUBCODETEXT = typeid(se).name();
    } catch (...) {
        e.DESCRIPTION = "Unknown exception";
    }
    return e;
}

// Rethrows the exception to learn its type. ProgramEnd is no error and passes on; a FatalError is
// reported by its message alone; the rest falls out of the try and is reported with the facts
// error_from_exception can gather.
void handle_top_level_exception(std::exception_ptr ex) {
    try {
        std::rethrow_exception(ex);
    } catch (const ProgramEnd&) {
        throw;
    } catch (const FatalError& fe) {
        // What SYSTEMERROR throws leaves this function: the catch (...) below guards the try
        // block, not the other handlers.
        SYSTEMERROR(fe.what(), 2);
    } catch (...) {
    }
    ERROROBJECT e = error_from_exception(ex);
    MYERRORHANDLEREX(&e, "", 2);
}

// Runs `body` and returns its result, or the exit code of the ProgramEnd that stopped it. Two
// levels of try are needed because a handler does not catch what its sibling throws: the outer one
// receives a ProgramEnd coming from `body` as well as one coming out of the error report.
int run_guarded(const std::function<int()>& body) {
    try {
        try {
            return body();
        } catch (const ProgramEnd&) {
            throw;
        } catch (...) {
            handle_top_level_exception(std::current_exception());
        }
    } catch (const ProgramEnd& end) {
        return end.exitCode();
    } catch (...) {
        return 1;  // a failure inside the handler itself
    }
}

// TRUE means that the exception was an index refusal and is dealt with, even when no box was shown
// for it; FALSE leaves any other exception to the caller.
bool SHOWREFUSEDWRITE(std::exception_ptr ex) {
    try {
        std::rethrow_exception(ex);
    } catch (const CdxRefused& e) {
        // A lock held elsewhere is said once per operation, however many of its reads
        // it refused.
        if (e.halfWritten() || CdxLockWait::sayRefusal()) BOXERROR(nullptr, e.message(LANGUAGEGET() == 2));
        return true;
    } catch (...) {
        return false;
    }
}

// The message for an error of the tables or indexes, or nullopt for any other exception, by which
// DELIVERGUARDED tells an abandoned action from a fatal error. Clauses are tried in order, so
// CdxError must stay last of the index errors to take only what the ones before it did not match.
std::optional<std::string> TABLEREFUSALTEXT(std::exception_ptr ex) {
    const bool english = LANGUAGEGET() == 2;
    try {
        std::rethrow_exception(ex);
    } catch (const DbfError& e) {
        // (Also CdxRefused and CdxBuildFailed: the engine's own text names the file.)
        return e.message(english);
    } catch (const CdxDamaged& e) {
        // An empty part drops out with its punctuation: file "G_A.CDX", tag "NO" and detail "bad
        // root" give "G_A.CDX, tag NO: bad root"; without a tag it is "G_A.CDX: bad root".
        const std::string where =
            e.file() + (e.tag().empty() ? std::string() : ", tag " + e.tag()) + (e.detail().empty() ? "" : ": " + e.detail());
        return english ? "The index file is damaged (" + where +
                             "); the action was stopped.\r\nClose the program on every workstation, then open the data "
                             "set again: its index files are made anew then."
                       : "File index rusak (" + where +
                             "); proses dihentikan.\r\nTutup program di semua workstation, lalu buka data ini lagi: file "
                             "index dibuat ulang saat itu.";
    } catch (const CdxPageError& e) {
        return english ? std::string("An index page is damaged (") + e.what() + "); the action was stopped."
                       : std::string("Halaman file index rusak (") + e.what() + "); proses dihentikan.";
    } catch (const CdxError& e) {
        return english ? std::string("The index file could not be read or written (") + e.what() +
                             "); the action was stopped."
                       : std::string("File index tidak bisa dibaca atau ditulis (") + e.what() + "); proses dihentikan.";
    } catch (...) {
    }
    return std::nullopt;
}

namespace {

// What an action may change, taken before the event that starts it.
struct ActionKept {
    kvgui::ActionState windows;
    AreaPositions areas;
};

}  // namespace

// Delivers one event and decides what an exception from it means. The state is taken before
// delivery, since afterwards the old values are gone, and only for action events. FALSE after a
// refusal reports the event as not handled.
bool DELIVERGUARDED(QObject* receiver, QEvent* event, const std::function<bool()>& deliver) {
    std::optional<ActionKept> kept;
    const bool action = kvgui::is_action_event(event);
    if (action) {
        try {
            kept.emplace(ActionKept{kvgui::ActionState::take(receiver), AreaPositions::take(WorkAreas::global())});
        } catch (...) {
            kept.reset();  // a state that cannot be read is not kept
        }
    }
    try {
        // A lookup the tables refuse for another workstation's hold comes up to here
        // instead of answering "not found" inside the action.
        HOLDREFUSALSCOPE answered(action);
        return deliver();
    } catch (const ProgramEnd&) {
        // Without this clause the one below would treat a normal end of the program as an error.
        throw;
    } catch (...) {
        // The action the tables refused is abandoned, what it changed put back and the
        // refusal said; the event loop goes on.
        const std::exception_ptr ex = std::current_exception();
        if (std::optional<std::string> text = TABLEREFUSALTEXT(ex)) {
            // Areas and windows are put back before the box appears, so the user reads the refusal
            // over the restored state. For other events, or when the state could not be read, the
            // refusal is only said.
            if (kept) {
                kept->areas.restore(WorkAreas::global());
                kept->windows.restore();
            }
            BOXERROR(nullptr, *text);
            return false;
        }
        handle_top_level_exception(ex);
    }
}

// No exception may leave this override, because Qt does not support exceptions passing through its
// event loop. exit() only asks the loop to end with that code, so control comes back here and the
// event is reported as not handled.
bool ErrorGuardApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return DELIVERGUARDED(receiver, event, [&] { return QApplication::notify(receiver, event); });
    } catch (const ProgramEnd& end) {
        QCoreApplication::exit(end.exitCode());
    } catch (...) {
        QCoreApplication::exit(1);
    }
    return false;
}

// ---------------------------------------------------------------------------
// Crash signals

namespace {

// Filled at installation because the signal handler cannot allocate memory or build strings: the
// crash may have struck inside the allocator.
char g_crash_path[4096];
char g_crash_head[2048];  // banner, build, runtime, computer and system lines
// Seconds to add to UTC for local time, as it stood at installation; localtime_r is not allowed in
// a signal handler.
long g_tz_offset = 0;

void put(int fd, const char* s) { (void)!::write(fd, s, std::strlen(s)); }

// Stands in for printf, which a signal handler may not use. Digits come out last first, are filled
// up with zeros and then reversed: 7 with width 2 is stored as "70" and written as "07". A
// negative value prints as 0, and `width` must not exceed the 24 bytes of the buffer.
void put_num(int fd, long v, int width) {
    char b[24];
    int n = 0;
    unsigned long u = v < 0 ? 0 : static_cast<unsigned long>(v);
    do {
        b[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u && n < 20);
    while (n < width) b[n++] = '0';
    char o[24];
    for (int i = 0; i < n; ++i) o[i] = b[n - 1 - i];
    (void)!::write(fd, o, static_cast<size_t>(n));
}

const char* signal_name(int sig) {
    switch (sig) {
        case SIGSEGV: return "Segmentation fault";
        case SIGBUS: return "Bus error";
        case SIGILL: return "Illegal instruction";
        case SIGFPE: return "Floating-point exception";
        case SIGABRT: return "Aborted";
        default: return "Signal";
    }
}

// Appends an entry to the log with plain system calls and then lets the signal end the process.
// Nothing here may allocate, lock or throw, so MYERRORLOG and error_log_entry cannot be used and
// their layout is repeated by hand.
void crash_handler(int sig) {
    int fd = ::open(g_crash_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd >= 0) {
        struct stat st{};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) put(fd, "\r\n\r\n\r\n");
        put(fd, g_crash_head);
        long t = static_cast<long>(std::time(nullptr)) + g_tz_offset;
        // Splits local seconds into days and time of day: 90061 is day 1 and 3661 seconds, written
        // as 02/01/1970 01:01:01.
        long days = t / 86400, secs = t % 86400;
        // Plain arithmetic, safe in a signal handler; 1970-01-01 is Julian day 2440588.
        int y, m, d;
        Date::julianToYmd(static_cast<int32_t>(days + 2440588), y, m, d);
        put_num(fd, d, 2); put(fd, "/"); put_num(fd, m, 2); put(fd, "/"); put_num(fd, y, 4); put(fd, " ");
        put_num(fd, secs / 3600, 2); put(fd, ":"); put_num(fd, secs / 60 % 60, 2); put(fd, ":");
        put_num(fd, secs % 60, 2);
        put(fd, "\r\n\r\nError message:\r\n--------------\r\nError            : Signal ");
        put_num(fd, sig, 1);
        put(fd, " (");
        put(fd, signal_name(sig));
        put(fd, ")\r\nCall Stack:\r\n");
        void* frames[32];
        int n = ::backtrace(frames, 32);
        // Writes the frames straight to the file; backtrace_symbols would allocate its result.
        backtrace_symbols_fd(frames, n, fd);
        ::fsync(fd);
        ::close(fd);
    }
    // With the default action back, raising the signal again ends the process as the crash would
    // have, so its parent sees the true signal and a core dump stays possible. The signal is
    // blocked while this handler runs and takes effect on return.
    std::signal(sig, SIG_DFL);
    ::raise(sig);
}

}  // namespace

// Call this once the work folder and the log's name are settled: path, heading and time offset are
// copied here, and later changes do not reach the handler.
void install_crash_handlers() {
    const std::string path = error_log_path();
    std::snprintf(g_crash_path, sizeof g_crash_path, "%s", path.c_str());
    const ErrorLogContext c = current_error_log_context();
    // The same opening lines as error_log_entry, up to the system version. The date is missing
    // because the handler adds it at the time of the crash.
    const std::string head = std::string(25, '*') + " ERROR " + std::string(25, '*') + "\r\n" + c.build +
                             "\r\n" + c.runtimeVersion + "\r\nComputer : " + c.computer + "\r\n" +
                             c.osVersion + "\r\n";
    std::snprintf(g_crash_head, sizeof g_crash_head, "%s", head.c_str());
    std::time_t now = std::time(nullptr);
    struct tm lt{};
    ::localtime_r(&now, &lt);
    g_tz_offset = lt.tm_gmtoff;
    void* warm[1];
    ::backtrace(warm, 1);  // loads the unwinder now, not inside the handler
    struct sigaction sa{};
    sa.sa_handler = crash_handler;
    sigemptyset(&sa.sa_mask);
    // The action returns to the default as the handler is entered, so a second fault of the same
    // kind inside it ends the process instead of looping.
    sa.sa_flags = SA_RESETHAND;
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) ::sigaction(sig, &sa, nullptr);
}
