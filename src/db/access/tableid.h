#pragma once

// Record IDs issued from the counter table G_TABLID: row N holds the last ID
// of counter code N. The issuer locks the counter row, takes LAST_ID + 1,
// checks it fits the target's ID field, commits it, and skips IDs that a
// record of the target (soft-deleted ones included) already holds.

#include <string>

class OBJECT;

// The tag over the ID of every row (deleted and not yet marked rows too, FOR
// ID > 0) that the numbered tables' indexes carry: the issuer looks an ID up
// there instead of reading every row (it still reads every row of a table
// whose index lacks the tag).
inline constexpr const char* TABLEIDALLTAG = "ID_ALL";

// The ID of the current record of the current work area (field `idField`);
// 0 on failure. Without newId an ID already there is returned untouched.
double TABLEID3(const OBJECT* owner, bool newId, const std::string& idField, int code,
                const std::string& counterAlias);
double TABLEID(const OBJECT* owner, bool newId, int code);
double TABLEID2(const OBJECT* owner, bool newId, int code, const std::string& counterAlias);
// The next ID from the counter (the counter row stays locked); 0 on failure
// (an ID too wide for the target's field is refused with a message).
double TABLEIDEX(const OBJECT* owner, const std::string& idField, int code, const std::string& counterAlias);
// TABLEIDEX naming the target in its width message as given ("alias : G_X",
// "file : G_X").
double TABLEIDEXIN(const OBJECT* owner, const std::string& idField, int code, const std::string& counterAlias,
                   const std::string& target);
// TABLEID3 with the width message naming the target as given.
double TABLEID3IN(const OBJECT* owner, bool newId, const std::string& idField, int code,
                  const std::string& counterAlias, const std::string& target);
double TABLEIDUPDATEEX(const OBJECT* owner, int code, double lastId, const std::string& counterAlias);
double TABLEIDUPDATE(const OBJECT* owner, int code, double lastId);
double TABLEIDGETEX(const OBJECT* owner, int code, const std::string& counterAlias);
double TABLEIDGET(const OBJECT* owner, int code);
std::string TABLEIDTEXT(int code);
std::string TABLEIDTEXT2(int code);
