#pragma once

#include "ui/dialogs/connection_frame_model.h"
#include "ui/dialogs/project_manager_host.h"

#include <QDialog>
#include <functional>

namespace tessix {

class TFrameTessixConnection;
class TProjectList;
struct TProject;

// The new-project dialog ("New Project"): the connection frame of a project still to be made; "OK"
// validates, offers a connection test and appends the project to the list (the caller saves it).
class TFormNewProject : public QDialog {
    Q_OBJECT
public:
    TFormNewProject(TProjectList& projects, Reporter& reporter,
                    std::function<YesNoCancel(const std::string&)> askYesNoCancel, QWidget* parent = nullptr);
    ~TFormNewProject() override;

    // Shows the dialog modally; the project it created, or null.
    TProject* execute();

    TFrameTessixConnection* frame() const { return m_frame; }
    TProject* createdProject() const { return m_created; }

    void accept() override;

private:
    TProjectList& m_projects;
    std::function<YesNoCancel(const std::string&)> m_ask;
    ConnectionFrameModel m_model;
    TFrameTessixConnection* m_frame;
    TProject* m_created = nullptr;
};

} // namespace tessix
