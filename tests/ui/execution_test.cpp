// The main query from editor to grid on the demo project, against a real tessix-agent on loopback.

#include "demo/demo_project.h"
#include "desktop_fixture.h"
#include "project/ddl_generation.h"
#include "project/project_controller.h"
#include "project/project_list.h"
#include "table/table.h"
#include "ui/listview/data_list_view.h"
#include "ui/listview/list_view_model.h"
#include "ui/query/query_page.h"
#include "ui/query/query_search_panel.h"
#include "ui/query/sql_editor.h"
#include "ui/results/history_view.h"
#include "ui/results/result_grid.h"
#include "ui/results/result_table_model.h"
#include "ui/results/result_views.h"
#include "ui/results/sql_execution.h"
#include "ui/shell/please_wait_panel.h"
#include "ui/shell/tasks_panel.h"
#include "util/strings.h"
#include "util/text_file.h"
#include "workspace/query/query_pages.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTextBrowser>
#include <QTextTable>
#include <QToolButton>
#include <QTreeWidget>

using namespace tessix;

// The slots share one sandbox and one main window created in initTestCase, and Qt runs them in the
// order they are declared, so each test starts from what the one before it left behind.
class ExecutionTest : public QObject {
    Q_OBJECT

private:
    // The sandbox must outlive the desktop, because the window works in the sandbox's settings
    // folder; cleanupTestCase resets them in that order.
    std::unique_ptr<test::DesktopSandbox> m_sandbox;
    std::unique_ptr<test::Desktop> m_desktop;

    MainWindow& window() { return *m_desktop->window; }
    // The page is dereferenced without a null check, so the window must have registered its query
    // page.
    QueryPage& page() { return *test::queryPage(window()); }
    SqlEditor& editor() { return *page().editor(); }
    ResultTableModel& model() { return *page().results()->grid()->model(); }
    const SqlHistory& history() { return page().results()->history(); }

    // Puts the text into the editor and presses F5 there; waits until the main query has ended.
    void runText(const QString& text) {
        editor().setText(text);
        pressF5();
    }
    // The focus has to be on the editor for the F5 key press to reach it; QVERIFY here ends only
    // this helper on failure, and the calling test goes on.
    void pressF5() {
        editor().setFocus();
        QTest::keyClick(&editor(), Qt::Key_F5);
        QVERIFY(m_desktop->waitUntilIdle());
    }
    // Column 0 holds the row-number column (AutoRowId in the column-size file), so a statement's
    // first column is column 1.
    QString cell(int row, int column) { return model().index(row, column).data().toString(); }

    // A statement that keeps the agent busy for seconds.
    static QString slowStatement() {
        // The recursive CTE counts to 100,000,000 before it returns, which gives enough time to
        // cancel while the request is still running.
        return "with recursive c(x) as (select 1 union all select x + 1 from c where x < 100000000) "
               "select count(*) as n from c";
    }

private slots:
    // The sandbox is created first, because it sets the settings folder and the agent program the
    // window then uses at start-up.
    void initTestCase() {
        m_sandbox = std::make_unique<test::DesktopSandbox>();
        m_desktop = std::make_unique<test::Desktop>();
    }
    void cleanupTestCase() {
        m_desktop.reset();
        m_sandbox.reset();
    }

