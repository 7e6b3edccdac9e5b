/*
 * Pins down the rules of the variant type: which constructor gives which type, what a read of the
 * wrong type returns, and when two values are equal. Arrays stand apart, being shared and compared
 * by identity.
 */
#include <gtest/gtest.h>

#include "platform/runtime/value.h"

namespace {

TEST(Value, TypesAndReads) {
    EXPECT_TRUE(Value().is_nil());
    EXPECT_TRUE(Value(true).is_logical());
    EXPECT_TRUE(Value(3).is_number());
    EXPECT_DOUBLE_EQ(Value(3).number(), 3.0);
    EXPECT_TRUE(Value("x").is_text());
    EXPECT_TRUE(Value(Date::fromYmd(2024, 1, 1)).is_date());
    EXPECT_TRUE(Value(make_array()).is_array());
    OBJECT o;
    EXPECT_EQ(Value(&o).object(), &o);
    // A read of another type gives that type's empty value.
    EXPECT_EQ(Value(5).text(), "");
    // Text that looks like a number is not converted; it reads as 0.0.
    EXPECT_EQ(Value("5").number(), 0.0);
    EXPECT_EQ(Value("5").array(), nullptr);
}

TEST(Value, ExactEquality) {
    EXPECT_EQ(Value("AB"), Value("AB"));
    EXPECT_NE(Value("AB"), Value("AB "));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_NE(Value(), Value(false));
    ArrayRef a = make_array({1, 2});
    EXPECT_EQ(Value(a), Value(a));
    EXPECT_NE(Value(a), Value(make_array({1, 2})));  // arrays compare by identity
}

TEST(Value, ArraysAreSharedByReference) {
    ArrayRef a = make_array({"a"});
    Value v(a);
    Value copy = v;
    // The push goes through the second copy and shows up in `a`, since all three refer to one
    // array.
    copy.array()->push_back("b");
    EXPECT_EQ(a->size(), 2u);
    EXPECT_TRUE(Value(ArrayRef()).is_array());
    EXPECT_EQ(Value(ArrayRef()).array(), nullptr);  // the null array
}

}  // namespace
