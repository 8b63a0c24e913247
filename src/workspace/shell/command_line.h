#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The program's command-line arguments (without the program itself).
class CommandLine {
public:
    CommandLine() = default;
    explicit CommandLine(std::vector<std::string> arguments) : m_arguments(std::move(arguments)) {}

    // True when an argument equals the name, with or without a leading "/" (letter case counts).
    bool hasSwitch(std::string_view name) const;

    // The value of the first argument "name=value" or "name:value" (optional leading "/"; ":" separates when
    // it comes before any "="); empty when there is none.
    std::string switchValue(std::string_view name) const;

    // True for a run that does one task for the named project and ends ("get_db_schema",
    // "incremental_backup", "sample_import=TASK"): nobody is there to answer a dialog.
    bool unattended() const {
        return hasSwitch("get_db_schema") || hasSwitch("incremental_backup") ||
               !switchValue("sample_import").empty();
    }

    // The first argument, or empty.
    std::string firstArgument() const { return m_arguments.empty() ? std::string() : m_arguments.front(); }

    const std::vector<std::string>& arguments() const { return m_arguments; }

private:
    std::vector<std::string> m_arguments;
};

} // namespace tessix
