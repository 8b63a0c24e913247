/*
 * Loads TSV, XML and volume sources into a ClientTable and chooses the schema line of a TSV read
 * according to the options. For a whole-file load, customSchemaArgument maps the schema choice
 * onto the reader's custom-schema argument. For streamed reads, takeTsvSchemaLine takes the schema
 * out of the first piece's lines instead.
 */
#include "import/tsv_source.h"

#include "import/source_file_names.h"
#include "table/client_table.h"
#include "table/data_packet_reader.h"
#include "util/error.h"
#include "util/strings.h"
#include "util/text_file.h"

namespace tessix {

namespace {

// Makes one String field for each TAB-separated cell: "a\tb\tc" gives field1, field2 and field3,
// each ":String:255", joined by TABs.
std::string automaticSchemaLine(std::string_view firstDataLine) {
    std::vector<std::string> items;
    for (size_t i = 1; i <= splitView(firstDataLine, "\t").size(); ++i)
        items.push_back("field" + std::to_string(i) + ":String:255");
    return join(items, "\t");
}

} // namespace

// FromInputFile gives an empty argument, which leaves the file's own first line as the schema.
std::string customSchemaArgument(const TsvSourceOptions& options) {
    switch (options.schema) {
    case SourceSchema::Custom:
        return options.customSchema;
    case SourceSchema::Automatic:
        return "auto";
    case SourceSchema::FromInputFile:
        break;
    }
    return {};
}

std::string tsvSourceFileName(const std::string& typedName, DateValue when) {
    std::string fileName = expandDateVariables(typedName, when);
    checkTsvExtension(fileName);
    return fileName;
}

void loadTsvSource(ClientTable& source, const std::string& fileName, const TsvSourceOptions& options,
                   bool schemaOnly) {
    // The row limit is -1 when the whole file is read, else kSampleRows.
    source.importFromTsvFileViaXml(fileName, options.ignoreFirstLine, options.dateFormat,
                                   customSchemaArgument(options), options.convertFixedWidth,
                                   options.loadEntireFile ? -1 : kSampleRows, schemaOnly);
}

void loadXmlSource(ClientTable& source, const std::string& fileName) {
    // The extension is checked before the file is read.
    checkXmlExtension(fileName);
    source.loadTable(readDataPacket(readFileBytes(fileName)));
}

std::string takeTsvSchemaLine(std::vector<std::string>& lines, const TsvSourceOptions& options) {
    // The ignored line is dropped before the schema is chosen, so an automatic schema counts the
    // cells of the first remaining line.
    if (options.ignoreFirstLine && !lines.empty())
        lines.erase(lines.begin());
    if (options.schema == SourceSchema::Custom)
        return replaceAll(options.customSchema, ",", "\t");
    if (options.schema == SourceSchema::Automatic)
        return lines.empty() ? std::string() : automaticSchemaLine(lines.front());
    if (lines.empty())
        return {};
    // For the file's own schema, the first remaining line is moved out, so it is not loaded as
    // data.
    std::string schema = std::move(lines.front());
    lines.erase(lines.begin());
    return schema;
}

void loadVolumeSource(ClientTable& source, const std::string& fileName, const std::string& tableName,
                      const VolumeSectionReader& read) {
    std::vector<std::string> lines = read(fileName, tableName);
    // Comment lines are dropped before the emptiness test, so a section holding only comments
    // counts as not found.
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("//"); });
    if (lines.empty())
        throw Error("Table " + tableName + " not found in " + fileName);
    source.loadFromSlTsvViaXml(lines);
}

} // namespace tessix
