// The export panel and "Open in Excel" in a real window, against a real result table; every file written is
// read back.

#include "table/client_table.h"
#include "table/export_readers.h"
#include "ui/export/export_panel.h"
#include "ui/export/open_in_excel.h"
#include "util/reporter.h"
#include "util/temp_folder.h"
#include "util/text_file.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <pugixml.hpp>

using namespace tessix;

namespace {

using Kind = RecordingReporter::Kind;

// Converts a standard string to a QString so the expected path can be compared with a Qt field's
// text.
QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Before each test, init builds a fresh settings folder, reporter, two-row result and window, and
// cleanup destroys them. The panel's callbacks are replaced by lambdas that only record which file
// it asked to show or which folder it asked to open, so each test can read the written file back
// without starting another program.
class ExportPanelTest : public QObject {
    Q_OBJECT

private:
    // The panel gets this folder as its settings path, and every export lands in its "exports"
    // subfolder.
    std::unique_ptr<test::TempFolder> m_settings;
    std::unique_ptr<RecordingReporter> m_reporter;
    std::unique_ptr<ClientTable> m_result;
    std::unique_ptr<QWidget> m_window;
    // The panel is a Qt child of m_window, so resetting m_window deletes it; it is never deleted
    // on its own.
    ExportPanel* m_panel = nullptr;
    // Setting this to false makes currentTable return nullptr, which is how a test gets the panel
    // to find no result.
    bool m_hasResult = true;
    // This is cleared before each export so exportOnPage can tell whether exactly one file was
    // shown.
    std::vector<std::string> m_shown;
    std::vector<std::string> m_openedFolders;

    // The folder field and every expected path are built from this same settings folder plus
    // "exports".
    std::string exportFolder() const { return (m_settings->path() / "exports").string(); }

