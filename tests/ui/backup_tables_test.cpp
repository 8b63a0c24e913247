// The Backup tab on the demo project: the table list and its editors, the stored next incremental state,
// the current values, incremental and custom runs followed to their end, a cancelled run, renames from the
// table editor and the close question, against a real tessix-agent on loopback over the demo's SQLite file.

#include "backup/volume_examine.h"
#include "client/local_agent_host.h"
#include "demo/demo_project.h"
#include "desktop_fixture.h"
#include "project/project_controller.h"
#include "project/project_details.h"
#include "project/schema_cache.h"
#include "ui/backup/backup_files_page.h"
#include "ui/backup/backup_status_panel.h"
#include "ui/backup/backup_tables_page.h"
#include "ui/backup/backup_workspace_page.h"
#include "ui/query/query_page.h"
#include "ui/results/sql_execution.h"
#include "ui/shell/please_wait_panel.h"
#include "ui/table_editor/field_rows.h"
#include "ui/table_editor/table_editor_workspace_page.h"
#include "ui/table_editor/table_structure_editor.h"
#include "ui/widgets/caption_panel.h"
#include "util/text_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <filesystem>
#include <set>
#include <sqlite3.h>

using namespace tessix;
namespace fs = std::filesystem;

namespace {

constexpr int kRunTimeoutMs = 120000;

// Runs SQL straight on the SQLite file, outside the agent, so a test can change the demo data
// behind the program's back. sqlite3_exec runs each semicolon-separated statement in turn.
// SQLite's message is copied before sqlite3_free releases it, and the connection is closed before
// the check, so a failing statement still reports its text. A failed QCOMPARE or QVERIFY2 returns
// from this helper only: the calling test keeps running but is already marked failed.
void execute(const std::string& database, const std::string& sql) {
    sqlite3* connection = nullptr;
    QCOMPARE(sqlite3_open(database.c_str(), &connection), SQLITE_OK);
    char* error = nullptr;
    const int result = sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(connection);
    QVERIFY2(result == SQLITE_OK, message.c_str());
}

// The backup volumes the agent holds in its backup folder, by name (the files page may download copies).
std::set<fs::path> volumesUnder(const fs::path& folder) {
    // The walk goes into subfolders too, and takes only regular files whose extension is .db_bak.
    // A std::set keeps the paths sorted, so two snapshots can be diffed or compared as a whole, as
    // the refused-run test does.
    std::set<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".db_bak")
            found.insert(entry.path());
    return found;
}

// Saves a picture of the widget into TESSIX_SCREENSHOTS_DIR when that is set (the README's screenshots).
void saveScreenshot(QWidget& widget, const QString& name) {
    // An unset or empty variable means nothing is saved and nothing is checked, so normal runs
    // never write pictures.
    const QString folder = qEnvironmentVariable("TESSIX_SCREENSHOTS_DIR");
    if (!folder.isEmpty())
        QVERIFY(widget.grab().save(folder + "/" + name));
}

} // namespace

// Qt runs the private slots in the order they are declared, and each test builds on what the one
// before it left behind. That includes the stored state, the defined Customers keys, the skipped
// OrderLines table, the renamed Clients table and BigTable. Reordering or running one test alone
// changes what the later ones see.
class BackupTablesTest : public QObject {
    Q_OBJECT

private:
    // Members are destroyed in reverse order of declaration, so the desktop is always torn down
    // before the sandbox it was created in.
    std::unique_ptr<test::DesktopSandbox> m_sandbox;
    std::unique_ptr<test::Desktop> m_desktop;

    // This dereferences the window without a check. Once the last test resets m_desktop->window,
    // no accessor that goes through window() may be called.
    MainWindow& window() { return *m_desktop->window; }
    // The page is looked up again on every call and dereferenced unchecked, so a
    // BackupWorkspacePage must already exist in the window's pages.
    BackupWorkspacePage& page() { return *window().pages().find<BackupWorkspacePage>(); }
    BackupTablesPage& tables() { return page().tablesPage(); }
    ProjectController& project() { return window().projectController(); }
    // These are the question texts the desktop fixture has recorded, in the order they were asked.
    // Tests clear the list before an action and then look at its front or back. The matching
    // answers are queued in questions.answers.
    std::vector<std::string>& asked() { return m_desktop->questions.asked; }
    std::string stateFile() { return project().currentDetails.lastBackupStateFile; }
    // An empty string stands for "no file yet", so before/after comparisons also work before the
    // first take-over has written anything.
    std::string storedState() { return fs::exists(stateFile()) ? readTextFile(stateFile()) : std::string(); }

