/*
 * Checks where the settings and temporary folders land under the XDG variables and how an override
 * or no-install mode replaces them. It also checks how the settings file names follow a program
 * file name. The fixture gives each run its own folder and clears the variables afterwards, so
 * each test starts from the same environment.
 */
#include "project/settings_folder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessix {

namespace {

// Points the XDG folders at a fresh folder for one test.
class XdgFolders : public ::testing::Test {
protected:
    // The folder name carries the process id, so two test runs at once do not share or delete each
    // other's folders.
    void SetUp() override {
        m_root = std::filesystem::temp_directory_path() / ("tessix_xdg_" + std::to_string(::getpid()));
        // A folder left behind by an earlier crashed run is removed first, so every test starts
        // empty.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        ::setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (m_root / "cache").c_str(), 1);
    }
    // Both variables are unset before the folder goes, so later tests fall back to the normal
    // locations and not to a deleted path.
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_CACHE_HOME");
        std::filesystem::remove_all(m_root);
    }
    std::filesystem::path m_root;
};

} // namespace

TEST_F(XdgFolders, SettingsFolderFollowsXdgAndIsPrivate) {
    const std::string folder = getSettingsFolder();
    // The settings folder ends in a slash, so callers can join file names by plain concatenation.
    EXPECT_EQ(folder, (m_root / "config" / "tessix-studio").string() + "/");
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // Only the permission bits are compared: the folder must be readable and writable by its owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(temporaryFolder(), (m_root / "cache" / "tessix-studio" / "temp").string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(temporaryFolder()));
}

TEST_F(XdgFolders, OverrideAndNoInstallWin) {
    setSettingsFolderOverride((m_root / "custom").string());
    EXPECT_EQ(getSettingsFolder(), (m_root / "custom").string() + "/");
    EXPECT_EQ(getSettingsFile("TessixProjects.ini"), (m_root / "custom" / "TessixProjects.ini").string());
    // An empty override returns to the normal lookup, which lets no-install mode take effect.
    setSettingsFolderOverride("");
    setNoInstall(true);
    EXPECT_EQ(getSettingsFolder(), programFolder());
    // No-install is global state and is switched off again, so it does not leak into later tests.
    setNoInstall(false);
}

TEST(SettingsFiles, NamesFollowTheProgramFile) {
    // An absolute name comes back unchanged and is not joined to the settings folder.
    EXPECT_EQ(getSettingsFile("/etc/absolute.ini"), "/etc/absolute.ini");
    EXPECT_EQ(applicationSettingsFileName(), "tessix.ini");
    EXPECT_EQ(positionsFileName(), "tessix.positions.ini");
    // The program name is lower-cased and its extension replaced, whatever the extension's case.
    EXPECT_EQ(applicationSettingsFileName("Tessix.exe"), "tessix.ini");
    EXPECT_EQ(positionsFileName("Tessix.EXE"), "tessix.positions.ini");
}

} // namespace tessix
