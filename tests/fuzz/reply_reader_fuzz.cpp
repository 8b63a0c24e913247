// Arbitrary reply bodies through everything the client does with a reply before it reads result sets.
#include "protocol/reply_checks.h"
#include "protocol/reply_decode.h"
#include "protocol/reply_sections.h"
#include "util/error.h"
#include "util/strings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Small enough that a fuzzer's compression bombs stay cheap, large enough to pass real replies.
constexpr std::size_t kFuzzInflateLimit = std::size_t(64) << 20;

std::string_view contentTypeFor(std::uint8_t selector) {
    switch (selector % 3) {
    case 0:
        return "text/plain; charset=utf-8";
    case 1:
        return "gzip";
    default:
        return "text/html";
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessix;
    if (size == 0)
        return 0;
    std::uint8_t selector = data[0];
    std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    UnzipMethod first = (selector & 0x10) ? UnzipMethod::Gzip : UnzipMethod::Zlib;
    std::string_view contentEncoding = (selector & 0x20) ? "charset=utf-16" : "";
    bool tolerateSimpleErrors = selector & 0x40;
    try {
        std::vector<std::string> lines =
            readReplyLines(body, contentTypeFor(selector), contentEncoding, first, kFuzzInflateLimit);
        std::string text = join(lines, kCrLf);
        if (auto failure = checkReply(text, tolerateSimpleErrors))
            (void)exceptionsLogEntry("2024-01-01 00:00:00", failure->message, text);
        text = unescapeReplyMarkers(text);
        lines = splitLines(text);
        (void)checkAgentVersion(lines);
        (void)aspxErrorMessage(text);
        (void)getReplySection(lines, "table1");
        (void)getReplySection(text, lines.empty() ? std::string("[x]") : lines.back());
        (void)sectionInteger(text, "total_file_size");
        (void)objectTextOfReply(text);
    } catch (const Error&) {
        // A clear refusal of a broken reply is the expected outcome for most inputs.
    }
    return 0;
}