    // This is a linear search by exact table name, returning -1 when the name is missing. Its
    // index is reused as a view row, which assumes records() and the view's rows are in the same
    // order.
    int rowOf(const std::string& table) {
        const auto& records = tables().records();
        for (size_t row = 0; row < records.size(); ++row)
            if (records[row].tableName == table)
                return int(row);
        return -1;
    }
    const BackupRecord& record(const std::string& table) {
        // A missing table gives -1, which becomes the largest size_t, so at() throws
        // std::out_of_range instead of returning another table's record.
        return tables().records().at(size_t(rowOf(table)));
    }
    QString cell(const std::string& table, int column) {
        // For a missing table, row -1 yields an invalid model index, whose data is an empty
        // QVariant, so the cell reads as an empty string.
        return tables().tableView()->model()->index(rowOf(table), column).data().toString();
    }

    // Runs " Backup Now!" of the type until the run has ended; the volumes it wrote.
    std::set<fs::path> runBackup(int type) {
        // This snapshot is taken before the click, so the result holds only volumes that appear
        // during this run.
        const std::set<fs::path> before = volumesUnder(localAgentFolder() / "backups");
        // Index 0 is the incremental type and 1 the custom type, as the "Incremental backup --
        // completed" and "Custom backup -- completed" statuses in the tests show.
        page().typeBox()->setCurrentIndex(type);
        // The click goes through the confirmation question. Answers queued by the test decide it,
        // and the run goes ahead when none refuses it.
        page().widget()->findChild<QPushButton*>("bBackupNow")->click();
        // If the run is still going after kRunTimeoutMs, the wait gives up and an empty set is
        // returned. A run that is refused ends at once, so the wait passes immediately and the
        // diff below also comes out empty.
        if (!QTest::qWaitFor([this] { return !page().runner().running(); }, kRunTimeoutMs))
            return {};
        // This lets the work queued when the run ends (saving the state, rebuilding the list)
        // finish before the caller reads files or records.
        m_desktop->waitUntilIdle();
        std::set<fs::path> written;
        // This is a set difference: if before is {a} and the folder now holds {a, b}, only b is
        // returned.
        for (const fs::path& volume : volumesUnder(localAgentFolder() / "backups"))
            if (!before.contains(volume))
                written.insert(volume);
        return written;
    }

    // Makes "BigTable" with `rows` rows in the demo copy and lets the schema cache know it.
    void makeBigTable(int rows) {
        // The recursive CTE counts i from 1 up to `rows`. With rows = 3 it inserts Ids 1, 2 and 3
        // with payloads such as "row 00000001 of the big table", because %08d pads to eight
        // digits.
        execute(demoDatabasePath(),
                "create table BigTable (Id int primary key, Payload varchar(80));"
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                    std::to_string(rows) +
                    ") insert into BigTable select i, printf('row %08d of the big table', i) "
                    "from n;");
        QVERIFY(project().refreshSchemaCache());
        // The cache only learns of the table some time after the refresh call returns, so the
        // check polls for up to 30 s.
        QTRY_VERIFY_WITH_TIMEOUT(project().schemaCache().isTable("BigTable"), 30000);
        QVERIFY(m_desktop->waitUntilIdle());
    }

private slots:
    void initTestCase() {
        // The sandbox is made first, so the desktop and its agent start inside it.
        m_sandbox = std::make_unique<test::DesktopSandbox>();
        m_desktop = std::make_unique<test::Desktop>();
        // Every test reads the schema cache (field combos, the table list), so the whole suite
        // waits for it once here.
        QVERIFY(m_desktop->waitUntilSchemaCached());
        // The agent writes volumes into a backup folder that is there already.
        fs::create_directories(localAgentFolder() / "backups");
    }
    void cleanupTestCase() { m_desktop.reset(); }

