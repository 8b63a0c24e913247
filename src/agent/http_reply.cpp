#include "agent/http_reply.h"

#include "protocol/reply_framing.h"
#include "util/strings.h"
#include "util/text_codec.h"

#include <cstdint>
#include <limits>

namespace tessix {

namespace {

// The ampersand must be replaced first. Otherwise the "&lt;" made from "<" would become
// "&amp;lt;".
std::string htmlEncode(std::string_view text) {
    std::string out = replaceAll(text, "&", "&amp;");
    out = replaceAll(out, "<", "&lt;");
    out = replaceAll(out, ">", "&gt;");
    return replaceAll(out, "\"", "&quot;");
}

// The limit is 2147483647 bytes, the largest signed 32-bit count.
bool fitsCount32(std::size_t size) {
    return size <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

// Plain replies go out as UTF-8 text. Compressed replies are first converted to the ANSI code page
// and then packed as one gzip member. If the converted text or the gzip member is larger than a
// signed 32-bit count, the whole reply becomes the plain word "error".
HttpReply finishedReply(std::string text, bool compress) {
    if (!compress)
        return {200, "text/plain; charset=utf-8", std::move(text)};
    std::string ansi = utf8ToAnsi(text);
    if (!fitsCount32(ansi.size()))
        return {200, "text/plain; charset=utf-8", "error"};
    std::string member = gzipMember(ansi);
    if (!fitsCount32(member.size()))
        return {200, "text/plain; charset=utf-8", "error"};
    return {200, "gzip", std::move(member)};
}

// The message is HTML-encoded once and used as the page title, the heading and the exception
// details. Without details, the message does not appear in the page at all.
HttpReply serverErrorPage(const std::string& message, bool withDetails) {
    std::string page = "<html>\r\n<head>\r\n";
    if (withDetails) {
        std::string encoded = htmlEncode(message);
        page += "<title>" + encoded + "</title>\r\n</head>\r\n<body>\r\n";
        page += "<span><H1>Server Error in '/' Application.<hr width=100% size=1 color=silver></H1>\r\n";
        page += "<h2><i>" + encoded + "</i></h2></span>\r\n";
        page += "<b>Description: </b>An unhandled exception occurred during the execution of the current web "
                "request.<br><br>\r\n<b>Exception Details: </b>" +
                encoded + "<br><br>\r\n";
    } else {
        page += "<title>Runtime Error</title>\r\n</head>\r\n<body>\r\n";
        page += "<span><H1>Server Error in '/' Application.<hr width=100% size=1 color=silver></H1>\r\n";
        page += "<h2><i>Runtime Error</i></h2></span>\r\n";
        page +=
            "<b>Description: </b>An application error occurred on the server. The current custom error "
            "settings for this application prevent the details of the application error from being viewed "
            "remotely (for security reasons).<br><br>\r\n";
    }
    page += "</body>\r\n</html>\r\n";
    return {500, "text/html; charset=utf-8", page};
}

// The limit goes into the text errorReply frames, together with the name of the web.config setting
// that controls it.
HttpReply requestTooLargeReply(unsigned long long limitBytes) {
    return {413, "text/plain; charset=utf-8",
            errorReply("the request is larger than the agent accepts (" + std::to_string(limitBytes) +
                       " bytes, setting max_request_bytes in web.config)")};
}

} // namespace tessix
