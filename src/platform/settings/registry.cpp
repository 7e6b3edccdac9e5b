#include "platform/settings/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/cp1252.h"
#include "platform/runtime/lock_wait.h"

namespace winreg {
namespace {

std::string g_file;

// Every key holds this entry, whose value is the key's name as first spelt; never a
// stored name, as every '%' of a name is written as "%25".
const QString kKeyMarker = QStringLiteral("%key");
// The unnamed (default) value of a key.
const QString kDefaultValue = QStringLiteral("%default");

QString decode_bytes(const std::string& bytes) {
    const std::u16string u = cp1252::to_utf16(bytes);
    return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

std::string encode_bytes(const QString& s) {
    return cp1252::from_utf16(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()),
                                                  size_t(s.size())));
}

// A key or value name as a QSettings key: case-folded, so that every lookup is an
// exact one, and with '/' and '\' (group separators to QSettings) escaped.
QString encode_name(const std::string& name) {
    if (name.empty()) return kDefaultValue;
    QString s = decode_bytes(name).toCaseFolded();
    s.replace('%', QStringLiteral("%25"));
    s.replace('/', QStringLiteral("%2F"));
    s.replace('\\', QStringLiteral("%5C"));
    return s;
}

QString root_group(HKEY root) {
    switch (root) {
    case HKEY_CLASSES_ROOT: return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER: return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS: return QStringLiteral("HKEY_USERS");
    case HKEY_CURRENT_CONFIG: return QStringLiteral("HKEY_CURRENT_CONFIG");
    case HKEY_DYN_DATA: return QStringLiteral("HKEY_DYN_DATA");
    default: return {};
    }
}

QString group_of(HKEY root, const std::vector<std::string>& path) {
    QString g = root_group(root);
    for (const auto& p : path) g += '/' + encode_name(p);
    return g;
}

std::vector<std::string> split_key(const std::string& subKey) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : subKey) {
        if (c == '\\') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

// One QSettings object per process. QSettings parses the whole file whenever it
// syncs, so it syncs only when the file changed since this process last saw it
// (another running copy wrote it); writes sync at once, and QSettings merges them
// with the file's current content under its lock file.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime {};
    bool operator==(const FileStamp& o) const {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileStamp stamp_of(const std::string& file) {
    FileStamp f;
    struct stat st;
    if (::stat(file.c_str(), &st) == 0) {
        f.exists = true;
        f.dev = st.st_dev;
        f.ino = st.st_ino;
        f.size = st.st_size;
        f.mtime = st.st_mtim;
    }
    return f;
}

// The running copies write the file one after another, each waiting for its turn on
// a byte-range lock of a companion file (released at once when the holder is done,
// or when it dies). QSettings' own lock file, taken inside its sync, is then always
// free: left to it alone, copies that write often wait in sleeps doubling from
// 0.1 s to over 5 s for each other, and a write could take tens of seconds.
class WriterTurn {
public:
    static constexpr int kTurnWaitMs = 10000;
    explicit WriterTurn(const std::string& file) {
        fd_ = ::open((file + ".turn").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return;  // an unwritable folder: QSettings reports the failed write
        // A copy stopped holding the turn costs the others a bound, not their
        // settings: past it the write goes on under QSettings' own lock file.
        (void)lockwait::take(fd_, true, 0, 0, kTurnWaitMs);
    }
    ~WriterTurn() {
        if (fd_ >= 0) ::close(fd_);
    }
    WriterTurn(const WriterTurn&) = delete;
    WriterTurn& operator=(const WriterTurn&) = delete;

private:
    int fd_ = -1;
};

struct SharedStore {
    std::mutex mutex;
    std::string file;
    // Never destroyed at exit: every write is synced at once, and Qt's own globals may be
    // gone by the time static objects are destroyed.
    QSettings* settings = nullptr;
    FileStamp seen;
};

SharedStore& shared_store() {
    static SharedStore* store = new SharedStore;
    return *store;
}

class StoreAccess {
public:
    StoreAccess() : lock_(shared_store().mutex) {
        SharedStore& st = shared_store();
        const std::string file = store_file();
        if (!st.settings || st.file != file) {
            delete st.settings;
            st.settings = new QSettings(QString::fromStdString(file), QSettings::IniFormat);
            st.file = file;
            st.seen = stamp_of(file);
        } else {
            const FileStamp now = stamp_of(file);
            if (!(now == st.seen)) {
                st.settings->sync();  // re-reads what another copy wrote
                // The stamp taken before the read: a copy that writes while we read
                // changes it again, so its values are read at the next access.
                st.seen = now;
            }
        }
    }
    QSettings* operator->() const { return shared_store().settings; }
    QSettings& operator*() const { return *shared_store().settings; }
    // Writes pending changes.
    void sync() {
        SharedStore& st = shared_store();
        // Remember the file as it was before this write: the next access then reads
        // it again, which also picks up what another copy wrote in the meantime
        // (taking the stamp after the write could record theirs as already seen).
        st.seen = stamp_of(st.file);
        WriterTurn turn(st.file);
        st.settings->sync();
    }

private:
    std::lock_guard<std::mutex> lock_;
};

StoreAccess open_store() { return StoreAccess(); }

// A key exists when it holds its marker (a root always exists).
bool key_exists(QSettings& s, HKEY root, const std::vector<std::string>& path) {
    return path.empty() || s.contains(group_of(root, path) + '/' + kKeyMarker);
}

int32_t status_code(const QSettings& s) {
    switch (s.status()) {
    case QSettings::NoError: return ERROR_SUCCESS;
    case QSettings::AccessError: return ERROR_ACCESS_DENIED;
    case QSettings::FormatError: return ERROR_INVALID_DATA;
    }
    return ERROR_INVALID_DATA;
}

QString hex_of(const std::string& data) {
    return QString::fromLatin1(QByteArray(data.data(), qsizetype(data.size())).toHex());
}

// A value as stored in the file: "sz:<text>", "dword:<8 hex digits>" or
// "hex(<type>):<hex bytes>".
QString to_stored(uint32_t type, const std::string& data) {
    if ((type == REG_SZ || type == REG_EXPAND_SZ) && !data.empty() && data.back() == '\0' &&
        data.find('\0') == data.size() - 1)
        return (type == REG_SZ ? QStringLiteral("sz:") : QStringLiteral("expand_sz:")) +
               decode_bytes(data.substr(0, data.size() - 1));
    if (type == REG_DWORD && data.size() == 4) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[i]);
        return QStringLiteral("dword:%1").arg(v, 8, 16, QLatin1Char('0'));
    }
    return QStringLiteral("hex(%1):").arg(type) + hex_of(data);
}

bool from_stored(const QString& stored, uint32_t& type, std::string& data) {
    if (stored.startsWith(QLatin1String("sz:"))) {
        type = REG_SZ;
        data = encode_bytes(stored.mid(3)) + '\0';
        return true;
    }
    if (stored.startsWith(QLatin1String("expand_sz:"))) {
        type = REG_EXPAND_SZ;
        data = encode_bytes(stored.mid(10)) + '\0';
        return true;
    }
    if (stored.startsWith(QLatin1String("dword:"))) {
        bool ok = false;
        const uint32_t v = stored.mid(6).toUInt(&ok, 16);
        if (!ok) return false;
        type = REG_DWORD;
        data.assign(4, '\0');
        for (int i = 0; i < 4; ++i) data[i] = char((v >> (8 * i)) & 0xFF);
        return true;
    }
    if (stored.startsWith(QLatin1String("hex("))) {
        const int close = stored.indexOf(QLatin1String("):"));
        if (close < 0) return false;
        bool ok = false;
        type = stored.mid(4, close - 4).toUInt(&ok);
        if (!ok) return false;
        const QByteArray bytes = QByteArray::fromHex(stored.mid(close + 2).toLatin1());
        data.assign(bytes.constData(), size_t(bytes.size()));
        return true;
    }
    return false;
}

}  // namespace

