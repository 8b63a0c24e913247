/*
 * Converts Decimal values between text and their exact count of ten-thousandths. The count is an
 * __int128 held as a low unsigned and a high signed 64-bit half. parse builds the count digit by
 * digit in 128-bit arithmetic and rejects anything above 32 digits. write turns it back into the
 * shortest text, using 64-bit division whenever the magnitude fits.
 */
#include "table/decimal.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace tessix {

namespace {

// Yields 10^32 - 1, the largest count of ten-thousandths that 32 digits can hold.
constexpr __int128 maxScaled() {
    __int128 limit = 1;
    for (int i = 0; i < Decimal::kPrecision; ++i)
        limit *= 10;
    return limit - 1;
}

constexpr std::uint64_t kScaleFactor = 10000; // 10 ^ Decimal::kScale

// The digits of a whole part beyond 64 bits.
char* writeLargeWhole(char* out, unsigned __int128 whole) {
    // Digits are built from the right; a whole part has at most 28 digits, well inside 40.
    char digits[40];
    char* first = digits + sizeof digits;
    do {
        *--first = char('0' + int(whole % 10));
        whole /= 10;
    } while (whole != 0);
    const size_t length = size_t(digits + sizeof digits - first);
    std::memcpy(out, first, length);
    return out + length;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<Decimal> Decimal::parse(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // A lone sign or "." has no digits and gives nothing; "5." reads as 5 and ".25" as 0.25.
    if (whole.empty() && fraction.empty())
        return std::nullopt;
    if (!std::all_of(whole.begin(), whole.end(), isDigit) ||
        !std::all_of(fraction.begin(), fraction.end(), isDigit))
        return std::nullopt;

    // Leading zeros do not count as digits, and they must not overflow the accumulator.
    whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
    // At most 28 whole digits (32 minus the 4 places) pass, which also keeps the accumulator far
    // from overflow.
    if (whole.size() > size_t(kPrecision - kScale))
        return std::nullopt;
    __int128 scaled = 0;
    for (char c : whole)
        scaled = scaled * 10 + (c - '0');
    for (size_t i = 0; i < size_t(kScale); ++i)
        scaled = scaled * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    // Only the fifth fraction digit decides rounding: "12.34567" accumulates 123456, then the 7
    // lifts it to 123457, written back as 12.3457.
    if (fraction.size() > size_t(kScale) && fraction[kScale] >= '5')
        ++scaled;
    // Rounding can lift 28 nines followed by ".99995" to 10^32, which this check refuses.
    if (scaled > maxScaled())
        return std::nullopt;
    return fromScaled(negative ? -scaled : scaled);
}

Decimal Decimal::fromScaled(__int128 scaled) {
    Decimal result;
    result.m_low = std::uint64_t(scaled);
    // The arithmetic shift keeps the sign in the high half; scaled() rejoins both halves.
    result.m_high = std::int64_t(scaled >> 64);
    return result;
}

__int128 Decimal::scaled() const {
    return (__int128(m_high) << 64) | __int128(m_low);
}

std::string Decimal::toString() const {
    std::string text;
    appendTo(text);
    return text;
}

void Decimal::appendTo(std::string& out) const {
    char text[kMaxTextLength];
    out.append(text, write(text));
}

char* Decimal::write(char* out) const {
    const __int128 value = scaled();
    // Negating in unsigned arithmetic gives the magnitude even for the most negative value.
    const unsigned __int128 magnitude = value < 0 ? -(unsigned __int128)value : (unsigned __int128)value;
    if (value < 0)
        *out++ = '-';
    // Nearly every number fits 64 bits, whose division is far cheaper than the 128-bit one.
    unsigned fraction;
    if (magnitude <= UINT64_MAX) {
        const auto small = std::uint64_t(magnitude);
        out = std::to_chars(out, out + kMaxTextLength, small / kScaleFactor).ptr;
        fraction = unsigned(small % kScaleFactor);
    } else {
        out = writeLargeWhole(out, magnitude / kScaleFactor);
        fraction = unsigned(magnitude % kScaleFactor);
    }
    // Whole numbers get no point: a count of 30000 writes "3".
    if (fraction == 0)
        return out;
    *out++ = '.';
    // The four fraction digits without their trailing zeros.
    char digits[kScale];
    for (int i = kScale - 1; i >= 0; --i, fraction /= 10)
        digits[i] = char('0' + fraction % 10);
    size_t length = kScale;
    // fraction is non-zero here, so some digit stops the loop: 5000 trims to "5", while 1 stays
    // "0001".
    while (digits[length - 1] == '0')
        --length;
    std::memcpy(out, digits, length);
    return out + length;
}

} // namespace tessix
