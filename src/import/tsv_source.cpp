#include "import/tsv_source.h"

#include "import/source_file_names.h"
#include "table/client_table.h"
#include "table/data_packet_reader.h"
#include "util/text_file.h"

namespace tessix {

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
    source.importFromTsvFileViaXml(fileName, options.ignoreFirstLine, options.dateFormat,
                                   customSchemaArgument(options), options.convertFixedWidth,
                                   options.loadEntireFile ? -1 : kSampleRows, schemaOnly);
}

void loadXmlSource(ClientTable& source, const std::string& fileName) {
    checkXmlExtension(fileName);
    source.loadTable(readDataPacket(readFileBytes(fileName)));
}

} // namespace tessix
