#include "protocol/request_body.h"

#include "util/error.h"
#include "util/strings.h"

#include <algorithm>

namespace tessix {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

void FormFields::set(std::string_view name, std::string_view value) {
    auto existing = std::find_if(m_fields.begin(), m_fields.end(), [name](const FormField& field) {
        return equalsIgnoreCase(field.name, name);
    });
    if (existing != m_fields.end()) {
        existing->value = value;
        return;
    }
    m_fields.push_back({std::string(name), std::string(value)});
}

std::string FormFields::value(std::string_view name) const {
    for (const FormField& field : m_fields)
        if (equalsIgnoreCase(field.name, name))
            return field.value;
    return {};
}

// The wire form is defined as three passes ("%" first, then the other ASCII bytes, then the UTF-8 bytes of
// non-ASCII characters). Since the "%25" of the first pass is left alone by the second, the passes together
// escape every byte except the unreserved ones exactly once, which is what this single pass does.
std::string percentEncode(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            encoded.push_back(char(c));
            continue;
        }
        encoded.push_back('%');
        encoded.push_back(kDigits[c >> 4]);
        encoded.push_back(kDigits[c & 0x0F]);
    }
    return encoded;
}

std::string urlEncodedBody(const FormFields& fields) {
    std::string body;
    for (const FormField& field : fields.fields()) {
        if (!body.empty())
            body.push_back('&');
        body += percentEncode(field.name);
        body.push_back('=');
        body += percentEncode(field.value);
    }
    return body;
}

std::string multipartBody(const FormFields& fields) {
    if (fields.empty())
        throw Error("multipart error: no variables to post");
    std::string body;
    for (const FormField& field : fields.fields()) {
        body.append("--").append(kMultipartBoundary).append(kCrLf);
        body.append("Content-Disposition: form-data; name=\"").append(field.name).append("\"").append(kCrLf);
        body.append(kCrLf);
        body.append(field.value).append(kCrLf);
    }
    body.append("--").append(kMultipartBoundary).append("--").append(kCrLf);
    return body;
}

} // namespace tessix
