/*
 * Opens a SQL Server connection through the ODBC wide-character API, runs parameterised batches
 * and cancels them from another thread. OdbcHandles owns the environment and connection handles
 * and the list of live statement handles. Each OdbcReader owns one OdbcStatement, which registers
 * its handle in that list under the mutex, so interrupt can call SQLCancel on whatever is running.
 * The reader binds and executes in its constructor, passes over results without columns, describes
 * each column into a ColumnSchema and reads cells as text chosen by the column's kind. The
 * connection's destructor rolls back any open transaction before the handles are freed.
 */
#include "agent/providers/odbc/odbc_connection.h"

#include "util/error.h"
#include "util/strings.h"
#include "util/text_codec.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sql.h>
#include <sqlext.h>

namespace tessix {

// Freed in reverse order of allocation: disconnect, then the connection handle, then the
// environment. OdbcConnection holds it through a unique_ptr, so it is destroyed only after the
// connection destructor's rollback has run on a live connection.
struct OdbcHandles {
    SQLHENV environment = SQL_NULL_HENV;
    SQLHDBC connection = SQL_NULL_HDBC;
    // Set only after SQLDriverConnectW succeeds, so a failed connect is never disconnected.
    bool connected = false;
    // The statements open on the connection, so that another thread can cancel them.
    std::mutex statementsMutex;
    // Guarded by statementsMutex; holds the handle of every OdbcStatement alive at the moment.
    std::vector<SQLHSTMT> openStatements;

