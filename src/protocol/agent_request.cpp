/*
 * Prepares the parts of an agent request that depend on the connection. The test of whether the
 * connection string names a file database served by the compact page decides both the row cap and
 * the page URL. The common fields carry the credentials and connection string scrambled with
 * encryptX. composeAgentRequest is the entry point and runs after the operation's own fields are
 * set.
 */
#include "protocol/agent_request.h"

#include "protocol/reply_framing.h"
#include "protocol/scramble.h"
#include "util/strings.h"

namespace tessix {

namespace {

// The database file of a compact connection string, which may be given with or without "Data Source=".
std::string dataSourceOf(std::string_view connectionString) {
    // Without any "=", the whole string is taken as the file name.
    if (!contains(connectionString, "="))
        return trim(connectionString);
    for (std::string_view pair : splitView(connectionString, ";")) {
        size_t equals = pair.find('=');
        if (equals == std::string_view::npos ||
            !equalsIgnoreCase(trimView(pair.substr(0, equals)), "data source"))
            continue;
        std::string_view value = trimView(pair.substr(equals + 1));
        // Matching quotes are stripped: "Data Source='/db/app.db'" gives /db/app.db.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    // No "Data Source" key gives an empty name, which matches none of the suffixes.
    return {};
}

} // namespace

bool usesCompactPage(std::string_view connectionString) {
    if (contains(toLowerAscii(connectionString), ".sdf"))
        return true;
    std::string dataSource = toLowerAscii(dataSourceOf(connectionString));
    if (endsWith(dataSource, ".sqlite") || endsWith(dataSource, ".sqlite3"))
        return true;
    // A SQL Server host may well be named "orders.db"; only a path names a file.
    bool isPath = contains(dataSource, "/") || contains(dataSource, "|datadirectory|");
    // "Data Source=orders.db" gives false, while "Data Source=|DataDirectory|orders.db" gives
    // true.
    return isPath && endsWith(dataSource, ".db");
}

std::size_t resultRowCap(std::string_view connectionString) {
    return usesCompactPage(connectionString) ? kCompactPageRowCap : kMainPageRowCap;
}

std::string agentPageUrl(std::string_view url, std::string_view connectionString) {
    if (!usesCompactPage(connectionString))
        return std::string(url);
    return replaceAll(url, "Tessix.aspx", "TessixCe.aspx");
}

void setScrambledField(FormFields& fields, std::string_view name, std::string_view plainValue) {
    fields.set(name, encryptX(plainValue));
}

std::string composeAgentRequest(FormFields& fields, const AgentConnection& connection) {
    std::string url = agentPageUrl(connection.url, connection.connectionString);
    fields.set("connection_method", "1");
    setScrambledField(fields, "username", connection.username);
    setScrambledField(fields, "password", connection.password);
    setScrambledField(fields, "connection_string", connection.connectionString);
    return url;
}

} // namespace tessix
