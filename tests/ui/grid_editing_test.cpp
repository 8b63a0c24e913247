// Editing the result grid on the demo project against a real tessix-agent on loopback: cell edits, new and
// deleted rows, "Apply Changes" through the "Update database" dialog, the refusals and their messages, the
// "Edit field" panel, batch edit and export.

#include "desktop_fixture.h"
#include "project/project_controller.h"
#include "ui/export/export_panel.h"
#include "ui/query/query_page.h"
#include "ui/query/sql_editor.h"
#include "ui/results/batch_edit_panel.h"
#include "ui/results/edit_field_panel.h"
#include "ui/results/grid_edit_bar.h"
#include "ui/results/grid_editing.h"
#include "ui/results/result_grid.h"
#include "ui/results/result_table_model.h"
#include "ui/results/result_views.h"
#include "ui/update/apply_updates_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>

using namespace tessix;

// One Desktop and sandbox serve every test, so the tests share database rows and must run in
// order. For example, closingWithEditsNotAppliedAsksFirst expects the "uno's" that
// editInsertAndDeleteAreMarkedThenAppliedToTheDatabase stored. newInfos tracks how much of the
// shared Info list has already been read.
class GridEditingTest : public QObject {
    Q_OBJECT

private:
    // The sandbox is created before the desktop and destroyed after it.
    std::unique_ptr<test::DesktopSandbox> m_sandbox;
    std::unique_ptr<test::Desktop> m_desktop;

    MainWindow& window() { return *m_desktop->window; }
    QueryPage& page() { return *test::queryPage(window()); }
    ResultGrid& grid() { return *page().results()->grid(); }
    ResultTableModel& model() { return *grid().model(); }
    GridEditBar& bar() { return *grid().editBar(); }
    GridEditing& editing() { return page().gridEditing(); }

