// The desktop's unattended "sample_import=TASK" run: started as its own process in a settings folder of its
// own, it runs the saved import task of the project named on the command line and ends with 0 and the count,
// or with 1 and the message.

#include "demo/demo_project.h"
#include "foreign_copy.h"
#include "import/import_tasks.h"
#include "project/memory_property_host.h"
#include "project/project_details.h"
#include "project/project_list.h"
#include "project/settings_folder.h"
#include "util/reporter.h"
#include "util/temp_folder.h"
#include "util/text_file.h"

#include <QTest>
#include <filesystem>
#include <sqlite3.h>

using namespace tessix;
namespace fs = std::filesystem;

namespace {

// Header row of every saved task's file: tab-separated column entries of name:type, with a length
// after nvarchar, ended by CRLF like the data rows that saveTask appends to it.
constexpr const char* kProductsSchema =
    "ProductId:int\tName:nvarchar:100\tCategory:nvarchar:50\tUnitPrice:float\tInStock:int\r\n";

// The single value of a query on the SQLite file.
std::string queryValue(const std::string& database, const std::string& sql) {
    // Each call opens and closes its own connection, so it reads what the separate desktop process
    // committed to the file.
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    // Stays "<error>" when the statement fails to prepare or yields no row, so a comparison then
    // fails with that text rather than an empty string.
    std::string value = "<error>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    // Called whether or not prepare succeeded; finalizing a null statement does nothing in SQLite.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// A settings folder with the demo project and its database, and saved import tasks in its project folder.
class DemoWithTasks {
public:
    // The override is set only while the demo project is created and its database and folder paths
    // are read, then set back to empty; the desktop process later finds the same project under
    // m_home.
    DemoWithTasks() {
        setSettingsFolderOverride((m_home.path() / "tessix-studio").string());
        ProjectList projects;
        projects.loadProjectList();
        // The returned index points into projects at the demo project, which is then used to find
        // its folder.
        const int index = ensureDemoProject(projects);
        m_database = demoDatabasePath();
        m_projectFolder = tessix::projectFolder(getProjectDetails(projects.at(index)));
        setSettingsFolderOverride("");
    }

    // Saves a task that imports `tsvText` (written as a file of the home folder) into Products.
    void saveTask(const std::string& name, const std::string& tsvText) {
        MemoryPropertyHost window;
        declareImportTaskComponents(window);
        setNewImportTaskDefaults(window);
        // The rows go to a file in the home folder, and the task stores that file's path.
        window.setText("edTSVFile", m_home.write(name + " rows.tsv", tsvText));
        window.setText("edDestinationTableName", "Products");
        RecordingReporter reporter;
        ImportTasks tasks(window, reporter, m_projectFolder, "");
        // A failed save makes QVERIFY return from saveTask alone and marks the running test as
        // failed; the calling slot goes on.
        QVERIFY(tasks.save(name));
        tasks.close();
    }

    const fs::path& home() const { return m_home.path(); }
    const std::string& database() const { return m_database; }
    const std::string& projectFolder() const { return m_projectFolder; }

private:
    test::TempFolder m_home;
    std::string m_database;
    std::string m_projectFolder;
};

} // namespace

class UnattendedImportTest : public QObject {
    Q_OBJECT

private slots:
    // Both rows have ids above 9000, so the query below sees only what this task added: "Lamp
    // A=12.5;Lamp B=14", with 14.0 read back as 14.
    void aSavedTaskPutsItsRowsIntoTheTableAndEndsWithZero() {
        DemoWithTasks demo;
        demo.saveTask("new products", std::string(kProductsSchema) + "9001\tLamp A\tHome\t12.5\t3\r\n"
                                                                     "9002\tLamp B\tHome\t14\t0\r\n");
        test::ForeignCopy copy(demo.home());
        // The project is named here in its "project=" form; the other runs pass the bare "demo".
        copy.runToTheEnd(TESSIX_DESKTOP_BINARY, {"project=Demo (embedded)", "sample_import=new products"});
        const QByteArray errors = copy.process.readAllStandardError();
        QVERIFY2(copy.process.exitCode() == 0, errors.constData());
        // On success only the count line reaches standard output, exactly "2 rows imported" and a
        // newline.
        QCOMPARE(copy.process.readAllStandardOutput(), QByteArray("2 rows imported\n"));
        QCOMPARE(queryValue(demo.database(),
                            "select group_concat(Name || '=' || UnitPrice, ';') from Products "
                            "where ProductId > 9000"),
                 std::string("Lamp A=12.5;Lamp B=14"));
    }

    // The second row's UnitPrice of -1 is rejected by the database, so the import stops after one
    // row; that row stays in the table, hence the count of "1".
    void aFailingBatchEndsWithOneAndSaysWhereItStopped() {
        DemoWithTasks demo;
        demo.saveTask("bad prices", std::string(kProductsSchema) + "9001\tLamp A\tHome\t12.5\t3\r\n"
                                                                   "9002\tLamp B\tHome\t-1\t0\r\n");
        test::ForeignCopy copy(demo.home());
        copy.runToTheEnd(TESSIX_DESKTOP_BINARY, {"demo", "sample_import=bad prices"});
        QCOMPARE(copy.process.exitCode(), 1);
        const QByteArray errors = copy.process.readAllStandardError();
        QVERIFY2(errors.contains("Import stopped: 1 rows imported before the failing statement insert into "
                                 "[Products]"),
                 errors.constData());
        QCOMPARE(copy.process.readAllStandardOutput(), QByteArray());
        QCOMPARE(queryValue(demo.database(), "select count(*) from Products where ProductId > 9000"),
                 std::string("1"));
        // The reply with the database's error is in the project's import log.
        const std::string log = readTextFile(fs::path(demo.projectFolder()) / "MssqlImportResults.log");
        // The log names the task's file, "bad prices.import.ini", followed by CRLF.
        QVERIFY2(log.find("bad prices.import.ini\r\n") != std::string::npos, log.c_str());
        QVERIFY2(log.find("CHECK constraint failed") != std::string::npos, log.c_str());
    }

    // No task is saved, so the task named "weekly" cannot be opened.
    void aMissingTaskEndsWithOne() {
        DemoWithTasks demo;
        test::ForeignCopy copy(demo.home());
        copy.runToTheEnd(TESSIX_DESKTOP_BINARY, {"demo", "sample_import=weekly"});
        QCOMPARE(copy.process.exitCode(), 1);
        const QByteArray errors = copy.process.readAllStandardError();
        QVERIFY2(errors.contains("Import task weekly could not be opened"), errors.constData());
        QCOMPARE(copy.process.readAllStandardOutput(), QByteArray());
    }
};

QTEST_MAIN(UnattendedImportTest)
#include "unattended_import_test.moc"
