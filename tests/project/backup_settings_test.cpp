/*
 * Checks two settings readers against real files in a temporary settings folder. The workstation
 * id is generated on the first read and then written into the application settings file among the
 * entries already there. The server backup path falls back to "backups" until the project's
 * settings.ini holds a kept path. Both tests run through a RecordingReporter and expect it to stay
 * silent.
 */
#include "project/backup_settings.h"
#include "project/project_details.h"
#include "project/project_list.h"
#include "project/settings_folder.h"
#include "project/temporary_settings.h"
#include "util/reporter.h"
#include "util/text_file.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using BackupSettings = TemporarySettingsTest;

TEST_F(BackupSettings, TheWorkstationIdIsMadeOnceAndTheOtherSettingsKept) {
    const std::string file = getSettingsFile(applicationSettingsFileName());
    writeTextFileLines(file, {"[edLastSelectedProject.Text]", ">Shop", "[edDiffTool.Text]", ">meld"});
    RecordingReporter reporter;
    // The id is only checked for shape: it must contain a "-" and be longer than eight characters.
    const std::string id = applicationWorkStationId(reporter);
    EXPECT_TRUE(id.find('-') != std::string::npos && id.size() > 8) << id;
    // The second call must return the stored id rather than a new one, so the first call has to
    // persist it.
    EXPECT_EQ(applicationWorkStationId(reporter), id) << "kept, not made again";
    // The expected lines put the new entry right after the first section and keep the other
    // sections in their order.
    EXPECT_EQ(readTextFileLines(file),
              (std::vector<std::string>{"[edLastSelectedProject.Text]", ">Shop", "[edWorkStationId.Text]",
                                        ">" + id, "[edDiffTool.Text]", ">meld"}))
        << "no entry the desktop never saved appears";
    EXPECT_TRUE(reporter.messages().empty());
}

TEST_F(BackupSettings, TheServerBackupPathIsTheProjectsOrTheDefault) {
    ProjectList list;
    Project& project = list.createProject();
    project.projectName = "Shop";
    project.tessixUrl = "http://agent.example.com/Tessix.aspx";
    project.defaultDatabase = "shop";
    const ProjectDetails details = getProjectDetails(project);
    RecordingReporter reporter;
    // The project's settings.ini does not exist yet, so the default is returned.
    EXPECT_EQ(projectServerBackupPath(details, reporter), "backups") << "no settings file";
    writeTextFileLines(projectFile(details, "settings.ini"), {"[edLastSQL.Lines]", "select 1"});
    // A settings file without the path section still yields the default.
    EXPECT_EQ(projectServerBackupPath(details, reporter), "backups") << "no path kept";
    // Values in this file carry a leading ">" marker. The path comes back without it, with its
    // backslashes and ".." unchanged.
    writeTextFileLines(projectFile(details, "settings.ini"),
                       {"[edBackupRelativePath.Text]", ">..\\archive", "[edLastSQL.Lines]", ">select 1"});
    EXPECT_EQ(projectServerBackupPath(details, reporter), "..\\archive");
    EXPECT_TRUE(reporter.messages().empty());
}

} // namespace
} // namespace tessix
