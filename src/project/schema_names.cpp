#include "project/schema_names.h"

#include "util/strings.h"

namespace tessix {

namespace {

bool isAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isNameCharacter(unsigned char c) {
    return c == ' ' || c > 127 || isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '[' || c == ']' ||
           c == '_';
}

} // namespace

std::string StripBrackets(std::string_view text) {
    std::string_view result = trimView(text);
    if (result.size() >= 2 && result.front() == '[' && result.back() == ']')
        result = trimView(result.substr(1, result.size() - 2));
    return std::string(result);
}

std::string NormaliseObjectName(std::string_view text) {
    std::string result;
    for (char c : toLowerAscii(trimView(text))) {
        if (c == '[' || c == ']')
            continue;
        result += c == '~' ? ' ' : c;
    }
    return result;
}

bool SameObjectName(std::string_view first, std::string_view second) {
    return NormaliseObjectName(first) == NormaliseObjectName(second);
}

bool IsValidObjectName(std::string_view text) {
    const std::string name = StripBrackets(text);
    if (name.empty())
        return false;
    const unsigned char first = static_cast<unsigned char>(name.front());
    if (!isAsciiLetter(first) && first != '_')
        return false;
    for (unsigned char c : name)
        if (!isNameCharacter(c))
            return false;
    return true;
}

std::string lookupName(std::string_view text) {
    return replaceAll(StripBrackets(text), "~", " ");
}

} // namespace tessix
