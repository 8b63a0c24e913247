#pragma once

#include "project/schema_refresh.h"

#include <string>
#include <vector>

namespace tessix {

struct Project;
struct ProjectDetails;

// The main window's reactions to opening, closing and switching projects; each does nothing unless
// overridden, so a window without some panel simply leaves it out.
class ProjectWindow : public SchemaRefreshWindow {
public:
    // The active-task list is not empty.
    virtual bool hasActiveTasks() const;
    // Shows the hourglass and the please-wait panel with `text` / hides them again.
    virtual void beginLoading(const std::string& text);
    virtual void endLoading();
    virtual void setStatusText(const std::string& text);
    // The window title becomes its title at start + `titleSuffix`; the status bar's project field `status`.
    virtual void showProjectTitle(const std::string& titleSuffix, const std::string& status);
    virtual void setCloseProjectVisible(bool visible);
    // The open project's settings are loaded: the Edit Object names, backup path, import and comparison
    // windows take theirs, and the menus are enabled.
    virtual void projectLoaded(const Project& project, const ProjectDetails& details);
    // The cache was read from the project's file: show it in the object panel and tree.
    virtual void showSchema();
    // Starts the generation of the database text ("MsSqlDdl.sql").
    virtual void startDdlGeneration();
    // The backup window's last incremental state, from this file ("" to clear it).
    virtual void loadBackupState(const std::string& file);
    // Loads the project's query pages (a first page is made when there is none) and adds a new one.
    virtual void loadQueryPages(const ProjectDetails& details);
    // Fills the databases box (sorted names) and sets its text.
    virtual void showDatabases(const std::vector<std::string>& databases, const std::string& current);
    // The items of the databases box as they are now.
    virtual std::vector<std::string> databaseBoxItems() const;
    // Saves the current query page and releases the page and Edit Object locks.
    virtual void saveQueryPageAndReleaseLocks();
    // Clears everything that shows the closed project and shows "<no project>".
    virtual void clearProjectViews();
};

} // namespace tessix
