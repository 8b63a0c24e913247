#pragma once

#include <string>
#include <string_view>

namespace tessix {

// The server of a connection string: the text after "data source=" (any case) up to the next ";",
// lower-cased and trimmed; empty when there is no data source.
std::string serverFromConnectionString(std::string_view connectionString);

// The database file of a connection string for the SQLite page: the "Data Source" value as written, or the
// whole text when it holds no "=".
std::string databaseFileFromConnectionString(std::string_view connectionString);

// The text after the last "Initial Catalog=" (any case) up to the next ";"; empty when there is none.
std::string catalogFromConnectionString(std::string_view connectionString);

// The connection string with its "Initial Catalog=" item removed and ";Initial Catalog=" + catalog appended.
std::string setCatalogInConnectionString(std::string_view connectionString, std::string_view catalog);

// Both strings name the same server and catalog (each compared trimmed, without regard to case).
bool sameServerAndDatabase(std::string_view first, std::string_view second);

} // namespace tessix
