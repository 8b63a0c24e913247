#pragma once

#include "protocol/request_body.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tessix {

// What every request to an agent carries besides the operation's own fields.
struct AgentConnection {
    std::string url;
    std::string username;
    std::string password; // in clear; scrambled when it is put into a request
    std::string connectionString;
};

// True when the connection string names a database file that the compact page serves: ".sdf" anywhere in
// it (any case), or a data source (the "Data Source" value, or the whole text when it has no "=") ending in
// ".sqlite" or ".sqlite3", or a data source that is a path (holds "/" or "|DataDirectory|") ending in ".db".
bool usesCompactPage(std::string_view connectionString);

// The most rows of a result set that the page serving the connection string returns.
std::size_t resultRowCap(std::string_view connectionString);

// The URL to post to: "Tessix.aspx" replaced by "TessixCe.aspx" (exact case) when usesCompactPage.
std::string agentPageUrl(std::string_view url, std::string_view connectionString);

// Sets the field to encryptX of the plain value.
void setScrambledField(FormFields& fields, std::string_view name, std::string_view plainValue);

// Adds the common fields after the operation's own ("connection_method" = "1" in clear, then "username",
// "password" and "connection_string" scrambled) and returns the URL to post them to.
std::string composeAgentRequest(FormFields& fields, const AgentConnection& connection);

} // namespace tessix
