/*
 * Tells another workstation's hold apart from other failures and passes it up only while this
 * thread's flag is set. HOLDREFUSALSCOPE sets the flag and its destructor puts the former value
 * back, so a nested delivery leaves the outer one's setting intact.
 */
#include "util/hold_refusal.h"

#include "platform/tables/dbf_error.h"
#include "util/errorlog.h"

namespace {

thread_local bool t_answered = false;

}  // namespace

bool ISHOLDREFUSAL(std::exception_ptr ex) {
    if (!ex) return false;
    try {
        std::rethrow_exception(ex);
    } catch (const DbfError& e) {
        return e.heldElsewhere();
    } catch (...) {
    }
    return false;
}

bool HOLDREFUSALANSWERED() { return t_answered; }

void PASSHOLDREFUSAL() {
    if (!t_answered || std::uncaught_exceptions() > 0) return;
    const std::exception_ptr ex = std::current_exception();
    if (ISHOLDREFUSAL(ex)) std::rethrow_exception(ex);
}

HOLDREFUSALSCOPE::HOLDREFUSALSCOPE(bool answered) : previous_(t_answered) { t_answered = answered; }

HOLDREFUSALSCOPE::~HOLDREFUSALSCOPE() { t_answered = previous_; }

std::string FAILURETEXT(const std::exception& e) {
    // Outside a handler current_exception() is null, so the text falls back to e.what().
    if (const std::exception_ptr ex = std::current_exception())
        if (std::optional<std::string> text = TABLEREFUSALTEXT(ex)) return *text;
    return e.what();
}
