#pragma once

// The start of the program: the start values, the checks that may refuse to start
// (missing table-driver files, a program folder on a network, a print engine too
// old), the splash screen, the main menu and the shell, then the event loop.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QPixmap>

class OBJECT;

// The splash screen's picture: "SPLASH_BMP" with the program's name and release
// written on its right part.
QPixmap SPLASHPICTURE();

// The thousands separator the runtime had before the program changed any number
// setting (the payroll grid's paste strips it).
std::string THOUSANDSEPSTARTGET();

// START: the start values, the driver check and the rest of the start; returns the
// program's exit code when the event loop (or a refused start) ends. Needs the
// QApplication.
int START();

// The pick-list selections reset.
void STARTINIT();

// The table-driver files checked in the program folder at start, in order: none by
// default (our table engine is part of the program). Each missing one gets the box
// "Missing file : " + program folder + name; FALSE when any was missing.
std::vector<std::string>& STARTDRIVERFILES();
bool STARTEXCHECK();

// Refuses a program folder on a network location: a folder in the form of a share
// ("\\server\..."), or one whose file system is a network file system. Shows the
// help page and the Indonesian box, answers FALSE.
bool APPSTARTINIT(const OBJECT* owner);
// The print engine's version word must be 0x0850 or more; below, the box in the
// current language and the program ends (VOQUIT).
bool APPSTARTPRESET(const OBJECT* owner);

// The text of the network refusal.
std::string startinit_network_text();

namespace appstart_testing {
// Replaces the program folder's drive-type probe (native folder -> DriveType number).
void set_drive_type_probe(std::function<uint32_t(const std::string&)> probe);
// Replaces the program folder in the Windows form used by the share test.
void set_program_folder_text(const std::string* folder);
}  // namespace appstart_testing

// The print engine's version word as the report layer answers it (0x0850 when no
// report layer has installed its own).
void PRINTENGINEVERSIONSET(std::function<uint16_t()> version);
uint16_t PRINTENGINEVERSION();
