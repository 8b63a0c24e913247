#include "agent/http_request_head.h"

#include <iterator>
#include <limits>

namespace tessix {

namespace http = boost::beast::http;

void limitRequestHead(HttpRequestParser& parser, const HttpLimits& limits) {
    parser.header_limit(limits.maxHeadBytes);
    // Not boost::none: this Boost's head check compares the declared length with the limit as an
    // optional, and an empty optional compares below every length.
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
}

int headRefusal(const HttpRequestParser& parser, const HttpLimits& limits) {
    const auto& head = parser.get();
    if (static_cast<std::size_t>(std::distance(head.begin(), head.end())) > limits.maxHeaderFields)
        return 431;
    return 0;
}

bool limitRequestBody(HttpRequestParser& parser, std::uint64_t bodyLimit) {
    auto declared = parser.content_length();
    if (declared && *declared > bodyLimit)
        return false;
    parser.body_limit(bodyLimit);
    return true;
}

HttpRequest takeRequest(HttpRequestParser& parser, std::string remoteAddress) {
    auto& message = parser.get();
    return {std::string(message.method_string()), std::string(message.target()),
            std::string(message[http::field::content_type]), std::move(message.body()),
            std::move(remoteAddress)};
}

} // namespace tessix
