/*
 * Checks the byte search helpers against std::string_view::find_first_of. On random short texts,
 * they must agree at every start offset, including the end of the text. One of the helpers must
 * also stop at any byte of 0x80 or above. holdsAt must report a match only when the whole pattern
 * lies inside the text.
 */
#include "table/byte_search.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace tessix {
namespace {

TEST(ByteSearch, FindsWhatAPlainSearchFindsAtEveryLengthAndStart) {
    std::mt19937 random(3);
    // Bytes next to the searched ones in value, and high bytes, are where word-wise tests go wrong.
    const std::string alphabet = std::string("<=;&'%x\x80\xBC\xA6\x01", 12);
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 24, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        // from runs up to and including text.size(), where every search must give npos as
        // find_first_of does.
        for (size_t from = 0; from <= text.size(); ++from) {
            ASSERT_EQ(findByte(text, from, '<'), std::string_view(text).find_first_of("<", from))
                << text << " from " << from;
            ASSERT_EQ(findEitherByte(text, from, '<', '&'), std::string_view(text).find_first_of("<&", from))
                << text << " from " << from;
            ASSERT_EQ(findAnyByte(text, from, '<', '&', ';'),
                      std::string_view(text).find_first_of("<&;", from))
                << text << " from " << from;
            // Bytes of 0x80 or above count as matches here even though they are not named, so the
            // expected set lists the three high bytes in the alphabet.
            ASSERT_EQ(findAnyByteOrNonAscii(text, from, '%', '\x01'),
                      std::string_view(text).find_first_of("%\x01\x80\xBC\xA6", from))
                << text << " from " << from;
        }
    }
}

TEST(ByteSearch, HoldsAtComparesOnlyWithinTheText) {
    EXPECT_TRUE(holdsAt("a<td>", 1, "<td>"));
    EXPECT_FALSE(holdsAt("a<td", 1, "<td>"));
    // A start past the end of the text is a plain false, not an error.
    EXPECT_FALSE(holdsAt("a", 5, "<"));
}

} // namespace
} // namespace tessix
