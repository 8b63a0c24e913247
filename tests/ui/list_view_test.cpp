// The data-aware list view on screen: sorting by header clicks, the header's filter button and menu, the
// columns menu and the "Customize Columns" dialog, the columns file from one run to the next, a result
// without key field, and its page among the result views.

#include "table/client_table.h"
#include "table/table.h"
#include "ui/listview/customize_columns_dialog.h"
#include "ui/listview/data_list_view.h"
#include "ui/listview/list_view_model.h"
#include "ui/results/result_views.h"
#include "util/reporter.h"
#include "util/temp_folder.h"
#include "util/text_file.h"
#include "workspace/listview/data_list.h"

#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace tessix;

namespace {

// Rows: AutoRowId, name, n, at.
Table sampleResult() {
    // The four rows cover edge cases. Names are "b", an empty string, "A&B" and blank "  ". The n
    // values are 10, 9, 100 and 2, whose number order differs from their text order. Two dates are
    // NULL.
    Table table;
    table.open({{"AutoRowId", FieldKind::Integer},
                {"name", FieldKind::WideString},
                {"n", FieldKind::LargeInt},
                {"at", FieldKind::DateTime}});
    const DateValue day = encodeDateTime({2024, 3, 1}).value();
    // day + 0.5 is half a day after midnight, so row 0 holds noon of the same day as row 1.
    table.appendRow({std::int32_t(1), std::string("b"), std::int64_t(10), DateTimeCell{day + 0.5}});
    table.appendRow({std::int32_t(2), std::string(""), std::int64_t(9), DateTimeCell{day}});
    table.appendRow({std::int32_t(3), std::string("A&B"), std::int64_t(100), Value()});
    table.appendRow({std::int32_t(4), std::string("  "), std::int64_t(2), Value()});
    return table;
}

// Separators are written as "-", so a menu's whole layout compares as one string list.
QStringList actionTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QString("-") : action->text());
    return texts;
}

