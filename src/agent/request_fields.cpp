/*
 * Collects a request's fields into one case-insensitive map. The query string after "?" is added
 * first, then the body, either as multipart data or as URL-encoded pairs. Because add never
 * replaces a name, a query-string value wins over a body value with the same name.
 */
#include "agent/request_fields.h"

#include "agent/multipart_body.h"
#include "protocol/scramble.h"
#include "util/strings.h"

namespace tessix {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 marks a non-hexadecimal character, and percentDecode then keeps the "%" as text.
    return -1;
}

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
            continue;
        }
        // A "%" not followed by two hex digits stays literal: "a%41+b%4G" gives "aA b%4G".
        if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

void RequestFields::add(std::string_view name, std::string value) {
    // emplace leaves an existing key untouched, which is how the first value wins.
    m_fields.emplace(toLowerAscii(name), std::move(value));
}

std::optional<std::string> RequestFields::raw(std::string_view name) const {
    auto it = m_fields.find(toLowerAscii(name));
    if (it == m_fields.end())
        return std::nullopt;
    return it->second;
}

std::string RequestFields::decrypted(std::string_view name) const {
    auto value = raw(name);
    // An absent field gives the empty text without calling decryptX.
    return value ? decryptX(*value) : std::string();
}

void addUrlEncodedFields(RequestFields& fields, std::string_view body) {
    for (std::string_view pair : splitView(body, "&")) {
        // Empty pairs, as from "a=1&&b=2" or a trailing "&", are skipped. A pair without "=" gives
        // its name with an empty value.
        if (pair.empty())
            continue;
        std::size_t equals = pair.find('=');
        std::string_view name = pair.substr(0, equals);
        std::string_view value =
            equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
        fields.add(percentDecode(name), percentDecode(value));
    }
}

RequestFields requestFields(std::string_view target, std::string_view contentType, std::string_view body) {
    RequestFields fields;
    std::size_t question = target.find('?');
    if (question != std::string_view::npos)
        addUrlEncodedFields(fields, target.substr(question + 1));
    if (isMultipartForm(contentType))
        addMultipartFields(fields, contentType, body);
    else
        addUrlEncodedFields(fields, body);
    return fields;
}

} // namespace tessix
