/*
 * Drives the online commands of the Help menu: the version check, the bug report, the information
 * window, the About box and the pages opened in a browser. Addresses come from the "Online"
 * settings, and an empty one means that the service is not set up, which the windows show by
 * disabled buttons and a note. The version check and the bug report first pass online_probe and
 * then open their dialog. Requests go through ONLINEFETCH, which runs them on a worker thread
 * behind a cancellable wait box, and web pages go through ONLINEOPENPAGE, which checks the address
 * first. Each dialog creates its controls in INIT and fills them in POSTINIT, so INIT has to run
 * first. Tests can replace the fetch and the browser through two static function slots.
 */
#include "app/onlinewindows.h"

#include <QDesktopServices>
#include <QFont>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPalette>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <memory>
#include <thread>

#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "app/startup.h"
#include "db/settings/dbkontro.h"
#include "gui/window/errordialog.h"
#include "online/sendmail.h"
#include "platform/gui/color.h"
#include "platform/gui/text_bridge.h"
#include "platform/http/chttp.h"
#include "util/calendar.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox.h"
#include "platform/runtime/text_case.h"

namespace {

// The language is read at each call, so a caption keeps the language that was current when it was
// set.
std::string onl_pick(const char* indonesian, const char* english) { return kv::english() ? english : indonesian; }

// The slot is a static inside the function, created on first use, and is returned by reference so
// that the setter and ONLINEFETCH share one object. An empty function means the real network.
std::function<ONLINEREPLY(const std::string&)>& fetch_override() {
    static std::function<ONLINEREPLY(const std::string&)> f;
    return f;
}
// Same pattern as fetch_override, read by ONLINEOPENPAGE; an empty function means the desktop's
// own browser.
std::function<bool(const std::string&)>& browser_override() {
    static std::function<bool(const std::string&)> f;
    return f;
}

// The value of a key: from after the key to the line feed or the end of the text.
bool onl_key_value(const std::string& text, const std::string& key, std::string& value) {
    // The first occurrence of the key counts, wherever it stands in the text. With
    // "NOLKVER=341\nNOLKDATE=20240307" and the key "NOLKVER=", the value starts at 8, the line
    // feed is at 11 and the result is "341". A missing key leaves the caller's value untouched.
    const size_t at = text.find(key);
    if (at == std::string::npos) return false;
    const size_t from = at + key.size();
    const size_t end = text.find('\n', from);
    value = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    return true;
}

// A size of 0 keeps the label's current point size. A missing control or label is passed over, so
// callers need no test of their own.
void onl_bold(FIXEDTEXT* t, int points = 0) {
    if (!t || !t->label()) return;
    QFont f = t->label()->font();
    f.setBold(true);
    if (points > 0) f.setPointSize(points);
    t->label()->setFont(f);
}

std::string about_setting(const char* name, const char* fallback = "") {
    return KVREGGETSTRINGEX("About", name, fallback);
}

}  // namespace

// ---------------------------------------------------------------- settings

const char* ONLINEADDRESSNAME(ONLINEADDRESS which) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new address without a name. A value outside the enumeration falls through to the empty
    // name.
    switch (which) {
        case ONLINEADDRESS::UPDATEINFO: return "UpdateInfo";
        case ONLINEADDRESS::LIVESTATUS: return "LiveStatus";
        case ONLINEADDRESS::DOWNLOAD: return "Download";
        case ONLINEADDRESS::HOMEPAGE: return "HomePage";
        case ONLINEADDRESS::REMOTESUPPORT: return "RemoteSupport";
        case ONLINEADDRESS::BUGREPORT: return "BugReport";
        case ONLINEADDRESS::INFOPAGE: return "InfoPage";
    }
    return "";
}

// Trimming makes a setting of blanks only read as empty, which callers take as "not set up".
std::string ONLINEADDRESSGET(ONLINEADDRESS which) {
    return rt::alltrim(KVREGGETSTRINGEX("Online", ONLINEADDRESSNAME(which), ""));
}

// The text is stored as given; ONLINEADDRESSGET trims it on the way out.
void ONLINEADDRESSSET(ONLINEADDRESS which, const std::string& url) {
    KVREGWRITESTRING("Online", ONLINEADDRESSNAME(which), url);
}

// A stored zero or negative value falls back to the same 10000 ms as a missing one, so a request
// always gets a positive time limit.
long ONLINETIMEOUTMS() {
    const long ms = static_cast<long>(KVREGGETDWORDEX("Online", "TimeoutMs", 10000));
    return ms > 0 ? ms : 10000;
}

Date BUILDDATEGET() {
    // "341 Build 2024.03.07": the date after "Build ".
    const std::string text = APP_RELEASE_TEXT;
    // In the example "Build " is found at 4, so the date is the ten characters from 10: year at 0,
    // month at 5 and day at 8 within it. The separators themselves are not checked.
    const size_t at = text.find("Build ");
    if (at == std::string::npos) return {};
    const std::string d = text.substr(at + 6, 10);
    // Needed before the fixed offsets below: substr throws when its start lies beyond the end of a
    // shorter text. The caller gets an empty date instead.
    if (d.size() != 10) return {};
    return Date::fromYmd(std::atoi(d.substr(0, 4).c_str()), std::atoi(d.substr(5, 2).c_str()),
                         std::atoi(d.substr(8, 2).c_str()));
}

// ---------------------------------------------------------------- the reply

