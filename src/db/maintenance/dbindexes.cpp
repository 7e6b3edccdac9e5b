#include "db/maintenance/dbindexes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "db/access/tablesets.h"
#include "db/maintenance/dbcreateorder.h"
#include "platform/runtime/own_file.h"
#include "platform/sys/sharelock.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "util/filecopy.h"
#include "util/files.h"
#include "util/folders.h"
#include "db/access/workareas.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/system.h"
#include "platform/runtime/text_case.h"
#include "platform/runtime/wait_text.h"

namespace {

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    return (last == '\\' || last == '/') ? folder + name : folder + "\\" + name;
}

WININDEXESFACTORY& window_factory() {
    static WININDEXESFACTORY f;
    return f;
}

// Whether a table's index is in step with it (FALSE: it must be built). Read from a
// shared open only: the openings of other workstations read the tables meanwhile, and
// a table held alone here for a moment would be refused to them. An index a stopped
// writer left half-written is built again in place when it can be (else its writes
// stay refused until it is, and it counts as in step: building cannot help now).
bool indexInStep(const std::string& folder, const std::string& alias) {
    if (!VOFILE(joinPath(folder, alias + ".DU2"))) return true;  // nothing to check against
    const std::string nativeFolder = native_path(folder);
    const std::string table = kv::find_entry_nocase(nativeFolder, alias + ".DU2");
    const std::string index = kv::find_entry_nocase(nativeFolder, alias + ".CDX");
    if (table.empty() || index.empty()) return false;
    try {
        auto t = DbfTable::open(nativeFolder + "/" + table, {OpenMode::Shared, true});
        try {
            (void)CdxIndex::attach(*t, nativeFolder + "/" + index, false);
        } catch (const CdxRefused&) {
        }
        t->close();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string build_lock_path(const std::string& folder) { return native_path(joinPath(folder, FILEIDXLOCKNAME)); }

// Opens the build lock's file (made when missing) and takes it, alone for a build
// or shared for an opening. 1: taken, its descriptor in `fd`; 0: held elsewhere in a
// mode that excludes this one; -1: it cannot be had (errno).
int take_lock_file(const std::string& path, bool exclusive, int& fd) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int f = ownfile::open(path, O_RDWR | O_CREAT);
        if (f < 0) return -1;
        const int r = ofd_try_lock(f, exclusive, ShareLock::kStart, ShareLock::kLength);
        if (r != 0) {
            ::close(f);
            if (r == EAGAIN) return 0;
            errno = r;
            return -1;
        }
        // The last holder erased the file after this one opened it: take the new one.
        struct stat a {}, b {};
        if (::fstat(f, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev) {
            if (exclusive) {
                const std::string name = VOGETCOMPUTERNAME();
                if (::ftruncate(f, 0) == 0) (void)!::pwrite(f, name.data(), name.size(), 0);
            }
            fd = f;
            return 1;
        }
        ::close(f);
    }
    return 0;
}

// Lets go of the lock's file; the last one to hold it erases it, while still
// holding it alone (whoever opened it meanwhile finds it gone and makes it anew).
void leave_lock_file(const std::string& path, int fd) {
    if (fd < 0) return;
    if (ofd_try_lock(fd, true, ShareLock::kStart, ShareLock::kLength) == 0) {
        ownfile::remove(path);
        ::close(fd);
        return;
    }
    ::close(fd);
    // Two holders letting go at once each see the other's hold: whichever looks
    // again after its own is gone finds none, and erases the file.
    const int f = ownfile::open(path, O_RDWR);
    if (f < 0) return;
    struct stat a {}, b {};
    if (ofd_try_lock(f, true, ShareLock::kStart, ShareLock::kLength) == 0 && ::fstat(f, &a) == 0 &&
        ::stat(path.c_str(), &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev)
        ownfile::remove(path);
    ::close(f);
}

// TRUE while a build holds the lock (an opening's shared hold is no build).
bool build_lock_held_elsewhere(const std::string& path) {
    const int f = ownfile::open(path, O_RDONLY);
    if (f < 0) return false;
    const int r = ofd_test_lock(f, false, ShareLock::kStart, ShareLock::kLength);
    ::close(f);
    return r != 0 && r != -EBADF && r != -EINVAL;
}

// The openings' shared holds of this process, by lock file: one descriptor each,
// however deeply the holds nest (a build here that takes the lock over raises and
// lowers that same one); -1 while it is let go for a build here that had to wait
// for others, or when the lock could not be had.
struct ReadHold {
    int fd = -1;
    int depth = 0;
};
std::map<std::string, ReadHold>& read_holds() {
    static std::map<std::string, ReadHold> holds;
    return holds;
}

// The computer named in the build lock's file ("" when it names none).
std::string build_lock_owner(const std::string& path) {
    const int f = ownfile::open(path, O_RDONLY);
    if (f < 0) return {};
    char buf[64];
    const ssize_t n = ::pread(f, buf, sizeof buf, 0);
    ::close(f);
    return OUTSIDENAME(n > 0 ? std::string(buf, size_t(n)) : std::string());
}

// Waits until `over` answers TRUE (the other workstation's build ended, or its
// opening let go of the lock), showing whom it waits for and how long; asks after
// each INDEXBUILDWAITMS() whether to wait again, and closes the program on No.
void wait_for_other_build(OBJECT* owner, const std::string& lockPath, const std::function<bool()>& over) {
    using clock = std::chrono::steady_clock;
    const bool english = kv::english();
    const int boundMs = std::max(1, INDEXBUILDWAITMS());
    const std::string boundText = std::to_string((boundMs + 999) / 1000);
    std::unique_ptr<DBPROCESSBOX> box;
    std::string shownInfo;
    auto start = clock::now();
    int shownSeconds = -1;
    while (!over()) {
        // A build names its computer; openings that check the tables hold the lock
        // shared and name none.
        const bool building = build_lock_held_elsewhere(lockPath);
        const std::string who = building ? build_lock_owner(lockPath) : std::string();
        const std::string whoText = who.empty() ? "" : " (" + who + ")";
        const int waitedMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count());
        const std::string info =
            building ? (english ? "Another workstation" + whoText +
                                      " is building the index files of this data set: waiting for it..."
                                : "Workstation lain" + whoText +
                                      " sedang membuat file index data ini: menunggu sampai selesai...")
                     : (english ? "Another workstation is checking the index files of this data set: waiting for it..."
                                : "Workstation lain sedang memeriksa file index data ini: menunggu sampai selesai...");
        if (!box) {
            box = DBPROCESSBOXCREATE(owner);
            box->CAPTION(english ? "Create Indexes" : "Buat File Indexes");
            box->INFO1().CAPTION(info);
            shownInfo = info;
            box->SHOW();
        } else if (info != shownInfo) {
            box->INFO1().CAPTION(info);
            shownInfo = info;
        }
        if (waitedMs >= boundMs) {
            const std::string text =
                building
                    ? (english ? "The index files of this data set are still being built on another workstation" +
                                     whoText + "; waited " + rt::waited_seconds(waitedMs) +
                                     " seconds.\r\n\r\nWait again? (No: the data set is not opened without its index "
                                     "files, and the program will close)"
                               : "File index data ini masih dibuat di workstation lain" + whoText + "; sudah ditunggu " +
                                     rt::waited_seconds(waitedMs) +
                                     " detik.\r\n\r\nTunggu lagi? (Tidak: data ini tidak dibuka tanpa file index-nya, "
                                     "program akan ditutup)")
                    : (english ? "The index files of this data set are still being checked on another workstation; "
                                 "waited " +
                                     rt::waited_seconds(waitedMs) +
                                     " seconds.\r\n\r\nWait again? (No: the data set is not opened without its index "
                                     "files, and the program will close)"
                               : "File index data ini masih diperiksa di workstation lain; sudah ditunggu " +
                                     rt::waited_seconds(waitedMs) +
                                     " detik.\r\n\r\nTunggu lagi? (Tidak: data ini tidak dibuka tanpa file index-nya, "
                                     "program akan ditutup)");
            if (!BOXASK(owner, english ? "Index process still running" : "Proses index masih berjalan", text, 1)) {
                box->ENDDIALOG();
                VOQUIT();
            }
            start = clock::now();
            shownSeconds = -1;
            continue;
        }
        const std::string waited = rt::waited_seconds(waitedMs);
        const int seconds = std::stoi(waited);
        if (seconds != shownSeconds) {
            shownSeconds = seconds;
            box->INFO2().CAPTION(english ? "Waited " + waited + " of " + boundText + " seconds"
                                         : "Sudah ditunggu " + waited + " dari " + boundText + " detik");
            box->PROGRESSBAR().POSITION(int(int64_t(waitedMs) * 100 / boundMs));
        }
        DBPROCESSEVENTS();
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(100, std::max(1, boundMs - waitedMs))));
    }
    if (box) box->ENDDIALOG();
}

