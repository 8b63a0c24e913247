#include "protocol/scramble.h"
#include "util/error.h"

#include <gtest/gtest.h>
#include <vector>

namespace tessix {
namespace {

TEST(Scramble, RoundTripsAsciiAndNonAscii) {
    for (std::string text : std::vector<std::string>{"a", "tessix_user1", "select * from [Orders]",
                                                     "Grüße, 東京", std::string(1000, 'x')})
        EXPECT_EQ(decryptX(encryptX(text)), text) << text;
}

TEST(Scramble, EmptyTextIsEmptyValue) {
    EXPECT_EQ(encryptX(""), "");
    EXPECT_EQ(decryptX(""), "");
}

TEST(Scramble, WritesTwoUpperCaseDigitsPerUtf8Byte) {
    std::string value = encryptX("ü");
    ASSERT_EQ(value.size(), 4u);
    EXPECT_EQ(value.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST(Scramble, KnownValueFromTheKeySchedule) {
    // 'a' (0x61) XOR (57193 >> 8 = 0xDF) = 0xBE; key = (0xBE + 57193) * 52 + 22 mod 65536 = 34818,
    // whose high byte is 0x88; 'b' (0x62) XOR 0x88 = 0xEA.
    EXPECT_EQ(encryptX("ab"), "BEEA");
}

TEST(Scramble, IsDeterministicAndFeedsTheKeyBack) {
    EXPECT_EQ(encryptX("secret1"), encryptX("secret1"));
    std::string a = encryptX("xsecret");
    std::string b = encryptX("ysecret");
    // The same plain suffix scrambles differently once an earlier byte differs.
    EXPECT_NE(a.substr(2), b.substr(2));
}

TEST(Scramble, AcceptsLowerCaseHexAndIgnoresATrailingDigit) {
    std::string upper = encryptX("Password!");
    std::string lower = upper;
    for (char& c : lower)
        c = char(std::tolower(c));
    EXPECT_EQ(decryptX(lower), "Password!");
    EXPECT_EQ(decryptX(upper + "F"), "Password!");
}

TEST(Scramble, RejectsNonHexPairs) {
    EXPECT_THROW(decryptX("ZZ"), Error);
}

} // namespace
} // namespace tessix
