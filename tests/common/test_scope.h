#pragma once

// What a test leaves waiting on the event loop ends with the test. A timer given
// test_scope() as its context (a watchdog that closes whatever modal window stays
// open, a poll for a dialog to come up) is dropped when the test ends, so it never
// fires in a later test of the same process: under load the later test may well be
// inside a modal window of its own when the watchdog's time comes, and the watchdog
// would close that window under it.

#include <gtest/gtest.h>

#include <QObject>

namespace kvtest {

namespace detail {
inline QObject*& test_scope_slot() {
    static QObject* scope = nullptr;
    return scope;
}
}  // namespace detail

// The context object of the running test; gone (with every timer on it) at its end.
inline QObject* test_scope() {
    QObject*& scope = detail::test_scope_slot();
    if (!scope) scope = new QObject;
    return scope;
}

inline void end_test_scope() {
    QObject*& scope = detail::test_scope_slot();
    delete scope;
    scope = nullptr;
}

class TestScopeListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { end_test_scope(); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { end_test_scope(); }
};

}  // namespace kvtest
