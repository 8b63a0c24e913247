/*
 * Maps schema type codes to tree groups, captions and images through one table indexed by
 * ObjectGroup, so the table's rows must stay in the enum's order. groupOfType finds the index, and
 * the caption, image and type-filter lookups all go through it.
 */
#include "workspace/browser/object_kinds.h"

#include <cstddef>

namespace tessix {
namespace {

struct GroupFacts {
    std::string_view typeCode;
    const char* caption;
    int image;
};

// Indexed by ObjectGroup; Other has no code of its own.
constexpr GroupFacts kGroups[] = {
    {"T", "Tables", 1},     {"V", "Views", 2},     {"SP", "Procedures", 3},
    {"FN", "Functions", 4}, {"TR", "Triggers", 5}, {"", "Other", 1},
};

const GroupFacts& factsOf(ObjectGroup group) {
    return kGroups[static_cast<std::size_t>(group)];
}

} // namespace

ObjectGroup groupOfType(std::string_view typeCode) {
    // Stopping before Other keeps its empty code from matching, so an empty type code also falls
    // to Other; "SP" stops at index 2, Procedures.
    for (std::size_t i = 0; i < static_cast<std::size_t>(ObjectGroup::Other); ++i)
        if (kGroups[i].typeCode == typeCode)
            return static_cast<ObjectGroup>(i);
    return ObjectGroup::Other;
}

const char* groupCaption(ObjectGroup group) {
    return factsOf(group).caption;
}

int imageOfType(std::string_view typeCode) {
    // Unknown codes take Other's row, image 1, the same as tables.
    return factsOf(groupOfType(typeCode)).image;
}

bool ObjectTypeFilter::passes(std::string_view typeCode) const {
    switch (groupOfType(typeCode)) {
    case ObjectGroup::Tables:
        return tables;
    case ObjectGroup::Views:
        return views;
    case ObjectGroup::Procedures:
        return procedures;
    case ObjectGroup::Functions:
        return functions;
    case ObjectGroup::Triggers:
        return triggers;
    // Other has no check box, so such objects never pass the type filter.
    case ObjectGroup::Other:
        break;
    }
    return false;
}

} // namespace tessix
