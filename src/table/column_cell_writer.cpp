/*
 * Maps column kinds to the cell types that row writers switch on, and writes number cells as text
 * into a BlockWriter. Each write reserves the longest text its type can need with room, writes
 * into that space, and commits up to where the text ended.
 */
#include "table/column_cell_writer.h"

#include "table/value_text.h"

namespace tessix {

namespace {

// The Value must hold exactly Number: an Int32 column whose cell holds an int64 or is NULL returns
// false and writes nothing.
template <class Number> bool writeIfHeld(BlockWriter& out, const Value& value) {
    const auto* number = std::get_if<Number>(&value);
    if (!number)
        return false;
    out.commit(writeNumberText(out.room(kMaxNumberTextLength), *number));
    return true;
}

} // namespace

CellType cellTypeOf(FieldKind kind) {
    switch (kind) {
    case FieldKind::Date:
    case FieldKind::Time:
    case FieldKind::DateTime:
        return CellType::DateTime;
    case FieldKind::Integer:
        return CellType::Int32;
    case FieldKind::LargeInt:
        return CellType::Int64;
    case FieldKind::Float:
    case FieldKind::Currency:
        return CellType::Float;
    case FieldKind::Bcd:
        return CellType::Decimal;
    // Unlisted kinds: text kinds give Text, the rest Other, which writeNumberOfType never writes.
    default:
        return isTextKind(kind) ? CellType::Text : CellType::Other;
    }
}

bool writeNumberOfType(BlockWriter& out, CellType type, const Value& value) {
    switch (type) {
    case CellType::Int32:
        return writeIfHeld<std::int32_t>(out, value);
    case CellType::Int64:
        return writeIfHeld<std::int64_t>(out, value);
    case CellType::Float:
        return writeIfHeld<double>(out, value);
    case CellType::Decimal:
        if (const auto* number = std::get_if<Decimal>(&value)) {
            out.commit(number->write(out.room(Decimal::kMaxTextLength)));
            return true;
        }
        return false;
    default:
        return false;
    }
}

void writeNumberCell(BlockWriter& out, const Value& value) {
    out.commit(writeNumberText(out.room(kMaxNumberTextLength), value));
}

} // namespace tessix
