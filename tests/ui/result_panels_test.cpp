// The "TSV -> Insert/Update" and "Edit field" panels over a real result table, offscreen.

#include "project/settings_folder.h"
#include "table/tsv_export.h"
#include "ui/query/sql_editor.h"
#include "ui/results/batch_edit_panel.h"
#include "ui/results/edit_field_panel.h"
#include "util/reporter.h"
#include "util/temp_folder.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>
#include <filesystem>
#include <memory>

using namespace tessix;

namespace {

// Drives BatchEditPanel and EditFieldPanel inside a shown top-level window, rebuilt in init for
// every test with a fresh settings folder, a two-row Customers table and a recording reporter. The
// batch panel reads the result table, the update table name, a primary-key lookup and the SQL
// dialect through callbacks over the test's fields, so each test steers it by changing those
// fields before calling open or generateSql. Edit-field tests show the panel through showField and
// then send keys to its editor, counting any key that reaches the window's own shortcuts.
constexpr int kInputPage = 0;
// Tab indexes of the batch panel's page widget, as the tab texts checked in
// batchPanelOpensOverTheResult confirm.
constexpr int kOutputPage = 1;

// Two rows, Id 7 Ann and Id 8 Bob, against which the expected SQL in generateSqlFromEditedInput is
// written.
Table customers() {
    Table table;
    table.open({{"Id", FieldKind::Integer}, {"Name", FieldKind::WideString, 50}});
    table.appendRow({std::int32_t(7), std::string("Ann")});
    table.appendRow({std::int32_t(8), std::string("Bob")});
    return table;
}

} // namespace

class ResultPanelsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Each test gets its own settings folder; the batch panel's TSV file is expected under its
        // temp subfolder.
        m_settings = std::make_unique<test::TempFolder>();
        setSettingsFolderOverride(m_settings->path().string());
        m_reporter = std::make_unique<RecordingReporter>();
        m_table = customers();
        m_hasResult = true;
        m_updateTable = "Customers";
        m_dialect = SqlDialect::SqlServer;
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 800);
        // The four callbacks read the test's fields at call time: the result is null while
        // m_hasResult is false, and the key lookup answers Id only for Customers and an empty name
        // for any other table.
        m_batch = new BatchEditPanel({[this] { return m_hasResult ? &m_table : nullptr; },
                                      [this] { return m_updateTable; },
                                      [](const std::string& table) {
                                          return table == "Customers" ? std::string("Id") : std::string();
                                      },
                                      [this] { return m_dialect; }},
                                     *m_reporter, m_window.get());
        m_field = new EditFieldPanel(m_window.get());
        // The window binds the box's keys too, as the main window does; the box must keep them.
        m_windowShortcuts = 0;
        for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_Return),
                                        QKeySequence(QKeySequence::SelectAll)}) {
            auto* action = new QAction(m_window.get());
            action->setShortcut(key);
            m_window->addAction(action);
            // Each trigger counts here; the key tests expect the count to stay 0.
            connect(action, &QAction::triggered, this, [this] { ++m_windowShortcuts; });
        }
        m_window->show();
        // Key clicks and focus checks need the window really shown, so init fails the test if
        // exposure times out.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() {
        // The window goes first so the panels, its children, are gone before the settings override
        // is cleared and the folder removed.
        m_window.reset();
        setSettingsFolderOverride("");
        m_settings.reset();
    }

    void batchPanelOpensOverTheResult() {
        // Starting on the output page lets the check below prove that open switches back to the
        // input page.
        m_batch->pages()->setCurrentIndex(kOutputPage);
        m_batch->open();
        QVERIFY(m_batch->isVisible());
        // The panel takes 80% of the 1000x800 window and centres in it: (1000-800)/2 = 100 and
        // (800-640)/2 = 80.
        QCOMPARE(m_batch->size(), QSize(800, 640));
        QCOMPARE(m_batch->pos(), QPoint(100, 80));
        QCOMPARE(m_batch->pages()->currentIndex(), kInputPage);
        QCOMPARE(m_batch->pages()->tabText(kInputPage), QString("Input tsv"));
        QCOMPARE(m_batch->pages()->tabText(kOutputPage), QString("Output sql"));
        QVERIFY(m_batch->insertBox()->isChecked() && m_batch->updateBox()->isChecked());
        // The input page holds the same text tsvExportText builds from the result.
        QCOMPARE(m_batch->inputEditor()->pageText(), tsvExportText(m_table));
        const std::filesystem::path file(m_batch->tsvFile());
        QCOMPARE(file.parent_path(), m_settings->path() / "temp");
        QVERIFY(std::filesystem::exists(file));

        // Moved and opened again: where the user put it, with the result as it is now.
        m_batch->move(10, 10);
        // Changing a cell before reopening shows the text is rebuilt from the current table, not
        // kept from the first open.
        m_table.setValue(0, 1, std::string("Zoe"));
        m_batch->open();
        QCOMPARE(m_batch->pos(), QPoint(10, 10));
        QCOMPARE(m_batch->inputEditor()->pageText(), tsvExportText(m_table));
    }

    void batchPanelNeedsAResult() {
        m_hasResult = false;
        m_batch->open();
        // Without a result the panel stays hidden and its editor stays empty.
        QVERIFY(!m_batch->isVisible());
        QVERIFY(m_batch->inputEditor()->text().isEmpty());
    }

    void generateSqlFromEditedInput() {
        m_batch->open();
        QString input = m_batch->inputEditor()->text();
        // O'Brien checks quote doubling; the added line "9" has one value for two fields, so it is
        // reported and yields no statement.
        input.replace("Bob", "O'Brien");
        input += "9\r\n";
        m_batch->inputEditor()->setText(input);
        // With Insert off only updates are generated; on SQL Server each literal gets the N
        // prefix, the key included, and the key column comes from the lookup callback.
        m_batch->insertBox()->setChecked(false);
        m_batch->generateSqlButton()->click();
        QCOMPARE(m_batch->pages()->currentIndex(), kOutputPage);
        QCOMPARE(m_batch->outputEditor()->pageText(),
                 std::string("update Customers set \r\n  Name = N'Ann'\r\n  where Id=N'7'\r\n"
                             "update Customers set \r\n  Name = N'O''Brien'\r\n  where Id=N'8'"));
        QCOMPARE(m_reporter->texts(RecordingReporter::Kind::Info),
                 std::vector<std::string>{"number of values <> number of fields in line: 9"});
    }

    void generateSqlOnSqlite() {
        // With the update table cleared, the first input line, Customers, names the table; on
        // SQLite the literals lose the N prefix and the insert is guarded by a not-exists test on
        // the key.
        m_dialect = SqlDialect::Sqlite;
        m_batch->inputEditor()->setText("Customers\nId\tName\n1\tO'Brien\n");
        m_batch->updateBox()->setChecked(false);
        m_updateTable.clear();
        m_batch->generateSql();
        QCOMPARE(m_batch->outputEditor()->pageText(),
                 std::string("insert into Customers (Id, Name) \r\n  select '1', 'O''Brien'\r\n"
                             "  where not exists (select * from Customers where Id='1')"));
    }

    void generateSqlMessages() {
        m_batch->outputEditor()->setText("earlier output");
        m_batch->inputEditor()->setText("Id\tName\n1\ta\n");
        // A blank table name and no table line in the input: reported, the earlier output left as
        // it was and the input page kept.
        m_updateTable = " ";
        m_batch->generateSql();
        QCOMPARE(m_batch->outputEditor()->text(), QString("earlier output"));
        QCOMPARE(m_batch->pages()->currentIndex(), kInputPage);

        // A key the input does not hold still replaces the output, with nothing.
        m_updateTable = "Customers";
        m_batch->inputEditor()->setText("Code\tName\n1\ta\n");
        m_batch->generateSql();
        QCOMPARE(m_batch->outputEditor()->text(), QString());
        // Unlike the missing table, a missing key still moves to the output page.
        QCOMPARE(m_batch->pages()->currentIndex(), kOutputPage);
        QCOMPARE(
            m_reporter->texts(RecordingReporter::Kind::Info),
            (std::vector<std::string>{"import table not specified (input first line or table update editbox)",
                                      "Could not find primary key Id, in input fields"}));

        // Blank input: nothing at all.
        m_batch->inputEditor()->setText(" \r\n\r\n");
        m_batch->generateSql();
        // Still only the two earlier messages: blank input adds none.
        QCOMPARE(m_reporter->messages().size(), std::size_t(2));
    }

    void generateSqlRefusesAMarkerName() {
        // A field name holding "--" is refused with one error and no switch to the output page.
        m_batch->inputEditor()->setText("Id\tName--new command\n1\ta\n");
        m_batch->generateSql();
        QCOMPARE(m_reporter->texts(RecordingReporter::Kind::Error).size(), std::size_t(1));
        QCOMPARE(m_batch->pages()->currentIndex(), kInputPage);
    }

    void generateTsvFailureIsReported() {
        // A plain file named temp sits where the TSV file's folder goes, so open reports one error
        // and leaves the editor's earlier text.
        m_settings->write("temp", "a file where the folder belongs");
        m_batch->inputEditor()->setText("kept");
        m_batch->open();
        QCOMPARE(m_reporter->texts(RecordingReporter::Kind::Error).size(), std::size_t(1));
        QCOMPARE(m_batch->inputEditor()->text(), QString("kept"));
    }

    void captionButtonHidesTheBatchPanel() {
        m_batch->open();
        // The caption's close button is found by its object name.
        m_batch->findChild<QToolButton*>("panelBatchEditTSVClose")->click();
        QVERIFY(!m_batch->isVisible());
    }

    void ctrlEnterUpdatesAndHides() {
        QFETCH(QString, text);
        QFETCH(bool, isNull);
        QSignalSpy update(m_field, &EditFieldPanel::updateTextRequested);
        // Ctrl+Enter emits updateTextRequested with the text and a null flag, then hides; the text
        // <NULL> sets the flag while empty text does not.
        m_field->setText(text);
        showField();
        QTest::keyClick(m_field->editor(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(update.size(), 1);
        QCOMPARE(update[0][0].toString(), text);
        QCOMPARE(update[0][1].toBool(), isNull);
        QVERIFY(!m_field->isVisible());
        // 0 shows the editor consumed the key before the window's action with the same shortcut
        // could fire.
        QCOMPARE(m_windowShortcuts, 0);
    }
    void ctrlEnterUpdatesAndHides_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNull");
        QTest::newRow("null marker") << "<NULL>" << true;
        QTest::newRow("empty text") << "" << false;
        QTest::newRow("line ends kept") << "a\r\nb\nc" << false;
    }

    void escapeHides() {
        QSignalSpy update(m_field, &EditFieldPanel::updateTextRequested);
        showField();
        QTest::keyClick(m_field->editor(), Qt::Key_Escape);
        QVERIFY(!m_field->isVisible());
        QCOMPARE(update.size(), 0);
        QCOMPARE(m_windowShortcuts, 0);
    }

    void ctrlASelectsAll() {
        m_field->setText("one\ntwo");
        showField();
        QTest::keyClick(m_field->editor(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(m_field->editor()->selectedText(), QString("one\ntwo"));
        QCOMPARE(m_windowShortcuts, 0);
    }

    void typedLinesEndLikeTheValue() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        m_field->setText(text);
        showField();
        m_field->editor()->setCursorPosition(1, 1);
        QTest::keyClick(m_field->editor(), Qt::Key_Return);
        QCOMPARE(m_field->text(), expected);
    }
    void typedLinesEndLikeTheValue_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("CR LF") << "a\r\nb"
                               << "a\r\nb\r\n";
        QTest::newRow("LF") << "a\nb"
                            << "a\nb\n";
    }

    void formatXmlAndUpdateButtons() {
        QSignalSpy update(m_field, &EditFieldPanel::updateTextRequested);
        m_field->setText("<a><b>x</b></a>");
        showField();
        m_field->formatXmlButton()->click();
        // The expected text breaks with CR LF before every tag after the first, leaving x on the
        // line of <b>.
        QCOMPARE(m_field->text(), QString("<a>\r\n<b>x\r\n</b>\r\n</a>"));
        // Unlike Ctrl+Enter, the Update button emits the request but leaves the panel open.
        m_field->updateButton()->click();
        QCOMPARE(update.size(), 1);
        QCOMPARE(update[0][0].toString(), QString("<a>\r\n<b>x\r\n</b>\r\n</a>"));
        QVERIFY(m_field->isVisible());
        QCOMPARE(m_field->caption(), QString("Edit field"));
    }

private:
    void showField() {
        m_field->showAndFocus();
        // The window must be active for the editor to get focus; QTRY_VERIFY retries because focus
        // arrives through the event loop.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QVERIFY(m_field->isVisible());
        QTRY_VERIFY(m_field->editor()->hasFocus());
    }

    std::unique_ptr<test::TempFolder> m_settings;
    std::unique_ptr<RecordingReporter> m_reporter;
    Table m_table;
    bool m_hasResult = true;
    std::string m_updateTable;
    SqlDialect m_dialect = SqlDialect::SqlServer;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as their Qt parent and destroyed with it in cleanup.
    BatchEditPanel* m_batch = nullptr;
    EditFieldPanel* m_field = nullptr;
    int m_windowShortcuts = 0;
};

QTEST_MAIN(ResultPanelsTest)
#include "result_panels_test.moc"
