#pragma once

// The table engine's failure: the file concerned and what went wrong, in
// English (what()) and Indonesian. Thrown by the table, memo and index layers
// alike, so it lives on its own.

#include <atomic>
#include <stdexcept>
#include <string>

#include "platform/runtime/own_file.h"

class DbfError : public std::runtime_error {
public:
    DbfError(std::string path, const std::string& english, std::string indonesian)
        : std::runtime_error(english + " (" + path + ")"),
          path_(std::move(path)),
          indonesian_(std::move(indonesian) + " (" + path_ + ")") {}
    const std::string& path() const { return path_; }
    // TRUE for the gate's refusal (no plain file there, a full disk, a read-only account
    // or mount): trying again as it stands changes nothing.
    bool gateRefusal() const { return gate_; }
    DbfError& markGateRefusal(ownfile::Why why = ownfile::Why::OTHER) {
        gate_ = true;
        gateWhy_ = why;
        return *this;
    }
    // The gate's reason for a refusal it marked (no plain file, a full disk, read-only,
    // no right to read); OTHER for any other failure.
    ownfile::Why gateWhy() const { return gateWhy_; }
    // TRUE for a lock another workstation held past the operation's bound (said in the
    // message): trying again within the same operation only waits longer.
    bool heldElsewhere() const { return held_; }
    DbfError& markHeldElsewhere() {
        held_ = true;
        return *this;
    }
    std::string english() const { return what(); }
    const std::string& indonesian() const { return indonesian_; }
    // The message in the language asked for (true = English).
    std::string message(bool english) const { return english ? std::string(what()) : indonesian_; }

private:
    std::string path_;
    std::string indonesian_;
    bool gate_ = false;
    ownfile::Why gateWhy_ = ownfile::Why::OTHER;
    bool held_ = false;
};

// Throws the gate's own refusal for a failed open of a table, memo or index file when
// no plain file stands there, its disk is full, this account or the mount may not write
// it or this account may not read it (the reason the gate found at the failed call);
// any other errno returns for the caller's own text.
inline void throwIfGateRefused(const std::string& path, int err) {
    const ownfile::Why why = ownfile::why(path, err);
    if (why == ownfile::Why::NOT_PLAIN || why == ownfile::Why::FULL || why == ownfile::Why::READ_ONLY ||
        why == ownfile::Why::NO_READ) {
        const std::string english = ownfile::failure_text(path, err, true);
        const std::string indonesian = ownfile::failure_text(path, err, false);
        errno = err;
        throw DbfError(path, english, indonesian).markGateRefusal(why);
    }
}

// The refusal of a table whose lock another workstation held past the operation's
// bound (waitedMs: the time waited in all).
DbfError heldTableError(const std::string& path, int waitedMs);

// Test seam: while above zero, the next wait for a lock another workstation may hold
// (a table's append, header or file lock, an index's lock, taken by every read and
// write through an order) is refused as a hold past the bound is refused, and the count
// goes down by one. Zero in the program.
inline std::atomic<int> tableRefusalSeam{0};
inline bool tableRefusalDue() {
    if (tableRefusalSeam.load(std::memory_order_relaxed) <= 0) return false;
    return tableRefusalSeam.fetch_sub(1) > 0;
}