    // The first start has to open the demo project and run its first query without any prompt.
    void firstStartOpensTheDemoProjectWithItsFirstQueryAndResult() {
        const Project* project = window().projects().currentProject();
        QVERIFY(project);
        QCOMPARE(QString::fromStdString(project->projectName), QString("Demo (embedded)"));
        QVERIFY(m_desktop->waitUntilIdle());
        QVERIFY(editor().text().contains("from Customers c"));
        QVERIFY(model().rowCount() > 10);
        QCOMPARE(model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Name"));
        // The first start also generates the database text, whose end writes status field 0 too: the row
        // count is checked on a run after it.
        QTRY_VERIFY_WITH_TIMEOUT(!window().projectController().ddlGeneration().running(), 20000);
        // A fresh run after DDL generation has finished makes status field 0 show the row count of
        // this query.
        pressF5();
        QVERIFY2(window().statusText(0).endsWith(" rows"), qPrintable(window().statusText(0)));
        QVERIFY(window().statusText(2).startsWith("[Demo (embedded)]"));
        // A SQLite project names its file, not an empty server.
        QVERIFY2(window().statusText(2).contains(" :: file: [/") &&
                     !window().statusText(2).contains("server:"),
                 qPrintable(window().statusText(2)));
        QVERIFY(window().windowTitle().contains("Demo (embedded)"));
        QVERIFY(m_desktop->errors().empty());
    }

    void f5RunsTheSelectionOnlyOrElseTheWholePage() {
        // With no selection F5 sends the whole page, and both statements go out together.
        runText("select 1 as a\nselect 2 as b");
        // Two statements without a separator are a syntax error; the selection alone is fine.
        QVERIFY(!m_desktop->errors().empty());
        // From here on, a selection run must add no error.
        const size_t errorsBefore = m_desktop->errors().size();
        editor().setText("select 'whole' as w");
        pressF5();
        QCOMPARE(cell(0, 1), QString("whole"));
        editor().setText("select 'first' as f;\nselect 'second' as s");
        editor().setSelection(1, 0, 1, int(QString("select 'second' as s").size()));
        pressF5();
        QCOMPARE(model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("s"));
        QCOMPARE(cell(0, 1), QString("second"));
        QCOMPARE(m_desktop->errors().size(), errorsBefore);
    }

    // Typing over a selection leaves no selection: F5 runs the page, never an empty "selection".
    void f5AfterTypingOverASelectionRunsThePage() {
        editor().setText("select 'old' as o");
        editor().setFocus();
        editor().selectAll();
        QTest::keyClicks(&editor(), "select 'typed' as t");
        QCOMPARE(editor().text(), QString("select 'typed' as t"));
        pressF5();
        QCOMPARE(model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("t"));
        QCOMPARE(cell(0, 1), QString("typed"));
    }

    void f5WithNothingToRunSaysWhy_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("selectBlank");
        QTest::addColumn<QString>("status");
        // Whitespace alone counts as an empty page, just as no text at all does.
        QTest::newRow("empty page") << QString() << false << QString("Nothing to run: the page is empty");
        QTest::newRow("blank page") << QString(" \n\t\n") << false
                                    << QString("Nothing to run: the page is empty");
        QTest::newRow("blank selection")
            << QString("select 1 as a\n   \n") << true << QString("Nothing to run: the selection is blank");
    }
    void f5WithNothingToRunSaysWhy() {
        QFETCH(QString, text);
        QFETCH(bool, selectBlank);
        QFETCH(QString, status);
        // A result is placed in the grid first, so the test can check that a refused run leaves it
        // in place.
        runText("select 'before' as b");
        editor().setText(text);
        if (selectBlank)
            editor().setSelection(1, 0, 1, 3);
        pressF5();
        QCOMPARE(window().statusText(0), status);
        QCOMPARE(cell(0, 1), QString("before"));
    }

    void top10AndCountSpeakThePagesDialect() {
        // The execute button's drop-down menu has the quick actions: the first limits the result
        // to 10 rows, the second returns a single count row.
        QMenu* quick = page().findChild<QToolButton*>("bExecuteSql")->menu();
        const size_t errorsBefore = m_desktop->errors().size();
        editor().setText("select CustomerId, Name from Customers order by CustomerId");
        quick->actions().at(0)->trigger();
        QVERIFY(m_desktop->waitUntilIdle());
        QCOMPARE(model().rowCount(), 10);
        QCOMPARE(m_desktop->errors().size(), errorsBefore);
        quick->actions().at(1)->trigger();
        QVERIFY(m_desktop->waitUntilIdle());
        QCOMPARE(model().rowCount(), 1);
        // The count is checked against 10, because the customers table holds more than 10 rows.
        QVERIFY(cell(0, 1).toInt() > 10);
    }

