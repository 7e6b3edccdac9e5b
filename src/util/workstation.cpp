#include "util/workstation.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <chrono>
#include <thread>
#include <variant>

#include "platform/runtime/own_file.h"
#include "platform/sys/sharelock.h"
#include "platform/tables/workarea.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/datafolder_files.h"

namespace {

std::string g_password;
ShareLock g_marker;
MarkerHold g_hold = MarkerHold::None;
std::function<std::vector<LoggedInUser>()> g_users_provider;

const char* const kMarkerName = datafolder::USE_MARKER;

// A text field read back: blanks and NULs at the end go (other writers pad with NUL).
std::string rtrim_field(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

std::string text_of(const FieldValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

double id_of(const FieldValue& v) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    return 0;
}

// The rows of the user table that another workstation holds locked.
std::vector<LoggedInUser> users_from_table() {
    std::vector<LoggedInUser> out;
    const std::string alias = ALIASSECURIGET();
    if (alias.empty()) return out;
    WorkArea* a = WorkAreas::global().find(alias);
    if (!a) return out;
    struct Row { double id; LoggedInUser u; };
    std::vector<Row> rows;
    const uint32_t last = a->lastRec();
    const bool hasId = a->fieldPos("ID") > 0;
    for (uint32_t r = 1; r <= last; ++r) {
        if (!a->table().shared() || !a->recordLockedByOther(r)) continue;
        a->goTo(r);
        rows.push_back({hasId ? id_of(a->fieldGet("ID")) : double(r),
                        {rtrim_field(text_of(a->fieldGet("USER"))), rtrim_field(text_of(a->fieldGet("WORKSTAT")))}});
    }
    a->goTo(last + 1);  // left at its end, as the walk through the order leaves it
    std::stable_sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) { return x.id < y.id; });
    for (auto& row : rows) out.push_back(std::move(row.u));
    return out;
}

}  // namespace

std::string PASSWORDGET() { return g_password; }

std::string password_set(const std::string& typed) {
    std::string p = typed.substr(0, std::min<size_t>(typed.size(), 10));
    p.append(10 - p.size(), '#');
    g_password = p;
    return g_password;
}

void password_clear() {
    if (!g_password.empty()) std::fill(g_password.begin(), g_password.end(), '\0');
    g_password.clear();
}

MarkerHold marker_hold() { return g_hold; }

bool CLOSECHECKHANDLE() {
    if (g_hold == MarkerHold::Shared || g_hold == MarkerHold::Exclusive) {
        g_marker.release();
        g_hold = MarkerHold::None;
    }
    return true;
}

bool DATASETALONE() {
    if (g_hold == MarkerHold::Exclusive && g_marker.ownedHere()) return true;
    std::string folder = DIR_CURRENT_GET();
    if (folder.empty()) folder = RET_DIR_DB();
    if (folder.empty()) return false;
    if (folder.back() != '\\') folder += '\\';
    return CHECKEXCLUSIVEMODE2(true, folder + kMarkerName);
}

bool CHECKEXCLUSIVEMODE(bool exclusive) {
    const std::string name = kMarkerName;
    const std::string path = name.find('\\') != std::string::npos ? name : DIR_CURRENT_GET() + name;
    return CHECKEXCLUSIVEMODE2(exclusive, path);
}

bool CHECKEXCLUSIVEMODE2(bool exclusive, const std::string& path) {
    const std::string native = native_path(path);
    if (!VOFILE(path)) {
        // Made new and never through a link; a hold is then taken on a plain file alone.
        const int h = ownfile::open(native, O_WRONLY | O_CREAT | O_EXCL);
        if (h >= 0) {
            const std::string line = "Kavrel data folder in use\r\n";
            (void)!::write(h, line.data(), line.size());
            ::close(h);
        }
    }
    // A hold this copy already has on the marker changes its mode in place: letting
    // go first would leave a moment in which another copy could take the folder
    // and leave this one without any hold.
    if (g_marker.ownedHere() && g_marker.path() == native &&
        (g_hold == MarkerHold::Shared || g_hold == MarkerHold::Exclusive)) {
        const ShareLock::Mode want = exclusive ? ShareLock::Mode::Exclusive : ShareLock::Mode::Shared;
        if (g_marker.convert(want)) {
            g_hold = exclusive ? MarkerHold::Exclusive : MarkerHold::Shared;
            return true;
        }
        if (g_marker.error() != EBADF) return false;  // refused: the shared hold stays
        // a hold opened read-only cannot become exclusive in place: take it anew
    }
    CLOSECHECKHANDLE();  // never stand in our own way
    if (exclusive) {
        if (g_marker.acquire(native, ShareLock::Mode::Exclusive)) {
            g_hold = MarkerHold::Exclusive;
            return true;
        }
        // Refused: keep holding the folder for shared work.
        g_hold = g_marker.acquire(native, ShareLock::Mode::Shared) ? MarkerHold::Shared : MarkerHold::Failed;
        return false;
    }
    if (g_marker.acquire(native, ShareLock::Mode::Shared)) {
        g_hold = MarkerHold::Shared;
        return true;
    }
    g_hold = MarkerHold::None;
    return false;
}

