#pragma once

// The overtime file "NOLKFIX.GLS": a table made outside the program with one record
// per employee (ID, overtime amount NILAI), read when a month's pay row is made for
// the first time or reset. It is outside input, so it is read only from the folder the
// user configured for it (setting "OvertimeFolder" under "Setting"; none by default),
// never from beside the program. Each use is written to "NOLKFIX.LOG" in that folder
// (file, time, employees matched, IDs found more than once) and returns a notice the
// window shows. Where an ID comes more than once, its first record counts.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "payroll/pph21_rules.h"

namespace payroll {

class OvertimeFile {
public:
    // The file in `folder` (Windows or native form); an empty folder reads nothing.
    explicit OvertimeFile(std::string folder);
    // The configured folder (empty: no overtime file is read).
    static std::string configured_folder();

    // The file exists in the folder and is not a folder.
    bool EXIST() const;
    // Reads the table once (again after CLOSE); FALSE when there is none or it cannot
    // be read.
    bool OPEN();
    // The employee's overtime (0 when the file or the employee is missing).
    Money LEMBUR(int64_t id);
    // Ends a use: writes the log line when the file was read, and forgets the table.
    void CLOSE();
    // What the window shows after a use: the file, the employees matched and the IDs
    // found more than once; nullopt when the file was not read.
    std::optional<PayIssue> NOTICE() const;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool loaded_ = false;
    std::map<int64_t, Money> amounts_;
    std::set<int64_t> duplicates_;
    std::set<int64_t> matched_;
};

}  // namespace payroll
