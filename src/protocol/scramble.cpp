#include "protocol/scramble.h"

#include "util/error.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace tessix {

namespace {

constexpr std::uint32_t kStartKey = 57193;
constexpr std::uint32_t kMultiplier = 52;
constexpr std::uint32_t kIncrement = 22;

// Only the low 16 bits of the key are ever read, and the arithmetic keeps them exact modulo 2^32, so the
// key is not masked inside the loop; that shortens the chain each byte waits on.
inline std::uint32_t nextKey(std::uint32_t key, std::uint8_t scrambled) {
    return (scrambled + key) * kMultiplier + kIncrement;
}

inline std::uint8_t keyByte(std::uint32_t key) {
    return std::uint8_t(key >> 8);
}

// Each byte's two upper-case hexadecimal digits, in memory order.
constexpr std::array<char, 512> kHexPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<char, 512> pairs{};
    for (int i = 0; i < 256; ++i) {
        pairs[2 * i] = digits[i >> 4];
        pairs[2 * i + 1] = digits[i & 0x0F];
    }
    return pairs;
}();

// A hexadecimal digit's value, or 0x80 (out of range for any digit) for every other character.
constexpr std::array<std::uint8_t, 256> kHexValues = [] {
    std::array<std::uint8_t, 256> values{};
    for (auto& v : values)
        v = 0x80;
    for (int c = '0'; c <= '9'; ++c)
        values[c] = std::uint8_t(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        values[c] = std::uint8_t(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c)
        values[c] = std::uint8_t(c - 'a' + 10);
    return values;
}();

} // namespace

std::string encryptX(std::string_view text) {
    std::string result(text.size() * 2, '\0');
    std::uint32_t key = kStartKey;
    char* out = result.data();
    for (unsigned char plain : text) {
        auto scrambled = std::uint8_t(plain ^ keyByte(key));
        key = nextKey(key, scrambled);
        std::memcpy(out, &kHexPairs[2 * scrambled], 2);
        out += 2;
    }
    return result;
}

std::string decryptX(std::string_view scrambled) {
    std::string result(scrambled.size() / 2, '\0');
    std::uint32_t key = kStartKey;
    std::uint8_t invalid = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(scrambled.data());
    for (char& plain : result) {
        std::uint8_t high = kHexValues[in[0]];
        std::uint8_t low = kHexValues[in[1]];
        in += 2;
        invalid |= high | low;
        auto c = std::uint8_t((high << 4) | low);
        plain = char(c ^ keyByte(key));
        key = nextKey(key, c);
    }
    // Checked once at the end: a bad pair makes the whole value invalid, wherever it stands.
    if (invalid & 0x80)
        throw Error("Invalid hexadecimal value");
    return result;
}

} // namespace tessix
