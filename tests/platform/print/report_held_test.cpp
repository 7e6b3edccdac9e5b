// The conditions a report's filter joins by "and" at its top level: the rows a
// report can select are read from them before a held field is filled.

#include <gtest/gtest.h>

#include "platform/print/report_held.h"

TEST(ReportHeld, TopLevelConditions) {
    using V = std::vector<std::string>;
    const struct {
        const char* filter;
        V want;
    } cases[] = {
        {"{A} >= 1 and {B} <= 2", {"{A}>=1", "{B}<=2"}},
        {"({?Divisi} = -1 or {X.D} = {?Divisi}) AND {X.T} >= {K.U}", {"({?DIVISI}=-1OR{X.D}={?DIVISI})", "{X.T}>={K.U}"}},
        {"{A} = 1 or {B} = 2 and {C} = 3", {}},                    // "or" at the top: no conditions
        {"{A} = 'x and y' and {B}", {"{A}='x and y'", "{B}"}},    // quoted text kept as written
        {"{?Tampil and Nomor} = 1", {"{?TAMPILANDNOMOR}=1"}},     // inside braces no word counts
        {"{ANDAL} = 1 and{B} = 2", {"{ANDAL}=1AND{B}=2"}},        // "and" must stand apart
        {"", {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(print::top_level_conditions(c.filter), c.want) << c.filter;
}
