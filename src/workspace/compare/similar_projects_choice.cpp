/*
 * Keeps the tick state of the similar-projects editor. init rebuilds the entries from the project
 * list and has to run first. visible, setTicked and tickedNames then read or change only these
 * entries, so a tick survives any change of filter.
 */
#include "workspace/compare/similar_projects_choice.h"

#include "project/project.h"
#include "project/project_list.h"
#include "util/name_filter.h"
#include "util/strings.h"

#include <algorithm>

namespace tessix {

void SimilarProjectsChoice::init(const ProjectList& projects, std::string_view openProject,
                                 const std::vector<std::string>& similar) {
    m_entries.clear();
    const std::string open = trim(openProject);
    for (int i = 0; i < projects.size(); ++i) {
        std::string name = trim(projects.at(i).projectName);
        // The open project is skipped ignoring letter case, and the tick is matched the same way,
        // but setTicked below compares names exactly.
        if (name.empty() || equalsIgnoreCase(name, open))
            continue;
        // A name in `similar` that is no longer a project gets no entry, so it drops out of
        // tickedNames.
        const bool ticked = std::any_of(similar.begin(), similar.end(), [&name](const std::string& listed) {
            return equalsIgnoreCase(trim(listed), name);
        });
        m_entries.push_back({std::move(name), ticked});
    }
}

std::vector<SimilarProjectsChoice::Entry> SimilarProjectsChoice::visible(std::string_view filterText) const {
    const NameFilter filter(filterText);
    std::vector<Entry> shown;
    std::copy_if(m_entries.begin(), m_entries.end(), std::back_inserter(shown),
                 [&filter](const Entry& entry) { return filter.passes(entry.name); });
    return shown;
}

void SimilarProjectsChoice::setTicked(std::string_view name, bool ticked) {
    // Every entry with exactly this name is changed, not only the first.
    for (Entry& entry : m_entries)
        if (entry.name == name)
            entry.ticked = ticked;
}

std::vector<std::string> SimilarProjectsChoice::tickedNames() const {
    std::vector<std::string> names;
    for (const Entry& entry : m_entries)
        if (entry.ticked)
            names.push_back(entry.name);
    return names;
}

} // namespace tessix
