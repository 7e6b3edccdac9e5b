/*
 * Brings the program to an orderly end and gives callers small services over Qt, the C library and
 * the host. Ending runs one way: the end flag goes up, tables are committed and closed, the mapped
 * drive is given back if no other copy holds the marker file, and an exception unwinds to the top
 * level. The flag also cuts waits short, so it must be set before that work begins. The hooks,
 * drive name and marker hold live in file-level variables that those steps share. The value
 * conversions further down keep nothing between calls.
 */
#include "util/system.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

#include "platform/gui/text_bridge.h"
#include "platform/runtime/cp1252.h"
#include "platform/sys/fileio.h"
#include "platform/sys/hostinfo.h"
#include "platform/sys/sharelock.h"
#include "platform/tables/workarea.h"
#include "util/paths.h"

// ---------------------------------------------------------------------------
// Orderly end and the network-drive release

namespace {

bool g_end_requested = false;
std::function<void()> g_close_all_tables;
std::function<void(const std::string&)> g_net_cancel;
std::string g_netrem_folder;  // empty: the folder of the executable

// Empty means no drive was recorded; ending then stops after the tables and never touches the
// marker file.
std::string NETMAPPEDDRIVE;
ShareLock NETREMHANDLE;  // this copy's shared hold on "NETREM.KVS"

const char* const kNetRemFile = "NETREM.KVS";

std::string netrem_path() {
    if (g_netrem_folder.empty()) return native_path(WorkDir() + kNetRemFile);
    std::string folder = g_netrem_folder;
    // The separator is added only when absent, so "/srv/app" and "/srv/app/" name the same marker
    // file.
    if (folder.back() != '/') folder += '/';
    return folder + kNetRemFile;
}

}  // namespace

void set_close_all_tables_hook(std::function<void()> hook) { g_close_all_tables = std::move(hook); }
void set_net_cancel_hook(std::function<void(const std::string&)> hook) { g_net_cancel = std::move(hook); }
void set_netrem_folder(const std::string& nativeFolder) { g_netrem_folder = nativeFolder; }

void net_state_reset_for_tests() {
    NETMAPPEDDRIVE.clear();
    NETREMHANDLE.release();
}

bool program_end_requested() { return g_end_requested; }
void program_end_reset_for_tests() { g_end_requested = false; }

std::string NETNEEDCLOSESET(const std::string& drive) {
    NETMAPPEDDRIVE = drive;
    const std::string path = netrem_path();
    // Only an absent marker is created and given its text line; an existing one is left as it is,
    // because other copies may hold it.
    if (::access(path.c_str(), F_OK) != 0) {
        int h = fileio::create(path);
        if (h >= 0) {
            fileio::put_line(h, "Kavrel network drive usage marker");
            fileio::close(h);
        }
    }
    // A repeated call changes the recorded drive but keeps the hold already taken.
    if (!NETREMHANDLE.held()) NETREMHANDLE.acquire(path, ShareLock::Mode::Shared);
    return drive;
}

void VONETCANCELCONNECTION() {
    // A failure while committing must not keep the program from ending.
    try {
        if (g_close_all_tables) {
            g_close_all_tables();
        } else {
            WorkAreas& areas = WorkAreas::global();
            for (const std::string& alias : areas.aliases())
                if (WorkArea* a = areas.find(alias)) a->commit();
            // Closing comes after the commit of every area, so pending changes are written while
            // the tables are still open.
            areas.closeAll();
        }
    } catch (...) {
    }
    if (NETMAPPEDDRIVE.empty()) return;
    // This copy's own shared hold goes first, so that the exclusive request below is answered by
    // the holds of other copies alone.
    NETREMHANDLE.release();
    ShareLock probe;
    if (!probe.acquire(netrem_path(), ShareLock::Mode::Exclusive)) return;  // others still use it
    // The exclusive lock is only a test for other users and is dropped before the hook removes the
    // mapping.
    probe.release();
    if (g_net_cancel) {
        try {
            g_net_cancel(NETMAPPEDDRIVE);
        } catch (...) {
        }
    }
}

void VOQUIT() {
    // Set before the tables are closed: loops that ask program_end_requested() give up, and DELAY
    // returns at once, during the commits below.
    g_end_requested = true;
    VONETCANCELCONNECTION();
    throw ProgramEnd(1);
}

// ---------------------------------------------------------------------------
// Waiting, cursor, clipboard