    ~OdbcHandles() {
        if (connected)
            SQLDisconnect(connection);
        if (connection != SQL_NULL_HDBC)
            SQLFreeHandle(SQL_HANDLE_DBC, connection);
        if (environment != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, environment);
    }
};

namespace {

// Bounds the rollback in the destructor, so closing a connection whose server stopped answering
// gives up after this wait.
constexpr std::chrono::seconds kRollbackTimeout{10};
// The precision the driver reports for a money column that is really smallmoney; typeNameOf
// compares against it.
constexpr SQLLEN kSmallMoneyPrecision = 10;

// Appends one zero SQLWCHAR as terminator, so callers subtract one for the character count: "ab"
// gives 4 bytes and 3 elements. The division by 2 takes SQLWCHAR as two bytes.
std::vector<SQLWCHAR> wide(std::string_view utf8) {
    std::string bytes = utf8ToUtf16le(utf8);
    std::vector<SQLWCHAR> text(bytes.size() / 2 + 1, 0);
    std::memcpy(text.data(), bytes.data(), bytes.size());
    return text;
}

// characters counts SQLWCHAR units, not bytes.
std::string narrow(const SQLWCHAR* text, std::size_t characters) {
    return utf16leToUtf8(
        std::string_view(reinterpret_cast<const char*>(text), characters * sizeof(SQLWCHAR)));
}

// Walks diagnostic records from 1 until SQLGetDiagRecW stops succeeding, strips the vendor tags of
// each and joins them with CRLF. A HYT00 state in any record returns the shared time-out text
// alone and drops the other messages.
std::string diagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
    std::vector<std::string> messages;
    for (SQLSMALLINT record = 1;; ++record) {
        // Five state characters plus the terminator the driver writes; only the five are decoded.
        SQLWCHAR state[6];
        SQLINTEGER nativeError = 0;
        SQLWCHAR message[2048];
        SQLSMALLINT length = 0;
        SQLRETURN result = SQLGetDiagRecW(handleType, handle, record, state, &nativeError, message,
                                          static_cast<SQLSMALLINT>(std::size(message)), &length);
        if (!SQL_SUCCEEDED(result))
            break;
        // Drivers word a time-out each their own way; the pages share one text for it.
        if (narrow(state, 5) == "HYT00")
            return kTimeoutMessage;
        // length is the message's full length even when the driver truncated it, so it is clamped
        // to the 2047 characters the buffer holds.
        std::size_t characters =
            std::min<std::size_t>(static_cast<std::size_t>(length), std::size(message) - 1);
        messages.push_back(serverMessageOf(narrow(message, characters)));
    }
    return messages.empty() ? "unknown ODBC error" : join(messages, "\r\n");
}

bool isGuidType(const std::string& typeName) {
    return equalsIgnoreCase(typeName, "uniqueidentifier");
}

// The ADO.NET column size of the fixed-size types, which ODBC reports as precisions.
std::optional<std::string> fixedColumnSize(const std::string& typeName) {
    // Looked up case-insensitively in order; a type not listed gives nullopt, and describeColumns
    // then uses the driver's length.
    static const std::vector<std::pair<std::string, std::string>> sizes = {{"int", "4"},
                                                                           {"bigint", "8"},
                                                                           {"smallint", "2"},
                                                                           {"tinyint", "1"},
                                                                           {"bit", "1"},
                                                                           {"datetime", "8"},
                                                                           {"smalldatetime", "4"},
                                                                           {"float", "8"},
                                                                           {"real", "4"},
                                                                           {"money", "8"},
                                                                           {"smallmoney", "4"},
                                                                           {"decimal", "17"},
                                                                           {"numeric", "17"},
                                                                           {"uniqueidentifier", "16"},
                                                                           {"timestamp", "8"},
                                                                           {"datetime2", "8"},
                                                                           {"date", "3"},
                                                                           {"time", "5"},
                                                                           {"datetimeoffset", "10"},
                                                                           {"ntext", "1073741823"}};
    for (const auto& [name, size] : sizes) {
        if (equalsIgnoreCase(typeName, name))
            return size;
    }
    return std::nullopt;
}

// A statement handle of the connection, registered for cancelling while it lives. It is a member set up
// before the first call that can throw, so a failing statement frees its handle and leaves the connection
// free for the next.
class OdbcStatement {
public:
    // When allocation fails the constructor throws before registering, and no destructor runs, so
    // nothing is erased or freed. Registration happens only for a handle that exists.
    explicit OdbcStatement(OdbcHandles& handles) : m_handles(handles) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, handles.connection, &m_statement)))
            throw DbError(diagnostics(SQL_HANDLE_DBC, handles.connection));
        std::lock_guard lock(handles.statementsMutex);
        handles.openStatements.push_back(m_statement);
    }
    // The handle is removed under the mutex before it is freed, so interrupt, which iterates under
    // the same mutex, never cancels a freed handle.
    ~OdbcStatement() {
        {
            std::lock_guard lock(m_handles.statementsMutex);
            std::erase(m_handles.openStatements, m_statement);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
    }
    OdbcStatement(const OdbcStatement&) = delete;
    OdbcStatement& operator=(const OdbcStatement&) = delete;

    SQLHSTMT handle() const { return m_statement; }

private:
    OdbcHandles& m_handles;
    SQLHSTMT m_statement = SQL_NULL_HSTMT;
};

// How one column is read: sqlType selects the floating-point path, kind the date and binary paths,
// and guid lowercases the text.
struct OdbcColumn {
    SQLSMALLINT sqlType = 0;
    CellKind kind = CellKind::Default;
    bool guid = false;
};

