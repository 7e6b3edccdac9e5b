#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The registry, as the system uses it, kept in an INI file through QSettings (by
// default <config>/Kavrel/Registry.ini). Keys form a tree below the predefined roots;
// key and value names match without regard to case (stored case-folded; a key keeps
// the spelling it was created with for enumeration); values are typed byte strings (REG_SZ text with its zero byte,
// REG_DWORD of 4 little-endian bytes, or any other type as raw bytes). Each call
// opens the file afresh, so several running copies see each other's writes.
//
// Calls answer with the Windows result codes the system tests for.
namespace winreg {

using HKEY = uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;
constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

constexpr int32_t ERROR_SUCCESS = 0;
constexpr int32_t ERROR_FILE_NOT_FOUND = 2;
constexpr int32_t ERROR_ACCESS_DENIED = 5;
constexpr int32_t ERROR_INVALID_HANDLE = 6;
constexpr int32_t ERROR_INVALID_DATA = 13;
constexpr int32_t ERROR_MORE_DATA = 234;
constexpr int32_t ERROR_NO_MORE_ITEMS = 259;

constexpr uint32_t REG_NONE = 0;
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_EXPAND_SZ = 2;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;

// The file behind the registry (native path); an empty path restores the default.
void set_store_file(const std::string& nativePath);
std::string store_file();

// An open key: the root and the key's path.
struct Key {
    HKEY root = 0;
    std::vector<std::string> path;
};

// Opens an existing key; ERROR_FILE_NOT_FOUND when it (or a key above it) is missing.
// Sub-key paths use backslashes; empty components are skipped; an empty path is
// the root itself.
int32_t open_key(HKEY root, const std::string& subKey, Key& out);
// Opens a key, creating it and any missing key above it.
int32_t create_key(HKEY root, const std::string& subKey, Key& out);

// Reads a value's type and data. When the data are longer than bufferSize bytes the
// result is ERROR_MORE_DATA: type and size are set, data is left empty. A missing
// value (or a key deleted meanwhile) gives ERROR_FILE_NOT_FOUND.
int32_t query_value(const Key& key, const std::string& name, uint32_t& type, std::string& data,
                    uint32_t& size, uint32_t bufferSize);
// Writes a value of any type (REG_SZ data include the terminating zero byte).
int32_t set_value(const Key& key, const std::string& name, uint32_t type, const std::string& data);
int32_t delete_value(const Key& key, const std::string& name);
// The name of the direct sub-key at a zero-based index, in the order of their names
// without regard to case; ERROR_NO_MORE_ITEMS after the last; ERROR_MORE_DATA when the
// name (with its zero byte) does not fit bufferChars.
int32_t enum_key(const Key& key, uint32_t index, std::string& name, uint32_t bufferChars);
// Deletes a key with all its sub-keys and values (the shell's SHDeleteKey);
// ERROR_FILE_NOT_FOUND when it is missing. The root itself cannot be deleted.
int32_t delete_tree(HKEY root, const std::string& subKey);
// Writes pending changes to disk.
int32_t flush(HKEY root);

// Whether the value is one of the predefined roots above (HKEY_PERFORMANCE_DATA aside).
bool is_known_root(HKEY root);

}  // namespace winreg
