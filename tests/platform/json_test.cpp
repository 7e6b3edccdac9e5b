// The JSON reader: typed getters with their defaults for missing members and other
// kinds, exact amounts, nested arrays, the HTTP layer's two failure prefixes, malformed
// text, and dates in their three forms.

#include <gtest/gtest.h>

#include "platform/http/json.h"

namespace {

// Feeds literal JSON texts to a JSONPARSER and checks what its objects, arrays and error text give
// back. Tests that need an object at the root go through json_root, which records a failed load
// without stopping the test and falls back to a shared empty object, so the getters then meet
// missing members instead of a null pointer. The returned reference otherwise comes from the
// parser's own tree, so the parser has to stay alive while the object is read.
const JSONOBJECT& json_root(JSONPARSER& p, const std::string& text) {
    EXPECT_TRUE(p.LOADFROMSTRING(text)) << p.CERRMSG;
    EXPECT_EQ(p.CERRMSG, "");
    static const JSONOBJECT none;
    const JSONOBJECT* o = p.ROOTJSON().VALASOBJECT();
    return o ? *o : none;
}

}  // namespace

TEST(Json, TypedGettersAndTheirDefaults) {
    JSONPARSER p;
    const JSONOBJECT& o = json_root(p, R"({"id":42,"neg":-7,"big":1234567890123456789,"frac":2.5,"exp":1.5e3,
        "text":"Rp \u00e9","numtext":"12.75","inttext":"15","t":true,"n":null,"obj":{},"arr":[1]})");
    struct Case {
        const char* name;
        // How the number is written decides, not its value: 1.5e3 is a whole 1500 but has no
        // integer, while the string "15" yields 15.
        long long integer;
        const char* text;
        double real;
    } cases[] = {
        {"id", 42, "", 42.0},
        {"neg", -7, "", -7.0},
        {"big", 0, "", 1234567890123456789.0},  // past 18 digits: no integer
        {"frac", 0, "", 2.5},
        {"exp", 0, "", 1500.0},
        {"text", 0, "Rp \xC3\xA9", 0.0},
        {"numtext", 0, "12.75", 12.75},
        {"inttext", 15, "15", 15.0},
        {"t", 0, "", 0.0},
        {"n", 0, "", 0.0},
        {"obj", 0, "", 0.0},
        {"arr", 0, "", 0.0},
        {"missing", 0, "", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(o.GETLONGINT(c.name), c.integer);
        EXPECT_EQ(o.GETSTRING(c.name), c.text);
        EXPECT_DOUBLE_EQ(o.GETFLOAT(c.name), c.real);
        EXPECT_TRUE(o.GETDATE(c.name).empty());
    }
    // The GET calls return 0 both for a stored zero and for no usable value; the FIND calls tell
    // these apart by an empty result, also when the member exists with another kind.
    EXPECT_FALSE(o.FINDLONGINT("missing"));
    EXPECT_FALSE(o.FINDSTRING("id"));
    EXPECT_EQ(o.FINDLONGINT("id"), 42);
}

TEST(Json, AmountsAreReadExactlyFromTheirText) {
    JSONPARSER p;
    const JSONOBJECT& o = json_root(p, R"({"a":1234567890123.4567,"b":"0.1","c":-0.00005,"d":1e3,"e":"x",
        "f":99999999999999999999999})");
    // units() counts ten-thousandths, so the four decimals become the last four digits.
    EXPECT_EQ(o.GETDECIMAL("a").units(), 12345678901234567LL);
    EXPECT_EQ(o.GETDECIMAL("b").text(4), "0.1000");
    EXPECT_EQ(o.GETDECIMAL("c").text(4), "-0.0001");  // rounded half away from zero
    EXPECT_FALSE(o.FINDDECIMAL("d"));                // no exponent amounts
    EXPECT_TRUE(o.GETDECIMAL("d").is_zero());
    EXPECT_FALSE(o.FINDDECIMAL("e"));
    EXPECT_FALSE(o.FINDDECIMAL("f"));  // beyond the range, no exception
    EXPECT_TRUE(o.GETDECIMAL("missing").is_zero());
    // The double getter of the same amount loses digits; the exact one does not.
    EXPECT_NE(rt::Decimal::from_double(o.GETFLOAT("a")), o.GETDECIMAL("a"));
}

