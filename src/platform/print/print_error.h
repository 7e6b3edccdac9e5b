#pragma once

// A failure of the print layer (a report definition that cannot be read or
// written, a selection formula that cannot be parsed or evaluated): what went
// wrong in English (what()) and in Indonesian.

#include <stdexcept>
#include <string>

namespace print {

class PrintError : public std::runtime_error {
public:
    PrintError(const std::string& english, std::string indonesian)
        : std::runtime_error(english), indonesian_(std::move(indonesian)) {}
    std::string english() const { return what(); }
    const std::string& indonesian() const { return indonesian_; }
    // The message in the language asked for (true = English).
    std::string message(bool english) const { return english ? std::string(what()) : indonesian_; }

private:
    std::string indonesian_;
};

}  // namespace print
