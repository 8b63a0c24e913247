/*
 * A DestinationDatabase that answers from results fetched earlier, ignoring the statements it is
 * passed, together with the conversion of a destination schema into the buffer's TAB-separated
 * schema line.
 */
#include "import/import_window_destination.h"

#include "util/error.h"
#include "util/strings.h"

namespace tessix {

AnsweredDestinationDatabase::AnsweredDestinationDatabase(std::optional<std::int64_t> rowCount,
                                                         std::string schemaLine, std::string schemaFailure)
    : m_rowCount(rowCount), m_schemaLine(std::move(schemaLine)), m_schemaFailure(std::move(schemaFailure)) {}

std::optional<std::int64_t> AnsweredDestinationDatabase::count(const std::string&) {
    return m_rowCount;
}

std::string AnsweredDestinationDatabase::schemaLine(const std::string&) {
    // An empty schema line marks a failed statement, so its stored failure text is thrown instead.
    if (m_schemaLine.empty())
        throw Error(m_schemaFailure);
    return m_schemaLine;
}

std::string bufferSchemaLine(std::string_view destinationSchema) {
    // Each "," becomes a TAB: "id,name" gives "id\tname".
    return replaceAll(std::string(destinationSchema), ",", "\t");
}

} // namespace tessix
