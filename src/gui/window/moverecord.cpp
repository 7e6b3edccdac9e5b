// PBMOVERECORD of the dialog base: the first / previous / next / last buttons of an
// entry dialog step its work area through the order, passing over the records the
// dialog does not accept (PBMOVERECORDPRE), then show the record reached
// (REFRESHDATA). A skip that fails or does not move, or a go-to that cannot reach the
// record, ends the step at once (the access layer has said why).

#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "gui/window/dialogwindow.h"
#include "platform/gui/waitpointer.h"
#include "platform/runtime/text_case.h"

namespace {

// One skip that really moved the work area.
bool moverecord_skip(WorkArea& a, long by) {
    const uint32_t before = a.recno();
    const bool wasEof = a.eof();
    if (!VOSKIP(by)) return false;
    if (by < 0 && a.bof()) return true;  // stays on the first record, at the beginning
    return a.recno() != before || a.eof() != wasEof;
}

}  // namespace

void _DIALOGWINDOW::PBMOVERECORD(const std::string& button, const std::string& alias, bool pastEnd,
                                 const std::string& order) {
    const bool top = button == "PBGOTOP", previous = button == "PBGOPREVIOUS", next = button == "PBGONEXT",
               bottom = button == "PBGOBOTTOM";
    if (LMOVINGRECORD || !(top || previous || next || bottom)) return;
    if (pastEnd && (next || bottom)) return;
    LMOVINGRECORD = true;
    {
        WaitPointer busy;
        ALIASSELECT sel(alias);
        WorkArea* a = sel.area();
        if (a) {
            const uint32_t start = a->recno();
            const bool startAtEnd = a->eof();
            // Back to where the step began (past the end there is no record to reach).
            auto back = [&] {
                if (startAtEnd) a->goTo(start);
                else VOGOTO(start, true);
            };
            bool ok = true;
            if (rt::upper(a->orderName()) != rt::upper(order)) {
                VOSETORDER(order);
                ok = startAtEnd || VOGOTO(start, true);
            }
            bool forward = top || next;
            if (ok) {
                if (pastEnd && previous) {
                    ok = VOGOBOTTOM();
                    forward = false;
                } else if (top) {
                    ok = VOGOTOP();
                } else if (previous) {
                    ok = moverecord_skip(*a, -1);
                } else if (next) {
                    ok = moverecord_skip(*a, 1);
                } else {
                    ok = VOGOBOTTOM();
                }
            }
            std::optional<bool> accepted = ok ? PBMOVERECORDPRE() : std::nullopt;
            if (ok && accepted.has_value() && !*accepted) {
                if (forward) {
                    while (!a->eof()) {
                        if (PBMOVERECORDPRE().value_or(true)) break;
                        if (!moverecord_skip(*a, 1)) break;
                    }
                } else {
                    bool stopped = false;
                    while (!a->bof()) {
                        if (PBMOVERECORDPRE().value_or(true)) break;
                        if (!moverecord_skip(*a, -1)) {
                            stopped = true;
                            break;
                        }
                    }
                    if (stopped || a->bof() || !PBMOVERECORDPRE().value_or(true)) back();
                }
            }
        }
        REFRESHDATA();
    }
    LMOVINGRECORD = false;
}
