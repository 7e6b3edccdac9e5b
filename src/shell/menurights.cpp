/*
 * Sets the state of the main menu's items from a rights string and the settings, reads the account
 * list a user is limited to, and opens help pages. The menu functions only change the look of the
 * items and can be run again after a login or a change of settings, since each call sets both the
 * on and the off state. The allowed accounts and the replaceable help viewer are kept in variables
 * of this file, shared by the whole program.
 */
#include "shell/menurights.h"

#include <cstdlib>

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include "shell/startmenu.h"
#include "db/settings/dbkontro.h"
#include "db/schema/initdbtable.h"
#include "util/paths.h"

namespace {
std::vector<long long> g_allowed;
std::function<bool(const std::string&)> g_viewer;

// One guarded group: either right is enough, and all its ids are switched together.
struct RightRule {
    std::vector<int> ids;
    int right1;
    int right2;  // 0: none
};

const std::vector<RightRule>& rules() {
    static const std::vector<RightRule> r = {
        {{30259}, 1, 0},
        {{30262}, 2, 0},
        {{30264}, 3, 0},
        {{30265}, 4, 5},
        {{30267}, 31, 0},
        {{30268}, 31, 0},
        {{30273}, 8, 9},
        {{30274}, 10, 11},
        {{30276}, 12, 0},
        {{30277}, 13, 0},
        {{30279}, 14, 0},
        {{30281}, 15, 0},
        {{30300}, 16, 0},
        {{30302}, 17, 0},
        {{30304}, 18, 0},
        {{30307}, 20, 0},
        {{30308}, 21, 0},
        {{30311}, 22, 0},
        {{30310}, 22, 0},
        {{30312}, 23, 0},
        {{30320}, 24, 0},
        {{30321}, 25, 0},
        {{30324, 30325, 30326}, 26, 0},
        {{30329, 30330, 30332, 30333, 30335, 30338, 30339, 30360}, 27, 0},
    };
    return r;
}
}  // namespace

bool MENURIGHT(const std::string& rights, int n) {
    // A rights string shorter than n, or an n below 1, counts as not granted, so a short or empty
    // string greys the guarded items.
    return n >= 1 && static_cast<size_t>(n) <= rights.size() && rights[static_cast<size_t>(n) - 1] == '1';
}

void MENURIGHTSAPPLY(STARTMENU& menu, const std::string& rights, bool helpExists) {
    for (const RightRule& r : rules()) {
        const bool on = MENURIGHT(rights, r.right1) || (r.right2 && MENURIGHT(rights, r.right2));
        for (int id : r.ids) menu.ENDISABLEITEM(id, on);
    }
    menu.ENDISABLEITEM(30341, helpExists);
}

void LOADSECLEVELEX(STARTMENU& menu, const std::string& rights, const DBKONTRO* k, bool lastYearExists) {
    const bool r16 = MENURIGHT(rights, 16);
    if (k && k->LPROTECT) menu.CHECKITEM(30300);
    else menu.UNCHECKITEM(30300);
    menu.ENDISABLEITEM(30283, k && r16 && lastYearExists);
    // Ids run from 30285 for month 1 to 30296 for month 12. With start month 3 and active month 5,
    // months 3, 4 and 6 to 12 are enabled: the active month is already entered, and months before
    // the start are closed.
    for (int m = 1; m <= 12; ++m)
        menu.ENDISABLEITEM(30285 + m - 1, k && r16 && m != k->WAKTIFBULAN && k->WSTARTBULAN <= m);
    // The step into the new year is open only from month 12.
    menu.ENDISABLEITEM(30298, k && r16 && k->WAKTIFBULAN == 12);
}

void LOADSECLEVELEX2(STARTMENU& menu, const std::string& rights, const DBKONTRO* k) {
    menu.ENDISABLEITEM(30305, k && MENURIGHT(rights, 19) && k->LPERSBULANAN);
}

std::vector<long long> securityperkir_plain(const std::string& plain) {
    size_t b = plain.find_first_not_of(' ');
    size_t e = plain.find_last_not_of(' ');
    std::string s = b == std::string::npos ? std::string() : plain.substr(b, e - b + 1);
    std::vector<long long> ids;
    while (!s.empty()) {
        // Each round takes the text up to the next ";" and cuts it off: "101;205;9" gives 101 and
        // 205, and the unclosed 9 ends the loop. Blank text gives an empty list.
        size_t semi = s.find(';');
        if (semi == std::string::npos) break;
        ids.push_back(static_cast<long long>(DBVAL(s.substr(0, semi))));
        s = s.substr(semi + 1);
    }
    return ids;
}

std::vector<long long> SECURITYPERKIR(const std::string& stored) {
    return securityperkir_plain(DBPASSDECRYPT(stored));
}

const std::vector<long long>& ALLOWEDACCOUNTSGET() { return g_allowed; }
void ALLOWEDACCOUNTSSET(std::vector<long long> ids) { g_allowed = std::move(ids); }

std::string HELPINDEXPATH() { return HELPTOPICPATH("index"); }

std::string HELPTOPICPATH(const std::string& topic) {
    return kv::program_folder_native() + "/Help/" + topic + ".html";
}

bool HTMLHELPDISPLAY::SHOW(const std::string& topic) {
    const std::string page = HELPTOPICPATH(topic);
    // Tested before any viewer is called, so a missing page gives FALSE in tests as well.
    if (!QFileInfo(QString::fromStdString(page)).isFile()) return false;
    if (g_viewer) return g_viewer(page);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page)));
}

HTMLHELPDISPLAY* HTMLHELP() {
    static HTMLHELPDISPLAY help;
    return &help;
}

void htmlhelp_viewer_for_tests(std::function<bool(const std::string&)> viewer) { g_viewer = std::move(viewer); }
