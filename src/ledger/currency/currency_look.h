#pragma once

// Small helpers of the currency rules: a work area's order and record put back when
// a look ends, and a look at a table under its own alias or opened read-only for it.

#include <cstdint>
#include <memory>
#include <string>

class WorkArea;

// Remembers the controlling order and the record of a work area and puts them back
// when it ends (nothing when the alias is not open).
class CURSPOT {
public:
    explicit CURSPOT(const std::string& alias);
    ~CURSPOT();
    CURSPOT(const CURSPOT&) = delete;
    CURSPOT& operator=(const CURSPOT&) = delete;

private:
    std::string alias_;
    std::string order_;
    uint32_t recno_ = 0;
    bool eof_ = true;
    bool open_ = false;
};

// A look at a table: under its own alias when open (its order and record put back),
// else opened shared and read-only under an alias of its own and closed again.
class CURLOOK {
public:
    CURLOOK(const std::string& alias, const std::string& file, bool ownCursor = false);
    ~CURLOOK();
    CURLOOK(const CURLOOK&) = delete;
    CURLOOK& operator=(const CURLOOK&) = delete;
    // The area to read; null when the table cannot be read.
    WorkArea* area() const;
    const std::string& alias() const { return own_.empty() ? alias_ : own_; }
    // The table does not exist in the tables folder (and is not open).
    bool missing() const { return missing_; }

private:
    std::string alias_;
    std::string own_;
    bool missing_ = false;
    std::unique_ptr<CURSPOT> spot_;
};
