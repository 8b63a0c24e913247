// Code completion in the window's SQL editors on the demo project: the popup while typing, Ctrl+Space, the
// column popup (Ctrl+0), the object shortcuts (Ctrl+1) and the focus, which never leaves the editor.

#include "desktop_fixture.h"
#include "project/project_controller.h"
#include "project/schema_cache.h"
#include "ui/browser/browser_workspace_page.h"
#include "ui/browser/object_editor_page.h"
#include "ui/browser/objects_list_model.h"
#include "ui/browser/objects_panel.h"
#include "ui/completion/caption_list_view.h"
#include "ui/completion/code_completion.h"
#include "ui/completion/completion_popup.h"
#include "ui/query/query_page.h"
#include "ui/query/query_workspace_page.h"
#include "ui/query/sql_editor.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>

using namespace tessix;

// All test functions share one desktop and run in order; most of them begin with startEmpty, so
// text, focus or a popup left by an earlier test does not leak into the next.
class CompletionPopupTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::DesktopSandbox> m_sandbox;
    std::unique_ptr<test::Desktop> m_desktop;

    MainWindow& window() { return *m_desktop->window; }
    SqlEditor& editor() { return *test::queryPage(window())->editor(); }
    // The completion object belongs to the query workspace page, but the object editor test below
    // shows it also serving the browser's editor.
    CodeCompletion& completion() { return window().pages().find<QueryWorkspacePage>()->completion(); }
    CompletionPopup& popup() { return *completion().popup(); }
    ColumnPopup& columnPopup() { return *completion().columnPopup(); }
    // Converts the list's std::string captions into a QStringList, so the tests can use contains,
    // indexOf, mid and join.
    QStringList captions(const CaptionListView& list) {
        QStringList texts;
        for (const std::string& caption : list.captions())
            texts << QString::fromStdString(caption);
        return texts;
    }
    QString selected() { return QString::fromStdString(popup().list()->selectedCaption()); }

    // An empty, focused query editor with the popups closed.
    void startEmpty() {
        // Both popups are hidden as well as the text cleared, because a popup still open from an
        // earlier test would satisfy the visibility checks.
        popup().hide();
        columnPopup().hide();
        editor().setText({});
        editor().setFocus();
        QTRY_VERIFY(QApplication::focusWidget() == &editor());
    }
    // The text typed key by key at the caret, as a user types it.
    void type(const QString& text) { QTest::keyClicks(&editor(), text); }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<test::DesktopSandbox>();
        m_desktop = std::make_unique<test::Desktop>();
        QVERIFY(m_desktop->waitUntilIdle());
        // Table and column rows come from the project's schema cache, which fills in the
        // background, so setup waits up to 20 seconds for it and then for idle again.
        QTRY_VERIFY_WITH_TIMEOUT(!window().projectController().schemaCache().objects().empty(), 20000);
        QVERIFY(m_desktop->waitUntilIdle());
    }
    void cleanupTestCase() {
        m_desktop.reset();
        m_sandbox.reset();
    }

    void typingSelOffersSelectAndTheFocusStaysInTheEditor() {
        startEmpty();
        type("sel");
        QVERIFY(popup().isVisible());
        QCOMPARE(selected(), QString("select"));
        // "go" is listed when Ctrl+Space is pressed on an empty editor, but not for a typed prefix
        // such as "sel".
        QVERIFY(!captions(*popup().list()).contains("go"));
        QVERIFY(QApplication::focusWidget() == &editor());
        // A click on the list leaves the keyboard with the editor; Enter then takes the row.
        const QRect firstRow = popup().list()->visualRect(popup().list()->model()->index(1, 0));
        QTest::mouseClick(popup().list()->viewport(), Qt::LeftButton, {}, firstRow.center());
        QVERIFY(QApplication::focusWidget() == &editor());
        // "select" is chosen by its index in the captions, so Return takes that row whatever the
        // click selected.
        popup().list()->selectRow(int(captions(*popup().list()).indexOf("select")));
        QTest::keyClick(&editor(), Qt::Key_Return);
        QVERIFY(!popup().isVisible());
        // Return replaced the typed "sel" with the whole word and did not add a line break.
        QCOMPARE(editor().text(), QString("select"));
    }

    void controlSpaceOnAnEmptyEditorListsTheStartersThenGo() {
        startEmpty();
        QTest::keyClick(&editor(), Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(popup().isVisible());
        const QStringList rows = captions(*popup().list());
        // The order is a "--" row first, then the statement starters beginning with select, insert
        // into and update, and "go" last.
        QCOMPARE(rows.first(), QString("--"));
        QCOMPARE(rows.mid(1, 3), QStringList({"select", "insert into", "update"}));
        QCOMPARE(rows.last(), QString("go"));
        QCOMPARE(editor().text(), QString()); // the space was not typed
        QTest::keyClick(&editor(), Qt::Key_Escape);
        QVERIFY(!popup().isVisible());
    }

    void afterFromTheListOffersTheTables() {
        startEmpty();
        type("select * from ");
        // On failure, QVERIFY2 prints every caption joined with "|".
        QVERIFY2(captions(*popup().list()).contains("--matching tables"),
                 qPrintable(captions(*popup().list()).join("|")));
        QVERIFY(captions(*popup().list()).contains("Orders"));
        QVERIFY(!captions(*popup().list()).contains("CustomerSales: ")); // views are listed by name only
        type("Prod");
        QVERIFY(popup().isVisible());
        // Typing "Prod" after the table rows appear narrows the selection to Products while the
        // popup stays open.
        QCOMPARE(selected(), QString("Products"));
        // Tab accepts the selected row and replaces the partial word "Prod".
        QTest::keyClick(&editor(), Qt::Key_Tab);
        QCOMPARE(editor().text(), QString("select * from Products"));
        QVERIFY(!popup().isVisible());
    }

    void typingStatementsKeyByKeyKeepsWhatWasTyped() {
        // Space ends a word as typed, and a dot after an alias keeps the alias, even before the alias is
        // declared: the popup only offers.
        startEmpty();
        type("select 'typed' as t, o.OrderId, c.Name from Orders o join Customers c on c.CustomerId = "
             "o.CustomerId where o.sta");
        QCOMPARE(editor().text(), QString("select 'typed' as t, o.OrderId, c.Name from Orders o join "
                                          "Customers c on c.CustomerId = o.CustomerId "
                                          "where o.sta"));
        QVERIFY(popup().isVisible());
        // Because the alias o is resolved to Orders, the row picked for "o.sta" is the
        // Orders.Status column.
        QVERIFY(selected().startsWith("Orders.Status"));
    }

    void aDotAfterAnAliasOffersItsTablesColumnsAndInsertsTheAliasForm() {
        startEmpty();
        editor().setText(
            "select * from Orders o\ninner join Customers c on c.CustomerId = o.CustomerId\nwhere ");
        editor().setCursorPosition(2, 6);
        type("o.");
        QVERIFY(popup().isVisible());
        const QStringList rows = captions(*popup().list());
        QVERIFY(rows.contains("--table fields"));
        // Column rows show the table, the column and, after ": ", the column's type.
        QVERIFY2(rows.contains("Orders.Status: nvarchar(20)"), qPrintable(rows.join("|")));
        type("sta");
        QVERIFY(selected().startsWith("Orders.Status"));
        QTest::keyClick(&editor(), Qt::Key_Return);
        QCOMPARE(editor().text(0).trimmed(), QString("select * from Orders o"));
        // Accepting inserts only the column name after "o.", so the alias is kept and the row's
        // "Orders." prefix is not written.
        QCOMPARE(editor().lineText(2), QString("where o.Status"));
    }

    void upOnTheFirstRowTwiceHidesThePopup() {
        startEmpty();
        type("sel");
        // With row 0 selected, the first Up keeps the popup open and the second closes it.
        popup().list()->selectRow(0);
        QTest::keyClick(&editor(), Qt::Key_Up);
        QVERIFY(popup().isVisible());
        QTest::keyClick(&editor(), Qt::Key_Up);
        QVERIFY(!popup().isVisible());
    }

    void aWordOfDigitsOpensThePopupOnlyWhenForced() {
        startEmpty();
        // The word being typed is made only of digits, so no popup opens on its own; Ctrl+Space
        // still forces one.
        type("select 12");
        QVERIFY(!popup().isVisible());
        QTest::keyClick(&editor(), Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(popup().isVisible());
    }

    void theMenuItemSwitchesTheAutomaticPopupOff() {
        QAction* enable = window().findChild<QAction*>("miEnableSqlAutoComplete");
        QVERIFY(enable && enable->isChecked());
        enable->setChecked(false);
        startEmpty();
        type("sel");
        QVERIFY(!popup().isVisible());
        // The menu item is checked again so that later tests get the automatic popup.
        enable->setChecked(true);
    }

    void controlZeroListsTheColumnsOfTheStatementsTablesAndInsertsOne() {
        startEmpty();
        // The text has two spaces after "select", and column 7 places the caret between them,
        // where the chosen column goes.
        editor().setText("select  from Orders");
        editor().setCursorPosition(0, 7);
        QTest::keyClick(&editor(), Qt::Key_0, Qt::ControlModifier);
        QVERIFY(columnPopup().isVisible());
        QVERIFY(QApplication::focusWidget() == &editor());
        const QStringList rows = captions(*columnPopup().list());
        // Only the Orders table is in the statement, so the five rows are its cached columns.
        QVERIFY(rows.size() == 5);
        QVERIFY2(rows.first().startsWith("Orders."), qPrintable(rows.join("|"))); // as the server spells it
        // This is the index of the first row that starts with "Orders.Status", computed as an
        // iterator distance.
        const int status =
            int(std::find_if(rows.begin(), rows.end(),
                             [](const QString& row) { return row.startsWith("Orders.Status"); }) -
                rows.begin());
        columnPopup().list()->selectRow(status);
        QTest::keyClick(&editor(), Qt::Key_Return);
        QVERIFY(!columnPopup().isVisible());
        // The column is inserted without its table prefix, which fills the gap and gives single
        // spaces on both sides.
        QCOMPARE(editor().text(), QString("select Status from Orders"));
    }

    void theColumnFilterNarrowsTheListWhileTheListHasTheFocus() {
        startEmpty();
        editor().setText("select  from Orders o, Customers c");
        editor().setCursorPosition(0, 7);
        QTest::keyClick(&editor(), Qt::Key_0, Qt::ControlModifier);
        // With two tables in the statement, the first row is a Customers column, even though
        // Orders is named first.
        QVERIFY(captions(*columnPopup().list()).first().startsWith("Customers."));
        // Typed filter text reaches the filter only when the list itself has the keyboard focus.
        columnPopup().list()->setFocus();
        QTest::keyClicks(columnPopup().list(), "cust");
        QCOMPARE(columnPopup().filterText(), QString("cust"));
        for (const QString& row : captions(*columnPopup().list()))
            QVERIFY2(row.contains("cust", Qt::CaseInsensitive), qPrintable(row));
        // Ctrl+Backspace clears the whole filter at once, not just one character.
        QTest::keyClick(columnPopup().list(), Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(columnPopup().filterText(), QString());
        QTest::keyClick(columnPopup().list(), Qt::Key_Escape);
        QVERIFY(!columnPopup().isVisible());
        // After Escape the focus returns to the editor; QTRY retries because that may not happen
        // at once.
        QTRY_VERIFY(QApplication::focusWidget() == &editor());
    }

    void controlZeroInAStatementWithoutCachedTablesShowsAnEmptyList() {
        startEmpty();
        // "select 1" names no table, so the column popup still opens but has no rows.
        editor().setText("select 1");
        editor().setCursorPosition(0, 8);
        QTest::keyClick(&editor(), Qt::Key_0, Qt::ControlModifier);
        QVERIFY(columnPopup().isVisible());
        QVERIFY(captions(*columnPopup().list()).isEmpty());
        QTest::keyClick(&editor(), Qt::Key_Escape);
        QVERIFY(!columnPopup().isVisible());
    }

    void theEditObjectEditorCompletesAndBecomesTheActiveEditor() {
        BrowserWorkspacePage& browser = *window().pages().find<BrowserWorkspacePage>();
        // The edit-object page of the browser workspace holds its own SQL editor.
        window().findChild<QAction*>("bShowEditObjectPage")->trigger();
        SqlEditor& objectEditor = *browser.editorPage().editor();
        objectEditor.setText("create view v as\nselect * from Customers c where c.");
        objectEditor.setCursorPosition(1, 34);
        objectEditor.setFocus();
        QTRY_VERIFY(QApplication::focusWidget() == &objectEditor);
        // Giving the object editor focus makes it the completion's active editor, so the shared
        // popup now serves it.
        QCOMPARE(completion().activeEditor(), &objectEditor);
        QTest::keyClicks(&objectEditor, "Ci");
        QVERIFY(popup().isVisible());
        QVERIFY(selected().startsWith("Customers.City"));
        QTest::keyClick(&objectEditor, Qt::Key_Tab);
        QCOMPARE(objectEditor.lineText(1), QString("select * from Customers c where c.City"));
        // Clearing the text and the modified flag, then returning to the query page, leaves no
        // unsaved object text behind, and later tests again use the query editor.
        objectEditor.setText({});
        objectEditor.setModified(false);
        window().findChild<QAction*>("bShowQueryPage")->trigger();
    }

    void aHugeEditorWithUnbalancedBracketsAndQuotesStillAnswersAKey() {
        startEmpty();
        QString text;
        // 32000 lines, each leaving a bracket and a quote open, push the text past the million
        // characters checked below.
        for (int i = 0; i < 32000; ++i)
            text += "select a, (b from t where c = 'x\n"; // 34 characters, brackets and quotes left open
        editor().setText(text + "select * from Orders o where o.");
        QVERIFY(editor().text().size() > 1000000);
        editor().setCursorPosition(32000, 31);
        type("to");
        QVERIFY(popup().isVisible());
        QVERIFY(selected().startsWith("Orders.Total"));
        // The keys below are pressed in the middle of the unbalanced lines and have no assertion:
        // the test only needs them to return.
        editor().setCursorPosition(15000, 10);
        type("x");
        QTest::keyClick(&editor(), Qt::Key_Space, Qt::ControlModifier);
        QTest::keyClick(&editor(), Qt::Key_Escape);
        // The million-character text is removed so later tests do not work on it.
        editor().setText({});
    }

    void controlOneOpensTheTablesAndInsertsThePickedOne() {
        startEmpty();
        editor().setText("select * from ");
        editor().setCursorPosition(0, 14);
        // Ctrl+1 after "from " opens the browser's objects panel with only the Tables box checked.
        QTest::keyClick(&editor(), Qt::Key_1, Qt::ControlModifier);
        BrowserWorkspacePage& browser = *window().pages().find<BrowserWorkspacePage>();
        ObjectsPanel& panel = browser.objectsPanel();
        QVERIFY(panel.isVisible());
        QVERIFY(panel.typeBox(ObjectGroup::Tables)->isChecked());
        QVERIFY(!panel.typeBox(ObjectGroup::Views)->isChecked());
        QVERIFY(!panel.typeBox(ObjectGroup::Procedures)->isChecked());
        const int row = panel.objectsModel()->rowOfCaption("Products");
        QVERIFY(row >= 0);
        // rowOfCaption gives -1 for a caption that is not in the list; here the view is absent
        // because views are filtered out.
        QCOMPARE(panel.objectsModel()->rowOfCaption("CustomerSales"), -1); // a view
        panel.objectsView()->setCurrentIndex(panel.objectsModel()->index(row, 0));
        // Return in the panel's filter box inserts the current row at the caret and closes the
        // panel.
        QTest::keyClick(panel.filterEdit(), Qt::Key_Return);
        QVERIFY(!panel.isVisible());
        QCOMPARE(editor().text(), QString("select * from Products"));
        QTRY_VERIFY(QApplication::focusWidget() == &editor());
        // All four type boxes are checked again, so the panel is not left filtered to tables.
        panel.setTypes(true, true, true, true);
    }
};

QTEST_MAIN(CompletionPopupTest)
#include "completion_popup_test.moc"
