#include "agent/export_database.h"

#include "agent/page.h"
#include "agent/path_confinement.h"
#include "agent/table_alterations.h"
#include "protocol/result_set_writer.h"
#include "util/date_time.h"
#include "util/strings.h"

#include <fstream>

namespace tessix {

namespace fs = std::filesystem;

namespace {

// A database name as one file-name component.
std::string fileNamePart(const std::string& name) {
    std::string part = name;
    for (char& c : part)
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    return part;
}

// The file of the export; ends the request when the alias is unknown or leads out of the agent folder.
fs::path exportFile(Page& page, const std::string& alias) {
    std::string stamp = formatDateTime(nowLocal(), "yyyy-mm-dd hh_nn_ss_zzz");
    if (alias == "local")
        return page.root() / (fileNamePart(page.connection().databaseName()) + "_" + stamp + ".db_bak");
    auto it = page.config().exportAliases.find(alias);
    if (it == page.config().exportAliases.end())
        page.buffer().finalizeX2("error: unknown export alias " + alias);
    fs::path relative(it->second);
    fs::path folder = page.root() / relative;
    if (relative.is_absolute() || !liesWithin(folder / "x", {page.root()}))
        page.buffer().finalizeX2("error: the folder of export alias " + alias +
                                 " lies outside the agent folder");
    std::error_code error;
    fs::create_directories(folder, error);
    return folder / ("database_" + stamp + ".db_bak");
}

void writeTable(Page& page, std::ofstream& out, const std::string& table, const std::string& sql) {
    auto reader = page.getSql(sql);
    out << "[" << table << "]\r\n";
    out << tsvSchemaLine(nameUnnamedColumns(reader->columns())) << "\r\n";
    std::vector<CellValue> cells;
    while (reader->nextRow()) {
        reader->readRow(cells);
        out << tsvDataLine(cells) << "\r\n";
    }
    out << "\r\n";
}

} // namespace

void exportEntireDatabase(Page& page, const TableAlterations& alterations, const std::string& alias) {
    if (alias.empty())
        page.buffer().finalizeX2("error: usage: tessix export_database <export_alias>, e.g. m6");
    fs::path file = exportFile(page, alias);
    // Replies name the file within the agent folder, never the server's folders.
    std::string shown = file.lexically_relative(page.root()).generic_string();

    std::error_code error;
    fs::remove(file, error);
    if (fs::exists(file, error))
        page.buffer().finalizeX2("error: file already exists, and attempt to delete it failed: " + shown);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        page.buffer().finalizeX2("error: permission denied, while initializing file: " + shown);

    std::vector<std::string> tables = alterations.userTables(page);
    out << "[export start date/time]\r\n" << localTimestamp() << "\r\n\r\n[list of tables]\r\n";
    for (const std::string& table : tables)
        out << table << "\r\n";
    out << "\r\n\r\n";
    for (const std::string& table : tables)
        writeTable(page, out, table, alterations.selectAll(table));
    out.flush();
    if (!out)
        page.buffer().finalizeX2("error: could not write the whole file: " + shown);
    page.buffer().writeTable1("exported ok. fn=" + shown);
}

} // namespace tessix
