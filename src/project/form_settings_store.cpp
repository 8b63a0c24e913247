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

bool fileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

} // namespace

FormSettingsStore::FormSettingsStore(PropertyHost& owner, Reporter& reporter)
    : m_owner(owner), m_reporter(reporter) {}

FormSettingsStore::~FormSettingsStore() = default;

void FormSettingsStore::setProjectExtension(const std::string& extension) {
    m_projectExtension = startsWith(extension, ".") ? extension : "." + extension;
}

std::string FormSettingsStore::filter() const {
    if (contains(m_filter, "|"))
        return m_filter;
    return replaceAll(m_filter + "|*." + m_projectExtension, "..", ".");
}

std::string FormSettingsStore::resolvedFileName(const std::string& fileName) const {
    std::string resolved = fileName;
    if (!fs::path(resolved).has_extension())
        resolved += m_projectExtension;
    if (!fs::path(resolved).is_absolute())
        resolved = programFolder() + resolved;
    return resolved;
}

bool FormSettingsStore::setProject(const std::string& fileName, bool autoSave, bool singleProjectMode) {
    AutoSave = autoSave;
    SingleProjectMode = singleProjectMode;
    return setProject(fileName);
}

bool FormSettingsStore::setSingleProject() {
    return setProject(getSettingsFile(applicationSettingsFileName()), true, true);
}

bool FormSettingsStore::setProject(const std::string& fileName) {
    const std::string file = fileName.empty() ? std::string() : resolvedFileName(fileName);
    const std::string name = fs::path(file).stem().string();
    if (!file.empty() && !SingleProjectMode && !ForceNomutex) {
        const std::string lockName = lockNameOf((fs::path(file).parent_path() / name).string());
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
    ProjectFn = file;
    ProjectName = name;
    LastLoadedFileDt = fileModificationTime(file);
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
    if (!exists && onSetProjectDefaultValues)
        onSetProjectDefaultValues(*this);
    if (!SingleProjectMode && !ForceNocaptionchange)
        m_owner.setCaption((CaptionHeader.empty() ? std::string("Project: ") : CaptionHeader + ", ") +
                           ProjectName);
    if (!ProjectName.empty() && onProjectLoad)
        onProjectLoad(*this);
    return true;
}

void FormSettingsStore::forEachEntry(
    Reporter& reporter, const std::function<void(const std::string& text, const std::string& component,
                                                 const std::string& property)>& visit) const {
    for (const std::string& text : PropertiesList) {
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
            if (SingleProjectMode && std::find(fileLines.begin(), fileLines.end(), header) == fileLines.end())
                return;
            applyStoredPropertyValue(m_owner, component, property, readIniSectionValue(fileLines, header),
                                     m_reporter);
        });
}

bool FormSettingsStore::reloadProject() {
    if (!fileExists(ProjectFn)) {
        LastLoadedFileDt = 0;
        return false;
    }
    LastLoadedFileDt = fileModificationTime(ProjectFn);
    try {
        applyFile(readTextFileLines(ProjectFn));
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
                     lines.push_back("[" + text + "]");
                     if (const auto value = storedPropertyValue(m_owner, component, property, reporter))
                         for (std::string& line : splitLines(*value))
                             lines.push_back(std::move(line));
                 });
    return lines;
}

void FormSettingsStore::saveProject() {
    if (ProjectFn.empty())
        return;
    if (!AutoSave && onProjectBeforeSave)
        onProjectBeforeSave(*this);
    bool written = true;
    try {
        writeOwnerOnlyTextFileLines(ProjectFn, storeLines());
    } catch (const Error&) {
        written = false;
    }
    Modified = false;
    LastLoadedFileDt = fileModificationTime(ProjectFn);
    std::error_code error;
    if (!written || !fileExists(ProjectFn) || fs::file_size(ProjectFn, error) == 0)
        m_reporter.showError("Saving to " + ProjectFn + " FAILED");
    if (onProjectSave)
        onProjectSave(*this);
}

void FormSettingsStore::init() {
    if (onSetProjectDefaultValues)
        onSetProjectDefaultValues(*this);
}

bool FormSettingsStore::isProjectChanged() const {
    if (ProjectName.empty() || containsIgnoreCase(ProjectFn, "empty.ini"))
        return false;
    if (!fileExists(ProjectFn) || Modified)
        return true;
    std::vector<std::string> saved;
    try {
        saved = readTextFileLines(ProjectFn);
    } catch (const Error&) {
        return true;
    }
    // The form is compared as it would be written, without repeating the messages of a real save.
    SilentReporter silent;
    const std::vector<std::string> current = storeLinesReporting(silent);
    return normalisedStoreLines(saved) != normalisedStoreLines(current);
}

bool FormSettingsStore::projectCanClose() {
    if (IgnoreChangesOnExit || ProjectFn.empty() || !isProjectChanged())
        return true;
    if (ForceSaveChanges) {
        saveProject();
        return true;
    }
    const SaveChangesAnswer answer =
        askSaveChanges ? askSaveChanges("Project " + ProjectName + " has changed. Save changes?" +
                                        "\r\r(Press Shift-Cancel to examine differences in Winmerge)")
                       : SaveChangesAnswer::Cancel;
    switch (answer) {
    case SaveChangesAnswer::Yes:
        saveProject();
        return true;
    case SaveChangesAnswer::No:
        Modified = false;
        return true;
    case SaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

bool FormSettingsStore::closeProject(bool ignoreChanges) {
    if (!ignoreChanges && !projectCanClose())
        return false;
    m_lock.reset();
    Modified = false;
    setProject("");
    if (onProjectClose)
        onProjectClose(*this);
    return true;
}

bool FormSettingsStore::projectModifiedExternally() const {
    return fileExists(ProjectFn) && timesDiffer(fileModificationTime(ProjectFn), LastLoadedFileDt);
}

void FormSettingsStore::formSizeSave() {
    if (!SaveFormSize || !m_owner.isForm())
        return;
    const std::string file = PositionsFile.empty() ? getSettingsFile(positionsFileName()) : PositionsFile;
    try {
        writeTextFileLines(
            file, {positionsLine(m_owner.placement(), m_owner.workAreaWidth(), m_owner.workAreaHeight())});
    } catch (const Error&) {
        // A window position is not worth a message at exit.
    }
}

void FormSettingsStore::formSizeLoad() {
    if (!SaveFormSize)
        return;
    if (!m_owner.isForm()) {
        m_reporter.showInfo("project: self.Owner is not TForm");
        return;
    }
    const int width = m_owner.workAreaWidth();
    const int height = m_owner.workAreaHeight();
    const std::string file = PositionsFile.empty() ? getSettingsFile(positionsFileName()) : PositionsFile;
    std::vector<std::string> lines;
    if (fileExists(file)) {
        try {
            lines = readTextFileLines(file);
        } catch (const Error&) {
        }
    }
    if (lines.empty()) {
        m_owner.setPlacement(WindowPlacement{0, 0, width, height, false});
        return;
    }
    m_owner.setPlacement(placementFromPositionsLine(lines.front(), m_owner.placement(), width, height));
}

void FormSettingsStore::formShown() {
    if (m_shown)
        return;
    m_shown = true;
    if (!SingleProjectMode)
        return;
    setSingleProject();
    formSizeLoad();
}

bool FormSettingsStore::formCloseQuery() {
    if (!Active)
        return true;
    if (AutoSave && onProjectBeforeSave)
        onProjectBeforeSave(*this);
    if (AutoSave && (FlagSaveAlways || isProjectChanged()))
        saveProject();
    formSizeSave();
    return projectCanClose();
}

} // namespace tessix
