#pragma once

#include "table/field_kind.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace tessix {

class ListData;

// How the texts of a field are compared when the list is sorted by it.
enum class TextOrder {
    Caseless, // by the user's collation, letter case ignored
    DateTime, // as date-times ("T" between date and time accepted); unreadable texts as 0
    Integer,  // as 64-bit integers; unreadable texts as 0
    Number,   // as floating-point numbers with "." as decimal separator; unreadable texts as 0
};

// The order of a field type: numbers and date-times by value, texts and the other types by collation.
TextOrder textOrderOf(FieldKind kind);

// The date value of a list text "yyyy-mm-dd hh:nn:ss.zzz" (or with a "T" in place of the blank; the time,
// or its milliseconds, may be left out); 0 when it cannot be read.
double dateTimeOrderValue(std::string_view text);

// Sorts `rows` (row numbers of `data`) by their texts in `field`, compared in `order`; reversed when
// `descending`. Rows that compare equal keep their relative order.
void sortRows(std::vector<size_t>& rows, const ListData& data, size_t field, TextOrder order,
              bool descending);

} // namespace tessix
