#include "table/sqlite_database.h"

#include "util/error.h"
#include "util/strings.h"

namespace tessix {

namespace {

constexpr const char* kInitFailure = "Export database could not be initialized: ";
// How long a writer waits for another writer of the same file (a second copy of the program).
constexpr int kBusyTimeoutMilliseconds = 2000;

} // namespace

std::string quoteSqliteName(std::string_view name) {
    return "\"" + replaceAll(name, "\"", "\"\"") + "\"";
}

void executeSqlite(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return;
    std::string text = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    throw Error(text);
}

SqliteStatement prepareSqlite(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &raw, nullptr) != SQLITE_OK)
        throw Error(sqlite3_errmsg(db));
    return SqliteStatement(raw);
}

SqliteFile openExportDatabase(const std::string& file, const std::string& shownPath, int flags) {
    sqlite3* raw = nullptr;
    // One thread uses the connection from open to close: it needs no lock of its own around every call.
    const int rc = sqlite3_open_v2(file.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteFile db(raw);
    if (rc != SQLITE_OK)
        throw Error(kInitFailure + shownPath + " - " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMilliseconds);
    try {
        executeSqlite(raw, "pragma schema_version");
    } catch (const Error& e) {
        throw Error(kInitFailure + shownPath + " - " + e.what());
    }
    return db;
}

SqliteTransaction::SqliteTransaction(sqlite3* db) : m_db(db) {
    executeSqlite(db, "begin immediate");
}

SqliteTransaction::~SqliteTransaction() {
    if (m_db)
        sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr);
}

void SqliteTransaction::commit() {
    executeSqlite(m_db, "commit");
    m_db = nullptr;
}

} // namespace tessix
