/*
 * Looks up switches among the stored arguments, each of which may have a leading "/".
 */
#include "workspace/shell/command_line.h"

namespace tessix {

namespace {

std::string_view withoutSlash(std::string_view argument) {
    return !argument.empty() && argument.front() == '/' ? argument.substr(1) : argument;
}

} // namespace

bool CommandLine::hasSwitch(std::string_view name) const {
    // Exact match only, so "/file=x" does not count as hasSwitch("file").
    for (const std::string& argument : m_arguments)
        if (withoutSlash(argument) == name)
            return true;
    return false;
}

std::string CommandLine::switchValue(std::string_view name) const {
    for (const std::string& argument : m_arguments) {
        std::string_view text = withoutSlash(argument);
        size_t colon = text.find(':');
        size_t equals = text.find('=');
        // A colon wins only when it comes before any "=": "file:C:\a=b" yields name "file" and
        // value "C:\a=b", while "x=a:b" yields "x" and "a:b".
        size_t separator = (colon != std::string_view::npos && colon < equals) ? colon : equals;
        if (separator != std::string_view::npos && text.substr(0, separator) == name)
            return std::string(text.substr(separator + 1));
    }
    return {};
}

} // namespace tessix
