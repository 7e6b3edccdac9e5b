#pragma once

// Filling a list one row per record (LVSHOWALLDATA): the walk over an alias in an
// order, optionally only the records of one key, with the caption
// "Proses no. : x / y" and a progress bar, stopped by the window's cancel flag and
// its end flag. The walk lets pending events run once per record; it runs on a
// record walk of its own position (db/access/recordwalk.h), so a handler that moves
// the shared work area meanwhile cannot make it skip or repeat records, and it
// touches neither the window nor the caption or bar once they are gone.
//
// The window bases and the browse windows call it with the window as host.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/tables/workarea.h"

class WINDOW;
class FIXEDTEXT;
class PROGRESSBAR;

// What the walk asks of the window it fills.
class RECORDROWSHOST {
public:
    virtual ~RECORDROWSHOST() = default;
    // The window's end flag (ENDDIALOG of a dialog, ENDWINDOW of a data window).
    virtual bool rows_ended() const = 0;
    // The window's cancel flag LCONTINUEPROCESS.
    virtual bool rows_continue() const = 0;
    // The window's GETDATA for the alias's current record (a browse window: its
    // list-filling GETDATA(FALSE); another window: GETDATA(alias)).
    virtual void rows_getdata(const std::string& alias) = 0;
};

// "Proses no. : " + n + " / " + total, both grouped by thousands with the runtime's
// thousands separator ("Proses no. : 12 / 1.340").
std::string PROSESNO_TEXT(uint64_t n, uint64_t total);

// The walk. `window` is the host's window (guarded while events run). Order: the
// given one (a missing tag ends the program as VOSETORDER does), else "ID" when the
// table has the field ID, else the alias's current order. With an order and a key
// only the records whose key equals it become rows; the total still counts every
// key of the order. Answers the number of rows handed to GETDATA.
uint64_t LVSHOWALLDATA_WALK(WINDOW& window, RECORDROWSHOST& host, const std::string& alias,
                            const std::string& order, FIXEDTEXT* caption, PROGRESSBAR* bar,
                            const std::optional<FieldValue>& key);

// Lets every pending event run once (the walks' per-record yield).
void WALKYIELD();