class OdbcReader : public ResultReader {
public:
    // Execution happens here, so driver errors throw out of query(). m_owner is declared before
    // m_statement, so the statement exists when m_statement copies its handle.
    OdbcReader(OdbcHandles& handles, const std::string& sql, const std::vector<std::string>& parameters,
               std::optional<std::chrono::seconds> timeout)
        : m_owner(handles), m_statement(m_owner.handle()) {
        // No timeout becomes 0, which ODBC treats as no query time limit.
        SQLULEN seconds = timeout ? static_cast<SQLULEN>(timeout->count()) : 0;
        SQLSetStmtAttr(m_statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(seconds), 0);
        m_parameterTexts.reserve(parameters.size());
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            m_parameterTexts.push_back(wide(parameters[i]));
            // Length in bytes without the terminator: "ab" has 3 elements, giving (3 - 1) * 2 = 4.
            m_parameterLengths.push_back(
                static_cast<SQLLEN>((m_parameterTexts.back().size() - 1) * sizeof(SQLWCHAR)));
        }
        // Binding runs as a second loop, once both vectors are complete: SQLBindParameter keeps
        // the text and length addresses until execution, and binding while m_parameterLengths
        // still grew could leave it pointing at freed storage.
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            // Declared size in characters, never below 1, so an empty parameter (one element,
            // length 0) still binds a valid SQL_WVARCHAR.
            SQLULEN columnSize = std::max<SQLULEN>(1, m_parameterTexts[i].size() - 1);
            checkStatement(SQLBindParameter(
                m_statement, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                columnSize, 0, m_parameterTexts[i].data(), m_parameterLengths[i], &m_parameterLengths[i]));
        }
        std::vector<SQLWCHAR> text = wide(sql);
        // SQL_NTS works because wide appended a terminator.
        SQLRETURN result = SQLExecDirectW(m_statement, text.data(), SQL_NTS);
        // SQL_NO_DATA only says that the first statement (an UPDATE that changed no row) has nothing to
        // read: later statements of the batch still have their results and errors.
        if (result == SQL_NO_DATA) {
            positionOnResultWithColumns(true);
            return;
        }
        checkStatement(result);
        // false: the first result is already current after SQLExecDirectW, so it is inspected
        // before moving on.
        positionOnResultWithColumns(false);
    }

    // Also false once the batch is exhausted, because positionOnResultWithColumns clears the
    // columns before it reports the end.
    bool hasColumns() const override { return !m_columns.empty(); }
    const std::vector<ColumnSchema>& columns() const override { return m_schema; }

    bool nextRow() override {
        // An exhausted batch or a result without columns answers false without calling the driver.
        if (m_columns.empty())
            return false;
        SQLRETURN result = SQLFetch(m_statement);
        if (result == SQL_NO_DATA)
            return false;
        checkStatement(result);
        return true;
    }

    void readRow(std::vector<CellValue>& cells) override {
        cells.clear();
        // Columns are read in ascending order, which ODBC requires of SQLGetData on most drivers.
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            cells.push_back(readCell(static_cast<SQLUSMALLINT>(i + 1), m_columns[i]));
    }

    bool nextResult() override { return positionOnResultWithColumns(true); }

