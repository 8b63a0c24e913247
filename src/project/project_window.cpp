/*
 * Gives ProjectWindow its do-nothing defaults: no active tasks, an empty databases box and
 * reactions that ignore their arguments. A subclass overrides only the panels it has.
 */
#include "project/project_window.h"

namespace tessix {

bool ProjectWindow::hasActiveTasks() const {
    return false;
}
void ProjectWindow::beginLoading(const std::string&) {}
void ProjectWindow::endLoading() {}
void ProjectWindow::showProjectTitle(const std::string&, const std::string&) {}
void ProjectWindow::setCloseProjectVisible(bool) {}
void ProjectWindow::showDatabases(const std::vector<std::string>&, const std::string&) {}
std::vector<std::string> ProjectWindow::databaseBoxItems() const {
    return {};
}
void ProjectWindow::projectOpened(const OpenedProject&) {}
void ProjectWindow::projectClosing() {}
void ProjectWindow::projectClosed() {}

} // namespace tessix
