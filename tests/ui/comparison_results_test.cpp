// The comparison's tree panel, page content and controller over two small DDL files written by the test: the
// tree's states, boxes and filter, the panes with their marks, the update dialog, the external diff and the
// copies.

#include "client/agent_table.h"
#include "compare/ddl_sample.h"
#include "dialogs_fixture.h"
#include "ui/compare_results/comparison_controller.h"
#include "ui/compare_results/comparison_pane.h"
#include "ui/compare_results/comparison_tree_model.h"
#include "ui/compare_results/comparison_tree_panel.h"
#include "ui/compare_results/comparison_view.h"
#include "ui/query/sql_editor.h"
#include "ui/update/apply_updates_dialog.h"
#include "util/reporter.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace tessix;

namespace {

// Writes two small DDL texts into a temporary folder, compares them through ComparisonController
// in a real, shown window, and checks what reaches the tree, the panes, the update dialog, the
// clipboard and the diff tool's files. Each slot builds its own Comparison, so no state carries
// from one test to the next apart from the application's clipboard. Comparison::run must succeed
// before the tree or view is queried. Any test that expects the update dialog registers its
// handler with test::onNextModal before the click that opens it, and the handler ends with Cancel
// so the click can return.
const std::string kProcedureLeft = "create procedure p @a int, @b int\r\nas\r\nselect a, b";

std::string leftDdl() {
    // Orders on the left has Note and Qty, which the right's Orders lacks, and vw_Open exists only
    // here; these give the Modified and LeftOnly nodes and the columns that the update script
    // adds.
    return test::ddlBlock("Customers", "Table", "Id int NOT NULL\r\nName nvarchar(20) NULL") +
           test::ddlBlock("Orders", "Table",
                          "Id int NOT NULL\r\nNote nvarchar(50) NULL COLLATE Latin1_General_CI_AS\r\n"
                          "Qty int NOT NULL\r\nPRIMARY KEY: Id") +
           test::ddlBlock("vw_Open", "View", "create view vw_Open as select 1 as x") +
           test::ddlBlock("p", "Stored Procedure", kProcedureLeft);
}

// Customers differs only in column order and letter case; Archive is a table of the right side alone.
std::string rightDdl() {
    // Orders has only Id, so updating the right adds Note and Qty, and p ends in "c" where the
    // left's ends in "b", which makes p Modified.
    return test::ddlBlock("CUSTOMERS", "Table", "name NVARCHAR(20) NULL\r\nid int NOT NULL") +
           test::ddlBlock("Orders", "Table", "Id int NOT NULL\r\nPRIMARY KEY: Id") +
           test::ddlBlock("p", "Stored Procedure", "create procedure p @a int, @b int\r\nas\r\nselect a, c") +
           test::ddlBlock("Archive", "Table",
                          "Id int NULL\r\nNote nvarchar(9) NULL COLLATE X\r\nPRIMARY KEY: Id");
}

// Opening with WriteOnly replaces any earlier content, which panesScrollTogetherAndAlignEqually
// relies on to overwrite the fixture's files. No Text flag is given, so the CRLFs reach the disk
// unchanged. A failed QVERIFY returns only from this helper, recording the failure and skipping
// the write.
void writeFile(const QString& path, const std::string& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.data(), qint64(text.size()));
}

// The texts of the tree's nodes: "Category: child, child" per category.
QStringList treeTexts(const QTreeView& tree) {
    QStringList texts;
    const QAbstractItemModel& model = *tree.model();
    // Walks exactly two levels: the model's root rows are the categories and their rows are the
    // objects, read from column 0. An empty category still gives "Category: " with a trailing
    // blank, as the expected lists spell it.
    for (int c = 0; c < model.rowCount(); ++c) {
        const QModelIndex category = model.index(c, 0);
        QStringList children;
        for (int row = 0; row < model.rowCount(category); ++row)
            children << model.index(row, 0, category).data().toString();
        texts << category.data().toString() + ": " + children.join(", ");
    }
    return texts;
}

QStringList paneTexts(const ComparisonPane& pane) {
    QStringList lines;
    // Uses lines() rather than the items' texts, because lines() keeps the red font markup that
    // the shown items strip.
    for (const std::string& line : pane.lines())
        lines << QString::fromStdString(line);
    return lines;
}

