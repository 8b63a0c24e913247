#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

inline constexpr std::string_view kMultipartBoundary = "-----------------------------9fe72731a1281b";
inline constexpr std::string_view kMultipartContentType =
    "multipart/form-data; boundary=-----------------------------9fe72731a1281b";
inline constexpr std::string_view kUrlEncodedContentType = "application/x-www-form-urlencoded";

struct FormField {
    std::string name;
    std::string value; // UTF-8
};

// The text fields of one client object, kept in the order they were first added.
class FormFields {
public:
    // Appends the field, or replaces the value of the field with that name (ASCII case ignored, as the
    // agent reads names) where it stands. No field is ever removed.
    void set(std::string_view name, std::string_view value);
    // The field's value, or empty when the field was never set.
    std::string value(std::string_view name) const;
    const std::vector<FormField>& fields() const { return m_fields; }
    bool empty() const { return m_fields.empty(); }

private:
    std::vector<FormField> m_fields;
};

// Percent-encodes UTF-8 text for a form body: letters, digits, "-", ".", "_", "~" stay, every other byte
// becomes "%" and two upper-case hexadecimal digits ("%" gives "%25", a blank "%20").
std::string percentEncode(std::string_view text);

// The "application/x-www-form-urlencoded" body: name=value pairs in field order joined by "&".
std::string urlEncodedBody(const FormFields& fields);

// The multipart body with kMultipartBoundary, one part per field, values as UTF-8 bytes.
// Throws Error("multipart error: no variables to post") when there is no field.
std::string multipartBody(const FormFields& fields);

} // namespace tessix
