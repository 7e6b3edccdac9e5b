#pragma once

// Another workstation's hold refused past the bound (a table's lock, a sound index's
// lock: DbfError::heldElsewhere()) is no answer of the data. A lookup or a move of the
// access layer that meets it must not say "not found" or FALSE as if the record were
// not there, for the window action that asked would go on (add a row, write a record)
// on what it did not read.
//
// Inside the delivery of an event that starts a window action (DELIVERGUARDED), such a
// refusal passes up through the wrappers to that guard, which puts the action's windows
// and work areas back and says the refusal once. Outside one (a worker thread, a
// repaint, start-up before the event loop, a test calling the function itself) the
// wrappers answer as they always did.

#include <exception>
#include <string>

// The text a handler of `e` shows the user: the table engine's refusal (another
// workstation's hold naming the file and the holder, an index refused or damaged) in the
// language set, else e.what(). Called inside the handler; a handler that answers by
// itself says a hold with it instead of a text in no language set.
std::string FAILURETEXT(const std::exception& e);

// TRUE when the exception is another workstation's hold refused past the bound.
bool ISHOLDREFUSAL(std::exception_ptr ex);

// TRUE while the thread delivers an event of a window action whose guard answers a hold
// refusal.
bool HOLDREFUSALANSWERED();

// Called inside a wrapper's handler: rethrows the exception being handled when it is a
// hold refusal and a guard answers it (never while another exception is unwinding the
// stack: a destructor's lookup answers as before).
void PASSHOLDREFUSAL();

// Sets, for one event's delivery, whether a hold refusal passes up to its guard: on for
// a window action's event, off for any other (a repaint or a focus change delivered
// while an action runs reads as before).
class HOLDREFUSALSCOPE {
public:
    explicit HOLDREFUSALSCOPE(bool answered);
    ~HOLDREFUSALSCOPE();
    HOLDREFUSALSCOPE(const HOLDREFUSALSCOPE&) = delete;
    HOLDREFUSALSCOPE& operator=(const HOLDREFUSALSCOPE&) = delete;

private:
    bool previous_;
};