// Takes the opening's shared hold of the lock into `fd`, waiting for a build that
// holds it elsewhere. FALSE when it cannot be had at all (nothing is held then).
bool take_read_hold(OBJECT* owner, const std::string& lockPath, int& fd) {
    int r = take_lock_file(lockPath, false, fd);
    if (r == 0)
        wait_for_other_build(owner, lockPath, [&] {
            r = take_lock_file(lockPath, false, fd);
            return r != 0;
        });
    if (r != 1) fd = -1;
    return r == 1;
}

// This workstation's name in the work files of its builds: computer and process.
std::string workstation_tag() {
    std::string tag;
    for (char c : VOGETCOMPUTERNAME())
        if (std::isalnum(static_cast<unsigned char>(c)) && tag.size() < 15) tag += c;
    return (tag.empty() ? std::string("PC") : tag) + "-" + std::to_string(::getpid());
}

// Work files of earlier builds of one table (any workstation's; under the build
// lock no other build is writing one).
void remove_old_work_files(const std::string& nativeFolder, const std::string& table) {
    const std::string head = rt::ascii_upper(table) + ".";
    std::vector<std::string> listed, old;
    ownfile::list(nativeFolder, listed);
    for (const std::string& name : listed) {
        const std::string up = rt::ascii_upper(name);
        if (up.rfind(head, 0) == 0 && up.size() >= head.size() + 6 && up.compare(up.size() - 7, 7, ".IDXTMP") == 0)
            old.push_back((std::filesystem::path(nativeFolder) / name).string());
    }
    for (const std::string& path : old) ownfile::remove(path);
}

}  // namespace

