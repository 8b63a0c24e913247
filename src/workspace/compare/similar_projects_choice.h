#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

class ProjectList;

// The similar-projects editor ("Define similar projects") without its window: every other project with a
// tick, a filtered view of them, and the ticked names that become the open project's similar projects.
class SimilarProjectsChoice {
public:
    struct Entry {
        std::string name;
        bool ticked = false;
        bool operator==(const Entry&) const = default;
    };

    // Every project name but the open one's and blank ones, trimmed, ticked when it is in `similar`.
    void init(const ProjectList& projects, std::string_view openProject,
              const std::vector<std::string>& similar);
    // The entries whose name passes the name filter (trimmed, lower-cased), in list order.
    std::vector<Entry> visible(std::string_view filterText) const;
    // Ticks or clears the entry of that name (a name not listed changes nothing).
    void setTicked(std::string_view name, bool ticked);
    // The ticked names in list order.
    std::vector<std::string> tickedNames() const;
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

} // namespace tessix
