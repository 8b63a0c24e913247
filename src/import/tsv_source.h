#pragma once

#include "table/date_reading.h"
#include "util/date_time.h"

#include <functional>
#include <string>
#include <vector>

namespace tessix {

class ClientTable;

// Where the source's columns come from.
enum class SourceSchema { FromInputFile, Custom, Automatic };

// The window's options for reading a TSV source.
struct TsvSourceOptions {
    bool ignoreFirstLine = false;
    bool convertFixedWidth = false;
    bool loadEntireFile = true;
    int dateFormat = kDateFormatIso; // "mm/dd/yy" 1, "dd/mm/yy" 2, "yyyy-mm-dd" 10
    SourceSchema schema = SourceSchema::FromInputFile;
    std::string customSchema; // schema items separated by ","
};

// The lines a sample reads when "Load entire file" is off.
inline constexpr int kSampleRows = 100;

// The custom schema the TSV reader takes for the options: empty for the file's own schema line, "auto" for
// automatic fields, else the typed schema.
std::string customSchemaArgument(const TsvSourceOptions& options);

// The TSV file a typed name gives: date variables filled from `when`; throws Error "File does not have a .TSV
// extension" unless it ends in ".tsv".
std::string tsvSourceFileName(const std::string& typedName, DateValue when);

// Takes the schema line out of the first read of a TSV file, after dropping the line before it when the
// options ignore the first line; a custom schema (with TABs for its ",") or an automatic one ("field" + n
// + ":String:255" for the cells of the first data line) leaves the data lines alone. Empty for no lines.
std::string takeTsvSchemaLine(std::vector<std::string>& lines, const TsvSourceOptions& options);

// Loads the TSV file into the source table with the options (whole, or the first read of at most 100 lines
// when "Load entire file" is off); only its schema line when `schemaOnly`. Throws the reader's errors.
void loadTsvSource(ClientTable& source, const std::string& fileName, const TsvSourceOptions& options,
                   bool schemaOnly);

// Loads an XML data packet file (".xml" or ".cds") into the source table. Throws Error "File does not have a
// .CDS or .XML extension", the file's read error and the packet reader's errors.
void loadXmlSource(ClientTable& source, const std::string& fileName);

// The lines of one table's section of a backup volume or WXT file (the backup layer's reader).
using VolumeSectionReader =
    std::function<std::vector<std::string>(const std::string& file, const std::string& table)>;

// Loads a table's block of a backup volume or WXT file into the source table: its schema line and rows, the
// comment lines dropped. Throws Error "Table " + table + " not found in " + file, and the reader's errors.
void loadVolumeSource(ClientTable& source, const std::string& fileName, const std::string& tableName,
                      const VolumeSectionReader& read);

} // namespace tessix