void set_logged_in_users_provider(std::function<std::vector<LoggedInUser>()> provider) {
    g_users_provider = std::move(provider);
}

std::vector<LoggedInUser> logged_in_elsewhere() {
    if (g_users_provider) return g_users_provider();
    try {
        return users_from_table();
    } catch (...) {
        return {};  // the list only explains a refusal; it never blocks it
    }
}

namespace {

// The refusal of a hold on the data folder's marker: `busy`, unless the marker is not a
// plain file (a link, a folder), which no hold is ever taken through.
std::string marker_refusal(const std::string& busy) {
    const std::string name = kMarkerName;
    const std::string native = native_path(name.find('\\') != std::string::npos ? name : DIR_CURRENT_GET() + name);
    return OWNFILEREFUSAL(native, busy);
}

}  // namespace

bool NEEDEXCLUSIVE(const OBJECT* owner) {
    if (CHECKEXCLUSIVEMODE(true)) return true;
    if (const std::string refused = marker_refusal({}); !refused.empty()) {
        BOXERROR(owner, refused);
        return false;
    }
    std::string users;
    for (const LoggedInUser& u : logged_in_elsewhere())
        users += "\r\n" + OUTSIDENAME(u.user) + " >>> PC: " + OUTSIDENAME(u.workstation);
    const std::string text = LANGUAGEGET() == 2
        ? "System failed enter to Exclusive Mode!\r\nThere is another user still opening this application!\r\n"
        : "System gagal memasuk Mode Exclusive!\r\nMasih ada user lain yang menggunakan aplikasi tersebut!\r\n";
    BOXERROR(owner, text + users);
    return false;
}

namespace {

// The open data set's folders, held for as long as it is open (see ownfile::hold_folder).
std::vector<ownfile::HeldFolder>& data_set_holds() {
    static std::vector<ownfile::HeldFolder> holds;
    return holds;
}

std::string bare_native(const std::string& folder) {
    std::string native = native_path(folder);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return native;
}

}  // namespace

bool DATAFOLDERSPLAIN(const OBJECT* owner) {
    const std::string year = bare_native(DIR_CURRENT_GET());
    if (year.empty() || year[0] != '/') return true;
    const size_t slash = year.find_last_of('/');
    const std::string company = slash == std::string::npos || slash == 0 ? std::string() : year.substr(0, slash);
    // The company folder first (the folders above it are taken as they stand: a share may
    // be reached through a link), then the year folder in it, then its own folders.
    std::vector<ownfile::HeldFolder> held;
    for (const std::string& native : {company, year, bare_native(RET_DIR_DB()), year + "/DU2DB", year + "/DU2Back",
                                      bare_native(RET_DIR_PHOTOS())}) {
        bool twice = native.empty() || native == "/";
        for (const ownfile::HeldFolder& h : held) twice = twice || h.path() == native;
        if (twice) continue;
        ownfile::HeldFolder hold(native);
        if (hold.held()) {
            held.push_back(std::move(hold));
            continue;
        }
        if (hold.error() == ENOENT && native != year) continue;  // made when it is needed
        if (hold.error() == ENOENT) return true;  // no folder at all: the opening's own checks say so
        BOXERROR(owner, ownfile::not_plain_folder_text(native, kv::english()));
        return false;
    }
    // The folders of the data set opened before are let go only now.
    data_set_holds() = std::move(held);
    return true;
}

NEEDSHAREDWAIT& NEEDSHAREDWAITS() {
    static NEEDSHAREDWAIT waits;
    return waits;
}

bool NEEDSHARED(const OBJECT* owner) {
    if (CHECKEXCLUSIVEMODE(false)) return true;
    const bool english = LANGUAGEGET() == 2;
    std::string busy = english ? "System failed enter to Shared Mode!\r\nAnother user is opening this "
                                 "application exclusively!"
                               : "System gagal memasuk Mode Shared!\r\nAda user lain yang menggunakan aplikasi "
                                 "tersebut secara exclusive!";
    const std::string name = kMarkerName;
    const std::string native = native_path(name.find('\\') != std::string::npos ? name : DIR_CURRENT_GET() + name);
    // A marker held exclusively is most often held for a moment (another opening settling
    // the data set): waited for within the bound. One that cannot be opened (no plain
    // file, no right to it) is refused at once: waiting changes nothing.
    if (g_marker.error() == EAGAIN && ownfile::plain_or_absent(native)) {
        const NEEDSHAREDWAIT waits = NEEDSHAREDWAITS();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waits.ms);
        while (std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::max(1, waits.pollMs)));
            if (CHECKEXCLUSIVEMODE(false)) return true;
        }
        const std::string seconds = std::to_string((std::max(0, waits.ms) + 999) / 1000);
        busy += english ? "\r\nWaited " + seconds +
                              " second(s) for that exclusive use (another workstation settling, repairing or "
                              "upgrading the data set) to end; it did not."
                        : "\r\nSudah menunggu " + seconds +
                              " detik sampai pemakaian exclusive tersebut (workstation lain sedang membereskan, "
                              "memperbaiki atau meng-upgrade data) selesai, tetapi belum selesai.";
    }
    BOXERROR(owner, marker_refusal(busy));
    return false;
}
