/*
 * Keeps the project list in an INI file: the "projects" section lists the names in order, and each
 * name has its own section with that project's keys. loadProjectList reads both parts, and
 * saveProjectList writes them back in the same shape, with every value flattened to one line. Name
 * lookups compare trimmed names without regard to ASCII case, and makeUniqueProjectName builds
 * "base (n)" names on top of them. m_projects owns each Project through unique_ptr, so a reference
 * from createProject or at stays valid while the vector grows. remove and exchange keep
 * currentProjectIndex on its project.
 */
#include "project/project_list.h"

#include "project/guid.h"
#include "project/owner_only_file.h"
#include "project/project_password.h"
#include "project/settings_folder.h"
#include "util/ini_sections.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace tessix {

namespace {

// Goes through makeUniqueProjectName, so a second new project is named "<new project> (2)".
constexpr std::string_view kNewProjectName = "<new project>";

// A value with a line break would split into a line the reader takes for something else.
std::string singleLine(std::string_view value) {
    // "\r\n" is replaced first so that a CR LF pair becomes one blank rather than two.
    return replaceAll(replaceAll(replaceAll(value, "\r\n", " "), "\r", " "), "\n", " ");
}

std::string withUrlScheme(const std::string& url) {
    if (url.empty() || startsWith(toLowerAscii(url), "http://") || startsWith(toLowerAscii(url), "https://"))
        return url;
    return "http://" + url;
}

// Reads one project's keys from its section; true when it had to be given a fresh id.
bool readProject(const std::vector<std::string>& fileLines, Project& project) {
    // The section name is the trimmed list entry; saveProjectList writes both the entry and the
    // header through storableProjectName, so they match on the next load.
    const std::vector<std::string> section = readIniSection(fileLines, "[" + project.projectName + "]");
    project.id = readIniKey(section, "id");
    project.localWebServer = readIniKey(section, "local_web_server") == "true";
    project.tessixUrl = withUrlScheme(readIniKey(section, "app_url"));
    project.connectionType = readIniKey(section, "connection_id");
    // An empty connection_id reads as "2".
    if (project.connectionType.empty())
        project.connectionType = "2";
    project.type1ConnectionString = readIniKey(section, "connection_string");
    project.tessixUserName = readIniKey(section, "tessix_username");
    project.tessixPassword = readIniKey(section, "tessix_password");
    project.defaultDatabase = readIniKey(section, "default_database");
    // Only an empty id is replaced; any other text is kept as it is.
    if (!project.id.empty())
        return false;
    project.id = newGuidText();
    return true;
}

// The " (n)" counter at the end of a name: the base without it and n; n is 0 when there is none.
std::pair<std::string, int> splitNameCounter(std::string_view name) {
    // Example: "Sales (3)" gives {"Sales", 3}, while "Sales (x)" gives {"Sales (x)", 0}. Text
    // after ")" is joined to the base before the result is trimmed.
    const std::string trimmed = trim(name);
    const size_t open = trimmed.rfind('(');
    const size_t close = trimmed.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return {trimmed, 0};
    const auto counter = parseInt(std::string_view(trimmed).substr(open + 1, close - open - 1));
    // A counter outside 0 to 1,000,000 counts as none, which keeps counter + 1 well inside int.
    if (!counter || *counter < 0 || *counter > 1'000'000)
        return {trimmed, 0};
    return {trim(trimmed.substr(0, open) + trimmed.substr(close + 1)), int(*counter)};
}

} // namespace

std::string projectListFile() {
    return getSettingsFile(std::string(kProjectListFileName));
}

std::string storableProjectName(std::string_view name) {
    std::string result = trim(singleLine(name));
    // This loops because trimming can expose another "[", for example in "[ [x".
    while (startsWith(result, "["))
        result = trim(std::string_view(result).substr(1));
    return result;
}

// The list and the index are reset first, so a missing file leaves an empty list with no open
// project.
void ProjectList::loadProjectList() {
    m_projects.clear();
    currentProjectIndex = -1;
    moveOldProjectListFile();
    const std::string file = projectListFile();
    std::error_code error;
    // A failing existence check counts as no file instead of throwing.
    if (!std::filesystem::exists(file, error))
        return;
    const std::vector<std::string> lines = readTextFileLines(file);
    bool idGenerated = false;
    for (const std::string& name : readIniSection(lines, "projects")) {
        auto project = std::make_unique<Project>();
        project->projectName = trim(name);
        // The |= keeps reading every project after one needed an id, so a single save covers them
        // all.
        idGenerated |= readProject(lines, *project);
        m_projects.push_back(std::move(project));
    }
    // Saving at once keeps the new ids; the project folder is found by id (projectFolderPath), so
    // ids that changed on every load would lose their folders.
    if (idGenerated)
        saveProjectList();
}

