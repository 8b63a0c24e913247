/*
 * Provides name helpers for schema objects: bracket stripping, a normalised form for comparing
 * names, a validity check and the form that cache lookups take.
 */
#include "project/schema_names.h"

#include "util/strings.h"

namespace tessix {

namespace {

bool isAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isNameCharacter(unsigned char c) {
    // Bytes above 127 pass, so UTF-8 names are accepted byte by byte.
    return c == ' ' || c > 127 || isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '[' || c == ']' ||
           c == '_';
}

} // namespace

std::string stripBrackets(std::string_view text) {
    std::string_view result = trimView(text);
    // Only one enclosing pair goes: "[[a]]" becomes "[a]".
    if (result.size() >= 2 && result.front() == '[' && result.back() == ']')
        result = trimView(result.substr(1, result.size() - 2));
    return std::string(result);
}

std::string normaliseObjectName(std::string_view text) {
    std::string result;
    // Example: " [My~Table] " becomes "my table"; brackets anywhere in the name are dropped, not
    // only enclosing ones.
    for (char c : toLowerAscii(trimView(text))) {
        if (c == '[' || c == ']')
            continue;
        result += c == '~' ? ' ' : c;
    }
    return result;
}

bool sameObjectName(std::string_view first, std::string_view second) {
    return normaliseObjectName(first) == normaliseObjectName(second);
}

bool isValidObjectName(std::string_view text) {
    const std::string name = stripBrackets(text);
    if (name.empty())
        return false;
    const unsigned char first = static_cast<unsigned char>(name.front());
    // Checked after stripping, so "[Orders]" passes while "1st" fails.
    if (!isAsciiLetter(first) && first != '_')
        return false;
    for (unsigned char c : name)
        if (!isNameCharacter(c))
            return false;
    return true;
}

std::string lookupName(std::string_view text) {
    return replaceAll(stripBrackets(text), "~", " ");
}

} // namespace tessix
