/*
 * Renames or removes a project name in the similar-projects lists. The lists are kept in every
 * project's settings.ini and, when a host is given, in the open project's control. Both public
 * functions build a LineEdit with editOf and hand it to editSimilarProjects, which applies it to
 * each file and then to the control. Files hold the entry escaped with ">", so the edit matches
 * ">" plus the name there and the bare name in the control.
 */
#include "project/similar_projects.h"

#include "project/project_details.h"
#include "project/project_list.h"
#include "project/property_host.h"
#include "project/store_format.h"
#include "util/error.h"
#include "util/ini_sections.h"
#include "util/text_file.h"

#include <filesystem>
#include <functional>

namespace tessix {

namespace {

// Rewrites the lines equal to `wanted`: to `replacement`, or away when there is none; true when any was.
using LineEdit = std::function<bool(std::vector<std::string>& lines, const std::string& prefix)>;

LineEdit editOf(const std::string& name, const std::optional<std::string>& newName) {
    return [=](std::vector<std::string>& lines, const std::string& prefix) {
        // Only whole lines match: with prefix ">" and name "Alpha", ">Alpha" is edited but ">Alpha
        // 2" and " >Alpha" are kept. Every matching line is edited, duplicates included.
        const std::string wanted = prefix + name;
        bool changed = false;
        std::vector<std::string> result;
        for (const std::string& line : lines) {
            if (line != wanted) {
                result.push_back(line);
                continue;
            }
            changed = true;
            if (newName)
                result.push_back(prefix + *newName);
        }
        lines = std::move(result);
        return changed;
    };
}

void editSettingsFile(const std::string& file, const LineEdit& edit) {
    std::vector<std::string> fileLines = readTextFileLines(file);
    std::vector<std::string> section = readIniSection(fileLines, kSimilarProjectsEntry);
    // The file is rewritten only when a line changed. A file without the section gives an empty
    // list, so nothing matches and it is not written.
    if (edit(section, ">"))
        writeTextFileLines(file, replaceSectionLines(fileLines, kSimilarProjectsEntry, section));
}

void editSimilarProjects(const ProjectList& projects, const LineEdit& edit, PropertyHost* openProject) {
    for (int i = 0; i < projects.size(); ++i) {
        std::string file;
        try {
            file = projectFolderPath(projects.at(i).id) + "settings.ini";
        } catch (const Error&) {
            continue; // a project without a valid id has no folder
        }
        std::error_code error;
        // A project whose settings.ini does not exist is passed over; an exists error counts as
        // missing.
        if (std::filesystem::exists(file, error))
            editSettingsFile(file, edit);
    }
    // With a null host, or one without the control, only the files are edited.
    if (!openProject || openProject->kindOf(kSimilarProjectsControl) == ControlKind::Missing)
        return;
    std::vector<std::string> lines = openProject->lines(kSimilarProjectsControl);
    // The control is set only when a line changed.
    if (edit(lines, ""))
        openProject->setLines(kSimilarProjectsControl, lines);
}

} // namespace

void renameInSimilarProjects(const ProjectList& projects, const std::string& oldName,
                             const std::string& newName, PropertyHost* openProject) {
    editSimilarProjects(projects, editOf(oldName, newName), openProject);
}

void removeFromSimilarProjects(const ProjectList& projects, const std::string& name,
                               PropertyHost* openProject) {
    editSimilarProjects(projects, editOf(name, std::nullopt), openProject);
}

} // namespace tessix
