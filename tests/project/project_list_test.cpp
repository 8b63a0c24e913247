#include "project/guid.h"
#include "project/project_list.h"
#include "project/project_password.h"
#include "temporary_settings.h"
#include "util/text_file.h"

#include <filesystem>
#include <sys/stat.h>

namespace tessix {

namespace {

const std::string kBom = "\xEF\xBB\xBF";

const std::string kListFile = kBom + "[projects]\r\n"
                                     "Shop\r\n"
                                     "Archive (2)\r\n"
                                     "\r\n"
                                     "[Shop]\r\n"
                                     "id={0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9}\r\n"
                                     "local_web_server=false\r\n"
                                     "app_url=https://agent.example.com/Tessix.aspx\r\n"
                                     "connection_id=1\r\n"
                                     "connection_string=Data Source=srv;Initial Catalog=Shop\r\n"
                                     "tessix_username=tessix_user1\r\n"
                                     "tessix_password=ENC-BEEAB3\r\n"
                                     "default_database=Shop\r\n"
                                     "\r\n"
                                     "[Archive (2)]\r\n"
                                     "id={11111111-2222-4333-8444-555555555555}\r\n"
                                     "local_web_server=true\r\n"
                                     "app_url=\r\n"
                                     "connection_id=0\r\n"
                                     "connection_string=\r\n"
                                     "tessix_username=u\r\n"
                                     "tessix_password=plain\r\n"
                                     "default_database=\r\n";

} // namespace

class ProjectListTest : public TemporarySettingsTest {
protected:
    void writeList(const std::string& bytes) {
        std::FILE* file = std::fopen(settingsFile("TessixProjects.ini").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    std::string listBytes() { return readFileBytes(settingsFile("TessixProjects.ini")); }
};

TEST_F(ProjectListTest, FileRoundTripKeepsEveryByte) {
    writeList(kListFile);
    ProjectList list;
    list.loadProjectList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).ProjectName, "Shop");
    EXPECT_FALSE(list.at(0).LocalWebServer);
    EXPECT_EQ(list.at(0).ConnectionType, "1");
    EXPECT_EQ(unscramblePassword(list.at(0).TessixPassword), "abc");
    EXPECT_EQ(unscramblePassword(list.at(1).TessixPassword), "plain");
    EXPECT_TRUE(list.at(1).LocalWebServer);

