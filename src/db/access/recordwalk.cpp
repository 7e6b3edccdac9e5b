#include "db/access/recordwalk.h"

#include <utility>

#include "db/access/orderlayer.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "platform/runtime/text_case.h"
#include "util/callstack.h"
#include "util/msgbox.h"

namespace dbaccess {

RecordWalk::RecordWalk(std::string alias, std::string order, Direction direction)
    : alias_(rt::ascii_upper(alias)), order_(std::move(order)), direction_(direction) {
    WorkArea* a = area();
    if (!a) return;
    if (order_.empty()) {
        order_ = a->orderName();
    } else if (!order_exists(*a, order_)) {
        return;
    }
    ok_ = true;
}

WorkArea* RecordWalk::area() const { return alias_.empty() ? nullptr : WorkAreas::global().find(alias_); }

bool RecordWalk::select_order(WorkArea& a) {
    if (rt::ascii_iequal(a.orderName(), order_)) return true;
    return order_set(a, order_);
}

void RecordWalk::take_position(WorkArea& a) {
    eof_ = a.eof();
    bof_ = a.bof();
    recno_ = a.eof() ? 0 : a.recno();
    if (!at_end()) ++steps_;
}

void RecordWalk::fail() {
    failed_ = true;
    eof_ = true;
    recno_ = 0;
}

bool RecordWalk::at_end() const {
    if (!ok_ || failed_ || !started_) return true;
    return backward() ? (eof_ || bof_) : eof_;
}

bool RecordWalk::top() {
    if (!ok_ || failed_) return false;
    WorkArea* a = area();
    WorkAreas::global().select(a);
    started_ = true;
    if (!select_order(*a)) {
        fail();
        return false;
    }
    if (!(backward() ? VOGOBOTTOM() : VOGOTOP())) {
        fail();
        return false;
    }
    take_position(*a);
    // Standing on the last record is not "before the first" when walking backward.
    bof_ = false;
    return true;
}

bool RecordWalk::seek(const FieldValue& key, bool soft, bool last) {
    if (!ok_ || failed_) return false;
    WorkArea* a = area();
    WorkAreas::global().select(a);
    started_ = true;
    if (!select_order(*a)) {
        fail();
        return false;
    }
    const bool found = VOSEEK2(key, soft, false, last);
    take_position(*a);
    bof_ = false;
    return found;
}

bool RecordWalk::place() {
    if (at_end()) return false;
    WorkArea* a = area();
    if (!a) {
        BOXERROR(nullptr, "Function VODBGoto(" + std::to_string(recno_) + ") failed, alias : " + alias_ +
                              CALLSTACKEX(1));
        fail();
        return false;
    }
    WorkAreas::global().select(a);
    if (!select_order(*a) || !VOGOTO(recno_, false)) {
        fail();
        return false;
    }
    return true;
}

FieldValue RecordWalk::key() {
    if (!place()) return {};
    WorkArea* a = area();
    return a->order().keyValue(a->recno(), a->record());
}

bool RecordWalk::next() {
    if (!place()) return false;
    WorkArea* a = area();
    const uint32_t from = recno_;
    if (!VOSKIP(backward() ? -1 : 1)) {
        fail();
        return false;
    }
    take_position(*a);
    if (!at_end() && recno_ == from) {
        // A skip that stays on its record would hand it out again and again.
        BOXERROR(nullptr, "Function VODBSkip() failed, alias : " + alias_ + CALLSTACKEX(1));
        fail();
        return false;
    }
    return !at_end();
}

void RecordWalk::finish() {
    WorkArea* a = area();
    if (!a || !started_) return;
    WorkAreas::global().select(a);
    if (!select_order(*a)) return;
    if (failed_ || eof_) {
        try {
            a->skip(0);
            a->goTo(0);  // the end of the table
        } catch (const std::exception&) {
        }
        return;
    }
    VOGOTO(recno_, false);
}

}  // namespace dbaccess
