#pragma once

#include <optional>
#include <string>

namespace tessix {

class LocalDatabases;
class PropertyHost;
class ProjectQuestions;
class Reporter;
class ProjectList;
struct Project;

// The answer to a Yes/No/Cancel question.
enum class YesNoCancel { Yes, No, Cancel };

// What the project dialogs need from the main window.
class ProjectManagerHost {
public:
    virtual ~ProjectManagerHost() = default;

    virtual ProjectList& projects() = 0;
    virtual Reporter& reporter() = 0;
    virtual ProjectQuestions& questions() = 0;
    // This machine's databases, for the connection frame without tunnelling.
    virtual LocalDatabases& localDatabases() = 0;
    // A Yes/No/Cancel question.
    virtual YesNoCancel askYesNoCancel(const std::string& question) = 0;

    // Requests are in flight.
    virtual bool tasksInProgress() const = 0;
    // Opens (or reopens) the project at `index`; an error is shown. True when it is open.
    virtual bool openProject(int index) = 0;
    // Closes the open project; false when that was refused (and shown).
    virtual bool closeCurrentProject() = 0;
    // The open project's connection settings changed: the main client takes them at once.
    virtual void openProjectChanged(const Project& project) = 0;
    // The open project's settings controls (its similar-projects list), or null.
    virtual PropertyHost* openProjectSettings() = 0;
    // Starts another running copy of the program on the project.
    virtual void openInNewSession(const std::string& projectName) = 0;
    // Shows a folder in the file manager.
    virtual void showFolder(const std::string& path) = 0;
};

} // namespace tessix
