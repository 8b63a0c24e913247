#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// One line of a table's text in a DDL file: "name type[(size)] [IDENTITY] NULL|NOT NULL [DEFAULT text]
// [COLLATE collation]", or the key line "PRIMARY KEY: a,b".

// The trimmed line up to its first blank (the whole trimmed line when it has none).
std::string columnNameOf(std::string_view line);

// True for a line that is empty after trimming or that holds "primary key" in any letter case: no column.
bool isColumnLine(std::string_view line);

// The trimmed line cut before " COLLATE": the column as a script adds it.
std::string columnDefinition(std::string_view line);

// The column's type as written (between the name and IDENTITY, NULL, NOT NULL, DEFAULT or COLLATE).
std::string columnType(std::string_view line);

// True when the line says NOT NULL before any DEFAULT.
bool columnIsNotNull(std::string_view line);

// The same type and nullability: types compared without blanks and letter case.
bool sameColumnShape(std::string_view first, std::string_view second);

// The key columns of a table's lines: the text after the first ":" of the last line whose trimmed text
// starts with "primary key:" (any letter case), trimmed; empty when there is none.
std::string primaryKeyOf(const std::vector<std::string>& lines);

} // namespace tessix
