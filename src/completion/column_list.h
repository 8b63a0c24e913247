#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

class SchemaCache;
struct CompletionAnalysis;

// The column popup's full list: for each table the statement mentions (sorted by name, case ignored, each
// once) and each of its cached columns, "table.column: type"; the columns of the statement's own tables
// (common table expressions, derived tables) as "name.column".
std::vector<std::string> columnPopupEntries(const CompletionAnalysis& analysis, const SchemaCache& cache);

// The entries that hold the filter (case ignored; all for an empty filter), in their order.
std::vector<std::string> filterColumnEntries(const std::vector<std::string>& entries,
                                             std::string_view filter);

// The column an entry inserts: the part after its first ".", before ":", trimmed.
std::string columnOfEntry(std::string_view entry);

} // namespace tessix