    void theQuickBackupButtonShowsTheFilesPageAndTablesShowTheListWithCurrentValues() {
        // The quick backup action opens the Backup tab on its files page; the tables list is one
        // button further.
        window().findChild<QAction*>("bQuickBackup")->trigger();
        QVERIFY(page().filesPage().isVisible());
        page().widget()->findChild<QPushButton*>("bShowBackupTables")->click();
        QVERIFY(tables().isVisible());
        QVERIFY(page().downloadAfterBackup()->isChecked());
        // Only two fixed types can be chosen, because the box is not editable.
        QCOMPARE(page().typeBox()->count(), 2);
        QVERIFY(!page().typeBox()->isEditable());
        QCOMPARE(tables().tableView()->model()->columnCount(), 12);
        // The four tables of the demo, none defined yet: the incremental text lets the agent detect them.
        QVERIFY(rowOf("Orders") >= 0 && rowOf("Customers") >= 0);
        // With no keys defined yet, the record shows the table's primary key OrderId, and the new
        // state text marks the table as no_key.
        QCOMPARE(record("Orders").primaryKey, std::string("OrderId"));
        QVERIFY(tables().newState().find("[Orders]\r\nno_key\r\n") != std::string::npos);
        // 140 ms after the page showed, the read-only run fills the database values.
        QTRY_VERIFY_WITH_TIMEOUT(tables().currentValuesLoaded(), 30000);
        QVERIFY(m_desktop->waitUntilIdle());
        // The field the agent detected, as it spells it.
        QCOMPARE(record("Orders").backupId().name, std::string("orderid"));
        // Column 5 shows the current database value with a thousands separator: 1500 is displayed
        // as "1,500".
        QCOMPARE(cell("Orders", 5), QString("1,500"));
        QVERIFY(tables().currentValuesMemo()->toPlainText().contains("[Orders]"));
        QVERIFY(m_desktop->errors().empty());
        // The window is resized so the screenshot has a fixed size; this does not affect the
        // checks.
        window().resize(1400, 800);
        saveScreenshot(*page().widget(), "backup_tables.png");
    }

