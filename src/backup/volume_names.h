#pragma once

#include <string_view>

namespace tessix {

// True for the name of a volume written by an incremental run (it carries "JOB=" and the job id); several
// actions on local volumes take only those.
bool isIncrementalVolumeName(std::string_view fileName);

} // namespace tessix
