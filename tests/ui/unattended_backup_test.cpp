// The desktop's unattended "incremental_backup" run: started as its own process in a settings folder of its
// own, it backs up the named project's database, stores the next incremental state and ends with 0, or ends
// with 1 and says why.

#include "foreign_copy.h"
#include "util/temp_folder.h"
#include "util/text_file.h"

#include <QTest>
#include <filesystem>
#include <fstream>

using namespace tessix;
namespace fs = std::filesystem;

namespace {

// The files under `folder` with this name or extension.
std::vector<fs::path> filesUnder(const fs::path& folder, const std::string& nameOrExtension) {
    std::vector<fs::path> found;
    if (!fs::exists(folder))
        return found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() &&
            (entry.path().filename() == nameOrExtension || entry.path().extension() == nameOrExtension))
            found.push_back(entry.path());
    return found;
}

} // namespace

class UnattendedBackupTest : public QObject {
    Q_OBJECT

private slots:
    void theDemoProjectIsBackedUpItsStateStoredAndTheRunEndsWithZero() {
        test::TempFolder home;
        test::ForeignCopy copy(home.path());
        // A fresh settings folder: the local agent's backup folder is made with it.
        copy.runToTheEnd(TESSIX_DESKTOP_BINARY, {"demo", "incremental_backup"});
        const QByteArray errors = copy.process.readAllStandardError();
        QVERIFY2(copy.process.exitCode() == 0, errors.constData());
        QCOMPARE(filesUnder(copy.agentFolder() / "backups", ".db_bak").size(), size_t(1));
        const std::vector<fs::path> state = filesUnder(home.path(), "LastBackupState.ini");
        QCOMPARE(state.size(), size_t(1));
        const std::string text = readTextFile(state.front());
        QVERIFY2(text.find("...[Orders]\r\n...orderid=1500") != std::string::npos, text.c_str());
    }

    void aRunThatFailsEndsWithOneAndSaysWhy() {
        test::TempFolder home;
        test::ForeignCopy copy(home.path());
        // A file stands where the agent's backup folder belongs: the volume cannot be written.
        fs::create_directories(copy.agentFolder());
        std::ofstream(copy.agentFolder() / "backups") << "not a folder";
        copy.runToTheEnd(TESSIX_DESKTOP_BINARY, {"demo", "incremental_backup"});
        const QByteArray errors = copy.process.readAllStandardError();
        QCOMPARE(copy.process.exitCode(), 1);
        QVERIFY2(errors.contains("permission denied, while initializing file"), errors.constData());
        QVERIFY(filesUnder(home.path(), "LastBackupState.ini").empty());
    }

    void aRunWithoutAProjectEndsWithOne() {
        test::TempFolder home;
        test::ForeignCopy copy(home.path());
        copy.runToTheEnd(TESSIX_DESKTOP_BINARY, {"NoSuchProject", "incremental_backup"});
        QCOMPARE(copy.process.exitCode(), 1);
        QVERIFY(copy.process.readAllStandardError().contains(
            "incremental_backup needs a project named on the command line"));
    }
};

QTEST_MAIN(UnattendedBackupTest)
#include "unattended_backup_test.moc"
