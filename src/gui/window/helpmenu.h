#pragma once

// The help button's menu and the tutorial videos every window offers: BUTTONHELP
// shows "Help File" and, below it, the tutorials of the window's help context whose
// video files are present; BUTTONHELPCALL opens the help topic (the fallback topic
// "888" when the topic cannot be shown) or plays a tutorial.
//
// Help topics are HTML pages in the program's "Help" folder ("<topic>.htm" or
// ".html"), opened with the desktop's viewer, unless the window's owner chain has a
// help display of its own. Tutorials are the files of the program's "VTutorGL" folder
// ("<number> <title>.wmv", or a re-encoded file of the same name with another
// extension), handed to the desktop's player.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/menu.h"
#include "platform/gui/window.h"

// The help button's outer menu (its one pop-up holds the items).
class BUTTONHELPMENU : public MENU {
public:
    std::string CLASSNAME() const override { return "BUTTONHELPMENU"; }
};

// Builds the help menu of the window and makes its tutorials the current video list;
// none when the window has no help context.
std::unique_ptr<BUTTONHELPMENU> BUTTONHELP_MENU(const WINDOW& window);
// Builds the menu and shows it at the pointer for the window.
void BUTTONHELP(WINDOW& window);
// 58001: the help topic of the window's context; 58002-58021: that entry of the
// current video list, when its file is present; anything else does nothing.
void BUTTONHELPCALL(WINDOW& window, int id);
// The tutorial title in the current language.
std::string NAMAVIDEOTUTOR(const std::string& title);

// The tutorial file names of a help context (empty for an unknown context).
const std::vector<const char*>& help_tutorials_of(const std::string& context);
// The current video list (set by the last BUTTONHELP_MENU).
const std::vector<std::string>& help_current_videos();
// The native path of a tutorial's file, empty when it is not present.
std::string help_tutorial_file(const std::string& name);

// Shows a topic through the window's help display (its own or its owner's; the shell
// installs the HTML one), else as "<program folder>/Help/<topic>.html" (or ".htm")
// opened with the desktop's viewer; the fallback topic "888" when that fails.
void help_show_topic(const WINDOW& window, const std::string& topic);

// Opens a file with the desktop's application (viewer, player); tests put their own in.
using HelpDesktopOpen = std::function<void(const std::string& nativePath)>;
HelpDesktopOpen& help_desktop_open();
