#pragma once

#include "workspace/dialogs/project_manager_host.h"

#include <functional>
#include <string>

namespace tessix {

class ConnectionFrameModel;
class ProjectList;
struct Project;

// How "OK" of the new-project dialog ended.
enum class NewProjectOutcome {
    StayOpen, // a check failed (and was shown): the dialog stays
    Canceled, // the user canceled, or the connection test failed: no project
    Created,  // the project was appended to the list (the caller saves it)
};

struct NewProjectResult {
    NewProjectOutcome outcome = NewProjectOutcome::StayOpen;
    Project* project = nullptr;
};

// The name the new-project dialog starts with: "<new project>" made unique.
std::string initialNewProjectName(const ProjectList& projects);

// "OK" of the new-project dialog: validates with the name check, asks whether to test first (Cancel: no
// project; Yes: a failed test gives no project), then creates the project from the frame under a unique
// name.
NewProjectResult acceptNewProject(ConnectionFrameModel& frame, ProjectList& projects,
                                  const std::function<YesNoCancel(const std::string&)>& ask);

} // namespace tessix