QString readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened yields "<missing>" rather than an empty string, so a comparison
    // against expected text fails visibly instead of matching by accident.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("<missing>");
}

} // namespace

// Each private slot is one test, and QTEST_MAIN runs them in declaration order.
class ComparisonResultsTest : public QObject {
    Q_OBJECT

    // One comparison of the two files, in widgets that are shown.
    struct Comparison {
        // Members are built in declaration order, so the folder and the reporter exist before the
        // controller is given them, and the window exists before it becomes the parent of tree and
        // view. Destruction runs in reverse, so the controller goes before the widgets that window
        // deletes.
        QTemporaryDir folder;
        RecordingReporter reporter;
        QWidget window;
        ComparisonTreePanel* tree = new ComparisonTreePanel(&window);
        ComparisonView* view = new ComparisonView(&window);
        // Declared after tree, view and reporter so that all three are constructed before the
        // controller receives them.
        ComparisonController controller{*tree, *view, reporter};
        // Both names contain a blank, and the right's also contains an apostrophe; the files exist
        // only once the constructor has written them.
        QString leftFile = folder.filePath("left MsSqlDdl.sql");
        QString rightFile = folder.filePath("right's MsSqlDdl.sql");

        // The window is shown and exposed before anything else, because mouse clicks and
        // visualRect need laid-out, visible widgets. If the exposure check fails, the QVERIFY
        // returns from the constructor before the files are written, so a later run fails too.
        Comparison() {
            auto* layout = new QHBoxLayout(&window);
            layout->addWidget(tree);
            // Stretch 1 gives the extra width to the view, so the tree keeps its own width.
            layout->addWidget(view, 1);
            window.resize(1000, 600);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            writeFile(leftFile, leftDdl());
            writeFile(rightFile, rightDdl());
        }
        // rightIsHistory only changes which message a refused update of the right side gives (see
        // historyOnTheRightTakesNoScript). The SqlServer dialect matches the MsSqlDdl files.
        bool run(bool rightIsHistory = false) {
            return controller.compare(leftFile, rightFile, rightIsHistory, ScriptDialect::SqlServer);
        }
        // Finds the box by object name and returns null when none has that name; callers
        // dereference the result without a check.
        QCheckBox* box(const char* name) const { return tree->findChild<QCheckBox*>(name); }
        std::vector<std::string> notices() const { return reporter.texts(RecordingReporter::Kind::Notice); }
        std::vector<std::string> errors() const { return reporter.texts(RecordingReporter::Kind::Error); }
    };

private slots:
    // The categories list their objects alphabetically whatever the order in either file: Archive
    // comes last in the right file and is absent from the left, yet it is listed first. Functions
    // and Triggers are shown even though they are empty.
    void treeShowsEachStateInItsCategoryWithItsLook() {
        Comparison comparison;
        QVERIFY(comparison.run());
        QCOMPARE(treeTexts(*comparison.tree->tree()),
                 QStringList({"Tables: Archive, Customers, Orders", "Views: vw_Open", "Procedures: p",
                              "Functions: ", "Triggers: "}));
        QCOMPARE(comparison.tree->selectedText(), QString("Archive")); // the first table
        QCOMPARE(comparison.notices(), std::vector<std::string>{"Parsing..."});

        struct Case {
            QString name;
            CompareState state;
            QColor colour; // invalid: the palette's text colour
            bool bold;
        };
        // An invalid colour means the node must return no ForegroundRole at all. Identical and
        // Modified keep the palette's colour, Modified only turns bold, and each one-sided state
        // gets its own colour and bold.
        const Case cases[] = {{"Customers", CompareState::Identical, {}, false},
                              {"Orders", CompareState::Modified, {}, true},
                              {"vw_Open", CompareState::LeftOnly, QColor(Qt::blue), true},
                              {"Archive", CompareState::RightOnly, QColor(0x80, 0, 0), true}};
        ComparisonTreeModel& model = *comparison.tree->model();
        for (const Case& c : cases) {
            const QModelIndex node = model.indexOfText(c.name);
            QCOMPARE(node.data(ComparisonTreeModel::StateRole).toInt(), int(c.state));
            const QVariant foreground = node.data(Qt::ForegroundRole);
            QCOMPARE(foreground.isValid(), c.colour.isValid());
            if (c.colour.isValid())
                QCOMPARE(foreground.value<QBrush>().color(), c.colour);
            QCOMPARE(node.data(Qt::FontRole).value<QFont>().bold(), c.bold);
        }
        // A category node carries state 0 rather than a comparison state of its own.
        QCOMPARE(model.indexOfText("Tables").data(ComparisonTreeModel::StateRole).toInt(), 0);
    }

