#pragma once

#include "client/backup_type.h"

#include <string>

namespace tessix {

class Reporter;
struct ProjectDetails;

// The workstation id of the application settings of the settings folder, made and saved there when it is
// missing, as the desktop does at start (generateWorkStationId). The other settings in the file are kept.
std::string applicationWorkStationId(Reporter& reporter);

// The "Server backups path (relative)" the desktop keeps in the project's settings, or
// kDefaultServerBackupPath when it keeps none.
std::string projectServerBackupPath(const ProjectDetails& details, Reporter& reporter);

} // namespace tessix
