/*
 * Lists the window settings an import task keeps and manages the task files, each written and read
 * by one FormSettingsStore bound to the import window. A task's file is folder / mask + name +
 * ".import.ini": taskFile builds that name, while taskNames and openTask recover the name from a
 * file by stripping the mask and the extension. save points the store at the file without loading
 * it and then writes; open checks that the file exists before handing it to the store; remove
 * closes the task first when it is the open one. The constructor gives the store its property list
 * and a defaults callback, so a new task starts from setNewImportTaskDefaults.
 */
#include "import/import_tasks.h"

#include "project/memory_property_host.h"
#include "util/reporter.h"
#include "util/strings.h"

#include <algorithm>
#include <filesystem>

namespace tessix {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTaskExtension = ".import.ini";

// The suffix after the dot decides the control kind: "cbIgnoreFirstLine.Checked" gives CheckBox,
// "lbSourceFields.Items" ListBox, and anything else, such as ".Text", Edit.
ControlKind kindOfProperty(std::string_view entry) {
    if (entry.ends_with(".Checked"))
        return ControlKind::CheckBox;
    if (entry.ends_with(".Items"))
        return ControlKind::ListBox;
    return ControlKind::Edit;
}

// The component is everything before the first dot; an entry without a dot is kept whole, since
// substr(0, npos) takes the full view.
std::string componentOf(std::string_view entry) {
    return std::string(entry.substr(0, entry.find('.')));
}

} // namespace

const std::vector<std::string>& importTaskProperties() {
    static const std::vector<std::string> kProperties = {
        "edSchemaSource.Text",
        "edDestinationTableName.Text",
        "cbInsertPrimaryKey.Checked",
        "date_ddmmyy.Checked",
        "date_mmddyy.Checked",
        "date_yyyymmdd.Checked",
        "lbDestinationFields.Items",
        "lbSourceFields.Items",
        "cbIgnoreFirstLine.Checked",
        "cbSchema_Auto.Checked",
        "cbSchema_Custom.Checked",
        "cbSchema_FromFile.Checked",
        "edDestinationPrimaryKey.Text",
        "cbConvertFixedToCSV.Checked",
        "edSchemaDest.Text",
        "edTSVFile.Text",
        "cbIdentityInsert.Checked",
        "edXMLFile.Text",
        "edMDBFile.Text",
        "edWXTFile.Text",
        "edWXT_Table.Text",
        "edMDB_Table.Text",
    };
    return kProperties;
}

// Gives a host without a window one component per listed property, of the kind its suffix implies,
// so that it can take the same settings a task file holds.
void declareImportTaskComponents(MemoryPropertyHost& host) {
    for (const std::string& entry : importTaskProperties())
        host.addComponent(componentOf(entry), kindOfProperty(entry));
}

// Each group of three boxes (dates, schema) is set as a whole, so exactly one box of each group
// ends up checked.
void setNewImportTaskDefaults(PropertyHost& host) {
    host.setChecked("date_yyyymmdd", true);
    host.setChecked("date_ddmmyy", false);
    host.setChecked("date_mmddyy", false);
    host.setChecked("cbSchema_FromFile", true);
    host.setChecked("cbSchema_Custom", false);
    host.setChecked("cbSchema_Auto", false);
    host.setChecked("cbInsertPrimaryKey", true);
}

std::string deleteImportTaskQuestion(std::string_view name) {
    return "Delete task: " + std::string(name) + "?";
}

ImportTasks::ImportTasks(PropertyHost& window, Reporter& reporter, std::string folder, std::string mask)
    : m_reporter(reporter), m_store(window, reporter), m_folder(std::move(folder)), m_mask(std::move(mask)) {
    m_store.setProjectExtension(".sql_import");
    m_store.captionHeader = "DUVEZ Odazo-Zazaro";
    // The store writes and reads exactly these properties, in this order.
    m_store.propertiesList = importTaskProperties();
    // Runs whenever the store resets to a new project, applying the defaults to the store's owner.
    m_store.onSetProjectDefaultValues = [](FormSettingsStore& store) {
        setNewImportTaskDefaults(store.owner());
    };
}

std::string ImportTasks::taskFile(std::string_view name) const {
    return (fs::path(m_folder) / (m_mask + std::string(name) + std::string(kTaskExtension))).string();
}

std::vector<std::string> ImportTasks::taskNames() const {
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code form, a missing or unreadable folder ends the loop at once and yields no
    // names instead of throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder, error)) {
        const std::string file = entry.path().filename().string();
        // The strict size test skips a file that is only mask + extension, whose name would be
        // empty; with mask "db1_", "db1_orders.import.ini" gives "orders".
        if (!entry.is_regular_file(error) || file.size() <= m_mask.size() + kTaskExtension.size() ||
            !startsWith(file, m_mask) || !endsWith(file, kTaskExtension))
            continue;
        names.push_back(file.substr(m_mask.size(), file.size() - m_mask.size() - kTaskExtension.size()));
    }
    // Directory order is unspecified, so names are sorted to give a stable list.
    std::sort(names.begin(), names.end());
    return names;
}

bool ImportTasks::save(const std::string& name) {
    // A name of only blanks counts as empty too.
    if (trimView(name).empty()) {
        m_reporter.showNotice("no project name");
        return false;
    }
    const std::string file = taskFile(name);
    // The window's settings go to the file as they stand: opening the file first would overwrite them.
    if (m_store.projectFn != file) {
        m_store.projectFn = file;
        m_store.projectName = fs::path(file).stem().string();
    }
    m_store.saveProject();
    std::error_code error;
    // With the error_code form, file_size returns (uintmax_t)-1 on failure, which is above zero,
    // so the error has to be tested as well; success means the file exists and is not empty.
    return fs::file_size(file, error) > 0 && !error;
}

bool ImportTasks::open(const std::string& name) {
    const std::string file = taskFile(name);
    std::error_code error;
    // A missing file gives a notice and leaves the store and the window untouched.
    if (!fs::is_regular_file(file, error)) {
        m_reporter.showNotice("Could not find project " + file);
        return false;
    }
    return m_store.setProject(file);
}

void ImportTasks::close() {
    m_store.closeProject(true);
}

bool ImportTasks::remove(const std::string& name) {
    const std::string file = taskFile(name);
    // Closing first means the store no longer refers to the file about to be deleted, and the
    // window returns to new-task settings.
    if (m_store.projectFn == file)
        close();
    std::error_code error;
    // std::filesystem::remove sets no error for a file that does not exist, so removing a missing
    // task returns true.
    fs::remove(file, error);
    return !error;
}

std::string ImportTasks::openTask() const {
    const std::string file = fs::path(m_store.projectFn).filename().string();
    // A store file outside this folder's naming, or no open file at all, gives an empty name;
    // "db1_orders.import.ini" with mask "db1_" gives "orders".
    if (!startsWith(file, m_mask) || !endsWith(file, kTaskExtension) ||
        file.size() < m_mask.size() + kTaskExtension.size())
        return {};
    return file.substr(m_mask.size(), file.size() - m_mask.size() - kTaskExtension.size());
}

} // namespace tessix
