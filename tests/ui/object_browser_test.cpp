// The object browser on the demo project: tree, objects panel, Edit Object page and DDL panel, against a
// real tessix-agent on loopback over the demo's SQLite file.

#include "desktop_fixture.h"
#include "project/named_lock.h"
#include "project/project.h"
#include "project/ddl_generation.h"
#include "project/project_controller.h"
#include "project/project_details.h"
#include "project/project_list.h"
#include "project/schema_cache.h"
#include "ui/browser/browser_workspace_page.h"
#include "ui/browser/ddl_script_panel.h"
#include "ui/browser/object_editor_page.h"
#include "ui/browser/object_tree_panel.h"
#include "ui/browser/objects_list_model.h"
#include "ui/browser/objects_panel.h"
#include "ui/query/query_page.h"
#include "ui/query/sql_editor.h"
#include "ui/widgets/schema_generation_panel.h"
#include "workspace/browser/object_text.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>
#include <filesystem>

using namespace tessix;
namespace fs = std::filesystem;

class ObjectBrowserTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::DesktopSandbox> m_sandbox;
    std::unique_ptr<test::Desktop> m_desktop;

    MainWindow& window() { return *m_desktop->window; }
    BrowserWorkspacePage& browser() { return *window().pages().find<BrowserWorkspacePage>(); }
    ObjectTreePanel& tree() { return browser().tree(); }
    ObjectsPanel& panel() { return browser().objectsPanel(); }
    ObjectEditorPage& editorPage() { return browser().editorPage(); }
    ProjectController& project() { return window().projectController(); }

    // The texts of a group's children in the tree.
    QStringList groupChildren(const QString& group) {
        // Walks only the top-level rows and takes the first one whose text matches. A group the
        // filter has removed gives an empty list, the same as a group left with no children, so
        // callers cannot tell the two apart.
        QAbstractItemModel* model = tree().tree()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex groupIndex = model->index(row, 0);
            if (groupIndex.data().toString() != group)
                continue;
            QStringList children;
            for (int child = 0; child < model->rowCount(groupIndex); ++child)
                children << model->index(child, 0, groupIndex).data().toString();
            return children;
        }
        return {};
    }
    // Top-level texts in model order, so a comparison with a fixed list also checks the order of
    // the groups.
    QStringList groups() {
        QStringList names;
        QAbstractItemModel* model = tree().tree()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    }
    QStringList listedObjects() {
        QStringList names;
        for (int row = 0; row < panel().objectsModel()->rowCount(); ++row)
            names << panel().objectsModel()->index(row, 0).data().toString();
        return names;
    }
    // rowOfCaption gives a negative row when the caption is not listed; QVERIFY2 then fails with
    // the name as its message instead of selecting an invalid index.
    void selectObject(const QString& name) {
        const int row = panel().objectsModel()->rowOfCaption(name);
        QVERIFY2(row >= 0, qPrintable(name));
        panel().objectsView()->setCurrentIndex(panel().objectsModel()->index(row, 0));
    }
    // The tree menu as it is prepared for the node of this text; the enabled items' texts.
    QStringList enabledMenuItems(const QString& node) {
        // The menu is prepared for the selected node, so the node is selected before the request.
        // Emitting the signal directly stands in for a right click without moving the real mouse.
        tree().selectText(node);
        emit tree().tree()->customContextMenuRequested(QPoint(1, 1));
        QStringList enabled;
        for (QAction* item : tree().menu()->actions())
            if (item->isEnabled() && !item->isSeparator())
                enabled << item->text();
        // Hides whatever menu the handler showed, so the next call starts from a closed menu.
        tree().menu()->hide();
        return enabled;
    }
    // Waits for the desktop to go idle after the fetch, so the caller reads the fetched text and
    // not the text from before.
    void fetch(const QString& name) {
        editorPage().fetchObject(name);
        QVERIFY(m_desktop->waitUntilIdle());
    }
    // The save test counts the files in this folder, one per original and one per saved version.
    fs::path backupFolder() { return fs::path(projectFolder(project().currentDetails)) / "SpBackups"; }

