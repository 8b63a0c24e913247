/*
 * Checks the readers for the bracketed sections of a reply. A section runs from its "[name]"
 * header line up to the next line that starts with "[". getReplySection must give the same result
 * whether it gets the raw reply or the lines from splitLines. objectTextOfReply takes the whole
 * text after the first header. sectionInteger reads a section as a number and gives zero when it
 * cannot.
 */
#include "protocol/reply_sections.h"
#include "util/strings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessix {
namespace {

// Built to probe each rule at once: blank and space-padded lines, a data line that starts with
// "[", a section of blank lines only, and "[later]" given twice with the content under the second.
const std::string kReply = "[tessix version]\r\n"
                           "tessix_ASPX_1.0.0.64\r\n"
                           "[result]\r\n"
                           "\r\n"
                           "  first  \r\n"
                           "   \r\n"
                           "second\r\n"
                           "[progress]\r\n"
                           "42\r\n"
                           "[text]\r\n"
                           "line one\r\n"
                           "[bracketed data line\r\n"
                           "line three\r\n"
                           "[empty]\r\n"
                           "\r\n"
                           "[later]\r\n"
                           "[later]\r\n"
                           "supplied\r\n";

TEST(GetReplySection, FollowsTheSectionRule) {
    struct Case {
        std::string name;
        std::string content;
    };
    const std::vector<Case> cases = {
        {"result", "first  \r\nsecond"},   // blank lines skipped, the joined text trimmed
        {"[result]", "first  \r\nsecond"}, // a name starting with "[" is the header itself
        {"Result", ""},                    // headers match case-sensitively
        {"text", "line one"},              // a data line starting with "[" ends the section
        {"empty", ""},                     // a section of blank lines is empty
        {"later", "supplied"},             // a header of the same name supplies what the first lacked
        {"missing", ""},
        {"tessix version", "tessix_ASPX_1.0.0.64"},
    };
    // Each case is checked on both overloads, so the string form and the pre-split form must apply
    // the same rule.
    const std::vector<std::string> lines = splitLines(kReply);
    for (const Case& c : cases) {
        EXPECT_EQ(getReplySection(kReply, c.name), c.content) << c.name;
        EXPECT_EQ(getReplySection(lines, c.name), c.content) << c.name;
    }
}

TEST(ObjectTextOfReply, TakesEverythingAfterTheFirstHeader) {
    const std::string body =
        "create procedure p\r\nas\r\n[not a section]\r\n\r\nselect 1\r\n[[ObjectText]]\r\n";
    // Only the first "[[ObjectText]]\r\n" line counts as the header. A later bracketed line or a
    // second "[[ObjectText]]" stays in the returned body.
    EXPECT_EQ(
        objectTextOfReply("[tessix version]\r\ntessix_ASPX_1.0.0.64\r\n<br>\r\n[[ObjectText]]\r\n" + body),
        body);
    EXPECT_EQ(objectTextOfReply("no header\r\n"), "no header\r\n");
    // With a bare LF after it, the header line is not recognised, so the whole text is returned.
    EXPECT_EQ(objectTextOfReply("[[ObjectText]]\nLF only"), "[[ObjectText]]\nLF only");
}

TEST(SectionInteger, ReadsNumbersAndGivesZeroOtherwise) {
    const std::string reply =
        "[total_file_size]\r\n3000000000\r\n[bytes_read]\r\n\r\n[next_resume_from]\r\n12x\r\n"
        "[resume_from]\r\n -7 \r\n";
    // 3000000000 does not fit in 32 bits, so the result type must be wider. Spaces around " -7 "
    // are trimmed before parsing.
    EXPECT_EQ(sectionInteger(reply, "total_file_size"), 3000000000);
    EXPECT_EQ(sectionInteger(reply, "resume_from"), -7);
    EXPECT_EQ(sectionInteger(reply, "bytes_read"), 0);
    // "12x" gives zero, not 12, so a value with trailing non-digits is rejected as a whole, the
    // same as an empty or missing section.
    EXPECT_EQ(sectionInteger(reply, "next_resume_from"), 0);
    EXPECT_EQ(sectionInteger(reply, "chunk"), 0);
}

} // namespace
} // namespace tessix
