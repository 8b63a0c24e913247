// Arbitrary bytes as one request to the agent: the head and body parsing of its HTTP server within the
// server's limits, then the fields a page would read (query string, URL-encoded or multipart body).
#include "agent/http_request_head.h"
#include "agent/request_fields.h"
#include "util/error.h"

#include <boost/asio/buffer.hpp>
#include <cstddef>
#include <cstdint>

namespace {

// Far below the agent's default so that the fuzzer reaches the limits quickly.
constexpr std::uint64_t kFuzzBodyLimit = 1 << 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessix;
    namespace http = boost::beast::http;
    HttpLimits limits;
    HttpRequestParser parser;
    limitRequestHead(parser, limits);
    parser.eager(false);
    const char* at = reinterpret_cast<const char*>(data);
    std::size_t left = size;
    boost::beast::error_code error;
    // The head first, as the server reads it, then the body under its limit.
    while (left > 0 && !parser.is_header_done()) {
        std::size_t used = parser.put(boost::asio::buffer(at, left), error);
        if (error || used == 0)
            return 0;
        at += used;
        left -= used;
    }
    if (!parser.is_header_done() || headRefusal(parser, limits) != 0 ||
        !limitRequestBody(parser, kFuzzBodyLimit))
        return 0;
    parser.eager(true);
    while (left > 0 && !parser.is_done()) {
        std::size_t used = parser.put(boost::asio::buffer(at, left), error);
        if (error == http::error::need_more)
            break;
        if (error || used == 0)
            return 0;
        at += used;
        left -= used;
    }
    if (!parser.is_done())
        parser.put_eof(error);
    if (error || !parser.is_done())
        return 0;
    HttpRequest request = takeRequest(parser, "127.0.0.1");
    try {
        RequestFields fields = requestFields(request.target, request.contentType, request.body);
        (void)fields.raw("mode");
    } catch (const Error&) {
        // A malformed multipart body is refused with a clear error, which is the expected outcome.
    }
    return 0;
}
