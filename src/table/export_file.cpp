/*
 * Maps format names to ExportFormat values and writes a table to a file in the chosen format.
 * exportFormatNamed and exportExtension both read the one kFormatNames table, so a format's
 * command-line name and its extension differ only by the leading dot. TSV and XML output goes
 * through a BlockWriter fed to writeNewFileStreamed. The workbook is written to a temporary path
 * handed out by writeNewFile. A SQLite export passes the path straight to exportToSqliteFile.
 */
#include "table/export_file.h"

#include "table/data_packet.h"
#include "table/sqlite_export.h"
#include "table/tsv_export.h"
#include "table/xlsx_export.h"
#include "util/text_file.h"

namespace tessix {

namespace {

// writeNewFileStreamed of the bytes `produce` writes, in blocks.
std::string writeNewFileInBlocks(const std::string& path,
                                 const std::function<void(BlockWriter& out)>& produce) {
    // flush runs after produce returns, so bytes still held by the writer reach the sink before
    // the streamed file is finished.
    return writeNewFileStreamed(path, [&](const std::function<void(std::string_view)>& sink) {
        BlockWriter out(sink);
        produce(out);
        out.flush();
    });
}

struct FormatName {
    ExportFormat format;
    const char* name;
};

constexpr FormatName kFormatNames[] = {
    {ExportFormat::Tsv, "tsv"},
    {ExportFormat::Xml, "xml"},
    {ExportFormat::Sqlite, "sqlite"},
    {ExportFormat::Xlsx, "xlsx"},
};

} // namespace

// The comparison is exact and case-sensitive, so "TSV" or " tsv" yields nullopt.
std::optional<ExportFormat> exportFormatNamed(const std::string& name) {
    for (const FormatName& known : kFormatNames)
        if (name == known.name)
            return known.format;
    return std::nullopt;
}

// For example, Sqlite yields ".sqlite"; a value not in kFormatNames yields an empty string.
std::string exportExtension(ExportFormat format) {
    for (const FormatName& known : kFormatNames)
        if (format == known.format)
            return std::string(".") + known.name;
    return {};
}

std::string exportTableFile(const Table& table, ExportFormat format, const std::string& path,
                            const ExportSettings& settings, Reporter& reporter) {
    switch (format) {
    case ExportFormat::Tsv:
        return writeNewFileInBlocks(path, [&](BlockWriter& out) {
            // The byte-order mark is appended first, ahead of any table text.
            out.append(kUtf8ByteOrderMark);
            writeTsvExport(table, out);
        });
    case ExportFormat::Xml:
        return writeNewFileInBlocks(path, [&](BlockWriter& out) { writeDataPacketXml(table, out); });
    case ExportFormat::Sqlite:
        return exportToSqliteFile(table, path, settings.sqliteTableName, reporter);
    case ExportFormat::Xlsx:
        return writeNewFile(path, [&](const std::filesystem::path& temporary) {
            writeXlsxWorkbook(table, temporary, settings.columnWidths);
        });
    }
    // Reached only for a value outside the four enumerators, which yields an empty path.
    return {};
}

} // namespace tessix
