/*
 * Reads field descriptions from the table of the current work area, whole or by name, and copies a
 * table's header stamp to another file. VOCOPYSTRUCT2FILE passes the list from VORETALLSTRUCT on
 * to VOCREATE, so the right table must be selected before the call. VOCOPYMARKHEADER works on the
 * two files directly and needs no work area.
 */
#include "db/schema/dbstructquery.h"
#include "platform/runtime/own_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "db/schema/dbcreate.h"
#include "platform/sys/sharelock.h"
#include "platform/tables/workarea.h"
#include "util/callstack.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/system.h"
#include "platform/runtime/text_case.h"

namespace {

FIELDDESC descOf(const DbfField& f) {
    return {f.name, std::string(1, f.type), f.length, f.decimals};
}

// The field of the current table with a new name applied (the 10-character rule
// ends the program).
FIELDDESC renamed(OBJECT* owner, const DbfField& f, const std::string& newName) {
    // Trailing blanks go before the length is measured, so a short name padded to 12 characters is
    // accepted, and a name of blanks only keeps the old one.
    FIELDDESC d = descOf(f);
    const std::string n = rt::rtrim(newName);
    if (n.empty()) return d;
    if (n.size() > 10) {
        BOXERROR(owner, "[VORetStruct] Fieldname invalid, length more than 10 characters (" + n + ") !" +
                            CALLSTACK(1));
        VOQUIT();
    }
    d.name = n;
    return d;
}

// Field positions count from 1, so 0 or less means the table lacks the name. The pointer refers to
// the work area's own field and is for use while that table stays open.
const DbfField* fieldNamed(WorkArea& a, const std::string& name) {
    const int pos = a.fieldPos(name);
    return pos > 0 ? &a.field(pos) : nullptr;
}

void openFailed(OBJECT* owner, const std::string& path) {
    BOXERROR(owner, kv::english() ? "Error opening file: " + path + " !" : "Gagal membuka file: " + path + " !");
}

}  // namespace

TABLESTRUCTARRAY VORETALLSTRUCT(const std::vector<std::string>& leaveOut) {
    TABLESTRUCTARRAY out;
    WorkArea* a = WorkAreas::global().current();
    if (a == nullptr) return out;
    std::vector<std::string> skip;
    for (const auto& s : leaveOut) skip.push_back(rt::ascii_upper(s));
    for (const DbfField& f : a->table().fields()) {
        if (std::find(skip.begin(), skip.end(), rt::ascii_upper(f.name)) != skip.end()) continue;
        out.push_back(descOf(f));
    }
    return out;
}

TABLESTRUCTARRAY VORETSTRUCT(OBJECT* owner, const std::vector<std::string>& names,
                             const std::vector<std::string>& newNames) {
    TABLESTRUCTARRAY out;
    WorkArea* a = WorkAreas::global().current();
    if (a == nullptr) return out;
    const bool rename = newNames.size() == names.size();
    // A missing field is skipped, but i still moves on, so each later field keeps the new name at
    // its own position.
    for (size_t i = 0; i < names.size(); ++i) {
        const DbfField* f = fieldNamed(*a, names[i]);
        if (f == nullptr) continue;
        out.push_back(rename ? renamed(owner, *f, newNames[i]) : descOf(*f));
    }
    return out;
}

std::optional<FIELDDESC> VORETSTRUCT(OBJECT* owner, const std::string& name, const std::string& newName) {
    WorkArea* a = WorkAreas::global().current();
    if (a == nullptr) return std::nullopt;
    const DbfField* f = fieldNamed(*a, name);
    if (f == nullptr) return std::nullopt;
    return renamed(owner, *f, newName);
}

bool VOCOPYSTRUCT2FILE(OBJECT* owner, const std::string& path, const std::vector<std::string>& leaveOut) {
    // With no table selected the list is empty, and VOCREATE is called with that empty structure.
    return VOCREATE(owner, path, VORETALLSTRUCT(leaveOut));
}

bool VOCOPYMARKHEADER(OBJECT* owner, const std::string& source, const std::string& target) {
    uint8_t stamp[4] = {0, 0, 0, 0};
    {
        // The stamp is read completely before the target is touched, so an unreadable source
        // leaves the target unchanged.
        const int fd = ownfile::open(native_path(source), O_RDONLY);
        if (fd < 0) {
            openFailed(owner, source);
            return false;
        }
        const ssize_t n = ::pread(fd, stamp, 4, 24);
        ::close(fd);
        // A source shorter than 28 bytes has no full stamp at offset 24 and counts as a failure.
        if (n != 4) {
            openFailed(owner, source);
            return false;
        }
    }
    // The target is opened exclusively: nobody else may hold it while its header
    // changes.
    const std::string nt = native_path(target);
    const int fd = ownfile::open(nt, O_RDWR);
    // A target that cannot be opened and one that is locked by someone else end the same way; the
    // descriptor is closed only if the open succeeded.
    if (fd < 0 || ofd_try_lock(fd, true, ShareLock::kStart, ShareLock::kLength) != 0) {
        if (fd >= 0) ::close(fd);
        openFailed(owner, target);
        return false;
    }
    // Success needs both the full write and the flush, so a stamp that may not have reached the
    // disk is reported as an error. The lock is held until the flush is done.
    const bool ok = ::pwrite(fd, stamp, 4, 24) == 4 && ::fsync(fd) == 0;
    ofd_unlock(fd, ShareLock::kStart, ShareLock::kLength);
    ::close(fd);
    if (!ok) openFailed(owner, target);
    return ok;
}
