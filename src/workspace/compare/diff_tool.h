#pragma once

#include "project/program_settings.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The programs tried, in this order, when the setting is empty.
const std::vector<std::string>& defaultDiffTools();

// The diff program to start: the program the setting names, or else the first default found; when there
// is none, `program` is empty and `message` says what is missing and names the setting.
struct DiffToolChoice {
    std::string program;
    std::string message;
};

// `findProgram` answers the full path of a program name (or of a path, when it is an executable file), or
// empty when there is none.
DiffToolChoice chooseDiffTool(std::string_view setting,
                              const std::function<std::string(const std::string&)>& findProgram);

// The executable file a program name stands for: a name with "/" as it stands, else the first executable
// file of that name in the folders of `searchPath` (":"-separated, as PATH); empty when none.
std::string findProgramOnPath(const std::string& program, std::string_view searchPath);

} // namespace tessix
