#pragma once

#include <string>

// The one place where the file helpers turn the system's Windows-style path texts
// into native paths before they reach the operating system.
std::string sys_native_path(const std::string& path);