TEST(Json, NestedArraysCountFromOne) {
    JSONPARSER p;
    ASSERT_TRUE(p.LOADFROMSTRING(R"([[1,2],[],[{"k":"v"}]])"));
    const JSONARRAY* outer = p.ROOTJSON().VALASARRAY();
    // Assertions that end the test, because the lines below dereference outer unchecked.
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->SIZE(), 3u);
    // Positions just outside 1 to SIZE() give null.
    EXPECT_EQ(outer->GETJSON(0), nullptr);
    EXPECT_EQ(outer->GETJSON(4), nullptr);
    EXPECT_EQ(outer->GETJSON(1)->VALASARRAY()->GETJSON(2)->text, "2");
    EXPECT_EQ(outer->GETJSON(2)->VALASARRAY()->SIZE(), 0u);
    EXPECT_EQ(outer->GETJSON(3)->VALASARRAY()->GETJSON(1)->VALASOBJECT()->GETSTRING("k"), "v");
    EXPECT_EQ(outer->GETJSON(1)->VALASOBJECT(), nullptr);
}

TEST(Json, FailureTextsOfTheHttpLayerAreErrors) {
    JSONPARSER p;
    for (const char* text : {"ERROR: no session", "error: x", "FORM_ERROR: Connect error", "form_error: Request error"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(p.LOADFROMSTRING(text));
        EXPECT_EQ(p.CERRMSG, text);  // the text itself, not a parse message
        EXPECT_EQ(p.ROOTJSON().kind, JSONKIND::NUL);
    }
    // A good parse after a failure clears the error.
    EXPECT_TRUE(p.LOADFROMSTRING("{\"a\":1}"));
    EXPECT_EQ(p.CERRMSG, "");
    for (const char* bad : {"", "   ", "{", "{\"a\":}", "[1,]", "{\"a\":1} x", "\"\x01\"", "[01x]", "{'a':1}",
                            "FORM_ERRO: x", "<html>500</html>"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(p.LOADFROMSTRING(bad));
        EXPECT_FALSE(p.CERRMSG.empty());
        // The parser is reused, so this also shows that the object from the good parse above does
        // not survive a failed one.
        EXPECT_EQ(p.ROOTJSON().VALASOBJECT(), nullptr);
    }
}

TEST(Json, DatesInTheirThreeForms) {
    // Slashed dates are day first: 05/03/2024 is 5 March. Short parts such as 2024-3-5 are
    // refused, and 29/02/2023 gives the empty date instead of rolling over to 1 March.
    struct Case {
        const char* text;
        int y, m, d;  // 0: the empty date
    } cases[] = {
        {"2024-03-05", 2024, 3, 5},
        {"2024-03-05 10:11:12", 2024, 3, 5},
        {"2024-03-05T10:11:12Z", 2024, 3, 5},
        {"20240305", 2024, 3, 5},
        {"05/03/2024", 2024, 3, 5},
        {"29/02/2024", 2024, 2, 29},
        {"29/02/2023", 0, 0, 0},
        {"2024-13-01", 0, 0, 0},
        {"2024-3-5", 0, 0, 0},
        {"03/05/24", 0, 0, 0},
        {"5/3/2024", 0, 0, 0},
        {"2024/03/05", 0, 0, 0},
        {"", 0, 0, 0},
        {"tomorrow", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JSONPARSER p;
        const JSONOBJECT& o = json_root(p, std::string("{\"d\":\"") + c.text + "\"}");
        const Date want = c.y ? Date::fromYmd(c.y, c.m, c.d) : Date();
        EXPECT_EQ(o.GETDATE("d"), want);
        EXPECT_EQ(o.FINDDATE("d").has_value(), c.y != 0);
    }
    JSONPARSER p;
    EXPECT_TRUE(json_root(p, "{\"d\":20240305}").GETDATE("d").empty());  // a number is no date
}
