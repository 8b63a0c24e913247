#pragma once

#include "project/ddl_generation.h"
#include "project/schema_refresh.h"

#include <string>
#include <vector>

namespace tessix {

struct Project;
struct ProjectDetails;

// What the open sequence found when a project opened: its settings are loaded and its files read.
struct OpenedProject {
    const Project& project;
    const ProjectDetails& details;
    // The schema cache was read from the project's file (else a refresh fills it).
    bool schemaLoaded = false;
    // The backup window's last incremental state; empty when the project has none.
    std::string backupStateFile;
};

// The main window's part in opening, closing and switching projects; each reaction does nothing unless
// overridden, so a window without some panel simply leaves it out.
class ProjectWindow : public SchemaRefreshWindow, public DdlGenerationWindow {
public:
    // The active-task list is not empty.
    virtual bool hasActiveTasks() const;
    // Shows the hourglass and the please-wait panel with `text` / hides them again.
    virtual void beginLoading(const std::string& text);
    virtual void endLoading();
    // The window title becomes its title at start + `titleSuffix`; the status bar's project field `status`.
    virtual void showProjectTitle(const std::string& titleSuffix, const std::string& status);
    virtual void setCloseProjectVisible(bool visible);
    // Fills the databases box (sorted names) and sets its text.
    virtual void showDatabases(const std::vector<std::string>& databases, const std::string& current);
    // The items of the databases box as they are now.
    virtual std::vector<std::string> databaseBoxItems() const;
    // The project is open (still inside the loading display): every view takes the project's parts.
    virtual void projectOpened(const OpenedProject& opened);
    // The project is about to close: views save what they keep of it and release its locks.
    virtual void projectClosing();
    // The project is closed: everything that showed it is cleared and "<no project>" shows.
    virtual void projectClosed();
};

} // namespace tessix
