#pragma once

#include "cli/agent_connection.h"
#include "cli/cli_runner.h"
#include "cli/exit_status.h"
#include "client/local_agent_fixture.h"
#include "client/local_agent_host.h"
#include "project/project_details.h"
#include "project/project_list.h"
#include "project/settings_folder.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace tessix::test {

// Runs the statements on the SQLite file, failing the test when one fails.
inline void execSql(const std::filesystem::path& database, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

// A project "Shop" on a SQLite database behind the local agent host; every test starts with a fresh
// database made by setUpProject, no volumes on the agent, no stored state and an empty local backup folder.
template <class Suite> class BackupProjectSuite : public LocalAgentSuite<Suite> {
protected:
    void setUpProject(const std::string& schemaAndRows) {
        namespace fs = std::filesystem;
        m_settings = site().settingsFolder().string();
        m_database = site().settingsFolder() / "shop.db";
        fs::remove(m_database);
        execSql(m_database, schemaAndRows);
        setSettingsFolderOverride(m_settings);
        ProjectList list;
        Project& project = list.createProject();
        project.projectName = "Shop";
        project.type1ConnectionString = "Data Source=" + m_database.string();
        project.defaultDatabase = "shop";
        list.saveProjectList();
        m_details = getProjectDetails(findProject("Shop"));
        m_localFolder = backupFolder(m_details);
        setSettingsFolderOverride("");
        fs::remove_all(m_localFolder);
        fs::create_directories(m_localFolder);
        fs::remove(m_details.lastBackupStateFile);
        // The agent writes into its backup folder but does not make it.
        fs::remove_all(agentBackups());
        fs::create_directories(agentBackups());
    }

    using LocalAgentSuite<Suite>::site;
    static std::filesystem::path agentBackups() { return localAgentFolder() / "backups"; }

    std::vector<std::string> backup(std::vector<std::string> more) const {
        std::vector<std::string> arguments = {"backup", "--settings", m_settings, "--project", "Shop"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }

    // A completed run; its volume's name.
    std::string runBackup(std::vector<std::string> more = {"run"}) {
        const CliResult run = runCli(backup(more));
        EXPECT_EQ(run.status, kExitSuccess) << run.err;
        EXPECT_TRUE(run.out.ends_with(".db_bak\n")) << run.out;
        return trim(run.out);
    }

    std::string localName(const std::string& volume) const {
        return m_localFolder + m_details.tunnelHostName + "_" + volume;
    }
    std::string agentVolume(const std::string& volume) const {
        return readFileBytes(agentBackups() / volume);
    }

    std::string m_settings;
    std::filesystem::path m_database;
    ProjectDetails m_details;
    std::string m_localFolder;
};

} // namespace tessix::test
