/*
 * Checks the system helpers: version texts, memory blocks, clock conversion, waiting, the
 * clipboard, ending the program and removing network drives. Several of them work on state of the
 * whole process, such as the time zone, the program-end flag, hooks and the record of mapped
 * drives, so those tests reset it before and after. Hooks stand in for closing tables and
 * cancelling drives, which lets a test count the calls. The first drive test forks a second
 * process, because the mapping may go only when no other copy uses it.
 */
#include "common/child_workstation.h"
#include "util/system.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

TEST(WindowsVersionText, Table) {
    struct Case { bool ok; uint32_t p, maj, min, build; const char* text; };
    // For platform 1 only the low 16 bits of the build are shown: 0x040A0000 | 2222 prints as
    // 2222.
    const Case cases[] = {
        {false, 2, 10, 0, 1, "Error using GetVersionEx() ..."},
        {true, 0, 3, 1, 1, "Win32S Version"},
        {true, 1, 4, 10, (0x040A0000u | 2222u), "Windows 98, Build: 2222"},
        {true, 1, 4, 0, 950, "Windows 95, Build: 950"},
        {true, 1, 4, 90, 3000, "Windows ME, Build: 3000"},
        {true, 1, 5, 0, 1, "WIN32 PLATFORM - Unknown"},
        {true, 2, 5, 1, 2600, "Windows XP, Build: 2600"},
        {true, 2, 6, 2, 9200, "Windows 7, Build: 9200"},
        {true, 2, 6, 0, 6002, "Windows Vista, Build: 6002"},
        {true, 2, 10, 0, 19045, "WIN32NT PLATFORM - Unknown, Minor Ver: 0 Major Ver: 10, Build: 19045"},
        {true, 3, 1, 2, 3, "OS Unknown, Platform ID: 3Version: 1.2 Build 3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windows_version_text(c.ok, c.p, c.maj, c.min, c.build), c.text);
    EXPECT_FALSE(VOGETWINDOWSVER().empty());
}

TEST(AscStr, CodeLists) {
    EXPECT_EQ(VOASCSTR2STRING("65,66"), "AB");
    EXPECT_EQ(VOASCSTR2STRING("65,66,"), "AB");
    // An empty list still yields one character, the zero byte, just as an empty item between two
    // commas does.
    EXPECT_EQ(VOASCSTR2STRING(""), std::string(1, '\0'));
    EXPECT_EQ(VOASCSTR2STRING("65,,66"), std::string("A\0B", 3));
    // The leading zero does not mean octal: 076 is 76, the letter L. An item that is no number
    // counts as 0.
    EXPECT_EQ(VOASCSTR2STRING("076,x"), std::string("L\0", 2));
}

TEST(AsPtr, BlocksAndBlanks) {
    EXPECT_EQ(ASPTR("   "), nullptr);
    EXPECT_EQ(ASPTR(""), nullptr);
    // The block has room for the 257 characters asked for plus a closing zero, 258 bytes, and all
    // behind the text is zero. The caller owns it and frees it with VOMEMFREE.
    char* p = ASPTR("C:\\DATA", 257);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p, 7), "C:\\DATA");
    for (int i = 7; i < 258; ++i) ASSERT_EQ(p[i], 0) << i;
    VOMEMFREE(p);
    char* q = ASPTR("ABCDEF", 3);
    EXPECT_STREQ(q, "ABC");
    EXPECT_EQ(static_cast<char*>(ADD2PTR(q, 2))[0], 'C');
    VOMEMFREE(q);
    VOMEMFREE(nullptr);
}

TEST(Clock, LocalToUtc) {
    // The offset is in minutes and is added to the local time: 12:00 less 420 minutes is 05:00.
    // Results wrap around midnight, so 23:30 plus 300 minutes is 04:30, and the change of day is
    // not reported.
    EXPECT_EQ(localtime_to_utc("12:00:00", -420), "05:00:00");
    EXPECT_EQ(localtime_to_utc("00:30:00", -420), "17:30:00");
    EXPECT_EQ(localtime_to_utc("23:30:00", 300), "04:30:00");
    EXPECT_FALSE(VOSETSYSTEMDATETIME(Date::fromYmd(2024, 1, 1), "10:00:00"));
    EXPECT_FALSE(VOPRIVILEGE("SeSystemtimePrivilege", true));
}

TEST(Clock, UtcToLocalKeepsTheTimeOfDay) {
    const char* old = std::getenv("TZ");
    // Copied at once, because setenv may invalidate the text getenv pointed to; afterwards old
    // serves only to tell whether TZ was set.
    std::string saved = old ? old : "";
    // In this POSIX notation the sign is reversed: WIB-7 lies seven hours east of UTC. So 17:01:01
    // becomes 00:01:01 on the following day.
    setenv("TZ", "WIB-7", 1);
    tzset();
    DateTimePair r = VOUTC2DATETIME(std::time_t(0) + 3600 * 17 + 61);  // 17:01:01 UTC
    EXPECT_EQ(r.date, Date::fromYmd(1970, 1, 2));
    EXPECT_EQ(r.time, "00:01:01");
    if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
}