    // Row 1 has a NULL in column 2 and row 0 an empty text in column 3; the grid must tell the two
    // apart.
    void nullLooksUnlikeAnEmptyTextAndCtrlCCopiesTheCells() {
        runText("select 'a' as x, 2 as n, '' as e, 'tab' || char(9) || 'and \"quote\"' as t "
                "union all select 'b', null, 'z', 'q'");
        QCOMPARE(cell(1, 2), QString("NULL"));
        QCOMPARE(model().index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
        QVERIFY(model().index(1, 2).data(Qt::FontRole).value<QFont>().italic());
        QCOMPARE(cell(0, 3), QString());
        QVERIFY(!model().index(0, 3).data(Qt::ForegroundRole).isValid());
        QTableView* grid = page().results()->grid()->view();
        grid->setFocus();
        // The selection spans rows 0 to 1 and columns 1 to 4, which are all four result columns.
        grid->selectionModel()->select(QItemSelection(model().index(0, 1), model().index(1, 4)),
                                       QItemSelectionModel::ClearAndSelect);
        QApplication::clipboard()->clear();
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        // The cells are copied tab-separated with a newline after each row; the field holding a
        // tab is quoted with its quotes doubled, and NULL copies as an empty field, not as "NULL".
        QCOMPARE(QApplication::clipboard()->text(),
                 QString("a\t2\t\t\"tab\tand \"\"quote\"\"\"\nb\t\tz\tq\n"));
    }

    void theTitleNamesTheProductOnceAndMarksAModifiedPage() {
        QVERIFY(m_desktop->waitUntilIdle());
        page().newPage();
        // A new page starts unmodified; typing into it adds " (*)" to the title.
        QTRY_VERIFY_WITH_TIMEOUT(!window().windowTitle().endsWith(" (*)"), 3000);
        editor().setFocus();
        QTest::keyClicks(&editor(), "select 1");
        QTRY_VERIFY_WITH_TIMEOUT(window().windowTitle().endsWith(" (*)"), 3000);
        QCOMPARE(window().windowTitle().count("Tessix Studio"), 1);
    }

    void statementsOfMoreThan10000CharactersAreRefused() {
        const QString head = "select 'x' as y";
        // The head is 15 characters long, so it is padded with 9985 spaces to exactly 10000
        // characters, which is still accepted.
        const QString exactly = head + QString(10000 - int(head.size()), ' ');
        runText("select 'before' as z");
        runText(exactly);
        QCOMPARE(cell(0, 1), QString("x"));
        const size_t errorsBefore = m_desktop->errors().size();
        // One character more gives 10001 and is refused with a single error, while the grid keeps
        // the result "x".
        runText(exactly + " ");
        QCOMPARE(m_desktop->errors().size(), errorsBefore + 1);
        QCOMPARE(QString::fromStdString(m_desktop->errors().back()), QString("Sql statement is too large"));
        QCOMPARE(cell(0, 1), QString("x"));
    }

    void theHistoryKeepsShortStatementsOnceInARowAndTheLog() {
        const size_t before = history().entries().size();
        // The same text run twice in a row is stored once, and the history entry drops its
        // trailing newlines.
        runText("select 'h1' as h\n\n");
        runText("select 'h1' as h\n\n");
        QCOMPARE(history().entries().size(), before + 1);
        QCOMPARE(QString::fromStdString(history().entries().back().text), QString("select 'h1' as h"));
        const QString head = "select 'long' as l";
        // The head is 18 characters; 981 spaces make 999 characters, which is still recorded,
        // while 1000 characters at the next run are not.
        runText(head + QString(999 - int(head.size()), ' '));
        QCOMPARE(history().entries().size(), before + 2);
        runText(head + QString(1000 - int(head.size()), ' '));
        QCOMPARE(history().entries().size(), before + 2);
        runText("   ");
        QCOMPARE(history().entries().size(), before + 3);
        runText("select 'after blank' as a");
        QCOMPARE(cell(0, 1), QString("after blank"));
        QTreeWidget* list = page().results()->historyView()->list();
        QCOMPARE(list->topLevelItemCount(), int(history().entries().size()));
        // The history log keeps the text as typed, with its own "\n\n", then CRLF line ends and a
        // "----" separator line.
        const std::string log = readTextFile(window().projectController().currentDetails.historyFile);
        QVERIFY(contains(log, "----\r\n"));
        QVERIFY(contains(log, "select 'h1' as h\n\n\r\n\r\n"));
    }

    void theHtmlViewShowsTheReplyOfTheLastResult() {
        runText("select 'shown in html' as t");
        // The HTML view shows the agent's reply file for the last result, which includes the
        // "[table1]" heading of its result set.
        page().results()->showHtmlView();
        QTextBrowser* html = page().results()->htmlView();
        QTRY_VERIFY(html->toPlainText().contains("shown in html"));
        QVERIFY(html->toPlainText().contains("[table1]"));
        // The header row is drawn in its light blue, not black.
        QTextTable* table = nullptr;
        // The loop walks the document's blocks until one lies inside a table, which is the first
        // table in the reply.
        for (QTextBlock block = html->document()->begin(); block.isValid() && !table; block = block.next())
            table = QTextCursor(block).currentTable();
        QVERIFY(table);
        QCOMPARE(table->cellAt(0, 0).format().background().color(), QColor(0xaa, 0xaa, 0xff));
        // The same reply file with new content, while the view is shown.
        runText("select 'the next reply' as t");
        QTRY_VERIFY(html->toPlainText().contains("the next reply"));
        // Ctrl+Q switches the results back to the grid.
        QTest::keyClick(&window(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(page().results()->currentWidget(), static_cast<QWidget*>(page().results()->grid()));
    }

    void theActionKeysWorkWhileTheEditorHasTheFocus() {
        editor().setFocus();
        // Ctrl+W and Ctrl+Q switch between the HTML view and the grid even while the editor has
        // the focus.
        QTest::keyClick(&editor(), Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(page().results()->currentWidget(), static_cast<QWidget*>(page().results()->htmlView()));
        QTest::keyClick(&editor(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(page().results()->currentWidget(), static_cast<QWidget*>(page().results()->grid()));
        const int height = page().editorHeight();
        // Ctrl+Down makes the editor 5 pixels taller and stores the new height in the application
        // settings as "edSplitterHeight".
        QTest::keyClick(&editor(), Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(page().editorHeight(), height + 5);
        // A height set from the keyboard is kept like a dragged one.
        QCOMPARE(window().projectController().applicationSettings().owner().number("edSplitterHeight"),
                 double(height + 5));
        QTest::keyClick(&editor(), Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(page().editorHeight(), height);
        // A new page is the last one, so Alt+Left can move back to the page before it and
        // Alt+Right forward again.
        page().newPage();
        const int last = page().pages().selectedIndex();
        QVERIFY(last > 0);
        QTest::keyClick(&editor(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(page().pages().selectedIndex(), last - 1);
        QTest::keyClick(&editor(), Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(page().pages().selectedIndex(), last);
        // Ctrl+Shift+F opens the search panel at its fixed size of 768 by 486, and Escape in its
        // search field hides it again.
        QTest::keyClick(&editor(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(page().searchPanel()->isVisible());
        QCOMPARE(page().searchPanel()->size(), QSize(768, 486));
        QTest::keyClick(page().searchPanel()->searchEdit(), Qt::Key_Escape);
        QVERIFY(!page().searchPanel()->isVisible());
    }

    void cancelFromThePleaseWaitPanelAndFromTheTaskList_data() {
        QTest::addColumn<bool>("fromTaskList");
        QTest::newRow("please-wait panel") << false;
        QTest::newRow("task list") << true;
    }
    // Each data row cancels the same slow query, once from the please-wait panel and once from the
    // task list.
    void cancelFromThePleaseWaitPanelAndFromTheTaskList() {
        QFETCH(bool, fromTaskList);
        runText("select 'kept' as k");
        editor().setText(slowStatement());
        QTest::keyClick(&editor(), Qt::Key_F5);
        QTRY_VERIFY(window().tasks().tasksInProgress());
        // The last task row is the running main query, listed in group "t0".
        const TaskRow& row = window().tasks().rows().back();
        QVERIFY(startsWith(row.text, "ExecSql: with recursive"));
        QCOMPARE(QString::fromStdString(row.group), QString("t0"));
        // A weak pointer watches the request without holding it, so the test can see when the
        // worker frees it.
        std::weak_ptr<AgentTable> request = row.cds;
        QVERIFY(window().pleaseWaitMain()->isVisible());
        QVERIFY(window().mainClient().requestState().busy);
        // A second F5 while the main query runs is ignored.
        QTest::keyClick(&editor(), Qt::Key_F5);
        // The task list still holds a single row: the second F5 started no new request.
        QCOMPARE(window().tasks().rows().size(), size_t(1));
        if (fromTaskList) {
            QTreeWidget* list = window().tasksPanel()->view();
            // The task list's cancel button acts on the selected row, so the last row is selected
            // first.
            list->setCurrentItem(list->topLevelItem(list->topLevelItemCount() - 1));
            window().tasksPanel()->findChild<QPushButton*>("bCancelTask")->click();
        } else {
            window().pleaseWaitMain()->cancelButton()->click();
        }
        QVERIFY(!window().pleaseWaitMain()->isVisible());
        QCOMPARE(window().statusText(0),
                 QString("Cancelled. A statement interrupted on the server leaves no partial change."));
        QVERIFY(!window().mainClient().requestState().busy);
        QVERIFY(!window().tasks().tasksInProgress());
        QVERIFY(!window().tasksPanel()->isVisible());
        // The worker frees the cancelled request once the exchange returns; the result never arrives.
        QTRY_VERIFY_WITH_TIMEOUT(request.expired(), 20000);
        // The cancelled result never reaches the grid, which still shows "kept".
        QCOMPARE(cell(0, 1), QString("kept"));
        runText("select 'next runs' as n");
        QCOMPARE(cell(0, 1), QString("next runs"));
    }

    void columnWidthsAreKeptForTheSameStatementAndRememberedForTheSameCaptions() {
        QTableView* grid = page().results()->grid()->view();
        // Running the same statement again keeps a width set by hand, 77 here; a different
        // statement in between resets it.
        runText("select CustomerId, Name from Customers order by CustomerId limit 3");
        grid->setColumnWidth(1, 77);
        runText("select CustomerId, Name from Customers order by CustomerId limit 3");
        QCOMPARE(grid->columnWidth(1), 77);
        runText("select 5 as other");
        runText("select CustomerId, Name from Customers order by CustomerId limit 3");
        QVERIFY(grid->columnWidth(1) != 77);

        grid->setColumnWidth(2, 123);
        // Remembering stores the widths under the joined captions "AutoRowId|CustomerId|Name" in
        // the project's column-size file.
        page().results()->rememberColumnWidths();
        const std::string columns = readTextFile(window().projectController().currentDetails.columnSizesFile);
        QVERIFY(contains(columns, "AutoRowId|CustomerId|Name\r\n"));
        // A different statement with the same captions gets the remembered width of 123 back.
        runText("select CustomerId, Name from Customers where CustomerId > 10 limit 3");
        QCOMPARE(grid->columnWidth(2), 123);
        // restoreColumnWidths then leaves column 2 at a width other than 123, and at most 300.
        page().results()->restoreColumnWidths();
        QVERIFY(grid->columnWidth(2) != 123);
        QVERIFY(grid->columnWidth(2) <= 300);
    }

    void closingSavesThePageAndARestartReopensTheProject() {
        editor().setText("select 'left open' as o");
        const std::string pagePath = page().pages().currentPath();
        const std::filesystem::path projectFolder = std::filesystem::path(pagePath).parent_path();
        // Closing the window saves the page file with CRLF line ends and keeps the text in the
        // project's settings.ini under edLastSQL.Lines, each line prefixed with '>'.
        QVERIFY(window().close());
        QCOMPARE(readTextFile(pagePath), std::string("select 'left open' as o\r\n"));
        const std::string stored = readTextFile(projectFolder / "settings.ini");
        QVERIFY(contains(stored, "[edLastSQL.Lines]\r\n>select 'left open' as o"));

        int projectDialogs = 0;
        // The old window is destroyed before the new one starts; the sandbox stays, so the restart
        // finds the saved project list.
        m_desktop.reset();
        // The dialog factory counts project-manager openings; zero means the restart reopened the
        // demo project without asking.
        m_desktop = std::make_unique<test::Desktop>(std::vector<std::string>{}, [&](MainWindow&) {
            DialogService dialogs;
            dialogs.projectManager = [&] { ++projectDialogs; };
            return dialogs;
        });
        QCOMPARE(projectDialogs, 0);
        QVERIFY(window().projects().currentProject());
        QCOMPARE(QString::fromStdString(window().projects().currentProject()->projectName),
                 QString("Demo (embedded)"));
        runText("select 'after restart' as r");
        QCOMPARE(cell(0, 1), QString("after restart"));
    }

    void theListViewShowsEveryResultByItsRowNumbers() {
        // The values 10, 9 and 100 test number sorting; as text, "100" would sort before "9".
        runText("select 'ten' as t, 10 as n union all select 'nine', 9 union all select 'hundred', 100");
        DataListView* list = page().results()->listView();
        QAbstractItemModel* rows = list->model();
        QCOMPARE(rows->rowCount(), 3);
        QCOMPARE(rows->headerData(0, Qt::Horizontal).toString(), QString("AutoRowId"));
        // The key role holds the 1-based row number, so row 2 has key 3.
        QCOMPARE(rows->index(2, 0).data(ListViewModel::kKeyRole).toLongLong(), 3);
        // The page's integers arrive as 64-bit integers and sort by value.
        list->columnClicked(2);
        QStringList sorted;
        for (int row = 0; row < 3; ++row)
            sorted << rows->index(row, 1).data().toString();
        QCOMPARE(sorted, QStringList({"nine", "ten", "hundred"}));
        QVERIFY(m_desktop->errors().empty());
        runText("select 1 as only");
        // A new result replaces the whole list: one row, and the row-number column plus "only".
        QCOMPARE(rows->rowCount(), 1);
        QCOMPARE(rows->columnCount(), 2);
    }

    void aFullReplyFillsTheGrid() {
        // The SQLite page sends at most 3000 rows of a result set.
        runText("with recursive c(x) as (select 1 union all select x + 1 from c where x < 5000) "
                "select x, 'row ' || x as label from c");
        // Of the 5000 rows the statement makes, 3000 arrive, the last being "row 3000" at index
        // 2999.
        QCOMPARE(model().rowCount(), 3000);
        QCOMPARE(cell(2999, 2), QString("row 3000"));
        // Cut at the cap: the status bar says so.
        QCOMPARE(window().statusText(0), QString("first 3000 rows"));
    }
};

// QTEST_MAIN creates the QApplication that the windows and the clipboard in these tests need.
QTEST_MAIN(ExecutionTest)
#include "execution_test.moc"
