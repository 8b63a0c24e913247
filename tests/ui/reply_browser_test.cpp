// The reply browser's HTML: bare hexadecimal colours get the hash a browser needs.

#include "ui/results/reply_browser.h"

#include <QTest>

using namespace tessix;

// Table-driven check of withHashedColours: each row pairs input HTML with the expected output, and
// the test method fetches both and compares them. The rows expect a hash before a bare three- or
// six-digit hex value of a bgcolor or color attribute, quoted or not and in any letter case. They
// expect no change for values already hashed or named, of another length, in cell text, or in an
// attribute whose name only ends in bgcolor.
class ReplyBrowserTest : public QObject {
    Q_OBJECT

private slots:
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
};

QTEST_MAIN(ReplyBrowserTest)
#include "reply_browser_test.moc"
