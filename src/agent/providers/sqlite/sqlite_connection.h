#pragma once

#include "agent/db/connection.h"
#include "protocol/reply_framing.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

struct sqlite3;

namespace tessix {

struct AlterObjectStatement;

// The rows of a result set that the SQLite page shows at most.
inline constexpr std::size_t kSqlitePageRows = kCompactPageRowCap;

// Closes a database handle; a transaction still open is rolled back first.
struct SqliteDatabaseCloser {
    void operator()(sqlite3* db) const;
};

// A SQLite database file opened for one request. Opening never creates a file. A transaction that the
// request's statements left open is rolled back when the connection closes, so that no request leaves the
// file locked behind it.
class SqliteConnection : public DbConnection {
public:
    // Throws Error when the file cannot be opened or is not a database; the message names the file without
    // its folder. Statements may attach (or write with VACUUM INTO) only files inside `attachFolders`, and
    // cannot load extensions.
    SqliteConnection(const std::filesystem::path& file, std::vector<std::filesystem::path> attachFolders);
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    std::string serverVersion() override;
    // The file's name without folder and extension.
    std::string databaseName() override;
    std::unique_ptr<ResultReader> query(const std::string& sql, const std::vector<std::string>& parameters,
                                        std::optional<std::chrono::seconds> timeout) override;
    void interrupt() override;
    // Runs the batch; a statement ALTER VIEW or ALTER TRIGGER (which SQLite lacks) replaces the object in one
    // step, keeping the old one when the new text fails.
    void execute(const std::string& sql, const std::vector<std::string>& parameters,
                 std::optional<std::chrono::seconds> timeout) override;

    // True once the time-out of the running statement has passed (the engine then interrupts it).
    bool deadlinePassed() const;
    // True when statements may attach this file name (the empty name and ":memory:" make no file).
    bool mayAttach(std::string_view name) const;

private:
    void runBatch(const std::string& sql, const std::vector<std::string>& parameters,
                  std::optional<std::chrono::seconds> timeout);
    void alterObject(const AlterObjectStatement& alter, const std::vector<std::string>& parameters,
                     std::optional<std::chrono::seconds> timeout);
    // The texts of the triggers on a view, which dropping the view drops with it.
    std::vector<std::string> viewTriggerTexts(const AlterObjectStatement& alter);

    std::unique_ptr<sqlite3, SqliteDatabaseCloser> m_db;
    std::filesystem::path m_file;
    std::vector<std::filesystem::path> m_attachFolders;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
};

// Quotes an identifier for SQLite: double quotes around it, inner double quotes doubled.
std::string quoteSqliteIdentifier(std::string_view name);

} // namespace tessix
