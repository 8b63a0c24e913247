/*
 * Checks the name helpers: bracket stripping, normalising with lower case and "~" read as a space,
 * comparing names, and which object names count as valid.
 */
#include "project/schema_names.h"

#include <gtest/gtest.h>

namespace tessix {

TEST(SchemaNames, StripAndNormalise) {
    EXPECT_EQ(stripBrackets("  [ Order Lines ]  "), "Order Lines");
    // Only the outer pair is removed, so a two-part name keeps its inner brackets.
    EXPECT_EQ(stripBrackets("[dbo].[Orders]"), "dbo].[Orders");
    // An unmatched bracket is left in place.
    EXPECT_EQ(stripBrackets("[x"), "[x");
    EXPECT_EQ(normaliseObjectName(" [Order~Lines] "), "order lines");
    EXPECT_TRUE(sameObjectName("[ORDER LINES]", "order~lines"));
    EXPECT_FALSE(sameObjectName("orders", "order"));
}

TEST(SchemaNames, isValidObjectName) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"my table", true}, {"_x1", true}, {"[Orders]", true}, {"Straße", true}, {"1abc", false},
        {"a-b", false},     {"", false},   {"  ", false},      {"[]", false},    {"a.b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidObjectName(c.name), c.valid) << c.name;
}

} // namespace tessix
