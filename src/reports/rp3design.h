#pragma once

// The report-design commands: the tables of a report folder described in a report
// data dictionary in the workstation folder, and the configured report designer
// started on it (or the user told that none is installed).

#include <string>

class STARTSHELLWINDOW;
class WINDOW;

// The dictionary of a report folder (Windows form, ending with a backslash): the
// head line with the application name, "[TABLES]", one line per "*.DBF" file in
// ascending order of the upper-cased names, and two closing empty lines; CR LF ends
// every line.
std::string RP3DICTIONARYTEXT(const std::string& applicationName, const std::string& reportFolder);

// Right 31 first; then the dictionary written byte for byte to the workstation folder
// under `dictionaryName`, and the designer started with the marker, the language
// digit and the dictionary's full path as separate arguments. FALSE when refused or
// the file could not be written.
bool APLIKASI_RP3DESIGNER(WINDOW* owner, const std::string& dictionaryName, const std::string& reportFolder);

void APLIKASI_RP3GAJIAN(STARTSHELLWINDOW& shell);
void APLIKASI_RP3LAPORANBULAN(STARTSHELLWINDOW& shell);
void report_design_register();
