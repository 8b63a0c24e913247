/*
 * Selects which database objects and field lines the browser shows for a NameFilter. Both
 * filterObjects overloads run one loop: it skips and counts blank names, applies the optional type
 * filter, then tests the name and, only when that fails and a script source exists, the object's
 * script. The result is indices into the input, in order.
 */
#include "workspace/browser/object_filtering.h"

#include "util/strings.h"

namespace tessix {
namespace {

std::vector<std::uint32_t> filterObjectsOfTypes(const std::vector<DatabaseObject>& objects,
                                                const NameFilter& filter, const ObjectScriptSource& scriptOf,
                                                int* emptyNames, const ObjectTypeFilter* types) {
    std::vector<std::uint32_t> passing;
    const bool everything = filter.passesEverything();
    for (std::uint32_t index = 0; index < objects.size(); ++index) {
        const DatabaseObject& object = objects[index];
        // Blank names are counted before the type check, so every blank name is counted whatever
        // its type.
        if (trimView(object.objectName).empty()) {
            if (emptyNames)
                ++*emptyNames;
            continue;
        }
        if (types && !types->passes(object.objectType))
            continue;
        // The script is fetched only for names that fail: it is by far the dearer test.
        if (everything || filter.passes(object.objectName) ||
            (scriptOf && filter.passes(scriptOf(object.objectName))))
            passing.push_back(index);
    }
    return passing;
}

} // namespace

std::vector<std::uint32_t> filterObjects(const std::vector<DatabaseObject>& objects, const NameFilter& filter,
                                         const ObjectScriptSource& scriptOf, int* emptyNames) {
    return filterObjectsOfTypes(objects, filter, scriptOf, emptyNames, nullptr);
}

std::vector<std::uint32_t> filterObjects(const std::vector<DatabaseObject>& objects, const NameFilter& filter,
                                         const ObjectScriptSource& scriptOf, int* emptyNames,
                                         const ObjectTypeFilter& types) {
    return filterObjectsOfTypes(objects, filter, scriptOf, emptyNames, &types);
}

std::vector<FieldRow> filterFieldLines(const std::vector<std::string>& fieldLines, const NameFilter& filter) {
    std::vector<FieldRow> rows;
    for (const std::string& line : fieldLines) {
        // The filter sees the whole line, so a match in the type text also keeps the row.
        if (!filter.passes(line))
            continue;
        const size_t colon = line.find(':');
        const std::string_view text(line);
        // "id : int" gives {"id", "int"}, and "notes" gives {"notes", ""}; only the first colon
        // splits.
        rows.push_back({trim(text.substr(0, colon)),
                        colon == std::string::npos ? std::string() : trim(text.substr(colon + 1))});
    }
    return rows;
}

} // namespace tessix