KVUPDATEINFO KVUPDATEINFOPARSE(const std::string& text) {
    // Success needs both keys and a readable date. The version is kept even when the date fails,
    // so LSUCCESS is what decides whether the fields may be shown as an answer.
    KVUPDATEINFO info;
    std::string version, date;
    const bool hasVersion = onl_key_value(text, "NOLKVER=", version);
    const bool hasDate = onl_key_value(text, "NOLKDATE=", date);
    if (hasVersion) info.CNOLKVERSI = version;
    if (hasDate) {
        // A reply with CR LF line ends leaves the CR in the value, because only the line feed ends
        // it. Without this trimming "20240307\r" would have nine characters and fail the length
        // test.
        std::string d = date;
        while (!d.empty() && (d.back() == '\r' || d.back() == ' ')) d.pop_back();
        // Exactly eight digits are required before conversion, so "2024.03.07" or an empty value
        // leaves DNOLKDATE unset and the parse unsuccessful.
        bool digits = d.size() == 8;
        for (char c : d) digits = digits && c >= '0' && c <= '9';
        if (digits) info.DNOLKDATE = Date::fromDToS(d);
    }
    info.LSUCCESS = hasVersion && hasDate && !info.DNOLKDATE.empty();
    return info;
}

// ---------------------------------------------------------------- fetching

void WINTUNGGUONLINE::INIT() {
    // The box closes with 0 from its cancel button and with 1 from the timer in ONLINEFETCH. That
    // function does not read the number; it looks at the worker's done flag.
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 200, 56).size());
    ODCINFO = new FIXEDTEXT(this, 100, dlu(5, 10, 190, 14),
                            onl_pick("MOHON TUNGGU SEBENTAR, LAGI PROSES...", "PLEASE WAIT, IN PROCESS..."));
    ODCINFO->NAMESYM("ODCINFO");
    ODCINFO->label()->setAlignment(Qt::AlignCenter);
    OCCBATAL = new PUSHBUTTON(this, 101, dlu(70, 32, 60, 15), onl_pick("&Batal", "&Cancel"));
    OCCBATAL->NAMESYM("BUTTONBATAL");
    ADDMETHOD("BUTTONBATAL", [this] { ENDDIALOG(0); });
    CAPTION(APPLICATIONNAMEGET());
}

// Passing an empty function brings the real fetch back. The substitute's reply is returned
// unchanged, without thread or wait box, so it has to fill in every field its callers read.
void onlinefetch_for_tests(std::function<ONLINEREPLY(const std::string&)> fetch) {
    fetch_override() = std::move(fetch);
}

