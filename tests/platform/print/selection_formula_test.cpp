/*
 * Checks the selection formula language by parsing short texts and evaluating them against small
 * in-memory records. Parsing comes first and refuses malformed text with a PrintError; evaluation
 * then asks a lookup callback for field values and can fail with the same error type. Most tests
 * go through one helper that does both steps, so a PrintError from it may come from either. The
 * last tests stress the parser with extreme nesting, long chains and random bytes.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "platform/print/selection_formula.h"

using print::FieldRef;
using print::PrintError;
using print::SelectionFormula;

namespace {

// A record as the lookup sees it: "TABLE.FIELD" to value.
using Rec = std::map<std::string, Value>;

// Parse errors and evaluation errors both pass through to the caller, which the EXPECT_THROW tests
// rely on.
bool sel(const std::string& formula, const Rec& rec) {
    const SelectionFormula f = SelectionFormula::parse(formula);
    return f.matches([&](const FieldRef& r) -> std::optional<Value> {
        // The map lookup is case-sensitive and the record keys are upper case, so a formula
        // written {t.n} finds T.N only if the reference arrives here in upper case.
        auto it = rec.find(r.table + "." + r.field);
        // An empty optional tells the evaluator that the field does not exist, which it must turn
        // into a PrintError rather than a false comparison.
        if (it == rec.end()) return std::nullopt;
        return it->second;
    });
}

}  // namespace

TEST(SelectionFormula, PrintRequestFormulas) {
    const std::string f =
        "( {GLPERKIR.ID} = 12 or {GLPERKIR.ID} = 15 ) and ( {GLPCOCTR.ID} = 3 )";
    struct Case { double account, centre; bool selected; };
    // Both groups must hold: 15/3 passes through the second account, while 12/4 has a listed
    // account but fails on the centre.
    const Case cases[] = {
        {12, 3, true}, {15, 3, true}, {13, 3, false}, {12, 4, false}, {0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.account) + "/" + std::to_string(c.centre));
        EXPECT_EQ(sel(f, {{"GLPERKIR.ID", c.account}, {"GLPCOCTR.ID", c.centre}}), c.selected);
    }
    // One part alone, as the dialog gives it when only one tab has ticks.
    EXPECT_TRUE(sel("( {GLPCOCTR.ID} = 3 )", {{"GLPCOCTR.ID", 3}}));
    const SelectionFormula parsed = SelectionFormula::parse(f);
    // {GLPERKIR.ID} occurs twice in the formula but is listed once, so references are distinct and
    // keep the order of first appearance. The size is asserted because the next lines index the
    // list.
    ASSERT_EQ(parsed.references().size(), 2u);
    EXPECT_EQ(parsed.references()[0], (FieldRef{"GLPERKIR", "ID"}));
    EXPECT_EQ(parsed.references()[1], (FieldRef{"GLPCOCTR", "ID"}));
}

TEST(SelectionFormula, ComparisonsAndLogic) {
    const Rec rec = {
        {"T.N", 10},
        {"T.S", std::string("ABC   ")},
        {"T.D", Date::fromYmd(2024, 1, 31)},
        {"T.L", true},
        {"U.N", 10},
    };
    struct Case { const char* formula; bool expected; };
    // Text compares without regard to trailing blanks: the stored "ABC   " equals both "ABC" and
    // 'ABC  '. A not covers the whole comparison after it, so not {T.N} = 10 is false for 10.
    // Keywords and field names are accepted in either case, and a literal may stand on the left.
    const Case cases[] = {
        {"{T.N} = 10", true},         {"{T.N} <> 10", false},     {"{T.N} < 10.5", true},
        {"{T.N} <= 10", true},        {"{T.N} > 10", false},      {"{T.N} >= -3", true},
        {"10 = {T.N}", true},         {"{T.N} = {U.N}", true},
        {"{T.S} = \"ABC\"", true},    {"{T.S} = 'ABC  '", true},  {"{T.S} < \"ABD\"", true},
        {"{T.S} = 'AB''C'", false},
        {"{T.D} = Date(2024, 1, 31)", true}, {"{T.D} < date(2024,2,1)", true},
        {"{T.L} = true", true},       {"{T.L} = FALSE", false},
        {"not {T.N} = 10", false},    {"NOT NOT {T.N} = 10", true},
        {"{t.n} = 10 AND {T.L} = True", true},
        {"{T.N} = 1 or {T.N} = 10 and {T.L} = false", false},  // and binds first
        {"({T.N} = 1 or {T.N} = 10) and {T.L} = true", true},
        {"  ", true},  // no formula: every record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(sel(c.formula, rec), c.expected);
    }
}

TEST(SelectionFormula, MalformedTextIsRefusedWithAPosition) {
    // Some entries are refused for meaning rather than shape: 1 = 2 names no field, 30 February is
    // not a calendar date, and the 24-digit number is too long. A complete comparison followed by
    // more text is refused too, so a valid prefix is not enough.
    const char* cases[] = {
        "(", ")", "{A.B}", "{A.B} =", "{A.B} = 1 and", "{A.B} = 1 or or {A.B} = 2",
        "{A.B 1", "{AB} = 1", "{.B} = 1", "{A.} = 1", "{A.B C} = 1", "1 = 2",
        "{A.B} = 'x", "{A.B} == 1", "{A.B} = 1 )", "{A.B} = 1x", "{A.B} = -",
        "{A.B} = Date(2024, 2, 30)", "{A.B} = Date(2024, 2)", "{A.B} = nil", "and",
        "not", "{A.B} = 1 {A.B} = 2", "{A.B} = 123456789012345678901234",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        try {
            SelectionFormula::parse(c);
            ADD_FAILURE() << "accepted";
        } catch (const PrintError& e) {
            // The message must name the formula as its source and give a position, in both
            // languages.
            EXPECT_NE(e.english().find("Selection formula:"), std::string::npos);
            EXPECT_NE(e.english().find("position"), std::string::npos);
            EXPECT_NE(e.indonesian().find("posisi"), std::string::npos);
        }
    }
}

TEST(SelectionFormula, DeepNestingIsRefusedNotOverflowed) {
    // Parentheses and not are tried separately because both can nest without limit in the text.
    // The parser must stop with a PrintError before 100000 levels exhaust the call stack.
    for (const std::string& open : {std::string("("), std::string("not ")}) {
        std::string f;
        for (int i = 0; i < 100000; ++i) f += open;
        f += "{A.B} = 1";
        EXPECT_THROW(SelectionFormula::parse(f), PrintError);
    }
    std::string ok;
    // Fifty levels must still be accepted, so a nesting limit may not be set below that.
    for (int i = 0; i < 50; ++i) ok += "(";
    ok += "{A.B} = 1";
    for (int i = 0; i < 50; ++i) ok += ")";
    EXPECT_TRUE(sel(ok, {{"A.B", 1}}));
    // Long flat chains are fine at any length.
    std::string chain = "{A.B} = 0";
    // The record holds 19999, which matches just the last of the 20000 comparisons, so evaluation
    // has to walk the entire chain. Neither parsing nor matching may use up nesting depth per or.
    for (int i = 1; i < 20000; ++i) chain += " or {A.B} = " + std::to_string(i);
    EXPECT_TRUE(sel(chain, {{"A.B", 19999}}));
}

TEST(SelectionFormula, EvaluationFailuresAreReported) {
    EXPECT_THROW(sel("{A.MISSING} = 1", {{"A.B", 1}}), PrintError);
    // Comparing values of different types is an error, not a plain false.
    EXPECT_THROW(sel("{A.B} = 'one'", {{"A.B", 1}}), PrintError);
    EXPECT_THROW(sel("{A.B} = Date(2024,1,1)", {{"A.B", std::string("x")}}), PrintError);
    try {
        sel("{GL.X} = 1", {});
    } catch (const PrintError& e) {
        EXPECT_NE(e.english().find("{GL.X} not found"), std::string::npos);
        EXPECT_NE(e.indonesian().find("tidak ditemukan"), std::string::npos);
    }
    // A branch that is not reached needs no field.
    EXPECT_TRUE(sel("{A.B} = 1 or {A.MISSING} = 2", {{"A.B", 1}}));
}

TEST(SelectionFormula, RandomTextNeverCrashes) {
    const std::string alphabet = "{}().=<>'\" -0123456789ABandornotDate,|\x01\xff";
    // The fixed seed gives the same 5000 texts on each run, so a failure can be repeated.
    std::mt19937 rng(35);
    for (int n = 0; n < 5000; ++n) {
        std::string f;
        const int len = int(rng() % 40);
        for (int i = 0; i < len; ++i) f += alphabet[rng() % alphabet.size()];
        try {
            // A PrintError is an accepted outcome in both steps; any other exception escapes and
            // fails the test. Texts that happen to parse are also evaluated, with the number 1 for
            // every field, so date or text comparisons reach the type error.
            const SelectionFormula parsed = SelectionFormula::parse(f);
            try {
                parsed.matches([](const FieldRef&) { return std::optional<Value>(Value(1)); });
            } catch (const PrintError&) {
            }
        } catch (const PrintError&) {
        }
    }
}
