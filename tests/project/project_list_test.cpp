/*
 * Tests ProjectList reading and writing TessixProjects.ini in the settings folder, along with
 * naming, lookup, tunnel lines and the password helpers. The file is UTF-8 with a byte order mark
 * and CRLF lines. A "[projects]" section lists the names, then one section per name holds that
 * project's fields. Loading fills missing fields, saves generated ids at once and moves an old
 * file name to the new one. Saving reproduces the loaded bytes and creates the file with
 * owner-only permissions.
 */
#include "project/guid.h"
#include "project/project_list.h"
#include "project/project_password.h"
#include "temporary_settings.h"
#include "util/text_file.h"

#include <filesystem>
#include <sys/stat.h>

namespace tessix {

namespace {

// The UTF-8 byte order mark that starts the list file.
const std::string kBom = "\xEF\xBB\xBF";

// A file in exactly the form saveProjectList writes, so loading and then saving must give back
// these bytes unchanged. The second project uses a password without the scrambled prefix and has
// empty values.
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
    // Writes raw bytes without the text helpers, so the file holds exactly the bytes given.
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
    EXPECT_EQ(list.at(0).projectName, "Shop");
    EXPECT_FALSE(list.at(0).localWebServer);
    // The stored connection_id becomes connectionType as text.
    EXPECT_EQ(list.at(0).connectionType, "1");
    EXPECT_EQ(unscramblePassword(list.at(0).tessixPassword), "abc");
    // A password without the scrambled prefix unscrambles to itself.
    EXPECT_EQ(unscramblePassword(list.at(1).tessixPassword), "plain");
    EXPECT_TRUE(list.at(1).localWebServer);

    // Removing the file first shows that saving writes everything from memory.
    std::filesystem::remove(settingsFile("TessixProjects.ini"));
    list.saveProjectList();
    EXPECT_EQ(listBytes(), kListFile);
    struct stat info {};
    ASSERT_EQ(::stat(settingsFile("TessixProjects.ini").c_str(), &info), 0);
    // The file is created with mode 0600, owner read and write only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ProjectListTest, ReadingFillsGapsAndSavesNewIdsAtOnce) {
    writeList(kBom + "[projects]\r\nBare\r\nNoSection\r\n\r\n[Bare]\r\nlocal_web_server=TRUE\r\n"
                     "app_url=host/x/Tessix.aspx\r\nconnection_id=\r\n");
    ProjectList list;
    list.loadProjectList();
    ASSERT_EQ(list.size(), 2);
    const Project& bare = list.at(0);
    EXPECT_TRUE(isGuidText(bare.id));
    EXPECT_FALSE(bare.localWebServer) << "only \"true\" exactly counts";
    EXPECT_EQ(bare.tessixUrl, "http://host/x/Tessix.aspx");
    // An empty connection_id reads as "2", while a new project starts at "0".
    EXPECT_EQ(bare.connectionType, "2");
    EXPECT_TRUE(isGuidText(list.at(1).id)) << "a name without a section still loads";

