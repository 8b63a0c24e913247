#pragma once

#include "util/strings.h"
#include "util/text_file.h"

#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessix::test {

// A real SQLite database file that runs statements and scripts of "--new command" sections.
class SqliteFile {
public:
    explicit SqliteFile(const std::string& path) {
        if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path);
    }
    ~SqliteFile() { sqlite3_close(m_db); }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    void exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message ? message : "?";
            sqlite3_free(message);
            throw std::runtime_error(text + " in: " + sql);
        }
    }

    // Runs every statement of a script file, cut at its "--new command" lines as the agent cuts; returns
    // how many ran.
    int runScriptFile(const std::string& path) {
        int count = 0;
        std::string statement;
        auto flush = [&] {
            if (!trim(statement).empty()) {
                exec(statement);
                ++count;
            }
            statement.clear();
        };
        for (const std::string& line : readTextFileLines(path)) {
            if (line == "--new command") {
                flush();
                continue;
            }
            statement += line + "\n";
        }
        flush();
        return count;
    }

    // The rows of a query, cells as text ("NULL" for null).
    std::vector<std::vector<std::string>> rows(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        std::vector<std::vector<std::string>> result;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const auto* text = sqlite3_column_text(statement, c);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            result.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3* m_db = nullptr;
};

} // namespace tessix::test
