#pragma once

// What the program adds to every window: its registry key and stored settings, the
// English caption, the month list; and small helpers the window bases share.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/value.h"

class WINDOW;
class CONTROL;

// The window key: the window's class name, preceded by the class names of its chain
// of owning dialogs (outermost first), joined by single backslashes.
std::string REGISTRYKEY(const WINDOW& window);
// A control's key: the window key, a backslash and the control's name.
std::string REGISTRYKEY(const CONTROL& control);

uint16_t REGISTRYGETWORD(const WINDOW& window, const std::string& name, uint16_t defaultValue);
std::string REGISTRYGETSTRING(const WINDOW& window, const std::string& name,
                              const std::string& defaultValue);
void REGISTRYWRITEWORD(const WINDOW& window, const std::string& name, uint16_t value);
void REGISTRYWRITESTRING(const WINDOW& window, const std::string& name, const std::string& text);
// Deletes the window key with everything under it and reports the outcome; refused
// without the right to configure list-view columns.
void RESETREGISTRYVALUE(WINDOW& window);

// CAPENGLISH: sets the caption only when the language is English; answers the value.
std::string CAPENGLISH(WINDOW& window, const std::string& english);

// The application folders, asked of a window (the folder functions of the same name).
std::string RET_DIR_REPDB(const WINDOW& window);
std::string RET_DIR_PHOTOS(const WINDOW& window);
std::string RET_DIR_DBTEMP(const WINDOW& window);
std::string RET_DIR_DB(const WINDOW& window);
std::string RET_DIR_BACK(const WINDOW& window);

// The month list {name, number} of a language (1 Indonesian, 2 English, none the
// current one); empty for any other code.
std::vector<std::pair<std::string, int>> RET_LBMONTH(std::optional<int> language = std::nullopt);

// The empty-mandatory-field check the window bases run when an edit loses the focus:
// the message, then the focus back in the edit.
void check_mandatory(WINDOW* window, CONTROL* control);

// A value as the error texts show it.
std::string value_as_text(const Value& value);
// The call-stack text error messages append, from the caller of the function that
// asks (also put on the clipboard).
std::string call_stack_text(int level);
