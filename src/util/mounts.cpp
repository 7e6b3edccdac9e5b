/*
 * Finds the mount a folder lies on and judges from its type and options whether byte-range locks
 * reach other computers. mount_of_folder reads the table through read_table and parse_mountinfo
 * and picks the entry with mount_of. The caller hands that Mount to judge, and both results to
 * local_locks_text, which builds the user's message with describe. The one piece of shared state
 * is the name of the table file, guarded by a mutex; everything else works on values passed in.
 */
#include "util/mounts.h"

#include <fstream>
#include <mutex>
#include <sstream>

namespace mounts {

namespace {

std::mutex g_fileGuard;
std::string g_file;  // empty: /proc/self/mountinfo

// The kernel writes a blank, a tab, a line feed and a backslash in a path as \040,
// \011, \012 and \134.
std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A first digit of at most 3 keeps the value within one byte (\377 is 255). A backslash
        // without three fitting digits after it is copied as it stands.
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' &&
            s[i + 2] >= '0' && s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
            // For \040 this gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
            out += char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            // Skipping the digits means decoded text is never decoded again: \134040 becomes a
            // backslash followed by 040, not a blank.
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The options as a list (a value after '=' kept with its name).
std::vector<std::string> option_list(const std::string& options) {
    std::vector<std::string> out;
    size_t from = 0;
    // The test lets from equal the size, where substr still gives an empty text, so a trailing
    // comma ends the loop quietly. Empty pieces are dropped: "rw,,nobrl" gives "rw" and "nobrl".
    while (from <= options.size()) {
        const size_t comma = options.find(',', from);
        const std::string o = options.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (!o.empty()) out.push_back(o);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return out;
}

bool has_option(const std::string& options, const std::string& name) {
    // Whole options are compared, so "nolock" is not found inside a longer option that merely
    // contains it.
    for (const std::string& o : option_list(options))
        if (o == name) return true;
    return false;
}

std::string option_value(const std::string& options, const std::string& name) {
    // The last occurrence wins: "local_lock=none,local_lock=all" gives "all". The result is empty
    // both when the option is absent and when nothing follows the "=".
    std::string value;
    for (const std::string& o : option_list(options))
        if (o.rfind(name + "=", 0) == 0) value = o.substr(name.size() + 1);
    return value;
}

bool starts_with(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

}  // namespace

std::vector<Mount> parse_mountinfo(const std::string& text) {
    std::vector<Mount> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // id parent major:minor root point options [optional fields...] - fstype source super-options
        const std::vector<std::string> w = words(line);
        size_t dash = 0;
        // The first six words are fixed and the number of optional fields after them varies, so
        // the type can only be located from the "-". Starting at 6 also leaves 0 free to mean that
        // no "-" was found.
        for (size_t i = 6; i < w.size(); ++i)
            if (w[i] == "-") {
                dash = i;
                break;
            }
        // A line without the separator, or with no type after it, is skipped; a missing source or
        // missing super-options is accepted and left empty.
        if (w.size() < 7 || dash == 0 || dash + 1 >= w.size()) continue;
        Mount m;
        m.point = unescape(w[4]);
        m.fstype = w[dash + 1];
        m.source = dash + 2 < w.size() ? unescape(w[dash + 2]) : std::string();
        const std::string super = dash + 3 < w.size() ? w[dash + 3] : std::string();
        // Both option groups are joined because judge looks for lock options without caring which
        // group holds them: "rw,relatime" and "rw,nobrl" become "rw,relatime,rw,nobrl".
        m.options = w[5] + (super.empty() ? "" : "," + super);
        out.push_back(std::move(m));
    }
    return out;
}

const Mount* mount_of(const std::vector<Mount>& table, const std::string& nativePath) {
    const Mount* best = nullptr;
    for (const Mount& m : table) {
        const std::string& p = m.point;
        // The slash after the prefix keeps neighbours apart: "/mnt/data" holds "/mnt/data/2024"
        // but not "/mnt/database". The root needs its own case, since its point already ends with
        // the slash.
        const bool holds = p == "/" || nativePath == p ||
                           (starts_with(nativePath, p) && nativePath.size() > p.size() && nativePath[p.size()] == '/');
        // With >= a later mount on the same point replaces the earlier one that it covers. The
        // result points into the caller's table and is valid only as long as that table is
        // unchanged.
        if (holds && (!best || p.size() >= best->point.size())) best = &m;
    }
    return best;
}

Judgement judge(const Mount& m) {
    // Starts as Reaches with empty reasons; only the local helper below switches to LocalOnly, and
    // it fills in every text at once so that a message is never half built.
    Judgement j;
    const std::string& t = m.fstype;
    auto local = [&](std::string kind, std::string whyE, std::string whyI, std::string changeE, std::string changeI) {
        j.reach = Reach::LocalOnly;
        j.kind = std::move(kind);
        j.whyEnglish = std::move(whyE);
        j.whyIndonesian = std::move(whyI);
        j.changeEnglish = std::move(changeE);
        j.changeIndonesian = std::move(changeI);
    };
    const std::string cifsChange =
        "mount the share with the system's CIFS client (mount -t cifs //server/share /mount/point -o "
        "vers=3.0,cache=none,...) without the option \"nobrl\"";
    const std::string cifsChangeI =
        "mount share dengan klien CIFS sistem (mount -t cifs //server/share /titik/mount -o vers=3.0,cache=none,...) "
        "tanpa opsi \"nobrl\"";
    // The order of the tests matters: the named FUSE types have to come before the general "fuse."
    // branch, which would otherwise catch them and give the wrong reason or verdict.
    if (t == "fuse.gvfsd-fuse" || m.source == "gvfsd-fuse") {
        local("a desktop (gvfs) mount", "the desktop's file manager mount (gvfs) does not pass byte-range locks to the server",
              "mount desktop (gvfs) dari file manager tidak meneruskan kunci byte-range ke server", cifsChange,
              cifsChangeI);
    } else if (t == "fuse.sshfs" || t == "fuse.sshfs-fuse") {
        local("sshfs", "sshfs keeps byte-range locks on this computer", "sshfs menyimpan kunci byte-range di komputer ini",
              "share the folder from its server over SMB (Samba) or NFS with locking, and mount that",
              "bagikan folder dari servernya lewat SMB (Samba) atau NFS dengan penguncian, lalu mount itu");
    } else if (t == "fuse.glusterfs" || t == "fuse.ceph-fuse" || t == "fuse.ceph") {
        // Dropping the five characters of "fuse." leaves "glusterfs" or "ceph" as the kind; the
        // reach stays Reaches.
        j.kind = t.substr(5);  // these pass byte-range locks to their servers
    } else if (t == "fuse" || t == "fuseblk" || starts_with(t, "fuse.")) {
        // Bare "fuse" and "fuseblk" have no subtype to show; "fuse.abc" is named "FUSE (abc)".
        const std::string name = t == "fuse" || t == "fuseblk" ? std::string("FUSE") : "FUSE (" + t.substr(5) + ")";
        local(name + " file system",
              "a FUSE file system keeps byte-range locks on this computer unless it passes them on, and this one is "
              "not known to",
              "sistem file FUSE menyimpan kunci byte-range di komputer ini kecuali ia meneruskannya, dan yang ini tidak "
              "diketahui meneruskannya",
              "put the data folder on a local disk, or on a share mounted over SMB (Samba) or NFS with locking",
              "letakkan folder data di disk lokal, atau di share yang di-mount lewat SMB (Samba) atau NFS dengan "
              "penguncian");
    } else if (t == "cifs" || t == "smb3" || t == "smbfs") {
        // Stands when locks reach the server; with "nobrl" the helper sets the kind again along
        // with the reasons.
        j.kind = "CIFS";
        if (has_option(m.options, "nobrl"))
            local("CIFS", "the share is mounted with \"nobrl\": byte-range locks are not sent to the server",
                  "share di-mount dengan \"nobrl\": kunci byte-range tidak dikirim ke server", cifsChange, cifsChangeI);
    } else if (starts_with(t, "nfs")) {
        j.kind = "NFS";
        const std::string ll = option_value(m.options, "local_lock");
        // "local_lock=flock" does not count, since it keeps only flock locks local and byte-range
        // locks still go to the server. When "nolock" is present as well, the message names it
        // instead of local_lock.
        if (has_option(m.options, "nolock") || ll == "all" || ll == "posix")
            local("NFS",
                  has_option(m.options, "nolock") ? "the share is mounted with \"nolock\": locks stay on this computer"
                                                  : "the share is mounted with \"local_lock=" + ll +
                                                        "\": byte-range locks stay on this computer",
                  has_option(m.options, "nolock") ? "share di-mount dengan \"nolock\": kunci tetap di komputer ini"
                                                  : "share di-mount dengan \"local_lock=" + ll +
                                                        "\": kunci byte-range tetap di komputer ini",
                  "mount it without \"nolock\" and with \"local_lock=none\" (NFS 3 needs the lock service, rpc.statd, "
                  "running; NFS 4 carries locks itself)",
                  "mount tanpa \"nolock\" dan dengan \"local_lock=none\" (NFS 3 memerlukan layanan kunci, rpc.statd; "
                  "NFS 4 membawa kunci sendiri)");
    } else {
        // An empty type, as in the empty Mount of mount_of_folder, gives plain "a local disk";
        // "ext4" gives "a local disk (ext4)".
        j.kind = t.empty() ? std::string("a local disk") : "a local disk (" + t + ")";
    }
    return j;
}

void set_mountinfo_file(const std::string& nativePath) {
    std::lock_guard<std::mutex> g(g_fileGuard);
    g_file = nativePath;
}

std::vector<Mount> read_table() {
    std::string file;
    {
        // The lock covers only the copying of the name, so reading the file does not hold up
        // set_mountinfo_file.
        std::lock_guard<std::mutex> g(g_fileGuard);
        file = g_file.empty() ? std::string("/proc/self/mountinfo") : g_file;
    }
    // A file that cannot be opened gives an empty text and so an empty table, not an exception.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return parse_mountinfo(text.str());
}

Mount mount_of_folder(const std::string& nativeFolder) {
    const std::vector<Mount> table = read_table();
    // Trailing slashes are cut so that "/srv/books/" equals the mount point "/srv/books"; a lone
    // "/" is kept.
    std::string path = nativeFolder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Returns a copy, because the table that the pointer refers to ends with this function.
    if (const Mount* m = mount_of(table, path)) return *m;
    return {};
}

std::string describe(const Mount& m, const Judgement& j) {
    // Gives, for example, "CIFS (cifs //server/share, options rw,nobrl)". An empty type shows as
    // "?", empty options as "-", and an empty source is left out with its blank.
    return j.kind + " (" + (m.fstype.empty() ? std::string("?") : m.fstype) +
           (m.source.empty() ? std::string() : " " + m.source) + ", options " +
           (m.options.empty() ? std::string("-") : m.options) + ")";
}

std::string local_locks_text(const std::string& nativeFolder, const Mount& m, const Judgement& j, bool english) {
    // An empty result tells the caller that there is nothing to say; the reason and change texts
    // used below are filled only for LocalOnly.
    if (j.reach != Reach::LocalOnly) return {};
    const std::string what = describe(m, j);
    if (english)
        return "The data folder \"" + nativeFolder + "\" lies on " + what + ": " + j.whyEnglish +
               ".\r\nWorkstations on other computers that use this folder do not see this workstation's locks, so "
               "they could write the books over each other.\r\nTo share the folder between computers, " +
               j.changeEnglish +
               ".\r\nThis workstation may work here alone: another computer that opens the data set while it is in "
               "is refused.";
    return "Folder data \"" + nativeFolder + "\" berada di " + what + ": " + j.whyIndonesian +
           ".\r\nWorkstation di komputer lain yang memakai folder ini tidak melihat kunci workstation ini, sehingga "
           "mereka dapat saling menimpa pembukuan.\r\nAgar folder dapat dipakai bersama antar komputer, " +
           j.changeIndonesian +
           ".\r\nWorkstation ini boleh bekerja di sini sendirian: komputer lain yang membuka data ini selama workstation "
           "ini masuk akan ditolak.";
}

}  // namespace mounts
