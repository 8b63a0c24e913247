#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessix {

// A fixed-point number with four decimal places and at most 32 digits, held exactly as an integer count of
// ten-thousandths.
class Decimal {
public:
    static constexpr int kScale = 4;
    static constexpr int kPrecision = 32;

    Decimal() = default;

    // The number written as an optional sign, digits and an optional "." with digits ("12", "-0.5", ".25");
    // fraction digits after the fourth are rounded half away from zero. Nothing for any other text, or for
    // a number of more than 32 digits.
    static std::optional<Decimal> parse(std::string_view text);

    // The number from its count of ten-thousandths; the caller keeps it within 32 digits.
    static Decimal fromScaled(__int128 scaled);

    __int128 scaled() const;

    // The shortest exact text: "." as separator, no trailing fraction zeros ("12.5", "-0.0001", "3").
    std::string toString() const;
    // Appends toString() to `out`.
    void appendTo(std::string& out) const;

    // The longest toString() of any value a Decimal holds.
    static constexpr size_t kMaxTextLength = 41;
    // Writes toString() at `out`, which has room for kMaxTextLength bytes; returns its end.
    char* write(char* out) const;

    friend bool operator==(const Decimal& a, const Decimal& b) {
        return a.m_low == b.m_low && a.m_high == b.m_high;
    }

private:
    // Two halves rather than one __int128 keep the value 8-byte aligned, so a cell holding it stays small.
    std::uint64_t m_low = 0;
    std::int64_t m_high = 0;
};

} // namespace tessix
