/*
 * Turns the words after the program name into a CommandLine in one pass from left to right. Shared
 * options are looked up in two tables of member pointers, one for switches and one for options
 * with a value, while the command's own options come from the caller's list and keep their values
 * in a map. Each option name goes through a local duplicate check before it is stored. A bare word
 * fills the command name first and the positional arguments after it. sharedOptionsHelp describes
 * the same shared options as text.
 */
#include "cli/command_line.h"

#include "util/strings.h"

#include <algorithm>

namespace tessix {

namespace {

// The largest accepted --timeout is one week in seconds: 604800.
constexpr int kMaxTimeoutSeconds = 7 * 24 * 3600;

using TextOption = std::optional<std::string> SharedOptions::*;
using FlagOption = bool SharedOptions::*;

struct TextOptionName {
    const char* name;
    TextOption member;
};

struct FlagOptionName {
    const char* name;
    FlagOption member;
};

// Maps each shared option that takes a value to the SharedOptions member it sets; names match
// exactly, so a form such as "--project=NAME" is not recognised.
constexpr TextOptionName kTextOptions[] = {
    {"--project", &SharedOptions::project},   {"--settings", &SharedOptions::settings},
    {"--url", &SharedOptions::url},           {"--user", &SharedOptions::user},
    {"--password", &SharedOptions::password}, {"--connection-string", &SharedOptions::connectionString},
    {"--out", &SharedOptions::out},           {"--format", &SharedOptions::format},
};

// Switches set their member to true and take no value.
constexpr FlagOptionName kFlagOptions[] = {
    {"--local", &SharedOptions::local},
    {"--debug", &SharedOptions::debug},
};

// A failed parseInt, zero, a negative value or more than a week all throw, so a stored timeout is
// always from 1 to kMaxTimeoutSeconds; "90" gives 90, and "0" throws because 0 in SharedOptions
// means no limit.
int readTimeout(const std::string& text) {
    const std::optional<std::int64_t> seconds = parseInt(text);
    if (!seconds || *seconds <= 0 || *seconds > kMaxTimeoutSeconds)
        throw UsageError("--timeout needs a whole number of seconds from 1 to " +
                         std::to_string(kMaxTimeoutSeconds) + ", not \"" + text + "\"");
    return int(*seconds);
}

// The value after option `at`; throws when the line ends there.
const std::string& valueOf(const std::vector<std::string>& arguments, size_t at) {
    // With arguments {"--url"} and at 0, at + 1 is 1, which is not below the size 1, so it throws
    // instead of reading past the end.
    if (at + 1 >= arguments.size())
        throw UsageError(arguments[at] + " needs a value");
    return arguments[at + 1];
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const std::vector<CommandOption>& commandOptions) {
    CommandLine line;
    std::vector<std::string> given;
    // Holds every option name seen so far, so a second "--debug" or a repeated command option
    // throws before its value is read.
    auto note = [&given](const std::string& name) {
        if (std::find(given.begin(), given.end(), name) != given.end())
            throw UsageError(name + " is given twice");
        given.push_back(name);
    };
    // The first bare word becomes the command and each later one a positional argument, so "export
    // a b" gives command "export" and positional {a, b}.
    auto addWord = [&line](const std::string& word) {
        if (line.command.empty())
            line.command = word;
        else
            line.positional.push_back(word);
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            // Every remaining word, with or without dashes, goes through addWord; if no command
            // was given yet, the first of them becomes the command.
            std::for_each(arguments.begin() + std::ptrdiff_t(i) + 1, arguments.end(), addWord);
            break;
        }
        // Help is not passed to note, so giving it twice is accepted.
        if (argument == "--help" || argument == "-h") {
            line.help = true;
            continue;
        }
        // A lone "-" counts as a word, not as an option.
        if (!argument.starts_with("-") || argument == "-") {
            addWord(argument);
            continue;
        }
        const auto flag = std::find_if(std::begin(kFlagOptions), std::end(kFlagOptions),
                                       [&](const FlagOptionName& o) { return argument == o.name; });
        if (flag != std::end(kFlagOptions)) {
            note(argument);
            line.options.*(flag->member) = true;
            continue;
        }
        // Shared switches are matched first, so a command option named like one of them is never
        // reached; command options are checked before the shared options that take a value.
        const auto own = std::find_if(commandOptions.begin(), commandOptions.end(),
                                      [&](const CommandOption& o) { return argument == o.name; });
        if (own != commandOptions.end()) {
            note(argument);
            // For "--script" with valueCount 2 at index i, its values sit at i+1 and i+2; with 5
            // words and --script at index 3, 3 + 2 is 5, so it throws.
            if (i + size_t(own->valueCount) >= arguments.size())
                throw UsageError(argument + (own->valueCount == 1
                                                 ? std::string(" needs a value")
                                                 : " needs " + std::to_string(own->valueCount) + " values"));
            // operator[] creates the entry, so a switch with valueCount 0 is still recorded, with
            // an empty value list.
            std::vector<std::string>& values = line.commandOptions[argument];
            for (int n = 0; n < own->valueCount; ++n)
                values.push_back(arguments[++i]);
            continue;
        }
        const auto text = std::find_if(std::begin(kTextOptions), std::end(kTextOptions),
                                       [&](const TextOptionName& o) { return argument == o.name; });
        // --timeout is not in kTextOptions because its value is read as a number; any other dash
        // word that matched nothing is an unknown option.
        if (text == std::end(kTextOptions) && argument != "--timeout")
            throw UsageError("unknown option " + argument);
        note(argument);
        // The post-increment skips the value word; a value that starts with "-" is taken as it is,
        // so "--user --debug" sets user to "--debug".
        const std::string& value = valueOf(arguments, i++);
        if (text == std::end(kTextOptions))
            line.options.timeoutSeconds = readTimeout(value);
        else
            line.options.*(text->member) = value;
    }
    return line;
}

// This text is written by hand and not built from kTextOptions or kFlagOptions, so a new shared
// option has to be added here as well.
std::string sharedOptionsHelp() {
    return "Options shared by the commands:\n"
           "  --project NAME             the agent, account and connection string of a saved project\n"
           "  --settings DIR             read the projects of DIR in place of the settings folder\n"
           "  --url URL                  the agent's address (with --user and --password)\n"
           "  --user NAME                the agent account\n"
           "  --password PASS            its password; \"-\" reads it from the first line of standard input\n"
           "  --connection-string CS     the database the agent connects to\n"
           "  --local                    use the local agent host in place of --url, --user and --password\n"
           "  --out FILE                 the file export writes; other commands also copy their file there\n"
           "  --format FORMAT            the file format of export: tsv, xml, sqlite or xlsx\n"
           "  --timeout SECONDS          fail a request when the agent sends nothing for that long\n"
           "  --debug                    also save every reply and loaded data packet\n"
           "  --help, -h                 show the help of the command and do nothing else\n"
           "  --                         every word after it is an argument, even when it starts with "
           "\"-\"\n";
}

} // namespace tessix
