#pragma once

// The guards of the writers of the payroll and slip tables between workstations.

#include <string>

#include "platform/sys/sharelock.h"

namespace payroll {

// A short lock that serialises the writers of one table: an exclusive hold on a lock
// file beside the table (made when missing), held from a check to its commit and
// let go when the object goes.
class PayWriteLock {
public:
    // `lockFile`: the native path of the lock file.
    explicit PayWriteLock(std::string lockFile) : path_(std::move(lockFile)) {}
    // The lock file `name` in the folder of the table file `tablePath`.
    static std::string beside(const std::string& tablePath, const std::string& name);
    // Tries up to `tries` times with growing pauses; FALSE when another workstation
    // keeps it.
    bool take(int tries = 200);
    void release() { lock_.release(); }

private:
    std::string path_;
    ShareLock lock_;
};

}  // namespace payroll
