/*
 * Tests the INI readers, which work on lines already split. readIniSection returns the non-blank
 * lines under a bracketed header, with the rules for duplicate, empty and malformed headers listed
 * case by case. readIniSectionValue joins those lines, and readIniKey reads key=value lines.
 */
#include "util/ini_sections.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using Lines = std::vector<std::string>;

struct SectionCase {
    const char* name;
    Lines lines;
    const char* section;
    Lines expected;
};

// Only the first header with lines counts, and a repeated header appends to it. Any later line
// starting with '[' ends the section.
TEST(IniSections, SectionRule) {
    const std::vector<SectionCase> cases = {
        {"lines up to the next header", {"[a]", "1", "2", "[b]", "3"}, "a", {"1", "2"}},
        {"brackets given", {"[a]", "1"}, "[a]", {"1"}},
        {"blank lines skipped", {"[a]", "", "1", "  \t", "2", ""}, "a", {"1", "2"}},
        {"lines kept untrimmed", {"[a]", "  x = 1 "}, "a", {"  x = 1 "}},
        {"header compared exactly", {"[A]", "1", "[a] ", "2"}, "a", {}},
        {"empty header lets a later one supply", {"[a]", "[b]", "x", "[a]", "1"}, "a", {"1"}},
        {"the first filled section wins", {"[a]", "1", "[b]", "[a]", "2"}, "a", {"1"}},
        {"a repeated header continues", {"[a]", "1", "[a]", "2"}, "a", {"1", "2"}},
        {"a data line starting with [ ends early", {"[a]", "1", "[not a header", "2"}, "a", {"1"}},
        {"missing section", {"[b]", "1"}, "a", {}},
        {"lines before any header", {"x", "[a]"}, "a", {}},
    };
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readIniSection(c.lines, c.section), c.expected);
    }
}

// The third argument makes the header match ignore case.
TEST(IniSections, CaseInsensitiveVariant) {
    const Lines lines = {"[Tessix_UserName]", "admin"};
    EXPECT_TRUE(readIniSection(lines, "tessix_username").empty());
    EXPECT_EQ(readIniSection(lines, "tessix_username", true), Lines{"admin"});
}

// Lines are joined with CRLF and only the ends of the whole value are trimmed. A missing section
// gives "".
TEST(IniSections, ValueIsJoinedWithCrLfAndTrimmed) {
    const Lines lines = {"[message]", "  first", "", "second  ", "[end]"};
    EXPECT_EQ(readIniSectionValue(lines, "message"), "first\r\nsecond");
    EXPECT_EQ(readIniSectionValue(lines, "none"), "");
}

// Keys match case-sensitively and the first match wins, with the value untrimmed. A missing key or
// a mere prefix gives "".
TEST(IniSections, KeyReaderTakesTheFirstExactKeyUntrimmed) {
    const Lines lines = {"Name=a", "name=b", "Port= 82 ", "Port=83", "Empty="};
    EXPECT_EQ(readIniKey(lines, "name"), "b");
    EXPECT_EQ(readIniKey(lines, "Port"), " 82 ");
    EXPECT_EQ(readIniKey(lines, "Empty"), "");
    EXPECT_EQ(readIniKey(lines, "Nam"), "");
}

} // namespace
} // namespace tessix
