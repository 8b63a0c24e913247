// The desktop's unattended "get_db_schema" run: started as its own process in a settings folder of its own,
// it generates the named project's database text and ends with 0, or ends with 1 and says why.

#include "foreign_copy.h"
#include "util/temp_folder.h"

#include <QTest>
#include <filesystem>

using namespace tessix;
namespace fs = std::filesystem;

namespace {

// The files under `folder` whose names start with `prefix` and end with ".sql".
std::vector<fs::path> sqlFilesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.starts_with(prefix) && name.ends_with(".sql"))
            found.push_back(entry.path());
    }
    return found;
}

} // namespace

class UnattendedDdlTest : public QObject {
    Q_OBJECT

private slots:
    void theDemoProjectsDatabaseTextIsWrittenWithItsCopyAndTheRunEndsWithZero() {
        test::TempFolder home;
        test::ForeignCopy copy(home.path());
        copy.runToTheEnd(TESSIX_DESKTOP_BINARY, {"demo", "get_db_schema"});
        const QByteArray errors = copy.process.readAllStandardError();
        QVERIFY2(copy.process.exitCode() == 0, errors.constData());
        const std::vector<fs::path> ddl = sqlFilesStartingWith(home.path(), "MsSqlDdl");
        QCOMPARE(ddl.size(), size_t(2)); // the text and its time-stamped copy
        for (const fs::path& file : ddl)
            QVERIFY(fs::file_size(file) > 100);
        // Nothing waits for a user: the first start's notice went to standard error, not into a box.
        QVERIFY2(errors.contains("Database initialized"), errors.constData());
    }

    void aRunWithoutAProjectEndsWithOneAndSaysWhy() {
        test::TempFolder home;
        test::ForeignCopy copy(home.path());
        copy.runToTheEnd(TESSIX_DESKTOP_BINARY, {"NoSuchProject", "get_db_schema"});
        QCOMPARE(copy.process.exitCode(), 1);
        QVERIFY(copy.process.readAllStandardError().contains(
            "get_db_schema needs a project named on the command line"));
        QVERIFY(sqlFilesStartingWith(home.path(), "MsSqlDdl").empty());
    }
};

QTEST_MAIN(UnattendedDdlTest)
#include "unattended_ddl_test.moc"
