#include "cli/import_commands.h"

#include "backup/volume_lines.h"
#include "cli/agent_connection.h"
#include "cli/exit_status.h"
#include "cli/progress_reporter.h"
#include "client/agent_table.h"
#include "import/access_file.h"
#include "import/column_mapping.h"
#include "import/destination_copy.h"
#include "import/import_tasks.h"
#include "import/sql_names.h"
#include "import/tsv_source.h"
#include "project/memory_property_host.h"
#include "project/project_details.h"
#include "project/schema_cache.h"
#include "protocol/agent_request.h"
#include "table/client_table.h"
#include "table/edit_statements.h"
#include "util/date_time.h"
#include "util/reporter.h"
#include "util/strings.h"

#include <filesystem>
#include <optional>
#include <ostream>

namespace tessix {

namespace {

// Rows sent to the agent in one request.
constexpr size_t kRowsPerBatch = 500;

enum class SourceKind { Tsv, Xml, Access, Volume };

// What to import where, from the command line or from a saved task.
struct ImportRequest {
    std::string fileName;
    SourceKind kind = SourceKind::Tsv;
    std::string sourceTable; // of an Access database or a volume
    TsvSourceOptions tsv;
    std::string tableName;
    std::optional<std::string> key; // else the schema cache's
    bool update = false;
    bool insertPrimaryKey = true; // key columns take part in inserts
    ColumnMapping mapping;        // empty: by name
};

const std::string* optionValue(const CommandContext& context, const std::string& name) {
    const auto found = context.commandOptions.find(name);
    return found == context.commandOptions.end() ? nullptr : &found->second.front();
}

SourceKind sourceKindOf(const std::string& fileName) {
    const std::string extension = toLowerAscii(std::filesystem::path(fileName).extension().string());
    if (extension == ".tsv")
        return SourceKind::Tsv;
    if (extension == ".xml" || extension == ".cds")
        return SourceKind::Xml;
    if (extension == ".mdb" || extension == ".accdb")
        return SourceKind::Access;
    if (extension == ".wxt" || extension == ".db_bak")
        return SourceKind::Volume;
    throw UsageError("import reads .tsv, .xml, .cds, .mdb, .accdb, .wxt or .db_bak files, not \"" + fileName +
                     "\"");
}

int dateFormatOf(const CommandContext& context) {
    const std::string* format = optionValue(context, "--date-format");
    if (!format || *format == "yyyy-mm-dd")
        return kDateFormatIso;
    if (*format == "mm/dd/yy")
        return 1;
    if (*format == "dd/mm/yy")
        return 2;
    throw UsageError("--date-format needs mm/dd/yy, dd/mm/yy or yyyy-mm-dd, not \"" + *format + "\"");
}

// A table's block of a backup volume or WXT file: its schema line and rows, the comment lines dropped.
void loadVolumeTable(ClientTable& source, const std::string& fileName, const std::string& tableName) {
    std::vector<std::string> lines = readVolumeSection(fileName, tableName);
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("//"); });
    if (lines.empty())
        throw Error("Table " + tableName + " not found in " + fileName);
    source.loadFromSlTsvViaXml(lines);
}

// The source file's rows, read whole.
Table readSource(const ImportRequest& request, Reporter& reporter) {
    if (request.kind == SourceKind::Access)
        return AccessFile(request.fileName).readTable(request.sourceTable);
    ClientTable source(reporter);
    if (request.kind == SourceKind::Volume)
        loadVolumeTable(source, request.fileName, request.sourceTable);
    else if (request.kind == SourceKind::Xml)
        loadXmlSource(source, request.fileName);
    else
        loadTsvSource(source, request.fileName, request.tsv, false);
    return source.table();
}

// The table's primary key as the project's schema cache knows it; empty when it does not.
std::string cachedPrimaryKey(const ProjectDetails& details, const std::string& tableName) {
    SchemaCache cache;
    cache.loadSchemaCache(details.databaseObjectsFile);
    return cache.getTablePrimaryKey(trim(tableName));
}

// The statements of the buffer rows [start, end): inserts, or updates by key.
std::vector<std::string> rowStatements(const EditTarget& target, const Table& rows, bool update, size_t start,
                                       size_t end) {
    std::vector<std::string> statements;
    const InsertHead head = insertHeadOfColumns(target, rows.columns());
    for (size_t i = start; i < end; ++i) {
        const std::vector<Value>& values = rows.rows()[i].values;
        statements.push_back(update ? updateStatementOfRow(target, rows.columns(), values)
                                    : head.text + " " +
                                          selectOfRow(rows.columns(), values, head.columns, target.dialect));
    }
    return statements;
}

