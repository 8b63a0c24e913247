#pragma once

#include "import/import_run.h"
#include "util/date_time.h"

#include <string>

namespace tessix {

class PropertyHost;
class Reporter;

// The import the settings of the import window (or of a saved task) describe: the source is the TSV file
// (its date variables filled from `now`); when that box is empty the XML file; else the Access file and its
// table; else the WXT file and its table. Then the destination table and key, "Update primary key",
// "Enable Identity Insert", the TSV options and the column pairs. Throws Error "No source file" when every
// file box is empty, and Error "File does not have a .TSV extension" for a TSV file of another name.
ImportRequest importRequestOfSettings(const PropertyHost& window, DateValue now);

// A saved task's import and the file it is kept in.
struct TaskImport {
    ImportRequest request;
    std::string taskFile;
};

// Reads the saved task `name` of the folder (files without prefix: name + ".import.ini") without keeping it
// open. Throws Error "Import task " + name + " could not be opened" when it is missing or another copy of the
// program holds it open (its box went to the reporter), and the errors of importRequestOfSettings.
TaskImport loadImportTask(const std::string& folder, const std::string& name, Reporter& reporter,
                          DateValue now);

} // namespace tessix
