#pragma once

#include "table/table.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The database that reads generated statements: SQL Server, or the SQLite files of the compact page.
enum class SqlDialect { SqlServer, Sqlite };

// Text kept out of generated statements: the agent cuts a script into statements at every occurrence.
inline constexpr std::string_view kNewCommandMarker = "--new command";

// The name as a bracketed identifier, every "]" doubled. Throws Error for a name holding the statement
// marker, which no quoting keeps from cutting the statement in two.
std::string quoteSqlIdentifier(std::string_view name);

// The text as a SQL string literal, every "'" doubled and the statement marker split: N'text' on SQL Server
// when `unicode`, else 'text' (SQLite has no N prefix).
std::string sqlTextLiteral(std::string_view text, SqlDialect dialect, bool unicode = true);

// The SQL literal of a cell: N'text' ('text' for SQLite) with quotes doubled (NULL text as ''; the marker
// split so the agent never sees it), 'yyyy-mm-dd hh:nn:ss.zzz' for date-times, 1/0 for booleans, numbers
// with "." and no grouping, null for other NULLs.
std::string sqlLiteral(const Column& column, const Value& value, SqlDialect dialect = SqlDialect::SqlServer);

// The cell as a user reads it: text as it stands, numbers with ".", booleans True/False, date-times
// "yyyy-mm-dd hh:nn:ss.zzz"; empty for NULL.
std::string cellDisplayText(const Column& column, const Value& value);

// The text two versions of a cell are compared by: "[null]" for NULL and for an empty long text, date-times
// as "dd/MMM/yyyy hh:nn:ss.zzz", anything else as cellDisplayText.
std::string comparisonText(const Column& column, const Value& value);

// The first column of that name, blanks around names and ASCII case ignored.
std::optional<std::size_t> findColumn(const std::vector<Column>& columns, std::string_view name);

} // namespace tessix
