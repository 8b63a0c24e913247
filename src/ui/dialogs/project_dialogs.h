#pragma once

#include "ui/dialogs/project_manager_host.h"
#include "ui/shell/dialog_service.h"

namespace tessix {

class MainWindow;

// The project side of the main window as the project dialogs see it.
class MainWindowProjectHost : public ProjectManagerHost {
public:
    explicit MainWindowProjectHost(MainWindow& window) : m_window(window) {}

    ProjectList& projects() override;
    Reporter& reporter() override;
    ProjectQuestions& questions() override;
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
};

// The dialogs of the main window: the project manager (Ctrl+L), the new-project dialog and "Execute Huge
// Sql" with the "Update database" dialog.
DialogService projectDialogs(MainWindow& window);

} // namespace tessix
