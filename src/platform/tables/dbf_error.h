#pragma once

// The table engine's failure: the file concerned and what went wrong, in
// English (what()) and Indonesian. Thrown by the table, memo and index layers
// alike, so it lives on its own.

#include <stdexcept>
#include <string>

class DbfError : public std::runtime_error {
public:
    DbfError(std::string path, const std::string& english, std::string indonesian)
        : std::runtime_error(english + " (" + path + ")"),
          path_(std::move(path)),
          indonesian_(std::move(indonesian) + " (" + path_ + ")") {}
    const std::string& path() const { return path_; }
    std::string english() const { return what(); }
    const std::string& indonesian() const { return indonesian_; }
    // The message in the language asked for (true = English).
    std::string message(bool english) const { return english ? std::string(what()) : indonesian_; }

private:
    std::string path_;
    std::string indonesian_;
};