private:
    void check(SQLRETURN result, SQLSMALLINT handleType, SQLHANDLE handle) {
        if (!SQL_SUCCEEDED(result))
            throw DbError(diagnostics(handleType, handle));
    }
    void checkStatement(SQLRETURN result) { check(result, SQL_HANDLE_STMT, m_statement); }

    // Results without columns (row counts of statements that change data) are passed over, as readers of
    // the platform do; false when the batch has no further result with columns.
    bool positionOnResultWithColumns(bool moveFirst) {
        // Cleared first, so a false return leaves no columns of an earlier result behind.
        m_columns.clear();
        m_schema.clear();
        if (moveFirst && !moreResults())
            return false;
        while (true) {
            SQLSMALLINT count = 0;
            checkStatement(SQLNumResultCols(m_statement, &count));
            if (count > 0) {
                describeColumns(count);
                return true;
            }
            if (!moreResults())
                return false;
        }
    }

    bool moreResults() {
        // Latched after SQL_NO_DATA, so SQLMoreResults is never called again on a finished batch.
        // An error of a later statement in the batch throws from checkStatement here.
        if (m_finished)
            return false;
        SQLRETURN result = SQLMoreResults(m_statement);
        if (result == SQL_NO_DATA) {
            m_finished = true;
            return false;
        }
        checkStatement(result);
        return true;
    }

    std::string textAttribute(SQLUSMALLINT column, SQLUSMALLINT field) {
        SQLWCHAR text[512];
        SQLSMALLINT length = 0;
        // The buffer size is passed in bytes, and length comes back in bytes. A failing call
        // leaves length 0 and yields an empty string; a truncated name is clamped to the 511
        // characters held.
        SQLColAttributeW(m_statement, column, field, text, sizeof text, &length, nullptr);
        std::size_t characters =
            std::min<std::size_t>(static_cast<std::size_t>(length) / sizeof(SQLWCHAR), 511);
        return narrow(text, characters);
    }

    SQLLEN numberAttribute(SQLUSMALLINT column, SQLUSMALLINT field) {
        SQLLEN value = 0;
        // The numeric attribute arrives through the last argument; a failing call leaves 0.
        SQLColAttributeW(m_statement, column, field, nullptr, 0, nullptr, &value);
        return value;
    }

    // The driver names the small variants by their large kin; their precision tells them apart.
    std::string typeNameOf(SQLUSMALLINT column) {
        std::string typeName = textAttribute(column, SQL_DESC_TYPE_NAME);
        SQLLEN precision = numberAttribute(column, SQL_DESC_PRECISION);
        // These names feed fixedColumnSize, so a smallmoney column reports size "4" instead of
        // money's "8".
        if (equalsIgnoreCase(typeName, "money") && precision == kSmallMoneyPrecision)
            return "smallmoney";
        if (equalsIgnoreCase(typeName, "datetime") && precision == 0)
            return "smalldatetime";
        return typeName;
    }

    void describeColumns(SQLSMALLINT count) {
        for (SQLUSMALLINT i = 1; i <= count; ++i) {
            std::string typeName = typeNameOf(i);
            OdbcColumn column;
            column.sqlType = static_cast<SQLSMALLINT>(numberAttribute(i, SQL_DESC_CONCISE_TYPE));
            column.guid = isGuidType(typeName);
            switch (column.sqlType) {
            case SQL_BIT:
                column.kind = CellKind::Bool;
                break;
            case SQL_TYPE_TIMESTAMP:
                column.kind = CellKind::DateTime;
                break;
            case SQL_TYPE_DATE:
                column.kind = CellKind::Date;
                break;
            case SQL_BINARY:
            case SQL_VARBINARY:
            case SQL_LONGVARBINARY:
                // Binary columns whose type name is timestamp are row versions; every other
                // concise type keeps CellKind::Default and is read as text.
                column.kind =
                    equalsIgnoreCase(typeName, "timestamp") ? CellKind::RowVersion : CellKind::Binary;
                break;
            default:
                break;
            }
            SQLLEN length = numberAttribute(i, SQL_DESC_LENGTH);
            // The fixed table wins; otherwise the driver's length is used, and a length of 0 or
            // less, or of 1073741823 or more, is reported as "2147483647". A length of 50 gives
            // "50".
            std::string size = fixedColumnSize(typeName).value_or(
                length <= 0 || length >= 1073741823 ? std::string("2147483647") : std::to_string(length));
            m_schema.push_back({textAttribute(i, SQL_DESC_NAME), typeName, size});
            m_columns.push_back(column);
        }
    }

    // The shortest text that reads back as the same value.
    template <typename Number> std::optional<std::string> readNumber(SQLUSMALLINT column, SQLSMALLINT type) {
        Number value{};
        SQLLEN indicator = 0;
        checkStatement(SQLGetData(m_statement, column, type, &value, sizeof value, &indicator));
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        char text[64];
        auto end = std::to_chars(text, text + sizeof text, value).ptr;
        return std::string(text, end);
    }

    CellValue readCell(SQLUSMALLINT column, const OdbcColumn& info) {
        SQLLEN indicator = 0;
        // Floating-point columns are checked before kind, whatever kind they were given.
        if (info.sqlType == SQL_REAL || info.sqlType == SQL_FLOAT || info.sqlType == SQL_DOUBLE) {
            auto text = info.sqlType == SQL_REAL ? readNumber<float>(column, SQL_C_FLOAT)
                                                 : readNumber<double>(column, SQL_C_DOUBLE);
            return text ? CellValue{false, info.kind, std::move(*text)} : CellValue{true, info.kind, {}};
        }
        switch (info.kind) {
        case CellKind::DateTime: {
            SQL_TIMESTAMP_STRUCT value{};
            checkStatement(
                SQLGetData(m_statement, column, SQL_C_TYPE_TIMESTAMP, &value, sizeof value, &indicator));
            if (indicator == SQL_NULL_DATA)
                return {true, info.kind, {}};
            char text[64];
            // fraction is in nanoseconds, so dividing by 1,000,000 gives milliseconds: 123456789
            // becomes ".123".
            std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u.%03u", value.year, value.month,
                          value.day, value.hour, value.minute, value.second,
                          static_cast<unsigned>(value.fraction / 1000000));
            return {false, info.kind, text};
        }
        case CellKind::Date: {
            SQL_DATE_STRUCT value{};
            checkStatement(
                SQLGetData(m_statement, column, SQL_C_TYPE_DATE, &value, sizeof value, &indicator));
            if (indicator == SQL_NULL_DATA)
                return {true, info.kind, {}};
            char text[32];
            std::snprintf(text, sizeof text, "%04d-%02u-%02u", value.year, value.month, value.day);
            return {false, info.kind, text};
        }
        case CellKind::RowVersion:
        case CellKind::Binary: {
            // Only the first 8 bytes are fetched; a longer value comes back as
            // SQL_SUCCESS_WITH_INFO, which counts as succeeded. The bytes are packed most
            // significant first, so 00 00 00 00 00 00 07 D1 gives "2001".
            unsigned char bytes[8] = {};
            SQLRETURN result = SQLGetData(m_statement, column, SQL_C_BINARY, bytes, sizeof bytes, &indicator);
            if (!SQL_SUCCEEDED(result))
                checkStatement(result);
            if (indicator == SQL_NULL_DATA)
                return {true, info.kind, {}};
            unsigned long long number = 0;
            for (unsigned char byte : bytes)
                number = (number << 8) | byte;
            return {false, info.kind, std::to_string(number)};
        }
        default:
            break;
        }
        std::optional<std::string> text = readText(column);
        if (!text)
            return {true, info.kind, {}};
        if (info.guid)
            return {false, info.kind, toLowerAscii(*text)};
        return {false, info.kind, std::move(*text)};
    }

    std::optional<std::string> readText(SQLUSMALLINT column) {
        // The pieces are joined before decoding: a piece may end inside a surrogate pair.
        std::string utf16;
        SQLWCHAR buffer[4096];
        // Each full piece returns SQL_SUCCESS_WITH_INFO and the last returns SQL_SUCCESS;
        // SQL_NO_DATA ends the loop when nothing remains to read.
        while (true) {
            SQLLEN indicator = 0;
            SQLRETURN result =
                SQLGetData(m_statement, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
            if (result == SQL_NO_DATA)
                break;
            checkStatement(result);
            if (indicator == SQL_NULL_DATA)
                return std::nullopt;
            // The driver ends each piece with a terminator, so a full piece holds 8190 bytes.
            // indicator gives the bytes still to come, or SQL_NO_TOTAL: with 10000 remaining, 8190
            // are appended, then the last piece's 1810.
            std::size_t available = sizeof buffer - sizeof(SQLWCHAR);
            std::size_t bytes = indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) > available
                                    ? available
                                    : static_cast<std::size_t>(indicator);
            utf16.append(reinterpret_cast<const char*>(buffer), bytes);
            if (result == SQL_SUCCESS)
                break;
        }
        return utf16leToUtf8(utf16);
    }

    // Declared first so it is constructed before m_statement takes its handle.
    OdbcStatement m_owner;
    SQLHSTMT m_statement;
    std::vector<std::vector<SQLWCHAR>> m_parameterTexts;
    std::vector<SQLLEN> m_parameterLengths;
    std::vector<OdbcColumn> m_columns;
    std::vector<ColumnSchema> m_schema;
    bool m_finished = false;
};

} // namespace

