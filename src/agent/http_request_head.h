#pragma once

#include "agent/http_server.h"

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

namespace tessix {

using HttpRequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// Bounds the head a fresh parser accepts; the body stays unbounded until the head names its target, whose
// limit the caller then sets.
void limitRequestHead(HttpRequestParser& parser, const HttpLimits& limits);

// The status that refuses a parsed head (431 for too many header fields), or 0 when it is acceptable.
int headRefusal(const HttpRequestParser& parser, const HttpLimits& limits);
// Sets the body limit once the head is read; false when the head declares a longer body (the parser would
// reserve the declared length before it looks at the limit again).
bool limitRequestBody(HttpRequestParser& parser, std::uint64_t bodyLimit);

// The request a parsed head describes, the body read so far moved into it.
HttpRequest takeRequest(HttpRequestParser& parser, std::string remoteAddress);

} // namespace tessix
