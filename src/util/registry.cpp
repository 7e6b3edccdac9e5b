/*
 * Reads and writes registry values under one root key and an optional working subkey. The value
 * operations join their subkey to the working one, open or create that key, and store the result
 * code in lastError_, where 0 means success. Reads give an empty string or 0 on failure, so the
 * code must be looked at before the next call replaces it. One shared object for the current user
 * and one for the local machine live between the create and destroy functions.
 */
#include "util/registry.h"
#include "platform/runtime/text_case.h"

#include <memory>

namespace {

// Trims blanks, then backslashes at the end and at the start while longer than one
// character.
std::string trim_subkey(const std::string& subKey) {
    std::string s = rt::alltrim(subKey);
    while (s.size() > 1 && s.back() == '\\') s.pop_back();
    while (s.size() > 1 && s.front() == '\\') s.erase(0, 1);
    return s;
}

bool accepted_root(winreg::HKEY root) {
    switch (root) {
    case winreg::HKEY_CLASSES_ROOT:
    case winreg::HKEY_CURRENT_USER:
    case winreg::HKEY_LOCAL_MACHINE:
    case winreg::HKEY_USERS:
    case winreg::HKEY_CURRENT_CONFIG:
    case winreg::HKEY_DYN_DATA:
        return true;
    default:
        return false;
    }
}

std::unique_ptr<CLASS_HKCU> g_hkcu;
std::unique_ptr<CLASS_HKLM> g_hklm;

}  // namespace

_REGISTRY::_REGISTRY() = default;

std::string _REGISTRY::WORKING_SUBKEY(const std::string& subKey) {
    return workingSubkey_ = trim_subkey(subKey);
}

winreg::HKEY _REGISTRY::KEY(winreg::HKEY root) { return set_root(root); }

// An unknown root does not fail: it falls back to the local machine, and the returned key tells
// the caller which root is in force.
winreg::HKEY _REGISTRY::set_root(winreg::HKEY root) {
    key_ = accepted_root(root) ? root : winreg::HKEY_LOCAL_MACHINE;
    return key_;
}

std::string _REGISTRY::BUILD_FULL_SUBKEY(const std::string& subKey) const {
    std::string s = trim_subkey(subKey);
    // trim_subkey() leaves a lone backslash standing; here it counts as no subkey. With the
    // working subkey "Software\App", "\Forms\" gives "Software\App\Forms", while "" and "\" give
    // "Software\App".
    if (s == "\\") s.clear();
    if (s.empty()) return workingSubkey_;
    if (workingSubkey_.empty()) return s;
    return workingSubkey_ + "\\" + s;
}

std::string _REGISTRY::GETSTRING(const std::string& subKey, const std::string& name) {
    winreg::Key k;
    int32_t rc = winreg::open_key(key_, BUILD_FULL_SUBKEY(subKey), k);
    std::string result;
    if (rc == 0) {
        uint32_t type = 0, size = 0;
        std::string data;
        rc = winreg::query_value(k, name, type, data, size, kReadBuffer);
        // The text is cut at the first zero byte, then trailing blanks go. A value of another type
        // gives an empty result with code 0.
        if (rc == 0 && type == winreg::REG_SZ) {
            const size_t zero = data.find('\0');
            result = rt::rtrim(zero == std::string::npos ? data : data.substr(0, zero));
        }
    }
    lastError_ = rc;
    return result;
}

int32_t _REGISTRY::GETINT(const std::string& subKey, const std::string& name) {
    winreg::Key k;
    int32_t rc = winreg::open_key(key_, BUILD_FULL_SUBKEY(subKey), k);
    int32_t result = 0;
    if (rc == 0) {
        uint32_t type = 0, size = 0;
        std::string data;
        rc = winreg::query_value(k, name, type, data, size, 4);
        if (rc == 0 && type == winreg::REG_DWORD && data.size() == 4) {
            uint32_t v = 0;
            // The bytes are stored lowest first, so the loop starts at the last: 02 01 00 00 gives
            // 258. The unsigned cast keeps bytes from 0x80 up from extending their sign.
            for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[i]);
            result = static_cast<int32_t>(v);
        }
    }
    lastError_ = rc;
    return result;
}

int32_t _REGISTRY::CREATEKEY(const std::string& subKey) {
    winreg::Key k;
    return lastError_ = winreg::create_key(key_, BUILD_FULL_SUBKEY(subKey), k);
}

