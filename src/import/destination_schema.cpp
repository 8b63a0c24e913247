/*
 * Builds what "get schema" shows for a destination: the schema cache is checked first, then the
 * database gives a row count and the schema line of a row-less query, and last the cached primary
 * key is added. An unknown table returns early with the placeholder schema; a refused destination
 * text returns after the count, with no schema.
 */
#include "import/destination_schema.h"

#include "import/destination_rules.h"
#include "project/schema_cache.h"

namespace tessix {

DestinationSchemaReading readDestinationSchema(std::string_view destinationText, const SchemaCache& cache,
                                               DestinationDatabase& database, SqlDialect dialect,
                                               bool askedByUser) {
    DestinationSchemaReading reading;
    reading.name = destinationName(destinationText);
    const std::string table = destinationTableName(destinationText);
    // A negative index means the cache knows no such table or view, so the database is never
    // queried.
    if (cache.findTableOrView(table) < 0) {
        reading.alerts.push_back(tableNotFoundMessage(reading.name, askedByUser));
        reading.schema = kPlaceholderDestinationSchema;
        return reading;
    }
    reading.found = true;
    // A failed count leaves rowCount empty and does not stop the reading.
    if (const auto count = database.count(destinationRowCountStatement(table, dialect)))
        reading.rowCount = rowCountText(*count);
    const DestinationQuery query = destinationSchemaQuery(destinationText, dialect);
    if (query.statement.empty()) {
        reading.alerts.push_back(query.message);
        return reading;
    }
    DestinationSchema schema = destinationSchemaOfLine(database.schemaLine(query.statement));
    reading.schema = std::move(schema.schema);
    // Assigned rather than appended: every earlier path that pushed an alert has already returned,
    // so the list is still empty here.
    reading.alerts = std::move(schema.notices);
    reading.primaryKey = cache.getTablePrimaryKey(table);
    if (reading.primaryKey.empty())
        reading.alerts.push_back(noPrimaryKeyMessage(reading.name));
    return reading;
}

} // namespace tessix
