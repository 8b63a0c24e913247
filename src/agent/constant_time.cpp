/*
 * Compares two byte strings without stopping at the first mismatch, so the time taken depends only
 * on the longer length.
 */
#include "agent/constant_time.h"

namespace tessix {

bool constantTimeEquals(std::string_view a, std::string_view b) {
    // A length mismatch alone makes the result false. For example, "ab" and "abc" differ in length
    // and still run three rounds, with the missing byte read as 0.
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    std::size_t length = a.size() > b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char left = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        unsigned char right = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        difference |= static_cast<unsigned>(left ^ right);
    }
    return difference == 0;
}

} // namespace tessix
