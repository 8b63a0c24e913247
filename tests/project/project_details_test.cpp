/*
 * Tests getProjectDetails and the folder migration that goes with it. From a project it derives
 * the names used for tunnels, servers and databases, and the paths of the project's files inside a
 * folder named by the project id under "Tessix Projects". It refuses ids that aren't GUIDs. It
 * also moves old loose files, keyed by host and database, into that folder without overwriting.
 * migrateProjectFolders renames an old host_database folder to the id folder, leaving both alone
 * when the id folder already has content.
 */
#include "project/project_details.h"
#include "project/project_list.h"
#include "temporary_settings.h"
#include "util/error.h"
#include "util/text_file.h"

namespace tessix {

namespace {

// A braced GUID; getProjectDetails accepts only ids in this form.
const std::string kId = "{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9}";

Project shopProject() {
    Project project;
    project.id = kId;
    project.projectName = "Shop";
    // The port and path are dropped from the host and its dots become underscores, giving
    // "agent_example_com".
    project.tessixUrl = "https://agent.example.com:8443/app/Tessix.aspx";
    project.type1ConnectionString = "Data Source=SRV01\\SQL;Initial Catalog=Shop";
    // Both ":" and "\\" in the database name become "_", giving "Shop_2024_eu".
    project.defaultDatabase = "Shop:2024\\eu";
    return project;
}

} // namespace

class ProjectDetailsTest : public TemporarySettingsTest {
protected:
    // Creates the parent folders first, so an old-layout file can be placed anywhere under the
    // settings folder.
    void touch(const std::string& path, const std::string& text = "x") {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        writeTextFileUtf8(path, text);
    }
    // The trailing "/" lets tests append file names directly.
    std::string projectFolder() const { return settingsFile("Tessix Projects/" + kId) + "/"; }
};

TEST_F(ProjectDetailsTest, FieldsAndPaths) {
    const ProjectDetails details = getProjectDetails(shopProject());
    EXPECT_EQ(details.tunnelHostName, "agent_example_com");
    EXPECT_EQ(details.databaseServer, "srv01\\sql");
    EXPECT_EQ(details.databaseId, "Shop_2024_eu");
    // The mask is the host id and the database id joined with "_", plus a trailing "_".
    EXPECT_EQ(details.importProjectsMask, "agent_example_com_Shop_2024_eu_");
    EXPECT_EQ(details.projectId, kId);
    EXPECT_EQ(details.databaseObjectsFile, projectFolder() + "Objects.ini");
    EXPECT_EQ(details.ddlFn, projectFolder() + "MsSqlDdl.sql");
    EXPECT_EQ(details.historyFile, projectFolder() + "History.log");
    EXPECT_EQ(details.spHistoryFile, projectFolder() + "Sp.log");
    EXPECT_EQ(details.sqlDraftFile, projectFolder() + "Draft.sql");
    EXPECT_EQ(details.columnSizesFile, projectFolder() + "Columns.ini");
    EXPECT_EQ(details.lastBackupStateFile, projectFolder() + "LastBackupState.ini");
    EXPECT_EQ(backupFile(details, "a.db_bak"), projectFolder() + "DbBackups/a.db_bak");
    // The DbBackups folder exists afterwards, not just its path.
    EXPECT_TRUE(std::filesystem::is_directory(projectFolder() + "DbBackups"));
}

TEST_F(ProjectDetailsTest, HostOfUrlsWithoutScheme) {
    EXPECT_EQ(tunnelHostNameOf("localhost"), "localhost");
    // Without a scheme, the host still ends at the first ":" or "/".
    EXPECT_EQ(tunnelHostNameOf("10.0.0.1:82/x"), "10_0_0_1");
    EXPECT_EQ(databaseIdOf("../etc"), ".._etc") << "a database name never makes a path";
}

TEST_F(ProjectDetailsTest, IdThatIsNoGuidIsRefused) {
    Project project = shopProject();
    // Braces alone are not enough; the text must be a GUID, so this path-like id throws.
    project.id = "{../../../../../../../../../../../etc}";
    EXPECT_THROW(getProjectDetails(project), Error);
}

TEST_F(ProjectDetailsTest, LegacyFilesMoveIntoTheProjectFolder) {
    Project project = shopProject();
    project.defaultDatabase = "Shop";
    // The old loose files are keyed by the host id and the database id.
    const std::string key = "agent_example_com_Shop";
    struct Case {
        std::string oldName;
        std::string newName;
    };
    // Each old name maps to a new one: the "mssql_" prefix and the key are dropped, a dated DDL
    // copy keeps its date suffix, and a bare key ".ini" becomes "ini".
    const Case cases[] = {
        {"mssql_" + key + ".sql", "MsSqlDdl.sql"},
        {"mssql_" + key + "_20240101.sql", "MsSqlDdl20240101.sql"},
        {key + "_History.log", "History.log"},
        {key + "_Columns.ini", "Columns.ini"},
        {key + ".ini", "ini"},
    };
    for (const Case& c : cases)
        touch(settingsFile(c.oldName), c.oldName);
    // A file for another host must stay where it is.
    touch(settingsFile("other_Shop_History.log"));
    // An existing Columns.ini in the project folder stops the old one from moving.
    touch(projectFolder() + "Columns.ini", "kept");

    getProjectDetails(project);

    for (const Case& c : cases) {
        // Columns.ini is skipped here because its old file must stay in place.
        if (c.newName == "Columns.ini")
            continue;
        EXPECT_FALSE(std::filesystem::exists(settingsFile(c.oldName))) << c.oldName;
        EXPECT_EQ(readTextFile(projectFolder() + c.newName), c.oldName) << c.newName;
    }
    EXPECT_EQ(readTextFile(projectFolder() + "Columns.ini"), "kept") << "an existing file is never replaced";
    EXPECT_TRUE(std::filesystem::exists(settingsFile(key + "_Columns.ini")));
    EXPECT_TRUE(std::filesystem::exists(settingsFile("other_Shop_History.log")));
}

TEST_F(ProjectDetailsTest, EmptyHostOrDatabaseMovesNothing) {
    Project project = shopProject();
    project.tessixUrl = "";
    project.defaultDatabase = "";
    // With an empty host and database the key is empty, so "_History.log" and a dot file must not
    // be taken as matches.
    touch(settingsFile("_History.log"));
    touch(settingsFile(".hidden"));
    getProjectDetails(project);
    EXPECT_TRUE(std::filesystem::exists(settingsFile("_History.log")));
    EXPECT_TRUE(std::filesystem::exists(settingsFile(".hidden")));
}

TEST_F(ProjectDetailsTest, MigrateProjectFoldersTakesOverTheOldFolder) {
    ProjectList list;
    // Two projects on the same host. "Shop" has an empty id folder, and "Lab" has one that already
    // holds a file.
    Project& moved = list.createProject();
    moved.tessixUrl = "http://host/Tessix.aspx";
    moved.defaultDatabase = "Shop";
    Project& busy = list.createProject();
    busy.tessixUrl = "http://host/Tessix.aspx";
    busy.defaultDatabase = "Lab";
    touch(settingsFile("Tessix Projects/host_Shop/History.log"), "old shop");
    touch(settingsFile("Tessix Projects/host_Lab/History.log"), "old lab");
    touch(settingsFile("Tessix Projects/" + busy.id + "/History.log"), "new lab");
    // An id folder that exists but is empty does not stop the move.
    std::filesystem::create_directories(settingsFile("Tessix Projects/" + moved.id));

    migrateProjectFolders(list);

    EXPECT_EQ(readTextFile(settingsFile("Tessix Projects/" + moved.id + "/History.log")), "old shop");
    EXPECT_FALSE(std::filesystem::exists(settingsFile("Tessix Projects/host_Shop")));
    EXPECT_EQ(readTextFile(settingsFile("Tessix Projects/" + busy.id + "/History.log")), "new lab");
    // Because the busy id folder was left alone, the old Lab folder keeps its file.
    EXPECT_TRUE(std::filesystem::exists(settingsFile("Tessix Projects/host_Lab/History.log")));
}

} // namespace tessix
