#pragma once

// A walk over the records of an open alias that owns its position: the order it
// walks, the record it stands on and its direction belong to the walk, not to the
// shared work area. Every step first puts the alias back on the walk's order and
// record (a direct go-to, nothing is sought again) and then moves it, so a handler
// that ran in between (events let through per record, a nested search) and moved
// the shared work area cannot make the walk skip or repeat records.
//
// Failures end the walk: a go-to that does not reach the walk's record, a skip that
// fails or that does not move the pointer. The access layer's box for it is shown
// once, failed() turns TRUE and at_end() answers TRUE from then on, so a loop
// written `while (!walk.at_end()) { ...; walk.next(); }` never handles one record
// twice and never runs on after a failure.
//
//     RecordWalk walk("G_PERKIR", "KODE");        // forward in the order KODE
//     walk.seek(FieldValue(std::string("1")), true, false);
//     while (!walk.at_end()) {
//         ... let events through, test whether still wanted ...
//         if (!walk.place()) break;                // the alias on the walk's record
//         ... read the record of the alias ...
//         walk.next();
//     }
//
// The walk leaves the alias on its order and its last position once it ends (the
// steps leave it there; finish() puts it back after a last handler moved it).

#include <cstdint>
#include <string>

#include "platform/tables/workarea.h"

namespace dbaccess {

class RecordWalk {
public:
    enum class Direction { Forward, Backward };

    // A walk over the alias in the named order (empty: the order the alias has
    // now). An alias that is not open, or an order it does not have, gives a walk
    // that is at its end at once (ok() FALSE); nothing is shown for it.
    RecordWalk(std::string alias, std::string order = {}, Direction direction = Direction::Forward);

    bool ok() const { return ok_; }
    const std::string& alias() const { return alias_; }
    const std::string& order() const { return order_; }
    Direction direction() const { return direction_; }
    bool backward() const { return direction_ == Direction::Backward; }

    // Starts at the first record of the order (the last one walking backward).
    // FALSE when the move failed (the access layer showed its box; the walk ended).
    bool top();
    // Starts at a key of the order (VOSEEK2 with soft, last; never restores).
    // Answers whether the key was found; a failed seek ends the walk.
    bool seek(const FieldValue& key, bool soft, bool last);

    // The walk is done: past its last record (at the beginning when walking
    // backward), or ended by a failure.
    bool at_end() const;
    bool failed() const { return failed_; }
    // The record the walk stands on (0 at its end).
    uint32_t recno() const { return at_end() ? 0 : recno_; }

    // Selects the alias and puts it on the walk's order and record. FALSE (and the
    // walk ends, reported once) when the record cannot be reached.
    bool place();
    // The key of the walk's record in the walk's order (the alias placed first);
    // nothing at the end.
    FieldValue key();
    // One record on in the walk's direction, from the walk's own record. FALSE when
    // the walk is at its end afterwards (normally, or through a failure).
    bool next();
    // Leaves the alias on the walk's order and last position.
    void finish();

    // The number of records handed out so far (steps that landed on a record).
    uint64_t steps() const { return steps_; }

private:
    WorkArea* area() const;
    bool select_order(WorkArea& a);
    void take_position(WorkArea& a);
    void fail();

    std::string alias_;
    std::string order_;
    Direction direction_;
    bool ok_ = false;
    bool started_ = false;
    bool failed_ = false;
    bool eof_ = true;
    bool bof_ = false;
    uint32_t recno_ = 0;
    uint64_t steps_ = 0;
};

}  // namespace dbaccess
