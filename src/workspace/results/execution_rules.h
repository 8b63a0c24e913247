#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessix {

// What bExecuteSqlClick decides about a statement before anything runs.
struct StatementCheck {
    bool recordInHistory = false; // fewer than 1000 characters
    bool tooLarge = false;        // 10001 characters or more: "Sql statement is too large"
    bool startsBackup = false;    // begins with "backup_database"
};

// The rules of bExecuteSqlClick for a statement (lengths counted in characters).
StatementCheck checkStatement(const std::string& statement);

// What the desktop says after the main query was cancelled. The server undoes an interrupted statement;
// on SQL Server a batch not wrapped in a transaction of its own keeps what its finished statements did.
std::string cancelNotice(std::string_view connectionString, std::string_view statement);

// The status text of a loaded result: "N rows", or "first N rows" when the agent's page cut the result
// set at its row cap (the count equals the cap of the page the connection string goes to).
std::string rowCountText(size_t rows, std::string_view connectionString);

} // namespace tessix
