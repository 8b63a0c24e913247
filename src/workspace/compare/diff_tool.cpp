/*
 * Picks the external diff program: the one the setting names, or else the first default that can
 * be found. chooseDiffTool takes the lookup as a parameter, so it can work with findProgramOnPath
 * or any other lookup. findProgramOnPath walks a PATH-like list and accepts only regular files
 * that the process may execute.
 */
#include "workspace/compare/diff_tool.h"

#include "util/strings.h"

#include <filesystem>
#include <unistd.h>

namespace tessix {

namespace {

bool isExecutableFile(const std::filesystem::path& path) {
    std::error_code error;
    // The regular-file test excludes folders, which pass an X_OK access check of their own.
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

const std::vector<std::string>& defaultDiffTools() {
    static const std::vector<std::string> tools{"meld", "kdiff3", "kompare"};
    return tools;
}

DiffToolChoice chooseDiffTool(std::string_view setting,
                              const std::function<std::string(const std::string&)>& findProgram) {
    const std::string chosen = trim(setting);
    if (!chosen.empty()) {
        if (std::string found = findProgram(chosen); !found.empty())
            return {std::move(found), {}};
        // A named program that cannot be found ends the search with a message; the defaults are
        // not tried in its place.
        return {{},
                "The diff program \"" + chosen + "\" was not found. Change the setting \"" +
                    kDiffToolCaption + "\"."};
    }
    for (const std::string& tool : defaultDiffTools())
        if (std::string found = findProgram(tool); !found.empty())
            return {std::move(found), {}};
    return {{},
            "No diff program was found (" + join(defaultDiffTools(), ", ") +
                "). Install one or name yours in the setting \"" + kDiffToolCaption + "\"."};
}

std::string findProgramOnPath(const std::string& program, std::string_view searchPath) {
    if (program.empty())
        return {};
    // A name holding "/" is a path and is not searched for; a relative one is resolved against the
    // current folder.
    if (contains(program, "/"))
        return isExecutableFile(program) ? program : std::string();
    for (const std::string& folder : split(searchPath, ':')) {
        // An empty entry would mean the current folder: a program planted there is not started.
        if (folder.empty())
            continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (isExecutableFile(candidate))
            return candidate.string();
    }
    return {};
}

} // namespace tessix
