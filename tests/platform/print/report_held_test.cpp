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

TEST(ReportHeld, FilterDisjuncts) {
    using V = std::vector<std::vector<std::string>>;
    const struct {
        const char* filter;
        V want;
    } cases[] = {
        // The ledger's filter: the period's lines, or the openings of accounts without a journal.
        {"(({?Divisi} = -1 or {GLJURNAL.DIVISI_ID} = {?Divisi}) and {GLJURNAL.TANGGAL} >= {GLKONTRO.UTK_TGL_1} and "
         "{GLJURNAL.TANGGAL} <= {GLKONTRO.UTK_TGL_2}) or {JURNAL_ID} = 0 and ({@Awal} <> 0 or {@Tambah} <> 0)",
         {{"({?DIVISI}=-1OR{GLJURNAL.DIVISI_ID}={?DIVISI})", "{GLJURNAL.TANGGAL}>={GLKONTRO.UTK_TGL_1}",
           "{GLJURNAL.TANGGAL}<={GLKONTRO.UTK_TGL_2}"},
          {"{JURNAL_ID}=0", "({@AWAL}<>0OR{@TAMBAH}<>0)"}}},
        {"{A} = 1 and ({B} = 2 and {C} = 3)", {{"{A}=1", "{B}=2", "{C}=3"}}},  // a group of "and" alone opens
        {"(({A} = 1))", {{"{A}=1"}}},
        {"({A} = 1) or ({B} = 2 or {C} = 3)", {{"{A}=1"}, {"{B}=2"}, {"{C}=3"}}},
        {"{A} = 1 and ({B} = 2 or {C} = 3)", {{"{A}=1", "({B}=2OR{C}=3)"}}},    // an "or" inside stays one condition
        {"({A} = 1) and ({B} = 2)", {{"{A}=1", "{B}=2"}}},                      // not one pair around the whole
        {"{A} = 'x or (y' or {B}", {{"{A}='x or (y'"}, {"{B}"}}},                // quoted text kept as written
        {"", {{""}}},
    };
    for (const auto& c : cases) EXPECT_EQ(print::filter_disjuncts(c.filter), c.want) << c.filter;
}