    void fieldAndValueEditorsCheckTheirInputAndTakeOverStoresTheDefinitions() {
        // The row number is kept from before any take-over. It stays valid here because the list
        // is only rebuilt at the end of this test.
        const int customers = rowOf("Customers");
        tables().editFields(customers);
        QVERIFY(tables().fieldsPanel()->isVisible());
        QCOMPARE(tables().fieldsPanel()->findChild<QLabel*>("lbEditingTableKeys")->text(),
                 QString("Editing table keys: Customers"));
        auto* id = tables().fieldsPanel()->findChild<QComboBox*>("cbBackupId");
        auto* date1 = tables().fieldsPanel()->findChild<QComboBox*>("cbBackupDate1");
        QVERIFY(id->findText("CustomerId: INTEGER") >= 0);
        // The name check comes first: an unknown name is reported before its type is looked at.
        // "Name" then fails only the integer-type check.
        id->setEditText("Nope");
        tables().applyFieldsEdit();
        QCOMPARE(m_desktop->infos().back(),
                 std::string("Unknown field: Nope. Consider refreshing the database schema."));
        id->setEditText("Name");
        tables().applyFieldsEdit();
        QCOMPARE(m_desktop->infos().back(), std::string("\"Backup ID\" should be an \"integer\" field"));
        id->setCurrentIndex(id->findText("CustomerId: INTEGER"));
        // Text typed in the "name: type" form is accepted, and only the name, CreatedAt, is stored
        // in fields[1]. fields[0] is the backup ID.
        date1->setEditText("CreatedAt: datetime");
        tables().applyFieldsEdit();
        QVERIFY(!tables().fieldsPanel()->isVisible());
        QCOMPARE(record("Customers").backupId().name, std::string("CustomerId"));
        QCOMPARE(record("Customers").fields[1].name, std::string("CreatedAt"));

        tables().editValues(customers);
        auto* idValue = tables().valuesPanel()->findChild<QLineEdit*>("edBackupIdValue");
        auto* dateValue = tables().valuesPanel()->findChild<QLineEdit*>("edBackupDate1Value");
        idValue->setText("12x");
        tables().applyValuesEdit();
        QCOMPARE(m_desktop->infos().back(), std::string("Please type a valid integer value in ID field"));
        idValue->setText("150");
        // The ISO form with a T is normalised on apply: "2001-02-03T04:05:06" becomes "2001-02-03
        // 04:05:06.000", with a space and milliseconds added.
        dateValue->setText("2001-02-03T04:05:06");
        tables().applyValuesEdit();
        QCOMPARE(record("Customers").fields[1].lastValue, std::string("2001-02-03 04:05:06.000"));
        QCOMPARE(cell("Customers", 4), QString("150"));
        // Once values are applied, column 3 of the Customers row is drawn in a bold font.
        QCOMPARE(tables().tableView()->model()->index(customers, 3).data(Qt::FontRole).value<QFont>().bold(),
                 true);

        // Skip the table of order lines, then store what the list shows.
        tables().selectRow(rowOf("OrderLines"));
        // A skipped table shows "<skip>" in column 2, and the stored text gets a skip_table line
        // for it.
        tables().setSkipOfSelected(true);
        QCOMPARE(cell("OrderLines", 2), QString("<skip>"));
        asked().clear();
        // The one queued No refuses the first take-over, so no state file is written. With the
        // queue used up, the second take-over goes through.
        m_desktop->questions.answers = {false};
        QVERIFY(!tables().takeOver());
        QCOMPARE(asked().back(), std::string("Are you sure you want to take over the shown session?"));
        QVERIFY(!fs::exists(stateFile()));
        QVERIFY(tables().takeOver());
        const std::string stored = storedState();
        // The raw bytes are read so the exact leading bytes of the file, then the job type and a
        // job id of 0, can be checked.
        QVERIFY(readFileBytes(stateFile())
                    .starts_with(
                        "\xEF\xBB\xBF...[job_type]\r\n...incremental_backup\r\n...[job_id]\r\n...0\r\n"));
        QVERIFY(
            stored.find("...[Customers]\r\n...CustomerId=150\r\n...CreatedAt=2001-02-03 04:05:06.000\r\n") !=
            std::string::npos);
        QVERIFY(stored.find("...[OrderLines]\r\n...skip_table\r\n...no_key\r\n") != std::string::npos);
        // The list is rebuilt from what was stored.
        QCOMPARE(record("Customers").backupId().lastValue, std::string("150"));
        QVERIFY(record("OrderLines").skip);
    }

    void aBackupStatementInTheQueryPageAsksTheBackupTabsQuestion() {
        asked().clear();
        m_desktop->questions.answers = {false};
        // A backup_database statement run from the query page does not go to the agent as SQL. It
        // asks the Backup tab's incremental question and switches to that tab. The queued No stops
        // it before any run starts.
        test::queryPage(window())->execution().execute("backup_database", {});
        QCOMPARE(asked(), std::vector<std::string>{"Perform incremental backup?"});
        QCOMPARE(window().currentPage(), static_cast<WorkspacePage*>(&page()));
        QVERIFY(!page().runner().running());
    }

    void anIncrementalRunIsFollowedToItsEndAndItsStateStored() {
        asked().clear();
        // No answers are queued here, so the confirmation does not refuse and the run proceeds.
        const std::set<fs::path> volumes = runBackup(0);
        QCOMPARE(asked().front(), std::string("Perform incremental backup?"));
        QCOMPARE(page().statusPanel().status(), QString("Incremental backup -- completed"));
        QCOMPARE(page().statusPanel().buttonCaption(), QString("Close"));
        QVERIFY(!page().statusPanel().lines().isEmpty());
        // One run writes exactly one new volume.
        QCOMPARE(volumes.size(), 1u);
        const std::string stored = storedState();
        // The stored values are what the agent read from the database: orderid=1500 matches the
        // "1,500" shown before, and Customers holds 200, not the 150 typed into the editor.
        QVERIFY2(stored.find("...[Orders]\r\n...orderid=1500") != std::string::npos, stored.c_str());
        // The agent writes the fields as it reads them from the database.
        QVERIFY2(stored.find("...[Customers]\r\n...customerid=200\r\n...createdat=") != std::string::npos,
                 stored.c_str());
        // The page's in-memory state and the file on disk are the same text after the run.
        QCOMPARE(page().nextIncrementalState(), readTextFile(stateFile()));
        QCOMPARE(record("Orders").backupId().lastValue, std::string("1500"));
        QVERIFY(m_desktop->errors().empty());
    }

