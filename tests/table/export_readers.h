#pragma once

// Reads exported files back the way other programs do: SQLite files through the SQLite library, workbook
// parts through the unzip program.

#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace tessix::test {

using SqlRows = std::vector<std::vector<std::string>>;

// The rows of a query on a SQLite file, every cell as text ("NULL" for NULL); one row holding the error
// text when the query fails.
inline SqlRows sqliteRows(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    SqlRows rows;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        rows.push_back({std::string("cannot open: ") + sqlite3_errmsg(db)});
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        rows.push_back({std::string("error: ") + sqlite3_errmsg(db)});
    } else {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                row.push_back(text ? std::string(text, size_t(sqlite3_column_bytes(statement, i))) : "NULL");
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// The bytes of one entry of a zip archive; empty when the archive or entry cannot be read.
inline std::string zipEntry(const std::string& archive, const std::string& entry) {
    const std::string command = "unzip -p '" + archive + "' '" + entry + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string bytes;
    char buffer[65536];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        bytes.append(buffer, got);
    pclose(pipe);
    return bytes;
}

// True when the archive's entries all pass unzip's integrity test.
inline bool zipIsIntact(const std::string& archive) {
    return std::system(("unzip -tq '" + archive + "' >/dev/null 2>&1").c_str()) == 0;
}

} // namespace tessix::test
