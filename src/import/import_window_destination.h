#pragma once

#include "import/destination_schema.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessix {

// The destination database as the window's requests found it: "get schema" runs its two statements on the
// request workers first, then reads the destination from their answers, so the window never waits.
class AnsweredDestinationDatabase : public DestinationDatabase {
public:
    // `rowCount` empty when the count failed; `schemaLine` empty with `schemaFailure` when that statement
    // failed.
    AnsweredDestinationDatabase(std::optional<std::int64_t> rowCount, std::string schemaLine,
                                std::string schemaFailure);

    std::optional<std::int64_t> count(const std::string& statement) override;
    // Throws Error with the failure of the schema statement.
    std::string schemaLine(const std::string& statement) override;

private:
    std::optional<std::int64_t> m_rowCount;
    std::string m_schemaLine;
    std::string m_schemaFailure;
};

// The schema line the destination buffer is given for a destination schema (items separated by ",").
std::string bufferSchemaLine(std::string_view destinationSchema);

} // namespace tessix
