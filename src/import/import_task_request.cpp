/*
 * Turns the import window's component values into an ImportRequest. loadImportTask fills an
 * in-memory window from a saved task and builds the same request from it. The task is opened, read
 * and then closed on success and on failure alike, and the request is returned with its task file.
 */
#include "import/import_task_request.h"

#include "import/import_tasks.h"
#include "import/import_window_sources.h"
#include "project/memory_property_host.h"
#include "table/date_reading.h"
#include "util/error.h"
#include "util/strings.h"

namespace tessix {

namespace {

// Text of blanks only counts as empty, so a box holding spaces is unfilled.
bool filled(const PropertyHost& window, const std::string& component) {
    return !trimView(window.text(component)).empty();
}

// The source of the first file box that is filled, in the order TSV, XML, Access, WXT.
void setSource(ImportRequest& request, const PropertyHost& window, DateValue now) {
    // Only the first filled box is used, even when later ones are filled too. A TSV name goes
    // through tsvSourceFileName with the current time.
    if (filled(window, "edTSVFile")) {
        request.kind = ImportSourceKind::Tsv;
        request.fileName = tsvSourceFileName(trim(window.text("edTSVFile")), now);
    } else if (filled(window, "edXMLFile")) {
        request.kind = ImportSourceKind::Xml;
        request.fileName = trim(window.text("edXMLFile"));
    } else if (filled(window, "edMDBFile")) {
        request.kind = ImportSourceKind::Access;
        request.fileName = trim(window.text("edMDBFile"));
        request.sourceTable = trim(window.text("edMDB_Table"));
    } else if (filled(window, "edWXTFile")) {
        request.kind = ImportSourceKind::Volume;
        request.fileName = trim(window.text("edWXTFile"));
        request.sourceTable = trim(window.text("edWXT_Table"));
    } else {
        throw Error("No source file");
    }
}

} // namespace

ImportRequest importRequestOfSettings(const PropertyHost& window, DateValue now) {
    ImportRequest request;
    setSource(request, window, now);
    // Unlike the file names, the table name is not trimmed. A blank key box leaves key unset, so
    // the schema cache's key applies later.
    request.tableName = window.text("edDestinationTableName");
    if (filled(window, "edDestinationPrimaryKey"))
        request.key = window.text("edDestinationPrimaryKey");
    request.insertPrimaryKey = window.checked("cbInsertPrimaryKey");
    request.identityInsert = window.checked("cbIdentityInsert");
    request.tsv = tsvSourceOptionsOf(window, true);
    request.mapping.setLists(window.lines("lbSourceFields"), window.lines("lbDestinationFields"));
    return request;
}

TaskImport loadImportTask(const std::string& folder, const std::string& name, Reporter& reporter,
                          DateValue now) {
    MemoryPropertyHost window;
    declareImportTaskComponents(window);
    ImportTasks tasks(window, reporter, folder, "");
    if (!tasks.open(name))
        throw Error("Import task " + name + " could not be opened");
    TaskImport task{{}, tasks.taskFile(name)};
    // A window with no source file throws here; the catch closes the task before rethrowing so
    // that it is not left open.
    try {
        task.request = importRequestOfSettings(window, now);
    } catch (...) {
        tasks.close();
        throw;
    }
    tasks.close();
    return task;
}

} // namespace tessix