    void run(const QString& statement) {
        // F5 is a window shortcut: the window must be the active one again after a dialog.
        QApplication::setActiveWindow(&window());
        page().editor()->setText(statement);
        page().editor()->setFocus();
        QTest::keyClick(page().editor(), Qt::Key_F5);
        // Each statement runs to completion before the caller reads the grid.
        QVERIFY(m_desktop->waitUntilIdle());
    }
    // Columns are looked up by header text. A missing column gives a placeholder that cannot equal
    // an expected value, so the failure names the column.
    QString cell(int row, const QString& column) {
        for (int c = 0; c < model().columnCount(); ++c)
            if (model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == column)
                return model().index(row, c).data().toString();
        return "<no column " + column + ">";
    }
    int columnOf(const QString& name) {
        for (int c = 0; c < model().columnCount(); ++c)
            if (model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == name)
                return c;
        // With -1, model().index gives an invalid index, so setCell and marked act on no cell.
        return -1;
    }
    bool marked(int row, const QString& column) {
        // An edited cell carries a background colour; an unedited cell has none, so an invalid
        // variant means "not marked".
        return model().index(row, columnOf(column)).data(Qt::BackgroundRole).isValid();
    }
    // The rows of GridItems as "Id Name Amount" lines, read back through a new query.
    QStringList storedItems() {
        // This replaces the current result, so any edits still pending in the grid are dropped.
        run("select Id, Name, Amount from GridItems order by Id");
        QStringList rows;
        for (int row = 0; row < model().rowCount(); ++row)
            rows << cell(row, "Id") + " " + cell(row, "Name") + " " + cell(row, "Amount");
        return rows;
    }
    void showItems() {
        run("select * from GridItems order by Id");
        // Apply always sends to GridItems, because each test that edits first checks the update
        // table here.
        QCOMPARE(bar().updateTable(), QString("GridItems"));
    }
    // The result's key is GridItems' cached one; with nothing edited "Apply Changes" has nothing to send.
    void checkKeyAndNothingToApply() {
        QCOMPARE(bar().primaryKey(), QString("Id"));
        bar().applyButton()->click();
        // This relies on newInfos having been drained before; any leftover Info would make the
        // list longer than one entry.
        QCOMPARE(newInfos(), QStringList("No changes detected"));
    }
    int pageNamed(ExportPanel& panel, const QString& caption) {
        for (int index = 0; index < panel.pages()->count(); ++index)
            if (panel.pages()->tabText(index) == caption)
                return index;
        return -1;
    }
    size_t infosBefore = 0;
    // Returns only the Infos added since the last call, then moves the marker past them. For
    // example, with 5 Infos seen and 6 now present, it returns the 6th and leaves infosBefore at
    // 6.
    QStringList newInfos() {
        QStringList infos;
        const std::vector<std::string> all = m_desktop->infos();
        for (size_t i = infosBefore; i < all.size(); ++i)
            infos << QString::fromStdString(all[i]);
        infosBefore = all.size();
        return infos;
    }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<test::DesktopSandbox>();
        m_desktop = std::make_unique<test::Desktop>();
        QVERIFY(m_desktop->waitUntilIdle());
        // Test tables are created through the editor, the same way a user does. GridItems has a
        // key and GridNotes has none.
        run("create table GridItems (Id integer primary key, Name nvarchar(50), Amount decimal(10,2))");
        run("insert into GridItems values (1, 'one', 1.5)");
        run("insert into GridItems values (2, 'two', 2.5)");
        run("insert into GridItems values (3, 'three', 3.5)");
        run("create table GridNotes (Note nvarchar(50))");
        run("insert into GridNotes values ('a note')");
        // The schema cache learns the new tables and GridItems' key.
        QVERIFY(window().projectController().refreshSchemaCache());
        QVERIFY(m_desktop->waitUntilIdle());
        QTRY_VERIFY(window().projectController().schemaCache().findTableOrView("GridNotes") >= 0);
        // The Infos from setup are discarded so the first test sees only its own.
        newInfos();
    }
    void cleanupTestCase() {
        m_desktop.reset();
        m_sandbox.reset();
    }

    void aResultNamesItsTableAndTheCachedKeyOfADemoTable() {
        run("select * from Customers c where c.CustomerId < 3");
        QCOMPARE(bar().updateTable(), QString("Customers"));
        QCOMPARE(bar().primaryKey(), QString("CustomerId"));
        // Of the tables the statement under the caret names, the first by name, spelt as the cache does.
        run("select * from orders o join [customers] c on c.CustomerId = o.CustomerId where o.OrderId < 3");
        QCOMPARE(bar().updateTable(), QString("Customers"));
        run("select 1 as one");
        QCOMPARE(bar().updateTable(), QString("Customers")); // no table named: the fields stay
        // Typing a table name and leaving the field looks up that table's cached key.
        bar().updateTableEdit()->setText("Products");
        emit bar().updateTableLeft();
        QCOMPARE(bar().primaryKey(), QString("ProductId"));
    }

    void withoutAKeyApplyRefusesAndTheGridRefusesEdits() {
        run("select * from GridNotes");
        QCOMPARE(bar().updateTable(), QString("GridNotes"));
        QCOMPARE(bar().primaryKey(), QString()); // the table has none
        // Without a key the model refuses the edit, reports an Error, and keeps the old value.
        QVERIFY(!model().setCell(0, columnOf("Note"), QString("x")));
        QCOMPARE(QString::fromStdString(m_desktop->errors().back()),
                 QString("Error: Cannot update table, because there is no primary key specified"));
        QCOMPARE(cell(0, "Note"), QString("a note"));
        bar().applyButton()->click();
        QCOMPARE(
            newInfos(),
            QStringList("Cannot generate update commands because the table does not have a primary key"));
        // With the update table cleared, Apply gives a different refusal from the missing-key one.
        bar().updateTableEdit()->clear();
        bar().applyButton()->click();
        QCOMPARE(newInfos(), QStringList("Cannot generate update commands because the update table could not "
                                         "be identified"));
    }

    void editInsertAndDeleteAreMarkedThenAppliedToTheDatabase() {
        showItems();
        checkKeyAndNothingToApply();

        // A cell typed into the grid as a user does.
        QTableView* view = grid().view();
        view->setCurrentIndex(model().index(0, columnOf("Name")));
        // F2 opens the in-place QLineEdit, which is then found as a child of the viewport.
        QTest::keyClick(view, Qt::Key_F2);
        auto* cellEditor = view->viewport()->findChild<QLineEdit*>();
        QVERIFY(cellEditor);
        cellEditor->selectAll();
        // The apostrophe has to be quoted in the update SQL; the stored row shows it came through.
        QTest::keyClicks(cellEditor, "uno's");
        QTest::keyClick(cellEditor, Qt::Key_Return);
        QTRY_COMPARE(cell(0, "Name"), QString("uno's")); // the editor commits once events run
        QVERIFY(marked(0, "Name"));
        QVERIFY(!marked(0, "Amount"));

        // Text in the decimal column and a change to the key are both refused; only the key
        // refusal's message is checked.
        QVERIFY(!model().setCell(1, columnOf("Amount"), QString("lots")));
        QVERIFY(!model().setCell(1, columnOf("Id"), QString("20")));
        QCOMPARE(QString::fromStdString(m_desktop->errors().back()),
                 QString("Error: Attempt to modify the primary key detected"));
        QCOMPARE(cell(1, "Id"), QString("2"));

        view->setCurrentIndex(model().index(1, 0));
        // The new row is added at the end as row 3 and becomes the current row.
        grid().findChild<QToolButton*>("bAppendRow")->click();
        QCOMPARE(model().rowCount(), 4);
        QCOMPARE(view->currentIndex().row(), 3);
        QVERIFY2(model().setCell(3, columnOf("Id"), QString("10")), m_desktop->errors().back().c_str());
        QVERIFY(model().setCell(3, columnOf("Name"), QString("ten")));
        // A comma is accepted as the decimal separator, so "10,25" is stored as 10.25.
        QVERIFY(model().setCell(3, columnOf("Amount"), QString("10,25")));
        QVERIFY(marked(3, "Name"));

        view->selectionModel()->clearSelection();
        // Row 2 holds Id 3, "three"; deleting it leaves three rows and removes that row from the
        // database.
        view->selectionModel()->select(model().index(2, 1), QItemSelectionModel::Select);
        grid().findChild<QToolButton*>("bDeleteRows")->click();
        QCOMPARE(model().rowCount(), 3);

        // This is set up before the click, because the modal dialog blocks inside click until it
        // is executed.
        test::executeUpdateDialogWhenShown(this);
        bar().applyButton()->click();
        QVERIFY2(!marked(0, "Name"), "applied changes are no longer marked");
        QCOMPARE(storedItems(), QStringList({"1 uno's 1.5", "2 two 2.5", "10 ten 10.25"}));
    }

    void aKeyTheResultDoesNotHoldIsReportedByName() {
        showItems();
        checkKeyAndNothingToApply();
        QVERIFY(model().setCell(1, columnOf("Name"), QString("zwei")));
        // "Code" is not a column of the result, so Apply refuses and names it.
        bar().primaryKeyEdit()->setText("Code");
        bar().applyButton()->click();
        QCOMPARE(newInfos(), QStringList("Unknown primary key Code"));
        QCOMPARE(storedItems().at(1), QString("2 two 2.5")); // nothing was sent
    }

    void theEditFieldPanelWritesTextOrNullIntoTheClickedCell() {
        showItems();
        checkKeyAndNothingToApply();
        QTableView* view = grid().view();
        const QModelIndex name = model().index(1, columnOf("Name"));
        view->setCurrentIndex(name);
        // Clicking a cell loads its value into the Edit field panel.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(name).center());
        EditFieldPanel* panel = editing().fieldPanel();
        QCOMPARE(panel->text(), QString("two"));
        panel->showAndFocus();
        // The text "<NULL>" stores a null, which the grid then displays as NULL.
        panel->setText("<NULL>");
        panel->updateTextInGrid();
        QCOMPARE(cell(1, "Name"), QString("NULL"));
        // The edit role keeps the CRLF line break exactly as written.
        panel->setText("line one\r\nline two");
        panel->updateTextInGrid();
        QCOMPARE(model().index(1, columnOf("Name")).data(Qt::EditRole).toString(),
                 QString("line one\r\nline two"));
        window().findChild<QAction*>("ActionEscape")->trigger();
        QVERIFY(!panel->isVisible());
    }

    void batchEditAppearsWithTheDebugActionAndStartsFromTheResult() {
        showItems();
        QToolButton* batch = bar().batchEditButton();
        // The batch button stays hidden until the debug action is triggered.
        QVERIFY(!batch->isVisibleTo(&window()));
        window().findChild<QAction*>("Action_Debug")->trigger();
        QVERIFY(batch->isVisibleTo(&window()));
        batch->click();
        BatchEditPanel* panel = editing().batchPanel();
        QVERIFY(panel->isVisible());
        QVERIFY(panel->inputEditor()->text().startsWith("AutoRowId:"));
        // A first line without TAB names the table; the key comes from the schema cache.
        panel->inputEditor()->setText("Customers\r\nCustomerId\tName\r\n1\tO'Brien\r\n");
        // With insert unchecked, update statements are generated, and the apostrophe is doubled
        // inside the SQL literal.
        panel->insertBox()->setChecked(false);
        panel->generateSql();
        QVERIFY2(panel->outputEditor()->text().contains("Name = 'O''Brien'"),
                 qPrintable(panel->outputEditor()->text()));
        panel->hide();
    }

    void closingWithEditsNotAppliedAsksFirst() {
        showItems();
        checkKeyAndNothingToApply();
        QVERIFY(model().setCell(0, columnOf("Name"), QString("pending")));
        m_desktop->questions.asked.clear();
        // Answering no to the question keeps the window open.
        m_desktop->questions.answers = {false};
        window().close();
        QVERIFY(window().isVisible());
        QCOMPARE(
            m_desktop->questions.asked,
            std::vector<std::string>{"The grid holds changes that were not applied to the database. Close "
                                     "Tessix Studio and drop them?"});
        showItems(); // a new result replaces the edits
        // The "uno's" value here was stored by the earlier edit-and-apply test, which shows the
        // pending edit was dropped.
        QCOMPARE(cell(0, "Name"), QString("uno's"));
    }

    void exportFromTheFileMenuWritesTheResult() {
        showItems();
        window().findChild<QAction*>("miExport")->trigger();
        ExportPanel* panel = editing().exportPanel();
        QVERIFY(panel->isVisible());
        // Replacing showFile keeps the export from opening a viewer for the written file.
        panel->showFile = [](const std::string&) {};
        panel->pages()->setCurrentIndex(pageNamed(*panel, "Export TSV"));
        // The page is chosen by its caption rather than by index, and the call returns the path it
        // wrote.
        const std::string written = panel->exportShownPage();
        QVERIFY(!written.empty());
        QVERIFY(std::filesystem::exists(written));
        QVERIFY(written.find("exports") != std::string::npos);
        panel->hide();
    }
};

QTEST_MAIN(GridEditingTest)
#include "grid_editing_test.moc"
