#include "workspace/browser/object_text.h"

#include "protocol/reply_sections.h"
#include "util/strings.h"
#include "util/utf8.h"

#include <array>

namespace tessix {

std::string objectTextFromReply(std::string_view reply) {
    return trim(objectTextOfReply(reply));
}

std::optional<std::size_t> rewriteCreateAsAlter(std::vector<std::string>& lines) {
    // ASCII lower case keeps every byte where it was, so a position in the lowered line is one in the line.
    constexpr std::array<std::string_view, 2> keywords = {"create ", "alter "};
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string trimmed = trim(lines[index]);
        const std::string lower = toLowerAscii(trimmed);
        for (const std::string_view keyword : keywords) {
            const size_t at = lower.find(keyword);
            if (at == std::string::npos)
                continue;
            lines[index] = "alter " + trimmed.substr(0, at) + trimmed.substr(at + keyword.size());
            return index;
        }
    }
    return std::nullopt;
}

std::string objectLockName(std::string_view projectId, std::string_view objectName) {
    const size_t lastDot = objectName.rfind('.');
    const std::string_view name =
        lastDot == std::string_view::npos ? objectName : objectName.substr(lastDot + 1);
    std::string bare;
    for (const char c : name)
        if (c != '[' && c != ']')
            bare.push_back(c);
    return std::string(projectId) + "_" + toLowerUtf8(bare);
}

namespace {

// The name as one file-name part: nothing in it may name a folder or end the name early.
std::string safeFileNamePart(std::string_view name) {
    if (name == "." || name == "..")
        return "_";
    std::string safe(name);
    for (char& c : safe)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == '\x7F')
            c = '_';
    return safe;
}

} // namespace

std::string objectVersionFileName(std::string_view databaseId, std::string_view objectName,
                                  DateValue localTime) {
    return "db_" + std::string(databaseId) + "_sp_" + safeFileNamePart(objectName) + "_" +
           formatDateTime(localTime, "yyyymmdd_hhnnss") + ".sql";
}

std::string originalCopyFileName(std::string_view versionFileName) {
    return std::string(versionFileName) + "_original_.sql";
}

} // namespace tessix
