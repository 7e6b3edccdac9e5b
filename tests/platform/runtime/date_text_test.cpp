/*
 * Checks date text output and input under changing runtime settings. The format and the epoch are
 * shared state, so each test opens a settings scope before choosing its defaults.
 */
#include <gtest/gtest.h>

#include "platform/runtime/date_text.h"
#include "platform/runtime/runtime_settings.h"

namespace {

TEST(DateText, ShellFormat) {
    rt::SettingsScope keep;
    rt::apply_shell_defaults();
    EXPECT_EQ(rt::dtoc(Date::fromYmd(2024, 3, 7)), "07/03/2024");
    EXPECT_EQ(rt::dtoc(Date()), "  /  /    ");
    // Reading is looser than writing: single digits and another separator are accepted, but a
    // missing year or an impossible day gives an empty date.
    struct Case { const char* text; const char* dtos; } cases[] = {
        {"07/03/2024", "20240307"},
        {"7/3/2024", "20240307"},
        {"07-03-2024", "20240307"},
        {"07/03/24", "20240307"},   // epoch 1970: 24 is 2024
        {"07/03/70", "19700307"},
        {"07/03/69", "20690307"},
        {"31/02/2024", "        "},
        {"  /  /    ", "        "},
        {"", "        "},
        {"07/03", "        "},
        {"29/02/2100", "        "},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::ctod(c.text).dtos(), c.dtos) << c.text;
}

TEST(DateText, OtherFormats) {
    rt::SettingsScope keep;
    rt::reset_runtime_defaults();
    EXPECT_EQ(rt::dtoc(Date::fromYmd(2024, 3, 7)), "03/07/2024");
    EXPECT_EQ(rt::ctod("03/07/2024").dtos(), "20240307");
    // The epoch is the first year of a hundred-year window: from 1900, 24 means 1924.
    EXPECT_EQ(rt::ctod("03/07/24").dtos(), "19240307");  // epoch 1900
    rt::set_date_format("YYYY.MM.DD");
    EXPECT_EQ(rt::dtoc(Date::fromYmd(2024, 3, 7)), "2024.03.07");
    EXPECT_EQ(rt::ctod("2024.03.07").dtos(), "20240307");
    rt::set_date_format("DD-MM-YY");
    EXPECT_EQ(rt::dtoc(Date::fromYmd(2024, 3, 7)), "07-03-24");
}

}  // namespace