    std::filesystem::remove(settingsFile("TessixProjects.ini"));
    list.saveProjectList();
    EXPECT_EQ(listBytes(), kListFile);
    struct stat info {};
    ASSERT_EQ(::stat(settingsFile("TessixProjects.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ProjectListTest, ReadingFillsGapsAndSavesNewIdsAtOnce) {
    writeList(kBom + "[projects]\r\nBare\r\nNoSection\r\n\r\n[Bare]\r\nlocal_web_server=TRUE\r\n"
                     "app_url=host/x/Tessix.aspx\r\nconnection_id=\r\n");
    ProjectList list;
    list.loadProjectList();
    ASSERT_EQ(list.size(), 2);
    const Project& bare = list.at(0);
    EXPECT_TRUE(isGuidText(bare.Id));
    EXPECT_FALSE(bare.LocalWebServer) << "only \"true\" exactly counts";
    EXPECT_EQ(bare.TessixUrl, "http://host/x/Tessix.aspx");
    EXPECT_EQ(bare.ConnectionType, "2");
    EXPECT_TRUE(isGuidText(list.at(1).Id)) << "a name without a section still loads";

    ProjectList reread;
    reread.loadProjectList();
    ASSERT_EQ(reread.size(), 2);
    EXPECT_EQ(reread.at(0).Id, bare.Id) << "the generated id was saved at once";
    EXPECT_EQ(reread.at(1).Id, list.at(1).Id);
}

TEST_F(ProjectListTest, HttpsInAnyCaseIsLeftAlone) {
    writeList(kBom + "[projects]\r\nP\r\n\r\n[P]\r\nid={11111111-2222-4333-8444-555555555555}\r\n"
                     "app_url=HTTPS://host/Tessix.aspx\r\n");
    ProjectList list;
    list.loadProjectList();
    EXPECT_EQ(list.at(0).TessixUrl, "HTTPS://host/Tessix.aspx");
}

TEST_F(ProjectListTest, OldListFileIsMovedToTheNewName) {
    std::FILE* file = std::fopen(settingsFile("tessix_servers_new.ini").c_str(), "wb");
    std::fwrite(kListFile.data(), 1, kListFile.size(), file);
    std::fclose(file);
    ProjectList list;
    list.loadProjectList();
    EXPECT_EQ(list.size(), 2);
    EXPECT_FALSE(std::filesystem::exists(settingsFile("tessix_servers_new.ini")));
    EXPECT_EQ(listBytes(), kListFile);
}

TEST_F(ProjectListTest, MissingFileGivesAnEmptyList) {
    ProjectList list;
    list.loadProjectList();
    EXPECT_EQ(list.size(), 0);
    list.saveProjectList();
    EXPECT_EQ(listBytes(), kBom + "[projects]\r\n");
}

TEST_F(ProjectListTest, ValuesThatWouldBreakTheFileAreMadeSafe) {
    ProjectList list;
    Project& odd = list.createProject();
    odd.ProjectName = "[Odd]\r\nname";
    odd.Type1ConnectionString = "Data Source=x;\nInitial Catalog=y";
    Project& after = list.createProject();
    after.ProjectName = "After";
    list.saveProjectList();

    ProjectList reread;
    reread.loadProjectList();
    ASSERT_EQ(reread.size(), 2) << "no project is lost behind a damaged value";
    EXPECT_EQ(reread.at(0).ProjectName, "Odd] name");
    EXPECT_EQ(reread.at(0).Type1ConnectionString, "Data Source=x; Initial Catalog=y");
    EXPECT_EQ(reread.at(0).Id, odd.Id);
    EXPECT_EQ(reread.at(1).Id, after.Id);
}

TEST_F(ProjectListTest, NewProjectHasTheDefaults) {
    ProjectList list;
    const Project& project = list.createProject();
    EXPECT_TRUE(isGuidText(project.Id));
    EXPECT_EQ(project.ProjectName, "<new project>");
    EXPECT_TRUE(project.LocalWebServer);
    EXPECT_EQ(project.ConnectionType, "0");
    EXPECT_EQ(project.TessixUserName, "tessix_user1");
    EXPECT_EQ(project.TessixPassword.rfind("ENC-", 0), 0u) << "passwords are stored scrambled";
    EXPECT_EQ(unscramblePassword(project.TessixPassword), defaultAgentPassword());
    EXPECT_EQ(list.createProject().ProjectName, "<new project> (2)");
}

TEST(ProjectNames, makeUniqueProjectName) {
    ProjectList list;
    for (const char* name : {"Shop", "Shop (2)", "Lab (eu)", "Test (7)"})
        list.createProject().ProjectName = name;
    struct Case {
        const char* wanted;
        const char* expected;
    };
    const Case cases[] = {
        {"Fresh", "Fresh"},       {" shop ", "shop (3)"},       // taken with " (2)" too
        {"Shop (2)", "Shop (3)"}, {"Lab (eu)", "Lab (eu) (2)"}, // a bracketed word is not a counter
        {"Test (7)", "Test (8)"}, {"test (5)", "test (5)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.makeUniqueProjectName(c.wanted), c.expected) << c.wanted;
}

TEST(ProjectNames, FindProjectTrimsAndIgnoresCase) {
    ProjectList list;
    list.createProject().ProjectName = "  Shop ";
    list.createProject().ProjectName = "shop";
    EXPECT_EQ(list.findProject("SHOP"), 0);
    EXPECT_EQ(list.findProject("Other"), -1);
}

TEST(ProjectNames, TunnelsListEachUrlOnce) {
    ProjectList list;
    for (const char* url : {"http://a/Tessix.aspx", "HTTP://A/Tessix.aspx", "http://b/Tessix.aspx"}) {
        Project& project = list.createProject();
        project.TessixUrl = url;
        project.TessixUserName = std::string("user_") + url[7];
        project.TessixPassword = "ENC-41";
    }
    EXPECT_EQ(list.tunnelLines(), (std::vector<std::string>{"http://a/Tessix.aspx##user_a##ENC-41",
                                                            "http://b/Tessix.aspx##user_b##ENC-41"}));
}

TEST(ProjectPassword, UnscrambleAcceptsPlainAndScrambledForms) {
    EXPECT_EQ(unscramblePassword("secret"), "secret");
    EXPECT_EQ(unscramblePassword(scrambledPasswordForm("s3cr3t!")), "s3cr3t!");
    EXPECT_EQ(unscramblePassword(""), "");
}

TEST(ProjectModel, CopyFromKeepsTheId) {
    Project source;
    source.Id = "{11111111-2222-4333-8444-555555555555}";
    source.ProjectName = "Source";
    source.DefaultDatabase = "Shop";
    Project copy;
    copy.Id = "{AAAAAAAA-2222-4333-8444-555555555555}";
    copy.copyFrom(source);
    EXPECT_EQ(copy.Id, "{AAAAAAAA-2222-4333-8444-555555555555}");
    EXPECT_EQ(copy.ProjectName, "Source");
    EXPECT_EQ(copy.DefaultDatabase, "Shop");
}

} // namespace tessix
