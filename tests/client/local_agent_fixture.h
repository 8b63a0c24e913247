#pragma once

#include "client/agent_table.h"
#include "client/client_environment.h"
#include "client/local_agent_host.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/temp_folder.h"
#include "util/text_file.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tessix::test {

// A settings folder whose local agent folder is refreshed from the built agent files, with an empty SQLite
// database file beside it. The real tessix-agent serves it once a client asks; it is stopped at the end.
class LocalAgentSite {
public:
    explicit LocalAgentSite(bool debug = false) {
        ClientEnvironment environment;
        environment.settingsFolder = m_settings.path();
        environment.debug = debug;
        environment.agentProgram = TESSIX_AGENT_BINARY;
        environment.agentResourcesFolder = TESSIX_AGENT_RESOURCES;
        setClientEnvironment(environment);
        RecordingReporter reporter;
        if (!refreshLocalAgentFolder(TESSIX_AGENT_RESOURCES, localAgentFolder(), reporter) ||
            !reporter.messages().empty())
            throw std::runtime_error("the local agent folder could not be refreshed");
        m_settings.write("shop.db", "");
        std::filesystem::create_directories(projectFolder());
    }
    ~LocalAgentSite() {
        stopLocalAgent(localAgentFolder());
        setClientEnvironment({});
    }
    LocalAgentSite(const LocalAgentSite&) = delete;
    LocalAgentSite& operator=(const LocalAgentSite&) = delete;

    // Switches the agent's replies to the compressed form (takes effect for the next agent started).
    void compressReplies() {
        std::filesystem::path config = localAgentFolder() / "web.config";
        std::string text = replaceAll(readTextFile(config), "\"use_compression\" value=\"false\"",
                                      "\"use_compression\" value=\"true\"");
        writeTextFileUtf8(config, text);
    }

    std::string databaseFile() const { return (m_settings.path() / "shop.db").string(); }
    std::filesystem::path projectFolder() const { return m_settings.path() / "project"; }
    const std::filesystem::path& settingsFolder() const { return m_settings.path(); }

    // A client of the local agent on the site's database, reporting to `reporter`.
    std::shared_ptr<AgentTable> newClient(Reporter& reporter) const {
        auto cds = std::make_shared<AgentTable>(reporter);
        cds->settings().mssqlLocalWebserver = true;
        cds->settings().mssqlApplicationUrl = "<auto>";
        cds->settings().mssqlConnectionString = "Data Source=" + databaseFile();
        cds->settings().settingsFolder = projectFolder().string();
        cds->settings().tessixInstanceId = "Tessix1";
        return cds;
    }

private:
    TempFolder m_settings;
};

// A test suite whose tests share one local agent site, set up before the first test and removed after the
// last.
template <class Suite> class LocalAgentSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sitePointer() = std::make_unique<LocalAgentSite>(); }
    static void TearDownTestSuite() { sitePointer().reset(); }
    static LocalAgentSite& site() { return *sitePointer(); }

private:
    static std::unique_ptr<LocalAgentSite>& sitePointer() {
        static std::unique_ptr<LocalAgentSite> site;
        return site;
    }
};

} // namespace tessix::test
