#pragma once

#include <memory>
#include <sqlite3.h>
#include <string>
#include <string_view>

// The small pieces every writer of SQLite database files shares: owned handles, statements that throw,
// quoted identifiers and a transaction that rolls back unless committed.

namespace tessix {

struct SqliteFileCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteFile = std::unique_ptr<sqlite3, SqliteFileCloser>;

struct SqliteStatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;

// A table or column name as SQLite reads it: in double quotes, every double quote doubled. Names are data
// and never reach a statement any other way.
std::string quoteSqliteName(std::string_view name);

// Runs the statements; throws Error with SQLite's text when one fails.
void executeSqlite(sqlite3* db, const std::string& sql);

// Prepares one statement; throws Error with SQLite's text when it cannot.
SqliteStatement prepareSqlite(sqlite3* db, const std::string& sql);

// Opens `file` (shown to the user as `shownPath`) with the flags, with extended result codes and a wait of
// two seconds for another writer, and makes sure it is a database. Throws Error
// "Export database could not be initialized: " + shownPath + " - " + SQLite's text.
SqliteFile openExportDatabase(const std::string& file, const std::string& shownPath, int flags);

// "begin immediate" on construction; a rollback on destruction unless commit() ran.
class SqliteTransaction {
public:
    explicit SqliteTransaction(sqlite3* db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void commit();

private:
    sqlite3* m_db;
};

} // namespace tessix