// Blocks the caller until the request has ended or was cancelled, and must run on the GUI thread
// because it may show a box. An empty address returns the default reply before the test slot is
// consulted.
ONLINEREPLY ONLINEFETCH(WINDOW* owner, const std::string& url) {
    ONLINEREPLY out;
    if (url.empty()) return out;
    if (fetch_override()) return fetch_override()(url);
    out.configured = true;
    // Owned jointly by this function, the worker and the timer's lambda. The plain result is
    // written before the atomic done flag is set, and is read here only after the join, so it
    // needs no lock.
    struct Shared {
        CHTTP http;
        HTTPFORMRESULT result;
        std::atomic<bool> done{false};
    };
    auto shared = std::make_shared<Shared>();
    // All limits are set before the thread starts, so the worker never sees them change.
    // Connecting and the whole request each get the same limit, and the reply is capped at 1024 *
    // 1024 = 1048576 bytes.
    shared->http.CONNECTTIMEOUTMS = ONLINETIMEOUTMS();
    shared->http.TOTALTIMEOUTMS = ONLINETIMEOUTMS();
    shared->http.MAXREPLYBYTES = 1024 * 1024;
    // The address is captured by value, so the worker does not depend on the caller's string.
    std::thread worker([shared, url] {
        shared->result = shared->http.GETDOCUMENTBYURLEX(url);
        shared->done = true;
    });
    // A short wait without a box: most answers come at once.
    for (int i = 0; i < 10 && !shared->done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // At most 10 waits of 10 ms, about 100 ms, have passed here without events being handled. A
    // request that is still running needs the box, whose event loop keeps the window alive and
    // lets the user cancel.
    if (!shared->done) {
        auto box = make_window<WINTUNGGUONLINE>(owner);
        QTimer poll;
        poll.setInterval(20);
        WINTUNGGUONLINE* b = box.get();
        // Runs on the GUI thread, because the worker must not touch a window. ENDDIALOG() is asked
        // first so that a box already closing, for instance by the cancel button, is not ended a
        // second time. The raw pointer stays valid because the timer is declared after the box and
        // so is destroyed before it.
        QObject::connect(&poll, &QTimer::timeout, [b, shared] {
            if (shared->done && !b->ENDDIALOG()) b->ENDDIALOG(1);
        });
        poll.start();
        box->SHOW();
        poll.stop();
        // The flag decides, not the way the box closed: an answer that arrived just as the user
        // pressed cancel is still used. Otherwise the transfer is told to stop and the reply is
        // marked cancelled.
        if (!shared->done) {
            shared->http.CANCEL();
            out.cancelled = true;
        }
    }
    // Every path past the thread's start must reach this join: destroying a joinable std::thread
    // ends the program. After a cancel it waits until the HTTP call has returned.
    worker.join();
    // A failed transfer is reported as status 0 with an empty body, so a partial reply does not
    // reach the parser.
    out.status = shared->result.ok() ? shared->result.status : 0;
    out.body = shared->result.ok() ? shared->result.body : std::string();
    return out;
}

// Three outcomes: LCONFIGURED is false when there is no address, a default record stands for a
// failed request, and otherwise the parsed reply is returned, which may itself be unsuccessful.
// WINCHECKUPDATE::APPLY has a text for each.
KVUPDATEINFO GETUPDATEINFO(WINDOW* owner) {
    const std::string url = ONLINEADDRESSGET(ONLINEADDRESS::UPDATEINFO);
    if (url.empty()) {
        KVUPDATEINFO none;
        none.LCONFIGURED = false;
        return none;
    }
    const ONLINEREPLY r = ONLINEFETCH(owner, url);
    if (!r.ok()) return KVUPDATEINFO{};
    return KVUPDATEINFOPARSE(r.body);
}

std::string online_text_not_set_up() {
    return onl_pick("Layanan online ini belum diatur pada komputer ini.\r\nHubungi administrator anda.",
                    "This online service is not set up on this computer.\r\nPlease ask your administrator.");
}

std::string online_text_no_connection() {
    return onl_pick("Maaf komputer anda tidak punya koneksi Internet !",
                    "Sorry, you computer does not have Internet Connection !");
}

// The substitute is called only after the address checks, so tests still exercise the refusals. An
// empty function restores the real browser.
void onlinebrowser_for_tests(std::function<bool(const std::string&)> browser) {
    browser_override() = std::move(browser);
}

// Returns false after a message when the address is missing or refused; otherwise it passes on
// what the browser call reports.
bool ONLINEOPENPAGE(const OBJECT* owner, const std::string& url) {
    if (url.empty()) {
        BOXINFO(owner, APPLICATIONNAMEGET(), online_text_not_set_up());
        return false;
    }
    // Strict mode rejects a malformed address, where Qt's default tolerant mode would try to
    // repair it.
    const QUrl u(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    // The address comes from a setting and is handed to the desktop, which would also start
    // handlers for other schemes such as file or mailto. A bare host name is refused too, since
    // without a scheme Qt reads it as a path and the host stays empty.
    if (!u.isValid() || u.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        BOXERROR(owner, onl_pick("Alamat ini tidak bisa dibuka (hanya http dan https) : ",
                                 "This address cannot be opened (http and https only) : ") +
                            url);
        return false;
    }
    if (browser_override()) return browser_override()(url);
    return QDesktopServices::openUrl(u);
}

// ---------------------------------------------------------------- About

void WINHELPABOUTKV::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 433, 250).size());
    if (qwidget()) {
        QPalette p = qwidget()->palette();
        p.setColor(QPalette::Window, QColor(65, 65, 65));
        p.setColor(QPalette::WindowText, QColor(255, 255, 255));
        qwidget()->setPalette(p);
        // Without automatic filling a child widget may not paint the palette's background colour.
        // The label below needs the same call for its own colour.
        qwidget()->setAutoFillBackground(true);
    }
    // The product picture: the name on the maker's colours.
    ABOUTBITMAP = new FIXEDTEXT(this, 100, dlu(0, 0, 207, 222), APPLICATIONNAMEGET());
    ABOUTBITMAP->NAMESYM("ABOUTBITMAP");
    if (QLabel* l = ABOUTBITMAP->label()) {
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, QColor(0, 102, 153));
        p.setColor(QPalette::WindowText, QColor(255, 255, 255));
        l->setPalette(p);
    }
    onl_bold(ABOUTBITMAP, 28);
    INFOVERSI = new FIXEDTEXT(this, 107, dlu(214, 8, 214, 12));
    INFOVERSI->NAMESYM("INFOVERSI");
    onl_bold(INFOVERSI);
    const COLOR role(255, 43, 255);
    // One row of the credits. field points to the class's member pointer, so the loop can store
    // the new control there for POSTINIT; every row therefore needs a valid one.
    struct Line {
        int roleId, dotId, nameId;
        const char* roleName;
        std::string roleText;
        const char* dotName;
        const char* nameName;
        FIXEDTEXT** field;
    } lines[] = {
        {108, 101, 109, "PROGRAMMERTEXT", onl_pick("Perancang / Pemrogram", "Designer / Programmer"), "DOT01", "PROGRAMMER", &PROGRAMMER},
        {110, 102, 111, "APPLICATIONTESTERTEXT", onl_pick("Penguji Aplikasi", "Application Tester"), "DOT02", "APPLICATIONTESTER1",
         &APPLICATIONTESTER1},
        {0, 0, 112, nullptr, {}, nullptr, "APPLICATIONTESTER2", &APPLICATIONTESTER2},
        {113, 103, 114, "VIDEOTUTORIALTEXT", onl_pick("Perancang Video Tutorial", "Video Tutorial Designer"), "DOT03", "VIDEOTUTORIAL", &VIDEOTUTORIAL},
        {115, 104, 116, "HELPFILETEXT", onl_pick("Perancang File Bantuan", "Help File Designer"), "DOT04", "HELPFILE", &HELPFILE},
    };
    int y = 34;
    for (const Line& l : lines) {
        // The second tester has role number 0: it gets no role text and no colon, and its name
        // stands directly under the first tester's.
        if (l.roleId) {
            auto* t = new FIXEDTEXT(this, l.roleId, dlu(214, y, 100, 10), l.roleText);
            t->NAMESYM(l.roleName);
            t->TEXTCOLOR(role);
            auto* d = new FIXEDTEXT(this, l.dotId, dlu(316, y, 6, 10), ":");
            d->NAMESYM(l.dotName);
            d->TEXTCOLOR(role);
        }
        *l.field = new FIXEDTEXT(this, l.nameId, dlu(324, y, 104, 10));
        (*l.field)->NAMESYM(l.nameName);
        y += 14;
    }
    COPYRIGHT = new FIXEDTEXT(this, 117, dlu(214, 150, 214, 20));
    COPYRIGHT->NAMESYM("COPYRIGHT");
    auto* webText = new FIXEDTEXT(this, 118, dlu(214, 176, 50, 10), "Website");
    webText->NAMESYM("WEBSITETEXT");
    auto* dot5 = new FIXEDTEXT(this, 105, dlu(266, 176, 6, 10), ":");
    dot5->NAMESYM("DOT05");
    WEBSITE = new FIXEDTEXT(this, 119, dlu(274, 176, 154, 10));
    WEBSITE->NAMESYM("WEBSITE");
    WEBSITE->TEXTCOLOR(COLOR(149, 149, 255));
    auto* mailText = new FIXEDTEXT(this, 120, dlu(214, 190, 50, 10), "Email");
    mailText->NAMESYM("EMAILTEXT");
    auto* dot6 = new FIXEDTEXT(this, 106, dlu(266, 190, 6, 10), ":");
    dot6->NAMESYM("DOT06");
    EMAIL = new FIXEDTEXT(this, 121, dlu(274, 190, 154, 10));
    EMAIL->NAMESYM("EMAIL");
    EMAIL->TEXTCOLOR(COLOR(128, 255, 128));
    BUTTONTUTUP = new PUSHBUTTON(this, 122, dlu(368, 228, 60, 16), "&Ok");
    BUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONTUTUP", [this] { ENDDIALOG(1); });
    NAMESYM("WINHELPABOUTKV");
}

