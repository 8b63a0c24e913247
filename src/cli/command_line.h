#pragma once

#include "util/error.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessix {

// A command line that does not make a command; the text says what is wrong with it.
class UsageError : public Error {
public:
    using Error::Error;
};

// The options every command shares, read once before the command runs.
struct SharedOptions {
    std::optional<std::string> project;
    std::optional<std::string> settings;
    std::optional<std::string> url;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::optional<std::string> connectionString;
    std::optional<std::string> out;    // the file export writes; a copy of the file other commands write
    std::optional<std::string> format; // the file format of export
    bool local = false;
    bool debug = false;
    int timeoutSeconds = 0; // 0: a request may wait for the agent as long as it takes
};

struct CommandLine {
    // The commands' own options that were given (CommandOption), each with its values.
    std::map<std::string, std::vector<std::string>> commandOptions;
    std::string command; // empty when none was given
    bool help = false;   // "--help" or "-h" anywhere
    SharedOptions options;
    std::vector<std::string> positional;
};

// An option of one command: "--refresh" (no value) or "--script" with its values.
struct CommandOption {
    std::string name;
    int valueCount = 0;
};

// Reads the arguments after the program name: the first word that is no option names the command, the
// other words are its arguments, and everything after "--" is an argument even when it starts with "-".
// Throws UsageError for an unknown option, an option given twice or a value that is missing or wrong.
// `commandOptions` are the options of the commands besides the shared ones.
CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const std::vector<CommandOption>& commandOptions = {});

// The lines that describe the shared options, for the help texts.
std::string sharedOptionsHelp();

} // namespace tessix
