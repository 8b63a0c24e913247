#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessix {

// The headers a transport sends, one value per name (names compared without regard to ASCII case).
class HttpRequestHeader {
public:
    // Sets or replaces the header's value; an empty value keeps the header from being sent.
    void set(std::string_view name, std::string_view value);
    // The header's value, empty when it is not set.
    std::string value(std::string_view name) const;
    // "Name: value" for every header with a non-empty trimmed value, in the order they were first set.
    std::vector<std::string> lines() const;

private:
    std::vector<std::pair<std::string, std::string>> m_headers;
};

// The headers of the last reply, read from the raw header lines as they arrive. A status line starts a
// new block, so after redirects and interim replies only the final reply's headers remain.
class HttpResponseHeader {
public:
    void clear();
    // Takes one raw header line, line end included or not.
    void addLine(std::string_view line);
    // The header lines of the final reply joined with CR LF.
    const std::string& rawText() const { return m_rawText; }
    int statusCode() const { return m_statusCode; }
    const std::string& reasonPhrase() const { return m_reasonPhrase; }
    // The value of the last header of that name (ASCII case ignored), empty when absent.
    std::string value(std::string_view name) const;
    // The values of every "Set-Cookie" header.
    std::vector<std::string> cookies() const;

private:
    std::string m_rawText;
    int m_statusCode = 0;
    std::string m_reasonPhrase;
    std::vector<std::pair<std::string, std::string>> m_headers;
};

} // namespace tessix
