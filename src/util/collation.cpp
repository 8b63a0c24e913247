#include "util/collation.h"

#include "util/utf8.h"

#include <cstring>

namespace tessix {

std::string caselessCollationKey(std::string_view text) {
    const std::string lower = toLowerUtf8(text);
    std::string key(lower.size() + 1, '\0');
    size_t length = std::strxfrm(key.data(), lower.c_str(), key.size());
    if (length >= key.size()) {
        // The collation's key is longer than the text: ask again with the room it needs.
        key.assign(length + 1, '\0');
        length = std::strxfrm(key.data(), lower.c_str(), key.size());
    }
    key.resize(length);
    return key;
}

} // namespace tessix
