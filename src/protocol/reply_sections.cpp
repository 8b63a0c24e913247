/*
 * Extracts parts of an agent reply: a named section through the shared INI section reader, the
 * text after the object text header, and a section read as an integer.
 */
#include "protocol/reply_sections.h"

#include "util/ini_sections.h"
#include "util/strings.h"

namespace tessix {

std::string getReplySection(std::string_view reply, std::string_view name) {
    return getReplySection(splitLines(reply), name);
}

std::string getReplySection(const std::vector<std::string>& lines, std::string_view name) {
    return readIniSectionValue(lines, name);
}

std::string objectTextOfReply(std::string_view reply) {
    constexpr std::string_view kHeader = "[[ObjectText]]\r\n";
    size_t at = reply.find(kHeader);
    if (at == std::string_view::npos)
        return std::string(reply);
    // Everything before the header is dropped, so "a[[ObjectText]]\r\nb" gives "b".
    return std::string(reply.substr(at + kHeader.size()));
}

std::int64_t sectionInteger(std::string_view reply, std::string_view name) {
    return parseInt(getReplySection(reply, name)).value_or(0);
}

} // namespace tessix
