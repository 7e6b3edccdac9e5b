#pragma once

#include <stdexcept>
#include <string>

// A case that ends the program. Thrown from deep inside; the application catches it
// at the top, commits and closes the tables, shows the message and quits. Nothing
// below the application calls exit().
class FatalError : public std::runtime_error {
public:
    explicit FatalError(const std::string& message) : std::runtime_error(message) {}
};
