#include "payroll/write_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "db/access/dbcommon.h"
#include "db/access/dbserver.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"

namespace payroll {

std::string PayWriteLock::beside(const std::string& tablePath, const std::string& name) {
    return (std::filesystem::path(tablePath).parent_path() / name).string();
}

bool PayWriteLock::take(int tries) {
    if (!std::filesystem::exists(path_)) {
        const int fd = ::open(path_.c_str(), O_CREAT | O_WRONLY, 0666);
        if (fd >= 0) ::close(fd);
    }
    for (int i = 1; i <= tries; ++i) {
        if (lock_.acquire(path_, ShareLock::Mode::Exclusive)) return true;
        dbaccess::retry_pause(static_cast<uint32_t>(i < 10 ? i * 5 : 50));
    }
    return false;
}

bool pay_key_taken(const std::string& tablePath, const char* field, const std::string& key, uint32_t ownRecno) {
    DBSERVER check(tablePath, true, true);
    if (!check.USED() || !check.SETORDER(field)) return false;
    const int pos = check.FIELDPOS(field);
    const int width = check.AREA().field(pos).length;
    std::string padded = key;
    padded.resize(static_cast<size_t>(width), ' ');
    if (!check.SEEK(padded, false)) return false;
    WorkArea& a = check.AREA();
    while (!a.eof() && rt::ascii_upper(a.getString(pos)) == padded) {
        if (a.recno() != ownRecno) return true;
        a.skip(1);
    }
    return false;
}

}  // namespace payroll
