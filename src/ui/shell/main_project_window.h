#pragma once

#include "project/project_window.h"

namespace tessix {

class MainWindow;
class SchemaGenerationPanel;

// How the main window follows the project controller: title and status, loading panel and menus; the
// project's opening and closing go on to every registered page.
class MainProjectWindow : public ProjectWindow {
public:
    explicit MainProjectWindow(MainWindow& window);

    bool hasActiveTasks() const override;
    void beginLoading(const std::string& text) override;
    void endLoading() override;
    void setStatusText(const std::string& text) override;
    void showProjectTitle(const std::string& titleSuffix, const std::string& status) override;
    void setCloseProjectVisible(bool visible) override;
    void projectOpened(const OpenedProject& opened) override;
    void projectClosing() override;
    void projectClosed() override;

    int addTask(const std::string& text, const std::string& group) override;
    void clearTask(int taskId) override;
    void hidePleaseWait() override;
    void setRefreshEnabled(bool enabled) override;
    void schemaRefreshed() override;
    void showDatabases(const std::vector<std::string>& databases, const std::string& current) override;

    int addDdlTask(const std::string& text, const std::string& group) override;
    void clearDdlTask(int taskId) override;
    void ddlGenerationStarted() override;
    void ddlGenerationFinished(const DdlGenerationResult& result) override;

    // "Generate Database Schema", shown while the database text is generated.
    SchemaGenerationPanel* generationPanel() const { return m_generationPanel; }

private:
    MainWindow& m_window;
    SchemaGenerationPanel* m_generationPanel;
};

} // namespace tessix
