/*
 * Checks a field list against the limits for table files and reports the first broken rule as
 * text. VOVALIDDBSTRUCTMESSAGE does the checking and has no side effects; VOVALIDDBSTRUCT turns a
 * non-empty text into a FatalError, so it returns TRUE or does not return.
 */
#include "db/schema/dbstruct.h"

#include <set>

#include "platform/runtime/fatal.h"

std::string VOVALIDDBSTRUCTMESSAGE(const std::string& t, const TABLESTRUCTARRAY& structure) {
    if (structure.empty()) return "[" + t + "] Invalid Structure Info [Empty Structure] !";
    std::set<std::string> seen;
    for (const FIELDDESC& f : structure) {
        const std::string& name = f.name;
        if (name.empty() || name.size() > 10) return "[" + t + "] Invalid Field Name '" + name + "' !";
        const std::string& type = f.type;
        if (type != "C" && type != "N" && type != "D" && type != "L" && type != "M")
            return "[" + t + "][Field: " + name + "] Invalid FIELD Type '" + type + "' !";
        // Each limit can only clear the flag, so the message is built once for all types. A memo
        // may have width 0; the other types need at least 1.
        bool widthOk = true;
        if (type != "M" && f.len <= 0) widthOk = false;
        if (type == "M" && f.len < 0) widthOk = false;
        if (type == "C" && f.len > 2000) widthOk = false;
        if (type == "N" && f.len > 19) widthOk = false;
        if (type == "D" && f.len != 8) widthOk = false;
        if (type == "L" && f.len != 1) widthOk = false;
        if (!widthOk)
            return "[" + t + "][Field: " + name + "] [Type: " + type + "] Invalid FIELD Length '" +
                   std::to_string(f.len) + "' !";
        const bool decOk = type == "N" ? (f.dec >= 0 && f.dec <= 15) : f.dec == 0;
        if (!decOk)
            return "[" + t + "][Field: " + name + "] [Type: " + type + "] Invalid Field Decimal '" +
                   std::to_string(f.dec) + "' !";
        // The duplicate test comes last for a field, so a repeated name with a bad width is
        // reported for its width. "Id" and "ID" count as different names.
        if (!seen.insert(name).second) return "[" + t + "] Duplicate Field Name '" + name + "' !";
    }
    return {};
}

bool VOVALIDDBSTRUCT(OBJECT*, const std::string& tableName, const TABLESTRUCTARRAY& structure) {
    const std::string msg = VOVALIDDBSTRUCTMESSAGE(tableName, structure);
    if (!msg.empty()) throw FatalError(msg);
    return true;
}