void set_store_file(const std::string& nativePath) { g_file = nativePath; }

std::string store_file() {
    if (!g_file.empty()) return g_file;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return (base + QStringLiteral("/Kavrel/Registry.ini")).toStdString();
}

bool is_known_root(HKEY root) { return !root_group(root).isEmpty(); }

int32_t open_key(HKEY root, const std::string& subKey, Key& out) {
    if (!is_known_root(root)) return ERROR_INVALID_HANDLE;
    auto s = open_store();
    auto parts = split_key(subKey);
    if (!key_exists(*s, root, parts)) return ERROR_FILE_NOT_FOUND;
    out.root = root;
    out.path = std::move(parts);
    return ERROR_SUCCESS;
}

int32_t create_key(HKEY root, const std::string& subKey, Key& out) {
    if (!is_known_root(root)) return ERROR_INVALID_HANDLE;
    auto s = open_store();
    auto parts = split_key(subKey);
    if (!key_exists(*s, root, parts)) {
        std::vector<std::string> path;
        for (const auto& p : parts) {
            path.push_back(p);
            const QString marker = group_of(root, path) + '/' + kKeyMarker;
            if (!s->contains(marker)) s->setValue(marker, decode_bytes(p));
        }
        s.sync();
        if (const int32_t rc = status_code(*s)) return rc;
    }
    out.root = root;
    out.path = std::move(parts);
    return ERROR_SUCCESS;
}

