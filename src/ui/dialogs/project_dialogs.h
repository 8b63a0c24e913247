#pragma once

#include "ui/shell/dialog_service.h"
#include "workspace/dialogs/project_manager_host.h"

namespace tessix {

class LocalDatabases;
class MainWindow;

// The project side of the main window as the project dialogs see it.
class MainWindowProjectHost : public ProjectManagerHost {
public:
    MainWindowProjectHost(MainWindow& window, LocalDatabases& localDatabases)
        : m_window(window), m_localDatabases(localDatabases) {}

    ProjectList& projects() override;
    Reporter& reporter() override;
    ProjectQuestions& questions() override;
    LocalDatabases& localDatabases() override { return m_localDatabases; }
    YesNoCancel askYesNoCancel(const std::string& question) override;
    bool tasksInProgress() const override;
    bool openProject(int index) override;
    bool closeCurrentProject() override;
    void openProjectChanged(const Project& project) override;
    PropertyHost* openProjectSettings() override;
    // Starts this program again with the argument "/project=" + name (and "noinstall" when this copy has it).
    void openInNewSession(const std::string& projectName) override;
    void showFolder(const std::string& path) override;

private:
    MainWindow& m_window;
    LocalDatabases& m_localDatabases;
};

// The dialogs of the main window: the project manager (Ctrl+L), the new-project dialog and "Execute Huge
// Sql" with the "Update database" dialog. The connection frames reach this machine's databases through
// `localDatabases`, which outlives the window.
DialogService projectDialogs(MainWindow& window, LocalDatabases& localDatabases);

} // namespace tessix
