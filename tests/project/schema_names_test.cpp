#include "project/schema_names.h"

#include <gtest/gtest.h>

namespace tessix {

TEST(SchemaNames, StripAndNormalise) {
    EXPECT_EQ(StripBrackets("  [ Order Lines ]  "), "Order Lines");
    EXPECT_EQ(StripBrackets("[dbo].[Orders]"), "dbo].[Orders");
    EXPECT_EQ(StripBrackets("[x"), "[x");
    EXPECT_EQ(NormaliseObjectName(" [Order~Lines] "), "order lines");
    EXPECT_TRUE(SameObjectName("[ORDER LINES]", "order~lines"));
    EXPECT_FALSE(SameObjectName("orders", "order"));
}

TEST(SchemaNames, IsValidObjectName) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"my table", true}, {"_x1", true}, {"[Orders]", true}, {"Straße", true}, {"1abc", false},
        {"a-b", false},     {"", false},   {"  ", false},      {"[]", false},    {"a.b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidObjectName(c.name), c.valid) << c.name;
}

} // namespace tessix
