#pragma once

#include "client/agent_table.h"
#include "client/client_environment.h"
#include "client/local_agent_host.h"
#include "client/request_workers.h"
#include "project/project_controller.h"
#include "project/project_operations.h"
#include "project/settings_folder.h"
#include "ui/built_in_pages.h"
#include "ui/query/query_workspace_page.h"
#include "ui/shell/gui_dispatcher.h"
#include "ui/shell/main_window.h"
#include "ui/update/apply_updates_dialog.h"
#include "util/reporter.h"
#include "util/temp_folder.h"
#include "workspace/shell/command_line.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <memory>
#include <optional>

namespace tessix::test {

// Answers Yes/No questions from a script (Yes when it runs out) and keeps every question asked.
class ScriptedQuestions : public ProjectQuestions {
public:
    std::optional<std::string> askText(const std::string&, const std::string& prompt,
                                       const std::string&) override {
        asked.push_back(prompt);
        return std::nullopt;
    }
    bool confirm(const std::string& question) override {
        asked.push_back(question);
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<std::string> asked;
    std::deque<bool> answers;
};

// A settings folder of its own whose local agent is the built tessix-agent; the agent is stopped and the
// folder removed at the end.
class DesktopSandbox {
public:
    DesktopSandbox() {
        setSettingsFolderOverride(m_folder.path().string());
        ClientEnvironment environment;
        environment.settingsFolder = m_folder.path();
        environment.agentProgram = TESSIX_AGENT_BINARY;
        environment.agentResourcesFolder = TESSIX_AGENT_RESOURCES;
        setClientEnvironment(environment);
    }
    ~DesktopSandbox() {
        stopLocalAgent(localAgentFolder());
        setSettingsFolderOverride("");
        setClientEnvironment({});
    }
    DesktopSandbox(const DesktopSandbox&) = delete;
    DesktopSandbox& operator=(const DesktopSandbox&) = delete;

    const std::filesystem::path& path() const { return m_folder.path(); }

private:
    TempFolder m_folder;
};

// The main window over a sandbox, shown, with its deferred start-up done.
class Desktop {
public:
    // `dialogs`, when given, replaces the window's dialogs before it is shown; `registerPages` registers
    // the window's pages (the desktop's own by default).
    explicit Desktop(std::vector<std::string> arguments = {}, const DialogServiceFactory& dialogs = {},
                     const PageRegistration& registerPages = registerBuiltInPages) {
        window = std::make_unique<MainWindow>(CommandLine(std::move(arguments)), reporter, questions, workers,
                                              registerPages);
        if (dialogs)
            window->setDialogServiceFactory(dialogs);
        QObject::connect(window.get(), &MainWindow::initialized, [this] { initialized = true; });
        window->show();
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitFor([this] { return initialized; }, 20000))
            throw std::runtime_error("the main window did not finish its start-up");
    }
    ~Desktop() {
        if (!window)
            return;
        waitUntilIdle();
        window->close();
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Waits until no request is listed and no main query runs.
    bool waitUntilIdle(int milliseconds = 30000) {
        return QTest::qWaitFor(
            [this] {
                return !window->tasks().tasksInProgress() && !window->mainClient().requestState().busy;
            },
            milliseconds);
    }

    // Waits until the open project's schema cache holds objects and no request is left.
    bool waitUntilSchemaCached(int milliseconds = 20000) {
        return waitUntilIdle() &&
               QTest::qWaitFor(
                   [this] { return !window->projectController().schemaCache().objects().empty(); },
                   milliseconds) &&
               waitUntilIdle();
    }

    std::vector<std::string> errors() const { return reporter.texts(RecordingReporter::Kind::Error); }
    std::vector<std::string> infos() const { return reporter.texts(RecordingReporter::Kind::Info); }

    RecordingReporter reporter;
    ScriptedQuestions questions;
    GuiDispatcher dispatcher{qApp};
    RequestWorkers workers{dispatcher};
    std::unique_ptr<MainWindow> window;
    bool initialized = false;
};

// Presses "Execute" in the "Update database" dialog once it is up, and closes the dialog when it stays up (a
// chunk failed, or several went through). The timer belongs to `owner`.
inline void executeUpdateDialogWhenShown(QObject* owner) {
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, owner, [timer] {
        auto* dialog = qobject_cast<ApplyUpdatesDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        dialog->executeButton()->click();
        if (QApplication::activeModalWidget() == dialog)
            dialog->reject();
    });
    timer->start(50);
}

// The visible controls directly inside the widget must not cover each other.
inline void verifyNoOverlap(QWidget* container) {
    QList<QWidget*> shown;
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && child->width() > 0 && !child->isWindow() &&
            !child->inherits("QToolBarExtension") && !child->inherits("QToolBarSeparator"))
            shown << child;
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j)
            QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                     qPrintable(container->objectName() + ": " + shown[i]->objectName() + " / " +
                                shown[j]->objectName()));
}

// The window's query editor page.
inline QueryPage* queryPage(const MainWindow& window) {
    QueryWorkspacePage* entry = window.pages().find<QueryWorkspacePage>();
    return entry ? &entry->page() : nullptr;
}

} // namespace tessix::test
