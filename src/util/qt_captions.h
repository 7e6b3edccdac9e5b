#pragma once

// Qt's own dialogs (the file pickers, the buttons of message boxes, the print dialog and
// its page setup) in the session's language: Qt ships no Indonesian texts, so the
// program gives its own for the texts those dialogs show. In an English session Qt's
// texts stay.

#include <QString>

namespace kv {

// Installs the captions into the application (once; nothing without an application).
void install_qt_captions();

// The Indonesian caption of a Qt text (`context` as Qt names it, "QFileDialog",
// "QPlatformTheme", ...); empty when the program has none for it.
QString qt_caption_indonesian(const char* context, const char* source);

}  // namespace kv
