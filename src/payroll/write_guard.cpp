#include "payroll/write_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "db/access/dbcommon.h"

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

}  // namespace payroll
