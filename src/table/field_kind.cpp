/*
 * Classifies FieldKind values: which kinds hold text, which count as numbers, and which kind each
 * becomes once loaded into a table. The switch in loadedKind names every enumerator, so only
 * AutoInc leaves it through the break and reaches the throw.
 */
#include "table/field_kind.h"

#include "table/type_names.h"
#include "util/error.h"

namespace tessix {

// Blob is not a text kind here, even though loadedKind turns it into WideString.
bool isTextKind(FieldKind kind) {
    return kind == FieldKind::String || kind == FieldKind::Memo || kind == FieldKind::WideString ||
           kind == FieldKind::WideMemo;
}

// Boolean and the date and time kinds are not numbers here.
bool isNumberKind(FieldKind kind) {
    switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::Word:
    case FieldKind::Float:
    case FieldKind::Currency:
    case FieldKind::Bcd:
    case FieldKind::AutoInc:
    case FieldKind::LargeInt:
        return true;
    default:
        return false;
    }
}

// For example, Word gives LargeInt, Time gives DateTime and Memo stays Memo.
FieldKind loadedKind(FieldKind kind) {
    switch (kind) {
    case FieldKind::String:
    case FieldKind::WideString:
    case FieldKind::Blob:
        return FieldKind::WideString;
    case FieldKind::SmallInt:
    case FieldKind::Integer:
        return FieldKind::Integer;
    case FieldKind::Word:
    case FieldKind::LargeInt:
        return FieldKind::LargeInt;
    case FieldKind::Date:
    case FieldKind::Time:
    case FieldKind::DateTime:
        return FieldKind::DateTime;
    case FieldKind::Boolean:
    case FieldKind::Float:
    case FieldKind::Currency:
    case FieldKind::Bcd:
    case FieldKind::Memo:
    case FieldKind::WideMemo:
        return kind;
    case FieldKind::AutoInc:
        break;
    }
    // The refusal of the data packet, which has no type for this kind.
    throw Error(unknownFieldTypeMessage("DataTypeToXMLString"));
}

} // namespace tessix
