#pragma once

// The table server of a code list typed in its grid whose appends and cell writes go
// through the table's rules (the rules' boxes over the owner): what the last write came
// to, and the rows read again after a deletion or a refused write.

#include "gui/grid/bdbserver.h"

class OBJECT;

// `Result` is the rules' answer to a write, `kSaved` the one of a stored write.
template <class Result, Result kSaved>
class RULEDSERVER : public _BDBSERVER {
public:
    using _BDBSERVER::_BDBSERVER;
    // The result of the last cell write (kSaved before any).
    Result LASTSAVE() const { return last_; }
    // The owner of the boxes of the writes.
    const OBJECT* OWNER = nullptr;
    // Rows read again from the table (after a deletion or a refused write).
    void REREAD() { SETORDER(ORDERNUMBER()); }

protected:
    Result last_ = kSaved;
    bool inner_ = false;  // a write of the rules themselves, passed straight on
};
