/*
 * Keeps one map from command names to handlers and compares it with the menu layouts to find
 * commands nobody has provided. A command also counts as provided when a window factory is
 * registered under its name in shellhandlers.
 */
#include "shell/shellcommands.h"

#include <algorithm>
#include <map>

#include "shell/shellhandlers.h"
#include "shell/startmenu.h"
#include "util/globals.h"

namespace {
// Created on first use, so registration works at any point of program start; std::less<> lets a
// string_view be looked up without making a string.
std::map<std::string, SHELLCOMMAND, std::less<>>& table() {
    static std::map<std::string, SHELLCOMMAND, std::less<>> t;
    return t;
}
}  // namespace

void SHELLCOMMANDREGISTER(const std::string& name, SHELLCOMMAND handler) {
    table()[name] = std::move(handler);
}

void SHELLCOMMANDUNREGISTER(const std::string& name) { table().erase(name); }

bool SHELLCOMMANDHAS(std::string_view name) { return table().find(name) != table().end(); }

// The pointer stays good until the name is unregistered; registering the name again replaces the
// handler behind it.
const SHELLCOMMAND* SHELLCOMMANDGET(std::string_view name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : &it->second;
}

std::vector<std::string> SHELLCOMMANDNAMES() {
    std::vector<std::string> names;
    for (auto& [n, h] : table()) names.push_back(n);
    return names;
}

std::vector<std::string> SHELLCOMMANDSMISSING() {
    std::vector<std::string> missing;
    auto add = [&](const std::string& name) {
        if (!SHELLCOMMANDHAS(name) && !SHELLWINDOWHAS(name) && std::find(missing.begin(), missing.end(), name) == missing.end())
            missing.push_back(name);
    };
    std::function<void(const std::vector<MENUENTRY>&)> walk = [&](const std::vector<MENUENTRY>& es) {
        for (const MENUENTRY& e : es) {
            if (e.separator()) continue;
            // A pop-up only holds other items and is not a command itself, except 30312, which is
            // checked as both.
            if (!e.popup || e.id == 30312) add(e.name);
            walk(e.entries);
        }
    };
    walk(STARTMENULAYOUT());
    walk(STARTMENULAPORANLAYOUT());
    return missing;
}

std::string shell_command_missing_text(const std::string& caption, const std::string& name) {
    // Drops the accelerator after the tab; a caption without a tab is kept whole.
    std::string shown = caption.substr(0, caption.find('\t'));
    if (LANGUAGEGET() == 2)
        return "\"" + shown + "\" (" + name + ") is not available yet in this version.";
    return "\"" + shown + "\" (" + name + ") belum tersedia pada versi ini.";
}