bool ISPROSESINDEXES() { return VOFILE(joinPath(RET_DIR_DB(), FILEIDXNAME)); }

int& INDEXBUILDWAITMS() {
    static int ms = 60000;
    return ms;
}

bool INDEXBUILDWAIT(OBJECT* owner) {
    const std::string lock = build_lock_path(RET_DIR_DB());
    if (!build_lock_held_elsewhere(lock)) return false;
    wait_for_other_build(owner, lock, [&] { return !build_lock_held_elsewhere(lock); });
    return true;
}

INDEXBUILDREADHOLD::INDEXBUILDREADHOLD(OBJECT* owner) : path_(build_lock_path(RET_DIR_DB())) {
    ReadHold& h = read_holds()[path_];
    if (h.depth++ > 0) return;
    try {
        take_read_hold(owner, path_, h.fd);
    } catch (...) {
        read_holds().erase(path_);
        throw;
    }
}

INDEXBUILDREADHOLD::~INDEXBUILDREADHOLD() {
    auto it = read_holds().find(path_);
    if (it == read_holds().end() || --it->second.depth > 0) return;
    leave_lock_file(path_, it->second.fd);
    read_holds().erase(it);
}

void INDEXBUILDREADHOLD::RESUME(OBJECT* owner) {
    for (auto& [path, h] : read_holds())
        if (h.depth > 0 && h.fd < 0) take_read_hold(owner, path, h.fd);
}

