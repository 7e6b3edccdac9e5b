#pragma once

// The one bridge between the program's text and Qt's. Below the GUI every text is
// Windows-1252 bytes, exactly as the tables store them; a QString exists only at the
// edge (widgets, painting, the clipboard, message boxes). Each byte is one character
// both ways, the five bytes Windows-1252 leaves unassigned included, so a text that
// goes to a widget and back is unchanged; a character outside the code page comes
// back as '?'.

#include <QString>
#include <string>

namespace kvgui {

QString qs(const std::string& bytes);  // Windows-1252 to QString
std::string bs(const QString& text);   // QString to Windows-1252

}  // namespace kvgui
