#include "agent/page.h"

#include "agent/constant_time.h"
#include "agent/modes.h"
#include "agent/shared_routines.h"
#include "protocol/reply_framing.h"
#include "protocol/result_set_writer.h"
#include "util/date_time.h"
#include "util/strings.h"

namespace tessix {

std::string localTimestamp() {
    return formatDateTime(nowLocal(), "yyyy-mm-dd hh:nn:ss.zzz");
}

Page::Page(const PageKind& kind, const std::filesystem::path& root, const WebConfig& config,
           const RequestFields& fields, RequestCancellation& cancellation)
    : m_kind(kind), m_root(root), m_config(config), m_fields(fields), m_cancellation(cancellation) {}

std::string Page::run() {
    try {
        m_buffer.WriteX(versionSection(m_kind.versionLine));
        authenticate();

        std::string mode = m_fields.decrypted("mode");
        if (isProtocolMode(mode))
            m_knownMode = mode;
        if (mode == "test_http" && !m_kind.compact)
            m_buffer.FinalizeX();
        if (mode == "get_connectionstrings") {
            runMode(*this, mode);
            m_buffer.FinalizeX();
        }

        if (m_fields.raw("connection_method").value_or("") != "1")
            m_buffer.FinalizeX2("error: unknown connection method");
        std::string connectionString = m_fields.decrypted("connection_string");
        if (m_kind.compact && !contains(connectionString, "Data Source="))
            connectionString = "Data Source=" + connectionString;
        openConnection(connectionString);
        DbConnection* connection = m_connection.get();
        m_interruptOnCancel = m_cancellation.onCancel([connection] { connection->interrupt(); });

        writeStandardHeader();
        runMode(*this, mode);
        m_buffer.FinalizeX();
    } catch (const ReplyFinished&) {
    }
    return m_buffer.text();
}

void Page::openConnection(const std::string& connectionString) {
    try {
        m_connection = m_kind.open(connectionString, m_root, m_config, m_cancellation);
    } catch (const DataSourceError& error) {
        m_buffer.FinalizeX2("error: " + std::string(error.what()));
    }
}

void Page::authenticate() {
    if (!m_fields.has("username") || !m_fields.has("password"))
        m_buffer.FinalizeX2("error: Please supply login information");
    std::string user = m_fields.decrypted("username");
    std::string password = *m_fields.raw("password");

    std::string credentials = FRead1(m_root, "tessix.ini");
    if (trim(credentials).empty())
        credentials = FRead1(m_root, "tessix.config");
    if (trim(credentials).empty())
        m_buffer.FinalizeX2("error: This tessix service has not been assigned a password yet");

    std::vector<std::string> lines = SplitLines(credentials);
    std::string accountName = std::string(kCompactAccountName);
    if (!m_kind.compact) {
        accountName = GetIniSectionStr("[tessix_username]", lines);
        if (accountName.empty())
            m_buffer.FinalizeX2("error: Could not read tessix username");
    }
    std::string storedPassword = GetIniSectionStr("[tessix_password]", lines);
    if (storedPassword.empty())
        m_buffer.FinalizeX2("error: Could not read tessix password");

    // Both comparisons always run, and the password one takes the same time wherever the texts differ.
    bool userMatches = user == accountName;
    bool passwordMatches = constantTimeEquals(password, storedPassword);
    if (userMatches && passwordMatches)
        return;
    if (m_kind.compact)
        m_buffer.FinalizeX2("error: Tessix authentication failed.");
    m_buffer.FinalizeX2("error: Tessix authentication failed for user: " + user);
}

void Page::stopWhenCancelled() {
    // An interrupt only stops the statement that runs; the next one of a script must not start.
    if (m_cancellation.cancelled())
        m_buffer.FinalizeX2("error: the request was cancelled");
}

void Page::writeStandardHeader() {
    m_buffer.WriteX(
        standardHeaderRest(m_connection->serverVersion(), localTimestamp(), m_connection->databaseName()));
}

std::unique_ptr<ResultReader> Page::GetSql(const std::string& sql,
                                           const std::vector<std::string>& parameters) {
    stopWhenCancelled();
    try {
        return m_connection->query(sql, parameters, kNoTimeout);
    } catch (const DbError& error) {
        m_buffer.FinalizeX2(statementErrorReply(error.what(), sql));
    }
}

std::unique_ptr<ResultReader> Page::GetSqlExc(const std::string& sql,
                                              const std::vector<std::string>& parameters) {
    stopWhenCancelled();
    return m_connection->query(sql, parameters, kDefaultCommandTimeout);
}

void Page::ExecSql(const std::string& sql, const std::vector<std::string>& parameters) {
    stopWhenCancelled();
    try {
        m_connection->execute(sql, parameters, kDefaultCommandTimeout);
    } catch (const DbError& error) {
        m_buffer.FinalizeX2(statementErrorReply(error.what(), sql));
    }
}

namespace {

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

std::string Page::GetSqlValueStr(const std::string& sql, const std::vector<std::string>& parameters) {
    auto reader = GetSql(sql, parameters);
    auto value = firstValue(*reader);
    return value ? value->text : std::string();
}

std::int64_t Page::GetSqlValueInt(const std::string& sql, const std::vector<std::string>& parameters) {
    auto reader = GetSql(sql, parameters);
    auto value = firstValue(*reader);
    if (!value)
        return -1;
    return parseInt(value->text).value_or(-1);
}

void Page::OutputResultSetHtml(ResultReader& reader) {
    if (!reader.hasColumns()) {
        m_buffer.WriteTable1NoHeader(kExecutedOk);
        return;
    }
    std::string table;
    HtmlTdTableWriter writer(table, nameUnnamedColumns(reader.columns()));
    std::vector<CellValue> cells;
    while (writer.rowCount() < m_kind.maxRows && reader.nextRow()) {
        reader.readRow(cells);
        writer.addRow(cells);
    }
    writer.finish();
    m_buffer.WriteX(table);
}

void Page::ExecuteAndOutputResultSetHtml(const std::string& section, const std::string& sql,
                                         const std::vector<std::string>& parameters) {
    auto reader = GetSql(sql, parameters);
    m_buffer.WriteX(sectionAfterBlankLine(section));
    OutputResultSetHtml(*reader);
}

void Page::OuputAllResultSetsHtml(const std::string& sql) {
    std::string statement = trim(replaceAll(sql, "all_results", ""));
    auto reader = GetSql(statement);
    int number = 0;
    do {
        m_buffer.WriteX(sectionAfterBlankLine("table" + std::to_string(++number)));
        OutputResultSetHtml(*reader);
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
    for (std::size_t at = sql.find(marker); at != std::string::npos; at = sql.find(marker, start)) {
        keep(std::string_view(sql).substr(start, at - start));
        start = at + marker.size();
        if (sql.compare(start, 2, "\r\n") == 0)
            start += 2;
        else if (start < sql.size() && (sql[start] == '\n' || sql[start] == '\r'))
            ++start;
    }
    keep(std::string_view(sql).substr(start));
    return pieces;
}

void Page::ExecMultipleSql(const std::string& sql) {
    for (const std::string& piece : splitNewCommand(sql)) {
        if (startsWith(piece, "tessix "))
            ExecTessixCommand(piece);
        else
            ExecSql(piece);
    }
}

CommandStatement parseCommandStatement(const std::string& statement) {
    std::string rest = trim(statement);
    std::size_t blank = rest.find(' ');
    rest = blank == std::string::npos ? std::string() : trim(rest.substr(blank + 1));

    CommandStatement command;
    blank = rest.find(' ');
    if (blank == std::string::npos) {
        command.word = rest;
        return command;
    }
    command.word = rest.substr(0, blank);
    for (const std::string& parameter : split(trim(rest.substr(blank + 1)), '|'))
        command.parameters.push_back(StripObject(trim(parameter)));
    return command;
}

void Page::ExecTessixCommand(const std::string& statement) {
    CommandStatement command = parseCommandStatement(statement);
    if (m_kind.catalog->runCommand(*this, command.word, command.parameters))
        return;
    if (isProtocolCommand(command.word))
        m_buffer.FinalizeX2(notAvailableReply("command", command.word));
}

} // namespace tessix
