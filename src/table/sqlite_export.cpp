/*
 * Writes a table into a SQLite database file as a new table. exportToSqliteFile either opens an
 * existing file in place or fills a new temporary one. addTable then runs the create statement and
 * insertRows in one immediate transaction. insertRows reuses one prepared insert for every row.
 * Both statements are built from the same column indexes that exportedColumns returns, so
 * parameter i + 1 always binds column columns[i].
 */
#include "table/sqlite_export.h"

#include "table/sqlite_database.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <filesystem>

namespace tessix {

namespace {

constexpr std::string_view kLeftOutPrefix = "temp_";

// These are the indexes of the exported columns, in table order; starts_with compares case by
// case, so a column named Temp_x is kept.
std::vector<size_t> exportedColumns(const Table& table) {
    std::vector<size_t> columns;
    for (size_t i = 0; i < table.columnCount(); ++i)
        if (!table.columns()[i].name.starts_with(kLeftOutPrefix))
            columns.push_back(i);
    return columns;
}

std::string createStatement(const Table& table, const std::vector<size_t>& columns,
                            const std::string& tableName) {
    std::string sql = "create table " + quoteSqliteName(tableName) + " (";
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& column = table.columns()[columns[i]];
        sql += (i ? "," : "") + quoteSqliteName(column.name) + " " + sqliteColumnType(column);
    }
    return sql + ")";
}

std::string insertStatement(const Table& table, const std::vector<size_t>& columns,
                            const std::string& tableName) {
    std::string names, marks;
    for (size_t i = 0; i < columns.size(); ++i) {
        names += (i ? "," : "") + quoteSqliteName(table.columns()[columns[i]].name);
        marks += i ? ",?" : "?";
    }
    return "insert into " + quoteSqliteName(tableName) + " (" + names + ") values (" + marks + ")";
}

// Binds a copy of the text from `first` to `end` (a buffer of the caller's).
void bindCopiedText(sqlite3_stmt* statement, int index, const char* first, const char* end) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, because the caller's buffer is a local
    // array that is gone before the step runs.
    sqlite3_bind_text64(statement, index, first, sqlite3_uint64(end - first), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void bindValue(sqlite3_stmt* statement, int index, const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        // SQLITE_STATIC is enough here because the string lives in the table's row, which outlasts
        // the step and reset that follow in insertRows.
        sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
    } else if (const auto* number = std::get_if<std::int32_t>(&value)) {
        // Both integer widths go through the 64-bit bind, so no value is cut.
        sqlite3_bind_int64(statement, index, *number);
    } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
        sqlite3_bind_int64(statement, index, *number);
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        sqlite3_bind_int(statement, index, *flag ? 1 : 0);
    } else if (const auto* number = std::get_if<double>(&value)) {
        sqlite3_bind_double(statement, index, *number);
    } else if (const auto* decimal = std::get_if<Decimal>(&value)) {
        char text[Decimal::kMaxTextLength];
        bindCopiedText(statement, index, text, decimal->write(text));
    } else if (const auto* date = std::get_if<DateTimeCell>(&value)) {
        // The format is constructed on the first call and reused for every date cell after that.
        static const DateTimeFormat format("yyyy-mm-dd hh:nn:ss.zzz");
        char text[32];
        bindCopiedText(statement, index, text, format.write(text, date->days));
    } else {
        // Only std::monostate, a NULL cell, is left by this point.
        sqlite3_bind_null(statement, index);
    }
}

bool isKeyViolation(int extendedCode) {
    // This compares the extended code, which openExportDatabase turns on; NOT NULL or CHECK
    // failures carry other extended codes, so they are shown rather than skipped silently.
    return extendedCode == SQLITE_CONSTRAINT_UNIQUE || extendedCode == SQLITE_CONSTRAINT_PRIMARYKEY;
}

