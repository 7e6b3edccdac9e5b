#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/settings/registry.h"

// The program's door to the registry: one predefined root and an optional working
// sub-key; every operation names a sub-key below that, opens the key, reads, writes
// or deletes, and closes it again. Nothing is shown and nothing is thrown: each
// operation keeps the result code of its last registry call in LASTERROR, and the
// writing and deleting ones also return it.
class _REGISTRY {
public:
    _REGISTRY();  // working sub-key empty, LASTERROR 0, root HKEY_LOCAL_MACHINE
    virtual ~_REGISTRY() = default;

    std::string WORKING_SUBKEY() const { return workingSubkey_; }
    // Stores the text trimmed of blanks and of backslashes at both ends (a single
    // backslash is kept).
    std::string WORKING_SUBKEY(const std::string& subKey);
    winreg::HKEY KEY() const { return key_; }
    // Stores one of the six accepted roots, HKEY_LOCAL_MACHINE for anything else.
    virtual winreg::HKEY KEY(winreg::HKEY root);
    int32_t LASTERROR() const { return lastError_; }
    int32_t LASTERROR(int32_t code) { return lastError_ = code; }

    // The full key path below the root for a sub-key.
    std::string BUILD_FULL_SUBKEY(const std::string& subKey) const;

    // The value if it is a REG_SZ that fits the 2048-byte buffer, trailing blanks
    // removed; else an empty text.
    std::string GETSTRING(const std::string& subKey, const std::string& name);
    // The value if it is a REG_DWORD, else 0.
    int32_t GETINT(const std::string& subKey, const std::string& name);
    int32_t GETWORD(const std::string& subKey, const std::string& name) { return GETINT(subKey, name); }
    int32_t CREATEKEY(const std::string& subKey);
    int32_t CREATESUBKEY(const std::string& subKey) { return CREATEKEY(subKey); }
    // Writes a REG_SZ; a text longer than 2046 characters is cut to its first 2046.
    int32_t WRITESTRING(const std::string& subKey, const std::string& name, const std::string& value);
    int32_t WRITEINT(const std::string& subKey, const std::string& name, int32_t value);
    int32_t WRITEWORD(const std::string& subKey, const std::string& name, uint32_t value);
    // The names of the key's direct sub-keys; empty on failure.
    std::vector<std::string> GET_SUBKEY_VALUENAMES(const std::string& subKey);
    int32_t DELETEVALUE(const std::string& subKey, const std::string& name);
    int32_t DELETEVALUENAME(const std::string& subKey, const std::string& name) { return DELETEVALUE(subKey, name); }
    // Deletes the key with all its sub-keys and values.
    int32_t DELETESUBKEY(const std::string& subKey);
    int32_t FLUSH();
    // GETWORD / GETSTRING, or the default when the read failed.
    int32_t GETVALUEDWORD(const std::string& subKey, const std::string& name, uint32_t defaultValue);
    std::string GETVALUESTRING(const std::string& subKey, const std::string& name,
                               const std::string& defaultValue);

    static constexpr uint32_t kReadBuffer = 2048;
    static constexpr size_t kWriteLimit = 2046;

protected:
    winreg::HKEY set_root(winreg::HKEY root);

private:
    int32_t write_value(const std::string& subKey, const std::string& name, uint32_t type,
                        const std::string& data);

    std::string workingSubkey_;
    std::string keyClass_;  // passed when keys are created; always empty
    int32_t lastError_ = 0;
    winreg::HKEY key_ = winreg::HKEY_LOCAL_MACHINE;
};

// Subclasses with a fixed root: assigning KEY leaves the root unchanged.
class CLASS_HKCU : public _REGISTRY {
public:
    CLASS_HKCU();
    using _REGISTRY::KEY;
    winreg::HKEY KEY(winreg::HKEY) override { return KEY(); }
};

class CLASS_HKLM : public _REGISTRY {
public:
    CLASS_HKLM();
    using _REGISTRY::KEY;
    winreg::HKEY KEY(winreg::HKEY) override { return KEY(); }
};

class CLASS_HKCR : public _REGISTRY {
public:
    CLASS_HKCR();
    using _REGISTRY::KEY;
    winreg::HKEY KEY(winreg::HKEY) override { return KEY(); }
};

// The two application-wide registry objects the application object creates at start
// and keeps for the whole run (the current-user one serves every KVREG function).
void registry_objects_create();
void registry_objects_destroy();
CLASS_HKCU* registry_hkcu();  // null before registry_objects_create
CLASS_HKLM* registry_hklm();
