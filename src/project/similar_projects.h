#pragma once

#include <string>

namespace tessix {

class PropertyHost;
class ProjectList;

// The store entry that keeps a project's similar projects, and its control.
inline constexpr const char* kSimilarProjectsEntry = "edSimilarProjects.Items";
inline constexpr const char* kSimilarProjectsControl = "edSimilarProjects";

// Renames `oldName` to `newName` in the similar-projects list of every project's "settings.ini" and, when
// a project is open, in its control on `openProject` (which may be null).
void renameInSimilarProjects(const ProjectList& projects, const std::string& oldName,
                             const std::string& newName, PropertyHost* openProject);

// Removes `name` from the same lists.
void removeFromSimilarProjects(const ProjectList& projects, const std::string& name,
                               PropertyHost* openProject);

} // namespace tessix