void DELAY(uint32_t ms) {
    if (ms == 0 || g_end_requested) return;
    auto* app = QCoreApplication::instance();
    // An event loop here serves the application's own thread; other threads, and programs without
    // an application object, simply sleep.
    if (!app || QThread::currentThread() != app->thread()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    // A nested loop that ends on its own timer: window messages, timers and
    // repaints keep running meanwhile, and nothing spins.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // Qt's default coarse timer may fire some percent early; the precise type keeps to the
    // milliseconds asked for.
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto start = std::chrono::steady_clock::now();
    timer.start(static_cast<int>(ms));
    loop.exec();
    // A nested loop can be told to quit early (the application is ending): wait
    // out the rest without dispatching, so "at least ms" still holds.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // If a 500 ms wait is broken off after 120 ms, the remaining 380 ms are slept here, unless the
    // break came from the program ending.
    if (elapsed < std::chrono::milliseconds(ms) && !g_end_requested)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms) - elapsed);
}

int VOCURSORWAIT() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return -1;
    const QCursor* before = QGuiApplication::overrideCursor();
    // The handle is only the shape number of the override cursor in force, or -1 when there was
    // none.
    int handle = before ? static_cast<int>(before->shape()) : -1;
    // Qt stacks override cursors, so each call needs one matching cursor_restore(), or the wait
    // cursor stays on.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    return handle;
}

void cursor_restore(int handle) {
    (void)handle;  // the cursor before is the one under the override
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
        QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

bool VOCLIPBOARDCOPY(const std::string& text) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb) return false;
    cb->setText(kvgui::qs(text));
    return true;
}

std::string VOCLIPBOARDGET() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return "0";
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb) return "0";
    const QMimeData* md = cb->mimeData();
    if (!md || !md->hasText()) return "0";
    // The leading "1" keeps an empty text ("1") apart from no text at all ("0"); callers must
    // strip it.
    return "1" + kvgui::bs(cb->text());
}

// ---------------------------------------------------------------------------
// Computer and operating system

uint32_t VOGETOSPLATFORM() { return 2; }

std::string VOGETCOMPUTERNAME() {
    std::string name = hostinfo::computer_name();
    return name.empty() ? std::string(16, ' ') : name;
}

std::string VOGETWINDOWSVER() {
    std::string v = hostinfo::os_version_text();
    return v.empty() ? "OS Unknown" : v;
}

std::string windows_version_text(bool callOk, uint32_t platform, uint32_t major, uint32_t minor,
                                 uint32_t build) {
    if (!callOk) return "Error using GetVersionEx() ...";
    auto n = [](uint32_t v) { return std::to_string(v); };
    switch (platform) {
        case 0:
            return "Win32S Version";
        case 1: {
            // The Windows 95 family packs its version into the upper half of the build number:
            // 0x040A08AE holds 4.10 above and 0x08AE below, which gives "Windows 98, Build: 2222".
            const std::string b = n(build & 0xFFFFu);
            if (major == 4 && minor == 0) return "Windows 95, Build: " + b;
            if (major == 4 && minor == 10) return "Windows 98, Build: " + b;
            if (major == 4 && minor == 90) return "Windows ME, Build: " + b;
            return "WIN32 PLATFORM - Unknown";
        }
        case 2: {
            const std::string b = n(build);
            if (major == 3 && minor == 51) return "Windows NT 3.51, Build: " + b;
            if (major == 4 && minor == 0) return "Windows NT 4.0, Build: " + b;
            if (major == 5 && minor == 0) return "Windows 2000, Build: " + b;
            if (major == 5 && minor == 1) return "Windows XP, Build: " + b;
            // For major version 6 the build decides and the minor number is not looked at: 6002
            // gives Vista, 7601 gives Windows 7.
            if (major == 6) return (build >= 7000 ? "Windows 7, Build: " : "Windows Vista, Build: ") + b;
            return "WIN32NT PLATFORM - Unknown, Minor Ver: " + n(minor) + " Major Ver: " + n(major) +
                   ", Build: " + b;
        }
        default:
            return "OS Unknown, Platform ID: " + n(platform) + "Version: " + n(major) + "." + n(minor) +
                   " Build " + n(build);
    }
}

bool ISVALIDREGIONALSET(const OBJECT*) { return true; }

// ---------------------------------------------------------------------------
// Clock and time

