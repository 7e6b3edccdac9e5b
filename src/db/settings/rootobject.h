#pragma once

// Methods every object of the program answers: its name symbol, the pick list of a
// list view's columns, the reading of a data folder's application-name file and a run
// of tab characters.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/object.h"

// The object's class name in upper case ("WINPERKIRAAN").
std::string NAMESYM(const OBJECT& object);

// A list-view column as the column pick lists see it.
struct LVCOLUMNINFO {
    std::string caption;
    std::string nameSym;
};
// The name symbol of the list views' record-number column ("NO.").
inline constexpr const char* LVRECNOSYMBOL = "LVRECNO";
// {caption, name symbol} of every column with a caption; a column without one is
// taken as "Gender" / "Jenis Kelamin" when its symbol is GENDER, as "No. Record" when
// it is the record-number column, and left out otherwise.
std::vector<std::pair<std::string, std::string>> LVCOLUMNLIST(const std::vector<LVCOLUMNINFO>& columns);

// "Appname.dat": one line of at most 220 bytes: the scrambled application name, the
// end marker "~END~" and the name as check copy.
inline constexpr const char* APPNAMEFILE = "Appname.dat";
inline constexpr const char* APPNAMEENDMARK = "~END~";
// Writes the file into a company folder (the new-data wizard).
bool WRITEAPPNAME(const std::string& companyFolder, const std::string& appName);
// Reads the file of the current company folder (the current data folder, or its parent
// when it is a four-digit year folder); TRUE when the file was found and read. A
// matching check copy makes the name the application name. A file that cannot be
// opened ends the program.
bool READAPPNAME();
// The folder READAPPNAME looks in, with a trailing backslash.
std::string APPNAMEFOLDER();

// `count` tab characters.
std::string REPLICATETAB(uint32_t count);