void WINHELPABOUTKV::POSTINIT() {
    CAPTION(APPLICATIONNAMEGET());
    INFOVERSI->CAPTION(APPLICATIONNAMEGET() + ", Release: " + APPRELEASEGET());
    PROGRAMMER->CAPTION(about_setting("Programmer"));
    APPLICATIONTESTER1->CAPTION(about_setting("Tester1"));
    APPLICATIONTESTER2->CAPTION(about_setting("Tester2"));
    VIDEOTUTORIAL->CAPTION(about_setting("VideoTutorial"));
    HELPFILE->CAPTION(about_setting("HelpFile"));
    COPYRIGHT->CAPTION(about_setting("Copyright", "Copyright (c) Kavrel Indonesia"));
    // The fallback is the c_str() of a temporary string. That temporary lives until the end of the
    // full statement, so the pointer is good during the call but must not be kept in a variable.
    WEBSITE->CAPTION(about_setting("Website", ONLINEADDRESSGET(ONLINEADDRESS::HOMEPAGE).c_str()));
    EMAIL->CAPTION(about_setting("Email"));
    _DIALOGWINDOW::POSTINIT();
}

// ---------------------------------------------------------------- version check

void WINCHECKUPDATE::INIT() {
    // The version and message fields start blank and are filled by APPLY, which also decides
    // whether the download button can be used.
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 260, 110).size());
    auto* a = new FIXEDTEXT(this, 101, dlu(8, 10, 90, 10), onl_pick("Versi Anda Sekarang :", "Your Current Version :"));
    a->NAMESYM("VERSIANDATEXT");
    auto* b = new FIXEDTEXT(this, 102, dlu(8, 26, 90, 10), onl_pick("Versi di Internet :", "Version on Internet :"));
    b->NAMESYM("VERSIINTERNETTEXT");
    ODCVERSIANDA = new FIXEDTEXT(this, 103, dlu(100, 10, 152, 10));
    ODCVERSIANDA->NAMESYM("VERSIANDA");
    ODCVERSIINTERNET = new FIXEDTEXT(this, 104, dlu(100, 26, 152, 10));
    ODCVERSIINTERNET->NAMESYM("VERSIINTERNET");
    ODCPESAN = new FIXEDTEXT(this, 105, dlu(8, 46, 244, 24));
    ODCPESAN->NAMESYM("PESAN");
    ODCPESAN->label()->setAlignment(Qt::AlignCenter);
    ODCPESAN->label()->setWordWrap(true);
    onl_bold(ODCPESAN);
    OCCDOWNLOAD = new PUSHBUTTON(this, 106, dlu(8, 86, 150, 16), onl_pick("Download Versi Terbaru", "Download Latest Version"));
    OCCDOWNLOAD->NAMESYM("BUTTONDOWNLOAD");
    OCCTUTUP = new PUSHBUTTON(this, 107, dlu(192, 86, 60, 16), "&Tutup");
    OCCTUTUP->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONDOWNLOAD", [this] { BUTTONDOWNLOAD(); });
    ADDMETHOD("BUTTONTUTUP", [this] { ENDDIALOG(0); });
    CAPTION(onl_pick("Cek Versi Update ...", "Check Version Update..."));
    NAMESYM("WINCHECKUPDATE");
}

