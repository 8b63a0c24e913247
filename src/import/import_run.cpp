#include "import/import_run.h"

#include "import/access_file.h"
#include "import/destination_copy.h"
#include "import/destination_rules.h"
#include "import/each_box_once.h"
#include "import/sql_names.h"
#include "table/client_table.h"
#include "util/error.h"
#include "util/strings.h"
#include "util/text_file_lines.h"

#include <filesystem>
#include <future>
#include <memory>
#include <span>
#include <system_error>

namespace tessix {

namespace {

// A table's block of a backup volume or WXT file: its schema line and rows, the comment lines dropped.
void loadVolumeTable(ClientTable& source, const ImportRequest& request, const VolumeSectionReader& read) {
    if (!read)
        throw Error("Volume sources cannot be read here");
    loadVolumeSource(source, request.fileName, request.sourceTable, read);
}

// A source read whole: an Access table, a volume's table, an XML data packet, or a TSV file that is
// converted from fixed width (the conversion looks at the whole file).
Table readWholeSource(const ImportRequest& request, Reporter& reporter, const VolumeSectionReader& volume) {
    if (request.kind == ImportSourceKind::Access)
        return AccessFile(request.fileName).readTable(request.sourceTable);
    ClientTable source(reporter);
    if (request.kind == ImportSourceKind::Volume)
        loadVolumeTable(source, request, volume);
    else if (request.kind == ImportSourceKind::Xml)
        loadXmlSource(source, request.fileName);
    else
        loadTsvSource(source, request.fileName, request.tsv, false);
    return source.table();
}

std::uint64_t fileSize(const std::string& fileName) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(fileName, error);
    return error ? 0 : size;
}

class Run {
public:
    Run(ImportRequest& request, const DestinationReader& openDestination, BatchExecutor& executor,
        Reporter& reporter, const ImportRunSettings& settings)
        : m_request(request), m_openDestination(openDestination), m_executor(executor), m_boxes(reporter),
          m_settings(settings), m_buffer(m_boxes) {}

    ImportOutcome run() {
        const bool read = m_request.kind == ImportSourceKind::Tsv && !m_request.tsv.convertFixedWidth
                              ? readTsvPieces()
                              : readWhole();
        if (read && destinationOpen() && !m_pending.empty())
            sendPending();
        // A batch sent before the run stopped still counts (and fails before what stopped it).
        land();
        return std::move(m_outcome);
    }

private:
    // Each function that reads the source returns false once the run stopped.
    bool readWhole() {
        const Table source = readWholeSource(m_request, m_boxes, m_settings.volumeSection);
        if (readFailed())
            return false;
        m_progress.totalRows = source.rowCount();
        return importPiece(source);
    }

    bool readTsvPieces() {
        TextFileLines reader(m_request.fileName, m_settings.readSize);
        m_progress.totalBytes = fileSize(m_request.fileName);
        ClientTable piece(m_boxes);
        std::string schemaLine;
        bool first = true;
        for (std::vector<std::string> lines = reader.next(); !lines.empty(); lines = reader.next()) {
            for (const std::string& line : lines)
                m_progress.bytes += line.size() + 2;
            if (first)
                schemaLine = takeTsvSchemaLine(lines, m_request.tsv);
            first = false;
            if (lines.empty())
                continue;
            lines.insert(lines.begin(), schemaLine);
            piece.setDateFormat(m_request.tsv.dateFormat);
            piece.loadFromSlTsvViaXml(lines);
            lines = {};
            if (readFailed() || !importPiece(piece.table()))
                return false;
        }
        return true;
    }

    // Opens the destination once the source could be read; false (with the outcome set) when it cannot.
    bool destinationOpen() {
        if (m_destinationOpen)
            return true;
        std::optional<ImportDestination> destination = m_openDestination();
        if (!destination) {
            m_outcome.status = ImportStatus::Failed;
            return false;
        }
        m_target = std::move(destination->target);
        m_buffer.loadTable(std::move(destination->columns));
        m_insertHead = insertHeadOfColumns(m_target, m_buffer.table().columns());
        m_destinationOpen = true;
        return true;
    }

