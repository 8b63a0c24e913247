// The rules of the SQL history, the remembered column widths and the statement checks.

#include "ui/results/column_widths.h"
#include "ui/results/reply_browser.h"
#include "ui/results/sql_execution.h"
#include "ui/results/sql_history.h"
#include "util/reporter.h"
#include "util/temp_folder.h"
#include "util/text_file.h"

#include <QTest>

using namespace tessix;

// Checks the rules behind the results views without any widget: the history's one-line form and
// repeat handling, the HTML colour fix, the cancel notice, the row-count text, the statement
// checks and the column-width memory. Each slot builds its own objects, so the slots share no
// state; the history test writes its log into a temporary folder.
class ResultsRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Each line break, CR LF or LF, becomes "#", runs of breaks collapse into one and trailing
    // breaks vanish; a statement of only breaks gives an empty string.
    void oneLineForm_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("line breaks") << "select 1\r\nfrom t\nwhere x"
                                     << "select 1#from t#where x";
        QTest::newRow("blank lines collapse") << "a\r\n\r\n\r\nb"
                                              << "a#b";
        QTest::newRow("trailing breaks go") << "a\r\n\r\n"
                                            << "a";
        QTest::newRow("only breaks") << "\r\n\n"
                                     << "";
    }
    void oneLineForm() {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(SqlHistory::oneLineForm(statement.toStdString())), expected);
    }

    void bareHexColoursGetTheirHash_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("header row") << "<table><tr bgcolor=aaaaff><td>a"
                                    << "<table><tr bgcolor=#aaaaff><td>a";
        QTest::newRow("quoted, upper case, short") << "<TD BGCOLOR=\"AbC\"><font color='123456'>"
                                                   << "<TD BGCOLOR=\"#AbC\"><font color='#123456'>";
        QTest::newRow("already hashed or named") << "<tr bgcolor=#aaaaff><td bgcolor=red>"
                                                 << "<tr bgcolor=#aaaaff><td bgcolor=red>";
        QTest::newRow("not a colour length") << "<tr bgcolor=aaaa><td bgcolor=aaaaffa>"
                                             << "<tr bgcolor=aaaa><td bgcolor=aaaaffa>";
        QTest::newRow("cell text untouched") << "<td>bgcolor=aaaaff</td><td x-bgcolor=abc>"
                                             << "<td>bgcolor=aaaaff</td><td x-bgcolor=abc>";
    }
    void bareHexColoursGetTheirHash() {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(withHashedColours(html), expected);
    }

    void aCancelSaysWhatTheServerKeeps_data() {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("mayKeepPart");
        // SQLite never gets the partial-change warning; SQL Server does unless the statement,
        // after leading comment lines and blanks, begins a transaction, and BEGIN TRY does not
        // count as one.
        QTest::newRow("SQLite file") << "Data Source=|DataDirectory|/demo.sqlite"
                                     << "delete from t; delete from u" << false;
        QTest::newRow("SQL Server batch") << "Data Source=srv;Initial Catalog=Sales"
                                          << "delete from t; delete from u" << true;
        QTest::newRow("SQL Server transaction")
            << "Data Source=srv;Initial Catalog=Sales"
            << "-- tidy up\n  BEGIN  TRANSACTION;\ndelete from t\ncommit" << false;
        QTest::newRow("begin without tran") << "Data Source=srv"
                                            << "begin try select 1 end try" << true;
    }
    void aCancelSaysWhatTheServerKeeps() {
        QFETCH(QString, connection);
        QFETCH(QString, statement);
        QFETCH(bool, mayKeepPart);
        const QString notice =
            QString::fromStdString(cancelNotice(connection.toStdString(), statement.toStdString()));
        // Every notice starts with the same sentence; only the warning after it depends on the
        // case.
        QVERIFY(
            notice.startsWith("Cancelled. A statement interrupted on the server leaves no partial change"));
        QCOMPARE(notice.contains("the server may have applied part of it"), mayKeepPart);
    }

    void theRowCountSaysWhenTheResultWasCut() {
        const std::string sqlite = "Data Source=|DataDirectory|/demo.sqlite";
        const std::string server = "Data Source=sql01;Initial Catalog=Sales";
        // At 3000 the SQLite connection reports a cut result and the server one does not; the
        // server one does at 5000.
        QCOMPARE(rowCountText(2999, sqlite), std::string("2999 rows"));
        QCOMPARE(rowCountText(3000, sqlite), std::string("first 3000 rows"));
        QCOMPARE(rowCountText(3000, server), std::string("3000 rows"));
        QCOMPARE(rowCountText(5000, server), std::string("first 5000 rows"));
    }

    void theHistoryRecordsNoRepeatsAndLogsEveryEntry() {
        test::TempFolder folder;
        SqlHistory history;
        history.setLogFile(folder.path() / "History.log");
        // A statement whose one-line form equals the last entry's is refused, as is a blank one;
        // "select 1" after "select 2" is added again, so only a repeat of the last entry is
        // skipped.
        QVERIFY(history.AddToSqlHistory("select 1\r\nfrom t"));
        QVERIFY(!history.AddToSqlHistory("select 1\nfrom t\n"));
        QVERIFY(!history.AddToSqlHistory("\r\n"));
        QVERIFY(history.AddToSqlHistory("select 2"));
        QVERIFY(history.AddToSqlHistory("select 1\r\nfrom t"));
        QCOMPARE(history.entries().size(), size_t(3));
        // Entries are numbered from 1, so the third is "3"; copyText gives back the statement with
        // its original line breaks.
        QCOMPARE(QString::fromStdString(history.entries()[2].number), QString("3"));
        QCOMPARE(QString::fromStdString(history.copyText(0)), QString("select 1\r\nfrom t"));
        const std::string log = readFileBytes(folder.path() / "History.log");
        // The log starts with a fixed byte prefix and a separator line, and each statement follows
        // with CR LF breaks, a blank line and the next separator.
        QVERIFY(log.rfind("\xEF\xBB\xBF----\r\n", 0) == 0);
        QVERIFY(log.find("\r\nselect 1\r\nfrom t\r\n\r\n----\r\n") != std::string::npos);
        history.clear();
        QVERIFY(history.entries().empty());
    }

    void statementChecksCountCharacters() {
        const std::string ninetyNine(999, 'x');
        // 999 characters still go into the history, 1000 do not.
        QVERIFY(checkStatement(ninetyNine).recordInHistory);
        QVERIFY(!checkStatement(ninetyNine + "x").recordInHistory);
        // 5000 two-byte characters are 5000 characters, not 10000 bytes.
        std::string umlauts;
        // 5001 two-byte characters are 10002 bytes, yet below the 10000-character limit.
        for (int i = 0; i < 5001; ++i)
            umlauts += "\xC3\xA4";
        QVERIFY(!checkStatement(umlauts).tooLarge);
        QVERIFY(!checkStatement(std::string(10000, 'x')).tooLarge);
        QVERIFY(checkStatement(std::string(10001, 'x')).tooLarge);
        QVERIFY(checkStatement("backup_database now").startsBackup);
        // The backup command counts only at the very start of the statement.
        QVERIFY(!checkStatement(" backup_database").startsBackup);
    }

    void rememberedWidthsWinAndBadLinesAreReported() {
        RecordingReporter reporter;
        ColumnWidthMemory memory;
        memory.remember({"A", "B"}, {10, 20});
        memory.remember({"C"}, {5});
        memory.remember({"A", "B"}, {11, 21});
        // The memory keeps a names line joined by "|" with a widths line below it; remembering the
        // same names again replaces their widths in place.
        QCOMPARE(memory.lines(), (std::vector<std::string>{"A|B", "11|21", "C", "5"}));
        QCOMPARE(*memory.rememberedWidths({"A", "B"}, reporter), (std::vector<int>{11, 21}));
        // Unknown names give no widths and no message; only the two damaged cases below report.
        QVERIFY(!memory.rememberedWidths({"A"}, reporter));
        memory.setLines({"A|B", "1|2|3"});
        QVERIFY(!memory.rememberedWidths({"A", "B"}, reporter));
        memory.setLines({"A|B"});
        QVERIFY(!memory.rememberedWidths({"A", "B"}, reporter));
        QCOMPARE(reporter.texts(RecordingReporter::Kind::Info),
                 (std::vector<std::string>{"Length(ar) <> cxGridMainDBTableView1.ColumnCount",
                                           "i > edColumnSizes.Lines.Count-1"}));
    }

    void gridWidthsStayForTheSameStatementOnly() {
        RecordingReporter reporter;
        ColumnWidthMemory memory;
        GridColumnWidths widths;
        // 900 is capped to 300 when the widths are first built.
        QCOMPARE(widths.rebuild("select a, b", {"a", "b"}, {40, 900}, {}, memory, reporter),
                 (std::vector<int>{40, 300}));
        // The same statement apart from outer blanks keeps the current widths 70 and 80; another
        // statement returns to the initial widths unless the memory holds widths for its names.
        QCOMPARE(widths.rebuild(" select a, b ", {"a", "b"}, {40, 900}, {70, 80}, memory, reporter),
                 (std::vector<int>{70, 80}));
        QCOMPARE(widths.rebuild("select b, a", {"a", "b"}, {40, 900}, {70, 80}, memory, reporter),
                 (std::vector<int>{40, 300}));
        memory.remember({"a", "b"}, {33, 44});
        QCOMPARE(widths.rebuild("select b, a", {"a", "b"}, {40, 900}, {70, 80}, memory, reporter),
                 (std::vector<int>{33, 44}));
        QCOMPARE(widths.initialWidths(), (std::vector<int>{40, 300}));
        // 420 spread over 4 columns gives 100 each, not 105.
        QCOMPARE(GridColumnWidths::arrangedWidths(420, 4), (std::vector<int>{100, 100, 100, 100}));
    }
};

QTEST_MAIN(ResultsRulesTest)
#include "results_rules_test.moc"
