/*
 * Tests refreshLocalAgentFolder against a temporary resource folder holding a web.config and a
 * Tessix.config account. The target folder gets the agent files but not that account; it gets a
 * freshly made password with owner-only permissions and a backups folder. A later refresh keeps
 * the same password. A missing resource folder and a port file with no agent behind it are covered
 * too.
 */
#include "client/client_environment.h"
#include "client/local_agent_host.h"
#include "util/reporter.h"
#include "util/temp_folder.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

namespace fs = std::filesystem;

class LocalAgentFolder : public ::testing::Test {
protected:
    // The fixture points the client environment at the built agent program and resets the
    // environment in its destructor, so later tests start from the default.
    LocalAgentFolder() {
        resources = temp.path() / "resources";
        folder = temp.path() / "TessixService";
        fs::create_directories(resources);
        temp.write("resources/web.config", "<configuration/>");
        temp.write("resources/Tessix.config",
                   "[tessix_username]\r\ntessix_user1\r\n[tessix_password]\r\n00\r\n");
        ClientEnvironment environment;
        environment.agentProgram = TESSIX_AGENT_BINARY;
        setClientEnvironment(environment);
    }
    ~LocalAgentFolder() override { setClientEnvironment({}); }

    test::TempFolder temp;
    fs::path resources, folder;
    RecordingReporter reporter;
};

TEST_F(LocalAgentFolder, IsFilledWithTheAgentFilesAndAnAccountOfItsOwn) {
    ASSERT_TRUE(refreshLocalAgentFolder(resources, folder, reporter));
    EXPECT_TRUE(reporter.messages().empty());
    EXPECT_EQ(temp.read("TessixService/web.config"), "<configuration/>");
    EXPECT_FALSE(fs::exists(folder / "Tessix.config")); // the shipped account is never installed
    std::optional<std::string> password = localAgentPassword(folder);
    ASSERT_TRUE(password.has_value());
    // The generated password has at least 20 characters.
    EXPECT_GE(password->size(), 20u);
    // Only the owner may read or write the credentials file, and only the owner has any access to
    // the folder.
    EXPECT_EQ(fs::status(folder / kLocalCredentialsFile).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    // A project's first backup finds the agent's default backup folder there.
    EXPECT_TRUE(fs::is_directory(folder / "backups"));

    // A changed resource is copied again; the folder keeps its account.
    temp.write("resources/web.config", "<configuration><appSettings/></configuration>");
    ASSERT_TRUE(refreshLocalAgentFolder(resources, folder, reporter));
    EXPECT_EQ(temp.read("TessixService/web.config"), "<configuration><appSettings/></configuration>");
    // The second refresh copies the changed web.config but returns the same password, so the
    // account is not made anew.
    EXPECT_EQ(localAgentPassword(folder), password);
}

TEST_F(LocalAgentFolder, MissingResourcesAreReported) {
    // A missing resource folder still returns true. The failure reaches the reporter as one error,
    // and the target folder is never created.
    ASSERT_TRUE(refreshLocalAgentFolder(temp.path() / "nowhere", folder, reporter));
    EXPECT_EQ(reporter.texts(RecordingReporter::Kind::Error),
              std::vector<std::string>{
                  "Program components missing. Please reinstall the application. Error Code=CS001"});
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(LocalAgentFolder, AStalePortFileIsNoRunningAgent) {
    ASSERT_TRUE(refreshLocalAgentFolder(resources, folder, reporter));
    // A port file with no agent listening behind it yields no port.
    temp.write("TessixService/TessixPortRequest.ini", "8123");
    EXPECT_FALSE(runningLocalAgentPort(folder).has_value());
}

} // namespace
} // namespace tessix