void ProjectList::saveProjectList() const {
    std::vector<std::string> lines{"[projects]"};
    for (const auto& project : m_projects)
        lines.push_back(storableProjectName(project->projectName));
    // A blank line follows the name list and each section. The last one is popped below, so an
    // empty list writes only "[projects]".
    lines.emplace_back();
    for (const auto& project : m_projects) {
        lines.push_back("[" + storableProjectName(project->projectName) + "]");
        lines.push_back("id=" + singleLine(project->id));
        lines.push_back(std::string("local_web_server=") + (project->localWebServer ? "true" : "false"));
        lines.push_back("app_url=" + singleLine(project->tessixUrl));
        lines.push_back("connection_id=" + singleLine(project->connectionType));
        lines.push_back("connection_string=" + singleLine(project->type1ConnectionString));
        lines.push_back("tessix_username=" + singleLine(project->tessixUserName));
        lines.push_back("tessix_password=" + singleLine(project->tessixPassword));
        lines.push_back("default_database=" + singleLine(project->defaultDatabase));
        lines.emplace_back();
    }
    lines.pop_back();
    // The file holds every project's tessix_password value.
    writeOwnerOnlyTextFileLines(projectListFile(), lines);
}

int ProjectList::findProject(std::string_view name) const {
    const std::string wanted = toLowerAscii(trim(name));
    for (size_t i = 0; i < m_projects.size(); ++i)
        if (toLowerAscii(trim(m_projects[i]->projectName)) == wanted)
            return int(i);
    return -1;
}

// Example: with "Sales" and "Sales (2)" taken, "Sales" gives "Sales (3)"; "Sales (2)" also gives
// "Sales (3)" directly. A free name comes back exactly as given, untrimmed.
std::string ProjectList::makeUniqueProjectName(std::string_view name) const {
    if (findProject(name) == -1)
        return std::string(name);
    auto [base, counter] = splitNameCounter(name);
    std::string candidate = counter == 0 ? base : base + " (" + std::to_string(counter + 1) + ")";
    while (findProject(candidate) != -1) {
        ++counter;
        candidate = base + " (" + std::to_string(counter + 1) + ")";
    }
    return candidate;
}

Project& ProjectList::createProject() {
    auto project = std::make_unique<Project>();
    project->id = newGuidText();
    // The new project gets a fresh GUID and the default agent password. It is not saved here.
    project->projectName = makeUniqueProjectName(kNewProjectName);
    project->setPassword(defaultAgentPassword());
    m_projects.push_back(std::move(project));
    return *m_projects.back();
}

Project* ProjectList::currentProject() const {
    // An index outside the list gives nullptr instead of throwing.
    if (currentProjectIndex < 0 || currentProjectIndex >= size())
        return nullptr;
    return m_projects[size_t(currentProjectIndex)].get();
}

std::vector<std::string> ProjectList::tunnelLines() const {
    std::vector<std::string> lines;
    std::vector<std::string> seenUrls;
    for (const auto& project : m_projects) {
        // Duplicates are found by lowercased URL, but the line keeps the first project's spelling
        // and its stored password.
        const std::string url = toLowerAscii(project->tessixUrl);
        if (std::find(seenUrls.begin(), seenUrls.end(), url) != seenUrls.end())
            continue;
        seenUrls.push_back(url);
        lines.push_back(project->tessixUrl + "##" + project->tessixUserName + "##" + project->tessixPassword);
    }
    return lines;
}

void ProjectList::remove(int index) {
    m_projects.erase(m_projects.begin() + index);
    // Example: with the current project at 5, removing 2 moves it to 4.
    if (currentProjectIndex == index)
        currentProjectIndex = -1;
    else if (currentProjectIndex > index)
        --currentProjectIndex;
}

void ProjectList::exchange(int first, int second) {
    // at() throws std::out_of_range before currentProjectIndex is touched.
    std::swap(m_projects.at(size_t(first)), m_projects.at(size_t(second)));
    if (currentProjectIndex == first)
        currentProjectIndex = second;
    else if (currentProjectIndex == second)
        currentProjectIndex = first;
}

} // namespace tessix