void insertRows(sqlite3* db, const Table& table, const std::vector<size_t>& columns,
                const std::string& tableName, Reporter& reporter) {
    const std::string sql = insertStatement(table, columns, tableName);
    SqliteStatement insert;
    try {
        insert = prepareSqlite(db, sql);
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + "\r\nsql=" + sql);
    }
    for (const Row& row : table.rows()) {
        for (size_t i = 0; i < columns.size(); ++i)
            bindValue(insert.get(), int(i + 1), row.values[columns[i]]);
        const int rc = sqlite3_step(insert.get());
        // The reset comes before any branch, so the statement is ready for the next row even when
        // this one is skipped.
        sqlite3_reset(insert.get());
        if (rc == SQLITE_DONE)
            continue;
        // A row that breaks a constraint of a table already there is skipped; anything else (a full disk,
        // an I/O error) would fail every following row too, so it ends the export.
        if ((rc & 0xFF) != SQLITE_CONSTRAINT)
            throw Error(sqlite3_errmsg(db));
        if (!isKeyViolation(rc))
            reporter.showInfo(sqlite3_errmsg(db));
    }
}

void addTable(sqlite3* db, const Table& table, const std::string& tableName, Reporter& reporter) {
    const std::vector<size_t> columns = exportedColumns(table);
    // The transaction starts before the create, so a throw from insertRows rolls back the new
    // table as well as its rows.
    SqliteTransaction transaction(db);
    const std::string create = createStatement(table, columns, tableName);
    try {
        executeSqlite(db, create);
    } catch (const Error& e) {
        // A failed create, such as a name already taken, is only reported; the rows then go into
        // the existing table of that name.
        reporter.showInfo(std::string(e.what()) + "\r\nsql=" + create);
    }
    insertRows(db, table, columns, tableName, reporter);
    transaction.commit();
}

} // namespace

std::string sqliteExportTableName(DateValue when, const std::string& updateTable) {
    // The separator is added only when the update table has more than blanks, yet the untrimmed
    // value is what gets appended.
    std::string name = formatDateTime(when, "yyyy-mm-dd hh:nn:ss");
    if (!trim(updateTable).empty())
        name += "_" + updateTable;
    return name;
}

std::string sqliteColumnType(const Column& column) {
    switch (column.kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::Word:
    case FieldKind::LargeInt:
    case FieldKind::AutoInc:
        return "INTEGER";
    case FieldKind::Boolean:
        return "BOOLEAN";
    case FieldKind::Float:
    case FieldKind::Currency:
        return "REAL";
    case FieldKind::Bcd:
        // Example: precision 10 and scale 2 give DECIMAL(10,2).
        return "DECIMAL(" + std::to_string(column.precision) + "," + std::to_string(column.scale) + ")";
    case FieldKind::Date:
    case FieldKind::Time:
    case FieldKind::DateTime:
        return "DATETIME";
    default:
        // Every other kind, the text kinds among them, is declared TEXT.
        return "TEXT";
    }
}

std::string exportToSqliteFile(const Table& table, const std::string& path, const std::string& tableName,
                               Reporter& reporter) {
    std::error_code ignored;
    // An error from exists is ignored and reads as a missing file, which sends the export down the
    // create path.
    if (std::filesystem::exists(path, ignored)) {
        // An existing file is written in place; a failure rolls back only this export's
        // transaction and leaves the earlier tables alone.
        SqliteFile db = openExportDatabase(path, path, SQLITE_OPEN_READWRITE);
        addTable(db.get(), table, tableName, reporter);
        return path;
    }
    return writeNewFile(path, [&](const std::filesystem::path& temporary) {
        SqliteFile db =
            openExportDatabase(temporary.string(), path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // Nobody sees the file before it is complete and renamed, so it needs no journal of its own.
        executeSqlite(db.get(), "pragma journal_mode=off; pragma synchronous=off");
        // db closes when the lambda ends, before writeNewFile gets control back.
        addTable(db.get(), table, tableName, reporter);
    });
}

} // namespace tessix
