#include "table/decimal.h"

#include <algorithm>
#include <cstring>

namespace tessix {

namespace {

constexpr __int128 maxScaled() {
    __int128 limit = 1;
    for (int i = 0; i < Decimal::kPrecision; ++i)
        limit *= 10;
    return limit - 1;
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
    if (whole.empty() && fraction.empty())
        return std::nullopt;
    if (!std::all_of(whole.begin(), whole.end(), isDigit) ||
        !std::all_of(fraction.begin(), fraction.end(), isDigit))
        return std::nullopt;

    // Leading zeros do not count as digits, and they must not overflow the accumulator.
    whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
    if (whole.size() > size_t(kPrecision - kScale))
        return std::nullopt;
    __int128 scaled = 0;
    for (char c : whole)
        scaled = scaled * 10 + (c - '0');
    for (size_t i = 0; i < size_t(kScale); ++i)
        scaled = scaled * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    if (fraction.size() > size_t(kScale) && fraction[kScale] >= '5')
        ++scaled;
    if (scaled > maxScaled())
        return std::nullopt;
    return fromScaled(negative ? -scaled : scaled);
}

Decimal Decimal::fromScaled(__int128 scaled) {
    Decimal result;
    result.m_low = std::uint64_t(scaled);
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
    unsigned __int128 magnitude = value < 0 ? -(unsigned __int128)value : (unsigned __int128)value;
    // Digits are produced last first into the end of the buffer: the fraction, then the whole part. Most
    // numbers fit 64 bits, whose division is far cheaper than the 128-bit one.
    char buffer[48];
    char* end = buffer + sizeof buffer;
    char* first = end;
    auto takeDigit = [&magnitude]() {
        int digit;
        if (magnitude <= UINT64_MAX) {
            const auto small = std::uint64_t(magnitude);
            digit = int(small % 10);
            magnitude = small / 10;
        } else {
            digit = int(magnitude % 10);
            magnitude /= 10;
        }
        return char('0' + digit);
    };
    bool fraction = false;
    for (int i = 0; i < kScale; ++i) {
        const char digit = takeDigit();
        // Trailing fraction zeros are dropped.
        if (fraction || digit != '0') {
            *--first = digit;
            fraction = true;
        }
    }
    if (fraction)
        *--first = '.';
    do {
        *--first = takeDigit();
    } while (magnitude != 0);
    if (value < 0)
        *--first = '-';
    const size_t length = size_t(end - first);
    std::memcpy(out, first, length);
    return out + length;
}

} // namespace tessix
