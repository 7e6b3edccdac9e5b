#include "gui/window/window_ext.h"

#include <cstdio>

#include "platform/gui/controls.h"
#include "util/callstack.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox.h"

std::string REGISTRYKEY(const WINDOW& window) {
    std::string key = window.CLASSNAME();
    for (WINDOW* owner = window.OWNER(); owner; owner = owner->OWNER()) {
        if (!owner->is_program_dialog()) break;
        key = owner->CLASSNAME() + "\\" + key;
    }
    return key;
}

std::string REGISTRYKEY(const CONTROL& control) {
    std::string key = control.OWNER() ? REGISTRYKEY(*control.OWNER()) : std::string();
    return key + "\\" + control.NAMESYM();
}

uint16_t REGISTRYGETWORD(const WINDOW& window, const std::string& name, uint16_t defaultValue) {
    return KVREGGETWORDEX(REGISTRYKEY(window), name, defaultValue);
}

std::string REGISTRYGETSTRING(const WINDOW& window, const std::string& name,
                              const std::string& defaultValue) {
    return KVREGGETSTRINGEX(REGISTRYKEY(window), name, defaultValue);
}

void REGISTRYWRITEWORD(const WINDOW& window, const std::string& name, uint16_t value) {
    KVREGWRITEWORD(REGISTRYKEY(window), name, value);
}

void REGISTRYWRITESTRING(const WINDOW& window, const std::string& name, const std::string& text) {
    KVREGWRITESTRING(REGISTRYKEY(window), name, text);
}

void RESETREGISTRYVALUE(WINDOW& window) {
    // The Indonesian texts here go with language code 1, the English ones with any other.
    const bool indonesian = LANGUAGEGET() == 1;
    if (!is_lv_column_configuration()) {
        BOXERROR(&window, indonesian
                              ? "Registry tidak bisa direset!\r\nKarena anda tidak punya hak akses "
                                "'Listview - Bisa Konfigurasi Kolom ListView'"
                              : "Registry cannot be reset!\r\nCause you don't have access to configure "
                                "Listview Column");
        return;
    }
    std::string key = REGISTRYKEY(window);
    if (key.empty()) return;
    KVREGDELETEKEY(key);
    if (KVREGSUCCESS()) {
        BOXINFO(&window, "Registry", indonesian ? "Registry berhasil direset..." : "Registry reset successfully...");
    } else {
        BOXERROR(&window, (indonesian ? "Registry gagal direset atau sebelumnya sudah pernah direset!\r\nKey: "
                                      : "Registry reset failed or your registry have been reset!\r\nKey: ") +
                              key);
    }
}

std::string CAPENGLISH(WINDOW& window, const std::string& english) {
    if (LANGUAGEGET() == 2) window.CAPTION(english);
    return english;
}

std::vector<std::pair<std::string, int>> RET_LBMONTH(std::optional<int> language) {
    static const char* const kEnglish[12] = {"January", "February", "March", "April", "May", "June",
                                             "July", "August", "September", "October", "November",
                                             "December"};
    static const char* const kIndonesian[12] = {"Januari", "Februari", "Maret", "April", "Mei", "Juni",
                                                "Juli", "Agustus", "September", "Oktober", "Nopember",
                                                "Desember"};
    int lang = language ? *language : LANGUAGEGET();
    std::vector<std::pair<std::string, int>> months;
    const char* const* names = lang == 2 ? kEnglish : lang == 1 ? kIndonesian : nullptr;
    if (!names) return months;
    for (int m = 0; m < 12; ++m) months.emplace_back(names[m], m + 1);
    return months;
}

std::string value_as_text(const Value& value) {
    switch (value.type()) {
    case Value::Type::Nil: return "NIL";
    case Value::Type::Logical: return value.logical() ? ".T." : ".F.";
    case Value::Type::Number: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", value.number());
        return buf;
    }
    case Value::Type::Text: return value.text();
    case Value::Type::Date: return value.date().dtos();
    case Value::Type::Array: return "{...}";
    case Value::Type::Object: return "{OBJECT}";
    }
    return {};
}

std::string call_stack_text(int level) { return CALLSTACK(static_cast<uint16_t>(level + 1)); }

std::string RET_DIR_REPDB(const WINDOW&) { return ::RET_DIR_REPDB(); }
std::string RET_DIR_PHOTOS(const WINDOW&) { return ::RET_DIR_PHOTOS(); }
std::string RET_DIR_DBTEMP(const WINDOW&) { return ::RET_DIR_DBTEMP(); }
std::string RET_DIR_DB(const WINDOW&) { return ::RET_DIR_DB(); }
std::string RET_DIR_BACK(const WINDOW&) { return ::RET_DIR_BACK(); }
