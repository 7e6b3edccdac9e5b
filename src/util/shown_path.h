#pragma once

#include <string>

// A system path as the user reads it in a message or a field: the native path, in the
// program's text bytes (Windows-1252). The drive-letter form is the program's own
// spelling and names no place the user can find.
std::string shown_path(const std::string& winPath);
// A path the user typed or was shown: a native path ("/home/...") becomes the system's
// Windows form; any other text stays as it is.
std::string typed_path(const std::string& text);
