/*
 * Builds an import request from the command line or from a project's saved task, then runs it
 * through ProjectImport with a progress line on standard error and Ctrl+C tied to a cancel flag.
 * requestOfCommandLine checks the file, table and source options. importResult chooses between it
 * and loadImportTask. runImport connects, runs the import and turns the outcome into an exit
 * status and the "N rows imported" line.
 */
#include "cli/import_commands.h"

#include "backup/volume_lines.h"
#include "cli/agent_connection.h"
#include "cli/exit_status.h"
#include "cli/progress_reporter.h"
#include "cli/project_import.h"
#include "import/import_task_request.h"
#include "project/project_details.h"
#include "table/date_reading.h"
#include "util/date_time.h"
#include "util/strings.h"

#include <atomic>
#include <filesystem>
#include <ostream>

namespace tessix {

namespace {

// Returns the first value given for a command option, or null when the option is absent; it is
// used only for options that take a value.
const std::string* optionValue(const CommandContext& context, const std::string& name) {
    const auto found = context.commandOptions.find(name);
    return found == context.commandOptions.end() ? nullptr : &found->second.front();
}

// The extension is lowercased first, so "Data.CDS" reads as Xml; any other extension, or none, is
// a usage error.
ImportSourceKind sourceKindOf(const std::string& fileName) {
    const std::string extension = toLowerAscii(std::filesystem::path(fileName).extension().string());
    if (extension == ".tsv")
        return ImportSourceKind::Tsv;
    if (extension == ".xml" || extension == ".cds")
        return ImportSourceKind::Xml;
    if (extension == ".mdb" || extension == ".accdb")
        return ImportSourceKind::Access;
    if (extension == ".wxt" || extension == ".db_bak")
        return ImportSourceKind::Volume;
    throw UsageError("import reads .tsv, .xml, .cds, .mdb, .accdb, .wxt or .db_bak files, not \"" + fileName +
                     "\"");
}

// No --date-format means ISO dates; the two other spellings map to the codes 1 and 2 stored in the
// TSV settings.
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

ImportRequest requestOfCommandLine(const CommandContext& context) {
    // Exactly one non-empty FILE is needed: two files, or an empty argument, fail before any
    // option is looked at.
    if (context.arguments.size() != 1 || context.arguments.front().empty())
        throw UsageError("import needs one FILE, or --task NAME");
    ImportRequest request;
    request.fileName = context.arguments.front();
    request.kind = sourceKindOf(request.fileName);
    const std::string* tableName = optionValue(context, "--table");
    // A name of only spaces is refused, but the name is stored untrimmed; runImport trims it only
    // for the progress label.
    if (!tableName || trim(*tableName).empty())
        throw UsageError("import needs --table TABLE");
    request.tableName = *tableName;
    const std::string* sourceTable = optionValue(context, "--source-table");
    // Only Access and volume sources must give --source-table; for the other kinds it is passed on
    // when given.
    if ((request.kind == ImportSourceKind::Access || request.kind == ImportSourceKind::Volume) &&
        !sourceTable)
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

// The project a command names, its details and its folder (where the tasks and logs are).
ProjectDetails namedProjectDetails(const CommandContext& context) {
    // Dereferences --project without checking it; importResult checks it before calling.
    return getProjectDetails(findProject(*context.options.project));
}

int runImport(CommandContext& context, ImportRequest& request, const std::string& runName) {
    ProjectImport import(context.reporter);
    ProjectDetails details;
    // connectProjectClient fills both the client inside `import` and `details`, which run() then
    // uses for the schema cache and the log folder.
    if (!connectProjectClient(context.options, "import", import.reporter(), import.client(), details))
        return kExitFailed;
    ProgressReporter progress(context.err, standardErrorIsTerminal(), "rows");
    ImportRunSettings settings;
    // Ctrl+C lets the batch on its way finish, so the count of rows written stays exact.
    std::atomic<bool> cancelled{false};
    settings.cancel = &cancelled;
    settings.volumeSection = readVolumeSection;
    // The callback receives the cumulative row count, which advance() stores as the count done.
    settings.progress = [&progress](const ImportProgress& done) {
        progress.advance(static_cast<std::int64_t>(done.rows));
    };
    // A total of 0 means the row count is unknown, so the line shows no bar, percentage or time
    // left.
    progress.start("Importing " + trim(request.tableName), 0);
    // The cancel is cleared on every way out of run(). The catch clears it before rethrowing
    // because the lambda refers to `cancelled`, which dies with this frame.
    context.interrupts.setCancel([&cancelled] { cancelled = true; });
    ImportOutcome outcome;
    try {
        outcome = import.run(details, request, settings, runName);
    } catch (...) {
        context.interrupts.clearCancel();
        throw;
    }
    context.interrupts.clearCancel();
    progress.finish();
    context.reporter.flushInfos();
    // A non-empty message is shown for any status, before the status chooses the exit code.
    if (!outcome.message.empty())
        context.reporter.showError(outcome.message);
    if (outcome.status == ImportStatus::Cancelled)
        return kExitInterrupted;
    if (outcome.status == ImportStatus::Failed)
        return kExitFailed;
    context.out << outcome.rows << " rows imported\n";
    return kExitSuccess;
}

int importResult(CommandContext& context) {
    if (const std::string* task = optionValue(context, "--task")) {
        // Besides --task, only --update is allowed: the limit is 1, plus 1 when --update is
        // present, so {--task, --update} passes and {--task, --table} fails.
        if (!context.arguments.empty() ||
            context.commandOptions.size() > 1 + context.commandOptions.count("--update"))
            throw UsageError("import --task NAME takes no FILE and no options but --update");
        if (!context.options.project)
            throw UsageError("import --task needs --project NAME");
        // A project's files live in its folder without the host and database prefix of the older layout.
        TaskImport taskImport =
            loadImportTask(projectFolder(namedProjectDetails(context)), *task, context.reporter, nowLocal());
        // This overrides the task's saved choice both ways: without --update the task runs as an
        // insert.
        taskImport.request.update = context.commandOptions.contains("--update");
        // The log name is the task's file for a task run and the source file for a command-line
        // run.
        return runImport(context, taskImport.request, taskImport.taskFile);
    }
    ImportRequest request = requestOfCommandLine(context);
    return runImport(context, request, request.fileName);
}

} // namespace

// The option table gives the number of values each option takes: 0 for a flag, 1 otherwise.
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
         "(--key COLUMNS, else the key the project's refreshed schema knows), 5,000 per request; a\n"
         "statement that fails stops the import and says how many rows went in before it; Ctrl+C stops it\n"
         "between requests. Prints \"N rows imported\". Needs --project NAME (and --settings DIR where the\n"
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
