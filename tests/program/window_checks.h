#pragma once

// What the whole-program test looks for in a window on screen: texts wider than their
// control with the font in use, captions of the other language, a window not at its
// designed size or not inside the work area. Each finding names the language, the
// window class, the control and the kind; the known ones are listed in a file.

#include <set>
#include <string>
#include <vector>

class QWidget;
class WINDOW;
class CONTROL;

namespace wholeprogram {

struct Finding {
    std::string language;  // "id" or "en"
    std::string window;    // the window's class (or the command for a box)
    std::string control;   // the control's name, "-" for the window itself
    std::string kind;      // clipped, language, size, outside, box, keyboard, ...
    std::string detail;    // what was seen (not part of the key)
    std::string key() const { return language + "\t" + window + "\t" + control + "\t" + kind; }
};

// The known findings file: one finding a line, "language<TAB>window<TAB>control<TAB>kind",
// optionally followed by "<TAB># " and a remark; blank lines and lines starting with "#" are
// skipped.
std::set<std::string> read_known(const std::string& path);

// A text of the other language's words: the words found ("" when none). `english`:
// the session's language is English (so Indonesian words are looked for).
std::string other_language_words(const std::string& text, bool english);

// Looks at every visible label, button, check box, radio button, group box title, tab
// and column heading inside `root`, and at the window caption.
void inspect_texts(QWidget* root, const std::string& language, bool english, std::vector<Finding>& out);

// The program's window a widget is part of; none for a window of Qt's own (the print
// dialog, a file picker), even when a window of the program owns it.
WINDOW* program_window(const QWidget* w);

// The window's name for findings: its class, or the widget's class when it is none of
// the program's windows.
std::string window_name(const QWidget* w);
// The control's name for findings: the control's symbol (or "#" + its id), else the
// Qt class and object name.
std::string control_name(const QWidget* w);
// The program's control a widget belongs to (nullptr when none).
const CONTROL* control_of(const QWidget* w);

}  // namespace wholeprogram
