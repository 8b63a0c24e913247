/*
 * Matches "JOB=" anywhere in the name, case-sensitively.
 */
#include "backup/volume_names.h"

namespace tessix {

bool isIncrementalVolumeName(std::string_view fileName) {
    return fileName.find("JOB=") != std::string_view::npos;
}

} // namespace tessix
