#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// Agent builds below this announce a protocol this client does not speak.
inline constexpr int kMinimumAgentBuild = 64;

// Why a reply fails its request, and what the client does about it before it fails.
struct ReplyFailure {
    enum class Box { Error, Information };

    std::string message;
    Box box = Box::Error;
    bool saveAsTestCase = false; // the reply belongs in "TestCase.html"
};

// The first of the reply checks (web-server error pages, agent error replies, warnings) that matches the
// decoded reply text, or nothing when the reply passes them all. With tolerateSimpleErrors, replies that
// may carry arbitrary database text are only failed by an "error: " at their very start.
std::optional<ReplyFailure> checkReply(std::string_view reply, bool tolerateSimpleErrors);

// "ASPX error: " + the page's <title> text with "&quot;" as '"', or + the whole reply when it has no title.
std::string aspxErrorMessage(std::string_view reply);

// The reply with the agent's escapes of data undone: "<error :>" -> "error:", "<warning :>" -> "warning:".
std::string unescapeReplyMarkers(std::string_view reply);

// Nothing when the agent build on the version line (the second line, four "."-separated parts, the last
// the build) is kMinimumAgentBuild or newer; otherwise the failure to show: an error box for a version
// line that cannot be read, the out-of-date information box for an older build.
std::optional<ReplyFailure> checkAgentVersion(const std::vector<std::string>& lines);

// True for a failure that the client answers by sending the same request once more.
bool isAlreadyFlushed(std::string_view message);

// One entry of "Exceptions.html" for a failed reply; timeText is the local time "yyyy-mm-dd hh:nn:ss".
std::string exceptionsLogEntry(std::string_view timeText, std::string_view message, std::string_view reply);

} // namespace tessix
