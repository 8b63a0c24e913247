#include "agent/providers/sqlite/sqlite_page.h"

#include "agent/connection_string.h"
#include "agent/providers/sqlite/sqlite_catalog.h"
#include "agent/providers/sqlite/sqlite_connection.h"
#include "protocol/reply_framing.h"
#include "util/error.h"
#include "util/strings.h"

namespace tessix {

std::filesystem::path sqliteDatabaseFile(const std::string& connectionString,
                                         const std::filesystem::path& root) {
    auto dataSource = connectionStringValue(parseConnectionString(connectionString), {"Data Source"});
    if (!dataSource || trim(*dataSource).empty())
        throw Error("The connection string names no database file (Data Source)");
    std::string name = replaceAll(trim(*dataSource), "|DataDirectory|", (root / "App_Data").string() + "/");
    std::string lower = toLowerAscii(name);
    if (!endsWith(lower, ".sdf") && !endsWith(lower, ".sqlite") && !endsWith(lower, ".sqlite3") &&
        !endsWith(lower, ".db"))
        throw Error("The database file name must end in .sdf, .sqlite, .sqlite3 or .db: " + name);
    std::filesystem::path file(name);
    return file.is_absolute() ? file : root / file;
}

PageKind sqlitePageKind() {
    PageKind kind;
    kind.versionLine = std::string(kAgentVersionCompact);
    kind.maxRows = 3000;
    kind.compact = true;
    kind.open = [](const std::string& connectionString, const std::filesystem::path& root, const WebConfig&,
                   RequestCancellation&) {
        return std::make_unique<SqliteConnection>(sqliteDatabaseFile(connectionString, root));
    };
    kind.catalog = std::make_shared<SqliteCatalog>();
    return kind;
}

} // namespace tessix