    // True (with the outcome set) when the reader showed an error box.
    bool readFailed() {
        if (m_boxes.lastError().empty())
            return false;
        // The count takes the batch still on its way; one that fails stops the run first.
        if (!land())
            return true;
        stop(ImportStatus::Failed, "Import stopped: " + std::to_string(m_outcome.rows) + " rows imported");
        return true;
    }

    // Copies the piece into the buffer and sends its statements as the batches fill; false once the run
    // stopped.
    bool importPiece(const Table& piece) {
        if (!destinationOpen())
            return false;
        if (m_request.mapping.empty())
            m_request.mapping.autoMap(columnNames(piece), columnNames(m_buffer.table()));
        const size_t copied = copyToDestination(piece, m_buffer, m_request.mapping, m_boxes, {},
                                                m_outcome.rows + m_pending.size() + 1);
        if (copied == 0 && piece.rowCount() > 0) {
            m_outcome.status = ImportStatus::Failed;
            return false;
        }
        const std::vector<Column>& columns = m_buffer.table().columns();
        for (const Row& row : m_buffer.table().rows()) {
            m_pending.push_back(m_request.update ? updateStatementOfRow(m_target, columns, row.values)
                                                 : literalsOfRow(columns, row.values, m_insertHead.columns,
                                                                 m_target.dialect));
            if (m_pending.size() == m_settings.rowsPerBatch && !sendPending())
                return false;
        }
        return true;
    }

    // The statements of rows: updates one by one; inserts of `perStatement` rows each ("insert into [t]
    // ([a], [b]) values (...), (...)": a database parses and plans one statement for them all), a single
    // row's insert as the edits of a table make it ("... select ...").
    std::vector<std::string> statementsOf(std::span<const std::string> rows, size_t perStatement) const {
        if (m_request.update)
            return {rows.begin(), rows.end()};
        std::vector<std::string> statements;
        for (size_t start = 0; start < rows.size(); start += perStatement) {
            const size_t end = std::min(rows.size(), start + perStatement);
            std::string statement = m_insertHead.text;
            if (end - start == 1)
                statement.append(" select ").append(rows[start]);
            else
                for (size_t i = start; i < end; ++i)
                    statement.append(i == start ? " values (" : ", (").append(rows[i]).append(")");
            statements.push_back(std::move(statement));
        }
        return statements;
    }

    bool identityInsert() const {
        return m_request.identityInsert && !m_request.update && m_target.dialect == SqlDialect::SqlServer;
    }

    std::string batchText(const std::vector<std::string>& statements) const {
        std::string batch;
        const auto append = [&batch](std::string_view statement) {
            batch.append(kStatementSeparatorLine).append(kCrLf).append(statement).append(kCrLf);
        };
        if (identityInsert())
            append(identityInsertStatement(m_target.tableName, true));
        for (const std::string& statement : statements)
            append(statement);
        if (identityInsert())
            append(identityInsertStatement(m_target.tableName, false));
        return batch;
    }

    // A batch on its way: its rows, its statements and the reply to come.
    struct Flight {
        std::vector<std::string> rows;
        std::vector<std::string> statements;
        std::future<BatchReply> reply;
    };

    // Sends the rows made so far as one batch, once the batch before it has come back well; false once the
    // run stopped. The next rows are read and made while a batch is on its way.
    bool sendPending() {
        if (!land())
            return false;
        if (m_settings.cancel && m_settings.cancel->load()) {
            stop(ImportStatus::Cancelled,
                 "Import stopped: " + std::to_string(m_outcome.rows) + " rows imported");
            return false;
        }
        Flight flight{std::move(m_pending), {}, {}};
        m_pending.clear();
        flight.statements = statementsOf(flight.rows, m_settings.rowsPerStatement);
        flight.reply = std::async(std::launch::async, [this, batch = batchText(flight.statements)] {
            return m_executor.execute(batch);
        });
        m_flight = std::move(flight);
        return true;
    }

