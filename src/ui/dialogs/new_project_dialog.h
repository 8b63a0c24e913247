#pragma once

#include "workspace/dialogs/connection_frame_model.h"
#include "workspace/dialogs/project_manager_host.h"

#include <QDialog>
#include <functional>

namespace tessix {

class ConnectionFrame;
class LocalDatabases;
class ProjectList;
struct Project;

// The new-project dialog ("New Project"): the connection frame of a project still to be made; "OK"
// validates, offers a connection test and appends the project to the list (the caller saves it).
class NewProjectDialog : public QDialog {
    Q_OBJECT
public:
    NewProjectDialog(ProjectList& projects, Reporter& reporter, LocalDatabases& localDatabases,
                     std::function<YesNoCancel(const std::string&)> askYesNoCancel,
                     QWidget* parent = nullptr);
    ~NewProjectDialog() override;

    // Shows the dialog modally; the project it created, or null.
    Project* execute();

    ConnectionFrame* frame() const { return m_frame; }
    Project* createdProject() const { return m_created; }

    void accept() override;

private:
    ProjectList& m_projects;
    std::function<YesNoCancel(const std::string&)> m_ask;
    ConnectionFrameModel m_model;
    ConnectionFrame* m_frame;
    Project* m_created = nullptr;
};

} // namespace tessix
