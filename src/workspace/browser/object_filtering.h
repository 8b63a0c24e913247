#pragma once

#include "project/schema_cache.h"
#include "util/name_filter.h"
#include "workspace/browser/object_kinds.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tessix {

// The text of an object that "Search Text" searches (its script); an empty function searches names only.
using ObjectScriptSource = std::function<std::string(const std::string&)>;

// The objects (indices into `objects`, list order) that pass `filter` by name or, when `scriptOf` is given
// ("Search Text" checked) and the name fails, by the text scriptOf(name) returns. Objects with an empty name
// are skipped and counted in *emptyNames (the caller shows "empty table name"); emptyNames may be null.
std::vector<std::uint32_t> filterObjects(const std::vector<DatabaseObject>& objects, const NameFilter& filter,
                                         const ObjectScriptSource& scriptOf, int* emptyNames);

// filterObjects restricted to the types `types` lets through, checked before the script is fetched (the
// objects list of the panel). Empty names are counted whatever their type.
std::vector<std::uint32_t> filterObjects(const std::vector<DatabaseObject>& objects, const NameFilter& filter,
                                         const ObjectScriptSource& scriptOf, int* emptyNames,
                                         const ObjectTypeFilter& types);

// One row of the fields list: a column's name and type.
struct FieldRow {
    std::string name;
    std::string type;
    bool operator==(const FieldRow&) const = default;
};

// The lines "column: type" of a table that pass the filter on the whole line, split at the first ":" and
// trimmed, in order; a line without ":" is all name.
std::vector<FieldRow> filterFieldLines(const std::vector<std::string>& fieldLines, const NameFilter& filter);

} // namespace tessix
