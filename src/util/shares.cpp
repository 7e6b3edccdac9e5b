#include "util/shares.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <map>
#include <utility>
#include <vector>

#include "platform/runtime/text_case.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/registry.h"
#include "util/system.h"

namespace shares {
namespace {

constexpr const char* kShareMapKey = "Software\\Kavrel\\ShareMapping";

std::string g_mount_table;
std::string g_gvfs_folder;
// Letters the program mapped: letter -> "\\SERVER\SHARE".
std::map<char, std::string>& program_letters() {
    static std::map<char, std::string> letters;
    return letters;
}

std::string share_key(const std::string& server, const std::string& share) {
    return "\\\\" + rt::upper(server) + "\\" + rt::upper(share);
}

// The mount table's escapes (\040 for a blank and so on).
std::string unescape_mount_field(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3') {
            const int v = (s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0');
            out.push_back(static_cast<char>(v));
            i += 3;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

struct MountEntry {
    std::string server;  // upper case
    std::string share;   // upper case
    std::string point;
};

std::vector<MountEntry> smb_mounts() {
    std::vector<MountEntry> out;
    QFile f(QString::fromStdString(g_mount_table.empty() ? std::string("/proc/self/mounts") : g_mount_table));
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 3) continue;
        const std::string type = parts[2].toStdString();
        if (type != "cifs" && type != "smb3" && type != "smbfs") continue;
        // Source "//server/share" (or with backslashes).
        std::string source = unescape_mount_field(parts[0].toStdString());
        for (char& c : source)
            if (c == '\\') c = '/';
        if (source.rfind("//", 0) != 0) continue;
        const std::string body = source.substr(2);
        const size_t slash = body.find('/');
        if (slash == std::string::npos) continue;
        std::string shareName = body.substr(slash + 1);
        while (!shareName.empty() && shareName.back() == '/') shareName.pop_back();
        if (shareName.find('/') != std::string::npos) shareName = shareName.substr(0, shareName.find('/'));
        out.push_back({rt::upper(body.substr(0, slash)), rt::upper(shareName),
                       unescape_mount_field(parts[1].toStdString())});
    }
    return out;
}

std::vector<MountEntry> gvfs_mounts() {
    std::vector<MountEntry> out;
    std::string folder = g_gvfs_folder;
    if (folder.empty()) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (runtime.isEmpty()) return out;
        folder = (runtime + "/gvfs").toStdString();
    }
    const QDir dir(QString::fromStdString(folder));
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // smb-share:server=srv,share=data[,user=...]
        if (!name.startsWith("smb-share:")) continue;
        std::string server, share;
        for (const QString& kv : name.mid(10).split(',')) {
            const qsizetype eq = kv.indexOf('=');
            if (eq < 0) continue;
            const std::string value = QByteArray::fromPercentEncoding(kv.mid(eq + 1).toUtf8()).toStdString();
            if (kv.left(eq) == "server") server = value;
            else if (kv.left(eq) == "share") share = value;
        }
        if (!server.empty() && !share.empty())
            out.push_back({rt::upper(server), rt::upper(share), dir.filePath(name).toStdString()});
    }
    return out;
}

}  // namespace

std::string unc_of_native(const std::string& nativeFolder) {
    std::string folder = nativeFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const MountEntry* best = nullptr;
    std::vector<MountEntry> mounts = smb_mounts();
    for (MountEntry& m : gvfs_mounts()) mounts.push_back(std::move(m));
    for (MountEntry& m : mounts) {
        while (m.point.size() > 1 && m.point.back() == '/') m.point.pop_back();
        const bool below = folder == m.point || folder.rfind(m.point + "/", 0) == 0;
        if (below && (!best || m.point.size() > best->point.size())) best = &m;
    }
    if (!best) return {};
    std::string rest = folder.substr(best->point.size());
    for (char& c : rest)
        if (c == '/') c = '\\';
    return "\\\\" + best->server + "\\" + best->share + rest;
}

UncFolder parse_unc(const std::string& folder) {
    UncFolder u;
    if (folder.size() < 3 || folder[0] != '\\' || folder[1] != '\\') return u;
    const std::string body = folder.substr(2);
    const size_t s1 = body.find('\\');
    u.server = rt::upper(body.substr(0, s1));
    if (u.server.empty()) return u;
    if (s1 != std::string::npos) {
        const std::string after = body.substr(s1 + 1);
        const size_t s2 = after.find('\\');
        u.share = rt::upper(after.substr(0, s2));
        if (s2 != std::string::npos) u.rest = after.substr(s2 + 1);
    }
    while (!u.rest.empty() && u.rest.back() == '\\') u.rest.pop_back();
    u.ok = !u.share.empty();
    return u;
}

std::string user_mapping(const std::string& share) {
    CLASS_HKCU reg;
    return reg.GETSTRING(kShareMapKey, rt::upper(share));
}

void set_user_mapping(const std::string& share, const std::string& nativeFolder) {
    CLASS_HKCU reg;
    if (nativeFolder.empty()) reg.DELETEVALUE(kShareMapKey, rt::upper(share));
    else reg.WRITESTRING(kShareMapKey, rt::upper(share), nativeFolder);
}

