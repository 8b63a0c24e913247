/*
 * Finds, and creates on demand, the folders where settings and temporary files live. A
 * process-wide override and the "noinstall" flag, guarded by one mutex, choose between an explicit
 * folder, the program's own folder and XDG-style folders under $HOME. getSettingsFile builds on
 * getSettingsFolder, and the file-name helpers derive settings file names from the program file
 * name. The settings folder, when created here, gets owner-only permissions.
 */
#include "project/settings_folder.h"

#include "util/error.h"
#include "util/strings.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <system_error>

namespace tessix {

namespace fs = std::filesystem;

namespace {

// Guards g_override and g_noInstall; readers copy them under the lock and do filesystem work after
// releasing it.
std::mutex g_mutex;
std::string g_override;
bool g_noInstall = false;

std::string withTrailingSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// $VARIABLE when set and absolute (the XDG rule), else $HOME + fallback.
std::string xdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // A relative value is ignored as if unset. Example: XDG_CONFIG_HOME unset and HOME "/home/u"
    // give "/home/u/.config/".
    if (value && value[0] == '/')
        return withTrailingSlash(value);
    const char* home = std::getenv("HOME");
    if (!home || !home[0])
        throw Error("Cannot find the home folder: HOME is not set");
    return withTrailingSlash(std::string(home) + "/" + fallback);
}

// Settings hold agent passwords, so a folder made here is readable by its owner only.
void createOwnerOnlyFolder(const std::string& folder) {
    std::error_code error;
    if (fs::is_directory(folder, error))
        return;
    // Example: "/home/u/.config/tessix-studio/" gives target "/home/u/.config/tessix-studio",
    // whose parent "/home/u/.config" is created with default permissions; only the last folder
    // gets mode 0700 from mkdir.
    const fs::path target = fs::path(folder).parent_path(); // drops the trailing "/"
    fs::create_directories(target.parent_path(), error);
    // A folder that exists after a failed mkdir still counts as success.
    if (::mkdir(folder.c_str(), 0700) != 0 && !fs::is_directory(folder, error))
        throw Error("Cannot create folder " + folder);
}

std::string settingsFileNameOf(std::string_view programFile, std::string_view extension) {
    std::string name = toLowerAscii(programFile);
    // The test runs on the lower-cased name, so "Tessix.EXE" yields "tessix" and then
    // "tessix.ini".
    if (endsWith(name, ".exe"))
        name.resize(name.size() - 4);
    return name + std::string(extension);
}

} // namespace

void setSettingsFolderOverride(const std::string& folder) {
    std::lock_guard lock(g_mutex);
    // Made absolute at the time of the call, so a later change of the current directory does not
    // move it.
    g_override = folder.empty() ? std::string() : withTrailingSlash(fs::absolute(folder).string());
}

void setNoInstall(bool noInstall) {
    std::lock_guard lock(g_mutex);
    g_noInstall = noInstall;
}

std::string programFolder() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    // When the link cannot be read, the current directory is used instead.
    if (error)
        return withTrailingSlash(fs::current_path().string());
    return withTrailingSlash(exe.parent_path().string());
}

std::string getSettingsFolder() {
    std::string folder;
    {
        std::lock_guard lock(g_mutex);
        // The override wins over "noinstall"; the program folder is returned without being created
        // or checked.
        if (!g_override.empty())
            folder = g_override;
        else if (g_noInstall)
            return programFolder();
    }
    // The lock is already released here, before the environment and the filesystem are read.
    if (folder.empty())
        folder = xdgFolder("XDG_CONFIG_HOME", ".config") + "tessix-studio/";
    createOwnerOnlyFolder(folder);
    return folder;
}

std::string getSettingsFile(const std::string& name) {
    // Only a leading "/" counts as absolute, so "./x.ini" still lands in the settings folder.
    if (startsWith(name, "/"))
        return name;
    return getSettingsFolder() + name;
}

std::string temporaryFolder() {
    std::string folder;
    {
        std::lock_guard lock(g_mutex);
        folder = g_override;
    }
    // "noinstall" has no effect here, and the folder gets default permissions.
    folder =
        folder.empty() ? xdgFolder("XDG_CACHE_HOME", ".cache") + "tessix-studio/temp/" : folder + "temp/";
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error))
        throw Error("Cannot create folder " + folder);
    return folder;
}

std::string applicationSettingsFileName(std::string_view programFile) {
    return settingsFileNameOf(programFile, ".ini");
}

std::string positionsFileName(std::string_view programFile) {
    return settingsFileNameOf(programFile, ".positions.ini");
}

void moveOldProjectListFile() {
    const std::string current = getSettingsFile(std::string(kProjectListFileName));
    const std::string old = getSettingsFile(std::string(kOldProjectListFileName));
    std::error_code error;
    // Nothing happens when the new file already exists, so it is never overwritten; an exists
    // error counts as absent.
    if (fs::exists(current, error) || !fs::exists(old, error))
        return;
    // A failed rename raises nothing and leaves the old file where it was.
    fs::rename(old, current, error);
}

} // namespace tessix
