#pragma once

// The shell's commands by name. A menu item, its accelerator and its tool-bar button
// carry the name of the command they run; the shell looks the name up here. The
// shell registers its own commands (log off, exit, the report pop-up, help); each
// window's part of the program registers the command that opens its window, at
// start, before the shell is shown. A name without a handler tells the user that
// the command is not available yet.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class STARTSHELLWINDOW;

using SHELLCOMMAND = std::function<void(STARTSHELLWINDOW& shell)>;

// Binds a command name to its handler; a name registered again gets the new one.
void SHELLCOMMANDREGISTER(const std::string& name, SHELLCOMMAND handler);
// Removes a command (tests).
void SHELLCOMMANDUNREGISTER(const std::string& name);
bool SHELLCOMMANDHAS(std::string_view name);
// The handler of a name, or none.
const SHELLCOMMAND* SHELLCOMMANDGET(std::string_view name);
// Every registered name, sorted.
std::vector<std::string> SHELLCOMMANDNAMES();

// The names of the main menu's commands (and the report pop-up's) that have no
// handler yet, in menu order.
std::vector<std::string> SHELLCOMMANDSMISSING();

// The box a command without a handler shows: "<caption>" (<name>) is not available yet.
std::string shell_command_missing_text(const std::string& caption, const std::string& name);
