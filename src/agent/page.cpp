/*
 * Runs one request to a page. run writes the version section, authenticates against the agent
 * folder's credentials file and answers the modes that need no connection. It then opens the
 * connection, links the connection's interrupt to cancellation, writes the standard header and
 * dispatches the mode. Each error reply goes through finalizeX2, which unwinds to run, so no code
 * after a failed check executes. The statement helpers check for cancellation before each
 * statement and turn database errors into the statement's error reply, except getSqlExc, which
 * raises them. Scripts are cut at "--new command" markers, and each piece runs as SQL or as a
 * "tessix" command.
 */
#include "agent/page.h"

#include "agent/constant_time.h"
#include "agent/modes.h"
#include "agent/shared_routines.h"
#include "agent/table_commands.h"
#include "protocol/reply_framing.h"
#include "protocol/result_set_writer.h"
#include "util/date_time.h"
#include "util/strings.h"

#include <algorithm>
#include <set>

namespace tessix {

std::string localTimestamp() {
    return formatDateTime(nowLocal(), "yyyy-mm-dd hh:nn:ss.zzz");
}

// kind, config, fields and cancellation are held by reference and must outlive the Page; root is
// copied.
Page::Page(const PageKind& kind, const std::filesystem::path& root, const WebConfig& config,
           const RequestFields& fields, RequestCancellation& cancellation)
    : m_kind(kind), m_root(root), m_config(config), m_fields(fields), m_cancellation(cancellation) {}

std::string Page::run() {
    try {
        m_buffer.writeX(versionSection(m_kind.versionLine));
        // Runs before the mode is read, so every mode, "test_http" included, needs valid
        // credentials.
        authenticate();

        std::string mode = m_fields.decrypted("mode");
        // knownMode stays empty for any name outside the protocol.
        if (isProtocolMode(mode))
            m_knownMode = mode;
        // On the main page "test_http" ends here without connecting; on the compact page it goes
        // on and opens the connection.
        if (mode == "test_http" && !m_kind.compact)
            m_buffer.finalizeX();
        if (mode == "get_connectionstrings") {
            runMode(*this, mode);
            m_buffer.finalizeX();
        }

        // Compared raw, not decrypted; a missing field also gets the error.
        if (m_fields.raw("connection_method").value_or("") != "1")
            m_buffer.finalizeX2("error: unknown connection method");
        std::string connectionString = m_fields.decrypted("connection_string");
        // For example "demo.db" becomes "Data Source=demo.db"; a string that already contains
        // "Data Source=" anywhere is left as it is.
        if (m_kind.compact && !contains(connectionString, "Data Source="))
            connectionString = "Data Source=" + connectionString;
        openConnection(connectionString);
        // A raw pointer is enough because the subscription is destroyed before the connection it
        // points to.
        DbConnection* connection = m_connection.get();
        m_interruptOnCancel = m_cancellation.onCancel([connection] { connection->interrupt(); });

        writeStandardHeader();
        runMode(*this, mode);
        m_buffer.finalizeX();
    } catch (const ReplyFinished&) {
    }
    return m_buffer.takeText();
}

void Page::openConnection(const std::string& connectionString) {
    try {
        // Only DataSourceError becomes an error reply; any other failure while opening leaves run
        // as an exception.
        m_connection = m_kind.open(connectionString, m_root, m_config, m_cancellation);
    } catch (const DataSourceError& error) {
        m_buffer.finalizeX2("error: " + std::string(error.what()));
    }
}

void Page::authenticate() {
    if (!m_fields.has("username") || !m_fields.has("password"))
        m_buffer.finalizeX2("error: Please supply login information");
    std::string user = m_fields.decrypted("username");
    // The dereference is valid because has("password") was checked above. The password is compared
    // raw, while the username is decrypted.
    std::string password = *m_fields.raw("password");

    std::string credentials = FRead1(m_root, "tessix.ini");
    // tessix.config is read only when tessix.ini gives nothing but whitespace.
    if (trim(credentials).empty())
        credentials = FRead1(m_root, "tessix.config");
    if (trim(credentials).empty())
        m_buffer.finalizeX2("error: This tessix service has not been assigned a password yet");

    std::vector<std::string> lines = splitTrimmedLines(credentials);
    // The compact page uses the fixed account name and reads no [tessix_username] section.
    std::string accountName = std::string(kCompactAccountName);
    if (!m_kind.compact) {
        accountName = getIniSectionStr("[tessix_username]", lines);
        if (accountName.empty())
            m_buffer.finalizeX2("error: Could not read tessix username");
    }
    std::string storedPassword = getIniSectionStr("[tessix_password]", lines);
    if (storedPassword.empty())
        m_buffer.finalizeX2("error: Could not read tessix password");

    // Both comparisons always run, and the password one takes the same time wherever the texts differ.
    bool userMatches = user == accountName;
    bool passwordMatches = constantTimeEquals(password, storedPassword);
    if (userMatches && passwordMatches)
        return;
    if (m_kind.compact)
        m_buffer.finalizeX2("error: Tessix authentication failed.");
    m_buffer.finalizeX2("error: Tessix authentication failed for user: " + user);
}

void Page::stopWhenCancelled() {
    // An interrupt only stops the statement that runs; the next one of a script must not start.
    if (m_cancellation.cancelled())
        m_buffer.finalizeX2("error: the request was cancelled");
}

void Page::writeStandardHeader() {
    m_buffer.writeX(
        standardHeaderRest(m_connection->serverVersion(), localTimestamp(), m_connection->databaseName()));
}

// No return follows the catch because finalizeX2 does not come back.
std::unique_ptr<ResultReader> Page::getSql(const std::string& sql,
                                           const std::vector<std::string>& parameters) {
    stopWhenCancelled();
    try {
        return m_connection->query(sql, parameters, kNoTimeout);
    } catch (const DbError& error) {
        m_buffer.finalizeX2(statementErrorReply(error.what(), sql));
    }
}

// A cancel still ends the request here; only database errors reach the caller.
std::unique_ptr<ResultReader> Page::getSqlExc(const std::string& sql,
                                              const std::vector<std::string>& parameters) {
    stopWhenCancelled();
    return m_connection->query(sql, parameters, kDefaultCommandTimeout);
}

void Page::ExecSql(const std::string& sql, const std::vector<std::string>& parameters) {
    stopWhenCancelled();
    try {
        m_connection->execute(sql, parameters, kDefaultCommandTimeout);
    } catch (const DbError& error) {
        m_buffer.finalizeX2(statementErrorReply(error.what(), sql));
    }
}

namespace {

// Gives nothing when there are no columns, no row, or the first cell is NULL. Only the first row
// is read.
std::optional<CellValue> firstValue(ResultReader& reader) {
    if (!reader.hasColumns() || reader.columns().empty() || !reader.nextRow())
        return std::nullopt;
    std::vector<CellValue> cells;
    reader.readRow(cells);
    if (cells.empty() || cells[0].isNull)
        return std::nullopt;
    return cells[0];
}

} // namespace

std::string Page::getSqlValueStr(const std::string& sql, const std::vector<std::string>& parameters) {
    auto reader = getSql(sql, parameters);
    auto value = firstValue(*reader);
    return value ? value->text : std::string();
}

std::int64_t Page::getSqlValueInt(const std::string& sql, const std::vector<std::string>& parameters) {
    auto reader = getSql(sql, parameters);
    auto value = firstValue(*reader);
    if (!value)
        return -1;
    // -1 also when parseInt finds no integer in the text, so a stored -1 cannot be told from a
    // missing value.
    return parseInt(value->text).value_or(-1);
}

void Page::outputResultSetHtml(ResultReader& reader) {
    if (!reader.hasColumns()) {
        m_buffer.writeTable1NoHeader(kExecutedOk);
        return;
    }
    std::string table;
    HtmlTdTableWriter writer(table, nameUnnamedColumns(reader.columns()));
    std::vector<CellValue> cells;
    // The row count is checked before fetching, so with maxRows 5000 a 5001st row is never read;
    // any rows past that stay unread.
    while (writer.rowCount() < m_kind.maxRows && reader.nextRow()) {
        reader.readRow(cells);
        writer.addRow(cells);
    }
    writer.finish();
    m_buffer.writeX(table);
}

void Page::executeAndOutputResultSetHtml(const std::string& section, const std::string& sql,
                                         const std::vector<std::string>& parameters) {
    auto reader = getSql(sql, parameters);
    m_buffer.writeX(sectionAfterBlankLine(section));
    outputResultSetHtml(*reader);
}

void Page::outputAllResultSetsHtml(const std::string& sql) {
    // Removes every "all_results" in the text, not only a leading one.
    std::string statement = trim(replaceAll(sql, "all_results", ""));
    auto reader = getSql(statement);
    int number = 0;
    // do-while: the first result is written even without columns (as "[table1]" with "executed
    // ok"); sections are numbered from 1.
    do {
        m_buffer.writeX(sectionAfterBlankLine("table" + std::to_string(++number)));
        outputResultSetHtml(*reader);
    } while (reader->nextResult());
}

std::vector<std::string> splitNewCommand(const std::string& sql) {
    // Cut at the markers themselves: any character of the text, a control character included, may stand
    // in a statement.
    constexpr std::string_view marker = "--new command";
    std::vector<std::string> pieces;
    auto keep = [&pieces](std::string_view piece) {
        std::string statement = trim(piece);
        if (!statement.empty())
            pieces.push_back(std::move(statement));
    };
    std::size_t start = 0;
    // Each search starts after the previous marker. The match is case-sensitive, and text after a
    // marker on the same line stays at the head of the next piece.
    for (std::size_t at = sql.find(marker); at != std::string::npos; at = sql.find(marker, start)) {
        keep(std::string_view(sql).substr(start, at - start));
        start = at + marker.size();
        // One line break right after the marker is dropped: CRLF, or a single LF or CR.
        if (sql.compare(start, 2, "\r\n") == 0)
            start += 2;
        else if (start < sql.size() && (sql[start] == '\n' || sql[start] == '\r'))
            ++start;
    }
    // The text after the last marker; with no marker the whole text is one piece, unless it trims
    // to nothing.
    keep(std::string_view(sql).substr(start));
    return pieces;
}

void Page::execMultipleSql(const std::string& sql) {
    runPieces(splitNewCommand(sql));
}

void Page::runPieces(const std::vector<std::string>& pieces) {
    for (const std::string& piece : pieces) {
        // Pieces are already trimmed, so the prefix test looks at the true start of the statement.
        if (startsWith(piece, "tessix "))
            execTessixCommand(piece);
        else
            ExecSql(piece);
    }
}

namespace {

// True for a statement that can run inside a transaction the page opens: not a command of the protocol,
// and none that opens, ends or leaves a transaction or that a database file runs only outside one.
bool runsInsideTransaction(const std::string& statement) {
    static const std::set<std::string> outside = {"attach", "begin",   "commit",   "detach",    "end",
                                                  "pragma", "release", "rollback", "savepoint", "vacuum"};
    // The first word ends at a space, tab, CR, LF or ";" and is lowercased: "BEGIN;" gives
    // "begin", and "Commit TRANSACTION" gives "commit".
    const std::string word = toLowerAscii(statement.substr(0, statement.find_first_of(" \t\r\n;")));
    return word != "tessix" && !outside.contains(word);
}

} // namespace

void Page::execBatchInOneTransaction(const std::string& sql) {
    const std::vector<std::string> pieces = splitNewCommand(sql);
    // An empty script, a single statement or any excluded statement takes the plain path without
    // BEGIN.
    if (pieces.size() < 2 || !std::ranges::all_of(pieces, runsInsideTransaction)) {
        runPieces(pieces);
        return;
    }
    // If BEGIN fails, the request ends before any statement of the batch runs.
    ExecSql("BEGIN");
    try {
        runPieces(pieces);
    } catch (const ReplyFinished&) {
        // Statements run one by one keep what went before a failing one; so does the batch. (A failure
        // that undid the whole transaction leaves nothing to commit.)
        try {
            // COMMIT goes straight to the connection, skipping the cancel check, and its error is
            // swallowed so the reply of the failing statement stays the one sent; the throw below
            // passes that end of request on.
            m_connection->execute("COMMIT", {}, kDefaultCommandTimeout);
        } catch (const DbError&) {
        }
        throw;
    }
    // Through ExecSql, so a cancel that arrives after the last statement ends the request before
    // COMMIT runs.
    ExecSql("COMMIT");
}

CommandStatement parseCommandStatement(const std::string& statement) {
    std::string rest = trim(statement);
    std::size_t blank = rest.find(' ');
    // Drops the first word (normally "tessix"); text without a blank leaves nothing, which gives
    // an empty word.
    rest = blank == std::string::npos ? std::string() : trim(rest.substr(blank + 1));

    CommandStatement command;
    // Only a space separates the word from its parameters. "tessix scan_rows" gives the word with
    // no parameters, and "tessix rename_table a | b" gives parameters from "a" and "b".
    blank = rest.find(' ');
    if (blank == std::string::npos) {
        command.word = rest;
        return command;
    }
    command.word = rest.substr(0, blank);
    for (const std::string& parameter : split(trim(rest.substr(blank + 1)), '|'))
        command.parameters.push_back(stripObject(trim(parameter)));
    return command;
}

void Page::execTessixCommand(const std::string& statement) {
    CommandStatement command = parseCommandStatement(statement);
    // The catalog comes first, then the table alterations; the first that returns true has run the
    // command.
    if (m_kind.catalog->runCommand(*this, command.word, command.parameters))
        return;
    if (runTableCommand(*this, m_kind.catalog->tableAlterations(), command.word, command.parameters))
        return;
    // A word outside the protocol is ignored and the request goes on.
    if (isProtocolCommand(command.word))
        m_buffer.finalizeX2(notAvailableReply("command", command.word));
}

} // namespace tessix