bool INDEXENGINE::takeBuildLock() {
    const std::string lock = build_lock_path(dirDb_);
    bool contended = false;
    auto held = read_holds().find(lock);
    if (held != read_holds().end() && held->second.depth > 0) {
        ReadHold& h = held->second;
        // No other workstation holds the lock: this opening's hold becomes the build's,
        // with nothing let go in between.
        if (h.fd >= 0 && ofd_try_lock(h.fd, true, ShareLock::kStart, ShareLock::kLength) == 0) {
            const std::string name = VOGETCOMPUTERNAME();
            if (::ftruncate(h.fd, 0) == 0) (void)!::pwrite(h.fd, name.data(), name.size(), 0);
            buildLock_ = h.fd;
            tookOver_ = true;
            return true;
        }
        // Others check or build as well: the hold is let go (else no one could build)
        // and whoever takes the lock first builds.
        if (h.fd >= 0) ::close(h.fd);
        h.fd = -1;
        gaveUp_ = true;
        contended = true;
    }
    int r = take_lock_file(lock, true, buildLock_);
    int err = errno;
    if (r == 0) {
        contended = true;
        wait_for_other_build(views_.window, lock, [&] {
            r = take_lock_file(lock, true, buildLock_);
            err = errno;
            return r != 0;
        });
    }
    // Another build may have run meanwhile: it ended well when it left no marker behind.
    if (contended) otherBuilt_ = r == 1 && !VOFILE(markerPath());
    if (r == 1) return true;
    buildLock_ = -1;
    if (ownfile::refused(err)) {
        BOXERROR(views_.window, OWNFILENOTPLAINTEXT(lock));
        return false;
    }
    // This account may not read the tables folder (or the lock of another account):
    // the gate's own words, naming what it may not read.
    if (ownfile::why(lock, err) == ownfile::Why::NO_READ) {
        BOXERROR(views_.window, ownfile::failure_text(lock, err, kv::english()));
        return false;
    }
    const std::string why = std::strerror(err);
    BOXERROR(views_.window, kv::english() ? "The index build cannot start: the file " + lock +
                                                " cannot be made or locked (" + why + ")."
                                          : "Pembuatan index tidak dapat dimulai: file " + lock +
                                                " tidak dapat dibuat atau dikunci (" + why + ").");
    return false;
}

void INDEXENGINE::releaseBuildLock() {
    const std::string lock = build_lock_path(dirDb_);
    if (buildLock_ >= 0) {
        if (tookOver_) {
            // Back to the opening's shared hold, with nothing let go in between.
            (void)!::ftruncate(buildLock_, 0);
            (void)ofd_try_lock(buildLock_, false, ShareLock::kStart, ShareLock::kLength);
        } else {
            leave_lock_file(lock, buildLock_);
        }
        buildLock_ = -1;
        tookOver_ = false;
    }
    if (gaveUp_) {
        // The opening's hold again, when no other build came in meanwhile (else the
        // opening waits for that one: INDEXBUILDREADHOLD::RESUME).
        gaveUp_ = false;
        auto held = read_holds().find(lock);
        if (held != read_holds().end() && held->second.depth > 0 && held->second.fd < 0) {
            int fd = -1;
            if (take_lock_file(lock, false, fd) == 1) held->second.fd = fd;
        }
    }
}

INDEXENGINE::~INDEXENGINE() {
    // A window torn down without closing still lets go of the marker (which stays).
    if (started_ && !closed_) WorkAreas::global().close(FILEIDXALIAS);
    releaseBuildLock();
}

bool INDEXENGINE::ADDINDEX(const INDEXFILE& file) {
    if (started_) return false;
    files_.push_back(file);
    return true;
}

std::string INDEXENGINE::markerPath() const { return joinPath(dirDb_, FILEIDXNAME); }

bool INDEXENGINE::openMarker() {
    WorkAreas& areas = WorkAreas::global();
    if (areas.find(FILEIDXALIAS) != nullptr) return true;
    const std::string path = markerPath();
    const std::string native = native_path(path);
    try {
        if (!VOFILE(path))
            DbfTable::create(native, {{"FILEINDEX", 'C', 20, 0}, {"PROSES", 'C', 30, 0}, {"CREATED", 'L', 1, 0}});
        areas.open(native, FILEIDXALIAS, {OpenMode::Shared, false});
        return true;
    } catch (const DbfError& e) {
        BOXERROR(views_.window, e.message(kv::english()));
        return false;
    }
}

uint32_t INDEXENGINE::markerRow(const INDEXFILE& f) {
    WorkAreas& areas = WorkAreas::global();
    WorkArea* m = areas.find(FILEIDXALIAS);
    if (m == nullptr) return 0;
    WorkArea* before = areas.current();
    uint32_t row = 0;
    try {
        row = m->append(false);
        m->putString(m->fieldPos("FILEINDEX"), f.FILE + ".CDX");
        m->putString(m->fieldPos("PROSES"), VOGETCOMPUTERNAME());
        m->putLogical(m->fieldPos("CREATED"), false);
        m->commit(true);
        m->unlockAll();
    } catch (const DbfError&) {
        row = 0;  // the marker file itself tells the other workstations enough
    }
    areas.select(before);
    return row;
}

