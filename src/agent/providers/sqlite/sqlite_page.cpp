/*
 * Turns a connection string into a checked SQLite database file and builds the compact page kind
 * that opens it. The kind's open callback first gathers the allowed folders from
 * sqliteDataFolders, using the request's root and configuration plus the extra folders captured
 * when the kind was built. It then hands the same folders to sqliteDatabaseFile, which confines
 * the named file to them, and to SqliteConnection, which confines attachments to them.
 */
#include "agent/providers/sqlite/sqlite_page.h"

#include "agent/connection_string.h"
#include "agent/providers/sqlite/data_folders.h"
#include "agent/providers/sqlite/sqlite_catalog.h"
#include "agent/providers/sqlite/sqlite_connection.h"
#include "protocol/reply_framing.h"
#include "util/error.h"
#include "util/strings.h"

namespace tessix {

std::filesystem::path sqliteDatabaseFile(const std::string& connectionString,
                                         const std::filesystem::path& root,
                                         const std::vector<std::filesystem::path>& folders) {
    // A missing "Data Source" key and a value of only blanks are rejected alike.
    auto dataSource = connectionStringValue(parseConnectionString(connectionString), {"Data Source"});
    if (!dataSource || trim(*dataSource).empty())
        throw DataSourceError("The connection string names no database file (Data Source)");
    std::string given = trim(*dataSource);
    // The operating system would end the name at a NUL and open another file than the one checked.
    if (given.find('\0') != std::string::npos)
        throw DataSourceError("The database file name holds a NUL character");
    // The extension check ignores case, so "Shop.DB" passes. It runs on the name as given, before
    // |DataDirectory| is replaced.
    std::string lower = toLowerAscii(given);
    if (!endsWith(lower, ".sdf") && !endsWith(lower, ".sqlite") && !endsWith(lower, ".sqlite3") &&
        !endsWith(lower, ".db"))
        throw DataSourceError("The database file name must end in .sdf, .sqlite, .sqlite3 or .db: " + given);
    // Example: with root /srv/agent, "|DataDirectory|shop.db" becomes
    // "/srv/agent/App_Data/shop.db". Every occurrence of the marker is replaced.
    std::string name = replaceAll(given, "|DataDirectory|", (root / "App_Data").string() + "/");
    std::filesystem::path file = root / name; // an absolute name replaces root
    // The message repeats only the name as given, never the resolved path, so no server folder
    // appears in it.
    if (!liesWithin(file, folders))
        throw DataSourceError("The database file " + given + " lies outside the folders of this agent");
    return file;
}

PageKind sqlitePageKind(std::vector<std::filesystem::path> extraFolders) {
    PageKind kind;
    kind.versionLine = std::string(kAgentVersionCompact);
    kind.maxRows = kSqlitePageRows;
    kind.compact = true;
    // extraFolders is captured by value, so the callback keeps its own copy after sqlitePageKind
    // returns. The folders are recomputed on each open.
    kind.open = [extraFolders](const std::string& connectionString, const std::filesystem::path& root,
                               const WebConfig& config, RequestCancellation&) {
        std::vector<std::filesystem::path> folders = sqliteDataFolders(root, config, extraFolders);
        // The file check runs before the connection is built, so a rejected name throws without
        // opening anything.
        return std::make_unique<SqliteConnection>(sqliteDatabaseFile(connectionString, root, folders),
                                                  folders);
    };
    kind.catalog = std::make_shared<SqliteCatalog>();
    return kind;
}

} // namespace tessix
