/*
 * Hashes and compares names without regard to case for NameMap. Both fold only the ASCII letters A
 * to Z, so every other byte, including the bytes of multi-byte UTF-8 characters, must match
 * exactly.
 */
#include "project/name_map.h"

namespace tessix {

namespace {
inline unsigned char lowerAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}
} // namespace

// Hash and equality fold case the same way, so names that are equal without regard to case always
// hash alike, as unordered_map requires.
size_t NameHash::operator()(std::string_view name) const noexcept {
    // FNV-1a over the lower-cased bytes.
    size_t hash = 14695981039346656037ull;
    for (unsigned char c : name) {
        hash ^= lowerAscii(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

bool NameEqual::operator()(std::string_view first, std::string_view second) const noexcept {
    if (first.size() != second.size())
        return false;
    for (size_t i = 0; i < first.size(); ++i)
        if (lowerAscii(static_cast<unsigned char>(first[i])) !=
            lowerAscii(static_cast<unsigned char>(second[i])))
            return false;
    return true;
}

} // namespace tessix
