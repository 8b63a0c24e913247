/*
 * Implements the volume commands, which work on local backup volume files without an agent. Each
 * handler first rejects agent options, then wraps its work in cancellable, so Ctrl+C sets an
 * atomic flag that the backup routines receive as a pointer. The handlers take their file
 * arguments from context.arguments by position; runTessixCli has already checked the count against
 * each command's argument name. volumeCommands returns the table of names, argument names,
 * summaries, help texts, handlers and command options that the CLI gathers.
 */
#include "cli/volume_commands.h"

#include "backup/volume_actions.h"
#include "backup/volume_examine.h"
#include "backup/volume_extract.h"
#include "backup/volume_gather.h"
#include "backup/volume_lines.h"
#include "backup/volume_split.h"
#include "cli/agent_connection.h"
#include "cli/exit_status.h"
#include "cli/progress_reporter.h"
#include "project/project_details.h"
#include "project/schema_cache.h"
#include "project/settings_folder.h"
#include "util/strings.h"

#include <atomic>
#include <ostream>

namespace tessix {

namespace {

// Volumes are local files: no agent option means anything to these commands. An extraction may take its
// tables' keys from a project's schema cache.
void refuseAgentOptions(const CommandContext& context, bool projectAllowed) {
    // --project passes only for extract, which reads a schema cache; any other agent option
    // becomes a usage error, which runTessixCli reports with the command's synopsis.
    const SharedOptions& options = context.options;
    if ((options.project && !projectAllowed) || options.url || options.user || options.password ||
        options.connectionString || options.local || options.out || options.format)
        throw UsageError("volume commands read local files: no agent options");
}

// Runs `work` with Ctrl+C setting the flag it is given.
template <class Work> int cancellable(CommandContext& context, Work work) {
    // The flag lives on this frame, so the cancel callback is cleared on both the return path and
    // the exception path before the flag goes out of scope.
    std::atomic<bool> cancel{false};
    context.interrupts.setCancel([&cancel] { cancel = true; });
    try {
        const int status = work(&cancel);
        context.interrupts.clearCancel();
        return status;
    } catch (...) {
        context.interrupts.clearCancel();
        throw;
    }
}

int volumeInfo(CommandContext& context) {
    refuseAgentOptions(context, false);
    return cancellable(context, [&](const std::atomic<bool>* cancel) {
        // arguments[0] exists because the "FILE" argument name requires exactly one argument.
        const VolumeSummary summary = examineVolume(context.arguments[0], cancel);
        writeVolumeSummary(summary, context.out);
        for (const VolumeProblem& problem : summary.problems)
            context.err << volumeProblemText(problem) << '\n';
        // Problems are printed after the summary is written; any problem makes the exit status
        // kExitFailed.
        return summary.problems.empty() ? kExitSuccess : kExitFailed;
    });
}

int volumeSplit(CommandContext& context) {
    refuseAgentOptions(context, false);
    // Progress goes to err, so out holds only the list of written files.
    ProgressReporter progress(context.err, standardErrorIsTerminal(), "tables");
    return cancellable(context, [&](const std::atomic<bool>* cancel) {
        bool started = false;
        const std::vector<std::string> written = splitVolume(
            context.arguments[0], context.arguments[1],
            [&](size_t n, size_t count, const std::string&) {
                // The total is first known inside the callback, so progress starts on its first
                // call; std::exchange flips started so that start runs only once.
                if (!std::exchange(started, true))
                    progress.start("Splitting", std::int64_t(count));
                progress.advance(std::int64_t(n));
            },
            cancel);
        // When the callback never ran, there is no progress to finish.
        if (started)
            progress.finish();
        for (const std::string& file : written)
            context.out << file << '\n';
        return kExitSuccess;
    });
}

// The keys of the project's schema cache, when a project is given.
TableKeyLookup keyLookupOf(const SharedOptions& options, std::shared_ptr<SchemaCache>& cache) {
    if (!options.project)
        return {};
    // The cache is handed back through `cache` and also captured by the lambda, so it stays alive
    // for as long as options.keyOf is in use.
    cache = std::make_shared<SchemaCache>();
    cache->loadSchemaCache(getProjectDetails(findProject(*options.project)).databaseObjectsFile);
    return [cache](const std::string& table) { return cache->getTablePrimaryKey(table); };
}

int volumeExtract(CommandContext& context) {
    refuseAgentOptions(context, true);
    VolumeExtractOptions options;
    // --merge is a flag: its presence alone turns merging on.
    options.merge = context.commandOptions.count("--merge") > 0;
    // --tables takes one value, split on commas. Each name is trimmed and blank ones are skipped,
    // so " a,,b" gives {"a", "b"}.
    if (context.commandOptions.count("--tables"))
        for (const std::string& name : split(context.commandOptions.at("--tables").front(), ','))
            if (!trim(name).empty())
                options.tables.push_back(trim(name));
    std::shared_ptr<SchemaCache> cache;
    options.keyOf = keyLookupOf(context.options, cache);
    // Resolved after runTessixCli applied the environment, so a --settings override already
    // decides where the log goes.
    options.errorLogPath = getSettingsFile("importerrors.log");
    return cancellable(context, [&](const std::atomic<bool>* cancel) {
        // The cancel flag exists only inside cancellable, so it is put into the options here and
        // not earlier.
        options.cancel = cancel;
        const VolumeExtractResult result =
            extractVolumeToSqlite(context.arguments[0], context.arguments[1], options, context.reporter);
        context.out << result.databasePath << '\n'
                    << "rows added: " << result.rowsAdded << ", merged: " << result.rowsMerged
                    << ", passed over: " << result.rowsSkipped << '\n';
        // The hint about passed-over rows goes to err, so out keeps just the database path and the
        // counts.
        if (result.rowsSkipped > 0)
            context.err << "rows passed over are listed in " << options.errorLogPath
                        << " unless they repeated a key\n";
        return kExitSuccess;
    });
}

int volumeGather(CommandContext& context) {
    refuseAgentOptions(context, false);
    // The parser does not require --table, so its absence is turned into a usage error here.
    if (!context.commandOptions.count("--table"))
        throw UsageError("volume gather needs --table TABLE");
    const std::string& table = context.commandOptions.at("--table").front();
    // Every argument but the last is a volume, and the last is OUTDIR: "a.vol b.vol out" gives the
    // volumes {a.vol, b.vol}. The argument check guarantees at least one volume.
    const std::vector<std::string> volumes(context.arguments.begin(), context.arguments.end() - 1);
    ProgressReporter progress(context.err, standardErrorIsTerminal(), "volumes");
    // Unlike split, the total is known up front: one step per volume.
    progress.start("Gathering " + table, std::int64_t(volumes.size()));
    return cancellable(context, [&](const std::atomic<bool>* cancel) {
        const std::optional<GatheredTable> gathered = gatherTable(
            table, volumes, context.arguments.back(), context.reporter,
            [&](size_t n, size_t) { progress.advance(std::int64_t(n)); }, cancel);
        progress.finish();
        // Infos are flushed on every outcome, after progress.finish has ended the progress output.
        context.reporter.flushInfos();
        // When nothing was gathered, the status is kExitFailed and nothing is written to out.
        if (!gathered)
            return kExitFailed;
        context.out << gathered->newRowsFile << '\t' << gathered->newRows << " rows\n"
                    << gathered->updatesFile << '\t' << gathered->updates << " rows\n";
        return kExitSuccess;
    });
}

} // namespace

std::vector<CliCommand> volumeCommands() {
    // Each entry holds the name, the argument name (which also drives the argument count check and
    // the synopsis), the summary, the help text printed verbatim by commandHelp, the handler and
    // the command's own options such as {"--tables", 1}.
    return {
        {"volume info", "FILE", "show what a backup volume or WXT file holds",
         "Reads the volume (or WXT file) once and prints its start time, job id, tables, the lines of\n"
         "\"[table details]\" and \"[table.field: from .. to]\", each table block with its row count and\n"
         "the next-session text. Lines that cannot be read are listed on standard error with their line\n"
         "numbers; the exit status is then 1.\n",
         volumeInfo},
        {"volume split", "FILE OUTDIR", "write each table of a volume to its own TSV file",
         "Writes the section of every table of the volume's \"[list of tables]\" (schema line, comment\n"
         "lines and rows) to OUTDIR/table_from_<volume file name>_<table>.tsv as UTF-8 text, replacing a\n"
         "file of that name. Prints the files written.\n",
         volumeSplit},
        {"volume extract",
         "FILE DATABASE",
         "load the tables of a volume into a SQLite database",
         "Loads the table blocks of the volume into the SQLite database file DATABASE, created with its\n"
         "folder when missing. Missing tables are created (lower-case names, \"~\" as a blank, columns\n"
         "named temp_* left out); rows that repeat a key are passed over. Updated rows go into a table\n"
         "<table>__updates.\n"
         "  --tables T1,T2   only these tables (brackets and letter case do not count)\n"
         "  --merge          updated rows replace the rows of their key in the table itself\n"
         "--project NAME takes the keys of tables from the project's schema cache. Rows that fail are\n"
         "listed in importerrors.log in the settings folder (--settings DIR). Prints the database written\n"
         "and the numbers of rows.\n",
         volumeExtract,
         {{"--tables", 1}, {"--merge"}}},
        {"volume gather",
         "FILE... OUTDIR",
         "gather one table from incremental volumes into WXT files",
         "Gathers the rows of --table TABLE from the incremental volumes among FILE... (names holding\n"
         "\"JOB=\"; give them oldest first) into two new WXT files in OUTDIR/combined_tables/, one of new\n"
         "rows (TABLE_NEWRECORDS_<time>.wxt) and one of updated rows (TABLE_UPDATES_<time>.wxt). Prints\n"
         "both with their row counts; with no rows at all it says so and the exit status is 1.\n",
         volumeGather,
         {{"--table", 1}}},
    };
}

} // namespace tessix
