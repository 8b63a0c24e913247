#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessix {

// One "name=value" item of a connection string, value without its quotes.
using ConnectionItem = std::pair<std::string, std::string>;

// What the connection-string builder edits.
struct ConnectionDetails {
    std::string server;
    std::string database;
    bool integratedSecurity = true;
    std::string userName;
    std::string password;
    bool allowSavingPassword = false;
    // Items the builder has no field for, in their order ("Advanced").
    std::vector<ConnectionItem> advanced;

    bool operator==(const ConnectionDetails&) const = default;
};

// The items of a connection string, split at ";" outside double quotes; a quoted value may hold ";" and
// doubled quotes. Keys and unquoted values are trimmed; items without "=" are dropped.
std::vector<ConnectionItem> connectionStringItems(std::string_view connectionString);

// Reads a connection string into the builder's fields. Keys are compared ignoring case ("uid" is "User ID",
// "pwd" is "Password"); "Provider" and "Persist Security Info" are dropped; a password makes the password
// savable; without a user name integrated security is on. Other items go to `advanced`.
ConnectionDetails parseConnectionDetails(std::string_view connectionString);

// Writes the builder's fields: "Integrated Security=SSPI;" or the user, password and "Persist Security
// Info" items, "Data Source", the catalog when `includeDatabase` and not empty, then the advanced items;
// every item ends with ";". A value holding a double quote or ";" is written in double quotes with its
// quotes doubled.
std::string buildConnectionString(const ConnectionDetails& details, bool includeDatabase);

} // namespace tessix
