// "Generate Database Schema": what the panel shows and which caption its button has as the sides start and
// end, and what the button then does.

#include "ui/widgets/schema_generation_panel.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tessix;

using Side = SchemaGenerationPanel::Side;
using Ending = SchemaGenerationPanel::Ending;

// Drives SchemaGenerationPanel by calling sideStarted and sideEnded directly, then checks
// visibility, each side's status text and progress bar, and the button's caption and effect. Each
// test builds a fresh panel inside m_window, which init shows so the panel's own visibility can be
// tested. A started side shows the panel at 10% with a Cancel button. The cases here hide it on
// its own only when every started side ended Written; otherwise it stays with Close.
class SchemaGenerationPanelTest : public QObject {
    Q_OBJECT

private:
    // Shared parent for every test's panel; each panel lives on the stack and is destroyed when
    // its test ends.
    QWidget m_window;

    // Reads a bar found by object name, such as pbSourceDatabase.
    static int progress(const SchemaGenerationPanel& panel, const char* name) {
        return panel.findChild<QProgressBar*>(name)->value();
    }

private slots:
    void init() {
        m_window.resize(800, 600);
        m_window.show();
    }

    void aWrittenSideHidesThePanel() {
        SchemaGenerationPanel panel(&m_window);
        panel.sideStarted(Side::Source);
        QVERIFY(panel.isVisible());
        QCOMPARE(panel.statusText(Side::Source), QString("Working..."));
        QCOMPARE(progress(panel, "pbSourceDatabase"), 10);
        panel.sideEnded(Side::Source, Ending::Written);
        QVERIFY(!panel.isVisible());
        QCOMPARE(panel.statusText(Side::Source), QString("OK"));
        QCOMPARE(progress(panel, "pbSourceDatabase"), 100);
    }

    void aSideThatDidNotWriteKeepsThePanelWithClose_data() {
        QTest::addColumn<int>("ending");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("progress");
        // Failed fills the bar and Cancelled empties it; both keep the panel open.
        QTest::newRow("failed") << int(Ending::Failed) << "Error..." << 100;
        QTest::newRow("cancelled") << int(Ending::Cancelled) << "Canceled" << 0;
    }
    void aSideThatDidNotWriteKeepsThePanelWithClose() {
        QFETCH(int, ending);
        QFETCH(QString, status);
        QFETCH(int, progress);
        SchemaGenerationPanel panel(&m_window);
        QSignalSpy cancels(&panel, &SchemaGenerationPanel::cancelRequested);
        panel.sideStarted(Side::Source);
        panel.sideEnded(Side::Source, Ending(ending));
        QVERIFY(panel.isVisible());
        QCOMPARE(panel.statusText(Side::Source), status);
        QCOMPARE(this->progress(panel, "pbSourceDatabase"), progress);
        QCOMPARE(panel.button()->text(), QString("Close"));
        // Close only hides: cancelRequested is not emitted once the side has ended.
        panel.button()->click();
        QVERIFY(!panel.isVisible());
        QCOMPARE(cancels.count(), 0);
    }

    void cancelWhileASideWorksAsksToCancelAndKeepsThePanel() {
        SchemaGenerationPanel panel(&m_window);
        QSignalSpy cancels(&panel, &SchemaGenerationPanel::cancelRequested);
        panel.sideStarted(Side::Source);
        QCOMPARE(panel.button()->text(), QString("Cancel"));
        // While a side works the same button asks to cancel, and hiding is left to the side's
        // ending.
        panel.button()->click();
        QCOMPARE(cancels.count(), 1);
        QVERIFY(panel.isVisible());
    }

    void withBothSidesThePanelWaitsForTheSecond() {
        SchemaGenerationPanel panel(&m_window);
        panel.sideStarted(Side::Source);
        panel.sideStarted(Side::Target);
        // Source written while Target still works: the panel stays and keeps Cancel.
        panel.sideEnded(Side::Source, Ending::Written);
        QVERIFY(panel.isVisible());
        QCOMPARE(panel.button()->text(), QString("Cancel"));
        QCOMPARE(panel.statusText(Side::Target), QString("Working..."));
        panel.sideEnded(Side::Target, Ending::Failed);
        QVERIFY(panel.isVisible());
        QCOMPARE(panel.button()->text(), QString("Close"));
        // A new run starts clean: the earlier failure does not keep the panel once both write.
        panel.sideStarted(Side::Source);
        panel.sideStarted(Side::Target);
        QCOMPARE(panel.button()->text(), QString("Cancel"));
        // The ending order differs from the start order; hiding waits for both.
        panel.sideEnded(Side::Target, Ending::Written);
        panel.sideEnded(Side::Source, Ending::Written);
        QVERIFY(!panel.isVisible());
    }
};

QTEST_MAIN(SchemaGenerationPanelTest)
#include "schema_generation_panel_test.moc"
