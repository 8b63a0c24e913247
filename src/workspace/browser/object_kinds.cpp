#include "workspace/browser/object_kinds.h"

namespace tessix {

ObjectGroup groupOfType(std::string_view typeCode) {
    if (typeCode == "T")
        return ObjectGroup::Tables;
    if (typeCode == "V")
        return ObjectGroup::Views;
    if (typeCode == "SP")
        return ObjectGroup::Procedures;
    if (typeCode == "FN")
        return ObjectGroup::Functions;
    if (typeCode == "TR")
        return ObjectGroup::Triggers;
    return ObjectGroup::Other;
}

const char* groupCaption(ObjectGroup group) {
    switch (group) {
    case ObjectGroup::Tables:
        return "Tables";
    case ObjectGroup::Views:
        return "Views";
    case ObjectGroup::Procedures:
        return "Procedures";
    case ObjectGroup::Functions:
        return "Functions";
    case ObjectGroup::Triggers:
        return "Triggers";
    case ObjectGroup::Other:
        break;
    }
    return "Other";
}

int imageOfType(std::string_view typeCode) {
    switch (groupOfType(typeCode)) {
    case ObjectGroup::Views:
        return 2;
    case ObjectGroup::Procedures:
        return 3;
    case ObjectGroup::Functions:
        return 4;
    case ObjectGroup::Triggers:
        return 5;
    case ObjectGroup::Tables:
    case ObjectGroup::Other:
        break;
    }
    return 1;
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
    case ObjectGroup::Other:
        break;
    }
    return false;
}

} // namespace tessix
