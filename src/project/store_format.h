#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// A store value as its section keeps it: trimmed, ">" before every line, trimmed again. The ">" keeps empty
// lines and lines starting with "[" inside the section.
std::string Escape(std::string_view value);

// Reverses Escape: the first character of every line that starts with ">" goes, and the result is trimmed.
std::string unescape(std::string_view value);

// The file lines with the lines of section `name` (the exact header "[name]") replaced by `sectionLines`,
// or with header and lines appended when the section is missing.
std::vector<std::string> replaceSectionLines(const std::vector<std::string>& fileLines, std::string_view name,
                                             const std::vector<std::string>& sectionLines);

// The lines of a store, each prefixed with the header above it and sorted: two stores are equal when
// these are, whatever the order of their sections.
std::vector<std::string> normalisedStoreLines(const std::vector<std::string>& lines);

} // namespace tessix
