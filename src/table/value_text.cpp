/*
 * Writes numeric cell values as text with std::to_chars. It uses "." whatever the locale, and
 * doubles get the shortest text that reads back to the same value.
 */
#include "table/value_text.h"

#include <charconv>

namespace tessix {

template <class Number> char* writeNumberText(char* out, Number number) {
    // Every int64_t and the shortest text of every double fit kMaxNumberTextLength.
    return std::to_chars(out, out + kMaxNumberTextLength, number).ptr;
}

// Explicit instantiations for the three column types. The header only declares the template, so
// other files link against these.
template char* writeNumberText(char* out, std::int32_t number);
template char* writeNumberText(char* out, std::int64_t number);
template char* writeNumberText(char* out, double number);

std::string numberText(const Value& value) {
    std::string text;
    appendNumberText(text, value);
    return text;
}

void appendNumberText(std::string& out, const Value& value) {
    // Stack buffer; only the bytes up to the returned end are appended.
    char text[kMaxNumberTextLength];
    out.append(text, writeNumberText(text, value));
}

char* writeNumberText(char* out, const Value& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return writeNumberText(out, *number);
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return writeNumberText(out, *number);
    if (const auto* number = std::get_if<double>(&value))
        return writeNumberText(out, *number);
    if (const auto* number = std::get_if<Decimal>(&value))
        return number->write(out);
    // NULL and every non-numeric alternative write nothing. The returned end then equals `out`,
    // which gives the empty text.
    return out;
}

} // namespace tessix
