#pragma once

// The program put together: each window's part registers the main-menu commands that
// open its windows, and the services every part relies on are installed. The
// executable does this before the start; the whole-program tests do the same.

// The main menu's commands and the hooks between the parts.
void PROGRAMREGISTERCOMMANDS();
// Everything the start needs besides the QApplication: the key rules, the error
// window, the commands, the shell's data-set hooks and the start-up windows.
void PROGRAMINSTALL();
