#include "table/client_table.h"

#include "table/fixed_width.h"
#include "table/tsv_export.h"
#include "util/reporter.h"
#include "util/text_file.h"

#include <filesystem>

namespace tessix {

ClientTable::ClientTable(Reporter& reporter, std::string tableName)
    : m_reporter(&reporter), m_tableName(std::move(tableName)) {}

void ClientTable::ConvertFixedWidthToTsv(std::vector<std::string>& sl) {
    convertFixedWidthToTsv(sl, *m_reporter);
}

void ClientTable::InitSchema(std::string_view schemaLine) {
    LoadFromString_Tsv_ViaXml(schemaLine);
}

void ClientTable::ClearTableData() {
    LoadFromString_Tsv_ViaXml(GenerateLineFromSchema_Tsv());
}

void ClientTable::ResetDataSet() {
    m_editor.reset();
    m_table.close();
}

void ClientTable::DeleteAll() {
    if (m_table.isOpen())
        m_editor.deleteAll();
}

std::string ClientTable::GenerateLineFromSchema_Tsv() const {
    return schemaLineOfColumns(m_table.columns());
}

void ClientTable::ExportToTsv(const std::string& fn) {
    std::error_code ignored;
    // A folder of that name is no file to replace.
    if (!std::filesystem::is_directory(fn, ignored))
        std::filesystem::remove(fn, ignored);
    if (std::filesystem::exists(fn, ignored)) {
        m_reporter->showError("File already exists, and could not be deleted");
        return;
    }
    writeTextFileUtf8(fn, tsvExportText(m_table));
}

} // namespace tessix
