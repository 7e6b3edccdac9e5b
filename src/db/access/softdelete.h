#pragma once

// Soft delete: a row is deleted when TGL_HAPUS holds a date. Deleting writes
// TGL_HAPUS, HAPUS_OLEH and JAM_HAPUS (where the table has them) and sets the
// delete flag on the same row; the caller holds the record lock and commits.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/tables/workarea.h"

class OBJECT;

// Today, the logged-in user and now.
bool VODELETEMARK();
// Given stamp; an empty date means today and now (the time is then ignored);
// user -999 is the logged-in user.
bool DBDELETEMARK(const Date& date, const std::string& time, double userId);
// Sets the delete flag, retrying with a pause (at most 50 attempts, stopping
// when the program ends); FALSE when the flag could not be set.
bool VODELETEEX();
// One attempt; a refusal shows "System failed delete rec# ..." and, with
// retry, tries again (at most 10 attempts).
bool VODELETE(const OBJECT* owner, bool retry);

// The window's way of deleting a row of an alias (the caller holds its lock):
// kept and change-stamped when `resetting` answers TRUE, deleted and stamped
// when the replacement list is empty, else the values written and the row
// change-stamped; then committed and unlocked.
bool DBTANDAHAPUSEX(const std::string& alias, const std::vector<std::pair<std::string, FieldValue>>& replacements,
                    const std::function<bool()>& resetting = {});
// Erases the plain files matching a mask, naming each on the status bar;
// returns how many were listed.
int DELETEALLFILES(const OBJECT* owner, const std::string& fileMask);
