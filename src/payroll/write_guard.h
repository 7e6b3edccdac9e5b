#pragma once

// The guards of the writers of the payroll and slip tables between workstations.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/sys/sharelock.h"

class OBJECT;
class _BDBSERVER;

namespace payroll {

// A short lock that serialises the writers of one table: an exclusive hold on a lock
// file beside the table (made when missing), held from a check to its commit and
// let go when the object goes.
class PayWriteLock {
public:
    // `lockFile`: the lock file, as a native path or in the system's Windows form (as
    // the tables folder names it); both find the same file beside the table, which is
    // what makes every workstation take the same lock.
    explicit PayWriteLock(const std::string& lockFile);
    // The native path of the lock file `name` in the folder of the table file
    // `tablePath` (native or Windows form).
    static std::string beside(const std::string& tablePath, const std::string& name);
    // Tries up to `tries` times with growing pauses; FALSE when another workstation
    // keeps it.
    bool take(int tries = 200);
    void release() { lock_.release(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    ShareLock lock_;
};

// TRUE when a live record other than ownRecno (0: none) of the table file `tablePath`
// holds `key` in `field`, sought on the table's order of the same name (which holds
// the field in capitals and leaves deleted rows out). `key`: in capitals, trimmed as
// the caller keeps it; cut or padded here to the field's width, as a record would keep
// it. Seeks on a work area of its own over the file, so no filter of a list hides a row.
bool pay_key_taken(const std::string& tablePath, const char* field, const std::string& key, uint32_t ownRecno);

enum class NumberedSave { SAVED, LOCKED, DUPLICATE, FAILED };

// The boxes of a numbered save, in the user's language.
struct NumberedSaveTexts {
    std::string locked;     // the write lock is held elsewhere
    std::string duplicate;  // another live record carries the number
    std::string failed;     // the record could not be written (the table's error follows)
};

// The save of a record whose number is unique among the table's live records (a slip):
// under the write lock `lockFile` the number is checked (`taken`, given the record's
// own record number, 0 for a new one), a new record is appended, `write` puts the
// fields (FALSE: a field was refused) and the record is committed. A refused field or
// commit takes a new record back; so does a new record whose number a workstation
// saving without the lock took meanwhile. Every refusal shows its box over `owner`.
// The server's notifications rest while the record is written.
NumberedSave pay_save_numbered(const OBJECT* owner, _BDBSERVER& server, bool newData, const std::string& lockFile,
                               const std::function<bool(uint32_t ownRecno)>& taken,
                               const std::function<bool()>& write, const NumberedSaveTexts& texts);

}  // namespace payroll