void INDEXENGINE::markerDone(uint32_t row) {
    WorkArea* m = WorkAreas::global().find(FILEIDXALIAS);
    if (m == nullptr || row == 0) return;
    try {
        m->goTo(row);
        if (!m->lockRecord()) return;
        m->putLogical(m->fieldPos("CREATED"), true);
        m->commit(true);
        m->unlockAll();
    } catch (const DbfError&) {
    }
}

bool INDEXENGINE::buildOne(const INDEXFILE& f) {
    if (BEFORETABLE) BEFORETABLE(f);
    const std::string table = f.PATH + f.FILEDB;
    const std::string cdx = f.PATH + f.FILE + ".CDX";
    // Named for this workstation: no other build can take it for its own.
    const std::string tmp = f.PATH + f.FILE + "." + workstation_tag() + ".IDXTMP";
    if (views_.fileText != nullptr) views_.fileText->CAPTION("Index File: " + f.FILE + ".CDX");
    const uint32_t row = markerRow(f);
    if (!VOFILE(table)) {
        BOXERROR(views_.window, "Missing file : " + table + " !");
        return false;
    }
    WorkAreas& areas = WorkAreas::global();
    const std::string alias = rt::ascii_upper(f.FILE);
    if (areas.find(alias) != nullptr) areas.close(alias);
    WorkArea* area = nullptr;
    try {
        area = &areas.open(native_path(table), alias, {OpenMode::Exclusive, false});
    } catch (const DbfError& e) {
        BOXERROR(views_.window, e.message(kv::english()));
        // Another account's table: refused as it stands, not a build left half done.
        if (e.gateWhy() == ownfile::Why::NO_READ) ++refusals_;
        return false;
    }
    // Another account's index file (one this account may not read) is never built over:
    // said, and left as it stands.
    if (VOFILE(cdx)) {
        const std::string nativeCdx = native_path(cdx);
        const int fd = ownfile::open(nativeCdx, O_RDONLY);
        if (fd >= 0) {
            ::close(fd);
        } else if (const int e = errno; ownfile::why(nativeCdx, e) == ownfile::Why::NO_READ) {
            areas.close(alias);
            BOXERROR(views_.window, ownfile::failure_text(nativeCdx, e, kv::english()));
            ++refusals_;
            return false;
        }
    }
    std::string folder = f.PATH;
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    remove_old_work_files(native_path(folder), f.FILE);
    // Every tag in one walk over the table.
    std::vector<CdxOrderSpec> orders;
    for (const INDEXORDER& o : f.ORDER) orders.push_back({o.ORDER(), o.KEY(), o.FORCOND(), o.DESCEND(), false});
    areas.select(area);
    bool ok = orders.empty() ||
              VOCREATEORDERSEX(views_.window, views_.tagText, views_.countText, views_.bar, orders, tmp);
    if (ok) {
        try {
            area->table().setStructuralIndex(true);
        } catch (const DbfError& e) {
            BOXERROR(views_.window, e.message(kv::english()));
            ok = false;
        }
    }
    areas.close(alias);
    if (!ok) {
        // The cause of a failed build stays with the index it was for.
        VOINDEXBUILDFAILED(cdx, VOINDEXBUILDFAILURE(tmp));
        VOINDEXBUILDFAILED(tmp, {});
        ownfile::remove(native_path(tmp));
        return false;
    }
    // An index file that is no plain file (a link, a folder) is never replaced: the
    // build of this table fails with a word, the work file goes.
    if (!ownfile::plain_or_absent(native_path(cdx))) {
        ownfile::remove(native_path(tmp));
        BOXERROR(views_.window, OWNFILENOTPLAINTEXT(native_path(cdx)));
        ++refusals_;
        return false;
    }
    // The old index file stays in place until the new one is complete.
    if (!VOFRENAMEEX(views_.window, tmp, cdx, 50)) {
        ownfile::remove(native_path(tmp));
        BOXERROR(views_.window, kv::english() ? "The new index file " + native_path(tmp) + " could not take the place of " +
                                                    native_path(cdx) + ". The program ends; run Create Indexes again."
                                              : "File index baru " + native_path(tmp) + " tidak dapat menggantikan " +
                                                    native_path(cdx) + ". Program berhenti; jalankan Create Indexes lagi.");
        VOQUIT();
    }
    VOINDEXBUILDFAILED(cdx, {});  // built: an earlier failure's cause is no longer its
    markerDone(row);
    return true;
}

