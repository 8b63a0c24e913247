#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessix {

inline constexpr std::string_view kAgentVersionMain = "tessix_ASPX_1.0.0.64";
// The compact page announces the same build as the main page, the lowest one the client accepts.
inline constexpr std::string_view kAgentVersionCompact = "tessix_ASPX_1.0.0.64";

// The most rows of a result set that a reply carries: the main page's cap and the compact page's.
inline constexpr std::size_t kMainPageRowCap = 5000;
inline constexpr std::size_t kCompactPageRowCap = 3000;

// "[tessix version]" CR LF version CR LF: the first item of every authenticated reply.
std::string versionSection(std::string_view agentVersion);

// The rest of the standard header after the version section, ending with the "<br>" line.
std::string standardHeaderRest(std::string_view serverVersion, std::string_view timestamp,
                               std::string_view database);

// What a reply says after its standard header (the text after the first "<br>" and its line end); the whole
// reply when it has no header (an error reply).
std::string_view textAfterStandardHeader(std::string_view reply);

// The text of an error reply: "error: " + message.
std::string errorReply(std::string_view message);

// The error reply of a failed statement: "error: " + message + CR LF CR LF + "sql=" + statement.
std::string statementErrorReply(std::string_view serverMessage, std::string_view statement);

// A section header line preceded by an empty line: CR LF "[" name "]" CR LF.
std::string sectionAfterBlankLine(std::string_view name);

// One gzip member (RFC 1952) of `bytes`; its first eight bytes are 1F 8B 08 00 00 00 00 00.
std::string gzipMember(std::string_view bytes);

} // namespace tessix
