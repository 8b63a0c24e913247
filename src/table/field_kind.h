#pragma once

namespace tessix {

// The column type classes a schema item's type name is mapped onto before a table is built from it.
enum class FieldKind {
    String,
    SmallInt,
    Integer,
    Word,
    Boolean,
    Float,
    Currency,
    Bcd,
    Date,
    Time,
    DateTime,
    AutoInc,
    Blob,
    Memo,
    WideString,
    LargeInt,
    WideMemo,
};

// The integer, float, money, BCD and auto-increment kinds: shown right-aligned.
bool isNumberKind(FieldKind kind);

// String, memo, wide string and wide memo: the kinds whose empty cell is an empty text, not NULL.
bool isTextKind(FieldKind kind);

// The kind a column of this kind has once loaded into a table: small integers widen to 32 bits, words to
// 64 bits, dates and times become date-times, blobs become wide text. Throws Error for auto-increment,
// which no loaded table can hold.
FieldKind loadedKind(FieldKind kind);

} // namespace tessix