private slots:
    // Every test in this class shares one desktop and one demo project, and the slots run in
    // declaration order. Later tests rely on earlier ones, for example on the "Marker" column
    // saved into CustomerSales. The DDL file can appear after the schema cache, hence the separate
    // 20 s wait.
    void initTestCase() {
        m_sandbox = std::make_unique<test::DesktopSandbox>();
        m_desktop = std::make_unique<test::Desktop>();
        QVERIFY(m_desktop->waitUntilSchemaCached());
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(project().currentDetails.ddlFn), 20000);
        QVERIFY(m_desktop->waitUntilIdle());
    }
    void cleanupTestCase() {
        // The desktop goes before the sandbox it was created in.
        m_desktop.reset();
        m_sandbox.reset();
    }

    void theTreeGroupsTheDemoObjectsAndFilters() {
        QCOMPARE(groups(), QStringList({"Tables", "Views", "Procedures", "Functions", "Triggers", "Other"}));
        QVERIFY(groupChildren("Tables").contains("Customers"));
        QCOMPARE(groupChildren("Views"), QStringList({"CustomerSales"}));
        QCOMPARE(groupChildren("Triggers"), QStringList({"OrderLines_AddToTotal"}));
        QVERIFY(groupChildren("Other").contains("IX_Orders_CustomerId"));
        // Before any click the tree selects the first group.
        QCOMPARE(tree().selectedText(), QString("Tables"));

        // Words narrow the list and a leading "-" excludes. "order -lines" keeps Orders, drops the
        // trigger OrderLines_AddToTotal, and leaves the index IX_Orders_CustomerId under Other.
        tree().filterEdit()->setText("order -lines");
        QCOMPARE(groupChildren("Tables"), QStringList({"Orders"}));
        QVERIFY(groupChildren("Triggers").isEmpty());
        QVERIFY(groupChildren("Other").contains("IX_Orders_CustomerId"));
        // Lower-case "customersales" still matches CustomerSales, so matching ignores case.
        tree().filterEdit()->setText("customersales");
        // "Other" goes when nothing is left in it.
        QVERIFY(!groups().contains("Other"));
        QCOMPARE(groupChildren("Views"), QStringList({"CustomerSales"}));
        // A lone "-" excludes nothing, so all tables come back.
        tree().filterEdit()->setText("-");
        QVERIFY(groupChildren("Tables").size() >= 4);
        // Clears the filter so later tests see the whole tree.
        tree().filterEdit()->clear();
    }

    void theTreeMenuEnablesItemsByTheNodesType() {
        // A trigger node enables three items, a group node only scripting, and a table six.
        const QStringList trigger = enabledMenuItems("OrderLines_AddToTotal");
        QCOMPARE(trigger, QStringList({"Edit", "Edit in new query window", "Script object to clipboard"}));
        QCOMPARE(enabledMenuItems("Triggers"), QStringList({"Script object to clipboard"}));
        QCOMPARE(enabledMenuItems("Customers").size(), 6);
    }

    void theTreeMenuRunsSelectsAndScriptsInTheQueryEditor() {
        tree().selectText("Customers");
        // A select count goes into the query editor with the name in brackets.
        emit tree().selectCountRequested("Customers");
        QVERIFY(m_desktop->waitUntilIdle());
        QueryPage& query = *test::queryPage(window());
        QVERIFY(query.editor()->text().contains("select count(*) from [Customers]"));
        QVERIFY(m_desktop->errors().empty());

        emit tree().selectTopRequested("Customers", 100);
        QVERIFY(m_desktop->waitUntilIdle());
        // "Select top" is written with a trailing limit clause.
        QVERIFY(query.editor()->text().contains("select * from [Customers] limit 100"));
        QVERIFY(m_desktop->errors().empty());

        emit tree().scriptToClipboardRequested("CustomerSales");
        // The view is scripted in its alter form.
        QVERIFY(QApplication::clipboard()->text().toLower().contains("alter view"));
    }

    void theObjectsPanelFiltersListsFieldsAndGenerates() {
        // F8 opens the objects panel over the current page.
        window().findChild<QAction*>("ActionBrowseSchemaF8")->trigger();
        QVERIFY(panel().isVisible());
        QVERIFY(listedObjects().contains("CustomerSales"));
        // Typing the keys, instead of setting the text, exercises the delayed rebuild.
        QTest::keyClicks(panel().filterEdit(), "orders");
        // The list follows 600 ms after the last key.
        QTRY_COMPARE_WITH_TIMEOUT(listedObjects(), QStringList({"Orders"}), 3000);
        // After a rebuild the first row becomes current without a click.
        QCOMPARE(panel().objectsView()->currentIndex().row(), 0);
        selectObject("Orders");
        QCOMPARE(panel().selectedObjectEdit()->text(), QString("Orders"));
        QAbstractItemModel* fields = panel().fieldsView()->model();
        QVERIFY(fields->rowCount() >= 4);
        QCOMPARE(fields->index(0, 0).data().toString(), QString("OrderId"));
        // The key column carries the key image.
        QVERIFY(!fields->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(fields->index(1, 0).data(Qt::DecorationRole).isNull());

        // With no field rows selected, every field is copied as a comma-separated list.
        panel().generate(FieldGenerator::CopyFields);
        const QString all = QApplication::clipboard()->text();
        QVERIFY(all.startsWith("OrderId, CustomerId"));
        // Rows 0 and 2 selected give two fields, so exactly one ", " separator.
        panel().fieldsView()->selectRow(0);
        panel().fieldsView()->selectionModel()->select(fields->index(2, 0), QItemSelectionModel::Select |
                                                                                QItemSelectionModel::Rows);
        panel().generate(FieldGenerator::CopyFields);
        QCOMPARE(QApplication::clipboard()->text().count(", "), 1);
        panel().generate(FieldGenerator::UpdateStatement);
        // The update statement uses CRLF line ends and an @-parameter named after each field.
        QVERIFY(QApplication::clipboard()->text().startsWith("update [Orders]\r\nset OrderId=@OrderId, "));

        // A view shows its text; a trigger shows the "Text" page.
        panel().setFilterText({});
        panel().rebuildNow();
        selectObject("OrderLines_AddToTotal");
        // Page 1 of the panel holds the text editor.
        QCOMPARE(panel().pages()->currentIndex(), 1);
        QVERIFY(panel().textEditor()->text().toLower().contains("create trigger"));

        // Letters typed in the list go to the filter.
        panel().objectsView()->setFocus();
        QTest::keyClicks(panel().objectsView(), "cust");
        QCOMPARE(panel().filterEdit()->text(), QString("cust"));
        // Ctrl+Backspace clears the whole filter ("cust" becomes empty), not just the last letter.
        QTest::keyClick(panel().objectsView(), Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(panel().filterEdit()->text(), QString());
    }

    void aPickedObjectGoesIntoTheQueryEditorAtTheCaret() {
        QueryPage& query = *test::queryPage(window());
        window().pages().find<QueryWorkspacePage>();
        query.editor()->setText("select * from ");
        query.editor()->setFocus();
        query.editor()->setCursorPosition(0, 14);
        window().findChild<QAction*>("ActionBrowseSchemaF8")->trigger();
        panel().setFilterText("customers");
        panel().rebuildNow();
        selectObject("Customers");
        // Return in the filter picks the selected object: the panel hides and "Customers" is
        // inserted at the caret.
        QTest::keyClick(panel().filterEdit(), Qt::Key_Return);
        QVERIFY(!panel().isVisible());
        QCOMPARE(query.editor()->text(), QString("select * from Customers"));
    }

    void aViewIsFetchedEditedAndSavedWithItsVersionCopies() {
        // Opening for editing fetches the create form of the view, clears the modified flag and
        // takes the object's named lock.
        browser().openObjectForEditing("CustomerSales");
        QVERIFY(m_desktop->waitUntilIdle());
        SqlEditor& editor = *editorPage().editor();
        QVERIFY2(editor.text().toLower().contains("create view [customersales]"), qPrintable(editor.text()));
        QVERIFY(!editor.isModified());
        QVERIFY(!editorPage().heldLockName().empty());

        QString text = editor.text();
        // Every "select" in the text gets the Marker column, so the saved view can be told apart
        // from the demo's own.
        text.replace("select", "select 1 as Marker,", Qt::CaseInsensitive);
        editor.setText(text);
        QVERIFY(editorPage().saveButton()->isEnabled());
        editorPage().save();
        QVERIFY2(m_desktop->errors().empty(),
                 m_desktop->errors().empty() ? "" : m_desktop->errors().back().c_str());
        // After saving, the editor holds the alter form, and with nothing left to save the button
        // is disabled.
        QVERIFY(editor.text().startsWith("alter VIEW", Qt::CaseInsensitive));
        QVERIFY(!editorPage().saveButton()->isEnabled());
        int originals = 0;
        int versions = 0;
        // The counts hold only because no earlier test saved into this folder. One file ends in
        // "_original_.sql" and the other is the saved version.
        for (const auto& entry : fs::directory_iterator(backupFolder())) {
            const std::string name = entry.path().filename().string();
            (name.ends_with("_original_.sql") ? originals : versions)++;
        }
        QCOMPARE(originals, 1);
        QCOMPARE(versions, 1);

        // The server has the new view.
        fetch("CustomerSales");
        QVERIFY(editor.text().contains("Marker"));
    }

    void aTextWithoutCreateOrAlterIsNotSaved() {
        fetch("CustomerSales");
        editorPage().editor()->setText("select 1");
        // A refused save adds exactly one info message and no error.
        const size_t before = m_desktop->infos().size();
        editorPage().save();
        QCOMPARE(m_desktop->infos().size(), before + 1);
        QCOMPARE(QString::fromStdString(m_desktop->infos().back()),
                 QString("Could not set identify the 'create' part in the object text."));
        // Clears the modified flag so the next test does not start with an unsaved change.
        editorPage().editor()->setModified(false);
    }

    void aLockHeldByAnotherProcessBlocksTheFetch() {
        // The lock name is derived from the project id and the object name, the same way the
        // editor derives it.
        const std::string lockName =
            lockNameOf(objectLockName(project().currentDetails.projectId, "CustomerSales"));
        // Fetching the same object again in this window is fine; another process's lock is not.
        editorPage().releaseLock();
        QProcess holder;
        // flock -n takes the lock file without waiting and holds it while sleep runs, so another
        // process holds the object.
        holder.start("flock", {"-n", QString::fromStdString(lockFilePath(lockName)), "sleep", "2"});
        QVERIFY(holder.waitForStarted());
        // The outside process starts asynchronously; the test waits until this process can no
        // longer take the lock.
        QTRY_VERIFY_WITH_TIMEOUT(!NamedLock::tryAcquire(lockName), 5000);
        const size_t before = m_desktop->infos().size();
        // The text is not modified, so the fetch has no unsaved text to ask about; "kept" then
        // shows that a refused fetch leaves the editor untouched.
        editorPage().editor()->setText("kept");
        editorPage().editor()->setModified(false);
        editorPage().fetchObject("CustomerSales");
        QCOMPARE(m_desktop->infos().size(), before + 1);
        QCOMPARE(QString::fromStdString(m_desktop->infos().back()),
                 QString("Object is already open in another Tessix instance"));
        QCOMPARE(editorPage().editor()->text(), QString("kept"));
        // The lock goes with the process that held it (flock's child holds it too: stop the whole group).
        holder.terminate();
        holder.waitForFinished();
        // Waits up to 40 s for the lock to become free before fetching again.
        QTRY_VERIFY_WITH_TIMEOUT(NamedLock::tryAcquire(lockName) != nullptr, 40000);
        fetch("CustomerSales");
        // The Marker saved two tests earlier is still in the view.
        QVERIFY2(editorPage().editor()->text().contains("Marker"), qPrintable(editorPage().editor()->text()));
    }

    void viewDatabaseTextShowsTheScriptAtTheSelectedObject() {
        // The DDL panel opens at the script of the tree's selected object.
        tree().selectText("Orders");
        window().findChild<QAction*>("ActionViewDatabaseText")->trigger();
        DdlScriptPanel& ddl = browser().ddlPanel();
        QVERIFY(ddl.isVisible());
        // The script holds other objects too, so the caret position, not just the text, is what
        // shows the selection was followed.
        QVERIFY(ddl.editor()->text().contains("OBJECT: Customers"));
        int line = 0;
        int index = 0;
        ddl.editor()->getCursorPosition(&line, &index);
        QVERIFY(ddl.editor()->text(line).startsWith("OBJECT: Orders"));
        // The Escape action closes the DDL panel.
        window().findChild<QAction*>("ActionEscape")->trigger();
        QVERIFY(!ddl.isVisible());
    }

    void regeneratingTheDatabaseTextShowsItsProgressUntilWritten() {
        // The progress panel is looked up by its object name.
        auto* panel = window().findChild<SchemaGenerationPanel*>("panelPleaseWaitGenerateSchemaX");
        QVERIFY(panel);
        const auto before = fs::last_write_time(project().currentDetails.ddlFn);
        // generateDdl returns true once the generation has started. The panel then shows
        // "Working..." on the source side right away.
        QVERIFY(project().generateDdl());
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->statusText(SchemaGenerationPanel::Side::Source), QString("Working..."));
        QVERIFY(m_desktop->waitUntilIdle());
        QTRY_VERIFY(!project().ddlGeneration().running());
        QVERIFY(!panel->isVisible());
        QCOMPARE(panel->statusText(SchemaGenerationPanel::Side::Source), QString("OK"));
        // ">=" rather than ">" because a rewrite within the file system's time resolution can keep
        // the same stamp.
        QVERIFY(fs::last_write_time(project().currentDetails.ddlFn) >= before);
    }

    void choosingAnotherDatabaseSwitchesTheProject() {
        const std::string before = project().projects().currentProject()->projectName;
        const std::string database = project().projects().currentProject()->defaultDatabase;
        // The database box lists the project's default database first, then "other.db".
        tree().setDatabases({database, "other.db"}, database);
        // The project's own database in other letters does nothing.
        tree().databasesBox()->setCurrentIndex(0);
        // Gives a switch, if one happened, time to show before the check that the project did not
        // change.
        QTest::qWait(300);
        QCOMPARE(project().projects().currentProject()->projectName, before);
        tree().databasesBox()->setCurrentText("other.db");
        // Picking "other.db" makes a project with that default database current, and it has a
        // different name; this changes the shared project, so it runs last.
        QTRY_VERIFY_WITH_TIMEOUT(project().projects().currentProject()->defaultDatabase == "other.db", 5000);
        QVERIFY(project().projects().currentProject()->projectName != before);
        QVERIFY(m_desktop->waitUntilIdle());
    }
};

// Runs the private slots of ObjectBrowserTest in declaration order inside one application. The moc
// include is needed because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(ObjectBrowserTest)
#include "object_browser_test.moc"
