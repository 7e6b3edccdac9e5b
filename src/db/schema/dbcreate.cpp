#include "db/schema/dbcreate.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "db/schema/dbstruct.h"
#include "platform/tables/dbf.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/datafiles.h"
#include "util/paths.h"

namespace {

size_t nameStart(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

bool VOCREATE(OBJECT* owner, const std::string& path, const TABLESTRUCTARRAY& structure) {
    const std::string tableName = path.substr(nameStart(path));
    VOVALIDDBSTRUCT(owner, tableName, structure);

    bool badName = tableName.empty() || tableName.find('\0') != std::string::npos ||
                   tableName.find('\xFF') != std::string::npos || tableName.find(' ') != std::string::npos;
    if (path.find('\\') != std::string::npos && (path.size() < 3 || path.compare(1, 2, ":\\") != 0)) badName = true;
    if (badName) {
        BOXERROR(owner, "[VOCreate] Invalid File Name : " + path + " !");
        return false;
    }

    const std::string native = native_path(path);
    bool hasMemo = false;
    for (const auto& f : structure) hasMemo = hasMemo || f.type == "M";

    // An index of the old table must never stand beside the new one; it can always be
    // built again, so it goes first, while the old table is still untouched.
    std::string error;
    const std::string cdx = COMPANIONPATH(path, "CDX");
    if (!kv::erase_if_exists(native_path(cdx), error)) {
        BOXERROR(owner, "[VOCreate] Failed erasing file : " + cdx + " !\r\nDOS Error: " + error);
        return false;
    }

    try {
        DbfTable::create(native, INITDBFIELDSPECS(structure));
    } catch (const DbfError& e) {
        if (e.gateRefusal()) {
            BOXERROR(owner, e.message(kv::english()));  // what stands there, named, in the user's language
            return false;
        }
        BOXERROR(owner, "[VOCreate:lRetCode] Failed creating file : " + path + " !\r\nDOS Error: " + e.english());
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::exists(native, ec)) {
        BOXERROR(owner, "[VOCreate:VOFile] Failed creating file : " + path + " !\r\nDOS Error: " +
                            std::string(std::strerror(ENOENT)));
        return false;
    }
    if (!hasMemo) {
        // The memo of the old table belongs to no record of the new one. Failing to
        // erase it leaves a file nothing reads, so it is not an error.
        kv::erase_if_exists(native_path(COMPANIONPATH(path, "FPT")), error);
    }
    return true;
}

bool INITDBCREATE(OBJECT* owner, const std::string& folder, const INITDBTABLE& table) {
    std::string f = folder;
    if (!f.empty() && f.back() != '\\' && f.back() != '/') f += f.find('\\') != std::string::npos ? "\\" : "/";
    return VOCREATE(owner, f + table.FILENAME(), table.TABLESTRUCT());
}