    // Waits for the batch on its way, if any; false (with the outcome set) when it failed.
    bool land() {
        if (!m_flight)
            return true;
        Flight flight = std::move(*m_flight);
        m_flight.reset();
        if (!takeReply(flight.rows, flight.statements, m_settings.rowsPerStatement, flight.reply.get()))
            return false;
        m_progress.rows = m_outcome.rows;
        if (m_settings.progress)
            m_settings.progress(m_progress);
        return true;
    }

    // Sends the rows as one batch of statements of `perStatement` rows and waits for the reply.
    bool sendRows(std::span<const std::string> rows, size_t perStatement) {
        const std::vector<std::string> statements = statementsOf(rows, perStatement);
        return takeReply(rows, statements, perStatement, m_executor.execute(batchText(statements)));
    }

    // Counts the rows of a batch that came back; false (with the outcome set) once a statement failed. A
    // statement of many rows fails whole, so its rows and those after it go again one by one, to name the
    // row that fails and count the rows before it.
    bool takeReply(std::span<const std::string> rows, const std::vector<std::string>& statements,
                   size_t perStatement, const BatchReply& reply) {
        if (!trimView(reply.reply).empty()) {
            if (!m_outcome.replies.empty() && !m_outcome.replies.ends_with('\n'))
                m_outcome.replies += kCrLf;
            m_outcome.replies += reply.reply;
        }
        if (reply.ok) {
            m_outcome.rows += rows.size();
            return true;
        }
        size_t failed = 0;
        // The message shown may be cut short; the reply holds the whole statement.
        while (failed < statements.size() && !contains(reply.message, statements[failed]) &&
               !contains(reply.reply, statements[failed]))
            ++failed;
        if (failed == statements.size()) {
            stop(ImportStatus::Failed, "Import stopped: " + std::to_string(m_outcome.rows) +
                                           " rows imported before the failing batch");
            return false;
        }
        const size_t before = failed * perStatement;
        m_outcome.rows += before;
        if (perStatement > 1)
            return sendRows(rows.subspan(before), 1);
        stop(ImportStatus::Failed, "Import stopped: " + std::to_string(m_outcome.rows) +
                                       " rows imported before the failing statement " + statements[failed]);
        return false;
    }

    void stop(ImportStatus status, std::string message) {
        m_outcome.status = status;
        m_outcome.message = std::move(message);
    }

    ImportRequest& m_request;
    const DestinationReader& m_openDestination;
    bool m_destinationOpen = false;
    EditTarget m_target;
    BatchExecutor& m_executor;
    EachBoxOnce m_boxes;
    const ImportRunSettings& m_settings;
    ClientTable m_buffer;
    ImportOutcome m_outcome;
    ImportProgress m_progress;
    InsertHead m_insertHead;
    std::vector<std::string> m_pending; // the rows of the next batch: their literals, or their updates
    std::optional<Flight> m_flight;
};

} // namespace

EditTarget importTarget(const ImportRequest& request, const std::string& cachedKey, SqlDialect dialect) {
    EditTarget target = destinationTarget(request.tableName, request.key ? *request.key : cachedKey,
                                          request.insertPrimaryKey, dialect);
    if (request.update && target.primaryKey.empty())
        throw Error(noPrimaryKeyMessage(target.tableName));
    return target;
}

std::string importDestinationQuery(const EditTarget& target) {
    return "select * from " + quoteIdentifier(target.tableName, target.dialect) + " where 1=2";
}

ImportOutcome runImport(ImportRequest& request, const DestinationReader& openDestination,
                        BatchExecutor& executor, Reporter& reporter, const ImportRunSettings& settings) {
    return Run(request, openDestination, executor, reporter, settings).run();
}

} // namespace tessix
