/*
 * Turns each settings call into a call on the current user's registry object, under the path that
 * kvreg_path builds. The logical, word and double-word functions all end in KVREGGETDWORD or
 * KVREGWRITEDWORD, the short ones in the INT pair. The EX readers read first and then ask
 * KVREGSUCCESS, so no other registry call may come between the two steps.
 */
#include "util/kvreg.h"

#include "util/globals.h"
#include "util/registry.h"

std::string kvreg_path(const std::string& subKey) {
    // The application name is read at each call: changing it sends later reads and writes to
    // another key, and values stored under the former name are no longer found.
    return "Software\\Kavrel\\" + APPLICATIONNAMEGET() + "\\" + subKey;
}

int32_t KVREGCREATEKEY(const std::string& subKey) {
    auto* r = registry_hkcu();
    return r ? r->CREATEKEY(kvreg_path(subKey)) : 0;
}

std::string KVREGGETSTRING(const std::string& subKey, const std::string& name) {
    auto* r = registry_hkcu();
    return r ? r->GETSTRING(kvreg_path(subKey), name) : std::string();
}

std::string KVREGGETSTRINGEX(const std::string& subKey, const std::string& name,
                             const std::string& defaultValue) {
    std::string v = KVREGGETSTRING(subKey, name);
    // The error state decides, not the text, so a stored empty text is returned as it is and does
    // not give way to the default.
    return KVREGSUCCESS() ? v : defaultValue;
}

int32_t KVREGWRITESTRING(const std::string& subKey, const std::string& name, const std::string& value) {
    auto* r = registry_hkcu();
    return r ? r->WRITESTRING(kvreg_path(subKey), name, value) : 0;
}

uint32_t KVREGGETDWORD(const std::string& subKey, const std::string& name) {
    auto* r = registry_hkcu();
    return r ? static_cast<uint32_t>(r->GETWORD(kvreg_path(subKey), name)) : 0;
}

uint32_t KVREGGETDWORDEX(const std::string& subKey, const std::string& name, uint32_t defaultValue) {
    const uint32_t v = KVREGGETDWORD(subKey, name);
    return KVREGSUCCESS() ? v : defaultValue;
}

int32_t KVREGWRITEDWORD(const std::string& subKey, const std::string& name, uint32_t value) {
    auto* r = registry_hkcu();
    return r ? r->WRITEWORD(kvreg_path(subKey), name, value) : 0;
}

bool KVREGGETLOGICEX(const std::string& subKey, const std::string& name, bool defaultValue) {
    // Any number other than 0 reads as true, not just the 1 that KVREGWRITELOGIC stores.
    return KVREGGETDWORDEX(subKey, name, defaultValue ? 1u : 0u) != 0;
}

int32_t KVREGWRITELOGIC(const std::string& subKey, const std::string& name, bool value) {
    return KVREGWRITEDWORD(subKey, name, value ? 1u : 0u);
}

uint16_t KVREGGETWORD(const std::string& subKey, const std::string& name) {
    // Only the low 16 bits are kept: a stored 0x12345 reads as 0x2345.
    return static_cast<uint16_t>(KVREGGETDWORD(subKey, name) & 0xFFFF);
}

uint16_t KVREGGETWORDEX(const std::string& subKey, const std::string& name, uint16_t defaultValue) {
    return static_cast<uint16_t>(KVREGGETDWORDEX(subKey, name, defaultValue) & 0xFFFF);
}

int32_t KVREGWRITEWORD(const std::string& subKey, const std::string& name, uint16_t value) {
    return KVREGWRITEDWORD(subKey, name, value);
}

int16_t KVREGGETSHORT(const std::string& subKey, const std::string& name) {
    // Undoes the widening of KVREGWRITESHORT: a stored 65535 becomes the 16-bit pattern 0xFFFF and
    // so -1 again.
    return static_cast<int16_t>(static_cast<uint16_t>(KVREGGETINT(subKey, name) & 0xFFFF));
}

int32_t KVREGWRITESHORT(const std::string& subKey, const std::string& name, int16_t value) {
    // Going through uint16_t keeps the sign from spreading into the upper half: -1 is stored as
    // 0x0000FFFF, not 0xFFFFFFFF.
    return KVREGWRITEINT(subKey, name, static_cast<uint16_t>(value));
}

int32_t KVREGGETINT(const std::string& subKey, const std::string& name) {
    auto* r = registry_hkcu();
    return r ? r->GETINT(kvreg_path(subKey), name) : 0;
}

int32_t KVREGGETINTEX(const std::string& subKey, const std::string& name, int32_t defaultValue) {
    const int32_t v = KVREGGETINT(subKey, name);
    return KVREGSUCCESS() ? v : defaultValue;
}

int32_t KVREGWRITEINT(const std::string& subKey, const std::string& name, int32_t value) {
    auto* r = registry_hkcu();
    return r ? r->WRITEINT(kvreg_path(subKey), name, value) : 0;
}

int32_t KVREGDELETEKEY(const std::string& subKey) {
    auto* r = registry_hkcu();
    return r ? r->DELETESUBKEY(kvreg_path(subKey)) : 0;
}

bool KVREGSUCCESS() { return KVREGLASTERROR() == 0; }

int32_t KVREGLASTERROR() {
    auto* r = registry_hkcu();
    // Without a registry object this gives 0, which KVREGSUCCESS takes as success; the EX readers
    // then return 0 or an empty text, not their default.
    return r ? r->LASTERROR() : 0;
}
