#include "table/value_text.h"

#include <charconv>

namespace tessix {

namespace {

template <class Number> std::string charsOf(Number number) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

} // namespace

std::string numberText(const Value& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return charsOf(*number);
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return charsOf(*number);
    if (const auto* number = std::get_if<double>(&value))
        return charsOf(*number);
    if (const auto* number = std::get_if<Decimal>(&value))
        return number->toString();
    return {};
}

} // namespace tessix
