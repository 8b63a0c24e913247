#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The names fetched on the Edit Object page, one per line in order of first use, kept in the project's
// "Sp.log". Loaded when a project opens, cleared when it closes.
class ObjectNameHistory {
public:
    // Replaces the names by the file's non-blank lines, trimmed; a missing or unreadable file gives none.
    // Later additions are appended to this file.
    void load(const std::string& file);
    // Forgets the names and the file.
    void clear();
    const std::vector<std::string>& names() const { return m_names; }
    // Adds the trimmed name and appends it as a line to the file unless an equal name (both lower-cased and
    // trimmed) is there already, or the name is blank; true when added. A file that cannot be written
    // keeps the name in the list only, as the SQL history does.
    bool add(std::string_view name);

private:
    std::filesystem::path m_file;
    std::vector<std::string> m_names;
};

} // namespace tessix
