/*
 * Binds the "component.property" entries in propertiesList to an INI-style project file. Each
 * entry is a "[component.property]" header followed by the value's lines. setProject resolves the
 * file name, takes a named lock unless in single-project mode or forceNomutex, reads and applies
 * the file, then runs the callbacks. saveProject writes storeLines. lastLoadedFileDt records the
 * file time after each load or save, for projectModifiedExternally. isProjectChanged,
 * projectCanClose, closeProject and formCloseQuery decide whether to save before closing. Window
 * placement is kept in a separate positions file.
 */
#include "project/form_settings_store.h"

#include "project/file_times.h"
#include "project/owner_only_file.h"
#include "project/positions_file.h"
#include "project/settings_folder.h"
#include "project/store_format.h"
#include "project/store_properties.h"
#include "util/error.h"
#include "util/ini_sections.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <algorithm>
#include <filesystem>

namespace tessix {

namespace fs = std::filesystem;

namespace {

// An empty path counts as missing, and the error_code keeps a filesystem error from throwing.
bool fileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

} // namespace

FormSettingsStore::FormSettingsStore(PropertyHost& owner, Reporter& reporter)
    : m_owner(owner), m_reporter(reporter) {}

FormSettingsStore::~FormSettingsStore() = default;

void FormSettingsStore::setProjectExtension(const std::string& extension) {
    // "prj" and ".prj" both become ".prj".
    m_projectExtension = startsWith(extension, ".") ? extension : "." + extension;
}

std::string FormSettingsStore::filter() const {
    if (contains(m_filter, "|"))
        return m_filter;
    // The extension already has its dot, so "Projects" with ".prj" gives "Projects|*..prj", which
    // becomes "Projects|*.prj".
    return replaceAll(m_filter + "|*." + m_projectExtension, "..", ".");
}

std::string FormSettingsStore::resolvedFileName(const std::string& fileName) const {
    std::string resolved = fileName;
    // "demo" becomes "demo.prj", then a relative name is put after programFolder().
    if (!fs::path(resolved).has_extension())
        resolved += m_projectExtension;
    if (!fs::path(resolved).is_absolute())
        resolved = programFolder() + resolved;
    return resolved;
}

bool FormSettingsStore::setProject(const std::string& fileName, bool saveAutomatically, bool singleProject) {
    autoSave = saveAutomatically;
    singleProjectMode = singleProject;
    return setProject(fileName);
}

bool FormSettingsStore::setSingleProject() {
    return setProject(getSettingsFile(applicationSettingsFileName()), true, true);
}

bool FormSettingsStore::setProject(const std::string& fileName) {
    const std::string file = fileName.empty() ? std::string() : resolvedFileName(fileName);
    const std::string name = fs::path(file).stem().string();
    // An empty name takes no lock, which lets closeProject clear the project through
    // setProject(""). The lock is named after the file's path without its extension.
    if (!file.empty() && !singleProjectMode && !forceNomutex) {
        const std::string lockName = lockNameOf((fs::path(file).parent_path() / name).string());
        // The current lock is kept when it already guards this file. On failure the method returns
        // before projectFn changes, so the old project stays open.
        if (!m_lock || m_lock->name() != lockName) {
            std::unique_ptr<NamedLock> lock;
            try {
                lock = NamedLock::tryAcquire(lockName);
            } catch (const Error& error) {
                m_reporter.showError(error.what());
                return false;
            }
            if (!lock) {
                m_reporter.showError("Could not create mutex: " + lockName);
                m_reporter.showError("Project " + name + " is already open");
                return false;
            }
            m_lock = std::move(lock);
        }
    }
    projectFn = file;
    projectName = name;
    // A missing file gives 0 here.
    lastLoadedFileDt = fileModificationTime(file);
    const bool exists = fileExists(file);
    std::vector<std::string> lines;
    try {
        if (exists)
            lines = readTextFileLines(file);
        applyFile(lines);
    } catch (const Error& error) {
        // Applying nothing keeps the form as it is, so a later save cannot wipe a file we failed to read.
        m_reporter.showError(error.what());
    }
    // Defaults run after the (empty) apply, only for a file that did not exist.
    if (!exists && onSetProjectDefaultValues)
        onSetProjectDefaultValues(*this);
    if (!singleProjectMode && !forceNocaptionchange)
        m_owner.setCaption((captionHeader.empty() ? std::string("Project: ") : captionHeader + ", ") +
                           projectName);
    if (!projectName.empty() && onProjectLoad)
        onProjectLoad(*this);
    return true;
}

void FormSettingsStore::forEachEntry(
    Reporter& reporter, const std::function<void(const std::string& text, const std::string& component,
                                                 const std::string& property)>& visit) const {
    for (const std::string& text : propertiesList) {
        // Only entries with exactly one "." are used; others, such as "a.b.c", are skipped
        // silently.
        const std::vector<std::string> parts = split(text, '.');
        if (parts.size() != 2)
            continue;
        if (m_owner.kindOf(parts[0]) == ControlKind::Missing) {
            reporter.showInfo("Component " + parts[0] + " not found");
            continue;
        }
        visit(text, parts[0], parts[1]);
    }
}

void FormSettingsStore::applyFile(const std::vector<std::string>& fileLines) {
    forEachEntry(
        m_reporter, [&](const std::string& text, const std::string& component, const std::string& property) {
            const std::string header = "[" + text + "]";
            // In single-project mode, entries absent from the file keep their current values
            // instead of being applied.
            if (singleProjectMode && std::find(fileLines.begin(), fileLines.end(), header) == fileLines.end())
                return;
            applyStoredPropertyValue(m_owner, component, property, readIniSectionValue(fileLines, header),
                                     m_reporter);
        });
}

bool FormSettingsStore::reloadProject() {
    // A vanished file resets the recorded time and applies nothing. A read error is reported but
    // still returns true.
    if (!fileExists(projectFn)) {
        lastLoadedFileDt = 0;
        return false;
    }
    lastLoadedFileDt = fileModificationTime(projectFn);
    try {
        applyFile(readTextFileLines(projectFn));
    } catch (const Error& error) {
        m_reporter.showError(error.what());
    }
    return true;
}

std::vector<std::string> FormSettingsStore::storeLines() const {
    return storeLinesReporting(m_reporter);
}

std::vector<std::string> FormSettingsStore::storeLinesReporting(Reporter& reporter) const {
    std::vector<std::string> lines;
    forEachEntry(reporter,
                 [&](const std::string& text, const std::string& component, const std::string& property) {
                     // Every entry gets its header; an entry with no value gets the header alone.
                     lines.push_back("[" + text + "]");
                     if (const auto value = storedPropertyValue(m_owner, component, property, reporter))
                         for (std::string& line : splitLines(*value))
                             lines.push_back(std::move(line));
                 });
    return lines;
}

void FormSettingsStore::saveProject() {
    if (projectFn.empty())
        return;
    // With autoSave, formCloseQuery runs onProjectBeforeSave itself before saving, so it is not
    // run twice.
    if (!autoSave && onProjectBeforeSave)
        onProjectBeforeSave(*this);
    bool written = true;
    try {
        writeOwnerOnlyTextFileLines(projectFn, storeLines());
    } catch (const Error&) {
        written = false;
    }
    modified = false;
    lastLoadedFileDt = fileModificationTime(projectFn);
    std::error_code error;
    // A write is counted as failed when it threw, when the file is missing afterwards or when it
    // is empty.
    if (!written || !fileExists(projectFn) || fs::file_size(projectFn, error) == 0)
        m_reporter.showError("Saving to " + projectFn + " FAILED");
    if (onProjectSave)
        onProjectSave(*this);
}

void FormSettingsStore::init() {
    if (onSetProjectDefaultValues)
        onSetProjectDefaultValues(*this);
}

bool FormSettingsStore::isProjectChanged() const {
    // An unnamed project, or a path containing "empty.ini", is never reported as changed.
    if (projectName.empty() || containsIgnoreCase(projectFn, "empty.ini"))
        return false;
    if (!fileExists(projectFn) || modified)
        return true;
    std::vector<std::string> saved;
    try {
        saved = readTextFileLines(projectFn);
    } catch (const Error&) {
        // An unreadable file counts as changed, so closing still offers to save.
        return true;
    }
    // The form is compared as it would be written, without repeating the messages of a real save.
    SilentReporter silent;
    const std::vector<std::string> current = storeLinesReporting(silent);
    return normalisedStoreLines(saved) != normalisedStoreLines(current);
}

bool FormSettingsStore::projectCanClose() {
    if (ignoreChangesOnExit || projectFn.empty() || !isProjectChanged())
        return true;
    if (forceSaveChanges) {
        saveProject();
        return true;
    }
    const SaveChangesAnswer answer =
        askSaveChanges ? askSaveChanges("Project " + projectName + " has changed. Save changes?" +
                                        "\r\r(Press Shift-Cancel to examine differences in Winmerge)")
                       : SaveChangesAnswer::Cancel;
    switch (answer) {
    case SaveChangesAnswer::Yes:
        saveProject();
        return true;
    case SaveChangesAnswer::No:
        // "No" clears modified so that later checks do not ask again.
        modified = false;
        return true;
    case SaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

bool FormSettingsStore::closeProject(bool ignoreChanges) {
    if (!ignoreChanges && !projectCanClose())
        return false;
    // The lock is released before setProject(""), which takes no new one.
    m_lock.reset();
    modified = false;
    setProject("");
    if (onProjectClose)
        onProjectClose(*this);
    return true;
}

bool FormSettingsStore::projectModifiedExternally() const {
    // The two-second and daylight-saving tolerance of timesDiffer applies; a missing file never
    // counts as changed.
    return fileExists(projectFn) && timesDiffer(fileModificationTime(projectFn), lastLoadedFileDt);
}

void FormSettingsStore::formSizeSave() {
    if (!saveFormSize || !m_owner.isForm())
        return;
    // positionsFile, when set, takes the place of the shared positions file in the settings
    // folder.
    const std::string file = positionsFile.empty() ? getSettingsFile(positionsFileName()) : positionsFile;
    try {
        writeTextFileLines(
            file, {positionsLine(m_owner.placement(), m_owner.workAreaWidth(), m_owner.workAreaHeight())});
    } catch (const Error&) {
        // A window position is not worth a message at exit.
    }
}

void FormSettingsStore::formSizeLoad() {
    if (!saveFormSize)
        return;
    if (!m_owner.isForm()) {
        m_reporter.showInfo("project: self.Owner is not TForm");
        return;
    }
    const int width = m_owner.workAreaWidth();
    const int height = m_owner.workAreaHeight();
    const std::string file = positionsFile.empty() ? getSettingsFile(positionsFileName()) : positionsFile;
    std::vector<std::string> lines;
    if (fileExists(file)) {
        try {
            lines = readTextFileLines(file);
        } catch (const Error&) {
        }
    }
    // With no stored line, the window covers the whole work area from 0,0.
    if (lines.empty()) {
        m_owner.setPlacement(WindowPlacement{0, 0, width, height, false});
        return;
    }
    // Only the first line is used; it is read against the current placement and work-area size.
    m_owner.setPlacement(placementFromPositionsLine(lines.front(), m_owner.placement(), width, height));
}

void FormSettingsStore::formShown() {
    // Only the first show acts; in single-project mode it loads the application settings and then
    // the window size.
    if (m_shown)
        return;
    m_shown = true;
    if (!singleProjectMode)
        return;
    setSingleProject();
    formSizeLoad();
}

bool FormSettingsStore::formCloseQuery() {
    // An inactive store never blocks closing and saves nothing.
    if (!active)
        return true;
    if (autoSave && onProjectBeforeSave)
        onProjectBeforeSave(*this);
    // The save happens before projectCanClose, which then finds the file matching the form unless
    // the save failed.
    if (autoSave && (flagSaveAlways || isProjectChanged()))
        saveProject();
    formSizeSave();
    return projectCanClose();
}

} // namespace tessix
