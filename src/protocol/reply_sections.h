#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The trimmed non-blank lines of the reply section `name` ("[name]", or name itself when it starts with
// "["), joined with CR LF; empty when the section is missing. Headers match exactly, case included, and any
// other line starting with "[" ends a section that has collected lines.
std::string getReplySection(std::string_view reply, std::string_view name);
std::string getReplySection(const std::vector<std::string>& lines, std::string_view name);

// The text after the first "[[ObjectText]]" CR LF, or the whole reply when that header is missing.
std::string objectTextOfReply(std::string_view reply);

// The section's text as an integer; 0 when it is empty or not a number.
std::int64_t sectionInteger(std::string_view reply, std::string_view name);

} // namespace tessix
