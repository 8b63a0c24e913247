#include "table/value_text.h"

#include <charconv>

namespace tessix {

namespace {

template <class Number> void appendChars(std::string& out, Number number) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    if (error == std::errc())
        out.append(buffer, end);
}

} // namespace

std::string numberText(const Value& value) {
    std::string text;
    appendNumberText(text, value);
    return text;
}

void appendNumberText(std::string& out, const Value& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value))
        appendChars(out, *number);
    else if (const auto* number = std::get_if<std::int64_t>(&value))
        appendChars(out, *number);
    else if (const auto* number = std::get_if<double>(&value))
        appendChars(out, *number);
    else if (const auto* number = std::get_if<Decimal>(&value))
        number->appendTo(out);
}

} // namespace tessix