// Reports the errors the client shows and keeps the last one, to find the statement a batch failed at.
class RememberingReporter : public Reporter {
public:
    explicit RememberingReporter(Reporter& inner) : m_inner(inner) {}
    void showError(const std::string& message) override {
        m_lastError = message;
        m_inner.showError(message);
    }
    void showInfo(const std::string& message) override { m_inner.showInfo(message); }
    void showNotice(const std::string& message) override { m_inner.showNotice(message); }
    const std::string& lastError() const { return m_lastError; }

private:
    Reporter& m_inner;
    std::string m_lastError;
};

ImportRequest requestOfCommandLine(const CommandContext& context) {
    if (context.arguments.size() != 1 || context.arguments.front().empty())
        throw UsageError("import needs one FILE, or --task NAME");
    ImportRequest request;
    request.fileName = context.arguments.front();
    request.kind = sourceKindOf(request.fileName);
    const std::string* tableName = optionValue(context, "--table");
    if (!tableName || trim(*tableName).empty())
        throw UsageError("import needs --table TABLE");
    request.tableName = *tableName;
    const std::string* sourceTable = optionValue(context, "--source-table");
    if ((request.kind == SourceKind::Access || request.kind == SourceKind::Volume) && !sourceTable)
        throw UsageError("importing an Access database or a volume needs --source-table TABLE");
    if (sourceTable)
        request.sourceTable = *sourceTable;
    if (const std::string* key = optionValue(context, "--key"))
        request.key = *key;
    request.update = context.commandOptions.contains("--update");
    request.tsv.ignoreFirstLine = context.commandOptions.contains("--ignore-first-line");
    request.tsv.dateFormat = dateFormatOf(context);
    return request;
}

// A saved task of the project: its TSV file, destination, key, options and column pairs.
ImportRequest requestOfTask(const CommandContext& context, const std::string& name, Reporter& reporter) {
    if (!context.arguments.empty() ||
        context.commandOptions.size() > 1 + context.commandOptions.count("--update"))
        throw UsageError("import --task NAME takes no FILE and no options but --update");
    if (!context.options.project)
        throw UsageError("import --task needs --project NAME");
    const ProjectDetails details = getProjectDetails(findProject(*context.options.project));
    MemoryPropertyHost window;
    declareImportTaskComponents(window);
    // A project's files live in its folder without the host and database prefix of the older layout.
    ImportTasks tasks(window, reporter, projectFolder(details), "");
    if (!tasks.open(name))
        throw Error("Import task " + name + " could not be opened");
    ImportRequest request;
    request.fileName = tsvSourceFileName(window.text("edTSVFile"), nowLocal());
    request.tableName = window.text("edDestinationTableName");
    if (!trim(window.text("edDestinationPrimaryKey")).empty())
        request.key = window.text("edDestinationPrimaryKey");
    request.update = context.commandOptions.contains("--update");
    request.insertPrimaryKey = window.checked("cbInsertPrimaryKey");
    request.tsv.ignoreFirstLine = window.checked("cbIgnoreFirstLine");
    request.tsv.dateFormat = window.checked("date_mmddyy")   ? 1
                             : window.checked("date_ddmmyy") ? 2
                                                             : kDateFormatIso;
    request.tsv.convertFixedWidth = window.checked("cbConvertFixedToCSV");
    if (window.checked("cbSchema_Auto"))
        request.tsv.schema = SourceSchema::Automatic;
    else if (window.checked("cbSchema_Custom"))
        request.tsv.schema = SourceSchema::Custom;
    request.tsv.customSchema = window.text("edSchemaSource");
    request.mapping.setLists(window.lines("lbSourceFields"), window.lines("lbDestinationFields"));
    tasks.close();
    return request;
}

