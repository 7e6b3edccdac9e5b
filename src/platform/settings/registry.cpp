#include "platform/settings/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <cstdio>

#include "platform/runtime/cp1252.h"

namespace winreg {
namespace {

std::string g_file;

// Marks a key that exists (QSettings has no empty groups); never a stored name, as
// every '%' of a name is written as "%25".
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

// A name as a QSettings key: QSettings takes '/' and '\' as group separators.
QString encode_name(const std::string& name) {
    if (name.empty()) return kDefaultValue;
    QString s = decode_bytes(name);
    s.replace('%', QStringLiteral("%25"));
    s.replace('/', QStringLiteral("%2F"));
    s.replace('\\', QStringLiteral("%5C"));
    return s;
}

std::string decode_name(const QString& key) {
    if (key == kDefaultValue) return {};
    QString s = key;
    s.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    s.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    s.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return encode_bytes(s);
}

bool same_name(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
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

std::unique_ptr<QSettings> open_store() {
    auto s = std::make_unique<QSettings>(QString::fromStdString(store_file()), QSettings::IniFormat);
    return s;
}

bool group_exists(QSettings& s, const QString& group) {
    s.beginGroup(group);
    const bool any = !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
    s.endGroup();
    return any;
}

// Finds the stored spelling of a child group; empty when missing.
QString find_child_group(QSettings& s, const QString& group, const QString& wanted) {
    s.beginGroup(group);
    const QStringList groups = s.childGroups();
    s.endGroup();
    if (groups.contains(wanted)) return wanted;
    const QString wantedDecoded = decode_bytes(decode_name(wanted));
    for (const QString& g : groups)
        if (same_name(decode_bytes(decode_name(g)), wantedDecoded)) return g;
    return {};
}

QString find_child_key(QSettings& s, const QString& group, const QString& wanted) {
    s.beginGroup(group);
    const QStringList keys = s.childKeys();
    s.endGroup();
    if (keys.contains(wanted)) return wanted;
    const QString wantedDecoded = decode_bytes(decode_name(wanted));
    for (const QString& k : keys) {
        if (k == kKeyMarker) continue;
        if (same_name(decode_bytes(decode_name(k)), wantedDecoded)) return k;
    }
    return {};
}

// Walks the key path; fills the stored spelling. False when a component is missing.
bool resolve(QSettings& s, HKEY root, const std::vector<std::string>& parts,
             std::vector<std::string>& stored, size_t* missingFrom = nullptr) {
    QString group = root_group(root);
    stored.clear();
    for (size_t i = 0; i < parts.size(); ++i) {
        const QString child = find_child_group(s, group, encode_name(parts[i]));
        if (child.isEmpty()) {
            if (missingFrom) *missingFrom = i;
            return false;
        }
        stored.push_back(decode_name(child));
        group += '/' + child;
    }
    return true;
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
    std::vector<std::string> stored;
    if (!resolve(*s, root, split_key(subKey), stored)) return ERROR_FILE_NOT_FOUND;
    out.root = root;
    out.path = std::move(stored);
    return ERROR_SUCCESS;
}

int32_t create_key(HKEY root, const std::string& subKey, Key& out) {
    if (!is_known_root(root)) return ERROR_INVALID_HANDLE;
    auto s = open_store();
    const auto parts = split_key(subKey);
    std::vector<std::string> stored;
    size_t missingFrom = parts.size();
    if (!resolve(*s, root, parts, stored, &missingFrom)) {
        QString group = group_of(root, stored);
        for (size_t i = missingFrom; i < parts.size(); ++i) {
            group += '/' + encode_name(parts[i]);
            stored.push_back(parts[i]);
            s->setValue(group + '/' + kKeyMarker, QString());
        }
        s->sync();
        if (const int32_t rc = status_code(*s)) return rc;
    }
    out.root = root;
    out.path = std::move(stored);
    return ERROR_SUCCESS;
}

int32_t query_value(const Key& key, const std::string& name, uint32_t& type, std::string& data,
                    uint32_t& size, uint32_t bufferSize) {
    data.clear();
    if (!is_known_root(key.root)) return ERROR_INVALID_HANDLE;
    auto s = open_store();
    const QString group = group_of(key.root, key.path);
    if (!key.path.empty() && !group_exists(*s, group)) return ERROR_FILE_NOT_FOUND;
    const QString stored = find_child_key(*s, group, encode_name(name));
    if (stored.isEmpty()) return ERROR_FILE_NOT_FOUND;
    std::string bytes;
    uint32_t t = REG_NONE;
    if (!from_stored(s->value(group + '/' + stored).toString(), t, bytes)) return ERROR_INVALID_DATA;
    type = t;
    size = uint32_t(bytes.size());
    if (bytes.size() > bufferSize) return ERROR_MORE_DATA;
    data = std::move(bytes);
    return ERROR_SUCCESS;
}

int32_t set_value(const Key& key, const std::string& name, uint32_t type, const std::string& data) {
    if (!is_known_root(key.root)) return ERROR_INVALID_HANDLE;
    auto s = open_store();
    const QString group = group_of(key.root, key.path);
    if (!key.path.empty() && !group_exists(*s, group)) return ERROR_FILE_NOT_FOUND;  // deleted meanwhile
    QString stored = find_child_key(*s, group, encode_name(name));
    if (stored.isEmpty()) stored = encode_name(name);
    s->setValue(group + '/' + stored, to_stored(type, data));
    s->sync();
    return status_code(*s);
}

int32_t delete_value(const Key& key, const std::string& name) {
    if (!is_known_root(key.root)) return ERROR_INVALID_HANDLE;
    auto s = open_store();
    const QString group = group_of(key.root, key.path);
    const QString stored = find_child_key(*s, group, encode_name(name));
    if (stored.isEmpty()) return ERROR_FILE_NOT_FOUND;
    // Keep the key itself when this was its last value.
    if (!key.path.empty()) s->setValue(group + '/' + kKeyMarker, QString());
    s->remove(group + '/' + stored);
    s->sync();
    return status_code(*s);
}

int32_t enum_key(const Key& key, uint32_t index, std::string& name, uint32_t bufferChars) {
    name.clear();
    if (!is_known_root(key.root)) return ERROR_INVALID_HANDLE;
    auto s = open_store();
    const QString group = group_of(key.root, key.path);
    if (!key.path.empty() && !group_exists(*s, group)) return ERROR_FILE_NOT_FOUND;
    s->beginGroup(group);
    QStringList groups = s->childGroups();
    s->endGroup();
    std::vector<std::string> names;
    for (const QString& g : groups) names.push_back(decode_name(g));
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return decode_bytes(a).compare(decode_bytes(b), Qt::CaseInsensitive) < 0;
    });
    if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
    if (names[index].size() + 1 > bufferChars) return ERROR_MORE_DATA;
    name = names[index];
    return ERROR_SUCCESS;
}

int32_t delete_tree(HKEY root, const std::string& subKey) {
    if (!is_known_root(root)) return ERROR_INVALID_HANDLE;
    auto s = open_store();
    const auto parts = split_key(subKey);
    if (parts.empty()) return ERROR_ACCESS_DENIED;  // a root cannot be deleted
    std::vector<std::string> stored;
    if (!resolve(*s, root, parts, stored)) return ERROR_FILE_NOT_FOUND;
    s->remove(group_of(root, stored));
    // The parent stays a key even when this was its only content.
    stored.pop_back();
    if (!stored.empty()) s->setValue(group_of(root, stored) + '/' + kKeyMarker, QString());
    s->sync();
    return status_code(*s);
}

int32_t flush(HKEY root) {
    if (!is_known_root(root)) return ERROR_INVALID_HANDLE;
    auto s = open_store();
    s->sync();
    return status_code(*s);
}

}  // namespace winreg