// Returns the first action whose text matches exactly, or nullptr. Menu texts carry '&' doubled,
// so callers ask for "A&&B".
QAction* actionNamed(const QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

// init gives each test a fresh settings folder, and newView gives it a fresh view. cleanup
// destroys the view before the folder. theColumnsComeBackAfterARestart reads the columns file
// right after resetting the view, so the file is written by then.
class ListViewTest : public QObject {
    Q_OBJECT

private:
    // The reporter outlives each test. Tests that count messages first take a baseline size.
    RecordingReporter m_reporter;
    std::unique_ptr<test::TempFolder> m_settings;
    std::unique_ptr<DataListView> m_view;

    // A fresh view named as the workbench names it, shown, with its columns file in the settings folder.
    DataListView& newView() {
        m_view = std::make_unique<DataListView>(m_reporter);
        // This object name decides the columns file name, columns_DBListView1.ini.
        m_view->setObjectName("DBListView1");
        m_view->resize(700, 300);
        m_view->show();
        // A view that is not exposed only warns. Later pointer-driven checks may then fail
        // instead.
        if (!QTest::qWaitForWindowExposed(m_view.get()))
            qWarning("the list view was not exposed");
        // From this call on, a fresh view already shows the columns saved under its name, before
        // any reload (see theColumnsComeBackAfterARestart).
        m_view->setColumnsFolder(m_settings->path());
        return *m_view;
    }
    QHeaderView* header() { return m_view->horizontalHeader(); }
    QString cell(int row, int column) { return m_view->model()->index(row, column).data().toString(); }
    QStringList columnTexts(int column) {
        QStringList texts;
        for (int row = 0; row < m_view->model()->rowCount(); ++row)
            texts << cell(row, column);
        return texts;
    }
    QStringList captions() {
        QStringList texts;
        for (int column = 0; column < m_view->model()->columnCount(); ++column)
            texts << m_view->model()->headerData(column, Qt::Horizontal).toString();
        return texts;
    }
    void clickHeader(int column) {
        // Clicks 10 px into the section at half the header's height, in header viewport
        // coordinates.
        const QPoint at(header()->sectionViewportPosition(column) + 10, header()->height() / 2);
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, at);
    }
    // Moves the pointer over a column's header; its filter button appears there.
    void hoverHeader(int column) {
        // A move to where the pointer already is would be no move at all.
        QTest::mouseMove(m_view->viewport(), QPoint(5, 5));
        // 5 px in from the section's left edge keeps the pointer away from the filter button at
        // the right end.
        const QPoint at(header()->sectionViewportPosition(column) + 5, header()->height() / 2);
        QTest::mouseMove(header()->viewport(), at);
        QTRY_VERIFY(m_view->filterButton()->isVisible());
    }
    QMenu* openFilterMenu(int column) {
        // Any menu still open from an earlier call is closed first. If the click does not open the
        // menu, this only warns.
        m_view->filterMenu()->close();
        hoverHeader(column);
        m_view->filterButton()->click();
        QMenu* menu = m_view->filterMenu();
        if (!menu->isVisible())
            qWarning("the filter menu did not open");
        return menu;
    }

private slots:
    void init() {
        m_settings = std::make_unique<test::TempFolder>();
        m_reporter.messages();
    }
    void cleanup() {
        m_view.reset();
        m_settings.reset();
    }

    void aResultFillsTheListWithItsColumns() {
        DataListView& view = newView();
        view.reload(sampleResult(), "AutoRowId");
        QCOMPARE(captions(), QStringList({"AutoRowId", "name", "n", "at"}));
        QCOMPARE(columnTexts(1), QStringList({"b", "", "A&B", "  "}));
        // Default widths follow the field kind: 200 for the wide string, 120 for the date-time and
        // 64 for the large int.
        QCOMPARE(header()->sectionSize(1), 200);
        QCOMPARE(header()->sectionSize(3), 120);
        QCOMPARE(header()->sectionSize(2), 64);
        QCOMPARE(view.model()->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
                 int(Qt::AlignRight));
        QCOMPARE(view.model()->index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft,
                 int(Qt::AlignLeft));
        // kKeyRole gives the row's key field value: row 2 holds AutoRowId 3.
        QCOMPARE(view.model()->index(2, 0).data(ListViewModel::kKeyRole).toLongLong(), 3);
        // Date-times in the user's format; NULL as nothing.
        const QLocale locale;
        QCOMPARE(cell(1, 3), locale.toString(QDate(2024, 3, 1), QLocale::ShortFormat));
        // Row 0's time follows its date after a space. Only "12" is checked, which holds for noon
        // in both 12- and 24-hour formats.
        QVERIFY2(cell(0, 3).startsWith(locale.toString(QDate(2024, 3, 1), QLocale::ShortFormat) + ' ') &&
                     cell(0, 3).contains("12"),
                 qPrintable(cell(0, 3)));
        QCOMPARE(cell(2, 3), QString());
        QVERIFY(m_reporter.messages().empty());

        // A closed table (no result) leaves the list empty.
        view.reload(Table(), "AutoRowId");
        QCOMPARE(view.model()->rowCount(), 0);
        QVERIFY(m_reporter.messages().empty());
    }

    void headerClicksSortAndMarkTheColumn() {
        DataListView& view = newView();
        view.reload(sampleResult(), "AutoRowId");
        view.setDescendingColumns("at");
        QSignalSpy sorted(&view, &DataListView::sortChanged);
        // "n" sorts by number (2, 9, 10, 100), not by text, which would give 10, 100, 2, 9.
        clickHeader(2);
        QCOMPARE(columnTexts(2), QStringList({"2", "9", "10", "100"}));
        QCOMPARE(sorted.count(), 1);
        // Only the sorted column's header carries a decoration.
        QVERIFY(!view.model()->headerData(2, Qt::Horizontal, Qt::DecorationRole).isNull());
        QVERIFY(view.model()->headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull());
        // Each further click on the same header flips the direction.
        clickHeader(2);
        QCOMPARE(columnTexts(2), QStringList({"100", "10", "9", "2"}));
        clickHeader(2);
        QCOMPARE(columnTexts(2), QStringList({"2", "9", "10", "100"}));
        clickHeader(1);
        // Text order puts "" before "  " before "A&B" before "b". Sorting by another column
        // removes the mark from "n".
        QCOMPARE(columnTexts(1), QStringList({"", "  ", "A&B", "b"}));
        QVERIFY(view.model()->headerData(2, Qt::Horizontal, Qt::DecorationRole).isNull());
        // A column of the descending list starts descending; its widths survive the sort.
        header()->resizeSection(3, 150);
        // "at" is in the descending list, so its first click sorts descending. Row 1 (noon) comes
        // before row 2 (midnight), and the NULL rows 4 and 3 follow in their name-sort order.
        clickHeader(3);
        // Rows of equal date (none) keep the order of the sort before.
        QCOMPARE(columnTexts(0), QStringList({"1", "2", "4", "3"}));
        QCOMPARE(header()->sectionSize(3), 150);
        // Five sort changes: three on "n", one on "name" and one on "at".
        QCOMPARE(sorted.count(), 5);
    }

    void theFilterButtonSitsAtTheRightEndOfTheHoveredHeader() {
        DataListView& view = newView();
        view.reload(sampleResult(), "AutoRowId");
        hoverHeader(1);
        QToolButton* button = view.filterButton();
        QCOMPARE(button->size(), QSize(15, 13));
        // The button is 15 px wide and sits 3 px in from the hovered section's right edge. With
        // section 2 resized to 100, x = section start + 100 - 15 - 3 = start + 82.
        QCOMPARE(button->x(), header()->sectionViewportPosition(1) + header()->sectionSize(1) - 15 - 3);
        hoverHeader(2);
        QCOMPARE(button->x(), header()->sectionViewportPosition(2) + header()->sectionSize(2) - 15 - 3);
        // A resize moves it along; leaving the list hides it.
        header()->resizeSection(2, 100);
        QCOMPARE(button->x(), header()->sectionViewportPosition(2) + 100 - 15 - 3);
        // While the pointer stays on the header the button stays; once it is gone the check hides it.
        QCursor::setPos(
            header()->viewport()->mapToGlobal(QPoint(header()->sectionViewportPosition(2) + 5, 3)));
        // Half a second with the pointer still on the header must not hide the button.
        QTest::qWait(500);
        QVERIFY(button->isVisible());
        QCursor::setPos(view.mapToGlobal(QPoint(20, header()->height() + 40)));
        // The pointer is moved without any mouse event, so the button has to disappear within a
        // second from a timed check alone.
        QTRY_VERIFY_WITH_TIMEOUT(button->isHidden(), 1000);
        hoverHeader(2);
        QEvent leave(QEvent::Leave);
        // A Leave event sent to the view hides the button at once, without waiting.
        QApplication::sendEvent(&view, &leave);
        QVERIFY(button->isHidden());
    }

    void theFilterMenuShowsRowsOfOneValueInTableOrder() {
        DataListView& view = newView();
        view.reload(sampleResult(), "AutoRowId");
        clickHeader(2);
        clickHeader(2);
        QMenu* menu = openFilterMenu(1);
        // The two clicks sort "n" descending. The menu lists values in ascending text order, not
        // in the rows' current order. Both "" and "  " fall under "<empty>", and '&' is doubled.
        QCOMPARE(actionTexts(menu), QStringList({"<empty>", "A&&B", "b", "-", "Clear filter"}));
        actionNamed(menu, "<empty>")->trigger();
        // "<empty>" keeps rows 2 and 4, still in descending n order (9, then 2).
        QCOMPARE(columnTexts(0), QStringList({"2", "4"}));

        menu = openFilterMenu(1);
        actionNamed(menu, "A&&B")->trigger();
        QCOMPARE(columnTexts(1), QStringList({"A&B"}));

        menu = openFilterMenu(1);
        actionNamed(menu, "Clear filter")->trigger();
        // Clearing brings back all four rows in table order, not the earlier descending n order.
        QCOMPARE(columnTexts(0), QStringList({"1", "2", "3", "4"}));
    }

    void aColumnOfManyValuesOffersTheFirst21() {
        Table table;
        table.open({{"AutoRowId", FieldKind::Integer}, {"code", FieldKind::WideString}});
        // Rows are added from 30 down to 1. Codes below 10 get a zero ("c01".."c09"), so text
        // order matches number order.
        for (int i = 30; i >= 1; --i)
            table.appendRow({std::int32_t(i), std::string(i < 10 ? "c0" : "c") + std::to_string(i)});
        DataListView& view = newView();
        view.reload(table, "AutoRowId");
        QMenu* menu = openFilterMenu(1);
        const QStringList texts = actionTexts(menu);
        // The menu holds the 21 smallest values, c01 to c21, plus the separator and "Clear
        // filter": 23 entries.
        QCOMPARE(texts.size(), 23);
        QCOMPARE(texts.first(), QString("c01"));
        QCOMPARE(texts.at(20), QString("c21"));
        QCOMPARE(texts.mid(21), QStringList({"-", "Clear filter"}));
        menu->close();
    }

    void theColumnsMenuHidesShowsAndResetsColumns() {
        DataListView& view = newView();
        view.reload(sampleResult(), "AutoRowId");
        view.showColumnsMenu(view.mapToGlobal(QPoint(10, 5)));
        QMenu* menu = view.columnsMenu();
        QVERIFY(menu->isVisible());
        QCOMPARE(actionTexts(menu),
                 QStringList({"AutoRowId", "name", "n", "at", "-", "Reset columns", "Customize columns"}));
        QVERIFY(actionNamed(menu, "name")->isChecked());
        actionNamed(menu, "name")->trigger();
        // Unchecking "name" removes its column from the model.
        QCOMPARE(captions(), QStringList({"AutoRowId", "n", "at"}));

        view.showColumnsMenu(view.mapToGlobal(QPoint(10, 5)));
        QVERIFY(!actionNamed(menu, "name")->isChecked());
        actionNamed(menu, "name")->trigger();
        // Checking it again appends the column at the end with kDefaultWidth, not at its former
        // place with its width of 200. Its data follows the column.
        QCOMPARE(captions(), QStringList({"AutoRowId", "n", "at", "name"}));
        QCOMPARE(header()->sectionSize(3), ListColumn::kDefaultWidth);
        QCOMPARE(cell(0, 3), QString("b"));

        view.showColumnsMenu(view.mapToGlobal(QPoint(10, 5)));
        // "Reset columns" restores the result's own order and widths.
        actionNamed(menu, "Reset columns")->trigger();
        QCOMPARE(captions(), QStringList({"AutoRowId", "name", "n", "at"}));
        QCOMPARE(header()->sectionSize(1), 200);
    }

    void aDraggedColumnKeepsItsPlace() {
        DataListView& view = newView();
        view.reload(sampleResult(), "AutoRowId");
        header()->resizeSection(1, 140);
        // Moving a section is turned back into model order: each visual index ends equal to its
        // logical index. The width of 140 and the data move with the column.
        header()->moveSection(1, 3);
        QTRY_COMPARE(captions(), QStringList({"AutoRowId", "n", "at", "name"}));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(header()->visualIndex(i), i);
        QCOMPARE(header()->sectionSize(3), 140);
        QCOMPARE(cell(0, 3), QString("b"));
    }

    void customizeColumnsRebuildsTheColumnsOnOkOnly_data() {
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void customizeColumnsRebuildsTheColumnsOnOkOnly() {
        QFETCH(bool, accept);
        DataListView& view = newView();
        view.reload(sampleResult(), "AutoRowId");
        view.showColumnsMenu(view.mapToGlobal(QPoint(10, 5)));
        actionNamed(view.columnsMenu(), "name")->trigger();
        header()->resizeSection(2, 90); // "at"
        bool seen = false;
        // The dialog is modal, so its checks run from a zero timer that fires inside the dialog's
        // event loop. "seen" proves the lambda ran.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<CustomizeColumnsDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            seen = true;
            QCOMPARE(dialog->windowTitle(), QString("Customize Columns"));
            QListWidget* shown = dialog->shownList();
            QListWidget* available = dialog->availableList();
            QCOMPARE(available->count(), 1);
            QCOMPARE(available->item(0)->text(), QString("name"));
            auto button = [dialog](const QString& text) {
                for (QPushButton* b : dialog->findChildren<QPushButton*>())
                    if (b->text() == text)
                        return b;
                return static_cast<QPushButton*>(nullptr);
            };
            // Starting from shown AutoRowId, n, at: add appends name. Moving up twice gives
            // AutoRowId, name, n, at. Removing row 0 gives name, n, at, with AutoRowId back in
            // available. Moving n down gives name, at, n.
            available->setCurrentRow(0);
            button("add >>")->click();
            QCOMPARE(shown->currentItem()->text(), QString("name"));
            button("move up")->click();
            button("move up")->click();
            shown->setCurrentRow(0);
            button("<< remove")->click();
            QCOMPARE(available->count(), 1);
            shown->setCurrentRow(1);
            button("move down")->click();
            button(accept ? "OK" : "Cancel")->click();
        });
        view.showColumnsMenu(view.mapToGlobal(QPoint(10, 5)));
        actionNamed(view.columnsMenu(), "Customize columns")->trigger();
        QVERIFY(seen);
        if (!accept) {
            // Cancel leaves the columns exactly as they were before the dialog opened.
            QCOMPARE(captions(), QStringList({"AutoRowId", "n", "at"}));
            return;
        }
        QCOMPARE(captions(), QStringList({"name", "at", "n"}));
        // "at" keeps its width of 90 and "n" keeps 64. "name" comes back at kDefaultWidth, and "n"
        // stays right-aligned.
        QCOMPARE(header()->sectionSize(1), 90);
        QCOMPARE(header()->sectionSize(2), 64);
        QCOMPARE(header()->sectionSize(0), ListColumn::kDefaultWidth);
        QCOMPARE(cell(0, 0), QString("b"));
        QCOMPARE(view.model()->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
                 int(Qt::AlignRight));
    }

    void theColumnsComeBackAfterARestart() {
        newView().reload(sampleResult(), "AutoRowId");
        header()->resizeSection(1, 133);
        header()->moveSection(1, 3);
        QTRY_COMPARE(captions(), QStringList({"AutoRowId", "n", "at", "name"}));
        const std::filesystem::path file = m_view->columnsFile();
        QCOMPARE(QString::fromStdString(file.filename().string()), QString("columns_DBListView1.ini"));
        QCOMPARE(file.parent_path(), m_settings->path());
        m_view.reset();
        // The file holds three leading bytes, then one CRLF-ended line per column in display
        // order: caption, width and alignment.
        QCOMPARE(readFileBytes(file),
                 std::string("\xEF\xBB\xBF"
                             "AutoRowId,64,Right\r\nn,64,Right\r\nat,120,Left\r\nname,133,Left\r\n"));

        DataListView& again = newView();
        QCOMPARE(captions(), QStringList({"AutoRowId", "n", "at", "name"}));
        QCOMPARE(header()->sectionSize(3), 133);
        // Without a result, the model gives no right alignment for index(0, 0), yet the column
        // read from the file still keeps Right.
        QCOMPARE(again.model()->index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, 0);
        QCOMPARE(again.list().columns()[1].rightAligned, true);
        // A new result builds its own columns.
        again.reload(sampleResult(), "AutoRowId");
        // Reloading a result drops the saved layout for the result's own columns.
        QCOMPARE(captions(), QStringList({"AutoRowId", "name", "n", "at"}));
    }

    void aColumnsFileThatCannotBeReadOrWrittenIsNoCrash() {
        // A directory under the file's name makes both reading and writing the columns file fail.
        std::filesystem::create_directory(m_settings->path() / "columns_DBListView1.ini");
        newView().reload(sampleResult(), "AutoRowId");
        const std::vector<std::string> errors = m_reporter.texts(RecordingReporter::Kind::Error);
        QVERIFY(!errors.empty());
        QVERIFY2(errors.back().find("columns_DBListView1.ini") != std::string::npos, errors.back().c_str());
        // The view reports an error naming the file and still shows all four rows. On destruction
        // it leaves the directory untouched.
        QCOMPARE(m_view->model()->rowCount(), 4);
        m_view.reset();
        QVERIFY(std::filesystem::is_directory(m_settings->path() / "columns_DBListView1.ini"));
    }

    void aResultWithoutTheKeyFieldSaysSoAndShowsBlankRows() {
        Table table;
        table.open({{"id", FieldKind::Integer}, {"name", FieldKind::WideString}});
        table.appendRow({std::int32_t(1), std::string("Ann")});
        table.appendRow({std::int32_t(2), std::string("Bob")});
        DataListView& view = newView();
        // The baseline is needed because the shared reporter may already hold messages.
        const size_t before = m_reporter.messages().size();
        view.reload(table, "AutoRowId");
        const auto messages = m_reporter.messages();
        QCOMPARE(messages.size(), before + 1);
        QCOMPARE(QString::fromStdString(messages.back().text), QString("primary key not found: AutoRowId"));
        QCOMPARE(captions(), QStringList({"id", "name"}));
        QCOMPARE(view.model()->rowCount(), 2);
        // Without the key field, the rows are still counted but their cells show blank, and the
        // key role is null.
        QCOMPARE(columnTexts(1), QStringList({"", ""}));
        QVERIFY(view.model()->index(0, 0).data(ListViewModel::kKeyRole).isNull());
    }

    void theResultViewsShowTheListAfterTheGrid() {
        ResultViews views(m_reporter);
        views.setSettingsFolder(m_settings->path());
        QCOMPARE(views.tabText(1), QString("List View"));
        QCOMPARE(views.widget(1)->objectName(), QString("tsBrowseListView"));
        DataListView* list = views.listView();
        QCOMPARE(list->objectName(), QString("DBListView1"));
        // The list view lives on tab 1, after the grid, inside the tsBrowseListView page.
        QCOMPARE(list->parentWidget(), views.widget(1));
        // The client table the grid shows, holding the sample result.
        struct SampleClientTable : ClientTable {
            explicit SampleClientTable(Reporter& reporter) : ClientTable(reporter) {
                // The subclass fills the inherited m_table directly, so showResult gets the sample
                // rows through a ClientTable.
                m_table = sampleResult();
            }
        } shown(m_reporter);
        views.showResult(shown, {}, "select 1");
        QCOMPARE(list->model()->rowCount(), 4);
        QCOMPARE(list->model()->columnCount(), 4);
        views.setHistoryFile({});
        // Passing an empty history file empties the list.
        QCOMPARE(list->model()->rowCount(), 0);
    }
};

QTEST_MAIN(ListViewTest)
#include "list_view_test.moc"
