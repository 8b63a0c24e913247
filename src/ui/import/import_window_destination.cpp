// The import window's destination: its schema, row count and key read on the request workers, the buffer
// they give, and the changes of the destination table.

#include "import/import_window_destination.h"

#include "client/agent_table.h"
#include "client/request_workers.h"
#include "import/column_mapping.h"
#include "import/destination_rules.h"
#include "import/destination_statements.h"
#include "project/project_controller.h"
#include "project/project_operations.h"
#include "project/schema_cache.h"
#include "ui/import/import_window.h"
#include "ui/results/result_table_model.h"
#include "ui/shell/gui_dispatcher.h"
#include "ui/shell/please_wait_panel.h"
#include "ui/shell/workspace_services.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "workspace/shell/task_list.h"

#include <QLineEdit>
#include <QPointer>
#include <algorithm>

namespace tessix {

namespace {

// The task group of the window's requests.
constexpr const char* kImportGroup = "import";

} // namespace

// The trimmed text is the raw input that destinationTableName and destinationName turn into the
// table name and the shown name, so surrounding spaces never reach a statement.
std::string ImportWindow::destinationText() const {
    return trim(m_destinationName->text().toStdString());
}

std::string ImportWindow::databaseName() const {
    return m_services.mainClient().settings().mssqlDatabaseName;
}

// The destination buffer is created on first use and the same object is returned after that.
// loadDestinationSchema sets its schema, destinationColumns reads its columns and
// copyToDestination fills it.
std::shared_ptr<AgentTable> ImportWindow::buffer() {
    if (!m_destination)
        m_destination = m_services.newRequestClient();
    return m_destination;
}

// Each call makes a new request client, registers it in the task list under the import group and
// shows the please-wait panel before the workers start it. The first callback runs when the
// request finishes and the second when the workers stop it.
void ImportWindow::startRequest(RequestOperation operation, const std::string& statement,
                                const QString& message, const RequestFinish& onFinish) {
    // m_request is overwritten without a check, so callers test m_request first (getSchema,
    // executeOnDestination) to keep one request at a time.
    m_request = m_services.newRequestClient();
    m_request->commandText = statement;
    m_services.tasks().addTask(message.toStdString(), kImportGroup, m_request);
    m_pleaseWait->setState(1, message);
    m_services.requestWorkers().start(
        m_request, operation,
        boundTo(this,
                [this, onFinish](AgentTable& request, const RequestOutcome& outcome) {
                    // requestFinished runs before onFinish, so m_request is already reset when the
                    // caller's callback runs. Work started from that callback, such as the schema
                    // query in readSchemaAnswers, then starts on a free slot.
                    requestFinished(request);
                    onFinish(request, outcome);
                }),
        // The workers' stop may cancel the request again after the window is gone.
        [window = QPointer<ImportWindow>(this)](AgentTable& request) {
            // The QPointer is null once the window is destroyed, so a late stop does nothing.
            if (window)
                window->requestFinished(request);
        });
}

// The task entry and its agent table are freed for every finished request. m_request is reset only
// when it is this same request, so a late finish for an older request does not clear a newer one.
void ImportWindow::requestFinished(AgentTable& request) {
    m_services.tasks().clearTaskAndFreeAgentTable(request);
    if (m_request.get() == &request)
        m_request.reset();
    m_pleaseWait->setState(0, {});
}

// Returns at once while a request runs or no project is active, and then `then` is never called. A
// table the schema cache does not know is read at once with empty answers. A known table takes two
// requests: first the row count, then the schema query in readSchemaAnswers, and after them
// schemaRead and `then`.
void ImportWindow::getSchema(bool askedByUser, std::function<void()> then) {
    if (m_request || !m_services.projectActive())
        return;
    const std::string text = destinationText();
    const SchemaCache& cache = m_services.projectController().schemaCache();
    const std::string table = destinationTableName(text);
    // A negative index means the cache has no table or view of that name.
    if (cache.findTableOrView(table) < 0) {
        // The answers carry no row count, no schema line and no message.
        AnsweredDestinationDatabase unknown({}, {}, {});
        schemaRead(readDestinationSchema(text, cache, unknown, dialect(), askedByUser));
        if (then)
            then();
        return;
    }
    // The count is shown when it can be had; its failure leaves the row count empty.
    startRequest(RequestOperation::OpenResultSet, destinationRowCountStatement(table, dialect()),
                 tr("Reading the destination schema"),
                 [this, text, askedByUser, then](AgentTable& request, const RequestOutcome& outcome) {
                     // A cancelled count ends the chain: no schema is read and `then` never runs.
                     if (outcome.kind == RequestOutcome::Kind::Cancelled)
                         return;
                     const Table& result = request.table();
                     const std::vector<std::string> names = columnNames(result);
                     // The count comes from the first row's count1 cell. For example, a cell "42"
                     // gives 42, while "n/a", no rows, no such column or a failed request leave
                     // count empty and the schema is still read.
                     const auto column = std::find(names.begin(), names.end(), "count1");
                     std::optional<std::int64_t> count;
                     bool isNumber = false;
                     if (outcome.succeeded() && result.rowCount() > 0 && column != names.end()) {
                         // The cell index is the column's position in names, taken as the iterator
                         // distance.
                         const qlonglong value =
                             ResultTableModel::cellText(result.value(0, size_t(column - names.begin())))
                                 .toLongLong(&isNumber);
                         if (isNumber)
                             count = value;
                     }
                     readSchemaAnswers(text, askedByUser, count, then);
                 });
}

void ImportWindow::readSchemaAnswers(const std::string& text, bool askedByUser,
                                     std::optional<std::int64_t> rowCount, std::function<void()> then) {
    // finish is used on both paths: with an empty line when there is no query, and with the
    // request's schema line otherwise.
    const auto finish = [this, text, askedByUser, rowCount, then](std::string line) {
        // A schema statement that gave no result: its failure was shown by the request.
        AnsweredDestinationDatabase answers(rowCount, std::move(line),
                                            "Table " + destinationName(text) + " not read");
        try {
            schemaRead(readDestinationSchema(text, m_services.projectController().schemaCache(), answers,
                                             dialect(), askedByUser));
        } catch (const Error& error) {
            m_services.reporter().showNotice(error.what());
            return;
        }
        if (then)
            then();
    };
    const DestinationQuery query = destinationSchemaQuery(text, dialect());
    // Without a query statement no request is made and the schema is read at once with an empty
    // line.
    if (query.statement.empty()) {
        finish({});
        return;
    }
    startRequest(RequestOperation::OpenResultSet, query.statement, tr("Reading the destination schema"),
                 [this, finish](AgentTable& request, const RequestOutcome& outcome) {
                     if (outcome.kind == RequestOutcome::Kind::Cancelled)
                         return;
                     // A failed query shows its error but still calls finish with an empty line,
                     // so the row count and the not-read message still reach
                     // readDestinationSchema.
                     if (outcome.kind == RequestOutcome::Kind::Failed)
                         m_services.reporter().showError(outcome.message);
                     // The result's schema line is used only when the request succeeded and its
                     // table was initialized.
                     finish(outcome.succeeded() && request.initialized() ? request.schemaLine()
                                                                         : std::string());
                 });
}

// The row count and schema fields are always overwritten. The primary key field changes only for a
// found table with a schema, so a typed key survives otherwise. Alerts are shown even when no
// schema came back.
void ImportWindow::schemaRead(const DestinationSchemaReading& reading) {
    m_rowCount->setText(QString::fromStdString(reading.rowCount));
    m_schemaDest->setText(QString::fromStdString(reading.schema));
    if (reading.found && !reading.schema.empty())
        m_primaryKey->setText(QString::fromStdString(reading.primaryKey));
    for (const std::string& alert : reading.alerts)
        m_services.reporter().showNotice(alert);
    if (reading.schema.empty())
        return;
    loadDestinationSchema();
}

// The schema is read back from the trimmed edit field rather than from the reading. An empty field
// or a rejected schema leaves m_destinationSchema empty, so destinationColumns gives nothing and
// copyToDestination refuses.
void ImportWindow::loadDestinationSchema() {
    m_destinationSchema = trim(m_schemaDest->text().toStdString());
    if (m_destinationSchema.empty())
        return;
    try {
        buffer()->initSchema(bufferSchemaLine(m_destinationSchema));
    } catch (const Error& error) {
        m_destinationSchema.clear();
        m_services.reporter().showError(error.what());
    }
}

// Runs a statement on the worker threads only after the user confirms. Only success starts a
// schema refresh, and a cancel does nothing.
void ImportWindow::executeOnDestination(const std::string& question, const QString& message,
                                        const std::string& statement) {
    if (m_request || !m_services.projectActive() || !m_services.questions().confirm(question))
        return;
    startRequest(RequestOperation::ExecSql, statement, message,
                 [this](AgentTable&, const RequestOutcome& outcome) {
                     if (outcome.kind == RequestOutcome::Kind::Failed)
                         m_services.reporter().showError(outcome.message);
                     if (outcome.succeeded())
                         destinationChanged();
                 });
}

// Unlike executeOnDestination, the key is changed synchronously on a new request client, outside
// m_request. dropPrimaryKey passes an empty key.
void ImportWindow::changeDestinationKey(const std::string& question, const QString& message,
                                        const std::string& key) {
    const std::string table = destinationTableName(destinationText());
    if (m_request || table.empty() || !m_services.projectActive() ||
        !m_services.questions().confirm(question))
        return;
    std::shared_ptr<AgentTable> request = m_services.newRequestClient();
    bool sent = false;
    // A thrown error is shown by withPleaseWait and leaves sent false, so no refresh follows.
    withPleaseWait(message, [&] { sent = request->setTablePrimaryKey(table, key); });
    if (sent)
        destinationChanged();
}

void ImportWindow::destinationChanged() {
    // The new state of the table is read once the main window's schema knows it.
    m_schemaAfterRefresh = true;
    m_services.projectController().refreshSchemaCache();
}

// Only a refresh that this window asked for re-reads the schema. The flag is cleared first, so
// each change gives one read, and no `then` is passed, so the mapping lists are not rebuilt.
void ImportWindow::schemaRefreshed() {
    if (!m_schemaAfterRefresh)
        return;
    m_schemaAfterRefresh = false;
    getSchema(false);
}

// The CREATE statement takes the source table's columns only when a source is open. A build error
// becomes a notice before any question is asked.
void ImportWindow::createNewTable() {
    const std::string text = destinationText();
    std::string statement;
    try {
        statement = createTableStatement(destinationTableName(text),
                                         m_sourceOpen ? &m_source.table() : nullptr, dialect());
    } catch (const Error& error) {
        m_services.reporter().showNotice(error.what());
        return;
    }
    executeOnDestination(createTableQuestion(databaseName(), destinationName(text), statement),
                         tr("Creating table..."), statement);
}

void ImportWindow::createPrimaryKey() {
    // An empty key field does nothing, with no question and no notice.
    const std::string key = trim(m_primaryKey->text().toStdString());
    if (key.empty())
        return;
    changeDestinationKey(createDestinationKeyQuestion(key, destinationName(destinationText())),
                         tr("Creating primary key..."), key);
}

void ImportWindow::dropPrimaryKey() {
    changeDestinationKey(dropDestinationKeyQuestion(destinationName(destinationText())),
                         tr("Dropping primary key..."), {});
}

void ImportWindow::truncateDestinationTable() {
    const std::string text = destinationText();
    const std::string table = destinationTableName(text);
    // Without a table name nothing is asked or run.
    if (table.empty())
        return;
    executeOnDestination(truncateTableQuestion(databaseName(), destinationName(text)),
                         tr("Truncating table..."), truncateTableStatement(table, dialect()));
}

} // namespace tessix
