#pragma once

#include <string>
#include <string_view>

namespace tessix {

// The parts of an http or https URL that decide where a request goes.
struct HttpUrl {
    std::string scheme = "http";
    std::string host;
    int port = 80;
    std::string site = "/"; // path and query

    bool sameEndpoint(const HttpUrl& other) const {
        return scheme == other.scheme && host == other.host && port == other.port;
    }
};

// The URL with "http://" in front when it has no "://".
std::string withDefaultScheme(std::string_view url);

// Splits an absolute URL; the port defaults to the scheme's. Throws Error with
// "Invalid url '<url>' - only supports 'http' and 'https' schemes" for another scheme, and
// "<parser's text> - URL:<url>" for a URL that cannot be read.
HttpUrl parseHttpUrl(const std::string& url);

} // namespace tessix
