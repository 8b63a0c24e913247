#pragma once

#include <string_view>

namespace tessix {

// The groups of the object tree, in the order they are shown.
enum class ObjectGroup { Tables, Views, Procedures, Functions, Triggers, Other };

// The image of a group node and of a primary-key column in the fields list.
inline constexpr int kGroupImage = 7;
inline constexpr int kPrimaryKeyImage = 0;

// The group of a schema cache type code: "T", "V", "SP", "FN", "TR", anything else Other.
ObjectGroup groupOfType(std::string_view typeCode);
// The caption of a group node: "Tables", "Views", "Procedures", "Functions", "Triggers", "Other".
const char* groupCaption(ObjectGroup group);
// The image of an object of the type: 1 to 5 for the known types, 1 for any other.
int imageOfType(std::string_view typeCode);

// The type check boxes of the objects panel ("&Tables", "&Views", "&Procedures", "T&riggers", "Functions").
struct ObjectTypeFilter {
    bool tables = true, views = true, procedures = true, triggers = true, functions = true;

    // True when the type's box is checked; types without a box never pass.
    bool passes(std::string_view typeCode) const;
};

} // namespace tessix
