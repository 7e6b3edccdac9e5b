#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The one gate for every file and folder in a data folder: the tables, indexes and
// memos, and the program's own lock, marker, journal, stamp and work files. Anyone with
// write access to a shared folder can leave anything under such a name (a link, a pipe,
// a device, a folder, a second hard link): nothing is ever read, written, made, renamed
// or removed through one, and no open waits on a pipe or a device. What the gate makes
// takes the data set's own modes: those of the folder it is made in, never wider for
// others than read.
namespace ownfile {

// The data set's folders are held, not looked up: a folder held (the company folder,
// the year folder, DU2DB, DU2Back, Photos, a restore's folders) is opened once as a
// folder without following a link, and every later operation of the gate on a path
// below it is done relative to descriptors: from the deepest held folder above the
// path, each folder on the way opened without following a link. Before each use a held
// folder is checked against what its name stands for: a link, a file, a pipe or a
// device there refuses everything below it (errno ELOOP), nothing there refuses it
// (ENOENT), another plain folder there (the old one removed or exchanged by the program
// itself) is held in its place. So nothing outside is ever read or written because of
// what stands under a folder's name, at the moment it was checked or any moment later.
//
// Holds a folder: 0, or the errno (ELOOP when no plain folder stands there, ENOENT
// when nothing does). Holds count: each hold_folder is matched by a release_folder.
int hold_folder(const std::string& native_path);
void release_folder(const std::string& native_path);
bool is_held(const std::string& native_path);

// A folder held for as long as the object lives.
class HeldFolder {
public:
    HeldFolder() = default;
    explicit HeldFolder(const std::string& native_path);
    ~HeldFolder();
    HeldFolder(HeldFolder&& o) noexcept;
    HeldFolder& operator=(HeldFolder&& o) noexcept;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    bool held() const { return error_ == 0 && !path_.empty(); }
    int error() const { return error_; }  // as hold_folder answered
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int error_ = ENOENT;
};

// A path for a library that opens files by name itself (the zip library): below a held
// folder, the name in its folder reached through that folder's descriptor
// ("/proc/self/fd/N/NAME"), so that nothing the library makes, renames or removes
// beside it goes through a link; elsewhere the path as it is. Valid while the object
// lives; error() is the errno when no plain folder stands on the way.
class PathThrough {
public:
    explicit PathThrough(const std::string& native_path);
    ~PathThrough();
    PathThrough(const PathThrough&) = delete;
    PathThrough& operator=(const PathThrough&) = delete;
    const std::string& path() const { return path_; }
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
    std::string path_;
};

// The bilingual text of a folder refused because no plain folder stands there.
std::string not_plain_folder_text(const std::string& native_path, bool english);
// The held folder on the way to the path (the path itself included) under whose name
// no plain folder stands now, the shallowest such; empty when there is none. What the
// gate refuses below it is refused for that folder, and says so by its name.
std::string refused_folder(const std::string& native_path);

// Opens the file (native path): `flags` as for open(2) (access, O_CREAT, O_EXCL,
// O_TRUNC), O_NOFOLLOW, O_NOCTTY and O_CLOEXEC added; `mode` for a file made new, which
// is narrowed to the folder's own modes (file_mode). Whatever stands there and is not a
// plain file (a link, dangling or not, a folder, a device, a pipe), and, opened for
// writing, a file with a second hard link, is refused untouched: -1 with errno ELOOP,
// and refused() TRUE. Answers the descriptor (blocking unless O_NONBLOCK was asked for,
// as a plain open's) or -1 with errno.
int open(const std::string& native_path, int flags, unsigned mode = 0666);
// The same as a stdio stream: `how` "rb", "r+b", "wb" (made or emptied), "ab"
// (appended, made when missing), "wxb" (made new only). Null with errno when refused.
std::FILE* fopen(const std::string& native_path, const char* how, unsigned mode = 0666);
// Reads the whole of a small file (at most `limit` bytes; a longer one is refused with
// EFBIG) into `out`; FALSE with errno when it cannot, or is no plain file (ELOOP).
bool read_all(const std::string& native_path, std::string& out, size_t limit = size_t(64) << 20);
// TRUE for the errno of an open refused because no plain file stands there.
bool refused(int err);
// TRUE when nothing stands at the path or a plain file with one link does (a link,
// symbolic or hard, is neither).
bool plain_or_absent(const std::string& native_path);
// TRUE when nothing stands at the path or a plain file does, whatever its links: a name
// that may be renamed or renamed over.
bool plain_name_or_absent(const std::string& native_path);

// The modes the data set gives what is made in `folder`: the folder's own read and
// write bits for a file (a 0750 folder makes 0640 files), its bits for a folder (with
// its set-group bit); write for others is never given.
unsigned file_mode(const std::string& folder);
unsigned folder_mode(const std::string& parent);

// A folder of the data set: TRUE when a folder (not a link to one) stands at the path;
// otherwise FALSE with errno ENOENT (nothing there) or ELOOP (a link, a file, a device).
bool is_folder(const std::string& native_path);
// Opens a folder for reading (to flush it or list it) without following a link; -1 with
// errno ELOOP when no plain folder stands there.
int open_folder(const std::string& native_path);
// The names in a folder (not "." and ".."), read without following a link in its
// place: FALSE with errno (ELOOP when no plain folder stands there).
bool list(const std::string& native_folder, std::vector<std::string>& names);
// Sets the modes of a plain file (never of what a link points to): FALSE, ELOOP for
// anything else.
bool set_mode(const std::string& native_path, unsigned mode);
// Makes the folder with the parent's modes (folder_mode, narrowed by `mode`); TRUE also
// when a folder stands there already. A link or file there: FALSE, errno ELOOP.
bool make_folder(const std::string& native_path, unsigned mode = 0777);
// Makes the folder and any missing folders above it, each as make_folder does.
bool make_folders(const std::string& native_path, unsigned mode = 0777);
// Exchanges two folders in one step (renameat2 RENAME_EXCHANGE); both must be folders,
// not links to them (else FALSE, ELOOP).
bool exchange_folders(const std::string& a, const std::string& b);
// Copies a plain file to a name where nothing or a plain file stands, flushed; the copy
// made new takes the folder's modes. FALSE with errno (ELOOP: no plain file at either).
bool copy_file(const std::string& from, const std::string& to);
// Renames a plain file (or, with `folders`, a plain folder) over a name where nothing
// stands or a plain file does (a second hard link included: only a name moves, nothing
// is written through it); anything else at either name is refused untouched (FALSE,
// errno ELOOP). Otherwise as rename(2).
bool rename(const std::string& from, const std::string& to, bool folders = false);
// A work file without a name in `folder` (O_TMPFILE), read and written; where the
// folder's file system cannot make one, a file named `prefix` and six letters made new
// and removed at once. Nothing is left behind when the process ends. -1 with errno.
int open_unnamed(const std::string& folder, const char* prefix);
// Renames a plain file over whatever name stands at `to` but a folder: a link there
// goes as a name (rename(2) never writes through one). FALSE, ELOOP when `from` is no
// plain file or a folder stands at `to`.
bool replace_name(const std::string& from, const std::string& to);
// Gives a plain file a second name where nothing stands (link(2)): never replaces, never
// follows a link at either name (FALSE, EEXIST when the name is taken).
bool link_new(const std::string& from, const std::string& to);
// Makes a new folder of the owner alone, named `prefix` and six letters, in `parent`
// (mkdtemp(3)); its path, or "" with errno.
std::string make_temp_folder(const std::string& parent, const std::string& prefix);
// Removes a plain file (a link of a plain file with a second link too: only the name
// goes). Nothing there: TRUE. A link, folder, pipe or device: untouched, FALSE, ELOOP.
bool remove(const std::string& native_path);
// Removes an empty folder, not a link to one.
bool remove_folder(const std::string& native_path);
// Removes a work folder of the program's own with all it holds (a link inside goes as a
// link; nothing behind one is touched). A link, file or device in its place: untouched,
// FALSE, ELOOP. Nothing there: TRUE.
bool remove_tree(const std::string& native_path);
// Removes whatever stands under a name inside one of the program's own work folders, as
// itself: a folder with what it holds, a link as a link, never anything behind one.
bool remove_entry(const std::string& native_path);

// What a refused or failed gate operation tells the user about: no plain file stands
// there; its disk is full; this account or the mount may not write there (it may read);
// this account may not read the file, or may not enter a folder on its way (another
// account's file or folder: 0600, 0000, a 0700 folder of another owner).
enum class Why { NOT_PLAIN, FULL, READ_ONLY, NO_READ, MISSING, OTHER };
// From the errno alone (EACCES and EPERM read as READ_ONLY: no path to look at).
Why why(int err);
// The reason of a gate call on `native_path` that failed with `err`: the one the gate
// found at the failed call when it was this call's (see last_refusal), otherwise from
// the errno, EACCES and EPERM told apart by whether this account may read the file.
Why why(const std::string& native_path, int err);
// For a file the program could not open or make: what stands in the way, found from the
// file and its folder afterwards (a caller that kept no errno): NOT_PLAIN when no plain
// file stands there, NO_READ when this account may not read it or enter its folder,
// READ_ONLY when the folder or mount may not be written (or the file may not be), FULL
// when its file system has no room left, OTHER otherwise.
Why diagnose(const std::string& native_path);

// A refusal as the gate found it at the failed call, before anything could change: the
// path the call was for, the file or folder its reason is about (a held folder that no
// longer was a plain folder, a folder this account may not enter, or the file itself),
// the errno and the reason. Kept per thread, so the text said afterwards is the cause
// the call met, whatever stands under the names by then.
struct Refusal {
    uint64_t serial = 0;  // 0: none; grows with every refusal of the process
    std::string path;
    std::string named;
    bool folder = false;  // `named` is a folder
    int err = 0;
    Why why = Why::OTHER;
    explicit operator bool() const { return serial != 0; }
};
// This thread's last refusal (of the reasons above but MISSING and OTHER).
Refusal last_refusal();
// The refusals of this thread from the object's making on: the last one, or none.
class RefusalsSince {
public:
    RefusalsSince();
    Refusal last() const;

private:
    uint64_t from_;
};
// The bilingual text of a refusal, naming what it is about.
std::string refusal_text(const Refusal& refusal, bool english);

// The bilingual texts of a refusal, naming the file (`english` chooses the language):
// no plain file stands there; its disk is full; this account or the mount may not write
// there; this account may not read the file, or enter the folder. Every refusal of the
// gate's files reads one of them.
std::string not_plain_text(const std::string& native_path, bool english);
std::string full_text(const std::string& native_path, bool english);
std::string read_only_text(const std::string& native_path, bool english);
std::string no_read_text(const std::string& native_path, bool english);
std::string no_read_folder_text(const std::string& native_path, bool english);
// The text for a failure's errno (ELOOP and the like, a full disk, a read-only account
// or mount, a file or folder this account may not read); empty for any other errno. The
// gate's own finding at the failed call when it was this path's.
std::string failure_text(const std::string& native_path, int err, bool english);
// The same for what diagnose() or why() answered.
std::string why_text(const std::string& native_path, Why why, bool english);

// Test seam: when set, every write the gate's streams and made files are asked for
// first calls it; an answer other than 0 fails the operation with that errno (a full
// disk, a read-only mount), so a test can plant the failure. Null in the program.
using FailWatch = int (*)(const char* what, const std::string& native_path);
void set_fail_watch(FailWatch watch);
int planted_failure(const char* what, const std::string& native_path);
// Test seam: when set, called with every refusal as the gate records it (before the
// caller hears of it), so a test can change what stands under the names before the
// caller's text is made. Null in the program.
using RefusalWatch = void (*)(const Refusal& refusal);
void set_refusal_watch(RefusalWatch watch);

}  // namespace ownfile
