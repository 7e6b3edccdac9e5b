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

// "Appname.dat" of a company folder, 120,221 bytes read by position: a banner (1-32),
// random bytes (33-80), the scrambled stored name followed by the filler text up to 60
// bytes (81-140; the filler's first eight bytes end the scrambled name), the stored
// name in plain padded to 50 (141-190), thirty "0" scrambled (191-221) and 120,000
// random bytes. The stored name is "KV-" and the typed name.
inline constexpr const char* APPNAMEFILE = "Appname.dat";
inline constexpr size_t APPNAMEFILESIZE = 120221;
// The longest stored name the file keeps whole (the plain copy's 50 bytes).
inline constexpr size_t APPNAMESTOREDMAX = 50;
// The file's bytes for a stored name (at most APPNAMESTOREDMAX bytes).
std::string APPNAMEFILEBYTES(const std::string& storedName);
// The stored name a file's bytes hold, empty when the plain copy and the scrambled
// name disagree or the bytes are too short.
std::string APPNAMEFROMBYTES(const std::string& bytes);
// Writes the file for the stored name into a company folder: beside the target,
// synced, then renamed over it. FALSE when it cannot be written (nothing left behind).
bool WRITEAPPNAME(const std::string& companyFolder, const std::string& storedName);
// Reads the file of the current company folder (the current data folder, or its parent
// when it is a four-digit year folder); TRUE when the file was found and read. A
// matching check copy makes the name the application name. A file that cannot be
// opened ends the program.
bool READAPPNAME();
// The folder READAPPNAME looks in, with a trailing backslash.
std::string APPNAMEFOLDER();

// `count` tab characters.
std::string REPLICATETAB(uint32_t count);
