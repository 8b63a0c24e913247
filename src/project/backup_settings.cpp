#include "project/backup_settings.h"

#include "project/form_settings_store.h"
#include "project/memory_property_host.h"
#include "project/project_controller.h"
#include "project/project_details.h"
#include "project/settings_folder.h"
#include "project/workstation_id.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <algorithm>
#include <filesystem>

namespace tessix {

namespace {

constexpr const char* kWorkStationIdEntry = "edWorkStationId.Text";
constexpr const char* kBackupPathEntry = "edBackupRelativePath.Text";

// The kind of control each stored entry of the main window belongs to, by its property.
ControlKind kindOfEntry(const std::string& entry) {
    if (entry.ends_with(".Value"))
        return ControlKind::NumberEdit;
    if (entry.ends_with(".Items"))
        return ControlKind::ListBox;
    if (entry.ends_with(".Lines"))
        return ControlKind::Memo;
    if (entry.ends_with(".Checked"))
        return ControlKind::CheckBox;
    return ControlKind::Edit;
}

// Declares the components of the store's entries on the host.
void declareEntries(const FormSettingsStore& store, MemoryPropertyHost& host) {
    for (const std::string& entry : store.propertiesList)
        host.addComponent(entry.substr(0, entry.find('.')), kindOfEntry(entry));
}

} // namespace

std::string applicationWorkStationId(Reporter& reporter) {
    MemoryPropertyHost host;
    FormSettingsStore applicationSettings(host, reporter);
    FormSettingsStore unused(host, reporter);
    configureMainWindowStores(applicationSettings, unused);
    // Only the entries the file holds are written back, with the id, so a setting the desktop never saved
    // does not appear with a value it did not choose.
    const std::string file = getSettingsFile(applicationSettingsFileName());
    std::vector<std::string> lines;
    if (std::filesystem::exists(file))
        lines = readTextFileLines(file);
    std::erase_if(applicationSettings.propertiesList, [&](const std::string& entry) {
        return entry != kWorkStationIdEntry &&
               std::find(lines.begin(), lines.end(), "[" + entry + "]") == lines.end();
    });
    declareEntries(applicationSettings, host);
    applicationSettings.setSingleProject();
    return generateWorkStationId(applicationSettings);
}

std::string projectServerBackupPath(const ProjectDetails& details, Reporter& reporter) {
    MemoryPropertyHost host;
    FormSettingsStore projectSettings(host, reporter);
    projectSettings.propertiesList = {kBackupPathEntry};
    declareEntries(projectSettings, host);
    projectSettings.projectFn = projectFile(details, "settings.ini");
    projectSettings.reloadProject();
    const std::string path = trim(host.text("edBackupRelativePath"));
    return path.empty() ? kDefaultServerBackupPath : path;
}

} // namespace tessix
