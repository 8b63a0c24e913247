/*
 * Tests Decimal, a fixed-point number held as a count of ten-thousandths. parse reads optional
 * sign, digits and at most one point, rounding to four places; toString writes back without
 * trailing zeros. Text that fails these rules or exceeds 32 digits is refused with an empty
 * optional.
 */
#include "table/decimal.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

TEST(Decimal, ReadsAndWritesExactlyWithFourDecimalPlaces) {
    const std::pair<const char*, const char*> cases[] = {
        {"12.50", "12.5"},     {"-0.0001", "-0.0001"},
        {"+3", "3"},           {".25", "0.25"},
        {"5.", "5"},           {"0000012", "12"},
        {"-0", "0"},           {"1.23456", "1.2346"},
        {"1.23454", "1.2345"}, {"-1.00005", "-1.0001"},
        {"0.99995", "1"},      {"9999999999999999999999999999.9999", "9999999999999999999999999999.9999"},
    };
    for (auto [text, expected] : cases) {
        std::optional<Decimal> value = Decimal::parse(text);
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(value->toString(), expected) << text;
    }
}

TEST(Decimal, RefusesTextThatIsNotADecimalOfAtMost32Digits) {
    for (const char* text : {"", ".", "-", "1e5", "1,5", "12a", " 1", "1.2.3",
                             "10000000000000000000000000000", "9999999999999999999999999999.99995"})
        EXPECT_FALSE(Decimal::parse(text)) << text;
}

TEST(Decimal, KeepsItsValueAsTenThousandths) {
    // -12.3456 scaled by 10000 is -123456; fromScaled(15) is 0.0015.
    EXPECT_EQ(Decimal::parse("-12.3456")->scaled(), -123456);
    EXPECT_EQ(Decimal::fromScaled(15), *Decimal::parse("0.0015"));
}

} // namespace
} // namespace tessix
