/*
 * Tests the checks that decide whether a server reply is a failure and which message it reports. A
 * table of replies is run through checkReply, which shows the order of the checks: custom-errors
 * page, server error page, HTTP error, agent error and then warning, together with their length
 * limits and the tolerated cases. Other tests cover the version check on the reply's first lines,
 * the title extraction, the restoring of escaped marker words, the retry test and the format of
 * the exceptions log entry.
 */
#include "protocol/reply_checks.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tessix {
namespace {

// The expected message for a reply that hides its details behind the custom-errors setting.
const std::string kCustomErrors = "A runtime error occurred, but the currect settings in web.config do not "
                                  "allow details to be shown.\rTo view "
                                  "details disable customErrors in web.config. <customErrors mode=\"Off\"/> ";
// The expected message for a server error reply that lacks the "<span><H1>" heading. Such a reply
// also sets saveAsTestCase.
const std::string kTestCase =
    "A case for which there is a server error, without <span><H1> has been saved in TestCase.html";
// A valid version header that is placed in front of replies which should get past the
// version-related checks.
const std::string kHeader = "[tessix version]\r\ntessix_ASPX_1.0.0.64\r\n";
// Longer than every limit, so the length cuts become visible.
const std::string kLong(600, 'z');

struct CheckCase {
    std::string name;
    std::string reply;
    bool tolerateSimpleErrors;
    // Each case also expects an Error box, which the loop checks.
    std::optional<std::string> message; // nothing: the reply passes
    bool saveAsTestCase = false;
};

// The message limits, traced through the cases: an agent error is cut to 200 characters ("error: "
// is 7, plus 193 = 200). A warning, an HTTP error or a bold warning is cut to 500 characters
// ("warning: " is 9, plus 491, while "HTTP Error 404.0 " and "warning</b>: big " are 17 each, plus
// 483). When both a bold error and a bold warning appear, the message starts at whichever comes
// first.
TEST(CheckReply, AppliesTheChecksInOrderWithTheirMessages) {
    const std::vector<CheckCase> cases = {
        {"clean reply", kHeader + "[table1]\r\n<table><tr><td>1</table>\r\n", false, std::nullopt},
        {"custom errors before server error",
         "<span><H1>Server Error</H1> to prevent the details of the application error", false, kCustomErrors},
        {"server error page without its heading", "<html>Server Error error: x</html>", false, kTestCase,
         true},
        {"server error page", "<title>Bad &quot;x&quot;</title><span><H1>Server Error in '/' error: y", false,
         "ASPX error: Bad \"x\""},
        {"server error page without a title", "<span><H1>Server Error in '/'", false,
         "ASPX error: <span><H1>Server Error in '/'"},
        {"usage page is no server error", "Server Error and Usage\r\nerror: z", false, "error: z"},
        {"HTTP error before agent error", "error: a HTTP Error 404.0 " + kLong, false,
         "HTTP Error 404.0 " + kLong.substr(0, 500 - 17)},
        {"agent error cut at 200 characters", kHeader + "error: " + kLong, false,
         "error: " + kLong.substr(0, 193)},
        {"agent error in the middle", kHeader + "x error: y", false, "error: y"},
        {"tolerated error in the middle", kHeader + "x error: y warning: w", true, std::nullopt},
        {"tolerated error at the start still fails", "error: Could not read tessix password", true,
         "error: Could not read tessix password"},
        {"tolerated error without its blank", "error:x", true, std::nullopt},
        {"warning cut at 500 characters", kHeader + "warning: " + kLong, false,
         "warning: " + kLong.substr(0, 491)},
        {"warning beside a text column", kHeader + "<td>Text:char:255<td>warning: w", false, std::nullopt},
        {"warning beside an nvarchar text column", kHeader + "TEXT:SQLNVARCHAR:255 warning: w", false,
         std::nullopt},
        {"bold warning is lower-cased", kHeader + "<b>Warning</b>: Big " + kLong, true,
         "warning</b>: big " + kLong.substr(0, 500 - 17)},
        {"earlier of bold error and warning", "x <B>Error</B>: e <b>warning</b>: w", false,
         "error</b>: e <b>warning</b>: w"},
        {"escaped markers pass", kHeader + "<td><error :> in data<td><warning :>", false, std::nullopt},
    };
    for (const CheckCase& c : cases) {
        std::optional<ReplyFailure> failure = checkReply(c.reply, c.tolerateSimpleErrors);
        // ASSERT rather than EXPECT, because the loop dereferences both optionals just below.
        ASSERT_EQ(failure.has_value(), c.message.has_value()) << c.name;
        if (!failure)
            continue;
        EXPECT_EQ(failure->message, *c.message) << c.name;
        EXPECT_EQ(failure->saveAsTestCase, c.saveAsTestCase) << c.name;
        EXPECT_EQ(failure->box, ReplyFailure::Box::Error) << c.name;
    }
}

// "error: " plus 192 characters is 199 characters. The 200-character cut keeps the first two-byte
// UTF-8 character whole and drops the second, rather than splitting bytes.
TEST(CheckReply, NeverCutsACharacterInTwo) {
    std::string reply = "error: " + std::string(192, 'x') + "\xC3\xA9\xC3\xA9";
    EXPECT_EQ(checkReply(reply, false)->message, "error: " + std::string(192, 'x') + "\xC3\xA9");
}

TEST(AspxErrorMessage, TakesTheTitleOrTheWholeReply) {
    EXPECT_EQ(aspxErrorMessage("<head><title>Login failed for user &quot;sa&quot;.</title></head>"),
              "ASPX error: Login failed for user \"sa\".");
    // "&quot;" is decoded only inside a title. Without a complete title the whole reply is used as
    // it stands.
    EXPECT_EQ(aspxErrorMessage("no title &quot;"), "ASPX error: no title &quot;");
    EXPECT_EQ(aspxErrorMessage("<title>unclosed"), "ASPX error: <title>unclosed");
}

TEST(UnescapeReplyMarkers, RestoresTheEscapedWords) {
    EXPECT_EQ(unescapeReplyMarkers("<td>a<error :>b<td><warning :><warning :>"),
              "<td>aerror:b<td>warning:warning:");
    // Only the exact lower-case forms with a space before the colon are restored. Other spellings
    // pass through unchanged.
    EXPECT_EQ(unescapeReplyMarkers("<error:> <Error :>"), "<error:> <Error :>");
}

// The version line must have four dot-separated parts, the last being the build number compared
// against 64. The number in brackets shows which step failed: (1) fewer than two lines, (2) a
// second line of the wrong shape, (3) a build that is not a number. An older build gives an
// Information box instead of an Error box.
TEST(CheckAgentVersion, AcceptsBuildsFromTheMinimumOn) {
    struct Case {
        std::vector<std::string> lines;
        std::optional<std::string> message;
        ReplyFailure::Box box = ReplyFailure::Box::Error;
    };
    const std::string unrecognized = "The server returned an unrecognized response ";
    const std::vector<Case> cases = {
        {{}, unrecognized + "(1)"},
        {{"[tessix version]"}, unrecognized + "(1)"},
        {{"<html>", "<head><title>Sign in</title>"}, unrecognized + "(2)"},
        {{"[tessix version]", "tessix_ASPX_1.0.64"}, unrecognized + "(2)"},
        {{"[tessix version]", "tessix_ASPX_1.0.0.0.64"}, unrecognized + "(2)"},
        {{"[tessix version]", "tessix_ASPX_1.0.0.x64"}, unrecognized + "(3)"},
        {{"[tessix version]", "tessix_ASPX_1.0.0."}, unrecognized + "(3)"},
        {{"[tessix version]", "tessix_ASPX_1.0.0.55"},
         "The server aspx file is out of date and not compatible with this version of Tessix (55<64)",
         ReplyFailure::Box::Information},
        {{"[tessix version]", "tessix_ASPX_1.0.0.63", "[sql server version]"},
         "The server aspx file is out of date and not compatible with this version of Tessix (63<64)",
         ReplyFailure::Box::Information},
        {{"[tessix version]", "tessix_ASPX_1.0.0.64"}, std::nullopt},
        {{"[tessix version]", "tessix_ASPX_1.0.0.65", "[sql server version]", "16.0"}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Used only to label failures, with a fallback when there is no second line.
        std::string where = c.lines.size() > 1 ? c.lines[1] : "(short)";
        std::optional<ReplyFailure> failure = checkAgentVersion(c.lines);
        ASSERT_EQ(failure.has_value(), c.message.has_value()) << where;
        if (!failure)
            continue;
        EXPECT_EQ(failure->message, *c.message) << where;
        EXPECT_EQ(failure->box, c.box) << where;
    }
}

TEST(ReplyFailureHandling, RetriesOnlyAlreadyFlushedFailures) {
    // Only the full server wording is recognised. A shorter or differently capitalised text does
    // not count.
    EXPECT_TRUE(
        isAlreadyFlushed("error: Server cannot set status after HTTP headers have been already flushed"));
    EXPECT_FALSE(isAlreadyFlushed("error: Already Flushed"));
}

TEST(ReplyFailureHandling, WritesTheExceptionsEntry) {
    // The entry starts with "<hr>" and the time. The message and the details are then added with
    // "<br>" separators, and the details keep their own CRLF.
    EXPECT_EQ(exceptionsLogEntry("2024-03-05 14:07:09", "error: x", "error: x\r\n"),
              "<hr>2024-03-05 14:07:09<br>Message = error: x<br><br>Details = <br>error: x\r\n");
}

} // namespace
} // namespace tessix
