#include "agent/providers/sqlite/sqlite_connection.h"

#include "agent/db/result_rows.h"
#include "agent/providers/sqlite/data_folders.h"
#include "agent/providers/sqlite/sqlite_alter_object.h"
#include "agent/providers/sqlite/sqlite_types.h"
#include "util/error.h"
#include "util/strings.h"

#include <sqlite3.h>

namespace tessix {

namespace {

constexpr int kBusyTimeoutMilliseconds = 10000;
constexpr int kProgressSteps = 1000;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
// Owns a prepared statement from the moment it exists, so that no failure path leaves it unfinalized (an
// unfinalized statement keeps its connection, its file descriptor and its locks alive after closing).
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement, column))
                : std::string();
}

StoredValue storedValue(sqlite3_stmt* statement, int column) {
    StoredValue value;
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        value.storageClass = StoredValue::Class::Integer;
        value.integer = sqlite3_column_int64(statement, column);
        break;
    case SQLITE_FLOAT:
        value.storageClass = StoredValue::Class::Real;
        value.real = sqlite3_column_double(statement, column);
        break;
    case SQLITE_TEXT:
        value.storageClass = StoredValue::Class::Text;
        value.text = columnText(statement, column);
        break;
    case SQLITE_BLOB:
        value.storageClass = StoredValue::Class::Blob;
        break;
    default:
        break;
    }
    return value;
}

// Reads the results of a batch. The first rows of each result (as many as the page shows) are read ahead,
// so that the type of each column is decided from every value the page will send.
class SqliteBatchReader : public ResultReader {
public:
    SqliteBatchReader(SqliteConnection& connection, sqlite3* db, const std::string& sql,
                      const std::vector<std::string>& parameters)
        : m_connection(connection), m_db(db), m_sql(sql), m_parameters(parameters) {
        m_tail = m_sql.c_str();
        advance();
    }

    bool hasColumns() const override { return m_statement != nullptr; }
    const std::vector<ColumnSchema>& columns() const override { return m_columns; }

    bool nextRow() override {
        if (!m_statement)
            return false;
        if (m_nextAhead < m_ahead.size()) {
            m_current = std::move(m_ahead[m_nextAhead++]);
            return true;
        }
        // Stepping a finished statement would run it again.
        if (!m_rowPending && (m_exhausted || !step())) {
            m_exhausted = true;
            return false;
        }
        m_rowPending = false;
        m_current = storedRow();
        return true;
    }

    void readRow(std::vector<CellValue>& cells) override {
        cells.clear();
        for (std::size_t i = 0; i < m_typings.size(); ++i)
            cells.push_back(m_typings[i].cell(m_current.at(i)));
    }

    bool nextResult() override {
        m_statement.reset();
        return advance();
    }

private:
    [[noreturn]] void fail() {
        std::string message = sqlite3_errmsg(m_db);
        if (m_connection.deadlinePassed())
            message = kTimeoutMessage;
        throw DbError(message);
    }

    // True when the statement moved onto a row, false after the last.
    bool step() {
        int result = sqlite3_step(m_statement.get());
        if (result == SQLITE_ROW)
            return true;
        if (result != SQLITE_DONE)
            fail();
        return false;
    }

    std::vector<StoredValue> storedRow() {
        std::vector<StoredValue> row;
        int count = sqlite3_column_count(m_statement.get());
        for (int i = 0; i < count; ++i)
            row.push_back(storedValue(m_statement.get(), i));
        return row;
    }

    // Runs statements without columns until one with columns has read its first rows ahead.
    bool advance() {
        while (*m_tail) {
            sqlite3_stmt* prepared = nullptr;
            const char* next = nullptr;
            int prepareResult = sqlite3_prepare_v2(m_db, m_tail, -1, &prepared, &next);
            m_statement.reset(prepared);
            if (prepareResult != SQLITE_OK)
                fail();
            m_tail = next;
            if (!m_statement)
                continue; // only blanks or a comment
            bindParameters(m_statement.get());
            bool hasRow = step();
            if (sqlite3_column_count(m_statement.get()) == 0) {
                m_statement.reset();
                continue;
            }
            m_ahead.clear();
            m_nextAhead = 0;
            while (hasRow && m_ahead.size() < kSqlitePageRows) {
                m_ahead.push_back(storedRow());
                hasRow = step();
            }
            m_rowPending = hasRow;
            m_exhausted = !hasRow;
            describeColumns();
            return true;
        }
        return false;
    }