int runImport(CommandContext& context, ImportRequest& request) {
    RememberingReporter reporter(context.reporter);
    const Table source = readSource(request, reporter);
    if (!reporter.lastError().empty())
        return kExitFailed;
    AgentTable client(reporter);
    ProjectDetails details;
    if (!connectProjectClient(context.options, "import", reporter, client, details))
        return kExitFailed;
    const AgentConnectionSettings& settings = client.settings();
    EditTarget target = destinationTarget(
        request.tableName, request.key ? *request.key : cachedPrimaryKey(details, request.tableName),
        request.insertPrimaryKey,
        usesCompactPage(settings.mssqlConnectionString) ? SqlDialect::Sqlite : SqlDialect::SqlServer);
    target.phpAgent = contains(settings.mssqlApplicationUrl, ".php");
    if (request.update && target.primaryKey.empty())
        throw Error("No primary key found in destination table: " + target.tableName);

    client.commandText = "select * from " + quoteIdentifier(target.tableName, target.dialect) + " where 1=2";
    if (operationFailed(client, client.openResultSet()))
        return kExitFailed;
    if (!client.table().isOpen())
        throw Error("Table " + target.tableName + " not found");
    if (request.mapping.empty())
        request.mapping.autoMap(columnNames(source), columnNames(client.table()));
    const size_t copied = copyToDestination(source, client, request.mapping, reporter, {});
    context.reporter.flushInfos();
    if (copied == 0 && source.rowCount() > 0)
        return kExitFailed;
    const size_t total = client.table().rowCount();

    ProgressReporter progress(context.err, standardErrorIsTerminal(), "rows");
    progress.start("Importing " + target.tableName, static_cast<std::int64_t>(total));
    // Ctrl+C lets the batch on its way finish, so the count of rows written stays exact.
    // The statements are made one batch at a time.
    for (size_t start = 0; start < total; start += kRowsPerBatch) {
        if (context.interrupts.interrupted()) {
            progress.finish();
            context.reporter.showError("Import stopped: " + std::to_string(start) + " rows imported");
            return kExitInterrupted;
        }
        const size_t end = std::min(total, start + kRowsPerBatch);
        const std::vector<std::string> statements =
            rowStatements(target, client.table(), request.update, start, end);
        std::string batch;
        for (const std::string& statement : statements)
            batch +=
                std::string(kStatementSeparatorLine) + std::string(kCrLf) + statement + std::string(kCrLf);
        if (!client.executeChunk(batch) || !reporter.lastError().empty()) {
            progress.finish();
            size_t failed = 0;
            while (failed < statements.size() && !contains(reporter.lastError(), statements[failed]))
                ++failed;
            if (failed == statements.size())
                context.reporter.showError("Import stopped: " + std::to_string(start) +
                                           " rows imported before the failing batch");
            else
                context.reporter.showError("Import stopped: " + std::to_string(start + failed) +
                                           " rows imported before the failing statement " +
                                           statements[failed]);
            return kExitFailed;
        }
        progress.advance(static_cast<std::int64_t>(end));
    }
    progress.finish();
    context.out << total << " rows imported\n";
    return kExitSuccess;
}

int importResult(CommandContext& context) {
    if (const std::string* task = optionValue(context, "--task")) {
        ImportRequest request = requestOfTask(context, *task, context.reporter);
        return runImport(context, request);
    }
    ImportRequest request = requestOfCommandLine(context);
    return runImport(context, request);
}

} // namespace

std::vector<CliCommand> importCommands() {
    return {
        {"import",
         "[FILE]",
         "write the rows of a TSV, XML, Access or volume file into a table",
         "Imports FILE into --table TABLE of the project's database: a TSV file (.tsv, its schema line\n"
         "first; --ignore-first-line skips the line before it, --date-format mm/dd/yy|dd/mm/yy|yyyy-mm-dd\n"
         "reads its dates), a data packet (.xml, .cds), an Access database (.mdb, .accdb) or a backup\n"
         "volume or WXT file (.db_bak, .wxt), the last two reading the table --source-table S. Columns\n"
         "are matched by name. Rows are inserted, or with --update written over the rows of the same key\n"
         "(--key COLUMNS, else the key the project's refreshed schema knows), 500 per request; a statement\n"
         "that fails stops the import and says how many rows went in before it; Ctrl+C stops it between\n"
         "requests. Prints \"N rows imported\". Needs --project NAME (and --settings DIR where the\n"
         "projects are kept elsewhere). --task NAME (with --project, no FILE) runs a saved import task of\n"
         "the project the same way: its TSV file, table, key, options and column pairs.\n",
         importResult,
         {{"--table", 1},
          {"--key", 1},
          {"--update", 0},
          {"--ignore-first-line", 0},
          {"--date-format", 1},
          {"--source-table", 1},
          {"--task", 1}}},
    };
}

} // namespace tessix
