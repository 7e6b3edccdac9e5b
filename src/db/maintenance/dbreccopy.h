#pragma once

// The position of a work area remembered and restored, and a field map that copies
// the current record of one work area into the current record of another.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Remembers record number, beginning- and end-of-file flags of the work area of
// an alias.
class RECORDTABLE {
public:
    // seekFailed TRUE: SEEKFAILED, else LOADRECORD.
    explicit RECORDTABLE(std::string alias, bool seekFailed = false);

    // Stores the work area's record number and flags (0 and FALSE when the alias is
    // not open).
    void LOADRECORD();
    // Positions the work area as after a seek that found nothing (end of file), then
    // LOADRECORD.
    void SEEKFAILED();
    // Goes back to the stored record when one is stored and the area stands elsewhere.
    void VALIDATERECORD();

    uint32_t RECORDNUMBER() const { return recno_; }
    bool ISBOF() const { return bof_; }
    bool ISEOF() const { return eof_; }
    const std::string& ALIAS() const { return alias_; }

private:
    std::string alias_;
    uint32_t recno_ = 0;
    bool bof_ = false;
    bool eof_ = false;
};

// {source field name, target field name}
using DBFIELDPAIR = std::pair<std::string, std::string>;

class DBRECCOPY {
public:
    // automatic: every field of the source table whose name (upper case) is not in
    // `exclude` and that the target table has too is paired with itself, in the
    // source's field order. Then the extra pairs are appended as they are. An alias
    // that is not open gives no automatic pairs.
    DBRECCOPY(std::string targetAlias, std::string sourceAlias,
              const std::optional<std::vector<std::string>>& exclude = std::nullopt,
              const std::vector<DBFIELDPAIR>& extra = {}, bool automatic = true);

    // Copies, pair by pair, the source field of the source's current record into the
    // target field of the target's current record. Fields are found by name; a field
    // either table lacks, or a value the target field cannot take, throws DbfError.
    // Nothing is locked or committed: the caller positions both areas and holds the
    // target's lock.
    void DOCOPY();

    const std::vector<DBFIELDPAIR>& FIELDS() const { return pairs_; }

private:
    std::vector<DBFIELDPAIR> pairs_;
    std::string target_;
    std::string source_;
};
