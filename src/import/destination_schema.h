#pragma once

#include "table/sql_text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

class SchemaCache;

// The statements "get schema" runs against the destination database.
class DestinationDatabase {
public:
    virtual ~DestinationDatabase() = default;
    // The single number a statement returns; nothing when it fails.
    virtual std::optional<std::int64_t> count(const std::string& statement) = 0;
    // The schema line of a statement's result (its rows are not wanted). Throws Error when it fails.
    virtual std::string schemaLine(const std::string& statement) = 0;
};

// What "get schema" found for the destination.
struct DestinationSchemaReading {
    std::string name;       // "[t1]"
    bool found = false;     // the schema cache knows the table
    std::string schema;     // items separated by ","; the placeholder "id:sqlint:4" for an unknown table
    std::string rowCount;   // "rows: " + count, empty when the count failed
    std::string primaryKey; // from the schema cache
    std::vector<std::string> alerts;
};

// Reads the destination's schema, row count and primary key: an unknown table gives "Table ... not found"
// (with the refresh hint when the user asked) and the placeholder schema; a refused destination text gives
// its message and no schema; otherwise the schema of the result without rows (with the AutoRowId notices) and
// the cached key, or "No primary key found in destination table: " + name. Throws the errors of the schema
// statement.
DestinationSchemaReading readDestinationSchema(std::string_view destinationText, const SchemaCache& cache,
                                               DestinationDatabase& database, SqlDialect dialect,
                                               bool askedByUser);

} // namespace tessix