    void boxesAndFilterChooseTheObjectsAndKeepTheSelection() {
        struct Case {
            const char* box; // unticked; null for none
            QString filter;
            QStringList tree;
            QString selected; // Orders while it stays, else the first table
        };
        // Unticking a box hides its state: cbIdentical drops Customers, cbLeftOnly drops vw_Open,
        // cbRightOnly drops Archive, and cbModified drops Orders and p, so the selection falls
        // back to Archive. The filter matches words case-insensitively, and a word led by "-"
        // excludes. For "o -open", the names containing "o" are Customers, Orders and vw_Open, and
        // "open" then removes vw_Open. A bare "-" excludes nothing.
        const Case cases[] = {
            {"cbIdentical", "", {"Tables: Archive, Orders", "Views: vw_Open", "Procedures: p"}, "Orders"},
            {"cbLeftOnly", "", {"Tables: Archive, Customers, Orders", "Views: ", "Procedures: p"}, "Orders"},
            {"cbRightOnly", "", {"Tables: Customers, Orders", "Views: vw_Open", "Procedures: p"}, "Orders"},
            {"cbModified", "", {"Tables: Archive, Customers", "Views: vw_Open", "Procedures: "}, "Archive"},
            {nullptr, "ORD -", {"Tables: Orders", "Views: ", "Procedures: "}, "Orders"},
            {nullptr, "o -open", {"Tables: Customers, Orders", "Views: ", "Procedures: "}, "Orders"},
            {nullptr,
             "-",
             {"Tables: Archive, Customers, Orders", "Views: vw_Open", "Procedures: p"},
             "Orders"},
        };
        for (const Case& c : cases) {
            // A fresh Comparison for each case, so ticks and filter texts never accumulate.
            Comparison comparison;
            QVERIFY(comparison.run());
            comparison.tree->selectText("Orders");
            if (c.box)
                comparison.box(c.box)->setChecked(false);
            comparison.tree->filterEdit()->setText(c.filter);
            // Only the first three categories are compared; Functions and Triggers are empty in
            // every case.
            QCOMPARE(treeTexts(*comparison.tree->tree()).mid(0, 3), c.tree);
            QCOMPARE(comparison.tree->selectedText(), c.selected);
            // The view's name field follows whatever the tree ends up selecting.
            QCOMPARE(comparison.view->objectNameEdit()->text(), c.selected);
        }
    }

    void emptyTableCategorySelectsItselfAndClearsThePanes() {
        Comparison comparison;
        QVERIFY(comparison.run());
        // "vw_" leaves the Tables category with no children, so the category itself becomes
        // selected and the panes and the name and type fields are emptied.
        comparison.tree->filterEdit()->setText("vw_");
        QCOMPARE(comparison.tree->selectedText(), QString("Tables"));
        QVERIFY(comparison.view->leftPane()->lines().empty());
        QVERIFY(comparison.view->objectNameEdit()->text().isEmpty());
        QVERIFY(comparison.view->objectTypeEdit()->text().isEmpty());
    }

    void clickingAnObjectFillsBothPanesWithMarks() {
        Comparison comparison;
        QVERIFY(comparison.run());
        QTreeView& tree = *comparison.tree->tree();
        const QModelIndex procedure = comparison.tree->model()->indexOfText("p");
        // Scrolled first because the visualRect of a row outside the viewport would not give a
        // point to click.
        tree.scrollTo(procedure);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(procedure).center());
        QCOMPARE(comparison.tree->selectedText(), QString("p"));
        QCOMPARE(comparison.view->objectNameEdit()->text(), QString("p"));
        QCOMPARE(comparison.view->objectTypeEdit()->text(), QString("Stored Procedure"));
        // The pane does not hold the raw source. The header is split before each parameter, "as"
        // appears as "AS", and a trailing empty line closes the block. Red markup starts at the
        // first character that differs, b against c.
        QCOMPARE(paneTexts(*comparison.view->leftPane()),
                 QStringList({"create procedure p ", " @a int,", " @b int", "AS",
                              "select a, <font color=red>b", ""}));
        QCOMPARE(paneTexts(*comparison.view->rightPane()),
                 QStringList({"create procedure p ", " @a int,", " @b int", "AS",
                              "select a, <font color=red>c", ""}));
        // The pane shows the text without markup.
        QCOMPARE(comparison.view->rightPane()->item(4)->text(), QString("select a, c"));

