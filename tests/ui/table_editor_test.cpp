// The Edit Table page on the demo project: editors of tables and views, their rows, field tabs, keys and
// change scripts, against a real tessix-agent on loopback over the demo's SQLite file.

#include "desktop_fixture.h"
#include "project/named_lock.h"
#include "project/project_controller.h"
#include "project/project_details.h"
#include "project/schema_cache.h"
#include "ui/browser/browser_workspace_page.h"
#include "ui/browser/objects_panel.h"
#include "ui/shell/alert_center.h"
#include "ui/shell/please_wait_panel.h"
#include "ui/table_editor/field_rows.h"
#include "ui/table_editor/table_editor_workspace_page.h"
#include "ui/table_editor/table_structure_editor.h"
#include "ui/widgets/caption_panel.h"
#include "workspace/browser/object_text.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

using namespace tessix;

// The slots run in declaration order on one window and one demo database, and later tests build on
// earlier ones. Gadgets is created and then renamed Gizmos, Orders.Status becomes OrderStatus,
// Customers loses Email, and OrderLines is dropped. Where an earlier step may not have run, a test
// looks for either name.
class TableEditorTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::DesktopSandbox> m_sandbox;
    std::unique_ptr<test::Desktop> m_desktop;

    MainWindow& window() { return *m_desktop->window; }
    // Looks up the Edit Table page among the window's pages on each call and dereferences the
    // result.
    TableEditorWorkspacePage& page() { return *window().pages().find<TableEditorWorkspacePage>(); }
    ProjectController& project() { return window().projectController(); }
    // Holds the texts of the questions the desktop's question hook has been asked, in order. Tests
    // clear it before a step and then count or read it.
    std::vector<std::string>& asked() { return m_desktop->questions.asked; }

    // Opens the table's editor and waits for its definition.
    TableStructureEditor* open(const QString& name) {
        // Returns nullptr when no editor is current or when its load does not end within 20
        // seconds. The result of the idle wait is not checked here.
        page().openTableEditor(name);
        TableStructureEditor* editor = page().currentEditor();
        if (editor && !QTest::qWaitFor([editor] { return !editor->isLoading(); }, 20000))
            return nullptr;
        m_desktop->waitUntilIdle();
        return editor;
    }
    void waitForLoad(TableStructureEditor* editor) {
        // On failure, QTRY and QVERIFY return from this helper, not from the test that called it.
        QTRY_VERIFY_WITH_TIMEOUT(!editor->isLoading(), 20000);
        QVERIFY(m_desktop->waitUntilIdle());
    }
    QPushButton* button(QWidget* in, const char* name) { return in->findChild<QPushButton*>(name); }
    QLineEdit* edit(QWidget* in, const char* name) { return in->findChild<QLineEdit*>(name); }
    // Row numbers are 1-based and run from 1 to rowCount.
    const ColumnRow& row(TableStructureEditor* editor, int number) { return *editor->rows()->row(number); }
    QStringList columnNames(TableStructureEditor* editor) {
        // Only rows for columns already in the table count; the blank isNew rows after them are
        // skipped.
        QStringList names;
        for (int number = 1; number <= editor->rows()->rowCount(); ++number)
            if (!row(editor, number).isNew)
                names << row(editor, number).name->text();
        return names;
    }
    int firstNewRow(TableStructureEditor* editor) {
        // Scans from row 1 for the first isNew row, which is the first blank row after the
        // existing columns.
        int number = 1;
        while (!row(editor, number).isNew)
            ++number;
        return number;
    }
    void fillRow(TableStructureEditor* editor, int number, const QString& name, const QString& type,
                 const QString& defaultText = {}) {
        // Sets the name, the type's edit text and the default. An empty default clears that box.
        row(editor, number).name->setText(name);
        row(editor, number).type->setEditText(type);
        row(editor, number).defaultValue->setText(defaultText);
    }
    // Selects a row as entering its name box does.
    void selectRow(TableStructureEditor* editor, int number) { editor->rows()->selectRow(number); }
    // Tests note this count before an action and compare it afterwards; one more means the agent
    // reported an error.
    size_t errorCount() { return m_desktop->errors().size(); }