// Turns a finished lookup into texts, colour and button state without fetching anything itself, so
// it can be called with any record once INIT has made the controls.
void WINCHECKUPDATE::APPLY(const KVUPDATEINFO& info) {
    const std::string built = onl_pick("Dibuat ", "Build ");
    const Date buildDate = BUILDDATEGET();
    ODCVERSIANDA->CAPTION("341   " + built + RETDATESTRING(buildDate, 12));
    bool download = false;
    // Tested before LSUCCESS; otherwise a missing address would be shown as a failed connection.
    if (!info.LCONFIGURED) {
        ODCVERSIINTERNET->CAPTION(onl_pick("... layanan update belum diatur ...", "... update service not set up ..."));
        ODCPESAN->CAPTION(onl_pick("LAYANAN UPDATE BELUM DIATUR...", "THE UPDATE SERVICE IS NOT SET UP..."));
        LWARNING = true;
    } else if (info.LSUCCESS) {
        ODCVERSIINTERNET->CAPTION(info.CNOLKVERSI + "   " + built + RETDATESTRING(info.DNOLKDATE, 12));
        // Only the dates are compared, not the version texts. With a build of 2024.03.07 a reply
        // of 20240308 offers the download, while 20240307 counts as the latest version.
        download = buildDate < info.DNOLKDATE;
        ODCPESAN->CAPTION(download ? onl_pick("VERSI UPDATE TERBARU SUDAH ADA...", "THE LATEST VERSION ALREADY AVAILABLE...")
                                   : onl_pick("ANDA SUDAH PUNYA VERSI TERBARU...", "YOU ALREADY HAVE THE LATEST VERSION..."));
        // A newer version counts as a warning, so the message turns red for it as it does for the
        // two failures; dark blue is left for an up-to-date program.
        LWARNING = download;
    } else {
        ODCVERSIINTERNET->CAPTION(onl_pick("... koneksi internet gagal ...", "... failed connect to internet ..."));
        ODCPESAN->CAPTION(onl_pick("... KONEKSI INTERNET GAGAL ...", "... FAILED CONNECT TO INTERNET ..."));
        LWARNING = true;
    }
    ODCPESAN->TEXTCOLOR(LWARNING ? COLOR(192, 0, 0) : COLOR(0, 0, 128));
    if (download) OCCDOWNLOAD->ENABLE();
    else OCCDOWNLOAD->DISABLE();
}

void WINCHECKUPDATE::POSTINIT() {
    // The lookup runs while this window is still opening and can show the wait box. The fields are
    // thus filled before the base class finishes its own start.
    APPLY(GETUPDATEINFO(this));
    _DIALOGWINDOW::POSTINIT();
}

void WINCHECKUPDATE::BUTTONDOWNLOAD() {
    // Both ways open the same address; only the owner of a possible message box differs. The
    // second is for a run without a shell window.
    if (STARTSHELLWINDOW* shell = SHELLWINDOWGET()) HELP_DOWNLOADUPDATE(*shell);
    else ONLINEOPENPAGE(this, ONLINEADDRESSGET(ONLINEADDRESS::DOWNLOAD));
}

// ---------------------------------------------------------------- online information

namespace {

void onl_tip(CONTROL* c, const std::string& why) {
    if (c) c->TOOLTIPTEXT(why);
}

// Enabling also clears the tip, so an old reason does not stay on a control that works. A null
// control is ignored.
void onl_enable(CONTROL* c, bool on, const std::string& why) {
    if (!c) return;
    if (on) c->ENABLE();
    else c->DISABLE();
    onl_tip(c, on ? std::string() : why);
}

// These reasons are functions because a tip and the note must show identical text: POSTINIT drops
// repeated lines by comparing them.
std::string onl_text_info_not_set() {
    return onl_pick("Halaman informasi belum diatur.", "The information page is not set up.");
}
std::string onl_text_probe_not_set() {
    return onl_pick("Tes koneksi belum diatur.", "The connection test is not set up.");
}
std::string onl_text_update_not_set() {
    return onl_pick("Layanan cek versi belum diatur.", "The version check is not set up.");
}
std::string onl_text_report_not_set() {
    return onl_pick("Halaman laporan bugs dan alamat email support belum diatur.",
                    "Neither the bug-report page nor the support e-mail address is set up.");
}

}  // namespace

// The language number is joined with "?" or, when the page already has a query, with "&": for
// language 1, "info" gives "info?lang=1" and "info?a=2" gives "info?a=2&lang=1". An empty page
// stays empty, so callers can still recognise it as not set up.
std::string WINCHECKUPDATE2::INFOURL() {
    const std::string page = ONLINEADDRESSGET(ONLINEADDRESS::INFOPAGE);
    if (page.empty()) return {};
    return page + (page.find('?') == std::string::npos ? "?" : "&") + "lang=" + std::to_string(LANGUAGEGET());
}

