#pragma once

// User IDs to names, from the users table open under ALIASSECURIGET().

#include <string>
#include <utility>
#include <vector>

// The name (which = "USER" or "PEMILIK") of a user ID: "System" for -1;
// "User ID: <n>" when the users table is not open; "###" (notFound TRUE) or
// "..." for an ID without a row. The users table keeps its order and row.
std::string GETUSEREX(double userId, const std::string& which, bool notFound);
// GETUSEREX of the ID in a field of an alias's current row, or (empty alias)
// of the number in the text.
std::string GETUSER(const std::string& alias, const std::string& fieldOrNumber, const std::string& which,
                    bool notFound);
std::string GETUSERACTIVE();
// {name, ID} rows for user pick lists.
std::vector<std::pair<std::string, double>> LIST_USER(bool withSystem, bool withDeleted, bool dash);
