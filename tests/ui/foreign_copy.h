#pragma once

#include <QProcess>
#include <QTest>
#include <filesystem>

namespace tessix::test {

// Runs a program, stops it when the test ends early, and stops the local agent it started in its settings.
class ForeignCopy {
public:
    explicit ForeignCopy(const std::filesystem::path& home) : m_home(home) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(home.string()));
        environment.insert("XDG_CACHE_HOME", QString::fromStdString((home / "cache").string()));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
    }
    ~ForeignCopy() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        // This process may not know where the agent program is: the one the tests are built with stops it.
        QProcess::execute(TESSIX_AGENT_BINARY, {"--stop", QString::fromStdString(agentFolder().string())});
    }
    ForeignCopy(const ForeignCopy&) = delete;
    ForeignCopy& operator=(const ForeignCopy&) = delete;

    // Runs `program` with the arguments until it ends by itself, as an unattended run does.
    void runToTheEnd(const QString& program, const QStringList& arguments, int timeoutMs = 90000) {
        process.start(program, arguments);
        QVERIFY(process.waitForStarted());
        QVERIFY2(process.waitForFinished(timeoutMs), "the unattended run did not end by itself");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    }

    std::filesystem::path agentFolder() const { return m_home / "tessix-studio" / "TessixService"; }

    QProcess process;

private:
    std::filesystem::path m_home;
};

} // namespace tessix::test
