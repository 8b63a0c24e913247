/*
 * Converts between a connection string and the fields of the connection-string builder.
 * connectionStringItems uses readValue to split the text into name/value pairs.
 * parseConnectionDetails sorts those pairs into fields and keeps the others in order, and
 * buildConnectionString writes the fields back through item, quoting where needed. A round trip
 * rewrites spellings, so "uid" comes back as "User Id".
 */
#include "workspace/dialogs/connection_details.h"

#include "util/strings.h"

namespace tessix {

namespace {

// Reads a value that starts at `at`: a double-quoted one up to its closing quote (doubled quotes stand for
// one), else the text up to the next ";". Leaves `at` on the ";" that ends the item, or at the end.
std::string readValue(std::string_view text, size_t& at) {
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at >= text.size() || text[at] != '"') {
        // find gives npos when no ";" follows, and min turns that into the end of the text.
        const size_t end = std::min(text.find(';', at), text.size());
        std::string value = trim(text.substr(at, end - at));
        at = end;
        return value;
    }
    std::string value;
    for (++at; at < text.size(); ++at) {
        if (text[at] != '"') {
            value += text[at];
            continue;
        }
        // Example: "a""b" reads as a"b, because a doubled quote adds one quote and skips the
        // second.
        if (at + 1 < text.size() && text[at + 1] == '"') {
            value += '"';
            ++at;
            continue;
        }
        ++at;
        break;
    }
    // Any text between the closing quote and the next ";" is dropped: "x" y; reads as x.
    at = std::min(text.find(';', at), text.size());
    return value;
}

std::string quotedWhenNeeded(std::string_view value) {
    if (value.find_first_of("\";") == std::string_view::npos)
        return std::string(value);
    return "\"" + replaceAll(value, "\"", "\"\"") + "\"";
}

std::string item(std::string_view name, std::string_view value) {
    return std::string(name) + "=" + quotedWhenNeeded(value) + ";";
}

bool isFalseWord(std::string_view value) {
    return equalsIgnoreCase(trim(value), "false") || equalsIgnoreCase(trim(value), "no");
}

} // namespace

std::vector<ConnectionItem> connectionStringItems(std::string_view connectionString) {
    std::vector<ConnectionItem> items;
    size_t at = 0;
    while (at < connectionString.size()) {
        const size_t equals = connectionString.find('=', at);
        const size_t semicolon = connectionString.find(';', at);
        // A piece with no "=" before its ";" is skipped whole; when no "=" is left anywhere, the
        // loop stops.
        if (equals == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < equals)) {
            if (semicolon == std::string_view::npos)
                break;
            at = semicolon + 1;
            continue;
        }
        std::string key = trim(connectionString.substr(at, equals - at));
        at = equals + 1;
        std::string value = readValue(connectionString, at);
        if (!key.empty())
            items.emplace_back(std::move(key), std::move(value));
        // readValue leaves `at` on the ";", so this steps past it; at the end of the text it steps
        // past the size and ends the loop.
        ++at;
    }
    return items;
}

ConnectionDetails parseConnectionDetails(std::string_view connectionString) {
    ConnectionDetails details;
    // The field starts off, so integrated security is on only through an item below or through the
    // rule after the loop.
    details.integratedSecurity = false;
    for (auto& [key, value] : connectionStringItems(connectionString)) {
        if (equalsIgnoreCase(key, "Data Source")) {
            details.server = value;
        } else if (equalsIgnoreCase(key, "Integrated Security")) {
            details.integratedSecurity = !isFalseWord(value);
        } else if (equalsIgnoreCase(key, "Initial Catalog")) {
            details.database = value;
        } else if (equalsIgnoreCase(key, "User ID") || equalsIgnoreCase(key, "uid")) {
            details.userName = value;
            // A user name turns integrated security off, but an Integrated Security item later in
            // the string turns it back on, so the order of the items matters.
            details.integratedSecurity = false;
        } else if (equalsIgnoreCase(key, "Password") || equalsIgnoreCase(key, "pwd")) {
            details.password = value;
            // Only the presence of a password decides this; an incoming Persist Security Info
            // value is never read.
            details.allowSavingPassword = true;
        } else if (!equalsIgnoreCase(key, "Provider") && !equalsIgnoreCase(key, "Persist Security Info")) {
            details.advanced.emplace_back(key, value);
        }
    }
    // A string with no user name, even one saying Integrated Security=false, ends with integrated
    // security on.
    if (details.userName.empty())
        details.integratedSecurity = true;
    return details;
}

std::string buildConnectionString(const ConnectionDetails& details, bool includeDatabase) {
    std::string text;
    if (details.integratedSecurity)
        text += "Integrated Security=SSPI;";
    text += item("Data Source", details.server);
    if (!details.integratedSecurity) {
        // The user and password items are written even when empty.
        text += item("User Id", details.userName);
        text += item("Password", details.password);
        text += details.allowSavingPassword ? "Persist Security Info=True;" : "Persist Security Info=False;";
    }
    // listDatabases passes false, which leaves the catalog out.
    if (includeDatabase && !details.database.empty())
        text += item("Initial Catalog", details.database);
    for (const auto& [name, value] : details.advanced)
        text += item(name, value);
    return text;
}

} // namespace tessix
