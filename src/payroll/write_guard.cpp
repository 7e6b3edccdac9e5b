/*
 * Saves a uniquely numbered record while keeping the table's other writers out by an exclusive
 * hold on a lock file. The save takes the lock, asks the caller's check about the number, appends
 * if the record is new, lets the caller fill the fields and commits. A new record is then checked
 * once more. The lock is a local object, so every way out lets it go, and check, write and commit
 * lie under one hold.
 */
#include "payroll/write_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "db/access/dbcommon.h"
#include "db/access/dbserver.h"
#include "gui/grid/bdbserver.h"
#include "platform/runtime/text_case.h"
#include "platform/runtime/own_file.h"
#include "platform/tables/workarea.h"
#include "util/files.h"
#include "util/msgbox.h"
#include "util/paths.h"

namespace payroll {

PayWriteLock::PayWriteLock(const std::string& lockFile) : path_(native_path(lockFile)) {}

std::string PayWriteLock::beside(const std::string& tablePath, const std::string& name) {
    return (std::filesystem::path(native_path(tablePath)).parent_path() / name).string();
}

bool PayWriteLock::take(int tries) {
    if (!std::filesystem::exists(path_)) {
        const int fd = ownfile::open(path_, O_CREAT | O_WRONLY);
        if (fd >= 0) ::close(fd);
    }
    if (!ownfile::plain_or_absent(path_)) return false;  // never held through a link: no use waiting
    for (int i = 1; i <= tries; ++i) {
        if (lock_.acquire(path_, ShareLock::Mode::Exclusive)) return true;
        // The pause argument runs 5, 10 and so on to 45 at the ninth try, then stays at 50.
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
    // In a field five wide, key 12 is sought as 12 and three spaces, so 123 is no match for it.
    padded.resize(static_cast<size_t>(width), ' ');
    if (!check.SEEK(padded, false)) return false;
    WorkArea& a = check.AREA();
    while (!a.eof() && rt::ascii_upper(a.getString(pos)) == padded) {
        // Equal keys stand together in the order, so the walk passes the caller's own record and
        // stops at the first other one.
        if (a.recno() != ownRecno) return true;
        a.skip(1);
    }
    return false;
}

NumberedSave pay_save_numbered(const OBJECT* owner, _BDBSERVER& server, bool newData, const std::string& lockFile,
                               const std::function<bool(uint32_t ownRecno)>& taken,
                               const std::function<bool()>& write, const NumberedSaveTexts& texts) {
    PayWriteLock writeLock(lockFile);
    if (!writeLock.take()) {
        BOXERROR(owner, OWNFILEREFUSAL(writeLock.path(), texts.locked));
        return NumberedSave::LOCKED;
    }
    // A new record has no number of its own yet, hence 0.
    if (taken(newData ? 0 : server.RECNO())) {
        BOXERROR(owner, texts.duplicate);
        return NumberedSave::DUPLICATE;
    }
    DBSERVER& db = server.table();
    const auto failed = [&](const std::string& why) {
        BOXERROR(owner, texts.failed + (why.empty() ? std::string() : "\r\n" + why));
        return NumberedSave::FAILED;
    };
    server.SUSPENDNOTIFICATION();
    // The destructor turns notifications on again at every return below, failures included.
    struct Resume {
        _BDBSERVER& s;
        ~Resume() { s.RESETNOTIFICATION(); }
    } resume{server};
    if (newData && !server.APPEND()) return failed(db.LASTERROR());
    db.UPDATESECINFO(newData);
    const auto rollBack = [&] {
        if (newData) db.DELETE();
        db.COMMIT();
        db.UNLOCK();
    };
    if (!write()) {
        // Read before rollBack, whose own table calls could replace the error text.
        const std::string why = db.LASTERROR();
        rollBack();
        return failed(why);
    }
    if (!db.COMMIT()) {
        db.UNLOCK();
        return failed(db.LASTERROR());
    }
    // A workstation that saved without the write lock may have taken the number
    // meanwhile: the new record gives way.
    if (newData && taken(server.RECNO())) {
        // The check was given the new record's own number, so a hit here is a different record.
        rollBack();
        BOXERROR(owner, texts.duplicate);
        return NumberedSave::DUPLICATE;
    }
    db.UNLOCK();
    return NumberedSave::SAVED;
}

}  // namespace payroll