void set_mount_table_file(const std::string& nativePath) { g_mount_table = nativePath; }
void set_gvfs_folder(const std::string& nativeFolder) { g_gvfs_folder = nativeFolder; }

Resolution resolve(const std::string& server, const std::string& share) {
    Resolution r;
    const std::string srv = rt::upper(server), shr = rt::upper(share);
    std::string mapped = user_mapping(share_key(srv, shr));
    while (mapped.size() > 1 && mapped.back() == '/') mapped.pop_back();
    if (!mapped.empty() && QDir(QString::fromStdString(mapped)).exists()) {
        r.found = Found::Mounted;
        r.mountPoint = mapped;
        return r;
    }
    bool serverSeen = false;
    for (const auto& list : {smb_mounts(), gvfs_mounts()}) {
        for (const MountEntry& m : list) {
            if (m.server != srv) continue;
            serverSeen = true;
            if (m.share == shr) {
                r.found = Found::Mounted;
                r.mountPoint = m.point;
                while (r.mountPoint.size() > 1 && r.mountPoint.back() == '/') r.mountPoint.pop_back();
                return r;
            }
        }
    }
    r.found = serverSeen ? Found::ServerOnly : Found::Nothing;
    return r;
}

char drive_letter(const std::string& drive) {
    if (drive.empty()) return 0;
    const char c = rt::ascii_upper_char(drive[0]);
    return c >= 'A' && c <= 'Z' ? c : 0;
}

bool letter_free_for(char letter, const std::string& server, const std::string& share) {
    letter = rt::ascii_upper_char(letter);
    if (kv::drive_root(letter).empty()) return true;
    const auto it = program_letters().find(letter);
    return it != program_letters().end() && it->second == share_key(server, share);
}

void map_letter(char letter, const std::string& server, const std::string& share, const std::string& nativeRoot) {
    letter = rt::ascii_upper_char(letter);
    kv::set_drive_root(letter, nativeRoot);
    program_letters()[letter] = share_key(server, share);
}

void forget_program_mappings() {
    for (const auto& [letter, share] : program_letters()) kv::set_drive_root(letter, "");
    program_letters().clear();
}

std::string native_below(const std::string& mountPoint, const std::string& rest) {
    std::string at = mountPoint;
    size_t start = 0;
    while (start <= rest.size()) {
        const size_t sep = rest.find_first_of("\\/", start);
        const std::string part = rest.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
        if (!part.empty()) {
            // The components below the mount keep the spelling found on disk.
            const std::string found = kv::find_entry_nocase(at, part);
            at += "/" + (found.empty() ? part : found);
        }
        if (sep == std::string::npos) break;
        start = sep + 1;
    }
    return at;
}

std::string drive_in_use_text(const std::string& drive) {
    return "Drive Mapping " + drive +
           " sudah ada [Sudah Ada Yang Mapping], mohon ganti ke drive letter yang lain atau disconnect dulu Mapping "
           "yang lama (" +
           drive + " !";
}

}  // namespace shares

std::string CURRENTDIREX(const std::string& folderIn, const std::string& drive, bool quiet) {
    std::string folder = folderIn;
    if (folder.rfind("\\\\", 0) == 0) {
        folder = rt::upper(folder);
        const shares::UncFolder first = shares::parse_unc(folder);
        while (!folder.empty() && folder.back() == '\\') folder.pop_back();
        if (!first.server.empty()) {
            const std::string on = " ON " + first.server;
            for (size_t p; (p = folder.find(on)) != std::string::npos;) folder.erase(p, on.size());
        }
        folder = rt::rtrim(folder);
        const shares::UncFolder unc = shares::parse_unc(folder);
        const char letter = shares::drive_letter(drive);
        std::string message;
        std::string mapped;
        if (!unc.ok) {
            message = "Bad Network address !\r\n" + folder;
        } else {
            const shares::Resolution r = shares::resolve(unc.server, unc.share);
            if (r.found == shares::Found::Nothing) message = "No Network Connection found !\r\n" + folder;
            else if (r.found == shares::Found::ServerOnly) message = "Bad Network address !\r\n" + folder;
            else if (!letter) message = "Error: Mapping Network Drive - ERROR_BAD_DEVICE !\r\n" + folder;
            else if (!shares::letter_free_for(letter, unc.server, unc.share))
                message = shares::drive_in_use_text(std::string(1, letter) + ":");
            else {
                const std::string root = shares::native_below(r.mountPoint, unc.rest);
                const bool already = !kv::drive_root(letter).empty();
                shares::map_letter(letter, unc.server, unc.share, root);
                if (!already) NETNEEDCLOSESET(std::string(1, letter) + ":");
                mapped = std::string(1, letter) + ":\\";
            }
        }
        if (!message.empty()) {
            if (!quiet) BOXERROR(nullptr, message);
            return folder + "\\";
        }
        return mapped;
    }
    if (folder.empty() || folder.back() != '\\') folder += "\\";
    return folder;
}
