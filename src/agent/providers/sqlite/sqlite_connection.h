#pragma once

#include "agent/db/connection.h"

#include <chrono>
#include <filesystem>
#include <optional>

struct sqlite3;

namespace tessix {

// A SQLite database file opened for one request. Opening never creates a file.
class SqliteConnection : public DbConnection {
public:
    // Throws Error when the file cannot be opened or is not a database.
    explicit SqliteConnection(const std::filesystem::path& file);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    std::string serverVersion() override;
    // The file's name without folder and extension.
    std::string databaseName() override;
    std::unique_ptr<ResultReader> query(const std::string& sql, const std::vector<std::string>& parameters,
                                        std::optional<std::chrono::seconds> timeout) override;
    void interrupt() override;
    void execute(const std::string& sql, const std::vector<std::string>& parameters,
                 std::optional<std::chrono::seconds> timeout) override;

    // True once the time-out of the running statement has passed (the engine then interrupts it).
    bool deadlinePassed() const;

private:
    sqlite3* m_db = nullptr;
    std::filesystem::path m_file;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
};

// Quotes an identifier for SQLite: double quotes around it, inner double quotes doubled.
std::string quoteSqliteIdentifier(std::string_view name);

} // namespace tessix
