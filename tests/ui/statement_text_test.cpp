// The text operations of the query editor: inserting at the caret, appending a statement, the quick queries.

#include "ui/query/statement_text.h"

#include <QTest>

// Registers SqlDialect with Qt's meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(tessix::SqlDialect)

using namespace tessix;

// The tests are data-driven: each *_data slot fills rows, and the slot of the same name fetches
// them column by column and runs once per row.
class StatementTextTest : public QObject {
    Q_OBJECT

private slots:
    // Column is a 0-based caret position, and caret is the expected position afterwards: just past
    // the inserted text and any separator added after it. For "select a b" at column 8, which sits
    // after "a", ", Name" goes there and the caret lands at 14, before " b". With commas off, or
    // after a blank or a comma, no separator is added. A column past the end pads with blanks, so
    // "select" at 9 gets three spaces.
    void insertTextInLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("commas");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("caret");
        QTest::newRow("plain") << "select  from t" << 7 << false << "select Name from t" << 11;
        QTest::newRow("padded beyond the end") << "select" << 9 << false << "select   Name" << 13;
        QTest::newRow("after a blank, no commas needed")
            << "select  from t" << 7 << true << "select Name from t" << 11;
        QTest::newRow("after a word") << "select a b" << 8 << true << "select a, Name b" << 14;
        // Splitting a word puts separators on both sides, and the caret ends after the trailing ",
        // ", at 9, just before "b".
        QTest::newRow("inside a word") << "ab" << 1 << true << "a, Name, b" << 9;
        QTest::newRow("after a comma") << "select a," << 9 << true << "select a,Name" << 13;
        QTest::newRow("column one") << "x" << 0 << true << "Name, x" << 6;
        QTest::newRow("before a bracket") << "a]" << 1 << true << "a, Name]" << 7;
    }
    void insertTextInLine() {
        QFETCH(QString, line);
        QFETCH(int, column);
        QFETCH(bool, commas);
        QFETCH(QString, expected);
        QFETCH(int, caret);
        const InsertedLine inserted = tessix::insertTextInLine(line, column, "Name", commas);
        QCOMPARE(inserted.line, expected);
        QCOMPARE(inserted.caretColumn, caret);
    }

    // CRLF in the appended statement becomes LF, a blank line separates it from the existing text,
    // and the result ends with LF. The selection leaves that LF out: "select 1\n\n" is 10
    // characters, so the selection starts at 10 and spans 15. With no existing text there is no
    // separator and the selection starts at 0.
    void appendStatementSelectsExactlyTheStatement() {
        AppendedStatement appended = appendStatement("select 1", "select 2\r\nfrom t");
        QCOMPARE(appended.text, QString("select 1\n\nselect 2\nfrom t\n"));
        QCOMPARE(appended.text.mid(appended.selectionStart, appended.selectionLength),
                 QString("select 2\nfrom t"));
        appended = appendStatement("", "select 3");
        QCOMPARE(appended.text, QString("select 3\n"));
        QCOMPARE(appended.selectionStart, 0);
        QCOMPARE(appended.selectionLength, 8);
    }

    // Each row sets either a selection or the statement at the caret. A single name becomes a
    // query on that table, bracketed and trimmed if it contains a blank. Count drops the column
    // list and any order by. SQLite appends limit 10, and wraps a statement that already has a
    // limit in a subquery. The keywords take the case of the statement, and string literals are
    // kept. Failures give an empty statement and the row's alert text.
    void quickQueries_data() {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("top10");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<SqlDialect>("dialect");
        QTest::newRow("table name") << "Orders"
                                    << "" << true << "select top 10 * from Orders"
                                    << "" << SqlDialect::SqlServer;
        QTest::newRow("table name with a blank") << " Order Lines "
                                                 << "" << true << "select top 10 * from [Order Lines]"
                                                 << "" << SqlDialect::SqlServer;
        QTest::newRow("count drops the order") << "select a, b from t order by a"
                                               << "" << false << "select Count(*) from t"
                                               << "" << SqlDialect::SqlServer;
        // The comment line is dropped, line breaks become single spaces, and the "#" in this row
        // comes out as a blank.
        QTest::newRow("statement at the caret") << ""
                                                << "-- note\nselect a\nfrom t\nleft#join u on 1=1" << true
                                                << "select top 10 * from t left join u on 1=1"
                                                << "" << SqlDialect::SqlServer;
        QTest::newRow("SQLite limit") << "select a from t where a > 1 order by a"
                                      << "" << true << "select * from t where a > 1 order by a limit 10"
                                      << "" << SqlDialect::Sqlite;
        QTest::newRow("SQLite statement with a limit")
            << "select a from t limit 50"
            << "" << true << "select * from (select * from t limit 50) limit 10"
            << "" << SqlDialect::Sqlite;
        QTest::newRow("SQLite count") << "Orders"
                                      << "" << false << "select Count(*) from Orders"
                                      << "" << SqlDialect::Sqlite;
        QTest::newRow("words in upper case, literal kept")
            << "" << "SELECT Name\nFROM Customers WHERE Name = 'Smith' ORDER BY Name" << false
            << "SELECT Count(*) FROM Customers WHERE Name = 'Smith'" << "" << SqlDialect::SqlServer;
        QTest::newRow("not a select") << ""
                                      << "update t set a = 1" << true << ""
                                      << "not a SELECT statement" << SqlDialect::SqlServer;
        QTest::newRow("no from") << "select 1"
                                 << "" << true << ""
                                 << "p1 or p2 = 0" << SqlDialect::SqlServer;
    }
    void quickQueries() {
        QFETCH(QString, selection);
        QFETCH(QString, statement);
        QFETCH(bool, top10);
        QFETCH(SqlDialect, dialect);
        QFETCH(QString, expected);
        QFETCH(QString, alert);
        // top10 picks QuickQuery::Top10, otherwise Count. The list from spacedStatementList is
        // passed with every row.
        const QuickQueryResult result =
            quickQueryStatement(selection, statement, top10 ? QuickQuery::Top10 : QuickQuery::Count,
                                spacedStatementList(), dialect);
        QCOMPARE(result.statement, expected);
        QCOMPARE(result.alert, alert);
    }
};

QTEST_MAIN(StatementTextTest)
#include "statement_text_test.moc"
