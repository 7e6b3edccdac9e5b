#pragma once

// The maker's online services as the shell reaches them: the update check, the
// live-support probe, the pages opened in the desktop's browser, and the About box.
//
// Every address is a setting (registry sub-key "Online"), empty unless the company
// sets one. An empty address makes no network call: the command says the service is
// not set up. A set address is fetched with one GET under a short time limit, beside
// the window (a wait box with Cancel is shown meanwhile), and only a reply with a 2xx
// status counts. Only http and https addresses go to the browser.

#include <functional>
#include <string>

#include "gui/button/fixedtext.h"
#include "gui/window/datawindow.h"
#include "gui/window/dialogwindow.h"
#include "platform/gui/edits.h"
#include "platform/runtime/date.h"

class STARTSHELLWINDOW;

enum class ONLINEADDRESS { UPDATEINFO, LIVESTATUS, DOWNLOAD, HOMEPAGE, REMOTESUPPORT, BUGREPORT, INFOPAGE };
// The value name of an address setting ("UpdateInfo", "LiveStatus", "Download",
// "HomePage", "RemoteSupport", "BugReport", "InfoPage"). The support e-mail address is
// the setting "SupportEmail" of the same sub-key (online/sendmail.h).
const char* ONLINEADDRESSNAME(ONLINEADDRESS which);
std::string ONLINEADDRESSGET(ONLINEADDRESS which);
void ONLINEADDRESSSET(ONLINEADDRESS which, const std::string& url);
// The time limit of a request in milliseconds (setting "TimeoutMs", 10,000 by default).
long ONLINETIMEOUTMS();

// The build date the update check compares (the release text's date).
Date BUILDDATEGET();

// The parsed update reply.
struct KVUPDATEINFO {
    bool LSUCCESS = false;  // a 2xx reply holding both keys with a valid date
    std::string CNOLKVERSI;
    Date DNOLKDATE;
    bool LCONFIGURED = true;  // FALSE: no update address is set, nothing was asked
    void INIT() { *this = KVUPDATEINFO{}; }
};
// Reads "NOLKVER=" and "NOLKDATE=" (case-sensitive, first occurrence, value up to the
// line feed or the end of the text; a carriage return stays in the version text, the
// date is eight digits year, month, day). LSUCCESS needs both keys and a valid date.
KVUPDATEINFO KVUPDATEINFOPARSE(const std::string& text);

// One fetch: `configured` FALSE when the address is empty (no call made).
struct ONLINEREPLY {
    bool configured = false;
    bool cancelled = false;
    long status = 0;
    std::string body;
    bool ok() const { return configured && !cancelled && status >= 200 && status <= 299; }
};
// Fetches an address beside the user-interface thread; the wait box with Cancel is
// owned by `owner` while the request runs.
ONLINEREPLY ONLINEFETCH(WINDOW* owner, const std::string& url);
// Tests: replaces the fetch (empty restores the real one).
void onlinefetch_for_tests(std::function<ONLINEREPLY(const std::string& url)> fetch);

// The update check: the update-information page fetched and read.
KVUPDATEINFO GETUPDATEINFO(WINDOW* owner);

// Opens an address in the desktop's browser: empty says the service is not set up,
// any scheme but http and https is refused with a message. TRUE when handed over.
bool ONLINEOPENPAGE(const OBJECT* owner, const std::string& url);
// Tests: replaces the browser (address -> opened).
void onlinebrowser_for_tests(std::function<bool(const std::string&)> browser);

// The messages.
std::string online_text_not_set_up();
std::string online_text_no_connection();

// The wait box of a request, with Cancel.
class WINTUNGGUONLINE : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINTUNGGUONLINE)
public:
    explicit WINTUNGGUONLINE(WINDOW* owner) : _DIALOGWINDOW(owner, "WINTUNGGUONLINE", true) {}
    void INIT() override;
    FIXEDTEXT* ODCINFO = nullptr;
    PUSHBUTTON* OCCBATAL = nullptr;
};

