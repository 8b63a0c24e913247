#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tessix {

class PropertyHost;
class Reporter;
class ProjectList;
struct Project;

// The questions the project dialog asks while it changes the list.
class ProjectQuestions {
public:
    virtual ~ProjectQuestions() = default;
    // A line of text (title, prompt, proposed answer); nothing when the user cancels.
    virtual std::optional<std::string> askText(const std::string& title, const std::string& prompt,
                                               const std::string& proposal) = 0;
    // A Yes/No question; true for Yes.
    virtual bool confirm(const std::string& question) = 0;
};

// Copies the project at `index` under a name the user types (asked again while it is taken) and a new id,
// appends it and saves the list; nothing when the user cancels or gives a blank name.
Project* duplicateProject(ProjectList& projects, int index, ProjectQuestions& questions, Reporter& reporter);

// After confirmation (twice, and a successful closeCurrentProject, for the open project) deletes the project
// at `index` with its folder, removes it from every similar-projects list and saves the list.
bool deleteProject(ProjectList& projects, int index, ProjectQuestions& questions,
                   const std::function<bool()>& closeCurrentProject, PropertyHost* openProject);

// Exchanges the project at `index` with its neighbour `offset` (-1 up, +1 down) places away; false at an end.
bool moveProject(ProjectList& projects, int index, int offset);

} // namespace tessix
