#include "agent/providers/sqlite/sqlite_connection.h"

#include "agent/providers/sqlite/sqlite_types.h"
#include "util/error.h"
#include "util/strings.h"

#include <charconv>
#include <sqlite3.h>

namespace tessix {

namespace {

constexpr int kBusyTimeoutMilliseconds = 10000;
constexpr int kProgressSteps = 1000;

std::string realText(double value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement, column))
                : std::string();
}

CellValue boolValue(sqlite3_stmt* statement, int column, int storageClass) {
    if (storageClass == SQLITE_INTEGER || storageClass == SQLITE_FLOAT)
        return {false, CellKind::Bool, sqlite3_column_double(statement, column) != 0 ? "1" : "0"};
    std::string text = columnText(statement, column);
    if (equalsIgnoreCase(text, "true") || text == "1")
        return {false, CellKind::Bool, "1"};
    if (equalsIgnoreCase(text, "false") || text == "0")
        return {false, CellKind::Bool, "0"};
    return {false, CellKind::Default, text};
}

CellValue dateValue(const std::string& text, ValueRule rule) {
    std::string normalized = normalizedDateTime(text);
    if (normalized.empty())
        return {false, CellKind::Default, text};
    if (rule == ValueRule::Date && text.size() == 10)
        return {false, CellKind::Date, text};
    return {false, CellKind::DateTime, normalized};
}

CellValue cellOf(sqlite3_stmt* statement, int column, ValueRule rule) {
    int storageClass = sqlite3_column_type(statement, column);
    switch (storageClass) {
    case SQLITE_NULL:
        return {true, CellKind::Default, {}};
    case SQLITE_BLOB:
        return {false, CellKind::Binary, {}};
    default:
        break;
    }
    if (rule == ValueRule::Bool)
        return boolValue(statement, column, storageClass);
    if (storageClass == SQLITE_INTEGER)
        return {false, CellKind::Default, std::to_string(sqlite3_column_int64(statement, column))};
    if (storageClass == SQLITE_FLOAT)
        return {false, CellKind::Default, realText(sqlite3_column_double(statement, column))};
    std::string text = columnText(statement, column);
    if (rule == ValueRule::DateTime || rule == ValueRule::Date)
        return dateValue(text, rule);
    return {false, CellKind::Default, std::move(text)};
}

class SqliteBatchReader : public ResultReader {
public:
    SqliteBatchReader(SqliteConnection& connection, sqlite3* db, const std::string& sql,
                      const std::vector<std::string>& parameters)
        : m_connection(connection), m_db(db), m_sql(sql), m_parameters(parameters) {
        m_tail = m_sql.c_str();
        advance();
    }
    ~SqliteBatchReader() override { sqlite3_finalize(m_statement); }

    bool hasColumns() const override { return m_statement != nullptr; }
    const std::vector<ColumnSchema>& columns() const override { return m_columns; }

    bool nextRow() override {
        if (!m_statement)
            return false;
        if (m_firstRowPending) {
            m_firstRowPending = false;
            return true;
        }
        if (m_exhausted)
            return false;
        int result = sqlite3_step(m_statement);
        if (result == SQLITE_ROW)
            return true;
        m_exhausted = true;
        if (result != SQLITE_DONE)
            fail();
        return false;
    }

    void readRow(std::vector<CellValue>& cells) override {
        cells.clear();
        for (std::size_t i = 0; i < m_rules.size(); ++i)
            cells.push_back(cellOf(m_statement, static_cast<int>(i), m_rules[i]));
    }

    bool nextResult() override {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        return advance();
    }

private:
    [[noreturn]] void fail() {
        std::string message = sqlite3_errmsg(m_db);
        if (m_connection.deadlinePassed())
            message = kTimeoutMessage;
        throw DbError(message);
    }

    // Runs statements without columns until one with columns is positioned on its first row.
    bool advance() {
        while (*m_tail) {
            sqlite3_stmt* statement = nullptr;
            const char* next = nullptr;
            if (sqlite3_prepare_v2(m_db, m_tail, -1, &statement, &next) != SQLITE_OK)
                fail();
            m_tail = next;
            if (!statement)
                continue; // only blanks or a comment
            bindParameters(statement);
            m_statement = statement;
            int result = sqlite3_step(statement);
            if (result != SQLITE_ROW && result != SQLITE_DONE)
                fail();
            if (sqlite3_column_count(statement) == 0) {
                sqlite3_finalize(statement);
                m_statement = nullptr;
                continue;
            }
            m_firstRowPending = result == SQLITE_ROW;
            m_exhausted = result == SQLITE_DONE;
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
        m_rules.clear();
        int count = sqlite3_column_count(m_statement);
        for (int i = 0; i < count; ++i) {
            const char* declared = sqlite3_column_decltype(m_statement, i);
            DeclaredType type = parseDeclaredType(declared ? declared : "");
            int storageClass = m_firstRowPending ? sqlite3_column_type(m_statement, i) : SQLITE_TEXT;
            std::string typeName = reportedTypeName(type, storageClass);
            const char* name = sqlite3_column_name(m_statement, i);
            m_columns.push_back({name ? name : "", typeName, reportedSize(type, typeName)});
            m_rules.push_back(valueRuleOf(type));
        }
    }

    SqliteConnection& m_connection;
    sqlite3* m_db;
    std::string m_sql;
    std::vector<std::string> m_parameters;
    const char* m_tail = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    bool m_firstRowPending = false;
    bool m_exhausted = false;
    std::vector<ColumnSchema> m_columns;
    std::vector<ValueRule> m_rules;
};

int progressHandler(void* context) {
    return static_cast<SqliteConnection*>(context)->deadlinePassed() ? 1 : 0;
}

} // namespace

std::string quoteSqliteIdentifier(std::string_view name) {
    return "\"" + replaceAll(name, "\"", "\"\"") + "\"";
}

SqliteConnection::SqliteConnection(const std::filesystem::path& file) : m_file(file) {
    int result = sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw Error("Cannot open the database file " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMilliseconds);
    sqlite3_progress_handler(m_db, kProgressSteps, progressHandler, this);
    // Reading the schema proves that the file is a database before the reply says anything about it.
    char* error = nullptr;
    if (sqlite3_exec(m_db, "PRAGMA foreign_keys = ON; SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                     &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw Error("Cannot open the database file " + file.string() + ": " + message);
    }
}

SqliteConnection::~SqliteConnection() {
    sqlite3_close_v2(m_db);
}

std::string SqliteConnection::serverVersion() {
    return std::string("SQLite ") + sqlite3_libversion();
}

std::string SqliteConnection::databaseName() {
    return m_file.stem().string();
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
    return std::make_unique<SqliteBatchReader>(*this, m_db, sql, parameters);
}

void SqliteConnection::execute(const std::string& sql, const std::vector<std::string>& parameters,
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
    sqlite3_interrupt(m_db);
}

} // namespace tessix
