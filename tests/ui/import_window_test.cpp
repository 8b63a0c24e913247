// The Data Import page on the demo project: sources (TSV, Access, WXT), the destination's schema and
// changes, the column mapping, statements through the update dialog, "insert into" files and their batch,
// and saved tasks, against a real tessix-agent on loopback over the demo's SQLite file.

#include "demo/demo_project.h"
#include "desktop_fixture.h"
#include "import/import_tasks.h"
#include "project/memory_property_host.h"
#include "project/project_controller.h"
#include "project/schema_cache.h"
#include "table/data_packet.h"
#include "ui/import/import_window.h"
#include "ui/import/import_workspace_page.h"
#include "ui/shell/please_wait_panel.h"
#include "ui/update/apply_updates_dialog.h"
#include "util/text_file.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>

using namespace tessix;
namespace fs = std::filesystem;

class ImportWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::DesktopSandbox> m_sandbox;
    std::unique_ptr<test::Desktop> m_desktop;
    // Index into the reporter's notice list where newNotices last stopped; init moves it to the
    // end so each test sees only its own notices.
    size_t m_noticesBefore = 0;

    MainWindow& mainWindow() { return *m_desktop->window; }
    // The page is looked up and dereferenced on each call, so it must exist among the window's
    // pages, including after the desktop is restarted.
    ImportWorkspacePage& page() { return *mainWindow().pages().find<ImportWorkspacePage>(); }
    ImportWindow& importWindow() { return page().window(); }
    ProjectController& project() { return mainWindow().projectController(); }
    // The questions put through the desktop's question stub, in order; answers queued in
    // questions.answers decide them.
    std::vector<std::string>& asked() { return m_desktop->questions.asked; }

    QPushButton* button(const char* name) { return importWindow().findChild<QPushButton*>(name); }
    QLineEdit* edit(const char* name) { return importWindow().findChild<QLineEdit*>(name); }
    QListWidget* list(const char* name) { return importWindow().findChild<QListWidget*>(name); }
    QAbstractButton* option(const char* name) { return importWindow().findChild<QAbstractButton*>(name); }
    // Fails the running test when no push button of the import window has that object name.
    void click(const char* name) {
        QPushButton* found = button(name);
        QVERIFY2(found, name);
        found->click();
    }
    static QStringList items(const QListWidget* list) {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }
    // The notices since the last call.
    QStringList newNotices() {
        // With 5 notices recorded and the mark at 3, this returns the 4th and 5th and moves the
        // mark to 5, so a second call right away returns nothing.
        QStringList notices;
        const std::vector<std::string> all = m_desktop->reporter.texts(RecordingReporter::Kind::Notice);
        for (size_t i = m_noticesBefore; i < all.size(); ++i)
            notices << QString::fromStdString(all[i]);
        m_noticesBefore = all.size();
        return notices;
    }
    // The notice was shown since the last newNotices.
    bool noticed(const QString& text) const {
        // Unlike newNotices this leaves the mark alone, so it can be polled inside QTRY macros.
        const std::vector<std::string> all = m_desktop->reporter.texts(RecordingReporter::Kind::Notice);
        return std::find(all.begin() + std::ptrdiff_t(m_noticesBefore), all.end(), text.toStdString()) !=
               all.end();
    }
    fs::path findFile(const std::string& name) const {
        // Walks the whole sandbox and returns the first match; an empty path means no such file,
        // which callers test with empty().
        for (const auto& entry : fs::recursive_directory_iterator(m_sandbox->path()))
            if (entry.path().filename() == name)
                return entry.path();
        return {};
    }
    // The descriptors the process holds open.
    static size_t openDescriptors() {
        // Counts the entries of the process's /proc fd directory; the iterator's own open
        // directory is counted in every call alike, so two counts compare fairly.
        return size_t(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
    }
    std::string writeFile(const std::string& name, const std::string& bytes) {
        const fs::path path = m_sandbox->path() / name;
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete when the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static std::string demoDatabase() { return demoDatabasePath(); }
    // The single value a query of the demo database returns, as text.
    static QString queryValue(const std::string& sql) {
        sqlite3* connection = nullptr;
        // A connection of its own per query, straight to the demo's SQLite file, to see what the
        // agent really wrote.
        sqlite3_open(demoDatabase().c_str(), &connection);
        sqlite3_stmt* statement = nullptr;
        // Stays "<failed>" when the statement does not prepare or returns no row, so a failed
        // compare shows that text; only column 0 of the first row is read.
        QString value = "<failed>";
        if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        sqlite3_close(connection);
        return value;
    }
    static void execute(const std::string& sql) {
        sqlite3* connection = nullptr;
        // QCOMPARE here returns only from this helper, not from the calling test.
        QCOMPARE(sqlite3_open(demoDatabase().c_str(), &connection), SQLITE_OK);
        const int result = sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr);
        // Closed before the result is compared, so a failing statement does not leave the
        // connection open.
        sqlite3_close(connection);
        QCOMPARE(result, SQLITE_OK);
    }
    void refreshSchema(const std::string& table) {
        // Asks for a refresh, then polls the cache for up to 20 seconds until the table is there,
        // then waits for the desktop to go idle.
        QVERIFY(project().refreshSchemaCache());
        QTRY_VERIFY_WITH_TIMEOUT(project().schemaCache().findTableOrView(table) >= 0, 20000);
        QVERIFY(m_desktop->waitUntilIdle());
    }
    void waitForSchema() {
        // Destination schema reads run in the background; the busy flag is polled until it clears.
        QTRY_VERIFY_WITH_TIMEOUT(!importWindow().isBusy(), 20000);
        QVERIFY(m_desktop->waitUntilIdle());
    }
    // A TSV file in UTF-8 with a quote and letters outside ASCII, its schema line first.
    std::string itemsTsv() {
        // Lines end in CRLF; the first line gives each column as name:type with an optional size,
        // then two data rows follow.
        return writeFile("items.tsv", "Id:int\tName:nvarchar:50\tAmount:float\r\n"
                                      "1\tO'Brien \xC3\xA7\t2.5\r\n"
                                      "2\tZo\xC3\xAB\t3\r\n");
    }
    void loadTsv(const std::string& file) {
        // The TSV tab is selected before the load so the TSV source is the one loaded.
        importWindow().sourceTabs()->setCurrentIndex(ImportWindow::TsvTab);
        edit("edTSVFile")->setText(QString::fromStdString(file));
        click("bLoadTsv");
        QVERIFY(m_desktop->waitUntilIdle());
    }
    void destination(const QString& text) {
        // Any destination text goes through the same box and button, whether a table name or a
        // select.
        edit("edDestinationTableName")->setText(text);
        click("bGetDestinationSchema");
        waitForSchema();
    }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<test::DesktopSandbox>();
        m_desktop = std::make_unique<test::Desktop>();
        QVERIFY(m_desktop->waitUntilSchemaCached());
        // The table is made behind the agent's back in the SQLite file, so the schema cache has to
        // be refreshed before the page can see it.
        execute("create table ImportItems (Id integer primary key, Name nvarchar(50), Amount float, "
                "Note nvarchar(20))");
        refreshSchema("ImportItems");
    }
    void cleanupTestCase() {
        m_desktop.reset();
        m_sandbox.reset();
    }
    void init() {
        // Clears the queued answers, the record of questions and, through newNotices, the notices
        // of earlier tests.
        m_desktop->questions.answers.clear();
        asked().clear();
        newNotices();
    }

    void thePageFitsTheWindowWithItsDefaults() {
        QVERIFY(mainWindow().pages().find("import"));
        QCOMPARE(page().caption(), QString("Data Import"));
        QCOMPARE(page().action().caption, QString(" Import"));
        QCOMPARE(importWindow().findChild<QLabel*>("lbImportCaption")->text(),
                 QString("VEDIV Adavo Rovodi Doza"));
        QCOMPARE(edit("edDestinationTableName")->text(), QString("table"));
        QVERIFY(option("cbLoadEntireFile")->isChecked());
        QVERIFY(option("date_yyyymmdd")->isChecked());
        QVERIFY(option("cbSchema_FromFile")->isChecked());
        QVERIFY(option("cbInsertPrimaryKey")->isChecked());
        QVERIFY(!option("cbIdentityInsert")->isChecked());
        QVERIFY(edit("edDestinationRows")->isReadOnly());
        // The page's minimum size must fit in 1280 by 760; on failure the message gives the
        // measured width by height.
        const QSize needed = page().widget()->minimumSizeHint();
        QVERIFY2(needed.width() <= 1280 && needed.height() <= 760,
                 qPrintable(QString("%1x%2").arg(needed.width()).arg(needed.height())));
        // Every control a task saves is there under its name.
        for (const std::string& property : importTaskProperties()) {
            const QString component = QString::fromStdString(property).section('.', 0, 0);
            QVERIFY2(importWindow().findChild<QWidget*>(component), qPrintable(component));
        }
    }

    // "..." beside a source box chooses the file; a cancelled chooser leaves the box as it was.
    void aChosenFileFillsTheSourceBox() {
        const QString chosen = QString::fromStdString(itemsTsv());
        edit("edTSVFile")->setText("kept.tsv");
        // The zero timer fires once the modal file dialog is running its own event loop inside
        // click(), so it finds the dialog as the active modal widget; an empty file rejects it.
        const auto choose = [](const QString& file) {
            QTimer::singleShot(0, [file] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                if (file.isEmpty())
                    return dialog->reject();
                dialog->selectFile(file);
                QMetaObject::invokeMethod(dialog, "accept");
            });
        };
        auto* browse = importWindow().findChild<QToolButton*>("bBrowseTsvFile");
        // Cancelled first, so the box must still read "kept.tsv" afterwards.
        choose({});
        browse->click();
        QCOMPARE(edit("edTSVFile")->text(), QString("kept.tsv"));
        choose(chosen);
        browse->click();
        QCOMPARE(edit("edTSVFile")->text(), chosen);
        // Only their presence is checked for the other three sources.
        for (const char* other : {"bBrowseXmlFile", "bBrowseMdbFile", "bBrowseWxtFile"})
            QVERIFY2(importWindow().findChild<QToolButton*>(other), other);
    }

    void aTsvGoesIntoATableThroughInsertStatements() {
        execute("delete from ImportItems");
        loadTsv(itemsTsv());
        // The two data rows and three schema columns of itemsTsv.
        QCOMPARE(importWindow().source().table().rowCount(), 2u);
        QCOMPARE(importWindow().sourceGrid()->model()->columnCount(), 3);
        destination("ImportItems");
        QCOMPARE(edit("edDestinationPrimaryKey")->text(), QString("Id"));
        // ImportItems was emptied above, so the row count reads 0.
        QCOMPARE(edit("edDestinationRows")->text(), QString("rows: 0"));
        QVERIFY(edit("edSchemaDest")->text().contains("Note"));
        click("bAutoMap");
        QCOMPARE(items(list("lbSourceFields")), QStringList({"Id", "Name", "Amount"}));
        QCOMPARE(items(list("lbDestinationFields")), QStringList({"Id", "Name", "Amount"}));
        // Auto map pairs same-named columns; Note has no source and stays unassigned, while every
        // source is used.
        QCOMPARE(items(list("lbUnassignedDestinations")), QStringList({"Note"}));
        QVERIFY(items(list("lbUnassignedSources")).isEmpty());
        // One grid row per destination column, Note included, so four rows for three pairs.
        QCOMPARE(importWindow().associationGrid()->rowCount(), 4);

        click("bCopyToDestination");
        QCOMPARE(importWindow().destination()->table().rowCount(), 2u);
        // Copying fills the destination buffer only; nothing reaches the database until a
        // statement button is used.
        QCOMPARE(importWindow().progressText(), QString("2 of 2 records copied"));
        // Armed before the click, since the update dialog is shown while the click is still
        // running.
        test::executeUpdateDialogWhenShown(this);
        click("bGenerateInsertSql");
        // The rows, the quote and the non-ASCII letters arrive as loaded, and the float keeps its
        // fraction.
        QCOMPARE(queryValue("select count(*) from ImportItems"), QString("2"));
        QCOMPARE(queryValue("select Name from ImportItems where Id = 1"), QString("O'Brien \u00e7"));
        QCOMPARE(queryValue("select Amount from ImportItems where Id = 1"), QString("2.5"));
        QVERIFY(m_desktop->errors().empty());
        // The SQLite page answers inserts without a text: there is nothing to log.
        QVERIFY(findFile("MssqlImportResults.log").empty());
    }

    void updateStatementsRewriteRowsByKey() {
        // Both keys exist first with Name 'old', so an update can only rewrite them.
        execute("delete from ImportItems; insert into ImportItems (Id, Name) values (1, 'old'), (2, 'old')");
        loadTsv(itemsTsv());
        destination("ImportItems");
        click("bAutoMap");
        click("bCopyToDestination");
        test::executeUpdateDialogWhenShown(this);
        click("bGenerateUpdateSql");
        QCOMPARE(queryValue("select Name from ImportItems where Id = 2"), QString("Zo\u00eb"));
        // Still two rows: the update rewrote the rows by key and added none.
        QCOMPARE(queryValue("select count(*) from ImportItems"), QString("2"));
    }

    void aFailingSchemaStatementIsReportedAndLoadsNothing() {
        // The schema box is cleared so any text it shows afterwards must come from this read.
        edit("edSchemaDest")->clear();
        const size_t errors = m_desktop->errors().size();
        destination("select NoSuchColumn from ImportItems");
        // A select naming a missing column yields exactly one error, an empty schema box and a
        // page no longer busy.
        QCOMPARE(m_desktop->errors().size(), errors + 1);
        QVERIFY(edit("edSchemaDest")->text().isEmpty());
        QVERIFY(!importWindow().isBusy());
    }

    void theBuffersChangesAreAppliedOnce() {
        execute("delete from ImportItems");
        loadTsv(itemsTsv());
        destination("ImportItems");
        click("bAutoMap");
        click("bCopyToDestination");
        test::executeUpdateDialogWhenShown(this);
        // The first click applies the buffer's pending changes, the two copied rows.
        click("bGenerateDeltaSql");
        QCOMPARE(queryValue("select count(*) from ImportItems"), QString("2"));
        // The applied changes are merged: nothing is left to apply.
        newNotices();
        click("bGenerateDeltaSql");
        // The applied changes are merged, so the second click finds none and says so.
        QCOMPARE(newNotices(), QStringList("no destination delta"));
    }

    void destinationTextsAreCheckedBeforeAnyStatement_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("notice");
        // Each row gives a destination text and the notice it must raise: a where clause, a
        // delete, text not starting with select (the semicolon follows the table name), and an
        // unknown table.
        QTest::newRow("where") << "select Id, Name from ImportItems where Id > 1"
                               << "no \"where\" is needed. \"where 1=2\" is assumed";
        QTest::newRow("delete") << "delete from ImportItems"
                                << "illegal expression";
        QTest::newRow("not a select") << "ImportItems; select 1 from ImportItems"
                                      << "expression must start with \"select \", or just the table name";
        QTest::newRow("unknown")
            << "NoSuchTable"
            << "Table [NoSuchTable] not found\r\n(refresh schema to retrieve new tables)";
    }
    void destinationTextsAreCheckedBeforeAnyStatement() {
        QFETCH(QString, text);
        QFETCH(QString, notice);
        edit("edSchemaDest")->clear();
        destination(text);
        QVERIFY2(newNotices().contains(notice), qPrintable(notice));
        // None of the refused texts may leave columns in the schema box.
        QVERIFY(!edit("edSchemaDest")->text().contains("Name"));
    }

    void aSelectOfColumnsReadsTheirSchema() {
        destination("select Id, Name from ImportItems");
        // On failure the message shows the schema text actually read.
        QVERIFY2(edit("edSchemaDest")->text().startsWith("Id:"), qPrintable(edit("edSchemaDest")->text()));
        QVERIFY(!edit("edSchemaDest")->text().contains("Amount"));
        // Only the two selected columns make up the destination table.
        QCOMPARE(importWindow().destination()->table().columnCount(), 2u);
    }

    void aNewTableIsCreatedFromTheSourceThenTruncated() {
        loadTsv(itemsTsv());
        edit("edDestinationTableName")->setText("ImportNew");
        // No leaves the database alone.
        m_desktop->questions.answers = {false};
        click("bCreateTable");
        QCOMPARE(asked().size(), 1u);
        QVERIFY2(asked().front().starts_with("Are you sure you want to create table: "),
                 asked().front().c_str());
        // The question quotes the create table statement to be run.
        QVERIFY(asked().front().find("create table") != std::string::npos);
        // No row in sqlite_master shows the refused click created nothing.
        QCOMPARE(queryValue("select count(*) from sqlite_master where name = 'ImportNew'"), QString("0"));

        click("bCreateTable");
        QTRY_VERIFY_WITH_TIMEOUT(project().schemaCache().findTableOrView("ImportNew") >= 0, 20000);
        // The schema box is filled from the new table, whose columns come from the TSV.
        QTRY_VERIFY_WITH_TIMEOUT(edit("edSchemaDest")->text().contains("Amount"), 20000);
        waitForSchema();
        QCOMPARE(edit("edDestinationRows")->text(), QString("rows: 0"));

        click("bAutoMap");
        click("bCopyToDestination");
        test::executeUpdateDialogWhenShown(this);
        click("bGenerateInsertSql");
        QCOMPARE(queryValue("select count(*) from ImportNew"), QString("2"));

        // A table made from the source has no key: one is set, then dropped, each asked first.
        QVERIFY(edit("edDestinationPrimaryKey")->text().isEmpty());
        edit("edDestinationPrimaryKey")->setText("Id");
        asked().clear();
        click("bCreatePrimaryKey");
        QCOMPARE(asked(), std::vector<std::string>{
                              "Are you sure you want to create primary Id key on table: [ImportNew]"});
        QTRY_COMPARE_WITH_TIMEOUT(
            QString::fromStdString(project().schemaCache().getTablePrimaryKey("ImportNew")), QString("Id"),
            20000);
        waitForSchema();
        QCOMPARE(edit("edDestinationPrimaryKey")->text(), QString("Id"));
        newNotices();
        click("bDropPrimaryKey");
        QCOMPARE(asked().back(),
                 std::string("Are you sure you want to drop the primary key for table: [ImportNew]"));
        QTRY_VERIFY_WITH_TIMEOUT(project().schemaCache().getTablePrimaryKey("ImportNew").empty(), 20000);
        // The no-key notice comes after the schema refresh, so it is polled with noticed, which
        // does not move the mark.
        QTRY_VERIFY_WITH_TIMEOUT(noticed("No primary key found in destination table: [ImportNew]"), 20000);
        waitForSchema();
        // Dropping the key leaves the two rows.
        QCOMPARE(queryValue("select count(*) from ImportNew"), QString("2"));

        asked().clear();
        click("bTruncateDestination");
        QCOMPARE(asked().size(), 1u);
        QVERIFY(asked().front().starts_with("Are you sure you want to truncate destination table: "));
        // The question ends with the table name in brackets after "..", then "?".
        QVERIFY(asked().front().ends_with("..[ImportNew]?"));
        QTRY_COMPARE_WITH_TIMEOUT(queryValue("select count(*) from ImportNew"), QString("0"), 20000);
        // The row count box follows the truncate, so both are polled.
        QTRY_COMPARE_WITH_TIMEOUT(edit("edDestinationRows")->text(), QString("rows: 0"), 20000);
    }

    void columnsAreMappedByHand() {
        loadTsv(itemsTsv());
        destination("ImportItems");
        click("bAutoMap");
        // Nothing selected: the link says what is missing.
        newNotices();
        click("bLink");
        // Link with no source selected reports that and links nothing.
        QCOMPARE(newNotices(), QStringList("Select a source item."));
        // The grid's source of Amount set to "<none>", then Apply: Amount is unassigned on both sides.
        QTableWidget* grid = importWindow().associationGrid();
        // Column 1 holds a combo box choosing the source; column 2 names the destination; row 2 is
        // Amount.
        auto* amount = qobject_cast<QComboBox*>(grid->cellWidget(2, 1));
        QCOMPARE(grid->item(2, 2)->text(), QString("Amount"));
        amount->setCurrentText("<none>");
        click("bApplyMapping");
        QCOMPARE(items(list("lbDestinationFields")), QStringList({"Id", "Name"}));
        QCOMPARE(items(list("lbUnassignedSources")), QStringList({"Amount"}));
        // Amount is freed on both sides; the unassigned destinations keep destination order,
        // Amount before Note.
        QCOMPARE(items(list("lbUnassignedDestinations")), QStringList({"Amount", "Note"}));
        // Link pairs the selected unassigned source Amount with Note.
        list("lbUnassignedSources")->setCurrentRow(0);
        list("lbUnassignedDestinations")->setCurrentRow(1);
        click("bLink");
        QCOMPARE(items(list("lbSourceFields")), QStringList({"Id", "Name", "Amount"}));
        QCOMPARE(items(list("lbDestinationFields")), QStringList({"Id", "Name", "Note"}));
        // Grid row 3 is Note, now fed from Amount.
        QCOMPARE(qobject_cast<QComboBox*>(grid->cellWidget(3, 1))->currentText(), QString("Amount"));
        // A grid change that is not applied is dropped by Cancel.
        qobject_cast<QComboBox*>(grid->cellWidget(0, 1))->setCurrentText("<none>");
        click("bCancelMapping");
        // Cancel puts the grid back to the applied mapping, so Id stays paired and three pairs
        // remain.
        QCOMPARE(qobject_cast<QComboBox*>(grid->cellWidget(0, 1))->currentText(), QString("Id"));
        QCOMPARE(importWindow().mapping().sourceFields().size(), 3u);
    }

    void copyingWithoutPairsOrDestinationSaysWhy() {
        loadTsv(itemsTsv());
        destination("ImportItems");
        // The mapping is emptied directly so the copy finds no pairs.
        const_cast<ColumnMapping&>(importWindow().mapping()).clear();
        click("bCopyToDestination");
        QCOMPARE(newNotices(), QStringList("No source fields defined"));
        edit("edSchemaDest")->clear();
        // An unknown table leaves no destination, and the empty schema box loaded below gives none
        // either.
        destination("NoSuchTable");
        newNotices();
        edit("edSchemaDest")->clear();
        click("bLoadDestinationSchema");
        click("bGenerateInsertSql");
        QCOMPARE(newNotices(), QStringList("no destination dataset"));
    }

    void aTaskIsSavedClosedOpenedAndDeleted() {
        QComboBox* tasks = importWindow().findChild<QComboBox*>("cbImportTask");
        const std::string file = itemsTsv();
        loadTsv(file);
        destination("ImportItems");
        click("bAutoMap");
        // Settings moved off their defaults so the reopened task shows they were saved.
        option("cbIgnoreFirstLine")->setChecked(false);
        option("date_ddmmyy")->setChecked(true);
        edit("edSchemaSource")->setText("a:int,b:nvarchar:10");
        tasks->setCurrentText("nightly run");
        click("bSaveTask");
        // The saved task name shows in the list once the save has gone through.
        QTRY_VERIFY(tasks->findText("nightly run") >= 0);

        click("bCloseTask");
        // Closing the task puts the options back to their defaults and empties the mapping.
        QVERIFY(option("date_yyyymmdd")->isChecked());
        QVERIFY(list("lbSourceFields")->count() == 0);

        tasks->setCurrentText("nightly run");
        click("bOpenTask");
        QVERIFY(m_desktop->waitUntilIdle());
        QCOMPARE(edit("edTSVFile")->text(), QString::fromStdString(file));
        QCOMPARE(edit("edDestinationTableName")->text(), QString("ImportItems"));
        QCOMPARE(edit("edSchemaSource")->text(), QString("a:int,b:nvarchar:10"));
        QVERIFY(option("date_ddmmyy")->isChecked());
        QVERIFY(!option("date_yyyymmdd")->isChecked());
        QCOMPARE(items(list("lbSourceFields")), QStringList({"Id", "Name", "Amount"}));
        // The schema-only source and the saved destination schema are loaded.
        QCOMPARE(importWindow().source().table().rowCount(), 0u);
        QCOMPARE(importWindow().source().table().columnCount(), 3u);
        QCOMPARE(importWindow().destination()->table().columnCount(), 4u);
        QCOMPARE(importWindow().associationGrid()->rowCount(), 4);

        // Another copy of the program cannot open the task while this window holds it open.
        const fs::path taskFile = findFile("nightly run.import.ini");
        QVERIFY(!taskFile.empty());
        // A second ImportTasks over an in-memory set of controls and the same task folder stands
        // in for another running copy.
        MemoryPropertyHost otherWindow;
        declareImportTaskComponents(otherWindow);
        RecordingReporter otherReporter;
        ImportTasks otherCopy(otherWindow, otherReporter, taskFile.parent_path().string() + "/", "");
        // Opening fails while this window holds the task open and succeeds once it is closed.
        QVERIFY(!otherCopy.open("nightly run"));
        click("bCloseTask");
        QVERIFY(otherCopy.open("nightly run"));
        QCOMPARE(otherWindow.text("edDestinationTableName"), std::string("ImportItems"));
        otherCopy.close();

        // The first delete is answered no, so the task must stay listed.
        m_desktop->questions.answers = {false};
        click("bDeleteTask");
        QCOMPARE(asked().back(), std::string("Delete task: nightly run?"));
        QVERIFY(tasks->findText("nightly run") >= 0);
        click("bDeleteTask");
        QTRY_VERIFY(tasks->findText("nightly run") < 0);
        // The page outlives each test, so the changed options are put back for the tests that
        // follow.
        option("date_yyyymmdd")->setChecked(true);
        edit("edSchemaSource")->clear();
    }

    void anAccessTableIsASource() {
        // Counted before any .mdb file is read, to show reading and refusing files keep no
        // descriptor.
        const size_t descriptors = openDescriptors();
        importWindow().sourceTabs()->setCurrentIndex(ImportWindow::AccessTab);
        edit("edMDBFile")->setText(TESSIX_FIXTURES_DIR "/import/fruit.mdb");
        click("bListMdbTables");
        auto* tables = importWindow().findChild<QComboBox*>("cbMDB_Tables");
        QVERIFY(tables->findText("Fruit") >= 0);
        // A table name with a slash in it is still listed.
        QVERIFY(tables->findText("Muffin/Bread") >= 0);
        edit("edMDB_Table")->setText("Fruit");
        click("bOpenMdbTable");
        waitForSchema();
        QCOMPARE(importWindow().source().table().columnCount(), 11u);
        QVERIFY(importWindow().source().table().rowCount() > 0);
        QCOMPARE(edit("edDestinationTableName")->text(), QString("Fruit"));
        // Opening the table sets the destination name to "Fruit", which the demo database lacks,
        // hence the notice.
        QVERIFY(newNotices().contains("Table [Fruit] not found"));
        // A file that is no Access database.
        edit("edMDBFile")->setText(QString::fromStdString(writeFile("odd name 'x'.mdb", "not a database")));
        const size_t errors = m_desktop->errors().size();
        click("bListMdbTables");
        QCOMPARE(m_desktop->errors().size(), errors + 1);
        // Neither the tables read nor the file refused keep a descriptor.
        QVERIFY(m_desktop->waitUntilIdle());
        QCOMPARE(openDescriptors(), descriptors);
    }

    void aVolumeTableIsASource() {
        importWindow().sourceTabs()->setCurrentIndex(ImportWindow::VolumeTab);
        page().showBackupVolume(TESSIX_FIXTURES_DIR "/backup/customers_NEWRECORDS_20240201_080000_000.wxt");
        // The volume holds one table, listed under its lower-case name.
        QCOMPARE(items(list("lbWXT_Tables")), QStringList({"customers"}));
        list("lbWXT_Tables")->setCurrentRow(0);
        QCOMPARE(edit("edWXT_Table")->text(), QString("customers"));
        click("bOpenWxtTable");
        waitForSchema();
        QCOMPARE(importWindow().source().table().rowCount(), 2u);
        QCOMPARE(edit("edDestinationTableName")->text(), QString("customers"));
        // The demo's Customers table answers for "customers": its key comes from the schema cache.
        QCOMPARE(edit("edDestinationPrimaryKey")->text(), QString("CustomerId"));
    }

    void anInsertIntoFileRunsInABatch() {
        execute("delete from ImportItems");
        // UTF-8 without byte-order mark, read in pieces: it must not be taken for Windows-1252.
        loadTsv(itemsTsv());
        destination("ImportItems");
        // Writes the loaded rows as one insert statement each to a file, whose path is put in the
        // batch box.
        click("bInsertIntoFile");
        const QString file = edit("edBatchFile")->text();
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(QFileInfo(file).fileName().startsWith("insert_into [ImportItems]_"));
        const std::vector<std::string> infos = m_desktop->infos();
        // The info message gives the count of statements written.
        QVERIFY(infos.back().starts_with("2 \"insert into\" commands saved in "));
        test::executeUpdateDialogWhenShown(this);
        // The batch file is run through the update dialog, putting both rows in.
        click("bBatchProcess");
        QCOMPARE(queryValue("select count(*) from ImportItems"), QString("2"));
        QCOMPARE(queryValue("select Name from ImportItems where Id = 1"), QString("O'Brien \u00e7"));

        // Another tab than TSV or XML has no file to write from.
        importWindow().sourceTabs()->setCurrentIndex(ImportWindow::AccessTab);
        click("bInsertIntoFile");
        QCOMPARE(newNotices().back(), QString("Please select the TSV or XML tabs"));
    }

    void aFailingBatchStatementIsReported() {
        const size_t errors = m_desktop->errors().size();
        const std::string file =
            writeFile("bad batch.sql", "--new command\r\n"
                                       "insert into ImportItems (Id, Name) values (50, 'x')\r\n"
                                       "--new command\r\n"
                                       "insert into NoSuchTable (Id) values (1)\r\n");
        edit("edBatchFile")->setText(QString::fromStdString(file));
        test::executeUpdateDialogWhenShown(this);
        click("bBatchProcess");
        QVERIFY(m_desktop->errors().size() > errors);
        QVERIFY2(m_desktop->errors().back().find("NoSuchTable") != std::string::npos,
                 m_desktop->errors().back().c_str());
        // The failure is reported as an error and no modal dialog is left open.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void aSourceThatFailsToLoadIsReported() {
        loadTsv(itemsTsv());
        const size_t errors = m_desktop->errors().size();
        // The third line has one field for two columns.
        loadTsv(writeFile("short row.tsv", "a:int\tb:int\r\n1\t2\r\n3\r\n"));
        QCOMPARE(m_desktop->errors().size(), errors + 1);
        // The reader shows the short row and keeps what it could read; the grid shows that table.
        QCOMPARE(importWindow().sourceGrid()->model()->rowCount(),
                 int(importWindow().source().table().rowCount()));
        // A file that cannot be read at all leaves no source.
        const std::string missing = (m_sandbox->path() / "gone.tsv").string();
        loadTsv(missing);
        QCOMPARE(m_desktop->errors().size(), errors + 2);
        // A file that cannot be opened empties the grid and leaves the source table closed.
        QCOMPARE(importWindow().sourceGrid()->model()->rowCount(), 0);
        QVERIFY(!importWindow().source().table().isOpen());
        loadTsv(writeFile("no extension.csv", "a:int\r\n"));
        // Any extension but .TSV is refused with a notice rather than an error.
        QCOMPARE(newNotices().back(), QString("File does not have a .TSV extension"));
    }

    void theGridShowsASampleInColumnsOfAtMost300Pixels() {
        // Row 1 has a 300-character note and the other 999 have 3 characters each, so one long
        // value could widen the column.
        std::string text = "id:int\tnote:nvarchar:400\r\n";
        for (int row = 1; row <= 1000; ++row)
            text += std::to_string(row) + "\t" + std::string(row == 1 ? 300 : 3, 'w') + "\r\n";
        const std::string file = writeFile("long.tsv", text);
        // With the whole-file option off only a sample is read; the option is turned back on at
        // once for the next load.
        static_cast<QCheckBox*>(option("cbLoadEntireFile"))->setChecked(false);
        loadTsv(file);
        static_cast<QCheckBox*>(option("cbLoadEntireFile"))->setChecked(true);
        QVERIFY(importWindow().source().table().rowCount() < 100);
        QHeaderView* header = importWindow().sourceGrid()->horizontalHeader();
        // The column holding the long note is capped at 300 pixels.
        QCOMPARE(header->sectionSize(1), 300);
        loadTsv(file);
        QCOMPARE(importWindow().source().table().rowCount(), 1000u);
        // "Auto arrange" spreads the columns over the window's width less 40 pixels.
        option("cbAutoArrange")->setChecked(true);
        // Two columns share the window's width less 40: at a width of 1240 each gets 600.
        QCOMPARE(header->sectionSize(0), (importWindow().width() - 40) / 2);
        QCOMPARE(header->sectionSize(1), (importWindow().width() - 40) / 2);
        option("cbAutoArrange")->setChecked(false);
    }

    void anXmlDataPacketIsASource() {
        // The packet of the source the TSV gave, written by the project's own writer.
        loadTsv(itemsTsv());
        // The packet is written from the TSV source already loaded, so both should read back the
        // same rows.
        const std::string packet =
            writeFile("items packet.xml", dataPacketXml(importWindow().source().table()));
        importWindow().sourceTabs()->setCurrentIndex(ImportWindow::XmlTab);
        edit("edXMLFile")->setText(QString::fromStdString(writeFile("items.txt", "x")));
        click("bOpenXml");
        // A .txt file is refused by its extension before anything is read.
        QVERIFY(m_desktop->errors().back().starts_with("File does not have a .CDS or .XML extension"));
        edit("edXMLFile")->setText(QString::fromStdString(packet));
        click("bOpenXml");
        QCOMPARE(importWindow().source().table().rowCount(), 2u);
        QCOMPARE(importWindow().sourceGrid()->model()->index(0, 1).data().toString(),
                 QString("O'Brien \u00e7"));
    }

    void aBrowsedTableBecomesTheDestination() {
        page().pickDestinationTable("Orders");
        waitForSchema();
        QCOMPARE(edit("edDestinationTableName")->text(), QString("Orders"));
        QCOMPARE(edit("edDestinationPrimaryKey")->text(), QString("OrderId"));
        // The row count shows a thousands separator.
        QCOMPARE(edit("edDestinationRows")->text(), QString("rows: 1,500"));
        QApplication::setActiveWindow(&mainWindow());
        edit("edDestinationTableName")->setFocus();
        // Focusing the destination name makes this page the target of table browsing; focus
        // arrives asynchronously, so it is polled.
        QTRY_VERIFY(page().isBrowseTarget());
    }

    void aCancelledSchemaReadLeavesTheWindowUsable() {
        edit("edDestinationTableName")->setText("Orders");
        edit("edSchemaDest")->clear();
        click("bGetDestinationSchema");
        // The read may finish before this check, so Cancel is clicked only while the page is still
        // busy.
        if (importWindow().isBusy())
            importWindow().pleaseWait()->cancelButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!importWindow().isBusy(), 20000);
        QVERIFY(m_desktop->waitUntilIdle());
        // After a cancel the wait panel must be hidden and a following read work as usual.
        QVERIFY(!importWindow().pleaseWait()->isVisible());
        destination("Products");
        QCOMPARE(edit("edDestinationPrimaryKey")->text(), QString("ProductId"));
    }

    void aVolumeIsSplitAndExported() {
        // A volume whose name holds "=" and blanks, copied where its outputs may go.
        const fs::path volume = m_sandbox->path() / "sales_JOB=00007_2024-01-31 14_25_01_042.db_bak";
        fs::copy_file(TESSIX_FIXTURES_DIR "/backup/sales_JOB=00007_2024-01-31 14_25_01_042.db_bak", volume,
                      fs::copy_options::overwrite_existing);
        // "Project Folder" puts the project's backup folder into the file box.
        click("bProjectFolder");
        QVERIFY(fs::is_directory(edit("edWXTFile")->text().toStdString()));
        QVERIFY(edit("edWXTFile")->text().contains("DbBackups"));
        page().showBackupVolume(QString::fromStdString(volume.string()));
        QVERIFY(list("lbWXT_Tables")->count() > 0);
        click("bSplitBackupFile");
        // stem drops ".db_bak", so the folder is the volume's name plus "_tables", holding one
        // file per listed table.
        const fs::path folder = m_sandbox->path() / (volume.stem().string() + "_tables");
        QVERIFY(fs::is_directory(folder));
        QCOMPARE(size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator())),
                 size_t(list("lbWXT_Tables")->count()));
        click("bExportVolume");
        // The export goes next to the volume as its name plus "_export.db".
        const fs::path database = m_sandbox->path() / (volume.stem().string() + "_export.db");
        QVERIFY(fs::exists(database));
        QVERIFY(importWindow().progressText().contains("rows exported to"));
    }

    // The page at the window's usual size, with a mapping; with TESSIX_SCREENSHOTS_DIR set, the README's
    // screenshots of it.
    void thePageWithAMappingAt1280x800() {
        loadTsv(itemsTsv());
        destination("ImportItems");
        click("bAutoMap");
        // Resized and the import page shown so the shots are taken at the usual window size.
        mainWindow().resize(1280, 800);
        mainWindow().findChild<QAction*>("bShowImportPage")->trigger();
        importWindow().sourceTabs()->setCurrentIndex(ImportWindow::TsvTab);
        auto* tabs = importWindow().findChild<QTabWidget*>("pcImport");
        const QString folder = qEnvironmentVariable("TESSIX_SCREENSHOTS_DIR");
        // Tab 0 is the page as loaded and tab 1 the mapping; each gets its own file name.
        for (const auto& [index, name] :
             {std::pair(0, "import_window.png"), std::pair(1, "import_window_mapping.png")}) {
            tabs->setCurrentIndex(index);
            // Gives layout and painting 50 ms to settle after the tab change before checking and
            // grabbing.
            QTest::qWait(50);
            // The window, each visible group box and the current page of each visible tab widget
            // must have no overlapping children.
            test::verifyNoOverlap(&importWindow());
            for (QGroupBox* box : importWindow().findChildren<QGroupBox*>())
                if (box->isVisible())
                    test::verifyNoOverlap(box);
            for (QTabWidget* pages : importWindow().findChildren<QTabWidget*>())
                if (pages->isVisible())
                    test::verifyNoOverlap(pages->currentWidget());
            const QPixmap shot = mainWindow().grab();
            QCOMPARE(shot.size(), QSize(1280, 800));
            // Shots are saved only when the environment variable names a folder.
            if (!folder.isEmpty())
                QVERIFY(shot.save(folder + "/" + name));
        }
        tabs->setCurrentIndex(0);
    }

    // The desktop started again with the switches of a command line.
    void theFileSwitchAndTheSampleSwitch() {
        // The old desktop is destroyed before a new one starts with the switches, inside the same
        // sandbox.
        m_desktop.reset();
        m_desktop =
            std::make_unique<test::Desktop>(std::vector<std::string>{"inputfile=/data/in [yyyy].tsv"});
        QVERIFY(m_desktop->waitUntilIdle());
        QCOMPARE(edit("edTSVFile")->text(), QString("/data/in [yyyy].tsv"));
        // A marker beside the box shows the name came from the command line.
        QVERIFY(!importWindow().commandLineMarker()->isHidden());
        QCOMPARE(importWindow().commandLineMarker()->toolTip(),
                 QString("Filename retrieved from command line"));

        m_desktop.reset();
        m_desktop = std::make_unique<test::Desktop>(std::vector<std::string>{"sample_import"});
        QTRY_VERIFY(importWindow().isVisible());
        // The sample is loaded after startup, so the five rows are waited for.
        QTRY_COMPARE(importWindow().source().table().rowCount(), 5u);
        waitForSchema();
        QVERIFY(edit("edTSVFile")->text().endsWith("demo_import_products.tsv"));
        QCOMPARE(importWindow().source().table().rowCount(), 5u);
        QCOMPARE(edit("edDestinationTableName")->text(), QString("Products"));
        QCOMPARE(items(list("lbSourceFields")),
                 QStringList({"ProductId", "Name", "Category", "UnitPrice", "InStock"}));
    }
};

QTEST_MAIN(ImportWindowTest)
#include "import_window_test.moc"
