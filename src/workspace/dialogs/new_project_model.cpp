/*
 * Implements the new-project dialog's starting name and its OK step, on top of the connection
 * frame and the project list.
 */
#include "workspace/dialogs/new_project_model.h"

#include "project/project_list.h"
#include "util/strings.h"
#include "workspace/dialogs/connection_frame_model.h"

namespace tessix {

std::string initialNewProjectName(const ProjectList& projects) {
    return projects.makeUniqueProjectName(kUnnamedProject);
}

NewProjectResult acceptNewProject(ConnectionFrameModel& frame, ProjectList& projects,
                                  const std::function<YesNoCancel(const std::string&)>& ask) {
    if (!frame.validateProject(true))
        return {NewProjectOutcome::StayOpen, nullptr};
    // Cancel and a failed test both give Canceled, not StayOpen, so the dialog closes without a
    // project. No goes straight to creation.
    switch (ask("Do you want to test the connection, before creating the project?")) {
    case YesNoCancel::Cancel:
        return {NewProjectOutcome::Canceled, nullptr};
    case YesNoCancel::Yes:
        if (!frame.testConnection())
            return {NewProjectOutcome::Canceled, nullptr};
        break;
    case YesNoCancel::No:
        break;
    }
    // The name is made unique before createProject adds the new entry. It is set after
    // fillIntoProjectX, so the name the frame writes does not replace it.
    const std::string name = projects.makeUniqueProjectName(trim(frame.fields.projectName));
    Project& project = projects.createProject();
    frame.fillIntoProjectX(project);
    project.projectName = name;
    return {NewProjectOutcome::Created, &project};
}

} // namespace tessix
