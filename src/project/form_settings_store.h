#pragma once

#include "project/named_lock.h"
#include "project/property_host.h"
#include "util/date_time.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessix {

class Reporter;

// The answers to "Save changes?" when a changed store is closed.
enum class SaveChangesAnswer { Yes, No, Cancel };

// Saves and restores chosen control properties of a form ("component.property" entries) in a settings
// file: one section per entry, values escaped. Used for the application settings and the project's own
// "settings.ini".
class FormSettingsStore {
public:
    using Event = std::function<void(FormSettingsStore&)>;

    FormSettingsStore(PropertyHost& owner, Reporter& reporter);
    ~FormSettingsStore();

    // The extension of store files; a missing leading "." is added.
    void setProjectExtension(const std::string& extension);
    const std::string& projectExtension() const { return m_projectExtension; }
    // The file-dialog filter: the text given, or with no "|" in it text + "|*." + extension (".." made ".").
    void setFilter(const std::string& filter) { m_filter = filter; }
    std::string filter() const;

    std::string captionHeader;
    std::vector<std::string> propertiesList;
    bool singleProjectMode = false;
    bool saveFormSize = false;
    Event onProjectLoad;
    Event onProjectSave;
    Event onProjectBeforeSave;
    Event onProjectClose;
    Event onSetProjectDefaultValues;
    // Asks whether to save a changed store that is being closed; unset means Cancel.
    std::function<SaveChangesAnswer(const std::string& question)> askSaveChanges;

    std::string projectName;
    std::string projectFn;
    bool active = true;
    bool modified = false;
    DateValue lastLoadedFileDt = 0;
    bool ignoreChangesOnExit = false;
    bool forceSaveChanges = false;
    bool forceNomutex = false;
    bool forceNocaptionchange = false;
    bool flagSaveAlways = false;
    bool autoSave = false;
    // The window positions file (saveFormSize).
    std::string positionsFile;

    // Makes `fileName` the store's file and applies it to the form; false when another copy holds its lock
    // (after "Could not create mutex: " + lock name and "Project " + name + " is already open"). An empty
    // name closes the file and clears the controls.
    bool setProject(const std::string& fileName);
    bool setProject(const std::string& fileName, bool saveAutomatically, bool singleProject);
    // Auto-saving single-project mode on the application settings file of the settings folder.
    bool setSingleProject();
    // Re-applies the file (false, and the recorded time 0, when it is missing).
    bool reloadProject();
    // Writes every property to projectFn; "Saving to " + projectFn + " FAILED" when that did not work.
    void saveProject();
    void saveSettings() { saveProject(); }
    // Fires onSetProjectDefaultValues.
    void init();

    // The form differs from the file (sections compared in any order).
    bool isProjectChanged() const;
    // True when the store may close: unchanged, saved on request (Yes), changes dropped (No).
    bool projectCanClose();
    // Releases the file (false when the user keeps it open).
    bool closeProject(bool ignoreChanges);
    // The file changed on disk since it was read or written (two seconds or more, not one hour).
    bool projectModifiedExternally() const;

    void formSizeLoad();
    void formSizeSave();
    // What the form's first showing and its close request run.
    void formShown();
    bool formCloseQuery();

    // The form whose controls the store mirrors.
    PropertyHost& owner() const { return m_owner; }

    // The lines saveProject writes.
    std::vector<std::string> storeLines() const;

private:
    // Calls visit for every "component.property" entry whose component exists (reporting those that do not).
    void forEachEntry(Reporter& reporter,
                      const std::function<void(const std::string& text, const std::string& component,
                                               const std::string& property)>& visit) const;
    void applyFile(const std::vector<std::string>& fileLines);
    std::vector<std::string> storeLinesReporting(Reporter& reporter) const;
    std::string resolvedFileName(const std::string& fileName) const;

    PropertyHost& m_owner;
    Reporter& m_reporter;
    std::string m_projectExtension = ".ini";
    std::string m_filter = "Projects";
    std::unique_ptr<NamedLock> m_lock;
    bool m_shown = false;
};

} // namespace tessix
