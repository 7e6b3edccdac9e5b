#pragma once

// Table definitions: the base INITDBTABLE every data-table definition derives from,
// the field descriptor of a table structure, and the values and rules a definition
// registers for the restructuring of an older stored table.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "db/access/dbvalue.h"
#include "platform/runtime/date.h"
#include "platform/runtime/object.h"
#include "platform/tables/dbf.h"
#include "platform/tables/expr.h"

// One field of a table structure: {name, type, length, decimals}. The length of a
// character field is stated whole, also above 255 (CATATAN "C" 1500).
struct FIELDDESC {
    std::string name;
    std::string type;  // "C", "N", "D", "L" or "M"; a string so bad input can be reported
    int len = 0;
    int dec = 0;
    bool operator==(const FIELDDESC&) const = default;
};
using TABLESTRUCTARRAY = std::vector<FIELDDESC>;

// A method name given as a fill value: the restructuring sends it to the definition
// once per copied row.
struct SYMBOL {
    std::string name;
};

// {source, target, must}
struct FIELDCHANGENAME {
    std::string source;
    std::string target;
    bool must = false;
    bool operator==(const FIELDCHANGENAME&) const = default;
};

// {field, value} or {field, method}. `method` is empty for a plain value.
struct FIELDFILLWITH {
    std::string field;
    DBVALUE value;
    std::string method;
};

// The old row under the alias KVUPDATE while a restructure copies it; a fill method
// reads the stored fields through it. A field the old table lacks gives nullopt.
class DBROWSOURCE {
public:
    virtual ~DBROWSOURCE() = default;
    virtual std::optional<DBVALUE> FIELDGET(const std::string& name) const = 0;
};

// The password scrambler of the users subsystem, reached through a hook because that
// subsystem sits above this layer. The application installs the real PASSENCRYPT /
// PASSDECRYPT at start; tests install a double. Calling either while none is
// installed is a programming error and ends the program (FatalError).
using PASSFUNC = std::function<std::string(const std::string&)>;
void PASSSCRAMBLERSET(PASSFUNC encrypt, PASSFUNC decrypt);
bool PASSSCRAMBLERISSET();
std::string DBPASSENCRYPT(const std::string& plain);
std::string DBPASSDECRYPT(const std::string& scrambled);

// The runtime's Val(): leading blanks skipped, an optional sign, digits with an
// optional decimal point; anything that is no number reads as 0.
double DBVAL(const std::string& text);

class INITDBTABLE : public OBJECT {
public:
    INITDBTABLE();  // INIT: CREATEIFNOTEXIST TRUE, four empty rule lists
    ~INITDBTABLE() override = default;

    const TABLESTRUCTARRAY& TABLESTRUCT() const { return tableStruct_; }
    void TABLESTRUCT(TABLESTRUCTARRAY s) { tableStruct_ = std::move(s); }
    const std::string& TABLEALIAS() const { return tableAlias_; }
    void TABLEALIAS(std::string s) { tableAlias_ = std::move(s); }
    const std::string& FILENAME() const { return fileName_; }
    void FILENAME(std::string s) { fileName_ = std::move(s); }
    bool CREATEIFNOTEXIST() const { return createIfNotExist_; }
    void CREATEIFNOTEXIST(bool b) { createIfNotExist_ = b; }

    const std::vector<FIELDCHANGENAME>& FIELDSCHANGENAME() const { return changeName_; }
    // Scrambled fill values are made on first read, once per definition object, so
    // a definition can be built (for its widths) without the scrambler installed.
    const std::vector<FIELDFILLWITH>& FIELDSFILLWITH() const;
    const std::vector<FIELDFILLWITH>& FIELDSFILLFORCE() const { return fillForce_; }
    // {file name, alias}
    const std::vector<std::pair<std::string, std::string>>& EXTRAOPENDB() const { return extraOpenDb_; }

    // Each records its entry only when its names (and value) are not empty; each
    // returns TRUE.
    bool ADDFIELDCHANGENAME(const std::string& source, const std::string& target, bool must);
    bool ADDFIELDFILLWITH(const std::string& field, const DBVALUE& value);
    bool ADDFIELDFILLWITH(const std::string& field, const char* text) {
        return ADDFIELDFILLWITH(field, DBVALUE(std::string(text)));
    }
    bool ADDFIELDFILLWITH(const std::string& field, const SYMBOL& method);
    bool ADDFIELDFILLFORCE(const std::string& field, const SYMBOL& method);

    // Part of the layout, under new names where `names` gives them (same count and a
    // non-blank entry). Fields the definition lacks are skipped. A new name longer
    // than 10 characters ends the program.
    TABLESTRUCTARRAY GETFILESTRUCT(const std::vector<std::string>& fields,
                                   const std::vector<std::string>& names = {}) const;
    // The whole width of one field; a name the definition lacks ends the program.
    int GETFIELDLEN(const std::string& field) const;
    // The descriptor of a field (compared in upper case, exactly), or nullptr.
    const FIELDDESC* FINDFIELD(const std::string& field) const;

    // Fill methods: TRUE when the definition answers the method `symbol`.
    virtual bool HASFILLMETHOD(const std::string& symbol) const;
    // Sends the fill method with the old row current; a method the definition lacks
    // ends the program.
    virtual DBVALUE SENDFILLMETHOD(const std::string& symbol, const DBROWSOURCE& kvupdate) const;

    // FALSE: the copy of the old table a rebuild keeps ("OLD"/"OLF") is erased once
    // the rebuilt table is in place (a table whose old values must not stay behind).
    virtual bool KEEPOLDFILE() const { return true; }

    // First rows of a table just created in `folder` (the system's path form) by the
    // schema checker or the new-data run; `creator` is the object that created it.
    // Only definitions that seed their table answer TRUE to HASNEWTABLERECORDS.
    virtual bool HASNEWTABLERECORDS() const { return false; }
    virtual void NEWTABLERECORDS(const std::string& folder, OBJECT* creator) {
        (void)folder;
        (void)creator;
    }

protected:
    // A fill value that is the scrambled form of `plain`, made on first read.
    void ADDFIELDFILLWITHSCRAMBLED(const std::string& field, const std::string& plain);

private:
    TABLESTRUCTARRAY tableStruct_;
    std::string tableAlias_;
    std::string fileName_;
    bool createIfNotExist_ = true;
    std::vector<FIELDCHANGENAME> changeName_;
    mutable std::vector<FIELDFILLWITH> fillWith_;
    mutable std::vector<std::pair<size_t, std::string>> pendingScrambles_;  // {index, plain}
    std::vector<FIELDFILLWITH> fillForce_;
    std::vector<std::pair<std::string, std::string>> extraOpenDb_;
};

// Function forms of the two structure queries.
uint16_t INITDBGETFIELDLEN(const INITDBTABLE& table, const std::string& field);
TABLESTRUCTARRAY INITDBGETFILESTRUCT(const INITDBTABLE& table, const std::vector<std::string>& fields,
                                     const std::vector<std::string>& names);

// The definition's fields as the expression compiler sees them (record offsets laid
// out from 1 in stored order, as in the table file), aliased to TABLEALIAS.
SimpleExprSchema INITDBEXPRSCHEMA(const INITDBTABLE& table);
// The definition's structure as the table engine takes it.
std::vector<FieldSpec> INITDBFIELDSPECS(const TABLESTRUCTARRAY& structure);
