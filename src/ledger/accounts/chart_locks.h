#pragma once

// The locks a chart save takes before its first write: record locks of named work
// areas, each tried a bounded number of times with the lock-owner protocol (the last
// refusal names the holder in a box), and the file lock of a whole table. The set
// remembers which locks it took itself, so a failure gives back exactly those and
// leaves the locks the caller held before (the chart window's account lock) alone.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class OBJECT;

class CHARTLOCKSET {
public:
    // tries: the silent attempts before the last one that shows the holder.
    explicit CHARTLOCKSET(const OBJECT* owner, int tries = 10) : owner_(owner), tries_(tries) {}
    ~CHARTLOCKSET();
    CHARTLOCKSET(const CHARTLOCKSET&) = delete;
    CHARTLOCKSET& operator=(const CHARTLOCKSET&) = delete;

    // Goes to the record of the alias and locks it; TRUE when it is held afterwards.
    // A soft-deleted record is refused (the protocol's already-deleted box).
    bool lock(const std::string& alias, uint32_t recno);
    // The file lock of the alias's table (replaces this open's record locks of that
    // table); TRUE when held. Without a box: the caller says what failed.
    bool lockFile(const std::string& alias);
    // Counts a lock taken elsewhere (a record VOAPPEND locked) as this set's own.
    void adopt(const std::string& alias, uint32_t recno) { records_.emplace_back(alias, recno); }
    // Gives back every lock this set took (record locks, then file locks).
    void release();
    // Forgets the locks without giving them back (the caller releases them later).
    void keep();

    const std::vector<std::pair<std::string, uint32_t>>& taken() const { return records_; }
    // Whether a refused record lock was said in its box already (the caller adds none).
    bool said() const { return said_; }

private:
    const OBJECT* owner_;
    int tries_;
    std::vector<std::pair<std::string, uint32_t>> records_;
    std::vector<std::string> files_;
    bool said_ = false;
};

// Remembers the controlling order and the record of a work area and puts them back
// when it ends (nothing when the alias is not open).
class AREASPOT {
public:
    explicit AREASPOT(const std::string& alias);
    ~AREASPOT();
    AREASPOT(const AREASPOT&) = delete;
    AREASPOT& operator=(const AREASPOT&) = delete;

private:
    std::string alias_;
    std::string order_;
    uint32_t recno_ = 0;
    bool eof_ = true;
    bool open_ = false;
};
