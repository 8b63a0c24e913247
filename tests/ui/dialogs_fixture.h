#pragma once

#include "client/local_agent_host.h"
#include "desktop_fixture.h"
#include "local_databases/in_process_local_databases.h"
#include "project/project_list.h"
#include "project/project_password.h"
#include "util/strings.h"
#include "workspace/dialogs/project_manager_host.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <deque>
#include <fstream>
#include <functional>

// Readable values in failed comparisons.
namespace QTest {
template <> inline char* toString(const std::string& text) {
    return qstrdup(("\"" + text + "\"").c_str());
}
template <> inline char* toString(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "\"" : ", \"") + text + "\"";
    return qstrdup(("{" + joined + "}").c_str());
}
} // namespace QTest

namespace tessix::test {

// Answers the project dialogs' questions from scripts (Yes, and no text, when a script runs out) and keeps
// every question asked.
class ScriptedAnswers : public ProjectQuestions {
public:
    std::optional<std::string> askText(const std::string&, const std::string& prompt,
                                       const std::string& proposal) override {
        asked.push_back(prompt + " [" + proposal + "]");
        if (texts.empty())
            return std::nullopt;
        std::string answer = texts.front();
        texts.pop_front();
        return answer;
    }
    bool confirm(const std::string& question) override {
        asked.push_back(question);
        if (confirmations.empty())
            return true;
        const bool answer = confirmations.front();
        confirmations.pop_front();
        return answer;
    }
    YesNoCancel askYesNoCancel(const std::string& question) {
        asked.push_back(question);
        if (yesNoCancel.empty())
            return YesNoCancel::Yes;
        const YesNoCancel answer = yesNoCancel.front();
        yesNoCancel.pop_front();
        return answer;
    }

    std::vector<std::string> asked;
    std::deque<std::string> texts;
    std::deque<bool> confirmations;
    std::deque<YesNoCancel> yesNoCancel;
};

// A sandboxed settings folder with the local agent's folder in place and an empty SQLite database file, and
// the project side of a main window over a real project list in that folder: opening a project marks it
// as the open one, and what the window would do elsewhere is recorded.
class ProjectDialogsSandbox : public ProjectManagerHost {
public:
    ProjectDialogsSandbox() {
        RecordingReporter refreshReporter;
        if (!refreshLocalAgentFolder(TESSIX_AGENT_RESOURCES, localAgentFolder(), refreshReporter))
            throw std::runtime_error("the local agent folder could not be refreshed");
        std::ofstream created(databaseFile());
    }

    std::string databaseFile() const { return (m_sandbox.path() / "shop.db").string(); }
    std::string settingsPath(const std::string& name) const { return (m_sandbox.path() / name).string(); }

    // Appends a project with a name, agent URL and account and saves the list.
    Project& addProject(const std::string& name, const std::string& url = {},
                        const std::string& password = scrambledPasswordForm("12")) {
        Project& project = list.createProject();
        project.projectName = name;
        project.localWebServer = url.empty();
        project.tessixUrl = url;
        project.tessixPassword = password;
        project.type1ConnectionString = "Data Source=" + databaseFile();
        list.saveProjectList();
        return project;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (int i = 0; i < list.size(); ++i)
            result.push_back(list.at(i).projectName);
        return result;
    }
    // The names in the saved list file, read back.
    std::vector<std::string> savedNames() const {
        ProjectList saved;
        saved.loadProjectList();
        std::vector<std::string> result;
        for (int i = 0; i < saved.size(); ++i)
            result.push_back(saved.at(i).projectName);
        return result;
    }
    std::vector<std::string> errors() const { return reporterLog.texts(RecordingReporter::Kind::Error); }
    std::vector<std::string> infos() const { return reporterLog.texts(RecordingReporter::Kind::Info); }

    ProjectList& projects() override { return list; }
    Reporter& reporter() override { return reporterLog; }
    ProjectQuestions& questions() override { return answers; }
    LocalDatabases& localDatabases() override { return databases; }
    YesNoCancel askYesNoCancel(const std::string& question) override {
        return answers.askYesNoCancel(question);
    }
    bool tasksInProgress() const override { return tasksRunning; }
    bool openProject(int index) override {
        list.currentProjectIndex = index;
        opened.push_back(list.at(index).projectName);
        return true;
    }
    bool closeCurrentProject() override {
        list.currentProjectIndex = -1;
        return true;
    }
    void openProjectChanged(const Project& project) override {
        changedOpenProject.push_back(project.projectName);
    }
    PropertyHost* openProjectSettings() override { return nullptr; }
    void openInNewSession(const std::string& projectName) override { newSessions.push_back(projectName); }
    void showFolder(const std::string& path) override { shownFolders.push_back(path); }

    ProjectList list;
    RecordingReporter reporterLog;
    ScriptedAnswers answers;
    InProcessLocalDatabases databases;
    bool tasksRunning = false;
    std::vector<std::string> opened;
    std::vector<std::string> changedOpenProject;
    std::vector<std::string> newSessions;
    std::vector<std::string> shownFolders;

private:
    DesktopSandbox m_sandbox;
};

// Makes sure the main window has the demo project open and is idle; false when it is not.
inline bool openDemoAndWait(Desktop& desktop) {
    if (!desktop.window->projectActive())
        desktop.window->openDemoProject();
    return desktop.waitUntilIdle() && desktop.window->projectActive();
}

// Fails when a visible button of the window is narrower than its caption needs.
inline void verifyCaptionsFit(QWidget& window) {
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->isVisible())
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->objectName()));
}

// Saves a picture of the window into TESSIX_SCREENSHOTS_DIR when that is set (the README's screenshots).
inline void saveScreenshot(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("TESSIX_SCREENSHOTS_DIR");
    if (!folder.isEmpty())
        QVERIFY(window.grab().save(folder + "/" + name));
}

// Runs `check` on the next modal dialog of class T once it is shown (the caller then enters the code that
// opens it modally); the dialog must be closed by `check`.
template <class T> void onNextModal(std::function<void(T&)> check) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, check] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        check(*dialog);
    });
    timer->start();
}

} // namespace tessix::test
