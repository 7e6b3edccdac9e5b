#pragma once

// Saving and resetting the stored column settings of a list view (width in pixels,
// 0 hidden, under "\LVColumn"; display position from 1 under "\LVColumnPosition",
// one value per column name below the list view's registry key). Reading them when
// a list view builds its columns is the list view's own (lv_column_layout).
//
// A failure is reported, naming the key, and answers FALSE; the caller shows its
// "done" box only after a success.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class OBJECT;

// Where the settings go; the registry functions by default, a test replaces them.
struct LvSettingsStore {
    std::function<bool(const std::string& key)> create_key;
    std::function<bool(const std::string& key, const std::string& name, uint32_t value)> write_dword;
    std::function<bool(const std::string& key)> delete_key;  // a missing key counts as deleted
};
LvSettingsStore lv_registry_store();

// One row of the configuration: the column's name, its width and whether it is hidden.
struct LvColumnSetting {
    std::string name;
    int width = 0;
    bool hidden = false;
};

// Writes the rows in their order (row i gets position i); a hidden row width 0,
// another its width cut to 16 bits. FALSE with the failing key in failedKey.
bool lv_settings_save(const std::string& listKey, const std::vector<LvColumnSetting>& rows,
                      const LvSettingsStore& store, std::string* failedKey);
// Deletes both subkeys. FALSE with the failing key in failedKey.
bool lv_settings_reset(const std::string& listKey, const LvSettingsStore& store, std::string* failedKey);

// The box after a successful save or reset, and the failure box naming the key.
void lv_settings_done_box(const OBJECT* owner);
void lv_settings_failed_box(const OBJECT* owner, const std::string& key);