    ProjectList reread;
    reread.loadProjectList();
    ASSERT_EQ(reread.size(), 2);
    EXPECT_EQ(reread.at(0).id, bare.id) << "the generated id was saved at once";
    EXPECT_EQ(reread.at(1).id, list.at(1).id);
}

TEST_F(ProjectListTest, HttpsInAnyCaseIsLeftAlone) {
    writeList(kBom + "[projects]\r\nP\r\n\r\n[P]\r\nid={11111111-2222-4333-8444-555555555555}\r\n"
                     "app_url=HTTPS://host/Tessix.aspx\r\n");
    ProjectList list;
    list.loadProjectList();
    EXPECT_EQ(list.at(0).tessixUrl, "HTTPS://host/Tessix.aspx");
}

TEST_F(ProjectListTest, OldListFileIsMovedToTheNewName) {
    // The old list name is read when the new one is missing. Afterwards only the new file exists,
    // holding the same bytes.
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
    // An empty list still writes the byte order mark and the section header.
    EXPECT_EQ(listBytes(), kBom + "[projects]\r\n");
}

TEST_F(ProjectListTest, ValuesThatWouldBreakTheFileAreMadeSafe) {
    ProjectList list;
    Project& odd = list.createProject();
    // On rereading, the leading "[" of the name is gone and its CRLF is turned into one blank, so
    // the name cannot open a new section or line.
    odd.projectName = "[Odd]\r\nname";
    // A bare LF inside a value also becomes a blank.
    odd.type1ConnectionString = "Data Source=x;\nInitial Catalog=y";
    Project& after = list.createProject();
    after.projectName = "After";
    list.saveProjectList();

    ProjectList reread;
    reread.loadProjectList();
    ASSERT_EQ(reread.size(), 2) << "no project is lost behind a damaged value";
    EXPECT_EQ(reread.at(0).projectName, "Odd] name");
    EXPECT_EQ(reread.at(0).type1ConnectionString, "Data Source=x; Initial Catalog=y");
    EXPECT_EQ(reread.at(0).id, odd.id);
    // Both ids survive, so the damaged values did not shift the later project.
    EXPECT_EQ(reread.at(1).id, after.id);
}

TEST_F(ProjectListTest, NewProjectHasTheDefaults) {
    ProjectList list;
    const Project& project = list.createProject();
    EXPECT_TRUE(isGuidText(project.id));
    EXPECT_EQ(project.projectName, "<new project>");
    EXPECT_TRUE(project.localWebServer);
    EXPECT_EQ(project.connectionType, "0");
    EXPECT_EQ(project.tessixUserName, "tessix_user1");
    EXPECT_EQ(project.tessixPassword.rfind("ENC-", 0), 0u) << "passwords are stored scrambled";
    EXPECT_EQ(unscramblePassword(project.tessixPassword), defaultAgentPassword());
    // A second new project takes the same default name with " (2)" appended.
    EXPECT_EQ(list.createProject().projectName, "<new project> (2)");
}

TEST(ProjectNames, makeUniqueProjectName) {
    ProjectList list;
    for (const char* name : {"Shop", "Shop (2)", "Lab (eu)", "Test (7)"})
        list.createProject().projectName = name;
    struct Case {
        const char* wanted;
        const char* expected;
    };
    // Names are compared trimmed and without case. " shop " collides with "Shop" and "Shop (2)",
    // so it becomes "shop (3)" in its own spelling, with the blanks trimmed. A trailing bracketed
    // number is increased, but "(eu)" is part of the name. "test (5)" is free because only "Test
    // (7)" exists.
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
    list.createProject().projectName = "  Shop ";
    list.createProject().projectName = "shop";
    // Both entries match once trimmed and compared without case, and the first index, 0, is
    // returned.
    EXPECT_EQ(list.findProject("SHOP"), 0);
    EXPECT_EQ(list.findProject("Other"), -1);
}

TEST(ProjectNames, TunnelsListEachUrlOnce) {
    ProjectList list;
    // URLs that differ only in case count once, and the first project's spelling and user are
    // kept.
    for (const char* url : {"http://a/Tessix.aspx", "HTTP://A/Tessix.aspx", "http://b/Tessix.aspx"}) {
        Project& project = list.createProject();
        project.tessixUrl = url;
        project.tessixUserName = std::string("user_") + url[7];
        project.tessixPassword = "ENC-41";
    }
    // Each line joins the URL, the user name and the stored password with "##".
    EXPECT_EQ(list.tunnelLines(), (std::vector<std::string>{"http://a/Tessix.aspx##user_a##ENC-41",
                                                            "http://b/Tessix.aspx##user_b##ENC-41"}));
}

TEST(ProjectPassword, UnscrambleAcceptsPlainAndScrambledForms) {
    EXPECT_EQ(unscramblePassword("secret"), "secret");
    EXPECT_EQ(unscramblePassword(scrambledPasswordForm("s3cr3t!")), "s3cr3t!");
    // Empty input gives empty output.
    EXPECT_EQ(unscramblePassword(""), "");
}

TEST(ProjectModel, CopyFromKeepsTheId) {
    Project source;
    source.id = "{11111111-2222-4333-8444-555555555555}";
    source.projectName = "Source";
    source.defaultDatabase = "Shop";
    Project copy;
    copy.id = "{AAAAAAAA-2222-4333-8444-555555555555}";
    // copyFrom takes the source's fields, but the target keeps its own id.
    copy.copyFrom(source);
    EXPECT_EQ(copy.id, "{AAAAAAAA-2222-4333-8444-555555555555}");
    EXPECT_EQ(copy.projectName, "Source");
    EXPECT_EQ(copy.defaultDatabase, "Shop");
}

} // namespace tessix