    void bindParameters(sqlite3_stmt* statement) {
        int count = sqlite3_bind_parameter_count(statement);
        for (int i = 0; i < count && i < static_cast<int>(m_parameters.size()); ++i)
            sqlite3_bind_text(statement, i + 1, m_parameters[i].c_str(),
                              static_cast<int>(m_parameters[i].size()), SQLITE_TRANSIENT);
    }

    void describeColumns() {
        m_columns.clear();
        m_typings.clear();
        int count = sqlite3_column_count(m_statement.get());
        for (int i = 0; i < count; ++i) {
            const char* declared = sqlite3_column_decltype(m_statement.get(), i);
            ColumnTyping typing(parseDeclaredType(declared ? declared : ""));
            for (const std::vector<StoredValue>& row : m_ahead)
                typing.observe(row[i]);
            const char* name = sqlite3_column_name(m_statement.get(), i);
            m_columns.push_back(typing.schema(name ? name : ""));
            m_typings.push_back(std::move(typing));
        }
    }

    SqliteConnection& m_connection;
    sqlite3* m_db;
    std::string m_sql;
    std::vector<std::string> m_parameters;
    const char* m_tail = nullptr;
    StatementHandle m_statement;
    std::vector<std::vector<StoredValue>> m_ahead; // rows read ahead, from m_nextAhead on not yet read
    std::size_t m_nextAhead = 0;
    bool m_rowPending = false; // the statement stands on a row that is not read ahead
    bool m_exhausted = false;  // the statement has no more rows
    std::vector<StoredValue> m_current;
    std::vector<ColumnSchema> m_columns;
    std::vector<ColumnTyping> m_typings;
};

int progressHandler(void* context) {
    return static_cast<SqliteConnection*>(context)->deadlinePassed() ? 1 : 0;
}

// ATTACH and VACUUM INTO both reach here as an attach of the file they open or create. A file name that is
// an expression rather than a literal comes without text, and is refused.
int authorizer(void* context, int action, const char* file, const char*, const char*, const char*) {
    if (action != SQLITE_ATTACH)
        return SQLITE_OK;
    return file && static_cast<SqliteConnection*>(context)->mayAttach(file) ? SQLITE_OK : SQLITE_DENY;
}

} // namespace

std::string quoteSqliteIdentifier(std::string_view name) {
    return "\"" + replaceAll(name, "\"", "\"\"") + "\"";
}

void SqliteDatabaseCloser::operator()(sqlite3* db) const {
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
}

