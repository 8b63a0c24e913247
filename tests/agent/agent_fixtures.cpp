/*
 * Test helpers that write files, build credentials text, run SQL on SQLite databases and fill form
 * fields; execSqliteFile closes its database whether or not a statement throws.
 */
#include "agent/agent_fixtures.h"

#include <fstream>
#include <sqlite3.h>
#include <stdexcept>

namespace tessix::test {

void writeFile(const std::filesystem::path& path, const std::string& text) {
    // Truncates any existing file and writes bytes untranslated, so the CRLF line endings of
    // credentials text survive on every platform.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string credentials(const std::string& user, const std::string& scrambledPassword) {
    return "[tessix_username]\r\n" + user + "\r\n[tessix_password]\r\n" + scrambledPassword + "\r\n";
}

void execSqlite(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite may leave error null, hence the "?" fallback; the text is copied before
        // sqlite3_free releases it.
        std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

void execSqliteFile(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    try {
        execSqlite(db, sql);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

FormFields fields(std::initializer_list<std::pair<const char*, std::string>> values) {
    FormFields result;
    for (const auto& [name, value] : values)
        result.set(name, value);
    return result;
}

} // namespace tessix::test
