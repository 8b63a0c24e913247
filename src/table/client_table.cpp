/*
 * Holds the ClientTable members that reset, hand over and write out a result instead of parsing
 * one. Schema changes go through loadFromStringTsvViaXml, so the table is always built from a
 * schema line. takeResultOf and loadTable reset the editor before replacing the table.
 */
#include "table/client_table.h"

#include "table/fixed_width.h"
#include "table/tsv_export.h"
#include "util/reporter.h"
#include "util/text_file.h"

#include <filesystem>

namespace tessix {

ClientTable::ClientTable(Reporter& reporter, std::string tableName)
    : m_reporter(&reporter), m_tableName(std::move(tableName)) {}

void ClientTable::convertFixedWidthToTsv(std::vector<std::string>& sl) {
    tessix::convertFixedWidthToTsv(sl, *m_reporter);
}

void ClientTable::initSchema(std::string_view schemaLine) {
    loadFromStringTsvViaXml(schemaLine);
}

// Reloading the current schema line with no data lines reopens the table with the same columns and
// no rows.
void ClientTable::clearTableData() {
    loadFromStringTsvViaXml(generateLineFromSchemaTsv());
}

void ClientTable::resetDataSet() {
    m_editor.reset();
    m_table.close();
}

void ClientTable::takeResultOf(ClientTable& source) {
    m_editor.reset();
    m_table = std::move(source.m_table);
    m_schemaLine = source.m_schemaLine;
    m_schemaFieldsCount = source.m_schemaFieldsCount;
    m_detectedDateOrder = source.m_detectedDateOrder;
    m_initialized = source.m_initialized;
    // The source is reset only after its fields were copied; its m_initialized is cleared
    // separately because resetDataSet does not touch it.
    source.resetDataSet();
    source.m_initialized = false;
}

void ClientTable::loadTable(Table table) {
    m_editor.reset();
    m_table = std::move(table);
    m_schemaLine = generateLineFromSchemaTsv();
    m_schemaFieldsCount = int(m_table.columnCount());
    m_detectedDateOrder = kDetectedNone;
    m_initialized = true;
}

void ClientTable::deleteAll() {
    if (m_table.isOpen())
        m_editor.deleteAll();
}

std::string ClientTable::generateLineFromSchemaTsv() const {
    return schemaLineOfColumns(m_table.columns());
}

void ClientTable::exportToTsv(const std::string& fn) {
    std::error_code ignored;
    // A folder of that name is no file to replace.
    if (!std::filesystem::is_directory(fn, ignored))
        std::filesystem::remove(fn, ignored);
    // Checked again after the removal: a folder of that name or a file that could not be removed
    // still exists, and then nothing is written.
    if (std::filesystem::exists(fn, ignored)) {
        m_reporter->showError("File already exists, and could not be deleted");
        return;
    }
    writeTextFileUtf8(fn, tsvExportText(m_table));
}

} // namespace tessix
