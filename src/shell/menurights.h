#pragma once

// The main menu adjusted to the logged-in user: items greyed or enabled from the
// user's rights string, the period items from the active period, the protection
// check mark, the inventory item and the help item. The command handlers test the
// rights again when they run.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/window.h"

class DBKONTRO;
class STARTMENU;

// TRUE when right n (1-based) is granted: position n of the rights string is "1".
bool MENURIGHT(const std::string& rights, int n);

// The guarded items of the menu from a rights string (silent). Item 30259 (user
// profile) needs right 1 in every build. `helpExists`: the help index page exists.
void MENURIGHTSAPPLY(STARTMENU& menu, const std::string& rights, bool helpExists);
// The period items and the protection check mark from the settings (none: every
// period item greyed, no check mark). `lastYearExists`: the previous year's data
// folder exists.
void LOADSECLEVELEX(STARTMENU& menu, const std::string& rights, const DBKONTRO* settings,
                    bool lastYearExists);
// The inventory item 30305: right 19 and the monthly-inventory flag.
void LOADSECLEVELEX2(STARTMENU& menu, const std::string& rights, const DBKONTRO* settings);

// The account IDs of a stored account-permission text: the unscrambled text, trimmed,
// read as numbers each closed by ";" (a last piece without ";" is not taken; text that
// is no number gives 0).
std::vector<long long> SECURITYPERKIR(const std::string& stored);
// The same on a text already unscrambled.
std::vector<long long> securityperkir_plain(const std::string& plain);

// The allowed-account list of the logged-in user (filled at each login).
const std::vector<long long>& ALLOWEDACCOUNTSGET();
void ALLOWEDACCOUNTSSET(std::vector<long long> ids);

// The help folder's index page (program folder, "Help", "index.html"), native path,
// and the page of a topic.
std::string HELPINDEXPATH();
std::string HELPTOPICPATH(const std::string& topic);

// The help display: a topic is the page "<topic>.html" of the help folder, opened with
// the desktop's viewer. FALSE when the page does not exist.
class HTMLHELPDISPLAY : public HELPDISPLAY {
public:
    bool SHOW(const std::string& topic) override;
};
// The program's one help display.
HTMLHELPDISPLAY* HTMLHELP();
// Tests: replaces the viewer (native page path -> shown).
void htmlhelp_viewer_for_tests(std::function<bool(const std::string&)> viewer);
