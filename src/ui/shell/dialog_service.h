#pragma once

#include <functional>

namespace tessix {

class MainWindow;

// The dialogs the main window opens but does not own: the project dialog, the new-project dialog and the
// "Update database" dialog of "Execute Huge Sql". An empty function leaves its menu item and button out.
struct DialogService {
    // The project dialog (modal); the window then works with whatever project is open.
    std::function<void()> projectManager;
    // The new-project dialog (modal); opens the project it created.
    std::function<void()> newProject;
    // "Execute Huge Sql": the "Update database" dialog with an editable script.
    std::function<void()> executeHugeSql;
};

// Makes the dialog service of a main window (called once the window is built).
using DialogServiceFactory = std::function<DialogService(MainWindow& window)>;

} // namespace tessix
