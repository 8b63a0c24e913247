#pragma once

#include "project/form_settings_store.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

class MemoryPropertyHost;
class PropertyHost;
class Reporter;

// The window settings an import task keeps ("component.property"), in the order its file holds them.
const std::vector<std::string>& importTaskProperties();

// Declares the components of importTaskProperties on a host without a window.
void declareImportTaskComponents(MemoryPropertyHost& host);

// What a new task starts with: dates "yyyy-mm-dd", the schema "From input file", "Update primary key" on.
void setNewImportTaskDefaults(PropertyHost& host);

// "Delete task: " + name + "?".
std::string deleteImportTaskQuestion(std::string_view name);

// The named import tasks of one database: files mask + name + ".import.ini" in a folder (the mask is the
// project's ImportProjectsMask), each written by a settings store over the import window's controls. An open
// task holds its lock, so a second copy of the program cannot open it meanwhile.
class ImportTasks {
public:
    ImportTasks(PropertyHost& window, Reporter& reporter, std::string folder, std::string mask);

    // folder + mask + name + ".import.ini".
    std::string taskFile(std::string_view name) const;
    // The tasks of the folder: names of the files mask + "*.import.ini" without mask and extension, sorted.
    std::vector<std::string> taskNames() const;

    // Saves the window's settings as the task `name`; false after the alert "no project name" for an empty
    // name, or "Saving to " + file + " FAILED".
    bool save(const std::string& name);
    // Applies a saved task to the window; false after "Could not find project " + file when there is none, or
    // when another copy holds the task open.
    bool open(const std::string& name);
    // Closes the open task; the window goes back to the settings of a new task.
    void close();
    // Closes the task and deletes its file; false when the file could not be deleted.
    bool remove(const std::string& name);

    // The name of the open task; empty when none is open.
    std::string openTask() const;

private:
    Reporter& m_reporter;
    FormSettingsStore m_store;
    std::string m_folder;
    std::string m_mask;
};

} // namespace tessix
