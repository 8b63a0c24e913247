/*
 * Turns an ADO.NET connection string into the ODBC connection string and login time-out for a SQL
 * Server driver. translateConnectionString looks up each known keyword under its aliases and
 * splits the server address with parseDataSource. It appends "keyword=value" parts through
 * odbcValue, which quotes each value the way the chosen driver reads it. Whether the driver is
 * FreeTDS is decided once from its name, and that choice sets the server and port layout and the
 * encryption keyword, and adds the charset and protocol settings.
 */
#include "agent/providers/odbc/odbc_connection_string.h"

#include "agent/connection_string.h"
#include "util/error.h"
#include "util/strings.h"

namespace tessix {

namespace {

// A missing value counts as false. Only "true", "yes" and "sspi", in any letter case, count as
// true, so "1" or "false" give false.
bool isTrue(const std::optional<std::string>& value) {
    return value && (equalsIgnoreCase(*value, "true") || equalsIgnoreCase(*value, "yes") ||
                     equalsIgnoreCase(*value, "sspi"));
}

struct ServerAddress {
    std::string host;
    std::string instance;
    std::string port;
};

// The steps run in order: the "tcp:" prefix, then the port after the first comma, then the
// instance after the first backslash. So "tcp:db\SQL1,1433" gives host "db", instance "SQL1" and
// port "1433".
ServerAddress parseDataSource(std::string dataSource) {
    ServerAddress address;
    if (startsWith(toLowerAscii(dataSource), "tcp:"))
        dataSource = dataSource.substr(4);
    std::size_t comma = dataSource.find(',');
    if (comma != std::string::npos) {
        address.port = trim(dataSource.substr(comma + 1));
        dataSource = trim(dataSource.substr(0, comma));
    }
    std::size_t backslash = dataSource.find('\\');
    if (backslash != std::string::npos) {
        address.instance = dataSource.substr(backslash + 1);
        dataSource = dataSource.substr(0, backslash);
    }
    address.host = dataSource;
    // An empty host, "." or "(local)" all name this machine.
    if (address.host.empty() || address.host == "." || equalsIgnoreCase(address.host, "(local)"))
        address.host = "localhost";
    return address;
}

} // namespace

std::string odbcValue(std::string_view value, bool freeTds) {
    // Braces are needed for ";", "{", "}", "=" or a blank at either end. For other drivers "a}b;"
    // becomes "{a}}b;}".
    bool needsBraces = value.find_first_of(";{}=") != std::string_view::npos ||
                       (!value.empty() && (value.front() == ' ' || value.back() == ' '));
    if (!needsBraces)
        return std::string(value);
    if (!freeTds)
        return "{" + replaceAll(value, "}", "}}") + "}";
    // FreeTDS ends a braced value at the first "}" followed by ";" or the end and keeps every other "}" as
    // it stands, so "}" is never doubled and "};" cannot be written at all.
    if (contains(value, "};"))
        throw Error("A connection string value holding \"};\" cannot be passed to the FreeTDS driver");
    // For FreeTDS, "a}b" becomes "{a}b}", with the "}" kept single.
    return "{" + std::string(value) + "}";
}

OdbcConnectionSettings translateConnectionString(std::string_view adoNet, std::string_view driver) {
    ConnectionStringEntries entries = parseConnectionString(adoNet);
    // A driver name containing "freetds" in any letter case selects the FreeTDS keywords.
    bool freeTds = containsIgnoreCase(driver, "freetds");
    std::vector<std::string> parts;
    auto add = [&parts, freeTds](std::string_view keyword, std::string_view value) {
        parts.push_back(std::string(keyword) + "=" + odbcValue(value, freeTds));
    };

    // The driver name also passes through odbcValue, so a name holding ";" or braces is written in
    // braces.
    add("Driver", driver);
    if (auto dataSource =
            connectionStringValue(entries, {"Data Source", "Server", "Address", "Addr", "Network Address"})) {
        ServerAddress address = parseDataSource(trim(*dataSource));
        std::string server = address.host + (address.instance.empty() ? "" : "\\" + address.instance);
        // FreeTDS takes the port as its own keyword ("Server=db;Port=1433"), while other drivers
        // take "Server=db,1433".
        if (freeTds) {
            add("Server", server);
            if (!address.port.empty())
                add("Port", address.port);
        } else {
            add("Server", server + (address.port.empty() ? "" : "," + address.port));
        }
    }
    if (auto database = connectionStringValue(entries, {"Initial Catalog", "Database"}))
        add("Database", *database);
    if (auto user = connectionStringValue(entries, {"User ID", "UID", "User"}))
        add("UID", *user);
    if (auto password = connectionStringValue(entries, {"Password", "PWD"}))
        add("PWD", *password);
    if (isTrue(connectionStringValue(entries, {"Integrated Security", "Trusted_Connection"})))
        add("Trusted_Connection", "Yes");
    if (isTrue(connectionStringValue(entries, {"MultipleActiveResultSets"})))
        add("MARS_Connection", "Yes");
    if (isTrue(connectionStringValue(entries, {"Encrypt"})))
        add(freeTds ? "Encryption" : "Encrypt", freeTds ? "require" : "yes");
    // TrustServerCertificate is written only for drivers other than FreeTDS.
    if (isTrue(connectionStringValue(entries, {"TrustServerCertificate"})) && !freeTds)
        add("TrustServerCertificate", "yes");
    if (auto application = connectionStringValue(entries, {"Application Name", "App"}))
        add("APP", *application);
    if (auto workstation = connectionStringValue(entries, {"Workstation ID", "WSID"}))
        add("WSID", *workstation);
    if (freeTds) {
        add("ClientCharset", "UTF-8");
        // A fixed version: FreeTDS's automatic choice falls back to older protocols when a server does not
        // answer, and that fallback does not honour the login time-out. Servers answer with their own
        // version when it is older.
        add("TDS_Version", "7.4");
    }

    OdbcConnectionSettings settings;
    settings.connectionString = join(parts, ";");
    // Only a non-negative integer replaces the default of 15 seconds; text, or a value such as
    // "-5", keeps the default.
    if (auto timeout = connectionStringValue(entries, {"Connect Timeout", "Connection Timeout", "Timeout"})) {
        if (auto seconds = parseInt(*timeout); seconds && *seconds >= 0)
            settings.loginTimeoutSeconds = static_cast<int>(*seconds);
    }
    return settings;
}

} // namespace tessix
