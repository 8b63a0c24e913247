#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tessix {

class Reporter;
class Table;

// Opens a file with the system's default program for it; false when none could be started.
bool openWithDefaultProgram(const std::string& path);

// "Open in Excel": writes the result as a fresh workbook in the settings folder (writeExcelWorkbook) and
// opens it with `open`; when that fails the message names the workbook and its folder. Returns the
// workbook's path, empty when none was written.
std::string openInExcel(const Table* table, const std::string& settingsFolder,
                        const std::vector<int>& columnWidths, Reporter& reporter,
                        const std::function<bool(const std::string& path)>& open = openWithDefaultProgram);

} // namespace tessix