    void aSecondRunTakesOnlyTheRowsAddedSince() {
        // Two new orders, 1501 and 1502, go past the stored orderid=1500, so the next incremental
        // volume should hold exactly these two rows.
        execute(demoDatabasePath(),
                "insert into Orders (OrderId, CustomerId, OrderDate, Status) values "
                "(1501, 1, '2026-01-01 00:00:00', 'open'), (1502, 2, '2026-01-02 00:00:00', 'open')");
        const std::set<fs::path> volumes = runBackup(0);
        QCOMPARE(page().statusPanel().status(), QString("Incremental backup -- completed"));
        QCOMPARE(volumes.size(), 1u);
        const VolumeSummary summary = examineVolume(volumes.begin()->string());
        QVERIFY(summary.problems.empty());
        std::int64_t orderRows = 0;
        std::int64_t otherRows = 0;
        for (const TableBlockSummary& block : summary.blocks)
            (block.table == "Orders" && !block.updates ? orderRows : otherRows) += block.rowCount;
        QCOMPARE(orderRows, std::int64_t(2));
        QCOMPARE(otherRows, std::int64_t(0));
        // The stored state advances to the highest Id now in the table.
        QVERIFY(storedState().find("...orderid=1502") != std::string::npos);
    }

    void aCustomRunLeavesTheStateAlone() {
        // The text is saved first so the custom run can be shown to leave the stored state
        // untouched.
        const std::string before = storedState();
        asked().clear();
        const std::set<fs::path> volumes = runBackup(1);
        QCOMPARE(asked().front(), std::string("Perform custom backup?"));
        QCOMPARE(page().statusPanel().status(), QString("Custom backup -- completed"));
        QCOMPARE(volumes.size(), 1u);
        QCOMPARE(storedState(), before);
        const VolumeSummary summary = examineVolume(volumes.begin()->string());
        // The skipped table is not in the volume.
        QVERIFY(std::find(summary.tables.begin(), summary.tables.end(), "OrderLines") ==
                summary.tables.end());
    }

