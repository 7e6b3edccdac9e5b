/*
 * Stores the column settings of a list view through a replaceable set of three functions, with the
 * registry as the default store. Saving creates both subkeys and then writes one width and one
 * position per column; resetting removes the same two subkeys. Both stop at the first failure and
 * hand back its key, which the failure box can then show.
 */
#include "gui/list/lvcolumnsettings.h"

#include "platform/runtime/object.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox.h"

namespace {
constexpr int32_t kRegNotFound = 2;  // ERROR_FILE_NOT_FOUND
}

LvSettingsStore lv_registry_store() {
    LvSettingsStore s;
    // The registry calls report through shared status functions, so the status is asked right
    // after the call, before another call can replace it.
    s.create_key = [](const std::string& key) {
        KVREGCREATEKEY(key);
        return KVREGSUCCESS();
    };
    s.write_dword = [](const std::string& key, const std::string& name, uint32_t value) {
        KVREGWRITEDWORD(key, name, value);
        return KVREGSUCCESS();
    };
    s.delete_key = [](const std::string& key) {
        KVREGDELETEKEY(key);
        return KVREGSUCCESS() || KVREGLASTERROR() == kRegNotFound;
    };
    return s;
}

bool lv_settings_save(const std::string& listKey, const std::vector<LvColumnSetting>& rows,
                      const LvSettingsStore& store, std::string* failedKey) {
    const std::string widths = listKey + "\\LVColumn";
    const std::string places = listKey + "\\LVColumnPosition";
    auto fail = [&](const std::string& key) {
        if (failedKey) *failedKey = key;
        return false;
    };
    // Both keys exist before the first value is written, so a key that cannot be created leaves no
    // values half stored.
    if (!store.create_key(widths)) return fail(widths);
    if (!store.create_key(places)) return fail(places);
    uint32_t position = 0;
    for (const LvColumnSetting& r : rows) {
        // Hidden rows are counted too, so a column keeps its place for when it is shown again.
        ++position;
        // The mask keeps the low 16 bits: 300 stays 300, while 65546 becomes 10.
        const uint32_t width = r.hidden ? 0u : static_cast<uint32_t>(r.width) & 0xFFFFu;
        if (!store.write_dword(widths, r.name, width)) return fail(widths);
        if (!store.write_dword(places, r.name, position)) return fail(places);
    }
    return true;
}

bool lv_settings_reset(const std::string& listKey, const LvSettingsStore& store, std::string* failedKey) {
    for (const char* sub : {"\\LVColumn", "\\LVColumnPosition"}) {
        const std::string key = listKey + sub;
        if (!store.delete_key(key)) {
            if (failedKey) *failedKey = key;
            return false;
        }
    }
    return true;
}

void lv_settings_done_box(const OBJECT* owner) {
    BOXINFO(owner, "Configuration",
            "All of these setting are effected after you reopen this window !");
}

void lv_settings_failed_box(const OBJECT* owner, const std::string& key) {
    const bool en = LANGUAGEGET() == 2;
    BOXERROR(owner,
             (en ? "The column settings could not be stored in the registry key :\r\n"
                 : "Pengaturan kolom tidak dapat disimpan pada registry key :\r\n") +
                 kvreg_path(key));
}