std::string serverMessageOf(std::string_view diagnostic) {
    std::string_view text = diagnostic;
    // Strips bracketed tags repeatedly from the front and stops at a '[' with no closing bracket:
    // "[a][b] Login failed." becomes "Login failed." after the trim.
    while (!text.empty() && text.front() == '[') {
        std::size_t close = text.find(']');
        if (close == std::string_view::npos)
            break;
        text.remove_prefix(close + 1);
    }
    return trim(text);
}

// When a later step throws, the already constructed m_handles frees what was allocated, and
// connected is still false, so no disconnect is attempted.
OdbcConnection::OdbcConnection(const OdbcConnectionSettings& settings)
    : m_handles(std::make_unique<OdbcHandles>()) {
    OdbcHandles& handles = *m_handles;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handles.environment)))
        throw Error("Could not initialise ODBC");
    // ODBC requires the version attribute on the environment before a connection handle is
    // allocated from it.
    SQLSetEnvAttr(handles.environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, handles.environment, &handles.connection)))
        throw Error("Could not initialise ODBC");
    // Both bound the login: the first the whole of it, the second each wait for the server's answer, so a
    // server that accepts the connection and never answers is given up on as well.
    auto seconds = reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(settings.loginTimeoutSeconds));
    SQLSetConnectAttr(handles.connection, SQL_ATTR_LOGIN_TIMEOUT, seconds, 0);
    SQLSetConnectAttr(handles.connection, SQL_ATTR_CONNECTION_TIMEOUT, seconds, 0);
    std::vector<SQLWCHAR> text = wide(settings.connectionString);
    // SQL_DRIVER_NOPROMPT makes an incomplete connection string fail instead of asking for the
    // missing values.
    SQLRETURN result = SQLDriverConnectW(handles.connection, nullptr, text.data(), SQL_NTS, nullptr, 0,
                                         nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(result))
        throw Error(diagnostics(SQL_HANDLE_DBC, handles.connection));
    handles.connected = true;
}

