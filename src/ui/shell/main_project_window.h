#pragma once

#include "project/project_window.h"

namespace tessix {

class MainWindow;

// How the main window follows the project controller: title and status, loading panel, query pages, result
// views and menus.
class MainProjectWindow : public ProjectWindow {
public:
    explicit MainProjectWindow(MainWindow& window) : m_window(window) {}

    bool hasActiveTasks() const override;
    void beginLoading(const std::string& text) override;
    void endLoading() override;
    void setStatusText(const std::string& text) override;
    void showProjectTitle(const std::string& titleSuffix, const std::string& status) override;
    void setCloseProjectVisible(bool visible) override;
    void projectLoaded(const Project& project, const ProjectDetails& details) override;
    void loadQueryPages(const ProjectDetails& details) override;
    void saveQueryPageAndReleaseLocks() override;
    void clearProjectViews() override;

    int addTask(const std::string& text, const std::string& group) override;
    void clearTask(int taskId) override;
    void hidePleaseWait() override;

private:
    MainWindow& m_window;
};

} // namespace tessix
