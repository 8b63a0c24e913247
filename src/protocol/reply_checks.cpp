/*
 * Reads a decoded agent reply for signs of failure and turns them into ReplyFailure values.
 * checkReply runs the web-server error-page checks before the text checks, so an ASP.NET error
 * page is reported by its title rather than by a stray "error:" inside it. Messages quote at most
 * 200 or 500 characters of the reply, cut on UTF-8 character boundaries. The remaining helpers
 * read the agent's version line, undo its data escapes and format log entries.
 */
#include "protocol/reply_checks.h"

#include "util/strings.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace tessix {

namespace {

constexpr std::string_view kCustomErrorsMessage =
    "A runtime error occurred, but the currect settings in web.config do not allow details to be shown.\r"
    "To view details disable customErrors in web.config. <customErrors mode=\"Off\"/> ";
constexpr std::string_view kTestCaseMessage =
    "A case for which there is a server error, without <span><H1> has been saved in TestCase.html";
constexpr std::string_view kUnrecognizedResponse = "The server returned an unrecognized response ";

bool isUtf8Continuation(char c) {
    return (std::uint8_t(c) & 0xC0) == 0x80;
}

// Up to `count` characters of UTF-8 text from byte position `start`, never cutting a character in two.
std::string charactersFrom(std::string_view text, size_t start, size_t count) {
    size_t end = start;
    size_t seen = 0;
    // Continuation bytes never count, so the loop stops at the lead byte of character count+1.
    // With count 2 on "aé b" (é is two bytes) it returns "aé".
    for (; end < text.size(); ++end) {
        if (isUtf8Continuation(text[end]))
            continue;
        if (seen == count)
            break;
        ++seen;
    }
    return std::string(text.substr(start, end - start));
}

// Where the first of the parts occurs in the text, or npos when none does.
size_t earliestOf(std::string_view text, std::initializer_list<std::string_view> parts) {
    size_t earliest = std::string_view::npos;
    for (std::string_view part : parts)
        earliest = std::min(earliest, text.find(part));
    return earliest;
}

// earliestOf with ASCII case ignored. Replies may be megabytes of data, so nothing is copied.
size_t earliestIgnoringCase(std::string_view text, std::initializer_list<std::string_view> parts) {
    size_t earliest = std::string_view::npos;
    for (std::string_view part : parts)
        earliest = std::min(earliest, findIgnoreCase(text, part));
    return earliest;
}

ReplyFailure errorBox(std::string message) {
    return {std::move(message), ReplyFailure::Box::Error, false};
}

std::optional<ReplyFailure> checkServerErrorPage(std::string_view reply) {
    if (contains(reply, "prevent the details of the application error"))
        return errorBox(std::string(kCustomErrorsMessage));
    // A reply that mentions "Server Error and Usage" is not treated as an error page.
    if (!contains(reply, "Server Error") || contains(reply, "Server Error and Usage"))
        return std::nullopt;
    // An error page without the usual heading fails with saveAsTestCase set, asking for the reply
    // to be saved.
    if (!contains(reply, "<span><H1>Server Error"))
        return ReplyFailure{std::string(kTestCaseMessage), ReplyFailure::Box::Error, true};
    return errorBox(aspxErrorMessage(reply));
}

std::optional<ReplyFailure> checkErrorsAndWarnings(std::string_view reply, bool tolerateSimpleErrors) {
    if (size_t at = reply.find("HTTP Error"); at != std::string_view::npos)
        return errorBox(charactersFrom(reply, at, 500));
    size_t error = reply.find("error:");
    // With tolerateSimpleErrors, an "error:" elsewhere in the reply is taken as data; only a reply
    // that opens with "error: " fails.
    if (error != std::string_view::npos && (!tolerateSimpleErrors || startsWith(reply, "error: ")))
        return errorBox(charactersFrom(reply, error, 200));
    // Replies holding a 255-character "Text" column are spared the bare-word check: that column is where
    // such words stand as data.
    bool carriesTextColumns =
        earliestIgnoringCase(reply, {"text:char:255", "text:sqlnvarchar:255"}) != std::string_view::npos;
    if (!tolerateSimpleErrors && !carriesTextColumns) {
        // Any "error:" has already failed the reply when tolerateSimpleErrors is false, so only
        // "warning:" can match here.
        if (size_t at = earliestOf(reply, {"warning:", "error:"}); at != std::string_view::npos)
            return errorBox(charactersFrom(reply, at, 500));
    }
    // The bold HTML forms are checked in any letter case and whatever tolerateSimpleErrors says;
    // the quoted text is lowered.
    if (size_t at = earliestIgnoringCase(reply, {"warning</b>:", "error</b>:"}); at != std::string_view::npos)
        return errorBox(toLowerAscii(charactersFrom(reply, at, 500)));
    return std::nullopt;
}

} // namespace

std::optional<ReplyFailure> checkReply(std::string_view reply, bool tolerateSimpleErrors) {
    if (auto failure = checkServerErrorPage(reply))
        return failure;
    return checkErrorsAndWarnings(reply, tolerateSimpleErrors);
}

std::string aspxErrorMessage(std::string_view reply) {
    constexpr std::string_view kOpen = "<title>";
    constexpr std::string_view kClose = "</title>";
    size_t open = reply.find(kOpen);
    // A missing "<title>" leaves close at npos too, so both cases fall back to the whole reply.
    size_t close = open == std::string_view::npos ? open : reply.find(kClose, open + kOpen.size());
    if (close == std::string_view::npos)
        return "ASPX error: " + std::string(reply);
    size_t start = open + kOpen.size();
    return "ASPX error: " + replaceAll(reply.substr(start, close - start), "&quot;", "\"");
}

std::string unescapeReplyMarkers(std::string_view reply) {
    // Each marker is replaced independently, so the order of the two passes does not change the
    // result.
    return replaceAll(replaceAll(reply, "<error :>", "error:"), "<warning :>", "warning:");
}

std::optional<ReplyFailure> checkAgentVersion(const std::vector<std::string>& lines) {
    // The numbers (1) to (3) tell which step of reading the version line failed.
    if (lines.size() < 2)
        return errorBox(std::string(kUnrecognizedResponse) + "(1)");
    std::vector<std::string_view> parts = splitView(lines[1], ".");
    if (parts.size() != 4)
        return errorBox(std::string(kUnrecognizedResponse) + "(2)");
    std::optional<std::int64_t> build = parseInt(parts[3]);
    if (!build)
        return errorBox(std::string(kUnrecognizedResponse) + "(3)");
    if (*build >= kMinimumAgentBuild)
        return std::nullopt;
    return ReplyFailure{
        "The server aspx file is out of date and not compatible with this version of Tessix (" +
            std::to_string(*build) + "<" + std::to_string(kMinimumAgentBuild) + ")",
        ReplyFailure::Box::Information, false};
}

bool isAlreadyFlushed(std::string_view message) {
    return contains(message, "already flushed");
}

std::string exceptionsLogEntry(std::string_view timeText, std::string_view message, std::string_view reply) {
    std::string entry = "<hr>";
    entry.append(timeText).append("<br>Message = ").append(message);
    entry.append("<br><br>Details = <br>").append(reply);
    return entry;
}

} // namespace tessix
