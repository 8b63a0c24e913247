// A Qt Test program that passes, skips, fails or hangs as its environment asks, so the runner that registers
// Qt tests with CTest is tested on a real Qt Test program.
#include <QThread>
#include <QtTest>

class SkipProbe : public QObject {
    Q_OBJECT

private slots:
    void passes() { QVERIFY(true); }

    void skipsWhenAsked() {
        if (qEnvironmentVariableIsSet("PROBE_SKIP"))
            QSKIP("asked to skip");
    }

    void failsWhenAsked() { QVERIFY(!qEnvironmentVariableIsSet("PROBE_FAIL")); }

    void hangsWhenAsked() {
        if (qEnvironmentVariableIsSet("PROBE_HANG"))
            QThread::sleep(3600);
    }
};

QTEST_GUILESS_MAIN(SkipProbe)
#include "skip_probe.moc"
