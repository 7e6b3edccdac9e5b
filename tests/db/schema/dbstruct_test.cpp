/*
 * Pins the structure check used before a table is created. VOVALIDDBSTRUCTMESSAGE returns the text
 * of the first broken rule, or an empty string, and VOVALIDDBSTRUCT turns that same text into a
 * FatalError. Both are run over one list of cases, so their wording cannot drift apart unnoticed.
 */
#include <gtest/gtest.h>

#include "db/schema/dbstruct.h"
#include "platform/runtime/fatal.h"

TEST(VoValidDbStruct, MessagesOfBrokenRules) {
    struct Case {
        TABLESTRUCTARRAY s;
        std::string message;
    };
    // Most cases sit one step outside a limit, such as 11 characters for a name, 2001 for C, 20
    // for N and 16 decimals. The passing test below holds the values just inside.
    const std::vector<Case> cases = {
        {{}, "[T] Invalid Structure Info [Empty Structure] !"},
        {{{"", "C", 5, 0}}, "[T] Invalid Field Name '' !"},
        {{{"ELEVENCHARS", "C", 5, 0}}, "[T] Invalid Field Name 'ELEVENCHARS' !"},
        {{{"A", "X", 5, 0}}, "[T][Field: A] Invalid FIELD Type 'X' !"},
        {{{"A", "c", 5, 0}}, "[T][Field: A] Invalid FIELD Type 'c' !"},
        {{{"A", "C", 0, 0}}, "[T][Field: A] [Type: C] Invalid FIELD Length '0' !"},
        {{{"A", "C", 2001, 0}}, "[T][Field: A] [Type: C] Invalid FIELD Length '2001' !"},
        {{{"A", "N", 20, 0}}, "[T][Field: A] [Type: N] Invalid FIELD Length '20' !"},
        {{{"A", "D", 10, 0}}, "[T][Field: A] [Type: D] Invalid FIELD Length '10' !"},
        {{{"A", "L", 2, 0}}, "[T][Field: A] [Type: L] Invalid FIELD Length '2' !"},
        {{{"A", "N", -5, 0}}, "[T][Field: A] [Type: N] Invalid FIELD Length '-5' !"},
        {{{"A", "C", 10, 1}}, "[T][Field: A] [Type: C] Invalid Field Decimal '1' !"},
        {{{"A", "N", 19, 16}}, "[T][Field: A] [Type: N] Invalid Field Decimal '16' !"},
        {{{"A", "N", 10, -1}}, "[T][Field: A] [Type: N] Invalid Field Decimal '-1' !"},
        {{{"A", "C", 5, 0}, {"B", "N", 3, 0}, {"A", "D", 8, 0}}, "[T] Duplicate Field Name 'A' !"},
        // field by field: the second field's bad type is found before a later duplicate
        {{{"A", "C", 5, 0}, {"B", "Q", 3, 0}, {"A", "C", 5, 0}}, "[T][Field: B] Invalid FIELD Type 'Q' !"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VOVALIDDBSTRUCTMESSAGE("T", c.s), c.message);
        try {
            VOVALIDDBSTRUCT(nullptr, "T", c.s);
            // Reached when no exception came. ADD_FAILURE lets the loop go on to the remaining
            // cases.
            ADD_FAILURE() << c.message;
        } catch (const FatalError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(VoValidDbStruct, LimitsThatPass) {
    // The widest accepted values: C 2000, N 19 with 15 decimals, and a ten-character name. M takes
    // length 0, and name and NAME count as two different fields.
    const TABLESTRUCTARRAY ok = {
        {"WIDE", "C", 2000, 0}, {"AMOUNT", "N", 19, 15}, {"MEMO", "M", 0, 0}, {"D", "D", 8, 0},
        {"L", "L", 1, 0},       {"name", "C", 1, 0},     {"NAME", "C", 1, 0},  // exact comparison
        {"TENCHARSXX", "N", 1, 0}};
    EXPECT_EQ(VOVALIDDBSTRUCTMESSAGE("T", ok), "");
    EXPECT_TRUE(VOVALIDDBSTRUCT(nullptr, "T", ok));
}
