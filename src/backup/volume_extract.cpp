#include "backup/volume_extract.h"

#include "backup/extract_cells.h"
#include "backup/import_error_log.h"
#include "backup/volume_lines.h"
#include "table/schema_line.h"
#include "table/sqlite_database.h"
#include "table/sqlite_export.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace tessix {

namespace {

constexpr std::string_view kLeftOutPrefix = "temp_";
constexpr std::string_view kUpdatesTableSuffix = "__updates";
// New rows go in this many to a statement: stepping and resetting a statement costs as much as a row does.
constexpr size_t kRowsPerInsert = 64;

// The name a volume's table gets in the database: lower case, brackets removed, "~" as a blank.
std::string databaseTableName(std::string_view table) {
    std::string name;
    for (char c : table) {
        if (c == '[' || c == ']')
            continue;
        name += c == '~' ? ' ' : lowerAscii(c);
    }
    return name;
}

// The columns a schema line marks ":PK", joined by ",".
std::string markedKey(std::string_view schemaLine) {
    std::vector<std::string> key;
    for (std::string_view item : splitView(schemaLine, "\t")) {
        const std::vector<std::string_view> parts = splitView(trimView(item), ":");
        if (std::find(parts.begin() + 1, parts.end(), "PK") != parts.end())
            key.emplace_back(parts.front());
    }
    return join(key, ",");
}

bool isDuplicate(int extendedCode) {
    return extendedCode == SQLITE_CONSTRAINT_PRIMARYKEY || extendedCode == SQLITE_CONSTRAINT_UNIQUE;
}

// A failure that belongs to the row (its values), not to the database: the row is passed over.
bool isRowFailure(int code) {
    return (code & 0xFF) == SQLITE_CONSTRAINT || code == SQLITE_MISMATCH;
}

// The cells of a row: its text cut at every TAB.
void splitCells(std::string_view line, std::vector<std::string_view>& cells) {
    cells.clear();
    for (size_t start = 0;;) {
        const size_t tab = line.find('\t', start);
        cells.push_back(
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return;
        start = tab + 1;
    }
}

// The table block being loaded and the statements that load its rows.
struct BlockTarget {
    std::string table; // as the volume names it ("__updates" removed when merging)
    std::string databaseName;
    std::vector<SchemaColumn> columns;
    std::vector<size_t> kept; // the columns that go into the database
    std::vector<CellRule> rules;
    std::optional<size_t> keyColumn;
    bool mergeUpdates = false;
    SqliteStatement insert;
    SqliteStatement update;
    // The insert of `rowsPerInsert` rows and the rows waiting for it (none while it is 1).
    size_t rowsPerInsert = 1;
    SqliteStatement insertMany;
    std::vector<std::string> pending;
};

class VolumeExtractor {
public:
    VolumeExtractor(sqlite3* db, const VolumeExtractOptions& options, Reporter& reporter,
                    VolumeExtractResult& result)
        : m_db(db), m_options(options), m_reporter(reporter), m_log(options.errorLogPath), m_result(result) {
        for (const std::string& name : options.tables)
            m_filter.emplace_back(headerName(trimView(name)));
    }

    // Writes the rows still waiting; call it after the last line.
    void finish() { flushRows(); }

    void line(const std::string& text) {
        if (isRunSectionHeader(text) || text.empty())
            return endTable();
        if (text.starts_with("//"))
            return;
        if (isSectionHeader(text))
            return startTable(text);
        if (m_table.empty() || m_filteredOut)
            return;
        if (!m_target)
            return takeSchemaLine(text);
        row(text);
    }

private:
    void endTable() {
        flushRows();
        m_table.clear();
        m_target.reset();
    }

    void startTable(std::string_view header) {
        flushRows();
        m_target.reset();
        m_table = replaceAll(headerName(header), kUpdatesSuffix, kUpdatesTableSuffix);
        m_updates = contains(m_table, kUpdatesTableSuffix);
        m_filteredOut = !m_filter.empty() && !passesFilter();
    }

    bool passesFilter() const {
        const std::string plain = replaceAll(m_table, kUpdatesTableSuffix, "");
        return std::any_of(m_filter.begin(), m_filter.end(), [&](const std::string& name) {
            return equalsIgnoreCase(name, m_table) || equalsIgnoreCase(name, plain);
        });
    }

    void takeSchemaLine(const std::string& schemaLine) {
        auto target = std::make_unique<BlockTarget>();
        target->table = m_options.merge ? replaceAll(m_table, kUpdatesTableSuffix, "") : m_table;
        target->mergeUpdates = m_options.merge && m_updates;
        target->databaseName = databaseTableName(target->table);
        try {
            SilentReporter longNames; // the desktop's grid reports them; a database takes them as they are
            target->columns = readSchemaLine(schemaLine, {}, longNames);
        } catch (const Error& e) {
            m_reporter.showError(std::string(e.what()) + "\r\ntablename: " + m_table);
            return endTable();
        }
        for (size_t i = 0; i < target->columns.size(); ++i) {
            if (target->columns[i].name.starts_with(kLeftOutPrefix))
                continue;
            target->kept.push_back(i);
            target->rules.push_back(cellRuleOf(target->columns[i].kind));
        }
        std::string key = markedKey(schemaLine);
        if (key.empty() && m_options.keyOf)
            key = m_options.keyOf(target->table);
        if (!hasTable(target->databaseName) && !createTable(*target, key))
            return endTable();
        for (size_t i : target->kept)
            if (!key.empty() && equalsIgnoreCase(target->columns[i].name, key))
                target->keyColumn = i;
        if (!prepareStatements(*target))
            return endTable();
        m_table = target->table;
        m_target = std::move(target);
    }

    bool hasTable(const std::string& name) {
        SqliteStatement query = prepareSqlite(
            m_db, "select count(*) from sqlite_master where type = 'table' and name = ? collate nocase");
        sqlite3_bind_text64(query.get(), 1, name.data(), name.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (sqlite3_step(query.get()) != SQLITE_ROW)
            throw Error(sqlite3_errmsg(m_db));
        return sqlite3_column_int(query.get(), 0) > 0;
    }

    bool createTable(const BlockTarget& target, const std::string& key) {
        if (contains(key, ",")) {
            logged("Table has multiple primary keys: " + target.table + " -> " + key);
            return false;
        }
        std::vector<std::string> definitions;
        for (size_t i : target.kept) {
            const SchemaColumn& column = target.columns[i];
            std::string definition = quoteSqliteName(column.name) + " " +
                                     sqliteColumnType(Column{column.name, column.kind, column.width,
                                                             column.precision, column.scale});
            if (!key.empty() && equalsIgnoreCase(column.name, key))
                definition += " PRIMARY KEY ";
            definitions.push_back(std::move(definition));
        }
        const std::string sql =
            "create table " + quoteSqliteName(target.databaseName) + " (" + join(definitions, ", ") + ")";
        return runOrShow(sql, [&] { executeSqlite(m_db, sql); });
    }

    bool prepareStatements(BlockTarget& target) {
        std::vector<std::string> names, marks, assignments;
        for (size_t i : target.kept) {
            names.push_back(quoteSqliteName(target.columns[i].name));
            marks.emplace_back("?");
            assignments.push_back(names.back() + " = ?");
        }
        const std::string table = quoteSqliteName(target.databaseName);
        const std::string head = "insert into " + table + " (" + join(names, ", ") + ") values ";
        const std::string values = "(" + join(marks, ", ") + ")";
        const std::string insert = head + values;
        if (!runOrShow(insert, [&] { target.insert = prepareSqlite(m_db, insert); }))
            return false;
        const size_t variables = size_t(sqlite3_limit(m_db, SQLITE_LIMIT_VARIABLE_NUMBER, -1));
        target.rowsPerInsert =
            std::clamp(variables / std::max<size_t>(target.kept.size(), 1), size_t(1), kRowsPerInsert);
        if (!target.mergeUpdates && target.rowsPerInsert > 1) {
            std::vector<std::string> rows(target.rowsPerInsert, values);
            target.insertMany = prepareSqlite(m_db, head + join(rows, ", "));
            target.pending.reserve(target.rowsPerInsert);
        }
        if (!target.mergeUpdates || !target.keyColumn)
            return true;
        const std::string update = "update " + table + " set " + join(assignments, ", ") + " where " +
                                   quoteSqliteName(target.columns[*target.keyColumn].name) + " = ?";
        return runOrShow(update, [&] { target.update = prepareSqlite(m_db, update); });
    }

    template <class Run> bool runOrShow(const std::string& sql, Run run) {
        try {
            run();
            return true;
        } catch (const Error& e) {
            m_reporter.showError("error in: " + sql + "\r\n\r\n" + e.what());
            return false;
        }
    }

    void row(const std::string& line) {
        BlockTarget& target = *m_target;
        if (target.insertMany)
            return pendRow(line);
        splitCells(line, m_cells);
        const std::vector<std::string_view>& cells = m_cells;
        if (cells.size() > target.columns.size())
            return passOverLongRow(line);
        if (target.mergeUpdates && !target.keyColumn) {
            skip("tablename: " + target.table + ", line: " + line +
                 ", the updated row is not merged: the table has no key");
            return;
        }
        if (target.mergeUpdates) {
            bindRow(target.update.get(), cells, line);
            const size_t keyColumn = *target.keyColumn;
            const auto keyRule = cellRuleOf(target.columns[keyColumn].kind);
            bindCell(target.update.get(), int(target.kept.size() + 1), keyRule,
                     keyColumn < cells.size() ? cells[keyColumn] : std::string_view());
            if (!post(target.update.get(), line))
                return;
            if (sqlite3_changes(m_db) > 0) {
                ++m_result.rowsMerged;
                return;
            }
        }
        // A date the update could not read was logged then already.
        insertRow(cells, line, !target.mergeUpdates);
    }

    // A row with more cells than the table has columns; the rows before it go in first, so that the log
    // keeps the order of the lines.
    void passOverLongRow(const std::string& line) {
        flushRows();
        skip("tablename: " + m_target->table + ", line: " + line + ", adoquery1.FieldCount < Length(ar)");
    }

    void insertRow(const std::vector<std::string_view>& cells, const std::string& line, bool logDates) {
        bindRow(m_target->insert.get(), cells, line, logDates);
        if (post(m_target->insert.get(), line))
            ++m_result.rowsAdded;
    }

    // Binds a new row to its place in the insert of many rows, which runs once all its places are bound.
    void pendRow(const std::string& line) {
        BlockTarget& target = *m_target;
        // The statement reads the cells from the copy when it runs; the reserve keeps the copies in place.
        const std::string& copy = target.pending.emplace_back(line);
        splitCells(copy, m_cells);
        if (m_cells.size() > target.columns.size()) {
            target.pending.pop_back();
            return passOverLongRow(line);
        }
        const size_t place = target.pending.size() - 1;
        bindRow(target.insertMany.get(), m_cells, copy, true, int(place * target.kept.size()));
        if (target.pending.size() == target.rowsPerInsert)
            flushRows();
    }

    // Inserts the waiting rows: a full set in one statement, else (or when one of them fails) one by one,
    // so that a failing row is passed over alone.
    void flushRows() {
        if (!m_target || m_target->pending.empty())
            return;
        BlockTarget& target = *m_target;
        if (target.pending.size() == target.rowsPerInsert) {
            sqlite3_stmt* statement = target.insertMany.get();
            const int rc = sqlite3_step(statement);
            const std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(m_db);
            sqlite3_reset(statement);
            if (rc != SQLITE_DONE && !isRowFailure(rc))
                throw Error(message);
            if (rc == SQLITE_DONE) {
                m_result.rowsAdded += std::int64_t(target.pending.size());
                target.pending.clear();
                return;
            }
        }
        // Their dates were logged when they were bound in pendRow.
        for (const std::string& line : target.pending) {
            splitCells(line, m_cells);
            insertRow(m_cells, line, false);
        }
        target.pending.clear();
    }

    void bindRow(sqlite3_stmt* statement, const std::vector<std::string_view>& cells, const std::string& line,
                 bool logDates = true, int firstIndex = 0) {
        const BlockTarget& target = *m_target;
        for (size_t i = 0; i < target.kept.size(); ++i) {
            const size_t column = target.kept[i];
            const std::string_view cell = column < cells.size() ? cells[column] : std::string_view();
            if (!bindCell(statement, firstIndex + int(i + 1), target.rules[i], cell) && logDates)
                logged("tablename: " + target.table + ", line: " + line +
                       ", not a date: " + std::string(cell));
        }
    }

    // Runs the statement for one row; false when the row was passed over.
    bool post(sqlite3_stmt* statement, const std::string& line) {
        const int rc = sqlite3_step(statement);
        const std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(m_db);
        sqlite3_reset(statement);
        if (rc == SQLITE_DONE)
            return true;
        if (!isRowFailure(rc))
            throw Error(message);
        ++m_result.rowsSkipped;
        if (isDuplicate(rc))
            return false;
        const std::string& table = m_target->table;
        m_reporter.showError(message + "\r\n" + "tablename: " + table + ", " + "\r\nline: " + line);
        m_log.append(message + "--" + " tablename: " + table + " line: " + line);
        return false;
    }

    void skip(const std::string& entry) {
        ++m_result.rowsSkipped;
        logged(entry);
    }

    // An entry of the error log that no box shows: it passes by as a notice too.
    void logged(const std::string& entry) {
        m_log.append(entry);
        m_reporter.showNotice(entry);
    }

    sqlite3* m_db;
    const VolumeExtractOptions& m_options;
    Reporter& m_reporter;
    ImportErrorLog m_log;
    VolumeExtractResult& m_result;
    std::vector<std::string> m_filter;
    std::string m_table; // the current table; empty while none
    bool m_updates = false;
    bool m_filteredOut = false;
    std::unique_ptr<BlockTarget> m_target; // set once the current table's schema line was taken
    std::vector<std::string_view> m_cells; // of the current row, kept to spare an allocation per row
};

void loadVolume(sqlite3* db, const std::string& volumePath, const VolumeExtractOptions& options,
                Reporter& reporter, VolumeExtractResult& result) {
    VolumeLineReader reader(volumePath, options.cancel);
    SqliteTransaction transaction(db);
    VolumeExtractor extractor(db, options, reporter, result);
    while (const std::string* line = reader.next())
        extractor.line(*line);
    extractor.finish();
    transaction.commit();
}

SqliteFile openTarget(const std::string& file, const std::string& shownPath, int flags) {
    try {
        return openExportDatabase(file, shownPath, flags);
    } catch (const Error& e) {
        throw Error("Export database could not be initialized (2) - " + std::string(e.what()));
    }
}

} // namespace

VolumeExtractResult extractVolumeToSqlite(const std::string& volumePath, const std::string& databasePath,
                                          const VolumeExtractOptions& options, Reporter& reporter) {
    namespace fs = std::filesystem;
    VolumeExtractResult result;
    std::error_code ignored;
    const fs::path target(databasePath);
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ignored);
    if (fs::exists(target, ignored)) {
        SqliteFile db = openTarget(databasePath, databasePath, SQLITE_OPEN_READWRITE);
        loadVolume(db.get(), volumePath, options, reporter, result);
        result.databasePath = databasePath;
        return result;
    }
    result.databasePath = writeNewFile(target, [&](const fs::path& temporary) {
        SqliteFile db =
            openTarget(temporary.string(), databasePath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // Nobody sees the file before it is complete and renamed, so it needs no journal on disk; the one in
        // memory still lets a statement of many rows that fails take back the rows it had added.
        executeSqlite(db.get(), "pragma page_size=65536; pragma journal_mode=memory; pragma "
                                "temp_store=memory; pragma synchronous=off");
        loadVolume(db.get(), volumePath, options, reporter, result);
    });
    return result;
}

} // namespace tessix
