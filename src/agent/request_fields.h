#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tessix {

// The form and query-string fields of one request, looked up by name without regard to ASCII case.
class RequestFields {
public:
    // Adds a field; the first value of a name wins, as a form's first occurrence does.
    void add(std::string_view name, std::string value);
    // The raw value as received, or nothing when the field is absent.
    std::optional<std::string> raw(std::string_view name) const;
    bool has(std::string_view name) const { return raw(name).has_value(); }
    // decryptX of the value; an absent field gives the empty text. Throws Error for a non-hexadecimal value.
    std::string decrypted(std::string_view name) const;

private:
    std::map<std::string, std::string> m_fields; // keys lower-cased
};

// Adds every name=value pair of an "application/x-www-form-urlencoded" text ("+" is a blank, %XX a byte).
void addUrlEncodedFields(RequestFields& fields, std::string_view body);

// The fields of one request: its query string first, then its body (multipart/form-data, else read as
// URL-encoded). Throws Error for a multipart body that is cut or malformed.
RequestFields requestFields(std::string_view target, std::string_view contentType, std::string_view body);

} // namespace tessix
