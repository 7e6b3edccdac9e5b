/*
 * Swaps a freshly written report folder into place with two renames around a spare copy of the old
 * one. The constructor derives both paths, OPEN prepares the fresh folder, the writers fill it,
 * and COMMIT or DISCARD ends the run; open_ tells whether a fresh folder is still waiting. Paths
 * are kept with a trailing backslash, which is cut before native_path turns them into a file
 * system path.
 */
#include "reports/repdb_stage.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "util/msgbox.h"
#include "util/globals.h"
#include "util/paths.h"

namespace {

namespace fs = std::filesystem;

// Without this cut, a folder given as "Rep_03\" would put ".new~" inside the report folder instead
// of beside it.
std::string rs_without_slash(std::string p) {
    while (!p.empty() && (p.back() == '\\' || p.back() == '/')) p.pop_back();
    return p;
}

void rs_owner_only(const std::string& native) { ::chmod(native.c_str(), S_IRWXU); }

void rs_error(OBJECT* owner, const std::string& id, const std::string& en) {
    BOXERROR(owner, kv::english() ? en : id);
}

}  // namespace

REPDBSTAGE::REPDBSTAGE(const std::string& folder) {
    const std::string base = rs_without_slash(folder);
    target_ = base + "\\";
    stage_ = base + ".new~\\";
}

REPDBSTAGE::~REPDBSTAGE() {
    if (open_) DISCARD();
}

bool REPDBSTAGE::OPEN(OBJECT* messageOwner) {
    const std::string stage = native_path(rs_without_slash(stage_));
    std::error_code ec;
    fs::remove_all(stage, ec);
    ec.clear();
    fs::create_directories(stage, ec);
    if (ec || !fs::is_directory(stage)) {
        rs_error(messageOwner, "Folder laporan tidak dapat dibuat: " + rs_without_slash(stage_),
                 "The report folder cannot be made: " + rs_without_slash(stage_));
        return false;
    }
    rs_owner_only(stage);
    open_ = true;
    return true;
}

bool REPDBSTAGE::COMMIT(OBJECT* messageOwner) {
    if (!open_) return false;
    const std::string target = native_path(rs_without_slash(target_));
    const std::string stage = native_path(rs_without_slash(stage_));
    const std::string old = target + ".old~";
    std::error_code ec;
    // A spare left by an earlier swap has to go first, because a directory cannot be renamed onto
    // one that holds files.
    fs::remove_all(old, ec);
    ec.clear();
    const bool hadTarget = fs::exists(target);
    if (hadTarget) fs::rename(target, old, ec);
    if (!ec) fs::rename(stage, target, ec);
    if (ec) {
        // Put the previous folder back as it was.
        std::error_code back;
        if (hadTarget && !fs::exists(target)) fs::rename(old, target, back);
        rs_error(messageOwner, "Folder laporan tidak dapat diganti: " + rs_without_slash(target_),
                 "The report folder cannot be replaced: " + rs_without_slash(target_));
        return false;
    }
    // Cleared so that the destructor does not run DISCARD after a successful swap.
    open_ = false;
    rs_owner_only(target);
    fs::remove_all(old, ec);
    return true;
}

void REPDBSTAGE::DISCARD() {
    std::error_code ec;
    fs::remove_all(native_path(rs_without_slash(stage_)), ec);
    open_ = false;
}