private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<test::DesktopSandbox>();
        m_desktop = std::make_unique<test::Desktop>();
        // Tests open tables by name only after the demo schema has reached the cache.
        QVERIFY(m_desktop->waitUntilSchemaCached());
    }
    void cleanupTestCase() {
        m_desktop.reset();
        m_sandbox.reset();
    }
    void cleanup() {
        // Runs after every test. It drops any queued answers and closes every editor, iterating
        // over a copy because closeEditor changes the page's list.
        m_desktop->questions.answers.clear();
        for (TableStructureEditor* editor : std::vector(page().editors()))
            editor->closeEditor();
        QVERIFY(m_desktop->waitUntilIdle());
    }

    void ctrlEAndTheTreeOpenTheTableEditor() {
        // The action opens the page and focuses its table-name box. Opening from the browser then
        // adds one editor and copies the name into that box.
        window().findChild<QAction*>("Action_EditTable")->trigger();
        QVERIFY(window().pages().find("editTable"));
        QCOMPARE(QApplication::focusWidget(), page().tableNameEdit());
        auto* browser = window().pages().find<BrowserWorkspacePage>();
        browser->openObjectForEditing("Customers");
        QCOMPARE(page().editors().size(), 1u);
        TableStructureEditor* editor = page().currentEditor();
        waitForLoad(editor);
        QCOMPARE(columnNames(editor).first(), QString("CustomerId"));
        QCOMPARE(page().tableNameEdit()->text(), QString("Customers"));
    }

    // At 1280 pixels an open table editor fits beside the object tree and the list of open tables, whose
    // names show whole.
    void anOpenEditorFitsBesideTheObjectTreeAt1280() {
        TableStructureEditor* editor = open("[OrderLines]");
        QVERIFY(editor);
        auto* openTables = window().findChild<QListWidget*>("tvTableEditors");
        // The list's minimum width must fit the whole "OrderLines" name.
        QVERIFY(openTables->minimumWidth() >= openTables->fontMetrics().horizontalAdvance("OrderLines"));
        const int treeWidth = window().findChild<QWidget*>("panelTreeView")->sizeHint().width();
        // The 40 pixels allow for the margins between the three parts.
        const int margins = 40;
        QVERIFY2(treeWidth + openTables->minimumWidth() + editor->minimumSizeHint().width() + margins <= 1280,
                 qPrintable(QString("%1 + %2 + %3")
                                .arg(treeWidth)
                                .arg(openTables->minimumWidth())
                                .arg(editor->minimumSizeHint().width())));
    }

    void opensATableWithItsColumnsKeyAndDefaults() {
        TableStructureEditor* editor = open("[Orders]");
        QVERIFY(editor);
        QCOMPARE(editor->editingTable(), QString("Orders"));
        QCOMPARE(page().tabs()->tabText(0), QString("Orders"));
        QCOMPARE(columnNames(editor), QStringList({"OrderId", "CustomerId", "OrderDate", "Status", "Total"}));
        // Orders shows 5 column rows followed by 31 blank rows for new columns.
        QCOMPARE(editor->rows()->rowCount(), 5 + 31);
        // Only row 1 carries the primary-key picture, a label named with its row number.
        QVERIFY(editor->findChild<QLabel*>("auto_field_img_pk_1"));
        QVERIFY(!editor->findChild<QLabel*>("auto_field_img_pk_2"));
        // Row 4's default is shown read-only in the grid.
        QCOMPARE(editor->findChild<QLineEdit*>("auto_field_default_4")->text(), QString("'open'"));
        QVERIFY(editor->findChild<QLineEdit*>("auto_field_default_4")->isReadOnly());
        QCOMPARE(editor->findChild<QComboBox*>("auto_field_type_5")->currentText(), QString("decimal(12,2)"));
        QVERIFY(!editor->findChild<QCheckBox*>("auto_field_allownull_5")->isChecked());
        QVERIFY(editor->findChild<QLineEdit*>("auto_field_name_6")->text().isEmpty());
        QCOMPARE(edit(editor, "edPrimaryKey")->text(), QString("OrderId"));
        QVERIFY(!editor->viewNotice()->isVisible());
        // The same table again only brings its tab forward, whatever its spelling.
        page().openTableEditor("orders");
        QCOMPARE(page().editors().size(), 1u);
        // Entering a row fills the Edit Field tab.
        selectRow(editor, 4);
        QCOMPARE(edit(editor, "edFieldName")->text(), QString("Status"));
        QCOMPARE(edit(editor, "edFieldDefault")->text(), QString("'open'"));
        QCOMPARE(editor->fieldTabs()->currentIndex(), 1);
    }

    void namesThatAreNotTablesAreRefused() {
        // An unknown name raises one alert through AlertCenter::alerted, and a name with invalid
        // characters gives an info message. Neither opens an editor.
        QSignalSpy alerts(&window().alerts(), &AlertCenter::alerted);
        page().openTableEditor("NoSuchTable");
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.first().first().toString(), QString("No such Table or View"));
        page().openTableEditor("bad-name");
        QCOMPARE(QString::fromStdString(m_desktop->infos().back()), QString("Invalid table name"));
        QVERIFY(page().editors().empty());
    }

    void aViewIsShownReadOnly() {
        // A view gets a notice, no field tabs and no Save button, but keeps Rename. Its 5 rows
        // have no blank rows after them, unlike a table.
        TableStructureEditor* editor = open("CustomerSales");
        QVERIFY(editor);
        QVERIFY(editor->isView());
        QVERIFY(editor->viewNotice()->isVisible());
        QCOMPARE(editor->viewNotice()->text(), QString("This object is a view and cannot be modified"));
        QVERIFY(!editor->fieldTabs()->isVisible());
        QVERIFY(!button(editor, "bSaveTable")->isVisible());
        QVERIFY(button(editor, "bRenameTable")->isVisible());
        QCOMPARE(columnNames(editor).size(), 5);
        QCOMPARE(editor->rows()->rowCount(), 5);
    }

    // "note" repeats "Note" ignoring case, so it is reported and left out, while the other two
    // columns are still saved after one question. A default gets a constraint named
    // DF_<table>_<column>.
    void addsTwoColumnsReportingARepeatedName() {
        TableStructureEditor* editor = open("Products");
        const int first = firstNewRow(editor);
        fillRow(editor, first, "Note", "nvarchar(200)");
        fillRow(editor, first + 1, "note", "int");
        fillRow(editor, first + 2, "Weight", "decimal(8,3)", "0");
        asked().clear();
        button(editor, "bSaveTable")->click();
        QCOMPARE(QString::fromStdString(m_desktop->infos().back()),
                 QString("Field note is referenced more than once"));
        QCOMPARE(asked().size(), 1u);
        const QString script = editor->changesBox()->toPlainText();
        QVERIFY2(script.contains("alter table [Products] add [Note] nvarchar(200) null"), qPrintable(script));
        QVERIFY(script.contains("alter table [Products] add [Weight] decimal(8,3) null  constraint "
                                "[DF_Products_Weight] default 0"));
        QVERIFY(!script.contains("[note]"));
        waitForLoad(editor);
        // After the reload the two new columns follow the five existing ones, so Weight is row 7.
        QCOMPARE(columnNames(editor).mid(5), QStringList({"Note", "Weight"}));
        QCOMPARE(row(editor, 7).defaultValue->text(), QString("0"));
    }

    // Four saves must leave the table as it is: one with no edits (an info message and no
    // question), one answered No, one the agent rejects, and one with an invalid name.
    void aFailingScriptOrANoLeavesRowsAndScript() {
        TableStructureEditor* editor = open("Products");
        const int first = firstNewRow(editor);
        const QStringList before = columnNames(editor);
        asked().clear();
        button(editor, "bSaveTable")->click();
        QCOMPARE(QString::fromStdString(m_desktop->infos().back()), QString("No changes detected"));
        QVERIFY(asked().empty());
        // No: nothing is sent.
        fillRow(editor, first, "Colour", "text");
        // One queued answer of No: the save shows its script in the changes box but sends nothing
        // and reloads nothing.
        m_desktop->questions.answers = {false};
        button(editor, "bSaveTable")->click();
        QVERIFY(editor->changesBox()->toPlainText().contains("[Colour]"));
        QCOMPARE(row(editor, first).name->text(), QString("Colour"));
        QCOMPARE(columnNames(editor), before);
        // A column that exists already: the agent's error, and nothing reloaded.
        fillRow(editor, first, "Category", "text");
        const size_t errors = errorCount();
        button(editor, "bSaveTable")->click();
        QCOMPARE(errorCount(), errors + 1);
        QVERIFY(!editor->isLoading());
        QCOMPARE(row(editor, first).name->text(), QString("Category"));
        QVERIFY(editor->changesBox()->toPlainText().contains("[Category]"));
        QCOMPARE(columnNames(editor), before);
        // An invalid name stops the save before anything is asked.
        fillRow(editor, first, "1st", "int");
        asked().clear();
        button(editor, "bSaveTable")->click();
        QCOMPARE(QString::fromStdString(m_desktop->infos().back()), QString("Invalid field name: 1st"));
        QVERIFY(asked().empty());
    }

    // Leaving a type box normalises it. A bare "varchar" gets size 50, "nvarchar 200" becomes
    // "nvarchar(200)", and the Edit Field tab's box also lower-cases, so "VARCHAR 20" becomes
    // "varchar(20)".
    void enteringATypeBoxSelectsItsRowAndLeavingItSizesAVarchar() {
        TableStructureEditor* editor = open("Products");
        const int number = firstNewRow(editor);
        QComboBox* type = row(editor, number).type;
        QComboBox* fieldType = editor->findChild<QComboBox*>("edFieldType");
        for (const auto& [box, typed, expected] : {std::tuple{type, "varchar", "varchar(50)"},
                                                   {type, "nvarchar 200", "nvarchar(200)"},
                                                   {fieldType, "VARCHAR 20", "varchar(20)"}}) {
            box->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), box);
            box->setEditText(typed);
            // Moving focus to row 1's name box leaves the type box. QTRY waits because focus
            // changes arrive through events.
            row(editor, 1).name->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), row(editor, 1).name);
            QCOMPARE(box->currentText(), QString(expected));
        }
        // Entering the type box selects its row.
        type->setFocus();
        QTRY_COMPARE(editor->rows()->selectedRow(), number);
    }

    // Without a type the create is refused. With one, a single question quotes the script between
    // "Execute Sql \r\n" and "\r\n?".
    void createsAFieldFromItsTab() {
        TableStructureEditor* editor = open("Customers");
        edit(editor, "edNewFieldName")->setText("Phone");
        button(editor, "bCreateField")->click();
        QCOMPARE(QString::fromStdString(m_desktop->infos().back()), QString("Please enter the field type"));
        editor->findChild<QComboBox*>("edNewFieldType")->setEditText("nvarchar(30)");
        asked().clear();
        button(editor, "bCreateField")->click();
        QCOMPARE(asked().size(), 1u);
        QCOMPARE(QString::fromStdString(asked().front()),
                 QString("Execute Sql \r\nalter table [Customers] Add [Phone] nvarchar(30) null\r\n?"));
        waitForLoad(editor);
        QCOMPARE(columnNames(editor).last(), QString("Phone"));
        // ">>" fills the column's NULLs (no reload needed).
        selectRow(editor, columnNames(editor).size());
        edit(editor, "edConvertNullsTo")->clear();
        // An empty value box means an empty string: the script uses '', and '' is written back
        // into the box.
        button(editor, "bConvertNulls")->click();
        QCOMPARE(editor->changesBox()->toPlainText(),
                 QString("update [Customers] set [Phone]='' where [Phone] is null"));
        QCOMPARE(edit(editor, "edConvertNullsTo")->text(), QString("''"));
    }

    void savesANewTableWithItsIdentityAndDefault() {
        // Orders stays open so that its name is taken by another tab.
        TableStructureEditor* other = open("Orders");
        TableStructureEditor* editor = page().newTable();
        QCOMPARE(editor->editingTable(), QString("<new table>"));
        // A new table starts with 30 blank rows and no Rename button.
        QCOMPARE(editor->rows()->rowCount(), 30);
        QVERIFY(!button(editor, "bRenameTable")->isVisible());
        fillRow(editor, 1, "id", "int identity");
        fillRow(editor, 2, "name", "varchar(50)", "'x'");
        // Saving a new table first asks for its name in the name panel, and Save stays disabled
        // while the panel is up.
        button(editor, "bSaveTable")->click();
        QVERIFY(editor->namePanel()->isVisible());
        QVERIFY(!button(editor, "bSaveTable")->isEnabled());
        // Escape closes the panel as its Close does.
        window().findChild<QAction*>("ActionEscape")->trigger();
        QVERIFY(!editor->namePanel()->isVisible());
        QVERIFY(button(editor, "bSaveTable")->isEnabled());
        button(editor, "bSaveTable")->click();
        // When saving a new table, the panel shows Create rather than the rename confirmation.
        QVERIFY(editor->namePanel()->findChild<QPushButton*>("bCreateTable")->isVisible());
        QVERIFY(!editor->namePanel()->findChild<QPushButton*>("bRenameTableOk")->isVisible());
        // A name another tab edits is refused.
        editor->namePanelEdit()->setText("orders");
        QTest::keyClick(editor->namePanelEdit(), Qt::Key_Return);
        QCOMPARE(QString::fromStdString(m_desktop->infos().back()),
                 QString("The table name you specified is already open in another tab"));
        other->closeEditor();
        editor->namePanelEdit()->setText("Gadgets");
        asked().clear();
        QTest::keyClick(editor->namePanelEdit(), Qt::Key_Return);
        QVERIFY(!editor->namePanel()->isVisible());
        QVERIFY(button(editor, "bSaveTable")->isEnabled());
        QCOMPARE(asked().size(), 1u);
        // The identity column becomes not null, and the default gets the constraint
        // DF_Gadgets_name. After the reload the tab takes the new name, the editor stops being a
        // new table, and the cache learns of the table within 20 seconds.
        QCOMPARE(QString::fromStdString(asked().front()),
                 QString("Execute Sql \r\ncreate table [Gadgets] (\r\n[id] int identity not null ,\r\n"
                         "[name] varchar(50) null  constraint [DF_Gadgets_name] default 'x'\r\n)\r\n?"));
        waitForLoad(editor);
        QCOMPARE(page().tabs()->tabText(page().tabs()->indexOf(editor)), QString("Gadgets"));
        QCOMPARE(columnNames(editor), QStringList({"id", "name"}));
        QVERIFY(!editor->isNewTable());
        QVERIFY(!row(editor, 1).allowNulls->isChecked());
        QCOMPARE(row(editor, 2).defaultValue->text(), QString("'x'"));
        QTRY_VERIFY_WITH_TIMEOUT(project().schemaCache().findTableOrView("Gadgets") >= 0, 20000);
    }

    void enterInTheNamePanelWhileRenamingRenames() {
        TableStructureEditor* editor = open("Gadgets");
        QVERIFY(editor);
        // The rename panel starts with the current name, and pressing Enter on it unchanged is
        // refused. The rename is sent as a "tessix rename_table" command with the old and new
        // names split by "|".
        button(editor, "bRenameTable")->click();
        QVERIFY(editor->namePanel()->isVisible());
        QCOMPARE(editor->namePanelEdit()->text(), QString("Gadgets"));
        QTest::keyClick(editor->namePanelEdit(), Qt::Key_Return);
        QCOMPARE(QString::fromStdString(m_desktop->infos().back()), QString("Please type a new table name"));
        editor->namePanelEdit()->setText("Gizmos");
        asked().clear();
        const size_t errors = errorCount();
        QTest::keyClick(editor->namePanelEdit(), Qt::Key_Return);
        QCOMPARE(asked().size(), 1u);
        QCOMPARE(QString::fromStdString(asked().front()),
                 QString("Execute Sql \r\ntessix rename_table Gadgets|Gizmos\r\n?"));
        waitForLoad(editor);
        QCOMPARE(errorCount(), errors);
        QCOMPARE(editor->editingTable(), QString("Gizmos"));
        QCOMPARE(columnNames(editor), QStringList({"id", "name"}));
        // The lock went with the name.
        const std::string projectId = project().currentDetails.projectId;
        QVERIFY(!NamedLock::tryAcquire(lockNameOf(objectLockName(projectId, "gizmos"))));
        QVERIFY(NamedLock::tryAcquire(lockNameOf(objectLockName(projectId, "gadgets"))));
    }

    void renamesAColumnAndChangesItsType() {
        TableStructureEditor* editor = open("Orders");
        selectRow(editor, 4);
        edit(editor, "edFieldName")->setText("OrderStatus");
        const size_t errors = errorCount();
        asked().clear();
        // Enter in the Edit Field name box renames the column with one "rename_column
        // table|old|new" command.
        QTest::keyClick(edit(editor, "edFieldName"), Qt::Key_Return);
        QCOMPARE(QString::fromStdString(asked().back()),
                 QString("Execute Sql \r\ntessix rename_column Orders|Status|OrderStatus\r\n?"));
        waitForLoad(editor);
        QCOMPARE(row(editor, 4).name->text(), QString("OrderStatus"));
        // The renamed row stays selected, and its name box regains focus once the rebuilt rows are
        // shown.
        QCOMPARE(editor->rows()->selectedRow(), 4);
        // New rows are shown by the next event loop turn; the focus set on them arrives then.
        QTRY_COMPARE(QApplication::focusWidget(), row(editor, 4).name);
        QCOMPARE(edit(editor, "edFieldName")->text(), QString("OrderStatus"));
        QCOMPARE(row(editor, 4).defaultValue->text(), QString("'open'"));

        editor->findChild<QComboBox*>("edFieldType")->setEditText("nvarchar(40)");
        // Changing the type sends "change_column_type table|column|type" with the nullability
        // appended. The default survives both changes, and focus returns to the type box.
        button(editor, "bChangeFieldType")->click();
        QCOMPARE(editor->changesBox()->toPlainText(),
                 QString("tessix change_column_type Orders|OrderStatus|nvarchar(40) not null"));
        waitForLoad(editor);
        QCOMPARE(errorCount(), errors);
        QCOMPARE(row(editor, 4).type->currentText(), QString("nvarchar(40)"));
        QTRY_COMPARE(QApplication::focusWidget(), row(editor, 4).type);
        QCOMPARE(row(editor, 4).defaultValue->text(), QString("'open'"));
    }

    void setsAndDropsADefault() {
        TableStructureEditor* editor = open("Customers");
        selectRow(editor, 3);
        edit(editor, "edFieldDefault")->setText("'Paris'");
        const size_t errors = errorCount();
        // Setting a default sends "set_default table|column|value". Dropping it sends the same
        // command with an empty value, after which row 3 shows no default box.
        button(editor, "bSetDefault")->click();
        QCOMPARE(editor->changesBox()->toPlainText(), QString("tessix set_default Customers|City|'Paris'"));
        waitForLoad(editor);
        QCOMPARE(row(editor, 3).defaultValue->text(), QString("'Paris'"));
        button(editor, "bDropDefault")->click();
        QCOMPARE(editor->changesBox()->toPlainText(), QString("tessix set_default Customers|City|"));
        waitForLoad(editor);
        QCOMPARE(errorCount(), errors);
        QVERIFY(!row(editor, 3).defaultValue->isVisible());
    }

    void deletesAColumnWithADefaultDroppingTheDefaultFirstInOneRequest() {
        TableStructureEditor* editor = open("Orders");
        // The column renamed above, or as the demo has it when that could not run.
        const QString column = columnNames(editor).contains("OrderStatus") ? "OrderStatus" : "Status";
        // indexOf is 0-based and rows are 1-based, hence the + 1.
        selectRow(editor, int(columnNames(editor).indexOf(column)) + 1);
        QCOMPARE(edit(editor, "edFieldDefault")->text(), QString("'open'"));
        asked().clear();
        const size_t errors = errorCount();
        // A column with a default has its default dropped before the column itself. Both go in one
        // request under one question, split by a "--new command" line.
        button(editor, "bDeleteField")->click();
        QCOMPARE(asked().size(), 1u);
        QCOMPARE(QString::fromStdString(asked().front()),
                 QString("Execute Sql \r\ntessix set_default Orders|%1|\r\n--new command\r\n"
                         "alter table [Orders] drop column [%1]\r\n?")
                     .arg(column));
        waitForLoad(editor);
        QCOMPARE(errorCount(), errors);
        QVERIFY(!columnNames(editor).contains(column));
    }

    void aDeleteTheDatabaseRefusesKeepsTheRowsAndTheScript() {
        // The view CustomerSales reads Orders.Total, so SQLite refuses to drop it.
        TableStructureEditor* editor = open("Orders");
        const int total = int(columnNames(editor).indexOf("Total")) + 1;
        selectRow(editor, total);
        const size_t errors = errorCount();
        // The refusal counts one error, starts no load, and leaves the drop script in the changes
        // box.
        button(editor, "bDeleteField")->click();
        QCOMPARE(errorCount(), errors + 1);
        QVERIFY(!editor->isLoading());
        QVERIFY(columnNames(editor).contains("Total"));
        QVERIFY(editor->changesBox()->toPlainText().endsWith("alter table [Orders] drop column [Total]"));
        // The rows stay as they were (no reload), the default included.
        QCOMPARE(row(editor, total).defaultValue->text(), QString("0"));
    }

    void deletesAColumnWithoutADefault() {
        TableStructureEditor* editor = open("Customers");
        const int email = int(columnNames(editor).indexOf("Email")) + 1;
        selectRow(editor, email);
        // Without a default, only the drop statement is sent.
        button(editor, "bDeleteField")->click();
        QCOMPARE(editor->changesBox()->toPlainText(), QString("alter table [Customers] drop column [Email]"));
        waitForLoad(editor);
        QVERIFY(!columnNames(editor).contains("Email"));
    }

    void createsAndDropsThePrimaryKey() {
        // Picks whichever name the create and rename tests left. The first click is answered No:
        // the question is asked but nothing loads. The second click's load shows the key picture
        // on row 1, and the drop asks again and removes it, with no agent error along the way.
        TableStructureEditor* editor = open("Gadgets");
        if (!editor)
            editor = open("Gizmos");
        QVERIFY(editor);
        const QString table = editor->editingTable();
        edit(editor, "edPrimaryKey")->setText("id");
        asked().clear();
        m_desktop->questions.answers = {false};
        button(editor, "bCreatePrimaryKey")->click();
        QCOMPARE(QString::fromStdString(asked().back()),
                 QString("Are you sure you want to create primary key \"id\" on table \"%1\"?").arg(table));
        QVERIFY(!editor->isLoading());
        const size_t errors = errorCount();
        button(editor, "bCreatePrimaryKey")->click();
        waitForLoad(editor);
        QVERIFY(row(editor, 1).keyPicture);
        button(editor, "bDropPrimaryKey")->click();
        QCOMPARE(QString::fromStdString(asked().back()),
                 QString("Are you sure you want to drop the primary key \"id\" for table \"%1\"").arg(table));
        waitForLoad(editor);
        QCOMPARE(errorCount(), errors);
        QVERIFY(!row(editor, 1).keyPicture);
    }

    void createsAForeignKey() {
        TableStructureEditor* editor = open("Gizmos");
        if (!editor)
            editor = open("Gadgets");
        QVERIFY(editor);
        const QString table = editor->editingTable();
        selectRow(editor, 1);
        edit(editor, "edReferencedTable")->setText("Customers");
        edit(editor, "edReferencedColumn")->setText("CustomerId");
        const size_t errors = errorCount();
        asked().clear();
        button(editor, "bCreateForeignKey")->click();
        QCOMPARE(
            QString::fromStdString(asked().back()),
            QString(
                "Are you sure you want to create a foreign key from %1.id -> to -> Customers.CustomerId\"?")
                .arg(table));
        waitForLoad(editor);
        QCOMPARE(errorCount(), errors);
        auto request = std::make_shared<AgentTable>(m_desktop->reporter);
        request->copySettingsFrom(window().mainClient());
        request->commandText = "select \"table\" from pragma_foreign_key_list('" + table.toStdString() + "')";
        QVERIFY(request->openResultSet());
        QCOMPARE(request->table().rowCount(), 1u);
    }

    void aPipeInADefaultIsRefusedBeforeAnythingIsSent() {
        // "|" splits the fields of the tessix commands, as in the set_default scripts above. A
        // default containing one is therefore refused with an info message before any question is
        // asked.
        TableStructureEditor* editor = open("Customers");
        selectRow(editor, 2);
        edit(editor, "edFieldDefault")->setText("'a|b'");
        asked().clear();
        button(editor, "bSetDefault")->click();
        QVERIFY(asked().empty());
        QVERIFY(QString::fromStdString(m_desktop->infos().back()).contains("cannot send \"|\""));
    }

    void theLockOfAnotherProcessKeepsTheTableClosedUntilItGoes() {
        // Another process takes the lock file with flock and holds it for 2 seconds. The test
        // waits until this process sees the lock as taken, and then opening the table is refused
        // with an info message.
        const std::string lockName =
            lockNameOf(objectLockName(project().currentDetails.projectId, "orderlines"));
        QProcess holder;
        holder.start("flock", {"-n", QString::fromStdString(lockFilePath(lockName)), "sleep", "2"});
        QVERIFY(holder.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!NamedLock::tryAcquire(lockName), 5000);
        page().openTableEditor("OrderLines");
        QCOMPARE(QString::fromStdString(m_desktop->infos().back()),
                 QString("Object is already open in another Tessix instance"));
        QVERIFY(page().editors().empty());
        holder.terminate();
        holder.waitForFinished();
        // Once the holder is gone, the lock becomes free again within at most 40 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(NamedLock::tryAcquire(lockName) != nullptr, 40000);
        TableStructureEditor* editor = open("OrderLines");
        QVERIFY(editor);
        // This copy holds the lock now, until the editor closes.
        QVERIFY(!NamedLock::tryAcquire(lockName));
        // The two-column key of OrderLines shows as a comma-separated list.
        QCOMPARE(edit(editor, "edPrimaryKey")->text(), QString("OrderId,LineNo"));
        button(editor, "bCloseTableEditor")->click();
        QVERIFY(page().editors().empty());
        QVERIFY(NamedLock::tryAcquire(lockName) != nullptr);
    }

    void closingDuringALoadCancelsItAndFreesTheTask() {
        // Closing while the definition is still loading removes both the editor and its task at
        // once.
        page().openTableEditor("Customers");
        TableStructureEditor* editor = page().currentEditor();
        QVERIFY(editor->isLoading());
        QVERIFY(window().tasks().tasksInProgress());
        button(editor, "bCloseTableEditor")->click();
        QVERIFY(page().editors().empty());
        QVERIFY(!window().tasks().tasksInProgress());
        QVERIFY(m_desktop->waitUntilIdle());
    }

    void aCancelFromTheTaskListEndsTheLoadAndRefreshLoadsAgain() {
        page().openTableEditor("Customers");
        TableStructureEditor* editor = page().currentEditor();
        QVERIFY(editor->isLoading());
        // In this test the load runs under task group "t6". Cancelling that group ends the load
        // and hides the editor's please-wait panel, but the editor stays open.
        window().tasks().cancelTaskByGroupId("t6");
        QVERIFY(!editor->isLoading());
        QVERIFY(!window().tasks().tasksInProgress());
        QVERIFY(!editor->pleaseWait()->isVisible());
        QCOMPARE(page().editors().size(), 1u);
        button(editor, "bRefreshTable")->click();
        waitForLoad(editor);
        QCOMPARE(columnNames(editor).first(), QString("CustomerId"));
    }

    void aTableGoneFromTheDatabaseClosesItsNewEditor() {
        // The cache still lists the table; the database no longer has it.
        QVERIFY(project().schemaCache().findTableOrView("OrderLines") >= 0);
        // The table is dropped directly through the agent, bypassing the editor, so only the
        // database loses it.
        auto request = std::make_shared<AgentTable>(m_desktop->reporter);
        request->copySettingsFrom(window().mainClient());
        request->commandText = "drop table OrderLines";
        QVERIFY(request->execSql());
        page().openTableEditor("OrderLines");
        // The editor opens from the cached name and then closes itself when its load finds no
        // table; the wait allows 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(page().editors().empty(), 20000);
        QVERIFY(m_desktop->waitUntilIdle());
        QCOMPARE(page().tabs()->count(), 0);
        // Its lock went with it.
        QVERIFY(NamedLock::tryAcquire(
            lockNameOf(objectLockName(project().currentDetails.projectId, "orderlines"))));
    }

    void f8OnThePageBrowsesTablesIntoTheEditor() {
        // With a partial name in the page's box, F8 opens the browser's objects panel aimed at
        // EditTable. A chosen object fills the box and opens its editor.
        window().findChild<QAction*>("Action_EditTable")->trigger();
        page().tableNameEdit()->setText("Ord");
        window().findChild<QAction*>("ActionBrowseSchemaF8")->trigger();
        ObjectsPanel& panel = window().pages().find<BrowserWorkspacePage>()->objectsPanel();
        QVERIFY(panel.isVisible());
        QCOMPARE(panel.target(), PickTarget::EditTable);
        emit panel.objectChosen("Orders", PickTarget::EditTable);
        QCOMPARE(page().tableNameEdit()->text(), QString("Orders"));
        QCOMPARE(page().editors().size(), 1u);
        waitForLoad(page().currentEditor());
        panel.hide();
    }

    // Last: the page then has no project until the window goes.
    void closingTheProjectClosesEveryEditor() {
        QVERIFY(open("Orders"));
        // The unsaved new table counts as an editor too. projectClosed closes both and leaves no
        // tabs.
        page().newTable();
        QCOMPARE(page().editors().size(), 2u);
        page().projectClosed();
        QVERIFY(page().editors().empty());
        QCOMPARE(page().tabs()->count(), 0);
    }
};

QTEST_MAIN(TableEditorTest)
#include "table_editor_test.moc"
