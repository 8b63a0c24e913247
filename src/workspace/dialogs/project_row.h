#pragma once

#include <string>

namespace tessix {

struct Project;

// One line of a project list: the project's index and its three columns.
struct ProjectRow {
    int index = -1;
    std::string name;
    std::string database;
    std::string server;
    bool operator==(const ProjectRow&) const = default;
};

// The row of the project at `index`: its trimmed name, the catalog of its connection string (else its
// default database) and its server.
ProjectRow projectRowOf(const Project& project, int index);

} // namespace tessix
