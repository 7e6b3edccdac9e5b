#pragma once

// The layout of a company's data: the company folder with its marker "NOLK.DU2", one
// year folder per book year ("2000" to "2999"), and in the data folder the tables
// folder "DU2DB". Paths are the system's path texts (Windows form, see util/paths.h);
// every function takes "\" and "/" alike as the separator between levels and works on
// whole levels, and the names "DU2DB" and "NOLK.DU2" are matched without regard to
// case, since data copied from Windows may carry any case.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class OBJECT;

inline constexpr const char* DATAFOLDERMARKER = "NOLK.DU2";

// The folder under which company folders live unless the user picks another place:
// the registry value "DataRoot" under "Setting", else "KVDATA" in the user's home
// folder. Ends with a separator.
std::string DATAROOTGET();

// The company folder of a path, ending with a separator (empty for an empty path): a
// last level "DU2DB" is dropped, then a last level of four digits.
std::string DATAFOLDERFILTER(const std::string& path);
// The four digits of the year folder the path names ("" when none).
std::string DATAFOLDERGETTAHUN(const std::string& path);
// TRUE when the folder (ending with a separator) holds the marker "NOLK.DU2".
bool DATAFOLDERISEXIST(const std::string& folder);
// FALSE, after an error box, when a folder name holds "." or ",". Only the levels
// below the data root are tested when the path lies there (a home folder such as
// /home/first.last stays usable), else the last level: the folders the program
// creates or the user picks.
bool DATAFOLDERISVALID(const OBJECT* owner, const std::string& path);
// The same test without the box.
bool DATAFOLDERNAMEOK(const std::string& path);

// A year folder of the company folder: its name and its year.
using YEARPAIR = std::pair<std::string, int>;
// The year folders of a company folder ("2000" to "2999", folders only), in
// listing order.
std::vector<YEARPAIR> DATAFOLDERYEARS(const std::string& companyFolder);
// The data folder to open in a company folder: the company folder itself without
// year folders, the one year folder without asking, the preferred year when it is
// one of several, else the year the user chooses (newest first and preselected;
// closing the choice opens the newest).
std::string DATAFOLDERTAHUNSELECT(OBJECT* owner, const std::string& companyFolder, const std::string& preferredYear);

// How the year is chosen among several: given the pairs newest first, the chosen
// name, or nothing when the choice was closed. The default shows WINPILIHDATATAHUN;
// tests install their own. An empty function restores the default.
using YEARCHOOSER = std::function<std::optional<std::string>(OBJECT* owner, const std::vector<YEARPAIR>& newestFirst)>;
void DATAFOLDERYEARCHOOSERSET(YEARCHOOSER chooser);

// Creates the marker "NOLK.DU2" (read-only) in the folder unless it exists; an
// existing one is left as it is. FALSE after an error box when it cannot be made.
bool CREATEMARKDATAFOLDER(const OBJECT* owner, const std::string& folder);

// The data folder of a path: a last level "DU2DB" dropped; ends with a separator.
std::string ASFOLDERCURRENT(const std::string& path);

// The same path with another book year: only the year-folder level (the last level,
// or the one before "DU2DB") is replaced, so year digits in a company's name stay.
// Empty when the path names no year folder.
std::string DATAFOLDERSETTAHUN(const std::string& path, int year);
