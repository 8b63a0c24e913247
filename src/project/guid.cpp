/*
 * Makes and checks GUID text in registry form. newGuidText fills 16 bytes from a 64-bit generator
 * that each thread seeds once from std::random_device, sets the version and variant bits, and
 * writes the bytes as upper-case hex in groups split by dashes. isGuidText checks the length, the
 * braces, where the dashes are and the hex digits, and does not check the version or variant bits.
 */
#include "project/guid.h"

#include <array>
#include <cctype>
#include <random>

namespace tessix {

namespace {

// After "{" at 0 come 8 digits, so the first dash is at 9. Each later dash follows 4 digits and so
// comes 5 places after the one before it: 14, 19, 24.
constexpr std::array<size_t, 4> kDashPositions = {9, 14, 19, 24};

bool isDashPosition(size_t index) {
    for (size_t position : kDashPositions)
        if (position == index)
            return true;
    return false;
}

} // namespace

std::string newGuidText() {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // thread_local gives each thread its own generator, so no locking is needed.
    thread_local std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    std::array<unsigned char, 16> bytes;
    // Each draw of 64 bits fills 8 bytes, low byte first, so two draws fill all 16.
    for (size_t i = 0; i < bytes.size(); i += 8) {
        const std::uint64_t value = generator();
        for (size_t j = 0; j < 8; ++j)
            bytes[i + j] = static_cast<unsigned char>(value >> (8 * j));
    }
    bytes[6] = (bytes[6] & 0x0F) | 0x40; // version 4
    bytes[8] = (bytes[8] & 0x3F) | 0x80; // RFC 4122 variant
    std::string text = "{";
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give digit groups of 8, 4, 4, 4 and 12.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text + "}";
}

bool isGuidText(std::string_view text) {
    if (text.size() != 38 || text.front() != '{' || text.back() != '}')
        return false;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        const bool dashHere = isDashPosition(i);
        if (dashHere != (text[i] == '-'))
            return false;
        // Lower-case hex digits also pass, even though newGuidText writes only upper case.
        if (!dashHere && !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

} // namespace tessix