int32_t query_value(const Key& key, const std::string& name, uint32_t& type, std::string& data,
                    uint32_t& size, uint32_t bufferSize) {
    data.clear();
    if (!is_known_root(key.root)) return ERROR_INVALID_HANDLE;
    auto s = open_store();
    if (!key_exists(*s, key.root, key.path)) return ERROR_FILE_NOT_FOUND;  // deleted meanwhile
    const QString entry = group_of(key.root, key.path) + '/' + encode_name(name);
    const QVariant stored = s->value(entry);
    if (!stored.isValid()) return ERROR_FILE_NOT_FOUND;
    std::string bytes;
    uint32_t t = REG_NONE;
    if (!from_stored(stored.toString(), t, bytes)) return ERROR_INVALID_DATA;
    type = t;
    size = uint32_t(bytes.size());
    if (bytes.size() > bufferSize) return ERROR_MORE_DATA;
    data = std::move(bytes);
    return ERROR_SUCCESS;
}

int32_t set_value(const Key& key, const std::string& name, uint32_t type, const std::string& data) {
    if (!is_known_root(key.root)) return ERROR_INVALID_HANDLE;
    auto s = open_store();
    if (!key_exists(*s, key.root, key.path)) return ERROR_FILE_NOT_FOUND;  // deleted meanwhile
    s->setValue(group_of(key.root, key.path) + '/' + encode_name(name), to_stored(type, data));
    s.sync();
    return status_code(*s);
}

int32_t delete_value(const Key& key, const std::string& name) {
    if (!is_known_root(key.root)) return ERROR_INVALID_HANDLE;
    auto s = open_store();
    const QString entry = group_of(key.root, key.path) + '/' + encode_name(name);
    if (!key_exists(*s, key.root, key.path) || !s->contains(entry)) return ERROR_FILE_NOT_FOUND;
    s->remove(entry);
    s.sync();
    return status_code(*s);
}

int32_t enum_key(const Key& key, uint32_t index, std::string& name, uint32_t bufferChars) {
    name.clear();
    if (!is_known_root(key.root)) return ERROR_INVALID_HANDLE;
    auto s = open_store();
    if (!key_exists(*s, key.root, key.path)) return ERROR_FILE_NOT_FOUND;
    const QString group = group_of(key.root, key.path);
    s->beginGroup(group);
    const QStringList groups = s->childGroups();
    std::vector<QString> names;
    for (const QString& g : groups) {
        const QVariant spelt = s->value(g + '/' + kKeyMarker);
        if (spelt.isValid()) names.push_back(spelt.toString());
    }
    s->endGroup();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
    const std::string n = encode_bytes(names[index]);
    if (n.size() + 1 > bufferChars) return ERROR_MORE_DATA;
    name = n;
    return ERROR_SUCCESS;
}

int32_t delete_tree(HKEY root, const std::string& subKey) {
    if (!is_known_root(root)) return ERROR_INVALID_HANDLE;
    auto s = open_store();
    const auto parts = split_key(subKey);
    if (parts.empty()) return ERROR_ACCESS_DENIED;  // a root cannot be deleted
    if (!key_exists(*s, root, parts)) return ERROR_FILE_NOT_FOUND;
    s->remove(group_of(root, parts));
    s.sync();
    return status_code(*s);
}

int32_t flush(HKEY root) {
    if (!is_known_root(root)) return ERROR_INVALID_HANDLE;
    auto s = open_store();
    s.sync();
    return status_code(*s);
}

}  // namespace winreg
