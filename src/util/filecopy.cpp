/*
 * Erases, renames and copies files and clears out folders, reporting a failure in a message box
 * or, inside the retrying calls, in a string. Erase and rename have one implementation each, run
 * either directly or by with_retries, which repeats the attempt, feeds a progress view and shows
 * the last message at the end. Copies go through copy_replace, which fills a temporary file beside
 * the target and renames it over. The callers test file_in_use before a target is erased or
 * replaced, because copy_replace and rename_replace do not. The retry interval, the free-space
 * probe and the progress factory are process-wide settings held in globals.
 */
#include "util/filecopy.h"


#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/gui/text_bridge.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/own_file.h"
#include "platform/sys/hostinfo.h"
#include "platform/sys/sharelock.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/callstack.h"
#include "util/system.h"
#include "platform/runtime/text_case.h"

namespace {

// Read by with_retries at each pause, so a change takes effect from the next pause on.
uint32_t g_retry_interval_ms = 500;
// While empty, free_bytes_of asks the system; once set, its answer is used instead, including
// nullopt for an unknown amount.
std::function<std::optional<uint64_t>(const std::string&)> g_free_probe;
RetryProgressFactory g_progress_factory;

// The form in which file names are compared: trailing blanks and ASCII case do not count, so
// "Data.dbf " equals "DATA.DBF".
std::string upper_trim(const std::string& fileName) { return rt::ascii_upper(rt::rtrim(fileName)); }

// Shows the message, or hands it to the caller that collects it.
void report(const OBJECT* owner, const std::string& msg, std::string* collect) {
    // The collector is overwritten, not appended to, so it holds the latest failure only. Nothing
    // is shown in that case, which keeps with_retries quiet between its attempts.
    if (collect) *collect = msg;
    else BOXERROR(owner, msg);
}

std::string erase_message(const std::string& file) {
    if (kv::english())
        return "[VOFErase] Cannot delete file : " + file + " !\r\nStill using by system/accessed by somebody else!" +
               CALLSTACKEX(1);
    return "[VOFErase] Tidak bisa hapus file : " + file + " !\r\nMasih digunakan oleh sistem/diakses oleh orang lain!" +
           CALLSTACKEX(1);
}

// A file that is not there counts as erased, so repeating a successful erase still answers true.
// With `collect` null a failure is shown at once, otherwise it is only stored.
bool erase_impl(const OBJECT* owner, const std::string& file, std::string* collect) {
    if (!VOFILE(file)) return true;
    const std::string n = native_path(file);
    // The in-use test must come first: on a POSIX system removing a file succeeds even while
    // another process has it open, so the system itself would not refuse.
    if (!file_in_use(n) && ownfile::remove(n)) return true;
    report(owner, ownfile::refused(errno) ? OWNFILENOTPLAINTEXT(n) : erase_message(file), collect);
    return false;
}

// "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives ".". The answer is not empty for such
// names, so it can be opened or joined to a file name.
std::string folder_of_native(const std::string& n) {
    const size_t s = n.find_last_of('/');
    if (s == std::string::npos) return ".";
    return s == 0 ? "/" : n.substr(0, s);
}

// Flushes the folder's own entries, since syncing a file does not by itself make its new name last
// through a power loss. This is best effort: a folder that cannot be opened or synced does not
// change the caller's result.
void sync_folder(const std::string& nativeFolder) {
    int d = ownfile::open_folder(nativeFolder);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
}

std::string temp_name_beside(const std::string& nativeTarget) {
    // Seeded once per process; later calls continue the same sequence, so repeated copies to one
    // target get differing names.
    static std::mt19937_64 rng{std::random_device{}()};
    const size_t s = nativeTarget.find_last_of('/');
    const std::string base = s == std::string::npos ? nativeTarget : nativeTarget.substr(s + 1);
    char suffix[24];
    // The mask keeps 32 bits, so the suffix has eight hex digits: 0xBEEF becomes "0000beef", and
    // "/d/A.DBF" yields "/d/.~A.DBF.0000beef.tmp". The folder has to be the target's own, because
    // a rename cannot cross file systems. The leading dot makes native_attribute_bits mark the
    // file as hidden.
    std::snprintf(suffix, sizeof suffix, "%08llx", static_cast<unsigned long long>(rng() & 0xFFFFFFFFull));
    return folder_of_native(nativeTarget) + "/.~" + base + "." + suffix + ".tmp";
}

// Copies the bytes to a new file beside the target and renames it over the
// target. On any failure the temporary file is removed and the target is as it
// was. Returns 0 or the errno.
int copy_replace(const std::string& nsrc, const std::string& ntgt) {
    int in = ownfile::open(nsrc, O_RDONLY);
    if (in < 0) return errno;
    struct stat st{};
    if (::fstat(in, &st) != 0) {
        // errno is saved before close, which may overwrite it.
        int e = errno;
        ::close(in);
        return e;
    }
    const std::string tmp = temp_name_beside(ntgt);
    // O_EXCL makes the open fail when the name already exists, instead of writing into that file.
    // The mode is the source's permission bits plus read and write for the owner: a 0444 source
    // asks for 0644, before the umask applies.
    int out = ownfile::open(tmp, O_WRONLY | O_CREAT | O_EXCL, (st.st_mode & 0777) | 0600);
    if (out < 0) {
        int e = errno;
        ::close(in);
        return e;
    }
    int err = 0;
    char buf[1 << 16];
    for (;;) {
        ssize_t r = ::read(in, buf, sizeof buf);
        if (r < 0) {
            // A call interrupted by a signal has moved no data and is simply repeated.
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        if (r == 0) break;
        // write may take fewer bytes than offered: of 65536 bytes read, a first write of 40000
        // leaves `off` at 40000 and the next one offers the remaining 25536.
        for (ssize_t off = 0; off < r;) {
            ssize_t w = ::write(out, buf + off, static_cast<size_t>(r - off));
            if (w < 0) {
                if (errno == EINTR) continue;
                err = errno;
                break;
            }
            off += w;
        }
        // The break above leaves only the inner loop; this one ends the reading as well.
        if (err) break;
    }
    // The data has to reach the disk before the rename, or a power loss could leave the target's
    // name on an incomplete file.
    if (!err && ::fsync(out) != 0) err = errno;
    // Done after the last write, which would move the modification time again. The result is not
    // looked at, so a copy whose times could not be set still counts as made.
    if (!err) {
        // Keep the source's times, as a Windows file copy does: a copied table keeps its date.
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
    }
    // close runs after an error too, but its own failure is recorded only when nothing failed
    // before, so the first cause is the one returned.
    if (::close(out) != 0 && !err) err = errno;
    ::close(in);
    // This is the step that touches the target; a failure before it costs only the temporary file.
    if (!err && !ownfile::rename(tmp, ntgt)) err = errno;
    if (err) {
        ownfile::remove(tmp);
        return err;
    }
    sync_folder(folder_of_native(ntgt));
    return 0;
}

// Rename that replaces its target in one step; across file systems a copy
// beside the target replaces it and the source is removed afterwards.
int rename_replace(const std::string& nsrc, const std::string& ntgt) {
    if (ownfile::rename(nsrc, ntgt)) {
        sync_folder(folder_of_native(ntgt));
        return 0;
    }
    // Only a move across file systems falls back to copying; any other cause goes back to the
    // caller as its errno.
    if (errno != EXDEV) return errno;
    int e = copy_replace(nsrc, ntgt);
    if (e) return e;
    // The source is removed only once the copy has replaced the target, so a failed copy leaves
    // both files as they were.
    ownfile::remove(nsrc);
    return 0;
}

// A missing source, a name that is not a plain file and a busy target each give a text. A busy
// source or a failed rename gives only false, so VOFRENAMEEX repeats those attempts too but has no
// message to show for them.
bool rename_impl(const OBJECT* owner, const std::string& source, const std::string& target,
                 std::string* collect) {
    if (!VOFILE(source)) {
        report(owner, "[VOFRename] Missing source file : " + source + " !" + CALLSTACKEX(1), collect);
        return false;
    }
    const std::string nsrc = native_path(source);
    const std::string ntgt = native_path(target);
    // Nothing is renamed from or over what is not a plain file (a link, a folder).
    for (const std::string& n : {nsrc, ntgt})
        if (!ownfile::plain_name_or_absent(n)) {
            report(owner, OWNFILENOTPLAINTEXT(n), collect);
            return false;
        }
    // A target in use by another open is not replaced under it.
    if (VOFILE(target) && file_in_use(ntgt)) {
        report(owner, erase_message(target), collect);
        return false;
    }
    if (file_in_use(nsrc)) return false;
    return rename_replace(nsrc, ntgt) == 0;
}

// The default progress box: frameless, modeless, one read-only text.
class QtRetryProgress : public RetryProgressView {
public:
    explicit QtRetryProgress(const OBJECT* owner) {
        // Widgets need a QApplication. Without one dialog_ stays null, and setText and close do
        // nothing.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        dialog_ = new QDialog(kv::box_parent(owner), Qt::Dialog | Qt::FramelessWindowHint);
        // Closing the box also deletes it, whether the user or the code closes it, which is why
        // dialog_ is a QPointer.
        dialog_->setAttribute(Qt::WA_DeleteOnClose);
        dialog_->setModal(false);
        auto* layout = new QVBoxLayout(dialog_);
        edit_ = new QPlainTextEdit(dialog_);
        edit_->setReadOnly(true);
        layout->addWidget(edit_);
        dialog_->resize(320, 110);
        dialog_->show();
    }
    ~QtRetryProgress() override { close(); }
    void setText(const std::string& text) override {
        if (!dialog_) return;
        std::string t = text;
        // The progress texts part their lines with CR LF; only the LF is kept as the line break.
        t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
        edit_->setPlainText(kvgui::qs(t));
    }
    void close() override {
        // The pointer is cleared at once, so a second call has no effect, as when with_retries
        // closes the view and the destructor follows.
        if (dialog_) dialog_->close();
        dialog_ = nullptr;
    }

private:
    // Becomes null by itself when Qt deletes the dialog, so testing it is enough before each use.
    QPointer<QDialog> dialog_;
    // A child of the dialog and destroyed with it, so it may be used only after dialog_ has been
    // tested.
    QPlainTextEdit* edit_ = nullptr;
};

// An installed factory may return null; with_retries then goes on without a view.
std::unique_ptr<RetryProgressView> make_progress(const OBJECT* owner) {
    if (g_progress_factory) return g_progress_factory(owner);
    return std::make_unique<QtRetryProgress>(owner);
}

// The bounded retry protocol shared by erase and rename.
bool with_retries(const OBJECT* owner, uint16_t tries, const std::function<bool(std::string&)>& attempt,
                  const std::function<std::string(unsigned)>& progressText) {
    // Zero tries still means one attempt. With 3 tries and the default interval there are three
    // attempts and two pauses of 500 ms.
    const unsigned limit = std::max<unsigned>(tries, 1);
    std::unique_ptr<RetryProgressView> view;
    for (unsigned counter = 1;; ++counter) {
        // Fresh for each attempt, so the closing box tells why the last one failed and not an
        // earlier one.
        std::string msg;
        if (attempt(msg)) {
            if (view) view->close();
            return true;
        }
        if (!view) view = make_progress(owner);
        if (view) view->setText(progressText(counter));
        // Tested before the pause, so the last attempt is not followed by a wait and a program
        // that is ending does not stay in the loop.
        if (counter >= limit || program_end_requested()) {
            if (view) view->close();
            if (!msg.empty()) BOXERROR(owner, msg);
            return false;
        }
        DELAY(g_retry_interval_ms);
    }
}

// nullopt means the amount is unknown; VOFCOPY then skips its test in advance.
std::optional<uint64_t> free_bytes_of(const std::string& nativeFolder) {
    if (g_free_probe) return g_free_probe(nativeFolder);
    return hostinfo::free_bytes(nativeFolder);
}

// Serves the disk-space message only. "d:\X.DBF" gives "D"; a target without a drive takes the
// letter windows_path gives the current folder, or "Z" when that folder cannot be read.
std::string drive_letter_of(const std::string& target) {
    if (!target.empty() && std::isalpha(static_cast<unsigned char>(target[0])) && target.size() > 1 &&
        target[1] == ':')
        return std::string(1, rt::ascii_upper_char(target[0]));
    char cwd[PATH_MAX];
    std::string w = ::getcwd(cwd, sizeof cwd) ? windows_path(cwd) : std::string("Z:");
    return std::string(1, rt::ascii_upper_char(w[0]));
}

}  // namespace

void set_retry_progress_factory(RetryProgressFactory factory) { g_progress_factory = std::move(factory); }

namespace filecopy_testing {
void set_retry_interval_ms(uint32_t ms) { g_retry_interval_ms = ms; }
void set_free_bytes_probe(std::function<std::optional<uint64_t>(const std::string&)> probe) {
    g_free_probe = std::move(probe);
}
}  // namespace filecopy_testing

// ---------------------------------------------------------------------------

bool VOFERASE(const OBJECT* owner, const std::string& file) { return erase_impl(owner, file, nullptr); }

bool VOFERASEEX(const OBJECT* owner, const std::string& file, uint16_t tries) {
    return with_retries(
        owner, tries, [&](std::string& msg) { return erase_impl(owner, file, &msg); },
        [&](unsigned n) {
            return "VOFEraseEx Trying Delete File : \r\n" + file + "\r\nTrying: " + std::to_string(n) +
                   " Time(s) !";
        });
}

bool VOFRENAME(const OBJECT* owner, const std::string& source, const std::string& target) {
    return rename_impl(owner, source, target, nullptr);
}

bool VOFRENAMEEX(const OBJECT* owner, const std::string& source, const std::string& target,
                 uint16_t tries) {
    return with_retries(
        owner, tries, [&](std::string& msg) { return rename_impl(owner, source, target, &msg); },
        [&](unsigned n) {
            return "VOFRenameEx Trying Rename File : \r\n" + source + " to \r\n" + target + "\r\nTrying: " +
                   std::to_string(n) + " Time(s) !";
        });
}

bool VOFERASEALL(const OBJECT* owner, const std::string& folder) {
    return VOFERASEALL2(owner, folder, {});
}

// Stops at the first file that cannot be erased and leaves the later ones in place; VOFERASE has
// shown the reason by then. `keep` holds bare file names without a folder.
bool VOFERASEALL2(const OBJECT* owner, const std::string& folder, const std::vector<std::string>& keep) {
    const std::string dir = VORETFULLPATH(folder);
    std::vector<std::string> keepUpper;
    for (const auto& k : keep) keepUpper.push_back(upper_trim(k));
    for (const std::string& name : VODIRLIST(dir + "*.*", 1)) {
        if (std::find(keepUpper.begin(), keepUpper.end(), upper_trim(name)) != keepUpper.end()) continue;
        if (!VOFERASE(owner, dir + name)) return false;
    }
    return true;
}

bool VODIRREMOVE(const OBJECT* owner, const std::string& folder) {
    // A folder that is not there counts as removed.
    if (!DIREXIST(folder)) return true;
    const std::string dir = VORETFULLPATH(folder);
    for (const std::string& name : VODIRLIST(dir + "*.*", 1))
        if (!VOFERASE(owner, dir + name)) return false;
    // The separators at the end are taken off for the system call and for the message alike.
    std::string bare = folder;
    while (!bare.empty() && (bare.back() == '\\' || bare.back() == '/')) bare.pop_back();
    const std::string n = native_path(bare);
    if (!ownfile::remove_folder(n)) {
        BOXERROR(owner, "[VODirRemove] Failed remove directory " + bare + " !" + CALLSTACKEX(1));
        return false;
    }
    return true;
}

bool VOFCOPY(const OBJECT* owner, const std::string& source, const std::string& target, bool shell,
             bool ask) {
    (void)shell;
    if (!VOFILE(source)) {
        BOXERROR(owner, "[VOFCopy] File source missing : " + source + " !" + CALLSTACKEX(1));
        return false;
    }
    // Taken once, before the question, and used again for the in-use test and for the bytes the
    // old target gives back.
    const bool targetExists = VOFILE(target);
    if (targetExists && ask) {
        const bool yes = kv::english()
            ? BOXASK(owner, "Overwrite ?",
                     "Same file name found in the destination folder !\r\n" + target + "\r\nOverwrite it ?", 2)
            : BOXASK(owner, "Timpa ?",
                     "Sistem menemukan file yang sama pada folder tujuan !\r\n" + target +
                         "\r\nTimpa file tersebut ?",
                     2);
        if (!yes) return false;
    }
    const std::string nsrc = native_path(source);
    const std::string ntgt = native_path(target);
    // A target another open still uses is not replaced under it.
    if (targetExists && file_in_use(ntgt)) {
        BOXERROR(owner, erase_message(target));
        return false;
    }
    // Free space first, counting what the old target gives back.
    struct stat st{};
    const uint64_t size = ::stat(nsrc.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
    uint64_t freed = 0;
    struct stat ts{};
    if (targetExists && ::stat(ntgt.c_str(), &ts) == 0) freed = static_cast<uint64_t>(ts.st_size);
    const std::optional<uint64_t> freeNow = free_bytes_of(folder_of_native(ntgt));
    const std::string drive = drive_letter_of(target);
    // Amounts are whole kilobytes rounded down: 1535 bytes show as 1 KB.
    auto spaceMessage = [&](uint64_t available) {
        return "[VOFCopy] Disk Space (Drive: " + drive + ") is not enough !\r\nSpace Left: " +
               std::to_string(available / 1024) + " KB\r\nSpace Required: " + std::to_string(size / 1024) + " KB";
    };
    // An exact fit is refused: 600 bytes free plus 400 from the old target do not admit a source
    // of 1000. When the free space is unknown the test is skipped, and a full disk shows up as an
    // error of the copy.
    if (freeNow && *freeNow + freed <= size) {
        BOXERROR(owner, spaceMessage(*freeNow + freed));
        return false;
    }
    const int err = copy_replace(nsrc, ntgt);
    if (err == ENOSPC || err == EDQUOT) {
        // The space is measured again, after copy_replace has removed its temporary file; an
        // unknown amount shows as 0 KB.
        BOXERROR(owner, spaceMessage(free_bytes_of(folder_of_native(ntgt)).value_or(0)));
        return false;
    }
    if (err) {
        BOXERROR(owner, "[VOFCopy] Cannot copy file : " + source + " to " + target + " ! (" +
                            std::string(std::strerror(err)) + ")" + CALLSTACKEX(1));
        return false;
    }
    return true;
}

bool VOFCOPYALL(const OBJECT* owner, const std::string& sourceFolder, const std::string& targetFolder,
                const std::string& mask) {
    const std::string src = VORETFULLPATH(sourceFolder);
    const std::string tgt = VORETFULLPATH(targetFolder);
    bool ok = true;
    // The wide attribute mask also admits folders and the two dot entries, so both have to be
    // skipped here. Existing targets are replaced without a question, since `ask` is passed as
    // false.
    for (const DirEntry& e : VODIR(src + mask, 0xFFFF)) {
        if (e.name == "." || e.name == "..") continue;
        if (e.attributeBits & fattr::DIRECTORY) continue;
        if (!VOFCOPY(owner, src + e.name, tgt + VOFILEDISPLAYNAME(src + e.name), true, false)) ok = false;
    }
    return ok;
}

// The quiet way to copy: no box, no question and no free-space test, only false on failure. An
// existing target is replaced unless it is in use.
bool VOSHCOPY(const std::string& source, const std::string& target, bool severalTargets) {
    (void)severalTargets;
    if (!VOFILE(source)) return false;
    const std::string ntgt = native_path(target);
    if (VOFILE(target) && file_in_use(ntgt)) return false;
    return copy_replace(native_path(source), ntgt) == 0;
}

bool VOSHCOPY2(const std::string& sourceFolder, const std::string& targetFolder,
               const std::vector<std::string>& sourceNames, const std::vector<std::string>& targetNames) {
    const std::string src = VORETFULLPATH(sourceFolder);
    const std::string tgt = VORETFULLPATH(targetFolder);
    // Names are paired by position. With three sources and two targets the first two pairs are
    // still copied, but the answer is false.
    bool ok = sourceNames.size() == targetNames.size();
    const size_t n = std::min(sourceNames.size(), targetNames.size());
    for (size_t i = 0; i < n; ++i)
        if (!VOSHCOPY(src + sourceNames[i], tgt + targetNames[i], true)) ok = false;
    return ok;
}
