/*
 * Implements the compare command. It reads two sides given as DDL files or project:NAME, turns its
 * own switches into CompareOptions and prints one tab-separated line per compared object. A
 * project side resolves to the project's DDL file and, from its type1ConnectionString, to a script
 * dialect. With --refresh the DDL files of the project sides are regenerated first through
 * generateProjectDdl. With --script an update script for the chosen side is written before the
 * listing, and the exit status separates identical sides from differing ones.
 */
#include "cli/compare_commands.h"

#include "cli/agent_connection.h"
#include "cli/ddl_commands.h"
#include "cli/exit_status.h"
#include "compare/ddl_comparison.h"
#include "compare/update_script.h"
#include "project/ddl_generation.h"
#include "project/project_details.h"
#include "project/project_list.h"
#include "protocol/agent_request.h"
#include "util/text_file.h"

#include <optional>
#include <ostream>

namespace tessix {

namespace {

constexpr std::string_view kProjectPrefix = "project:";

// One side of the comparison: a DDL file, or a project's.
struct CompareSide {
    // The DDL file to read; for a project side, the ddlFn of the project's details.
    std::string file;
    std::optional<std::string> project;
    std::optional<ScriptDialect> dialect; // known for a project: its agent page
};

// A command option is in commandOptions only when it was given, so for a switch its presence is
// the whole answer.
bool given(const CommandContext& context, const std::string& option) {
    return context.commandOptions.count(option) > 0;
}

// at throws std::out_of_range for an option that was not given, so callers check given first.
const std::vector<std::string>& valuesOf(const CommandContext& context, const std::string& option) {
    return context.commandOptions.at(option);
}

// Both sides come from the arguments, so any shared option that picks an agent, project, output
// file or format is refused; --settings, --timeout and --debug stay allowed.
void refuseAgentOptions(const SharedOptions& options) {
    if (options.project || options.url || options.user || options.password || options.connectionString ||
        options.local || options.out || options.format)
        throw UsageError("compare takes its sides from LEFT and RIGHT (a DDL file or project:NAME)");
}

// An argument without the prefix is used as a file path without being checked here;
// "project:Sales" gives the project Sales with its DDL file and dialect, and "project:" alone
// throws.
CompareSide sideOf(const std::string& argument) {
    if (!argument.starts_with(kProjectPrefix))
        return {argument, std::nullopt, std::nullopt};
    const std::string name = argument.substr(kProjectPrefix.size());
    if (name.empty())
        throw UsageError("project: needs a project name");
    const Project project = findProject(name);
    // The dialect follows usesCompactPage on the project's type1ConnectionString: true gives
    // Sqlite, false gives SqlServer.
    const ScriptDialect dialect =
        usesCompactPage(project.type1ConnectionString) ? ScriptDialect::Sqlite : ScriptDialect::SqlServer;
    return {getProjectDetails(project).ddlFn, name, dialect};
}

// Only --case-sensitive turns a setting on, and the other four switches each turn off a setting
// that defaults to true, so with no switches caseSensitive is false and trim, ignoreOwners,
// singleLine and ignoreComments are true.
CompareOptions compareOptionsOf(const CommandContext& context) {
    CompareOptions options;
    options.caseSensitive = given(context, "--case-sensitive");
    options.trim = !given(context, "--no-trim");
    options.ignoreOwners = !given(context, "--owners");
    options.singleLine = !given(context, "--multiline");
    options.ignoreComments = !given(context, "--comments");
    return options;
}

// The side the script updates and the script's file, when --script is given.
struct ScriptRequest {
    UpdatedSide side;
    std::string file;
};

// The option list gives --script two values, so values[0] and values[1] exist; the side must be
// exactly lower-case "right" or "left", and an empty FILE argument is refused.
std::optional<ScriptRequest> scriptRequestOf(const CommandContext& context) {
    if (!given(context, "--script"))
        return std::nullopt;
    const std::vector<std::string>& values = valuesOf(context, "--script");
    if (values[0] != "right" && values[0] != "left")
        throw UsageError("--script needs right or left, not \"" + values[0] + "\"");
    if (values[1].empty())
        throw UsageError("--script needs a FILE");
    return ScriptRequest{values[0] == "right" ? UpdatedSide::Right : UpdatedSide::Left, values[1]};
}

// Returns nothing when --dialect is absent, so compareDdl can fall back to the dialect of the
// updated side.
std::optional<ScriptDialect> dialectOption(const CommandContext& context) {
    if (!given(context, "--dialect"))
        return std::nullopt;
    const std::string& value = valuesOf(context, "--dialect").front();
    if (value == "sqlserver")
        return ScriptDialect::SqlServer;
    if (value == "sqlite")
        return ScriptDialect::Sqlite;
    throw UsageError("--dialect needs sqlserver or sqlite, not \"" + value + "\"");
}

// Every option is checked before either side is resolved, so a wrong option fails before any
// project is looked up; context.arguments is expected to hold at least two words.
int compareDdl(CommandContext& context) {
    refuseAgentOptions(context.options);
    const CompareOptions options = compareOptionsOf(context);
    const std::optional<ScriptRequest> script = scriptRequestOf(context);
    const std::optional<ScriptDialect> dialect = dialectOption(context);
    const CompareSide left = sideOf(context.arguments[0]);
    const CompareSide right = sideOf(context.arguments[1]);
    // --refresh with two file sides is a usage error; project sides are regenerated left first,
    // then right, and the first one that does not end Written returns kExitFailed before any file
    // is read.
    if (given(context, "--refresh")) {
        if (!left.project && !right.project)
            throw UsageError("--refresh needs a side given as project:NAME");
        for (const CompareSide* side : {&left, &right})
            if (side->project &&
                generateProjectDdl(context, *side->project).kind != DdlGenerationResult::Kind::Written)
                return kExitFailed;
    }

    // ignoreOwners reaches readDdlFile directly as well as reaching compareDdlObjects through
    // options.
    const std::vector<DdlObject> leftObjects = readDdlFile(left.file, options.ignoreOwners);
    const std::vector<DdlObject> rightObjects = readDdlFile(right.file, options.ignoreOwners);
    const std::vector<ComparedObject> objects = compareDdlObjects(leftObjects, rightObjects, options);
    // The script is written before the listing, so a failure while writing it throws before any
    // line is printed.
    if (script) {
        const CompareSide& updated = script->side == UpdatedSide::Right ? right : left;
        // --dialect wins, then the updated side's project dialect, else SqlServer; --script left
        // with LEFT a file and RIGHT a Sqlite project still gives SqlServer, because the updated
        // side is LEFT.
        const ScriptDialect scriptDialect =
            dialect.value_or(updated.dialect.value_or(ScriptDialect::SqlServer));
        writeTextFileUtf8(script->file,
                          scriptText(buildDatabaseUpdateScript(objects, script->side, scriptDialect)));
    }
    const bool all = given(context, "--all");
    // Identical objects are printed only with --all, in the order compareDdlObjects returns them.
    for (const ComparedObject& object : objects)
        if (all || object.state != CompareState::Identical)
            context.out << compareStateName(object.state) << '\t' << object.kindName << '\t' << object.name
                        << '\n';
    // The exit status depends only on allIdentical, not on --all or on whether a script was
    // written.
    return allIdentical(objects) ? kExitSuccess : kExitDifferent;
}

} // namespace

// Each option entry lets parseCommandLine accept that name; --script takes two values, --dialect
// takes one, and the rest are switches.
std::vector<CliCommand> compareCommands() {
    return {
        {"compare",
         "LEFT RIGHT",
         "compare two DDL files object by object",
         "Compares the objects of two DDL files as the desktop's comparison does. LEFT and RIGHT are DDL "
         "files\n"
         "or project:NAME for the project's \"MsSqlDdl.sql\". Prints one line per object that differs, in "
         "the\n"
         "order of the object tree: STATE<TAB>KIND<TAB>NAME with STATE \"left only\", \"right only\" or\n"
         "\"modified\" and KIND as the file names it (\"Table\", \"View\", ...).\n"
         "  --all                      also print the identical objects (STATE \"identical\")\n"
         "  --case-sensitive           letter case counts\n"
         "  --no-trim                  blanks at line starts and ends and runs of blanks count\n"
         "  --owners                   object owners and \"[dbo].\" prefixes count\n"
         "  --multiline                line breaks count\n"
         "  --comments                 comment lines count\n"
         "  --refresh                  generate the DDL file of each project:NAME side first\n"
         "  --script right|left FILE   write the script that makes that side like the other into FILE\n"
         "  --dialect sqlserver|sqlite the script's statements; default: the updated project's database,\n"
         "                             sqlserver for a file\n"
         "The script never drops anything: objects and columns only on the updated side are listed as\n"
         "commented-out drops. --settings DIR reads the projects of DIR. Exit status: 0 when the sides are\n"
         "identical, 3 when they differ, 1 on failure, 2 for a wrong command line.\n",
         compareDdl,
         {{"--all"},
          {"--case-sensitive"},
          {"--no-trim"},
          {"--owners"},
          {"--multiline"},
          {"--comments"},
          {"--refresh"},
          {"--script", 2},
          {"--dialect", 1}}},
    };
}

} // namespace tessix
