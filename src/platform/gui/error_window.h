#pragma once

// The error window that the error handler opens after it has written the error log.
//
// The error handler lives below the GUI, so it reaches the window through this small
// interface: the GUI installs a presenter at start-up (the window bases do so with
// install_error_window()); without one, ERRORWINDOW writes the text to stderr so that
// nothing is lost in programs and tests that have no windows.

#include <cstdint>
#include <string>
#include <vector>

// What the error window and the error details dialog read of the runtime's error
// object, each attribute already turned into the text the runtime gives for it.
// Texts are Windows-1252 bytes as everywhere below the GUI.
struct RuntimeErrorFacts {
    std::string description;      // DESCRIPTION
    std::string gencode_text;     // the runtime's text of GENCODE
    std::string arg;              // ARG
    std::string oscode_text;      // the runtime's text of OSCODE
    int argtype = 0;              // ARGTYPE (type code)
    int argtypereq = 0;           // ARGTYPEREQ (type code)
    std::string argtype_name;     // the runtime's name of ARGTYPE
    std::string argtypereq_name;  // the runtime's name of ARGTYPEREQ
    // Read only by the error details dialog.
    std::string argnum;           // ARGNUM
    std::string callfuncsym;      // CALLFUNCSYM
    std::string subcode;          // SUBCODE
    std::string subcodetext;      // SUBCODETEXT
    std::string subsystem;        // SUBSYSTEM
    std::string operation;        // OPERATION
    std::string filehandle;       // FILEHANDLE
    std::string filename;         // FILENAME
    std::string funcptr;          // FUNCPTR
    std::string funcsym;          // FUNCSYM
    std::string maxsize;          // MAXSIZE
    std::string methodself;       // class name of METHODSELF, empty when none
    bool candefault = false;      // CANDEFAULT
    bool canretry = false;        // CANRETRY
    std::string tries;            // TRIES
};

// One level of the call stack (level 0 is the procedure asking).
#include "platform/runtime/callstack_level.h"

class ErrorWindowPresenter {
public:
    virtual ~ErrorWindowPresenter() = default;
    // Shows the error; `error` may be null. `stack` holds the call-stack levels from
    // level 0 on; the window lists them from `first_level` while a level's line is
    // above 0 and the level is below 11. Returns TRUE.
    virtual bool show(const RuntimeErrorFacts* error, const std::string& message,
                      const std::vector<CallStackLevel>& stack, std::uint16_t first_level) = 0;
};

// Installs the presenter (none removes it) and answers the one installed.
void set_error_window_presenter(ErrorWindowPresenter* presenter);
ErrorWindowPresenter* error_window_presenter();

// ERRORWINDOW: hands the error to the installed presenter; without one, writes the
// message and the stack to stderr. Always TRUE.
bool ERRORWINDOW(const RuntimeErrorFacts* error, const std::string& message,
                 const std::vector<CallStackLevel>& stack, std::uint16_t first_level);
