/*
 * Keeps the request headers to send and parses reply headers as raw lines arrive, both held as
 * ordered name-value vectors searched with ASCII case ignored. HttpRequestHeader::set replaces a
 * value in place, and lines() later renders the non-empty values. HttpResponseHeader::addLine
 * feeds every read accessor, and each status line wipes the earlier block through clear().
 */
#include "client/http_headers.h"

#include "util/strings.h"

#include <algorithm>

namespace tessix {

void HttpRequestHeader::set(std::string_view name, std::string_view value) {
    // A replaced header keeps the position it was first set at, so the order lines() gives does
    // not change.
    auto existing = std::find_if(m_headers.begin(), m_headers.end(),
                                 [name](const auto& header) { return equalsIgnoreCase(header.first, name); });
    if (existing != m_headers.end()) {
        existing->second = value;
        return;
    }
    m_headers.emplace_back(std::string(name), std::string(value));
}

std::string HttpRequestHeader::value(std::string_view name) const {
    for (const auto& [headerName, headerValue] : m_headers)
        if (equalsIgnoreCase(headerName, name))
            return headerValue;
    return {};
}

std::vector<std::string> HttpRequestHeader::lines() const {
    std::vector<std::string> result;
    for (const auto& [name, value] : m_headers) {
        // A value of only blanks trims to empty and is skipped, the same as a header never set.
        std::string trimmed = trim(value);
        if (!trimmed.empty())
            result.push_back(name + ": " + trimmed);
    }
    return result;
}

void HttpResponseHeader::clear() {
    m_rawText.clear();
    m_statusCode = 0;
    m_reasonPhrase.clear();
    m_headers.clear();
}

void HttpResponseHeader::addLine(std::string_view line) {
    std::string_view content = trimView(line);
    if (content.empty())
        return;
    if (startsWith(content, "HTTP/")) {
        clear();
        // "HTTP/1.1 500 Internal Server Error": the reason phrase may hold blanks of its own.
        std::string_view rest = content.substr(std::min(content.size(), content.find(' ')));
        rest = trimView(rest);
        // Example: rest "500 Internal Server Error" gives blank 3, status 500 and reason "Internal
        // Server Error"; rest "204" gives npos, status 204 and an empty reason.
        size_t blank = rest.find(' ');
        m_statusCode = int(parseInt(rest.substr(0, blank)).value_or(0));
        m_reasonPhrase = blank == std::string_view::npos ? std::string() : trim(rest.substr(blank));
    } else if (size_t colon = content.find(':'); colon != std::string_view::npos) {
        m_headers.emplace_back(trim(content.substr(0, colon)), trim(content.substr(colon + 1)));
    }
    if (!m_rawText.empty())
        m_rawText += kCrLf;
    m_rawText += content;
}

std::string HttpResponseHeader::value(std::string_view name) const {
    // Searched from the back so that a repeated header yields its last value.
    for (auto it = m_headers.rbegin(); it != m_headers.rend(); ++it)
        if (equalsIgnoreCase(it->first, name))
            return it->second;
    return {};
}

std::vector<std::string> HttpResponseHeader::cookies() const {
    std::vector<std::string> result;
    for (const auto& [name, value] : m_headers)
        if (equalsIgnoreCase(name, "Set-Cookie"))
            result.push_back(value);
    return result;
}

} // namespace tessix