// The About box: the product picture, the name and release, the credits, the
// copyright, website and e-mail (settings of sub-key "About").
class WINHELPABOUTKV : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINHELPABOUTKV)
public:
    explicit WINHELPABOUTKV(WINDOW* owner) : _DIALOGWINDOW(owner, "WinHelpAboutKV", true) {}
    void INIT() override;
    void POSTINIT() override;
    FIXEDTEXT* ABOUTBITMAP = nullptr;
    FIXEDTEXT* INFOVERSI = nullptr;
    FIXEDTEXT* PROGRAMMER = nullptr;
    FIXEDTEXT* APPLICATIONTESTER1 = nullptr;
    FIXEDTEXT* APPLICATIONTESTER2 = nullptr;
    FIXEDTEXT* VIDEOTUTORIAL = nullptr;
    FIXEDTEXT* HELPFILE = nullptr;
    FIXEDTEXT* COPYRIGHT = nullptr;
    FIXEDTEXT* WEBSITE = nullptr;
    FIXEDTEXT* EMAIL = nullptr;
    PUSHBUTTON* BUTTONTUTUP = nullptr;
};

// The version check: the running build against the announced one.
class WINCHECKUPDATE : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINCHECKUPDATE)
public:
    explicit WINCHECKUPDATE(WINDOW* owner) : _DIALOGWINDOW(owner, "WINCHECKUPDATE", true) {}
    void INIT() override;
    void POSTINIT() override;
    // Fills the texts and the download button from a reply.
    void APPLY(const KVUPDATEINFO& info);
    void BUTTONDOWNLOAD();
    FIXEDTEXT* ODCVERSIANDA = nullptr;
    FIXEDTEXT* ODCVERSIINTERNET = nullptr;
    FIXEDTEXT* ODCPESAN = nullptr;
    PUSHBUTTON* OCCDOWNLOAD = nullptr;
    PUSHBUTTON* OCCTUTUP = nullptr;
    bool LWARNING = false;  // the message is shown in the warning colour
};

// The online information window: the application-information page (opened in the
// desktop's browser, the language as its query), the support contact, and the way to
// the bug report and the version check. A button or link whose address is not set up
// is disabled and the window says why.
class WINCHECKUPDATE2 : public _DATAWINDOW {
    KV_WINDOW_CLASS(WINCHECKUPDATE2)
public:
    explicit WINCHECKUPDATE2(WINDOW* owner) : _DATAWINDOW(owner, "WINCHECKUPDATE2") {}
    void INIT() override;
    void POSTINIT() override;
    // Esc closes it, as it closes the program's other information windows.
    void ESCEXIT() override { ENDWINDOW_M(); }
    void BUTTONBUGS();
    void BUTTONCEKVERSI();
    void BUTTONBROWSER();
    // The information page with "?lang=" and the language code ("" when not set up).
    static std::string INFOURL();
    FIXEDTEXT* ODCINFO = nullptr;
    FIXEDTEXTPB2HANDPOINTER* ODCBROWSER = nullptr;
    FIXEDTEXT* ODCSUPPORT = nullptr;
    FIXEDTEXT* ODCNOTE = nullptr;
    PUSHBUTTON* OCCBUGS = nullptr;
    PUSHBUTTON* OCCCEKVERSI = nullptr;
};

// Shows the online information window at start: a child of the shell without sizing
// border, maximize and minimize boxes, at the shell's right edge, not waited for.
// Answers the window (kept until it closes).
WINCHECKUPDATE2* WINCHECKUPDATE2STARTSHOW(STARTSHELLWINDOW& shell);

// The bug report: the facts to report (program and release, operating system, data
// set) to copy, the report page in the desktop's browser, and a mail to support with
// those facts and, when the user agrees, the error log.
class WINBUGSREPORT : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINBUGSREPORT)
public:
    explicit WINBUGSREPORT(WINDOW* owner) : _DIALOGWINDOW(owner, "WINBUGSREPORT", true) {}
    void INIT() override;
    void POSTINIT() override;
    void BUTTONBUKA();
    void BUTTONMAIL();
    // The facts, one a line.
    static std::string FACTS();
    FIXEDTEXT* ODCINFO = nullptr;
    MULTILINEEDIT* ODCFAKTA = nullptr;
    FIXEDTEXT* ODCNOTE = nullptr;
    PUSHBUTTON* OCCBUKA = nullptr;
    PUSHBUTTON* OCCMAIL = nullptr;
    PUSHBUTTON* OCCTUTUP = nullptr;
};

// The Help menu's online commands.
void HELP_CHECKUPDATE(STARTSHELLWINDOW& shell);
void HELP_BUGSREPORT(STARTSHELLWINDOW& shell);
void HELP_DOWNLOADUPDATE(STARTSHELLWINDOW& shell);
void HELP_WEBSITE(STARTSHELLWINDOW& shell);
void HELP_DOWNLOADTEAMVIEWER(STARTSHELLWINDOW& shell);
void HELP_ABOUT(STARTSHELLWINDOW& shell);
void online_commands_register();