    // Shows the page of this caption and presses "Export"; returns the one file shown afterwards.
    std::string exportOnPage(const QString& caption) {
        QTabWidget* pages = m_panel->pages();
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == caption)
                pages->setCurrentIndex(i);
        // QCOMPARE returns from the function it is in, and this helper returns a string, so the
        // check sits in a void lambda. A wrong page then records a failure but does not leave the
        // helper.
        [&] { QCOMPARE(pages->tabText(pages->currentIndex()), caption); }();
        m_shown.clear();
        QTest::mouseClick(m_panel->exportButton(), Qt::LeftButton);
        // An empty result means no file was shown, or more than one was. The SQLite page and every
        // refused export both give an empty result.
        return m_shown.size() == 1 ? m_shown[0] : std::string();
    }

private slots:
    void init() {
        m_settings = std::make_unique<test::TempFolder>();
        m_reporter = std::make_unique<RecordingReporter>();
        m_result = std::make_unique<ClientTable>(*m_reporter);
        // The first line declares the columns as name:type, separated by <td>. Row 1 puts quotes,
        // an ampersand and angle brackets through the escaping of each format. Row 2 leaves every
        // field empty; the SQLite check reads these back as "" for the name and "NULL" for the
        // datetime.
        m_result->loadFromSlHtmlTd({"id:int<td>name:nvarchar:20<td>when:datetime<td>temp_flag:bit",
                                    "1<td>O'Brien \"&\" <co><td>2010-02-09 13:01:43.012<td>1",
                                    "2<td><td><td>"});
        m_hasResult = true;
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 600);
        m_panel = new ExportPanel(m_settings->path().string(), *m_reporter, m_window.get());
        m_panel->currentTable = [this]() -> const Table* {
            return m_hasResult ? &m_result->table() : nullptr;
        };
        m_panel->updateTable = [] { return std::string("Customers"); };
        // Only two widths are given for the four columns; the XLSX test expects exactly two col
        // elements from them.
        m_panel->columnWidths = [] { return std::vector<int>{60, 200}; };
        m_panel->showFile = [this](const std::string& path) { m_shown.push_back(path); };
        m_panel->openFolder = [this](const std::string& folder) { m_openedFolders.push_back(folder); };
        m_panel->setProject("agent_example_com", "shop");
        m_window->show();
        // The focus and centring checks need the window on screen, and the calls before this could
        // already have recorded entries, so the recorders are cleared after the wait.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_shown.clear();
        m_openedFolders.clear();
    }

    // The window goes first so that the panel, which holds the reporter, is destroyed before the
    // reporter is; the settings folder goes last.
    void cleanup() {
        m_window.reset();
        m_result.reset();
        m_reporter.reset();
        m_settings.reset();
    }

    void opensCentredOnTheSqlitePageWithTheProjectsFileName() {
        QCOMPARE(m_panel->objectName(), QString("panelExportToMdb"));
        QVERIFY(!m_panel->isVisible());
        // The third page is selected before open so the test can show that open returns to the
        // first page.
        m_panel->pages()->setCurrentIndex(2);
        m_panel->open();
        QVERIFY(m_panel->isVisible());
        QCOMPARE(m_panel->caption(), QString("Export to SQLite"));
        QStringList captions;
        for (int i = 0; i < m_panel->pages()->count(); ++i)
            captions << m_panel->pages()->tabText(i);
        QCOMPARE(captions, (QStringList{"Export SQLite", "Export XML", "Export TSV", "Export XLSX"}));
        QCOMPARE(m_panel->pages()->currentIndex(), 0);
        QCOMPARE(m_panel->fileNameField(ExportFormat::Sqlite)->text(),
                 QString("agent_example_com_shop.sqlite"));
        QVERIFY(m_panel->fileNameField(ExportFormat::Sqlite)->isReadOnly());
        QCOMPARE(m_panel->folderField()->text(), qt(exportFolder()));
        QVERIFY(m_panel->folderField()->isReadOnly());
        // Focus moves through the event loop, so QTRY polls until the Export button holds it.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_panel->exportButton()));
        const QPoint centre = m_panel->geometry().center();
        // A QRect's centre is rounded, so one pixel of slack is allowed around 450,300 in the
        // 900x600 window.
        QVERIFY(std::abs(centre.x() - m_window->width() / 2) <= 1);
        QVERIFY(std::abs(centre.y() - m_window->height() / 2) <= 1);
        QTest::mouseClick(m_panel->closeButton(), Qt::LeftButton);
        QVERIFY(!m_panel->isVisible());
    }

    void sqlitePageAddsATableAndCloses() {
        m_panel->open();
        // A SQLite export shows no file, so the helper returns empty. It reports an Info message
        // and closes the panel.
        QCOMPARE(exportOnPage("Export SQLite"), std::string());
        QCOMPARE(m_reporter->texts(Kind::Info), std::vector<std::string>{"Exported to SQLite -> OK"});
        QVERIFY(!m_panel->isVisible());
        const std::string file = exportFolder() + "/agent_example_com_shop.sqlite";
        const test::SqlRows tables = test::sqliteRows(file, "select name from sqlite_master");
        QCOMPARE(tables.size(), size_t(1));
        // Only the suffix of the table name is checked, and it comes from the "Customers" name
        // that updateTable returns.
        QVERIFY(tables[0][0].ends_with("_Customers"));
        QCOMPARE(test::sqliteRows(file, "select * from \"" + tables[0][0] + "\" order by id"),
                 (test::SqlRows{{"1", "O'Brien \"&\" <co>", "2010-02-09 13:01:43.012"}, {"2", "", "NULL"}}));
    }

    void xmlPageAppendsTheExtensionAndShowsTheFile() {
        m_panel->open();
        m_panel->fileNameField(ExportFormat::Xml)->setText("customers");
        // The name is typed without an extension. The export writes customers.xml and also
        // rewrites the field to that name.
        const std::string file = exportOnPage("Export XML");
        QCOMPARE(m_panel->fileNameField(ExportFormat::Xml)->text(), QString("customers.xml"));
        QCOMPARE(file, exportFolder() + "/customers.xml");
        pugi::xml_document packet;
        QVERIFY(packet.load_file(file.c_str()));
        pugi::xpath_node_set rows = packet.select_nodes("/DATAPACKET/ROWDATA/ROW");
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(std::string(rows[0].node().attribute("name").value()), std::string("O'Brien \"&\" <co>"));
        // The bit value 1 is written as TRUE in the packet.
        QCOMPARE(std::string(rows[0].node().attribute("temp_flag").value()), std::string("TRUE"));
        QVERIFY(m_panel->isVisible());
        // Unlike the SQLite page, the XML page keeps the panel open and reports nothing.
        QVERIFY(m_reporter->messages().empty());
    }

    void tsvPageGivesASecondExportTheSuffix() {
        m_panel->open();
        // Both exports use the default name "export". The second is given the _00001 suffix rather
        // than overwriting the first, and the bytes of the two files are equal.
        const std::string first = exportOnPage("Export TSV");
        const std::string second = exportOnPage("Export TSV");
        QCOMPARE(first, exportFolder() + "/export.tsv");
        QCOMPARE(second, exportFolder() + "/export_00001.tsv");
        RecordingReporter readerReporter;
        ClientTable back(readerReporter);
        back.importFromTsvFileViaXml(second, false, kDateFormatAutomatic, "", false, -1, false);
        QCOMPARE(back.table().rowCount(), size_t(2));
        QCOMPARE(back.table().value(0, 1), Value(std::string("O'Brien \"&\" <co>")));
        // The datetime read back is compared with the source table's value, so it has to survive
        // the trip through TSV text.
        QCOMPARE(back.table().value(0, 2), m_result->table().value(0, 2));
        QCOMPARE(readFileBytes(first), readFileBytes(second));
    }

    void xlsxPageWritesAWorkbookWithTheGridsWidths() {
        m_panel->open();
        const std::string file = exportOnPage("Export XLSX");
        QCOMPARE(file, exportFolder() + "/export.xlsx");
        QVERIFY(test::zipIsIntact(file));
        pugi::xml_document sheet;
        // B2 is the name column of the first data row, because row 1 of the sheet holds the
        // headers.
        QVERIFY(sheet.load_string(test::zipEntry(file, "xl/worksheets/sheet1.xml").c_str()));
        QCOMPARE(std::string(sheet.select_node("//c[@r='B2']/is/t").node().text().get()),
                 std::string("O'Brien \"&\" <co>"));
        QCOMPARE(sheet.select_nodes("//cols/col").size(), size_t(2));
    }

    void refusalsShowTheirMessagesAndWriteNothing() {
        m_panel->open();
        // Each refusal gets its own message. A relative path that leaves the folder and a
        // drive-letter path both give the same text, and a missing result gives "no source data".
        // None of them creates the exports folder.
        m_panel->fileNameField(ExportFormat::Tsv)->setText("sub/../../x.tsv");
        QCOMPARE(exportOnPage("Export TSV"), std::string());
        m_panel->fileNameField(ExportFormat::Xlsx)->setText("c:\\book");
        QCOMPARE(exportOnPage("Export XLSX"), std::string());
        m_hasResult = false;
        QCOMPARE(exportOnPage("Export SQLite"), std::string());
        QCOMPARE(m_reporter->texts(Kind::Info),
                 (std::vector<std::string>{"Invalid characters in database name",
                                           "Invalid characters in database name", "no source data"}));
        QVERIFY(m_panel->isVisible());
        QVERIFY(!std::filesystem::exists(exportFolder()));
    }

    void openExportFolderCreatesAndOpensIt() {
        m_panel->open();
        QVERIFY(!std::filesystem::exists(exportFolder()));
        // Emitting the signal stands in for clicking the link. The panel creates the folder before
        // it passes the folder to openFolder.
        emit m_panel->openFolderLink()->linkActivated("folder");
        QVERIFY(std::filesystem::is_directory(exportFolder()));
        QCOMPARE(m_openedFolders, std::vector<std::string>{exportFolder()});
    }

    void openInExcelWritesAFreshWorkbookAndNamesItWhenItCannotBeOpened() {
        std::vector<std::string> opened;
        // The opener callback reports whether a program opened the workbook. Here it succeeds, so
        // no message is reported.
        const std::string first = openInExcel(&m_result->table(), m_settings->path().string(), {80},
                                              *m_reporter, [&](const std::string& path) {
                                                  opened.push_back(path);
                                                  return true;
                                              });
        QCOMPARE(opened, std::vector<std::string>{first});
        QVERIFY(test::zipIsIntact(first));
        QVERIFY(m_reporter->messages().empty());

        // The second call writes a workbook under a new name and leaves the first one on disk.
        // Because the opener returns false, an Error names the file and the settings folder, not
        // the exports subfolder.
        const std::string second = openInExcel(&m_result->table(), m_settings->path().string(), {},
                                               *m_reporter, [](const std::string&) { return false; });
        QVERIFY(second != first);
        QVERIFY(std::filesystem::exists(first));
        const std::filesystem::path path(second);
        QCOMPARE(m_reporter->texts(Kind::Error),
                 std::vector<std::string>{"No program opened the workbook " + path.filename().string() +
                                          ". It was saved in the folder " + m_settings->path().string()});

        // When there is no table, openInExcel returns an empty path and reports "no source data";
        // the opener argument is left at its default.
        QCOMPARE(openInExcel(nullptr, m_settings->path().string(), {}, *m_reporter), std::string());
        QCOMPARE(m_reporter->texts(Kind::Info), std::vector<std::string>{"no source data"});
    }
};

QTEST_MAIN(ExportPanelTest)
#include "export_panel_test.moc"
