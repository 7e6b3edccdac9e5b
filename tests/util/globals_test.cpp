/*
 * Checks the program-wide settings, the status bar calls and the shared icon lists by setting a
 * value, comparing what the setter hands back, then reading it again. The state lives outside the
 * tests, so the fixture resets it around each one; otherwise a language left at 0xFFFF would break
 * the test of the defaults.
 */
#include <gtest/gtest.h>

#include "util/globals.h"
#include "util/iconlist.h"

namespace {

class GlobalsTest : public ::testing::Test {
protected:
    void SetUp() override { globals_reset_for_tests(); }
    void TearDown() override { globals_reset_for_tests(); }
};

// Stands in for the main window's status bar and keeps each text and item pair in call order.
struct RecordingBar : StatusBarInfo {
    void SETTEXT(const std::string& text, const std::string& item) override {
        calls.emplace_back(text, item);
    }
    std::vector<std::pair<std::string, std::string>> calls;
};

TEST_F(GlobalsTest, Defaults) {
    EXPECT_EQ(LANGUAGEGET(), 0);
    EXPECT_EQ(ERRORFILEGET(), "VOError.log");
    EXPECT_EQ(APPLICATIONNAMEGET(), "");
    EXPECT_FALSE(GLOBALERRORGET());
    EXPECT_TRUE(is_lv_column_configuration());
    EXPECT_TRUE(is_lv_export2dbf());
    EXPECT_EQ(USERACTIVEGET(), 0);
    EXPECT_EQ(DIR_CURRENT_GET(), "");
}

TEST_F(GlobalsTest, LanguageKeepsLow16Bits) {
    EXPECT_EQ(LANGUAGESET(2), 2);
    EXPECT_EQ(LANGUAGEGET(), 2);
    // 0x10001 has bits 16 and 0 set; the low 16 bits leave 1, and the setter returns the stored
    // value, not its argument.
    EXPECT_EQ(LANGUAGESET(0x10001), 1);
    EXPECT_EQ(LANGUAGEGET(), 1);
    EXPECT_EQ(LANGUAGESET(-1), 0xFFFF);
}

TEST_F(GlobalsTest, SettersStoreUnchanged) {
    EXPECT_EQ(APPLICATIONNAMESET(" NOLK "), " NOLK ");
    EXPECT_EQ(APPLICATIONNAMEGET(), " NOLK ");
    EXPECT_EQ(DIR_CURRENT_SET("C:\\Data\\PT A\\"), "C:\\Data\\PT A\\");
    EXPECT_EQ(DIR_WORKSTATION_SET("C:\\Temp_DU2"), "C:\\Temp_DU2");
    // The lower-case function reads the same setting that the upper-case setter wrote.
    EXPECT_EQ(dir_workstation(), "C:\\Temp_DU2");
    EXPECT_EQ(useractive_set(17), 17);
    EXPECT_EQ(USERACTIVEGET(), 17);
    EXPECT_FALSE(ISLVEXPORT2DBFSET(false));
    EXPECT_FALSE(is_lv_export2dbf());
}

TEST_F(GlobalsTest, StatusBarInfo) {
    EXPECT_FALSE(MAININFOSHOW("x"));  // no main window yet: nothing, nil
    EXPECT_FALSE(MAININFOCLEAR());
    RecordingBar bar;
    MAININFOSET(&bar);
    EXPECT_TRUE(MAININFOSHOW("Commit 3 / 10"));
    EXPECT_TRUE(MAININFOCLEAR());
    ASSERT_EQ(bar.calls.size(), 2u);
    EXPECT_EQ(bar.calls[0], std::make_pair(std::string("Commit 3 / 10"), std::string("INFO")));
    // Clearing is a second SETTEXT call with one blank, not an empty text.
    EXPECT_EQ(bar.calls[1].first, " ");
    // The bar is a local and was handed over by pointer, so it is unhooked before it goes out of
    // scope.
    MAININFOSET(nullptr);
    EXPECT_FALSE(MAININFOSHOW("x"));
}

TEST_F(GlobalsTest, ImageListsAreCreatedOnce) {
    IconList* a = GLOBALIMAGELIST();
    IconList* b = GLOBALIMAGELIST();
    EXPECT_EQ(a, b);
    // An assertion that stops the test, since the names up to position 9 are read below. Positions
    // count from 1, and the list holds one icon more than its initial count of 8.
    ASSERT_EQ(a->count(), 9);
    EXPECT_EQ(a->initial_count(), 8);
    EXPECT_EQ(a->image_size(), QSize(16, 16));
    EXPECT_EQ(a->name(1), "ICON_BOOK");
    EXPECT_EQ(a->name(4), "ICON_CANCEL");
    EXPECT_EQ(a->name(9), "ICON_SKIP");
    EXPECT_FALSE(a->icon(9).isNull());
    IconList* h = LVHEADERIMAGELIST();
    EXPECT_EQ(h, LVHEADERIMAGELIST());
    ASSERT_EQ(h->count(), 2);
    EXPECT_EQ(h->name(1), "ICON_UP");
    EXPECT_EQ(h->name(2), "ICON_DOWN");
}

TEST_F(GlobalsTest, ErrorFlagStaysSetOnceReported) {
    GLOBALERRORSET(true);
    EXPECT_TRUE(GLOBALERRORGET());
}

}  // namespace