        ComparisonPane& left = *comparison.view->leftPane();
        // Clicking a row copies its text into the line field under the pane, and clearing the
        // selection empties that field again.
        QTest::mouseClick(left.viewport(), Qt::LeftButton, {}, left.visualItemRect(left.item(1)).center());
        QCOMPARE(comparison.view->leftLineEdit()->text(), QString(" @a int,"));
        left.clearSelection();
        QVERIFY(comparison.view->leftLineEdit()->text().isEmpty());

        // Another object replaces both panes.
        comparison.tree->selectText("Customers");
        // Customers has two column lines, plus the closing empty line, which makes 3.
        QCOMPARE(comparison.view->leftPane()->count(), 3); // with the block's closing empty line
        QCOMPARE(comparison.view->rightPane()->item(0)->text(), QString("name NVARCHAR(20) NULL"));
    }

    void updateRightShowsTheTableScriptInTheDialog() {
        Comparison comparison;
        RecordingReporter clientReporter;
        // Only the right side gets a client, and every side the controller asks for is recorded so
        // the test can check that exactly one request was made.
        auto right = std::make_shared<AgentTable>(clientReporter);
        std::vector<UpdatedSide> asked;
        comparison.controller.setClientForSide([&](UpdatedSide side) {
            asked.push_back(side);
            return side == UpdatedSide::Right ? right : nullptr;
        });
        QVERIFY(comparison.run());
        comparison.tree->selectText("Orders");
        QString script;
        QString note;
        test::onNextModal<ApplyUpdatesDialog>([&](ApplyUpdatesDialog& dialog) {
            script = dialog.editor()->text();
            note = dialog.findChild<QLabel*>("panelNote")->text();
            QVERIFY(dialog.editor()->isReadOnly());
            dialog.cancelButton()->click();
        });
        comparison.view->findChild<QPushButton*>("bCopyLeftToRight")->click();
        // Only the columns missing on the right are added. Note keeps its type but loses the
        // left's COLLATE clause, and the primary key on Id is the same on both sides, so it is not
        // in the script.
        QCOMPARE(script, QString("alter table [Orders] Add\r\nNote nvarchar(50) NULL, \r\nQty int NOT NULL"));
        QCOMPARE(note,
                 QString("Beta 1 of Tessix Studio supports limited table update scripts, which only include "
                         "new fields and primary keys"));
        QCOMPARE(asked, std::vector<UpdatedSide>{UpdatedSide::Right});

        // "<< Update" asks for the left side, which this test gives none of.
        comparison.view->findChild<QPushButton*>("bCopyRightToLeft")->click();
        // No modal handler is registered here because no dialog is expected: the null client for
        // the left side gives only the notice.
        QCOMPARE(comparison.notices().back(), std::string("Left database cannot be updated"));
    }

    void updateLeftCreatesATableOfTheRightSideAlone() {
        Comparison comparison;
        RecordingReporter clientReporter;
        auto left = std::make_shared<AgentTable>(clientReporter);
        comparison.controller.setClientForSide(
            [&](UpdatedSide side) { return side == UpdatedSide::Left ? left : nullptr; });
        // The right side is a history file, yet updating the left is still allowed. Only the right
        // side is refused for history.
        QVERIFY(comparison.run(true));
        comparison.tree->selectText("Archive");
        QString script;
        test::onNextModal<ApplyUpdatesDialog>([&](ApplyUpdatesDialog& dialog) {
            script = dialog.editor()->text();
            dialog.cancelButton()->click();
        });
        // The right pane's menu item runs "<< Update".
        QMenu* menu = comparison.view->paneMenu(comparison.view->rightPane());
        QCOMPARE(menu->actions().at(1)->text(), QString("<< Generate update script"));
        menu->actions().at(1)->trigger();
        // Archive exists only on the right, so the left gets a create table. Its COLLATE X is
        // dropped, and the primary key follows as a separate tessix command after the "--new
        // command" line.
        QCOMPARE(script, QString("create table [Archive] (\r\nId int NULL, \r\nNote nvarchar(9) NULL\r\n)\r\n"
                                 "--new command\r\ntessix set_primary_key Archive|Id"));
        // The left pane's menu offers the opposite direction at the same position.
        QCOMPARE(comparison.view->paneMenu(comparison.view->leftPane())->actions().at(1)->text(),
                 QString("Generate update script >>"));
    }

    void historyOnTheRightTakesNoScript() {
        struct Case {
            bool history;
            std::string message;
        };
        const Case cases[] = {{true, "Right database is a history file and cannot be updated"},
                              {false, "Right database cannot be updated"}};
        for (const Case& c : cases) {
            Comparison comparison;
            // Neither side gets a client, so the only thing that differs between the cases is the
            // history flag passed to run.
            comparison.controller.setClientForSide([](UpdatedSide) { return nullptr; });
            QVERIFY(comparison.run(c.history));
            comparison.tree->selectText("Orders");
            // No dialog opens: the call returns with the message alone.
            comparison.tree->menu()->actions().at(0)->trigger();
            QCOMPARE(comparison.notices().back(), c.message);
            // Updating the whole database is refused with the same message as updating one object.
            comparison.view->findChild<QPushButton*>("bCopyLeftToRightAll")->click();
            QCOMPARE(comparison.notices().back(), c.message);
        }
    }

    void updateAllShowsTheWholeDatabaseScript() {
        Comparison comparison;
        RecordingReporter clientReporter;
        auto right = std::make_shared<AgentTable>(clientReporter);
        // The same client is handed out for either side, so the whole-database update to the right
        // can open its dialog.
        comparison.controller.setClientForSide([&](UpdatedSide) { return right; });
        QVERIFY(comparison.run());
        QString script;
        test::onNextModal<ApplyUpdatesDialog>([&](ApplyUpdatesDialog& dialog) {
            script = dialog.editor()->text();
            dialog.cancelButton()->click();
        });
        comparison.view->findChild<QPushButton*>("bCopyLeftToRightAll")->click();
        // The dialog must show exactly what buildDatabaseUpdateScript produces for the
        // controller's current run, without its last two characters.
        QCOMPARE(script, QString::fromStdString(
                             scriptText(buildDatabaseUpdateScript(
                                 comparison.controller.run(), UpdatedSide::Right, ScriptDialect::SqlServer)))
                             .chopped(2));
        QVERIFY(script.contains("alter table [Orders] Add"));
        // The left-only view is created, alongside the columns added to Orders.
        QVERIFY(script.contains("create view vw_Open"));
    }

    void diffToolGetsBothFilesAsArguments() {
        Comparison comparison;
        // A folder name with a blank and a quote: the paths reach the program as two whole arguments.
        const QString temp = comparison.folder.filePath("diff \"temp\" it's");
        const QString record = comparison.folder.filePath("arguments.txt");
        const QString tool = comparison.folder.filePath("diff tool.sh");
        // The script writes the argument count and the first two arguments to a ".part" file and
        // then renames it. The record therefore appears complete in one step, and the polling at
        // QTRY_VERIFY never reads a half-written file.
        writeFile(tool, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" \"$2\" > \"" + record.toStdString() +
                            ".part\"\nmv \"" + record.toStdString() + ".part\" \"" + record.toStdString() +
                            "\"\n");
        QFile(tool).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        comparison.controller.setTemporaryFolder(temp.toStdString());
        // The tool's path is quoted because it contains a blank.
        comparison.controller.setDiffTool([&] { return "\"" + tool + "\""; });
        QVERIFY(comparison.run());
        comparison.tree->selectText("p");
        comparison.view->findChild<QPushButton*>("bWinMerge")->click();
        QTRY_VERIFY(QFile::exists(record));
        // The controller writes the two sides to 1.txt and 2.txt in the temporary folder, creating
        // the folder, and passes each path to the tool as a single argument despite the quote and
        // the blanks.
        QCOMPARE(readAll(record), "2\n" + temp + "/1.txt\n" + temp + "/2.txt\n");
        // The file holds the bytes given, then an "SP - p" header, then the pane's lines without
        // markup, each ended by CRLF.
        QCOMPARE(readAll(temp + "/1.txt"), QString("\xEF\xBB\xBFSP - p\r\ncreate procedure p \r\n @a "
                                                   "int,\r\n @b int\r\nAS\r\nselect a, b\r\n\r\n"));
        QVERIFY(readAll(temp + "/2.txt").endsWith("select a, c\r\n\r\n"));
        QVERIFY(comparison.errors().empty());
    }

    void diffToolUnsetOrMissingIsSaid() {
        Comparison comparison;
        comparison.controller.setTemporaryFolder(comparison.folder.filePath("temp").toStdString());
        QVERIFY(comparison.run());
        // A tool made only of blanks counts as unset. The notice names the "Diff tool" setting and
        // no temporary files are written.
        comparison.controller.setDiffTool([] { return QString("  "); });
        comparison.controller.openDiffTool();
        QVERIFY(QString::fromStdString(comparison.notices().back()).contains("\"Diff tool\""));
        QVERIFY(!QFile::exists(comparison.folder.filePath("temp/1.txt")));

        // A temporary folder that cannot be made: said, and no program starts.
        const QString blocked = comparison.folder.filePath("blocked");
        // A plain file stands where the temporary folder's parent must be, so the folder cannot be
        // created. Even "true", a runnable program, is never started, and exactly one error naming
        // the path is reported.
        writeFile(blocked, "a file, not a folder");
        comparison.controller.setTemporaryFolder((blocked + "/temp").toStdString());
        comparison.controller.setDiffTool([] { return QString("true"); });
        comparison.controller.openDiffTool();
        QCOMPARE(comparison.errors().size(), size_t(1));
        QVERIFY(QString::fromStdString(comparison.errors().front()).contains(blocked));

        comparison.controller.setTemporaryFolder(comparison.folder.filePath("temp").toStdString());
        const QString missing = comparison.folder.filePath("no such program");
        comparison.controller.setDiffTool([&] { return "\"" + missing + "\""; });
        comparison.controller.openDiffTool();
        // A program that does not exist adds a second error naming its path.
        QCOMPARE(comparison.errors().size(), size_t(2));
        QVERIFY(QString::fromStdString(comparison.errors().back()).contains(missing));
    }

    void copiesPutThePlainTextsOnTheClipboard() {
        Comparison comparison;
        QVERIFY(comparison.run());
        comparison.tree->selectText("p");
        QClipboard& clipboard = *QApplication::clipboard();

        // Copies the right side with its "SP - p" header and the closing empty line.
        comparison.view->findChild<QPushButton*>("bCopyText2")->click();
        QCOMPARE(
            clipboard.text(),
            QString("SP - p\r\ncreate procedure p \r\n @a int,\r\n @b int\r\nAS\r\nselect a, c\r\n\r\n"));

        ComparisonPane& left = *comparison.view->leftPane();
        left.setFocus();
        // Ctrl+C on the left pane copies its lines without a header, and the expected text has no
        // closing empty line.
        QTest::keyClick(&left, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard.text(),
                 QString("create procedure p \r\n @a int,\r\n @b int\r\nAS\r\nselect a, b\r\n"));

        QMenu* menu = comparison.view->paneMenu(&left);
        left.item(1)->setSelected(true);
        left.item(4)->setSelected(true);
        // Selected lines are copied in pane order, each followed by CRLF.
        menu->actions().at(0)->trigger();
        QCOMPARE(clipboard.text(), QString(" @a int,\r\nselect a, b\r\n"));
        // Blank selected lines give the whole pane; an empty pane gives "-".
        left.clearSelection();
        menu->actions().at(0)->trigger();
        QCOMPARE(clipboard.text(), left.plainText());
        // Selecting the category empties the panes, and copying then gives "-".
        comparison.tree->selectText("Tables");
        menu->actions().at(0)->trigger();
        QCOMPARE(clipboard.text(), QString("-"));

        // A right click selects the node under the pointer before the menu opens.
        QTreeView& tree = *comparison.tree->tree();
        const QRect view = tree.visualRect(comparison.tree->model()->indexOfText("vw_Open"));
        // The signal is emitted directly instead of sending a real right click. The tree must
        // select the node at that point before showing its menu.
        emit tree.customContextMenuRequested(view.center());
        QCOMPARE(comparison.tree->selectedText(), QString("vw_Open"));
        // Polled until the menu is visible. It is hidden after the copy so that it does not stay
        // open.
        QTRY_VERIFY(comparison.tree->menu()->isVisible());
        comparison.tree->menu()->actions().at(2)->trigger();
        comparison.tree->menu()->hide();
        QCOMPARE(clipboard.text(), QString("vw_Open"));
    }

    void missingOrBadFilesKeepTheLoadedComparison() {
        Comparison comparison;
        QVERIFY(comparison.run());
        comparison.tree->selectText("p");
        const QStringList before = treeTexts(*comparison.tree->tree());

        // A file that does not exist makes compare return false and clears the panes, but keeps
        // the loaded tree and reports no error.
        QVERIFY(!comparison.controller.compare(comparison.leftFile, comparison.folder.filePath("gone.sql"),
                                               false, ScriptDialect::SqlServer));
        QVERIFY(comparison.view->leftPane()->lines().empty());
        QCOMPARE(treeTexts(*comparison.tree->tree()), before);
        QVERIFY(comparison.errors().empty());

        const QString notDdl = comparison.folder.filePath("notes.txt");
        writeFile(notDdl, "just text\r\n");
        // A file that exists but is not DDL is reported as an error, unlike a missing one, and the
        // tree still stays unchanged.
        QVERIFY(!comparison.controller.compare(comparison.leftFile, notDdl, false, ScriptDialect::SqlServer));
        QCOMPARE(comparison.errors().size(), size_t(1));
        QVERIFY(QString::fromStdString(comparison.errors().front()).contains("is not a DDL file"));
        QCOMPARE(treeTexts(*comparison.tree->tree()), before);

        // "Compare" reads the files named last: the left one and the bad one.
        comparison.view->findChild<QPushButton*>("bCompare")->click();
        // A second error shows that "Compare" used the last files named, not the last files that
        // loaded.
        QCOMPARE(comparison.errors().size(), size_t(2));

        // Resetting empties every category and keeps all five category nodes.
        comparison.controller.resetObjects();
        QCOMPARE(treeTexts(*comparison.tree->tree()),
                 QStringList({"Tables: ", "Views: ", "Procedures: ", "Functions: ", "Triggers: "}));
    }

    void filterKeysMoveTheTreeSelection() {
        Comparison comparison;
        QVERIFY(comparison.run());
        QLineEdit& filter = *comparison.tree->filterEdit();
        filter.setFocus();
        // Down in the filter moves the tree selection from Archive to Customers, and the key is
        // not typed into the filter.
        QTest::keyClick(&filter, Qt::Key_Down);
        QCOMPARE(comparison.tree->selectedText(), QString("Customers"));
        QCOMPARE(comparison.view->objectNameEdit()->text(), QString("Customers"));
        QVERIFY(filter.text().isEmpty());
    }

    void panesScrollTogetherAndAlignEqually() {
        Comparison comparison;
        std::string longText;
        // 200 column lines make the pane scroll, and the right side has one extra line, so the two
        // sides differ.
        for (int i = 0; i < 200; ++i)
            longText += "Col" + std::to_string(i) + " int NULL\r\n";
        writeFile(comparison.leftFile, test::ddlBlock("Wide", "Table", longText));
        writeFile(comparison.rightFile, test::ddlBlock("Wide", "Table", longText + "Extra int NULL"));
        QVERIFY(comparison.run());
        // Polled because the scroll range only grows once the panes have been laid out.
        QTRY_VERIFY(comparison.view->leftPane()->verticalScrollBar()->maximum() > 50);
        comparison.view->leftPane()->verticalScrollBar()->setValue(50);
        // Scrolling the left pane moves the right pane to the same value.
        QCOMPARE(comparison.view->rightPane()->verticalScrollBar()->value(), 50);
        comparison.view->splitter()->setSizes({100, 700});
        comparison.view->reAlignPanelsEqually();
        const QList<int> sizes = comparison.view->splitter()->sizes();
        // Any skewed split is evened out to within one pixel, which allows for an odd total width.
        QVERIFY(std::abs(sizes[0] - sizes[1]) <= 1);
    }
};

// Creates the application and runs the slots. The moc include that follows is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ComparisonResultsTest)
#include "comparison_results_test.moc"