SqliteConnection::SqliteConnection(const std::filesystem::path& file,
                                   std::vector<std::filesystem::path> attachFolders)
    : m_file(file), m_attachFolders(std::move(attachFolders)) {
    sqlite3* opened = nullptr;
    int result = sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    m_db.reset(opened); // even a failed open gives a handle to close
    if (result != SQLITE_OK)
        throw DataSourceError("Cannot open the database file " + file.filename().string() + ": " +
                              (m_db ? sqlite3_errmsg(m_db.get()) : "out of memory"));
    sqlite3_db_config(m_db.get(), SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_set_authorizer(m_db.get(), authorizer, this);
    sqlite3_busy_timeout(m_db.get(), kBusyTimeoutMilliseconds);
    sqlite3_progress_handler(m_db.get(), kProgressSteps, progressHandler, this);
    // Reading the schema proves that the file is a database before the reply says anything about it.
    char* error = nullptr;
    if (sqlite3_exec(m_db.get(), "PRAGMA foreign_keys = ON; SELECT count(*) FROM sqlite_master", nullptr,
                     nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DataSourceError("Cannot open the database file " + file.filename().string() + ": " + message);
    }
}

std::string SqliteConnection::serverVersion() {
    return std::string("SQLite ") + sqlite3_libversion();
}

std::string SqliteConnection::databaseName() {
    return m_file.stem().string();
}

bool SqliteConnection::mayAttach(std::string_view name) const {
    if (name.empty() || name == ":memory:")
        return true;
    // A URI names its file in a form of its own; reading it here would be a second parser to keep in step.
    if (startsWith(toLowerAscii(name), "file:"))
        return false;
    return liesWithin(std::filesystem::path(name), m_attachFolders);
}

bool SqliteConnection::deadlinePassed() const {
    return m_deadline && std::chrono::steady_clock::now() > *m_deadline;
}

std::unique_ptr<ResultReader> SqliteConnection::query(const std::string& sql,
                                                      const std::vector<std::string>& parameters,
                                                      std::optional<std::chrono::seconds> timeout) {
    m_deadline.reset();
    if (timeout)
        m_deadline = std::chrono::steady_clock::now() + *timeout;
    return std::make_unique<SqliteBatchReader>(*this, m_db.get(), sql, parameters);
}

void SqliteConnection::execute(const std::string& sql, const std::vector<std::string>& parameters,
                               std::optional<std::chrono::seconds> timeout) {
    if (std::optional<AlterObjectStatement> alter = parseAlterObject(sql)) {
        alterObject(*alter, parameters, timeout);
        return;
    }
    runBatch(sql, parameters, timeout);
}

void SqliteConnection::alterObject(const AlterObjectStatement& alter,
                                   const std::vector<std::string>& parameters,
                                   std::optional<std::chrono::seconds> timeout) {
    // A savepoint nests inside a transaction the request's own statements may have opened.
    runBatch("SAVEPOINT tessix_alter_object", {}, timeout);
    try {
        const std::vector<std::string> triggers =
            alter.kind == "VIEW" ? viewTriggerTexts(alter) : std::vector<std::string>();
        runBatch(alter.dropStatement, {}, timeout);
        runBatch(alter.createStatement, parameters, timeout);
        // SQLite takes a view whose columns do not exist and fails only when it is read; the old view must
        // not give way to one that cannot be read.
        if (alter.kind == "VIEW")
            runBatch("SELECT * FROM " + alter.writtenName + " WHERE 0", {}, timeout);
        for (const std::string& trigger : triggers)
            runBatch(trigger, {}, timeout);
        runBatch("RELEASE tessix_alter_object", {}, timeout);
    } catch (...) {
        // After an interrupt SQLite may have rolled back on its own; then there is no savepoint left to undo.
        sqlite3_exec(m_db.get(), "ROLLBACK TO tessix_alter_object; RELEASE tessix_alter_object", nullptr,
                     nullptr, nullptr);
        throw;
    }
}

std::vector<std::string> SqliteConnection::viewTriggerTexts(const AlterObjectStatement& alter) {
    const std::string schema = quoteSqliteIdentifier(alter.schema.empty() ? "main" : alter.schema);
    auto reader =
        query("SELECT sql FROM " + schema +
                  ".sqlite_master WHERE type = 'trigger' AND tbl_name = ? COLLATE NOCASE AND sql IS "
                  "NOT NULL ORDER BY rowid",
              {alter.name}, kNoTimeout);
    return readFirstColumn(*reader);
}

void SqliteConnection::runBatch(const std::string& sql, const std::vector<std::string>& parameters,
                                std::optional<std::chrono::seconds> timeout) {
    // A reader that is still being read when this runs keeps its own (absent) time-out afterwards.
    auto previousDeadline = m_deadline;
    try {
        auto reader = query(sql, parameters, timeout);
        while (reader->nextResult()) {
        }
    } catch (...) {
        m_deadline = previousDeadline;
        throw;
    }
    m_deadline = previousDeadline;
}

void SqliteConnection::interrupt() {
    sqlite3_interrupt(m_db.get());
}

} // namespace tessix