// Runs only for a connection that was opened, since a failed constructor never reaches it. Only
// DbError from the rollback is swallowed.
OdbcConnection::~OdbcConnection() {
    // A request never leaves a transaction open behind it, whatever its statements began.
    try {
        execute("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION", {}, kRollbackTimeout);
    } catch (const DbError&) {
    }
}

std::string OdbcConnection::serverVersion() {
    SQLWCHAR text[128];
    SQLSMALLINT length = 0;
    // A failing call leaves length 0 and yields an empty string; the result is clamped to the
    // buffer when truncated.
    SQLGetInfoW(m_handles->connection, SQL_DBMS_VER, text, sizeof text, &length);
    return narrow(text, std::min<std::size_t>(static_cast<std::size_t>(length) / sizeof(SQLWCHAR), 127));
}

std::string OdbcConnection::databaseName() {
    SQLWCHAR text[256];
    SQLSMALLINT length = 0;
    // Same handling as serverVersion, with room for 255 characters.
    SQLGetInfoW(m_handles->connection, SQL_DATABASE_NAME, text, sizeof text, &length);
    return narrow(text, std::min<std::size_t>(static_cast<std::size_t>(length) / sizeof(SQLWCHAR), 255));
}

std::unique_ptr<ResultReader> OdbcConnection::query(const std::string& sql,
                                                    const std::vector<std::string>& parameters,
                                                    std::optional<std::chrono::seconds> timeout) {
    return std::make_unique<OdbcReader>(*m_handles, sql, parameters, timeout);
}

void OdbcConnection::execute(const std::string& sql, const std::vector<std::string>& parameters,
                             std::optional<std::chrono::seconds> timeout) {
    // Draining every result makes errors of later statements in the batch throw here. The
    // statement handle is freed when the reader leaves scope.
    auto reader = query(sql, parameters, timeout);
    while (reader->nextResult()) {
    }
}

// Meant for another thread: each registered statement is cancelled under the mutex, so none can be
// freed during the loop, and the call running on a cancelled statement fails and throws DbError in
// its own thread.
void OdbcConnection::interrupt() {
    std::lock_guard lock(m_handles->statementsMutex);
    for (SQLHSTMT statement : m_handles->openStatements)
        SQLCancel(statement);
}

} // namespace tessix