    void aRenamedTableOrFieldInTheTableEditorFollowsInTheStoredState() {
        auto& editors = *window().pages().find<TableEditorWorkspacePage>();
        editors.openTableEditor("Customers");
        TableStructureEditor* editor = editors.currentEditor();
        QTRY_VERIFY_WITH_TIMEOUT(!editor->isLoading(), 20000);
        QVERIFY(m_desktop->waitUntilIdle());
        // The search starts at row 1 and stops at the first row whose name reads CreatedAt, or
        // where row() gives null.
        int row = 1;
        while (editor->rows()->row(row) && editor->rows()->row(row)->name->text() != "CreatedAt")
            ++row;
        editor->rows()->selectRow(row);
        editor->findChild<QLineEdit*>("edFieldName")->setText("JoinedAt");
        // Return commits the rename. The stored state then keeps the new name exactly as typed
        // (JoinedAt) beside the agent-written customerid, and the old createdat entry disappears.
        QTest::keyClick(editor->findChild<QLineEdit*>("edFieldName"), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(storedState().find("...[Customers]\r\n...customerid=200\r\n...JoinedAt=") !=
                                     std::string::npos,
                                 20000);
        QVERIFY(storedState().find("createdat=") == std::string::npos);
        QVERIFY(m_desktop->waitUntilIdle());

        // The table rename moves the whole section: its header becomes [Clients] and the field
        // lines under it are kept.
        editor->findChild<QPushButton*>("bRenameTable")->click();
        editor->namePanelEdit()->setText("Clients");
        QTest::keyClick(editor->namePanelEdit(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(storedState().find("...[Clients]\r\n...customerid=200\r\n...JoinedAt=") !=
                                     std::string::npos,
                                 20000);
        QVERIFY(storedState().find("[Customers]") == std::string::npos);
        QVERIFY(m_desktop->waitUntilIdle());
    }

    void aStateAnotherCopyStoredIsReadWhenTheProgramIsActivatedAgain() {
        // This copy's text is kept so it can be put back at the end, and the later tests run from
        // it.
        const std::string mine = page().nextIncrementalState();
        window().findChild<QAction*>("bQuickBackup")->trigger();
        page().showTables();
        // The other copy replaced the file a little later than this one last noted it.
        writeTextFileLines(stateFile(), {"...[job_id]", "...00042", "...[Orders]", "...orderid=7"});
        // The file time is pushed 10 s ahead so it is newer than the time this copy last noted.
        // Without this, activation would not reread the file.
        fs::last_write_time(stateFile(), fs::last_write_time(stateFile()) + std::chrono::seconds(10));
        page().applicationActivated();
        QCOMPARE(page().nextIncrementalState(),
                 std::string("...[job_id]\r\n...00042\r\n...[Orders]\r\n...orderid=7\r\n"));
        QCOMPARE(record("Orders").backupId().lastValue, std::string("7"));
        // The job id keeps its leading zeros as text, 00042, in the new state built from the
        // reread file.
        QVERIFY(tables().newState().find("[job_id]\r\n00042\r\n") != std::string::npos);
        // Put back what this copy had stored.
        page().saveNextIncrementalState(mine);
        QCOMPARE(page().nextIncrementalState(), mine);
    }

    void checkLastBackupFindsNoActiveRun() {
        window().findChild<QAction*>("bQuickBackup")->trigger();
        page().showTables();
        // The count is compared so that exactly one new message, and no other, comes from the
        // check.
        const size_t infos = m_desktop->infos().size();
        page().widget()->findChild<QPushButton*>("bCheckLastBackup")->click();
        QCOMPARE(m_desktop->infos().size(), infos + 1);
        QCOMPARE(m_desktop->infos().back(), std::string("There are no active backups (custom/incremental)"));
        QVERIFY(!page().runner().running());
    }

    void oneTableIsBackedUpWithItsCondition() {
        const std::set<fs::path> before = volumesUnder(localAgentFolder() / "backups");
        // The table backup panel opens on the selected row's table, which is why Orders is
        // selected first.
        tables().selectRow(rowOf("Orders"));
        tables().openTableBackup();
        QVERIFY(tables().tableBackupPanel()->isVisible());
        QCOMPARE(tables().tableBackupPanel()->findChild<QComboBox*>("cbDownloadTable")->currentText(),
                 QString("Orders"));
        tables()
            .tableBackupPanel()
            ->findChild<QLineEdit*>("edDownloadTableCondition")
            ->setText("OrderId > 1490");
        tables().tableBackupPanel()->findChild<QPushButton*>("bDownloadTableRun")->click();
        // This run is not followed by the runner; waiting for idle is enough for it to finish and
        // the panel to close.
        QVERIFY(m_desktop->waitUntilIdle());
        QVERIFY(!tables().tableBackupPanel()->isVisible());
        std::vector<fs::path> written;
        for (const fs::path& volume : volumesUnder(localAgentFolder() / "backups"))
            if (!before.contains(volume))
                written.push_back(volume);
        QCOMPARE(written.size(), 1u);
        const VolumeSummary summary = examineVolume(written.front().string());
        QCOMPARE(summary.blocks.size(), 1u);
        QCOMPARE(summary.blocks.front().rowCount, std::int64_t(12));
    }

    void backupThisRunsTheInPlaceStateWithoutAsking() {
        // The debug reveal shows the panel of backup states with its "Backup This" button.
        page().debugRevealed();
        QVERIFY(tables().findChild<QWidget*>("panelBackupStates")->isVisible());
        asked().clear();
        // This runs the in-place state as a custom backup, and asks no question at all.
        tables().findChild<QPushButton*>("bBackupThis")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!page().runner().running(), kRunTimeoutMs);
        QVERIFY(asked().empty());
        QCOMPARE(page().statusPanel().status(), QString("Custom backup -- completed"));
    }

    void aTableBackupThatFailsSaysWhyAndLeavesNothingRunning() {
        const size_t errors = m_desktop->errors().size();
        // The condition names a column that does not exist, so the agent fails the run and the
        // message names that column.
        page().backupTable("Orders", "NoSuchColumn > 1");
        QVERIFY(m_desktop->waitUntilIdle());
        QCOMPARE(m_desktop->errors().size(), errors + 1);
        QVERIFY2(m_desktop->errors().back().find("NoSuchColumn") != std::string::npos,
                 m_desktop->errors().back().c_str());
        QVERIFY(!window().tasks().tasksInProgress());
        QVERIFY(!window().pleaseWaitMain()->isVisible());
        // Worker threads may finish a little after the error is shown, so their count is polled
        // down to 0.
        QTRY_COMPARE(m_desktop->workers.running(), size_t(0));
    }

    void aClientStateThatDiffersFromTheServersIsQuestionedAndRefused() {
        const std::set<fs::path> before = volumesUnder(localAgentFolder() / "backups");
        // A single Yes is queued for whatever the reset and the take-over ask.
        m_desktop->questions.answers = {true};
        tables().resetValues();
        // After resetting the values and taking them over, the client's stored state no longer
        // matches the state the agent keeps.
        QVERIFY(tables().takeOver(false));
        asked().clear();
        // The first answer confirms the incremental run. The second answers the question about the
        // mismatched state and refuses to go on, so no volume is written.
        m_desktop->questions.answers = {true, false};
        QVERIFY(runBackup(0).empty());
        QCOMPARE(asked().size(), 2u);
        QVERIFY(
            asked().back().starts_with("State of last incremental backup is different between server/client. "
                                       "\r\nContinue anyway?\r\n\r\nClient: [job_type]"));
        QVERIFY(!page().statusPanel().isVisible());
        QVERIFY(page().widget()->findChild<QPushButton*>("bBackupNow")->isEnabled());
        QCOMPARE(volumesUnder(localAgentFolder() / "backups"), before);
    }

    void aLongRunIsCancelledAndSaysSo() {
        // A million rows make a custom run last long enough to be cancelled while it is under way.
        makeBigTable(1000000);
        page().showTables();
        tables().editFields(rowOf("BigTable"));
        // Id is set as BigTable's backup ID before the run.
        tables().fieldsPanel()->findChild<QComboBox*>("cbBackupId")->setEditText("Id");
        tables().applyFieldsEdit();
        const std::string before = storedState();
        page().typeBox()->setCurrentIndex(1);
        page().widget()->findChild<QPushButton*>("bBackupNow")->click();
        // First the run's first status line is awaited, then at least three. Either wait also ends
        // if the run stops, and the check below then reports the last error instead of timing out.
        QTRY_VERIFY_WITH_TIMEOUT(!page().statusPanel().lines().isEmpty() || !page().runner().running(),
                                 30000);
        QTRY_VERIFY_WITH_TIMEOUT(page().statusPanel().lines().size() >= 3 || !page().runner().running(),
                                 30000);
        QVERIFY2(page().runner().running(), m_desktop->errors().empty()
                                                ? "the run ended before it could be cancelled"
                                                : m_desktop->errors().back().c_str());
        saveScreenshot(page().statusPanel(), "backup_status.png");
        page().widget()->findChild<QPushButton*>("bCancelBackup")->click();
        // The caption changes to "Cancelling..." as soon as the button is clicked, before the
        // agent has answered.
        QCOMPARE(page().statusPanel().buttonCaption(), QString("Cancelling..."));
        QTRY_VERIFY_WITH_TIMEOUT(!page().runner().running(), 30000);
        QCOMPARE(page().statusPanel().status(), QString("Backup canceled"));
        QCOMPARE(page().statusPanel().lines().front(), QString("Backup canceled"));
        QCOMPARE(storedState(), before);
        QVERIFY(!window().tasks().tasksInProgress());
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop->workers.running(), size_t(0), 30000);
        // The agent's run ends as cancelled too.
        std::shared_ptr<AgentTable> check = window().newRequestClient();
        QTRY_COMPARE_WITH_TIMEOUT(
            check->checkBackupProgress(tables().backupFolder(),
                                       project().applicationSettings().owner().text("edWorkStationId"),
                                       BackupType::Custom),
            -2, 30000);
        QVERIFY(m_desktop->waitUntilIdle());
    }

    void aRunThatAnotherCopyHasStartedIsRefusedByTheAgent() {
        // Another copy of the program on this workstation starts a long custom run first.
        const std::string workStationId = project().applicationSettings().owner().text("edWorkStationId");
        std::shared_ptr<AgentTable> other = window().newRequestClient();
        // The other client registers its own custom run for the same folder and workstation id, so
        // the agent sees a run already in progress.
        QVERIFY(other->initBackupProgress(tables().backupFolder(), workStationId, BackupType::Custom));
        other->requestState().backup = {
            tables().backupFolder(), tables().inPlaceState(), workStationId, BackupType::Custom, {}, {}};
        bool otherEnded = false;
        m_desktop->workers.start(other, RequestOperation::BackupDatabase,
                                 [&otherEnded](AgentTable&, const RequestOutcome&) { otherEnded = true; });
        // The fixed 300 ms gives the other run time to start at the agent before this page tries
        // its own.
        QTest::qWait(300);
        const size_t errors = m_desktop->errors().size();
        page().typeBox()->setCurrentIndex(1);
        page().widget()->findChild<QPushButton*>("bBackupNow")->click();
        // The refusal comes back before anything runs: no status panel and no task are left, only
        // one new error message.
        QVERIFY(!page().runner().running());
        QCOMPARE(m_desktop->errors().size(), errors + 1);
        QVERIFY2(m_desktop->errors().back().find("another backup is in progress") != std::string::npos,
                 m_desktop->errors().back().c_str());
        QVERIFY(!page().statusPanel().isVisible());
        QVERIFY(!window().tasks().tasksInProgress());
        // The other run is cancelled through a fresh client, so it ends and its callback fires.
        window().newRequestClient()->cancelBackupProgress(tables().backupFolder(), workStationId,
                                                          BackupType::Custom);
        QTRY_VERIFY_WITH_TIMEOUT(otherEnded, 30000);
    }

    void closingTheWindowDuringARunAsksAndCancelsIt() {
        page().typeBox()->setCurrentIndex(1);
        page().widget()->findChild<QPushButton*>("bBackupNow")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!page().statusPanel().lines().isEmpty() || !page().runner().running(),
                                 30000);
        QVERIFY(page().runner().running());
        asked().clear();
        // The first Yes confirms the custom run. The No then answers the close question, so
        // close() returns false and the run goes on.
        m_desktop->questions.answers = {true, false};
        QVERIFY(!window().close());
        // Other questions may also be asked on close, so the check only requires that this one is
        // among them.
        QVERIFY(std::find(asked().begin(), asked().end(),
                          "A backup operation is in progress. Cancel it and close?") != asked().end());
        QVERIFY2(page().runner().running(), "answered No: the run goes on");
        asked().clear();
        m_desktop->questions.answers = {};
        // With nothing queued, the close goes through and asks the agent to cancel the run.
        QVERIFY(window().close());
        // The agent was asked to cancel: its run ended as cancelled, or the request is still there when the
        // run had already stopped with the request the closing window dropped.
        const fs::path backups = localAgentFolder() / "backups";
        const std::string workStationId = project().applicationSettings().owner().text("edWorkStationId");
        // The test polls for either of two signs: a <canceled> mark in the agent's
        // custom_<workstation>.log, or a leftover custom_<workstation>.cancel request file.
        QTRY_VERIFY_WITH_TIMEOUT(
            readFileBytes(backups / ("custom_" + workStationId + ".log")).find("<canceled>") !=
                    std::string::npos ||
                fs::exists(backups / ("custom_" + workStationId + ".cancel")),
            30000);
        // The window is destroyed here, so this must stay the last test; any accessor after it
        // would dereference a null window.
        m_desktop->window.reset();
    }
};

// QTEST_MAIN creates the Qt application and runs the slots. The moc include is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(BackupTablesTest)
#include "backup_tables_test.moc"
