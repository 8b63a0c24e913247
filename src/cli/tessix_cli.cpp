/*
 * Parses the tessix-cli command line against the commands gathered from every command group, picks
 * the command, checks its argument count and options, and runs it with a shared context.
 * allCommands is rebuilt on each call of the help functions and of runTessixCli, and the same list
 * feeds the option parser, the command lookup and the help text. Every usage problem returns
 * kExitUsage with a hint on err, and an exception from a command prints its message there. The
 * shared options reach the client environment only after every check has passed, just before the
 * command runs. An interrupt seen after the run wins over the command's status.
 */
#include "cli/tessix_cli.h"

#include "cli/backup_commands.h"
#include "cli/compare_commands.h"
#include "cli/ddl_commands.h"
#include "cli/exit_status.h"
#include "cli/export_commands.h"
#include "cli/import_commands.h"
#include "cli/query_commands.h"
#include "cli/schema_commands.h"
#include "cli/volume_commands.h"
#include "client/client_environment.h"
#include "project/settings_folder.h"
#include "tessix_version.h"
#include "util/strings.h"

#include <algorithm>
#include <ostream>

namespace tessix {

namespace {

// Every command group, in the order the help lists them.
std::vector<CliCommand> allCommands() {
    // Groups are appended in a fixed order, and findCommand returns the first match, so a name
    // repeated across groups resolves to the earlier group.
    std::vector<CliCommand> commands = queryCommands();
    for (CliCommand& command : schemaCommands())
        commands.push_back(std::move(command));
    for (CliCommand& command : ddlCommands())
        commands.push_back(std::move(command));
    for (CliCommand& command : exportCommands())
        commands.push_back(std::move(command));
    for (CliCommand& command : compareCommands())
        commands.push_back(std::move(command));
    for (CliCommand& command : backupCommands())
        commands.push_back(std::move(command));
    for (CliCommand& command : importCommands())
        commands.push_back(std::move(command));
    for (CliCommand& command : volumeCommands())
        commands.push_back(std::move(command));
    return commands;
}

// The own options of every command, for the parser.
std::vector<CommandOption> allCommandOptions(const std::vector<CliCommand>& commands) {
    // The parser gets one entry per option name: when several commands declare the same name, the
    // first command's definition is the one the parser sees.
    std::vector<CommandOption> options;
    for (const CliCommand& command : commands)
        for (const CommandOption& option : command.options)
            if (std::none_of(options.begin(), options.end(),
                             [&](const CommandOption& o) { return o.name == option.name; }))
                options.push_back(option);
    return options;
}

// The words of a command's argument name: "[WORD]" is optional, "WORD..." may repeat.
std::vector<std::string> argumentWords(const CliCommand& command) {
    // For "FILE... OUTDIR" this gives {"FILE...", "OUTDIR"}; any empty pieces, from doubled spaces
    // or an empty argument name, are dropped, so a command without an argument name has no words.
    std::vector<std::string> words = split(command.argumentName, ' ');
    std::erase_if(words, [](const std::string& w) { return w.empty(); });
    return words;
}

// Whether the command takes `given` arguments.
bool takesArguments(const CliCommand& command, size_t given) {
    const std::vector<std::string> words = argumentWords(command);
    // Worked: "FILE... OUTDIR" has 2 required words and repeats, so 2 or more arguments pass;
    // "FILE DATABASE" needs exactly 2; a lone "[WORD]" accepts 0 or 1.
    const auto required = size_t(
        std::count_if(words.begin(), words.end(), [](const std::string& w) { return !w.starts_with("["); }));
    const bool repeats =
        std::any_of(words.begin(), words.end(), [](const std::string& w) { return contains(w, "..."); });
    return given >= required && (repeats || given <= words.size());
}

// Builds the message from the word count, e.g. "volume info takes one FILE" or "volume split takes
// FILE OUTDIR".
std::string argumentCountProblem(const CliCommand& command) {
    const size_t wanted = argumentWords(command).size();
    if (wanted == 0)
        return command.name + " takes no argument";
    return command.name + (wanted == 1 ? " takes one " : " takes ") + command.argumentName;
}

// The first given option of another command, or empty.
std::string foreignOption(const CommandLine& line, const CliCommand& command) {
    // The parser accepts the options of all commands together, so this check is where an option
    // that belongs to another command becomes a usage error.
    for (const auto& [name, values] : line.commandOptions)
        if (std::none_of(command.options.begin(), command.options.end(),
                         [&](const CommandOption& o) { return o.name == name; }))
            return name;
    return {};
}

const CliCommand* findCommand(const std::vector<CliCommand>& commands, const std::string& name) {
    const auto found =
        std::find_if(commands.begin(), commands.end(), [&](const CliCommand& c) { return c.name == name; });
    return found == commands.end() ? nullptr : &*found;
}

// The command the line names. A command of two words ("volume info") takes its second word from the
// arguments.
const CliCommand* resolveCommand(const std::vector<CliCommand>& commands, CommandLine& line) {
    // An exact one-word match wins; otherwise the first positional is tried as the second word. It
    // is removed only on a match, so the argument count check sees just the command's own
    // arguments: "volume info a.vol" leaves with the positionals {"a.vol"}.
    if (const CliCommand* command = findCommand(commands, line.command))
        return command;
    if (line.positional.empty())
        return nullptr;
    const CliCommand* command = findCommand(commands, line.command + " " + line.positional.front());
    if (command)
        line.positional.erase(line.positional.begin());
    return command;
}

// The second words of the commands that begin with `word` ("info, split, ..." for "volume").
std::string subcommandsOf(const std::vector<CliCommand>& commands, const std::string& word) {
    std::vector<std::string> names;
    for (const CliCommand& command : commands)
        if (command.name.starts_with(word + " "))
            names.push_back(command.name.substr(word.size() + 1));
    return join(names, ", ");
}

std::string synopsis(const CliCommand& command) {
    std::string line = "tessix-cli " + command.name + " [OPTIONS]";
    if (!command.argumentName.empty())
        line += " " + command.argumentName;
    return line;
}

int usageFailure(std::ostream& err, const std::string& problem, const CliCommand* command) {
    err << "tessix-cli: " << problem << '\n';
    if (command)
        err << "usage: " << synopsis(*command) << '\n'
            << "(\"tessix-cli " << command->name << " --help\" explains the options)\n";
    else
        err << "(\"tessix-cli --help\" lists the commands and options)\n";
    return kExitUsage;
}

// The settings and client environment the options ask for, set before anything reads them.
void applyEnvironment(const SharedOptions& options) {
    // Starts from the current environment, so fields the options do not cover keep their values.
    // The settings override is set first, so getSettingsFolder already returns the overridden
    // folder.
    ClientEnvironment environment = clientEnvironment();
    if (options.settings) {
        setSettingsFolderOverride(*options.settings);
        environment.settingsFolder = getSettingsFolder();
    }
    environment.debug = options.debug;
    environment.stallTimeoutSeconds = options.timeoutSeconds;
    setClientEnvironment(environment);
}

} // namespace

std::string tessixCliHelp() {
    std::string text =
        "usage: tessix-cli COMMAND [OPTIONS] [ARGUMENT...]\n"
        "       tessix-cli --help | --version\n"
        "Runs one command against a Tessix agent, or on backup volumes, without the desktop.\n\n"
        "Commands:\n";
    for (const CliCommand& command : allCommands()) {
        std::string name = "  " + command.name;
        // Pads the indented name to 29 characters so the summaries line up in one column; a name
        // of 29 or more characters gets one trailing space instead. For example, "  volume info"
        // (13 characters) is padded to 29.
        name.resize(std::max<size_t>(name.size() + 1, 29), ' ');
        text += name + command.summary + "\n";
    }
    text +=
        "\n" + sharedOptionsHelp() +
        "\n\"tessix-cli COMMAND --help\" explains a command. Exit status: 0 done, 1 failed (the message is\n"
        "on standard error), 2 wrong command line, 3 compare found differences, 130 cancelled with Ctrl+C.\n";
    return text;
}

std::string commandHelp(const std::string& name) {
    const std::vector<CliCommand> commands = allCommands();
    const CliCommand* command = findCommand(commands, name);
    if (!command)
        return {};
    return "usage: " + synopsis(*command) + "\n" + command->help + "\n" + sharedOptionsHelp();
}

int runTessixCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                 std::ostream& err) {
    // --version counts only as the sole argument and is checked before any parsing, so it needs no
    // command.
    if (arguments.size() == 1 && arguments.front() == "--version") {
        out << "tessix-cli " << kTessixVersion << '\n';
        return kExitSuccess;
    }
    const std::vector<CliCommand> commands = allCommands();
    CommandLine line;
    try {
        // The command is not known yet, so the parser is given the options of every command.
        line = parseCommandLine(arguments, allCommandOptions(commands));
    } catch (const UsageError& error) {
        return usageFailure(err, error.what(), nullptr);
    }
    if (line.command.empty() && line.help) {
        out << tessixCliHelp();
        return kExitSuccess;
    }
    if (line.command.empty())
        return usageFailure(err, "no command given", nullptr);
    const CliCommand* command = resolveCommand(commands, line);
    // With --help and a bare group word such as "volume", the help of every command in that group
    // is printed.
    if (!command && line.help && !subcommandsOf(commands, line.command).empty()) {
        for (const CliCommand& each : commands)
            if (each.name.starts_with(line.command + " "))
                out << commandHelp(each.name) << '\n';
        return kExitSuccess;
    }
    // A bare group word without --help lists the second words it accepts, e.g. "volume needs one
    // of: info, split, extract, gather".
    if (!command && !subcommandsOf(commands, line.command).empty())
        return usageFailure(err, line.command + " needs one of: " + subcommandsOf(commands, line.command),
                            nullptr);
    if (!command)
        return usageFailure(err, "unknown command \"" + line.command + "\"", nullptr);
    if (line.help) {
        out << commandHelp(command->name);
        return kExitSuccess;
    }
    // The argument count is checked before foreign options, so a line that is wrong in both
    // reports the count.
    if (!takesArguments(*command, line.positional.size()))
        return usageFailure(err, argumentCountProblem(*command), command);
    if (const std::string foreign = foreignOption(line, *command); !foreign.empty())
        return usageFailure(err, "unknown option " + foreign, command);

    // The reporter and the interrupt watch live outside the try, so the cancellation check and the
    // flush below still run after a command throws.
    CliReporter reporter(err);
    // Stays kExitFailed when the command throws any exception other than UsageError.
    int status = kExitFailed;
    InterruptWatch interrupts;
    try {
        applyEnvironment(line.options);
        CommandContext context{line.options, line.positional, in,         out,
                               err,          reporter,        interrupts, line.commandOptions};
        status = command->run(context);
    } catch (const UsageError& error) {
        // A UsageError thrown by the command itself, such as the one from refuseAgentOptions, is
        // reported with the command's synopsis, like a parse error.
        return usageFailure(err, error.what(), command);
    } catch (const std::exception& error) {
        err << error.what() << '\n';
    }
    // Checked after the try, so Ctrl+C overrides both the command's status and any exception
    // already printed.
    if (interrupts.interrupted()) {
        err << "Cancelled\n";
        return kExitInterrupted;
    }
    // The reporter's infos are flushed only when the status is not kExitSuccess.
    if (status != kExitSuccess)
        reporter.flushInfos();
    return status;
}

} // namespace tessix
