#include "protocol/scramble.h"

#include "util/error.h"

#include <cstdint>

namespace tessix {

namespace {

constexpr std::uint32_t kStartKey = 57193;
constexpr std::uint32_t kMultiplier = 52;
constexpr std::uint32_t kIncrement = 22;

// The key is fed back with the scrambled byte in both directions, which makes the two routines inverses.
std::uint32_t nextKey(std::uint32_t key, std::uint8_t scrambled) {
    return ((scrambled + key) * kMultiplier + kIncrement) & 0xFFFFu;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string EncryptX(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string result;
    result.resize(text.size() * 2);
    std::uint32_t key = kStartKey;
    char* out = result.data();
    for (unsigned char plain : text) {
        auto scrambled = std::uint8_t(plain ^ (key >> 8));
        key = nextKey(key, scrambled);
        *out++ = kDigits[scrambled >> 4];
        *out++ = kDigits[scrambled & 0x0F];
    }
    return result;
}

std::string DecryptX(std::string_view scrambled) {
    std::string result;
    result.reserve(scrambled.size() / 2);
    std::uint32_t key = kStartKey;
    for (size_t i = 0; i + 1 < scrambled.size(); i += 2) {
        int high = hexValue(scrambled[i]);
        int low = hexValue(scrambled[i + 1]);
        if (high < 0 || low < 0)
            throw Error("Invalid hexadecimal value");
        auto c = std::uint8_t(high * 16 + low);
        result.push_back(char(c ^ (key >> 8)));
        key = nextKey(key, c);
    }
    return result;
}

} // namespace tessix