bool INDEXENGINE::START() {
    if (started_) return false;
    started_ = true;
    if (!takeBuildLock() || !openMarker()) {
        ++failures_;
        finished_ = true;
        return true;
    }
    for (const INDEXFILE& f : files_) {
        // Made meanwhile by the build this one waited for.
        if (otherBuilt_ && VOFILE(f.PATH + f.FILE + ".CDX") && indexInStep(dirDb_, f.FILE)) continue;
        if (!buildOne(f)) ++failures_;
    }
    finished_ = true;
    return true;
}

void INDEXENGINE::CLOSE() {
    if (closed_) return;
    closed_ = true;
    WorkAreas::global().close(FILEIDXALIAS);
    // The marker goes before the lock: a build waiting for this one then sees it
    // ended well.
    const std::string path = markerPath();
    // A build whose only failures were index files refused for what stands there is
    // not left half done: the opening's check meets those names again and says so.
    const bool refusedOnly = failures_ > 0 && failures_ == refusals_;
    if ((SUCCEEDED() || refusedOnly) && VOFILE(path) && !file_in_use(native_path(path))) VOFERASE(views_.window, path);
    releaseBuildLock();
}

SILENTINDEXWINDOW::~SILENTINDEXWINDOW() {
    if (!closed_) engine_.CLOSE();
}

void SILENTINDEXWINDOW::SHOW() {
    if (run_) return;
    BUTTONSTART();
    BUTTONSTART();
}

void SILENTINDEXWINDOW::BUTTONSTART() {
    if (closed_) return;
    if (!engine_.START()) {
        closed_ = true;
        engine_.CLOSE();
    }
}

void WININDEXESFACTORYSET(WININDEXESFACTORY f) { window_factory() = std::move(f); }

bool INDEXES_CREATE(OBJECT* owner, bool all, bool keep, bool run) {
    auto box = DBPROCESSBOXCREATE(owner);
    box->INFO1().CAPTION(kv::english() ? "Create Indexes preparing..." : "Persiapan untuk create indexes...");
    box->SHOW();
    const std::vector<std::string> list = INDEXES_FILES();
    box->INFO1().CAPTION(kv::english() ? "Close database..." : "Tutup database...");
    CLOSEALLDB();
    if (all && !keep) {
        for (const auto& alias : list) {
            const std::string cdx = joinPath(RET_DIR_DB(), alias + ".CDX");
            if (VOFILE(cdx) && !VOFERASEEX(owner, cdx, 50)) VOQUIT();
        }
    }
    INDEXES_CREATEEX(owner, box.get(), all, run);
    return true;
}

bool INDEXES_CREATEEX(OBJECT* owner, DBPROCESSBOX* box, bool all, bool run) {
    std::unique_ptr<DBPROCESSBOX> own;
    if (box == nullptr) {
        own = DBPROCESSBOXCREATE(owner);
        own->INFO1().CAPTION(kv::english() ? "Create Indexes preparing..." : "Persiapan untuk create indexes...");
        own->SHOW();
        box = own.get();
    }
    const std::vector<std::string> list = INDEXES_FILES();
    CLOSEALLDB();
    box->INFO1().CAPTION(kv::english() ? "Process index-order..." : "Memproses index-order...");
    std::unique_ptr<WININDEXESWINDOW> window;
    if (window_factory()) window = window_factory()(owner, run);
    if (!window) window = std::make_unique<SILENTINDEXWINDOW>(run);
    const std::string folder = RET_DIR_DB();
    window->DIRDB(folder);
    const DBINDEX index;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        const std::string& alias = list[i];
        if (!all && VOFILE(joinPath(folder, alias + ".CDX")) && indexInStep(folder, alias)) continue;
        box->INFO2().CAPTION("Index File: " + alias + ".CDX");
        box->PROGRESSBAR().POSITION(static_cast<int>((i + 1) * 100 / n));
        if (auto entry = INDEXFILEMAKE(alias, folder, index)) window->ADDINDEX(*entry);
    }
    box->ENDDIALOG();
    window->SHOW();
    if (run) {
        window->BUTTONSTART();
        window->BUTTONSTART();
    }
    return true;
}
