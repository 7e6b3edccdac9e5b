#pragma once

// The shell's period commands: a month or the new year through the period close,
// the previous year's data, and the protection of the active month.

#include <functional>
#include <string>

class STARTSHELLWINDOW;

// The period close: moves the active period to `month` (1 to 12) of the active year,
// or with `newYear` closes the year. The period layer installs it; without one the
// command says it is not available in this build.
using PERIODCLOSE = std::function<void(STARTSHELLWINDOW& shell, bool newYear, int month)>;
void TUTUPBUKUSET(PERIODCLOSE close);
void TUTUPBUKU(STARTSHELLWINDOW& shell, bool newYear, int month);

// The protection field with the character of `month` set to "1" (on) or "0"; a
// field shorter than the month is filled with "0" first.
std::string SISTEMPROTEKSITEXT(const std::string& field, int month, bool on);
// Writes the protection of the active month into the current record of G_KONTRO
// (the caller holds the data set alone). TRUE.
bool SISTEMPROTEKSI(bool on);

// The data folder of the year before: the data folder ends with the year's folder,
// named with the four digits of `year`; only that folder is replaced. Empty when the
// data folder has no folder of that year at its end.
std::string PREVIOUSYEARFOLDER(const std::string& dataFolder, int year);

// The commands (registered by name).
void SISTEMSETUP_MASUKTAHUNSEBELUM(STARTSHELLWINDOW& shell);
void SISTEMSETUP_SISTEMPROTEKSI(STARTSHELLWINDOW& shell);
void period_commands_register();