void WINCHECKUPDATE2::INIT() {
    _DATAWINDOW::INIT();
    SIZE(dlu(0, 0, 280, 150).size());
    ODCINFO = new FIXEDTEXT(this, 100, dlu(8, 8, 264, 28),
                            onl_pick("Informasi aplikasi, berita dan update ada di halaman web pembuat program.",
                                     "Application information, news and updates are on the maker's web page."));
    ODCINFO->NAMESYM("ODCINFO");
    ODCINFO->label()->setWordWrap(true);
    // A text that acts as a link: it bears the name under which its action is registered below,
    // just as the buttons do. The control's name and the registered name have to be changed
    // together.
    ODCBROWSER = new FIXEDTEXTPB2HANDPOINTER(this, 103, dlu(8, 38, 264, 10),
                                             onl_pick("Buka di browser", "Open in browser"));
    ODCBROWSER->NAMESYM("BUTTONBROWSER");
    ODCSUPPORT = new FIXEDTEXT(this, 104, dlu(8, 54, 264, 10));
    ODCSUPPORT->NAMESYM("ODCSUPPORT");
    ODCNOTE = new FIXEDTEXT(this, 105, dlu(8, 68, 264, 30));
    ODCNOTE->NAMESYM("ODCNOTE");
    ODCNOTE->label()->setWordWrap(true);
    ODCNOTE->TEXTCOLOR(COLOR(128, 0, 0));
    OCCBUGS = new PUSHBUTTON(this, 101, dlu(8, 104, 130, 18), onl_pick("Lapor Bugs / Beri Masukan", "Bugs Report / Send Suggestions"));
    OCCBUGS->NAMESYM("BUTTONBUGS");
    OCCCEKVERSI = new PUSHBUTTON(this, 102, dlu(142, 104, 130, 18), onl_pick("Cek Versi Terbaru", "Check Latest Version"));
    OCCCEKVERSI->NAMESYM("BUTTONCEKVERSI");
    ADDMETHOD("BUTTONBUGS", [this] { BUTTONBUGS(); });
    ADDMETHOD("BUTTONCEKVERSI", [this] { BUTTONCEKVERSI(); });
    ADDMETHOD("BUTTONBROWSER", [this] { BUTTONBROWSER(); });
    CAPTION("Online");
}

void WINCHECKUPDATE2::POSTINIT() {
    // Each way out needs its addresses; one without them is off, and the note says why.
    std::string note;
    // Both buttons give the same reason when the probe address is missing, and the search lets it
    // into the note once. The lines are separated by CR LF, with none before the first.
    auto add = [&note](const std::string& line) {
        if (note.find(line) == std::string::npos) note += (note.empty() ? "" : "\r\n") + line;
    };
    const bool info = !INFOURL().empty();
    const bool probe = !ONLINEADDRESSGET(ONLINEADDRESS::LIVESTATUS).empty();
    const bool update = !ONLINEADDRESSGET(ONLINEADDRESS::UPDATEINFO).empty();
    const std::string support = ONLINESUPPORTEMAIL();
    // Either way of reporting is enough, as WINBUGSREPORT switches its page and mail buttons
    // separately.
    const bool report = !ONLINEADDRESSGET(ONLINEADDRESS::BUGREPORT).empty() || !support.empty();
    onl_enable(ODCBROWSER, info, onl_text_info_not_set());
    ODCBROWSER->TEXTCOLOR(info ? COLOR(0, 0, 255) : COLOR(128, 128, 128));
    if (!info) add(onl_text_info_not_set());
    // The missing probe is named first because HELP_BUGSREPORT and HELP_CHECKUPDATE do not open
    // their dialog until the probe has answered; setting up the other address alone would not
    // help.
    const std::string bugsWhy = !probe ? onl_text_probe_not_set() : onl_text_report_not_set();
    onl_enable(OCCBUGS, probe && report, bugsWhy);
    if (!(probe && report)) add(bugsWhy);
    const std::string versionWhy = !probe ? onl_text_probe_not_set() : onl_text_update_not_set();
    onl_enable(OCCCEKVERSI, probe && update, versionWhy);
    if (!(probe && update)) add(versionWhy);
    ODCSUPPORT->CAPTION(support.empty() ? onl_pick("Alamat email support belum diatur.",
                                                   "The support e-mail address is not set up.")
                                        : onl_pick("Dukungan teknis : ", "Technical support : ") + support);
    ODCNOTE->CAPTION(note);
    _DATAWINDOW::POSTINIT();
}

void WINCHECKUPDATE2::BUTTONBROWSER() { ONLINEOPENPAGE(this, INFOURL()); }

// The command repeats the probe at the moment of the click, since the enabled button only says
// that the addresses exist.
void WINCHECKUPDATE2::BUTTONBUGS() {
    if (STARTSHELLWINDOW* shell = SHELLWINDOWGET()) HELP_BUGSREPORT(*shell);
}

void WINCHECKUPDATE2::BUTTONCEKVERSI() {
    if (STARTSHELLWINDOW* shell = SHELLWINDOWGET()) HELP_CHECKUPDATE(*shell);
}