// Creates the key where needed, so writing requires no CREATEKEY() first; the value is set only if
// that succeeded.
int32_t _REGISTRY::write_value(const std::string& subKey, const std::string& name, uint32_t type,
                               const std::string& data) {
    winreg::Key k;
    int32_t rc = winreg::create_key(key_, BUILD_FULL_SUBKEY(subKey), k);
    if (rc == 0) rc = winreg::set_value(k, name, type, data);
    return lastError_ = rc;
}

int32_t _REGISTRY::WRITESTRING(const std::string& subKey, const std::string& name,
                               const std::string& value) {
    // The cut comes before the terminator is added, so the zero byte survives and the data is at
    // most kWriteLimit + 1 bytes.
    std::string data = value.size() > kWriteLimit ? value.substr(0, kWriteLimit) : value;
    data += '\0';
    return write_value(subKey, name, winreg::REG_SZ, data);
}

int32_t _REGISTRY::WRITEINT(const std::string& subKey, const std::string& name, int32_t value) {
    return WRITEWORD(subKey, name, static_cast<uint32_t>(value));
}

int32_t _REGISTRY::WRITEWORD(const std::string& subKey, const std::string& name, uint32_t value) {
    std::string data(4, '\0');
    for (int i = 0; i < 4; ++i) data[i] = char((value >> (8 * i)) & 0xFF);
    return write_value(subKey, name, winreg::REG_DWORD, data);
}

std::vector<std::string> _REGISTRY::GET_SUBKEY_VALUENAMES(const std::string& subKey) {
    std::vector<std::string> names;
    winreg::Key k;
    int32_t rc = winreg::open_key(key_, BUILD_FULL_SUBKEY(subKey), k);
    if (rc == 0) {
        for (uint32_t i = 0;; ++i) {
            std::string name;
            rc = winreg::enum_key(k, i, name, kReadBuffer);
            if (rc != 0) break;
            names.push_back(name);
        }
        // Running out of items is the normal end and counts as success; another code stays, and
        // the names found so far are still returned.
        if (rc == winreg::ERROR_NO_MORE_ITEMS) rc = 0;
    }
    lastError_ = rc;
    return names;
}

int32_t _REGISTRY::DELETEVALUE(const std::string& subKey, const std::string& name) {
    winreg::Key k;
    int32_t rc = winreg::open_key(key_, BUILD_FULL_SUBKEY(subKey), k);
    if (rc == 0) rc = winreg::delete_value(k, name);
    return lastError_ = rc;
}

// An empty subKey resolves to the working subkey itself, so that whole tree is what goes to
// delete_tree().
int32_t _REGISTRY::DELETESUBKEY(const std::string& subKey) {
    return lastError_ = winreg::delete_tree(key_, BUILD_FULL_SUBKEY(subKey));
}

int32_t _REGISTRY::FLUSH() { return lastError_ = winreg::flush(key_); }

int32_t _REGISTRY::GETVALUEDWORD(const std::string& subKey, const std::string& name,
                                 uint32_t defaultValue) {
    const int32_t v = GETWORD(subKey, name);
    return lastError_ == 0 ? v : static_cast<int32_t>(defaultValue);
}

std::string _REGISTRY::GETVALUESTRING(const std::string& subKey, const std::string& name,
                                      const std::string& defaultValue) {
    std::string v = GETSTRING(subKey, name);
    // The default replaces the text only when the read failed; a stored empty string is returned
    // as it is.
    return lastError_ == 0 ? v : defaultValue;
}

CLASS_HKCU::CLASS_HKCU() { set_root(winreg::HKEY_CURRENT_USER); }
CLASS_HKLM::CLASS_HKLM() { set_root(winreg::HKEY_LOCAL_MACHINE); }
CLASS_HKCR::CLASS_HKCR() { set_root(winreg::HKEY_CLASSES_ROOT); }

// A repeated call keeps the existing objects with their working subkeys.
void registry_objects_create() {
    if (!g_hkcu) g_hkcu = std::make_unique<CLASS_HKCU>();
    if (!g_hklm) g_hklm = std::make_unique<CLASS_HKLM>();
}

// Pointers handed out earlier by registry_hkcu() and registry_hklm() dangle from here on; both
// return null until the next create.
void registry_objects_destroy() {
    g_hkcu.reset();
    g_hklm.reset();
}

CLASS_HKCU* registry_hkcu() { return g_hkcu.get(); }
CLASS_HKLM* registry_hklm() { return g_hklm.get(); }