TEST(Delay, ZeroDispatchesNothingAndAWaitKeepsEventsFlowing) {
    bool ran = false;
    // A zero timer fires only when events are dispatched, so ran shows whether a delay did that.
    // It stays pending through DELAY(0) and fires during the longer wait.
    QTimer::singleShot(0, [&] { ran = true; });
    DELAY(0);
    EXPECT_FALSE(ran);
    const auto start = std::chrono::steady_clock::now();
    DELAY(60);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(ran);
    EXPECT_GE(took, std::chrono::milliseconds(60));
}

TEST(Clipboard, RoundTrip) {
    ASSERT_TRUE(VOCLIPBOARDCOPY("Rp 1.000 \xE9"));
    // The text comes back behind a leading "1", which a caller has to take off; the accented byte
    // survives the round trip.
    EXPECT_EQ(VOCLIPBOARDGET(), "1Rp 1.000 \xE9");
    ASSERT_TRUE(VOCLIPBOARDCOPY(""));
}

TEST(Developer, NoMarkerFileUnlocksIt) {
#ifndef KV_DEVELOPER
    EXPECT_FALSE(ISPROGRAMMER());
#endif
}

TEST(Quit, CommitsClosesAndThrows) {
    // The flag belongs to the process. Left set at the end, it would make delays in later tests
    // return at once.
    program_end_reset_for_tests();
    int closed = 0;
    set_close_all_tables_hook([&] { ++closed; });
    EXPECT_THROW(VOQUIT(), ProgramEnd);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(program_end_requested());
    // Retry waits no longer wait once the program is ending.
    const auto start = std::chrono::steady_clock::now();
    DELAY(2000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    // The hook refers to the local variable closed, so it must be gone before the test returns.
    set_close_all_tables_hook(nullptr);
    program_end_reset_for_tests();
}

TEST(NetDrive, LastCopyToEndRemovesTheMapping) {
    QTemporaryDir dir;
    set_netrem_folder(dir.path().toStdString());
    net_state_reset_for_tests();
    std::vector<std::string> cancelled;
    set_net_cancel_hook([&](const std::string& d) { cancelled.push_back(d); });

    // One pipe for each direction: the child reports that it has registered the drive, then waits
    // for permission to end.
    int to_child[2], to_parent[2];
    ASSERT_EQ(::pipe(to_child), 0);
    ASSERT_EQ(::pipe(to_parent), 0);
    pid_t pid = ::fork();
    if (pid == 0) {  // a second copy of the program on this computer
        NETNEEDCLOSESET("Z:");
        char c = 'r';
        (void)!::write(to_parent[1], &c, 1);
        (void)!::read(to_child[0], &c, 1);
        // Leaves without running exit handlers or the destructors of the test, which belong to the
        // parent; otherwise the child would remove the shared temporary folder, for instance.
        _exit(0);
    }
    char c = 0;
    // Blocks until the child has registered, so the first cancel below surely meets a second user
    // of the drive.
    ASSERT_EQ(::read(to_parent[0], &c, 1), 1);
    EXPECT_EQ(NETNEEDCLOSESET("Z:"), "Z:");
    VONETCANCELCONNECTION();  // the other copy still uses the drive
    EXPECT_TRUE(cancelled.empty());
    ASSERT_EQ(::write(to_child[1], &c, 1), 1);
    int status = 0;
    // The child must have ended before the second cancel, or it could still count as a user.
    childws::reap(pid, &status);
    VONETCANCELCONNECTION();  // now the last one
    EXPECT_EQ(cancelled, std::vector<std::string>{"Z:"});

    set_net_cancel_hook(nullptr);
    net_state_reset_for_tests();
    set_netrem_folder("");
}

TEST(NetDrive, UnwritableProgramFolderNeverRemovesTheMapping) {
    // No folder can be created under /proc, so the use of the drive cannot be recorded there.
    // Whether another copy needs it is then unknown, and the mapping stays.
    set_netrem_folder("/proc/no-such-folder");
    net_state_reset_for_tests();
    int calls = 0;
    set_net_cancel_hook([&](const std::string&) { ++calls; });
    NETNEEDCLOSESET("Y:");
    VONETCANCELCONNECTION();
    EXPECT_EQ(calls, 0);
    set_net_cancel_hook(nullptr);
    net_state_reset_for_tests();
    set_netrem_folder("");
}