// Shows the information window at the right of the work area and returns at once. The returned
// pointer does not own the window and must not be used after it has closed.
WINCHECKUPDATE2* WINCHECKUPDATE2STARTSHOW(STARTSHELLWINDOW& shell) {
    auto w = make_window<WINCHECKUPDATE2>(&shell);
    w->SETSTYLE(ws::THICKFRAME, false);
    w->SETSTYLE(ws::MAXIMIZEBOX, false);
    w->SETSTYLE(ws::MINIMIZEBOX, false);
    // The shell places a new child when it shows it; the move to the right follows.
    const QSize size = w->SIZE();
    w->SHOW();
    QWidget* frame = w->qwidget();
    // The window sits inside a QMdiSubWindow only when it was placed in the shell's work area. A
    // missing frame or another parent gives null and leads to the plain move below.
    if (auto* sub = frame ? qobject_cast<QMdiSubWindow*>(frame->parentWidget()) : nullptr) {
        // In the shell's work area the sub-window is the window: its size fits the
        // window's, fixed, with only the close box, at the work area's right.
        frame->setMinimumSize(size);
        // Qt hides a widget when its window flags change, which is why show() is called again at
        // the end of this branch.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint);
        sub->adjustSize();
        // Has to follow the new flags and adjustSize, because it freezes whatever size the
        // sub-window has by then.
        sub->setFixedSize(sub->size());
        const int width = sub->parentWidget() ? sub->parentWidget()->width() : shell.CANVASAREA().width();
        // The shift is added to the position the shell chose. From x = 0 in an area 1000 wide, a
        // sub-window of 300 moves to 0 + 1000 - 300 - 20 = 680, leaving 20 at the right.
        sub->move(sub->x() + width - sub->width() - 20, sub->y());
        sub->show();
    } else {
        const QPoint at = w->ORIGIN();
        w->ORIGIN(QPoint(at.x() + shell.CANVASAREA().width() - w->SIZE().width() - 20, at.y()));
    }
    // Taken before the move below, which leaves w empty. keep_until_closed then holds the window,
    // as the local pointer would destroy it on return.
    WINCHECKUPDATE2* shown = w.get();
    keep_until_closed(std::move(w));
    return shown;
}

// ---------------------------------------------------------------- bug report

std::string WINBUGSREPORT::FACTS() {
    // The data line combines what is known: name and folder give "ABC (folder)", a name alone
    // gives "ABC", a folder alone stays as it is, and neither becomes "(not open)" below. A name
    // of blanks only counts as none.
    std::string data = DIR_CURRENT_GET();
    if (const DBKONTRO* k = dbkontro_current()) {
        const std::string name = rt::alltrim(k->CNAMA);
        if (!name.empty()) data = name + (data.empty() ? "" : " (" + data + ")");
    }
    const std::string os = kvgui::bs(QSysInfo::prettyProductName() + QStringLiteral(", ") + QSysInfo::kernelType() +
                                     QStringLiteral(" ") + QSysInfo::kernelVersion() + QStringLiteral(", ") +
                                     QSysInfo::currentCpuArchitecture());
    // Three lines joined by CR LF without a final line break. The text serves both the read-only
    // field and the mail, which adds its own blank line after it.
    return onl_pick("Program : ", "Program : ") + RET_BUILD() + "\r\n" +
           onl_pick("Sistem operasi : ", "Operating system : ") + os + "\r\n" +
           onl_pick("Data : ", "Data set : ") + (data.empty() ? onl_pick("(belum dibuka)", "(not open)") : data);
}

void WINBUGSREPORT::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 260, 150).size());
    ODCINFO = new FIXEDTEXT(this, 100, dlu(8, 8, 244, 20),
                            onl_pick("Sertakan keterangan berikut pada laporan bugs atau masukan anda:",
                                     "Please include the following facts in your bug report or suggestion:"));
    ODCINFO->NAMESYM("ODCINFO");
    ODCINFO->label()->setWordWrap(true);
    ODCFAKTA = new MULTILINEEDIT(this, 103, dlu(8, 30, 244, 50));
    ODCFAKTA->NAMESYM("ODCFAKTA");
    // The facts can be selected and copied, but not edited; the mail takes them afresh from FACTS
    // rather than from this field.
    ODCFAKTA->READONLY(true);
    ODCNOTE = new FIXEDTEXT(this, 104, dlu(8, 84, 244, 30));
    ODCNOTE->NAMESYM("ODCNOTE");
    ODCNOTE->label()->setWordWrap(true);
    ODCNOTE->TEXTCOLOR(COLOR(128, 0, 0));
    OCCBUKA = new PUSHBUTTON(this, 101, dlu(8, 126, 90, 16), onl_pick("Buka Halaman Laporan", "Open Report Page"));
    OCCBUKA->NAMESYM("BUTTONBUKA");
    OCCMAIL = new PUSHBUTTON(this, 105, dlu(102, 126, 86, 16), onl_pick("Kirim Email ke Support", "Mail to Support"));
    OCCMAIL->NAMESYM("BUTTONMAIL");
    OCCTUTUP = new PUSHBUTTON(this, 102, dlu(192, 126, 60, 16), onl_pick("&Tutup", "&Close"));
    OCCTUTUP->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONBUKA", [this] { BUTTONBUKA(); });
    ADDMETHOD("BUTTONMAIL", [this] { BUTTONMAIL(); });
    ADDMETHOD("BUTTONTUTUP", [this] { ENDDIALOG(0); });
    CAPTION(onl_pick("Lapor Bugs / Beri Masukan", "Bugs Report / Send Suggestions"));
    NAMESYM("WINBUGSREPORT");
}

// The two ways of reporting are judged separately. With neither set up the dialog still opens with
// both buttons off, and the facts remain readable.
void WINBUGSREPORT::POSTINIT() {
    ODCFAKTA->TEXTVALUE(FACTS());
    std::string note;
    const std::string pageWhy = onl_pick("Halaman laporan bugs belum diatur.", "The bug-report page is not set up.");
    const std::string mailWhy =
        onl_pick("Alamat email support belum diatur.", "The support e-mail address is not set up.");
    const bool page = !ONLINEADDRESSGET(ONLINEADDRESS::BUGREPORT).empty();
    const bool mail = !ONLINESUPPORTEMAIL().empty();
    onl_enable(OCCBUKA, page, pageWhy);
    onl_enable(OCCMAIL, mail, mailWhy);
    if (!page) note += pageWhy;
    // The page's reason comes first; the line break is added only when that reason is there, so a
    // missing mail address alone gives a single line.
    if (!mail) note += (note.empty() ? "" : "\r\n") + mailWhy;
    ODCNOTE->CAPTION(note);
    _DIALOGWINDOW::POSTINIT();
}

