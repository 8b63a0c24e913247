#pragma once

#include "project/project_window.h"

namespace tessix {

class TFormMain;

// How the main window follows the project controller: title and status, loading panel, query pages, result
// views and menus.
class MainProjectWindow : public ProjectWindow {
public:
    explicit MainProjectWindow(TFormMain& window) : m_window(window) {}

    bool hasActiveTasks() const override;
    void beginLoading(const std::string& text) override;
    void endLoading() override;
    void setStatusText(const std::string& text) override;
    void showProjectTitle(const std::string& titleSuffix, const std::string& status) override;
    void setCloseProjectVisible(bool visible) override;
    void projectLoaded(const TProject& project, const TProjectDetails& details) override;
    void loadQueryPages(const TProjectDetails& details) override;
    void saveQueryPageAndReleaseLocks() override;
    void clearProjectViews() override;

    int addTask(const std::string& text, const std::string& group) override;
    void clearTask(int taskId) override;
    void hidePleaseWait() override;

private:
    TFormMain& m_window;
};

} // namespace tessix
