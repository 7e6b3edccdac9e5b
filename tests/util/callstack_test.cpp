/*
 * Checks the call-stack text and its levels by calling the functions from small helpers whose
 * names and line numbers are known. Each helper of the first kind stores its own line in g_line
 * just before the call, and the test then builds the expected entry from it. The layout is checked
 * separately with invented levels, so it does not depend on a real stack. The application name and
 * release are set in the fixture because they form the last line of the text.
 */
#include <gtest/gtest.h>

#include "util/callstack.h"
#include "util/globals.h"
#include "util/system.h"

namespace cstest {

int g_line = 0;

// Must stay a real function with a frame of its own; inlined, it could vanish from the stack or be
// listed under its caller.
__attribute__((noinline)) std::string proc_at_known_line() {
    // Assignment and call share one source line on purpose: split over two lines, the stored
    // number would no longer be the one reported.
    g_line = __LINE__; std::string s = CALLSTACKEX(0);
    // Work left after the call keeps the compiler from turning it into a tail call, which would
    // drop this frame.
    asm volatile("" ::: "memory");
    return s;
}

__attribute__((noinline)) std::string outer_caller() {
    std::string s = proc_at_known_line();
    asm volatile("" ::: "memory");
    return s;
}

__attribute__((noinline)) std::string recurse(int depth) {
    std::string s = depth == 0 ? CALLSTACKEX(0) : recurse(depth - 1);
    asm volatile("" ::: "memory");
    return s;
}

__attribute__((noinline)) std::string via_callstack() {
    g_line = __LINE__; std::string s = CALLSTACK(1);
    asm volatile("" ::: "memory");
    return s;
}

__attribute__((noinline)) std::vector<CallStackLevel> levels_here() {
    g_line = __LINE__; auto v = call_stack_levels(0, 3);
    asm volatile("" ::: "memory");
    return v;
}

}  // namespace cstest

namespace {

const std::string kHead = "\r\n\r\n" + std::string(35, '_') + "\r\n\r\n PROGRAMMER INFORMATION :\r\n" +
                          std::string(35, '_') + "\r\n";

std::vector<std::string> listed_lines(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while ((pos = text.find("\r\nLine: ", pos)) != std::string::npos) {
        // Steps over the line break only, so the break that ends this entry can still begin the
        // match for the next.
        pos += 2;
        out.push_back(text.substr(pos, text.find("\r\n", pos) - pos));
    }
    return out;
}

class CallStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        globals_reset_for_tests();
        APPLICATIONNAMESET("NOLK");
        APPRELEASESET("341 Build 2024.03.07");
    }
    void TearDown() override { globals_reset_for_tests(); }
};

TEST_F(CallStackTest, LayoutOfTheBlock) {
    const std::string text = callstack_text({{"VOSEEK", "table.cpp", 7}, {"WINJURNAL::BUTTONSIMPAN", "w.cpp", 12345},
                                             {"OUTSIDE", "", 0}, {"NEVER", "", 9}});
    EXPECT_EQ(text, kHead + "\r\nLine: 00007   VOSEEK\r\nLine: 12345   WINJURNAL::BUTTONSIMPAN" +
                        "\r\n\r\nNOLK, Release : 341 Build 2024.03.07");
    EXPECT_EQ(callstack_text({}), kHead + "\r\n\r\nNOLK, Release : 341 Build 2024.03.07");
}

TEST_F(CallStackTest, LevelZeroListsTheDirectCallerFirst) {
    const std::string text = cstest::outer_caller();
    ASSERT_EQ(text.rfind(kHead, 0), 0u) << text;
    const auto lines = listed_lines(text);
    ASSERT_GE(lines.size(), 2u) << text;
    char expected[64];
    std::snprintf(expected, sizeof expected, "Line: %05d   cstest::proc_at_known_line", cstest::g_line);
    EXPECT_EQ(lines[0], expected);
    EXPECT_EQ(lines[1].substr(0, 6), "Line: ");
    // "Line: " and five digits make 11 characters. The number itself is not compared, because
    // outer_caller does not record its line.
    EXPECT_EQ(lines[1].substr(11), "   cstest::outer_caller");
    EXPECT_NE(text.find("\r\n\r\nNOLK, Release : 341 Build 2024.03.07"), std::string::npos);
}

TEST_F(CallStackTest, AtMostFifteenLevels) {
    // Depth 30 puts 31 frames of recurse on the stack, so all 15 listed levels must name it.
    const auto deep = listed_lines(cstest::recurse(30));
    ASSERT_EQ(deep.size(), 15u);
    for (const auto& l : deep) EXPECT_EQ(l.substr(11), "   cstest::recurse");
    // A shallow stack stops where the program's own code ends (the test framework
    // carries no line information): fewer than 15 lines.
    const auto shallow = listed_lines(cstest::recurse(2));
    // Depths 2, 1 and 0 give three frames, the least the list can hold here.
    EXPECT_GE(shallow.size(), 3u);
    EXPECT_LT(shallow.size(), 15u);
}

TEST_F(CallStackTest, CallStackListsItsCallerAndFillsTheClipboard) {
    const std::string text = cstest::via_callstack();
    const auto lines = listed_lines(text);
    ASSERT_FALSE(lines.empty());
    char expected[64];
    std::snprintf(expected, sizeof expected, "Line: %05d   cstest::via_callstack", cstest::g_line);
    EXPECT_EQ(lines[0], expected);
    const std::string clip = VOCLIPBOARDGET();
    // The reader puts "1" in front of the text it finds. A plain "0" skips the comparison, so the
    // test also passes where no clipboard text can be had.
    if (clip != "0") {
        EXPECT_EQ(clip, "1" + text);
    }
}

TEST_F(CallStackTest, LevelsCarryModuleAndLine) {
    const auto levels = cstest::levels_here();
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels[0].procedure, "cstest::levels_here");
    // The module is the bare file name, without its folder.
    EXPECT_EQ(levels[0].module, "callstack_test.cpp");
    EXPECT_EQ(int(levels[0].line), cstest::g_line);
}

}  // namespace
