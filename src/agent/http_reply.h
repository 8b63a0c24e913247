#pragma once

#include <string>

namespace tessix {

// What the agent sends back for one request.
struct HttpReply {
    int status = 200;
    std::string contentType;
    std::string body;
};

// The finished reply text in the plain form (UTF-8) or, when `compress`, as one gzip member of its ANSI
// code page bytes with content type "gzip".
HttpReply finishedReply(std::string text, bool compress);

// The web server's error page of a failure that no mode handled (HTTP 500): with details the message is
// its title; without, it only says that the settings prevent the details from being shown.
HttpReply serverErrorPage(const std::string& message, bool withDetails);

// The reply to a request body larger than the configured limit (HTTP 413).
HttpReply requestTooLargeReply(unsigned long long limitBytes);

} // namespace tessix
