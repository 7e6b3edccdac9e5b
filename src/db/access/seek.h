#pragma once

// Moving the record pointer of the current work area: top, bottom, skip, go
// to a record, seek a key (with the damaged-index check), list-view rows,
// the key count of an order and the duplicate-key check of entry forms.
// Every move shows its own failure box; callers test the logical result.

#include <cstdint>
#include <string>

#include "platform/runtime/date.h"
#include "platform/runtime/object.h"
#include "platform/tables/workarea.h"

bool VOGOTOP();
bool VOGOBOTTOM();
bool VOSKIP(long count = 1);
// Goes to a record number. With retry a failure asks whether to try again
// (at most 10 attempts); without, the failure box and FALSE.
bool VOGOTO(uint32_t recno, bool retry);

// Seeks a key in the controlling order. NIL or "" is not sought (end of file,
// FALSE). Without soft seek a found record whose key does not begin with the
// sought key means a damaged index: the message is shown and the program
// ends. With restore the pointer goes back to where it was.
bool VOSEEKEX(const FieldValue& key, bool soft, bool restore, bool last);
bool VOSEEK(const FieldValue& key, bool soft = false, bool restore = false);
bool VOSEEK2(const FieldValue& key, bool soft, bool restore, bool last);
bool VOSEEKFAILED();
// TRUE when some key of the date-keyed controlling order lies in [from, to].
bool VOSEEKCONDDATE(const Date& from, const Date& to, bool restore);

// A list-view row as these functions see it: the value stored under a key
// (the record number under "RECNO"); 0 when missing.
class LVROWVALUES {
public:
    virtual ~LVROWVALUES() = default;
    virtual double LVROWVALUE(const std::string& key) const = 0;
};
bool VOGOTOLV(const OBJECT* owner, const LVROWVALUES* row, bool retry);
bool VOGOTOLVEX(const OBJECT* owner, const LVROWVALUES* row, const std::string& key, bool retry);
// Goes to a record and refuses it when it is soft-deleted.
bool VOGOTONODELETE(const OBJECT* owner, uint32_t recno, bool retry);

// How many keys the order holds; the controlling order (when one was set) and
// the record are restored.
uint32_t VOORDERKEYCOUNT(const std::string& orderName);

// Where the duplicate check puts its message when the form collects them.
class MESSAGECOLLECTOR {
public:
    virtual ~MESSAGECOLLECTOR() = default;
    virtual void ADDMESSAGE(const std::string& text, bool error, OBJECT* control) = 0;
};
// A control that can take the focus after the duplicate box.
class FOCUSTARGET {
public:
    virtual ~FOCUSTARGET() = default;
    virtual void SETFOCUS() = 0;
};

// Duplicate-key check before saving: TRUE when the save must be refused (a
// record other than the one under edit holds the key, or a text key is longer
// than its width).
bool VOCHECKFOUNDEX(const OBJECT* owner, bool check, MESSAGECOLLECTOR* collector, const std::string& orderName,
                    const FieldValue& key, bool newRecord, int keyWidth, const std::string& text,
                    OBJECT* control);
bool VOCHECKFOUND(const OBJECT* owner, bool check, MESSAGECOLLECTOR* collector, const std::string& orderName,
                  const FieldValue& key, uint32_t recno, int keyWidth, const std::string& text, OBJECT* control);
bool VOCHECKFOUND3(const OBJECT* owner, bool check, MESSAGECOLLECTOR* collector, const std::string& orderName,
                   const FieldValue& key, uint32_t recno, int keyWidth, const std::string& text, OBJECT* control);
