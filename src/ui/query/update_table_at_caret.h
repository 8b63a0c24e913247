#pragma once

#include <string>

namespace tessix {

class SchemaCache;
class SqlEditor;

// The table a result's grid edits go to: of the cached tables and views that the statement under the
// editor's caret (or the selection) names, the first by name, as the cache spells it; empty when it names
// none.
std::string updateTableAtCaret(const SqlEditor& editor, const SchemaCache& cache);

} // namespace tessix