namespace {
std::string two(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}
std::string hms(long secs) {
    // Wraps any count of seconds into one day. The remainder keeps the sign in C++, so a negative
    // one is lifted by a day: -5400 becomes 81000, "22:30:00".
    secs %= 86400;
    if (secs < 0) secs += 86400;
    return two(static_cast<int>(secs / 3600)) + ":" + two(static_cast<int>(secs / 60 % 60)) + ":" +
           two(static_cast<int>(secs % 60));
}
// Reads two digits at positions 0, 3 and 6, whatever the separators are. A field the text is too
// short for counts as 0: "08:15" gives 29700.
long secs_of(const std::string& t) {
    auto num = [&](size_t pos) {
        return pos + 2 <= t.size() ? std::atoi(t.substr(pos, 2).c_str()) : 0;
    };
    return num(0) * 3600L + num(3) * 60L + num(6);
}
}  // namespace

DateTimePair VOUTC2DATETIME(std::time_t utc) {
    struct tm lt{};
    // A time that cannot be converted gives a default date and an empty time text.
    if (!::localtime_r(&utc, &lt)) return {};
    // struct tm counts years from 1900 and months from 0, hence the two offsets.
    return {Date::fromYmd(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday),
            two(lt.tm_hour) + ":" + two(lt.tm_min) + ":" + two(lt.tm_sec)};
}

DateTimePair VOUTC2DATETIME(const struct timespec& utc) { return VOUTC2DATETIME(utc.tv_sec); }

std::string localtime_to_utc(const std::string& localTime, int biasMinutes) {
    std::string t = localTime;
    // Midnight hours count as 24, so that a negative bias has a day to take from; hms() wraps the
    // result either way. With bias -420, "00:30:00" is 88200 - 25200 = 63000 seconds, "17:30:00".
    if (t.compare(0, 2, "00") == 0) t.replace(0, 2, "24");
    return hms(secs_of(t) + biasMinutes * 60L);
}

std::string VOLOCALTIME2UTC(const std::string& localTime) {
    std::time_t now = std::time(nullptr);
    struct tm lt{};
    ::localtime_r(&now, &lt);
    // tm_gmtoff is seconds east of UTC, the opposite sign of the bias: 25200 becomes -420. The
    // offset is today's, daylight saving included.
    return localtime_to_utc(localTime, static_cast<int>(-lt.tm_gmtoff / 60));
}

bool VOSETSYSTEMDATETIME(const Date&, const std::string&) {
    return VOPRIVILEGE("SeSystemtimePrivilege", true);  // never granted: clock untouched
}

bool VOPRIVILEGE(const std::string&, bool) { return false; }

// ---------------------------------------------------------------------------
// Memory

char* ASPTR(const std::string& text, uint16_t length) {
    // A blank text gives null even when a length is asked for, so callers must test the result.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return nullptr;
    size_t len = length ? length : text.size();
    char* p = static_cast<char*>(std::calloc(len + 1, 1));
    if (!p) return nullptr;
    // Copies no more than the text has; the zeroed rest pads and ends it. "ABC" with length 5
    // fills a block of 6 with three letters and three zeros, and with length 2 becomes "AB".
    std::memcpy(p, text.data(), std::min(len, text.size()));
    return p;
}

// The offset is in bytes and is not checked against the size of the block.
void* ADD2PTR(void* ptr, uint32_t offset) { return static_cast<char*>(ptr) + offset; }

// Takes the pointer ASPTR returned, not one moved on by ADD2PTR. Null does nothing.
void VOMEMFREE(void* ptr) { std::free(ptr); }

QImage VOJPEG2DIB(const std::string& fileName) {
    // QString::fromStdString expects UTF-8, so the Windows-1252 name is converted first; otherwise
    // accented file names would not be found.
    return QImage(QString::fromStdString(cp1252::to_utf8(fileName)));
}

// ---------------------------------------------------------------------------
// Developer mode

bool ISPROGRAMMER() {
#ifdef KV_DEVELOPER
    return true;
#else
    return false;
#endif
}

std::string VOASCSTR2STRING(const std::string& list) {
    std::string l = list;
    // A closing comma ends the last part as well, so the search below always finds one. An empty
    // list becomes "," and gives a single zero byte.
    if (l.empty() || l.back() != ',') l += ',';
    std::string out;
    size_t start = 0;
    while (start < l.size()) {
        size_t comma = l.find(',', start);
        std::string part = l.substr(start, comma - start);
        // Only the low byte is kept: 321 gives the same character as 65.
        out.push_back(static_cast<char>(std::atoi(part.c_str()) & 0xFF));
        start = comma + 1;
    }
    return out;
}