void WINBUGSREPORT::BUTTONBUKA() { ONLINEOPENPAGE(this, ONLINEADDRESSGET(ONLINEADDRESS::BUGREPORT)); }

void WINBUGSREPORT::BUTTONMAIL() {
    const std::string support = ONLINESUPPORTEMAIL();
    // The address is read again at the click, so this test also covers a setting that was emptied
    // after POSTINIT enabled the button.
    if (support.empty()) {
        BOXINFO(this, APPLICATIONNAMEGET(), online_text_not_set_up());
        return;
    }
    std::vector<std::string> attachments;
    const std::string log = ERRORDIALOG::log_path();
    // The question is asked only when the log exists, since && stops at a failed VOFILE. A refusal
    // sends the mail on without an attachment instead of giving it up.
    if (VOFILE(log) && BOXASK(this, onl_pick("Log Kesalahan", "Error Log"),
                              onl_pick("Lampirkan log kesalahan program ?", "Attach the program's error log ?")))
        attachments.push_back(log);
    VOSENDMAIL(this, onl_pick("Laporan Bugs - ", "Bug Report - ") + APPLICATIONNAMEGET(), FACTS() + "\r\n\r\n",
               attachments, {support});
}

// ---------------------------------------------------------------- commands

namespace {

// The live-support probe: TRUE when its page answered with a 2xx status.
bool online_probe(STARTSHELLWINDOW& shell) {
    // A gate for the commands that need the network: each false return has already been explained
    // to the user by a box, or follows the user's own cancel, so callers simply stop.
    std::string url = ONLINEADDRESSGET(ONLINEADDRESS::LIVESTATUS);
    if (url.empty()) {
        BOXINFO(&shell, APPLICATIONNAMEGET(), online_text_not_set_up());
        return false;
    }
    // The parameter is appended in the same way as in INFOURL: "live" becomes "live?id=01" and
    // "live?a=1" becomes "live?a=1&id=01".
    url += (url.find('?') == std::string::npos ? "?" : "&") + std::string("id=01");
    const ONLINEREPLY r = ONLINEFETCH(&shell, url);
    // Tested before the status, so that someone who cancelled is not told that the connection
    // failed.
    if (r.cancelled) return false;
    if (!r.ok()) {
        BOXERROR(&shell, online_text_no_connection());
        return false;
    }
    return true;
}

}  // namespace

// Two requests are made: the probe here and then the version lookup in the dialog's POSTINIT. The
// dialog belongs to this function, so SHOW must not return before it has closed.
void HELP_CHECKUPDATE(STARTSHELLWINDOW& shell) {
    if (!online_probe(shell)) return;
    auto w = make_window<WINCHECKUPDATE>(&shell);
    w->SHOW();
}

void HELP_BUGSREPORT(STARTSHELLWINDOW& shell) {
    if (!online_probe(shell)) return;
    auto w = make_window<WINBUGSREPORT>(&shell);
    w->SHOW();
}

// The page commands run without the probe; a missing or unusable address is reported by
// ONLINEOPENPAGE.
void HELP_DOWNLOADUPDATE(STARTSHELLWINDOW& shell) { ONLINEOPENPAGE(&shell, ONLINEADDRESSGET(ONLINEADDRESS::DOWNLOAD)); }
void HELP_WEBSITE(STARTSHELLWINDOW& shell) { ONLINEOPENPAGE(&shell, ONLINEADDRESSGET(ONLINEADDRESS::HOMEPAGE)); }
void HELP_DOWNLOADTEAMVIEWER(STARTSHELLWINDOW& shell) {
    ONLINEOPENPAGE(&shell, ONLINEADDRESSGET(ONLINEADDRESS::REMOTESUPPORT));
}

void HELP_ABOUT(STARTSHELLWINDOW& shell) {
    auto w = make_window<WINHELPABOUTKV>(&shell);
    w->SHOW();
}

// The strings are the keys under which the shell gets these handlers, so they stay as they are
// even when a function is renamed.
void online_commands_register() {
    SHELLCOMMANDREGISTER("HELP_CHECKUPDATE", [](STARTSHELLWINDOW& s) { HELP_CHECKUPDATE(s); });
    SHELLCOMMANDREGISTER("HELP_BUGSREPORT", [](STARTSHELLWINDOW& s) { HELP_BUGSREPORT(s); });
    SHELLCOMMANDREGISTER("HELP_DOWNLOADUPDATE", [](STARTSHELLWINDOW& s) { HELP_DOWNLOADUPDATE(s); });
    SHELLCOMMANDREGISTER("HELP_WEBSITE", [](STARTSHELLWINDOW& s) { HELP_WEBSITE(s); });
    SHELLCOMMANDREGISTER("HELP_DOWNLOADTEAMVIEWER", [](STARTSHELLWINDOW& s) { HELP_DOWNLOADTEAMVIEWER(s); });
    SHELLCOMMANDREGISTER("HELP_ABOUT", [](STARTSHELLWINDOW& s) { HELP_ABOUT(s); });
}
