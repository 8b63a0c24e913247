#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The agent's shared routines; their names are the protocol's own.

// CR LF and LF become CR, the whole text is trimmed and split at CR; blank lines inside stay.
std::vector<std::string> splitTrimmedLines(std::string_view s);

// The lines of the reply section `section` (brackets added unless it starts with "["), blanks skipped.
std::vector<std::string> getIniSection(std::string_view section, const std::vector<std::string>& lines);

// getIniSection's lines, each ended by a line break, the whole trimmed.
std::string getIniSectionStr(std::string_view section, const std::vector<std::string>& lines);

// Trims both; cuts t off the end of s when s ends with it.
std::string removeTrailing(std::string_view s, std::string_view t);

// A name containing "." unchanged; otherwise every "[" and "]" removed.
std::string stripObject(std::string_view name);

// "[" + stripObject(name) + "]".
std::string addBrackets(std::string_view name);

// Blank, TAB, CR or LF.
bool isWhiteSpace(char c);

// A name as bracketed parts: "dbo.usp_X" and "[dbo].usp_X" become "[dbo].[usp_X]", "Orders" "[Orders]"; a
// "." inside brackets belongs to the name ("[a.b]" stays one part).
std::string bracketedObjectName(std::string_view name);

// Replaces the object name after the first "create <kind>" of `text` by bracketedObjectName(name). The old
// name ends at a blank or at "(" outside brackets; a parameter list right after it is kept.
std::string fixObjectName(std::string_view name, std::string_view text);

// The same with owner and name given separately: "[owner].[name]".
std::string fixObjectName(std::string_view owner, std::string_view name, std::string_view text);

// The file `name` of `folder`, matched without regard to ASCII case as the agent's home platform does.
std::optional<std::filesystem::path> findFileIgnoringCase(const std::filesystem::path& folder,
                                                          std::string_view name);

// The whole text of a file of the agent's folder (a name without ":" is relative to it, its case ignored),
// decoded by its byte-order mark (UTF-8 otherwise); the empty text when the file does not exist.
std::string FRead1(const std::filesystem::path& folder, const std::string& fn);

} // namespace tessix
