#pragma once

#include <string>
#include <string_view>

namespace tessix {

// The project list and its older name, and the folder that holds one subfolder per project.
inline constexpr std::string_view kProjectListFileName = "TessixProjects.ini";
inline constexpr std::string_view kOldProjectListFileName = "tessix_servers_new.ini";
inline constexpr std::string_view kProjectsFolderName = "Tessix Projects";
inline constexpr std::string_view kLocksFolderName = "locks";

// The desktop program's file name; its settings files are named after it.
inline constexpr std::string_view kProgramFileName = "tessix";

// Makes every later getSettingsFolder return `folder` (tests, tessix-cli --settings); empty restores the
// normal rules.
void setSettingsFolderOverride(const std::string& folder);

// Records the command-line switch "noinstall": settings then live beside the program file.
void setNoInstall(bool noInstall);

// The settings folder with a trailing "/": the override, else the program's folder with "noinstall",
// else $XDG_CONFIG_HOME/tessix-studio/ (default ~/.config/tessix-studio/). Created (owner only) if missing.
std::string getSettingsFolder();

// `name` unchanged when it is an absolute path, else the settings folder plus `name`.
std::string getSettingsFile(const std::string& name);

// $XDG_CACHE_HOME/tessix-studio/temp/ (default ~/.cache/tessix-studio/temp/), created when missing; under
// an override, the override's "temp/" so that tests leave nothing behind.
std::string temporaryFolder();

// The application settings file name of a program file: lower-case, ".exe" replaced by ".ini".
std::string applicationSettingsFileName(std::string_view programFile = kProgramFileName);

// The window positions file name of a program file: lower-case, ".exe" replaced by ".positions.ini".
std::string positionsFileName(std::string_view programFile = kProgramFileName);

// The folder of the running program file, with a trailing "/".
std::string programFolder();

// Moves "tessix_servers_new.ini" to "TessixProjects.ini" when only the old name exists.
void moveOldProjectListFile();

} // namespace tessix
