#pragma once

#include "table/table.h"

#include <filesystem>
#include <vector>

namespace tessix {

// The widest text an Excel cell holds, in characters.
inline constexpr size_t kXlsxCellTextLimit = 32767;

// Writes the table as an Excel workbook of one worksheet to `file` (created or replaced): a bold header
// row of the column names, frozen; then one row per table row with typed cells: numbers and booleans as
// such, date-times as dates with a date format ("yyyy-mm-dd", with " hh:mm:ss" when there is a time of
// day), text as text, NULL as an empty cell. Integers beyond 2^53 and dates before 1900 go in as text,
// which keeps them exact; text longer than kXlsxCellTextLimit characters is cut there. `columnPixelWidths`
// gives the width of the first columns in pixels (0 or absent: the default width). Throws Error with the
// writer's reason, or for a table with more rows or columns than a worksheet has.
void writeXlsxWorkbook(const Table& table, const std::filesystem::path& file,
                       const std::vector<int>& columnPixelWidths = {});

} // namespace tessix
