#pragma once

#include <string>
#include <string_view>
#include <vector>

// Sections of ini-like texts (settings stores, the schema cache, backup state files) and of agent replies:
// a header line "[name]" and the lines under it up to the next line that starts with "[".

namespace tessix {

// The non-blank lines of section `name` ("[name]" unless name starts with "["). Lines blank after trimming
// are skipped everywhere; a line starting with "[" is a header. The section opens at a header equal to the
// wanted one (exactly, or ignoring ASCII case) and closes at any other header; once it has collected a line,
// that closing header ends the search, while a section that closed empty may be supplied by a later header
// of the same name. So a data line starting with "[" ends a section early.
std::vector<std::string> readIniSection(const std::vector<std::string>& lines, std::string_view name,
                                        bool ignoreCase = false);

// The section's lines joined with CR LF and trimmed; empty when the section is missing or blank.
std::string readIniSectionValue(const std::vector<std::string>& lines, std::string_view name);

// The rest of the first line that starts with key + "=" (case-sensitive), untrimmed; empty when none does.
std::string readIniKey(const std::vector<std::string>& lines, std::string_view key);

} // namespace tessix
