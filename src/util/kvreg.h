#pragma once

#include <cstdint>
#include <string>

// Per-user settings of the program, kept under HKEY_CURRENT_USER
// "Software\Kavrel\" + the application name (as it stands at the call) + "\" + the
// caller's sub-key. Texts are REG_SZ; numbers and logicals REG_DWORD. The EX readers
// give their default exactly when the registry call failed (missing key or value,
// text too long for the read buffer). Before the application's registry object exists
// readers give 0 or an empty text and writers 0 without touching the registry.

int32_t KVREGCREATEKEY(const std::string& subKey);
std::string KVREGGETSTRING(const std::string& subKey, const std::string& name);
std::string KVREGGETSTRINGEX(const std::string& subKey, const std::string& name,
                             const std::string& defaultValue);
int32_t KVREGWRITESTRING(const std::string& subKey, const std::string& name, const std::string& value);
uint32_t KVREGGETDWORD(const std::string& subKey, const std::string& name);
uint32_t KVREGGETDWORDEX(const std::string& subKey, const std::string& name, uint32_t defaultValue);
int32_t KVREGWRITEDWORD(const std::string& subKey, const std::string& name, uint32_t value);
bool KVREGGETLOGICEX(const std::string& subKey, const std::string& name, bool defaultValue);
int32_t KVREGWRITELOGIC(const std::string& subKey, const std::string& name, bool value);
uint16_t KVREGGETWORD(const std::string& subKey, const std::string& name);
uint16_t KVREGGETWORDEX(const std::string& subKey, const std::string& name, uint16_t defaultValue);
int32_t KVREGWRITEWORD(const std::string& subKey, const std::string& name, uint16_t value);
int16_t KVREGGETSHORT(const std::string& subKey, const std::string& name);
int32_t KVREGWRITESHORT(const std::string& subKey, const std::string& name, int16_t value);
int32_t KVREGGETINT(const std::string& subKey, const std::string& name);
int32_t KVREGGETINTEX(const std::string& subKey, const std::string& name, int32_t defaultValue);
int32_t KVREGWRITEINT(const std::string& subKey, const std::string& name, int32_t value);
// Deletes the key with all its sub-keys and values.
int32_t KVREGDELETEKEY(const std::string& subKey);
bool KVREGSUCCESS();
int32_t KVREGLASTERROR();

// "Software\Kavrel\" + application name + "\" + sub-key, as handed to the registry.
std::string kvreg_path(const std::string& subKey);
