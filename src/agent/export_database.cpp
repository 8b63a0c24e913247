/*
 * Writes every user table of the connected database to a new export file and answers with the
 * file's path as shown inside the agent folder. exportFile chooses where the file goes: the agent
 * folder for alias "local", or a configured folder below it for any other alias.
 * exportEntireDatabase then replaces any old file of that name and writes a header, the table list
 * and one block per table through a VolumeFile. Each failed check calls finalizeX2 with an error
 * text, which ends the request, so later steps run only after earlier checks passed.
 */
#include "agent/export_database.h"

#include "agent/backup/backup_folder.h"
#include "agent/backup/request_folder.h"
#include "agent/backup/table_rows.h"
#include "agent/backup/volume_file.h"
#include "agent/page.h"
#include "agent/path_confinement.h"
#include "agent/table_alterations.h"
#include "protocol/table_block_writer.h"
#include "util/date_time.h"
#include "util/strings.h"

namespace tessix {

namespace fs = std::filesystem;

namespace {

// The file of the export; ends the request when the alias is unknown or leads out of the agent folder.
fs::path exportFile(Page& page, const std::string& alias) {
    // The time part uses underscores instead of colons, so the stamp can be part of a file name.
    std::string stamp = formatDateTime(nowLocal(), "yyyy-mm-dd hh_nn_ss_zzz");
    if (alias == "local")
        return page.root() / (fileNamePart(page.connection().databaseName()) + "_" + stamp + ".db_bak");
    // Any alias other than "local" must be a key of the configured export aliases; its value is a
    // folder path relative to the agent folder.
    auto it = page.config().exportAliases.find(alias);
    if (it == page.config().exportAliases.end())
        page.buffer().finalizeX2("error: unknown export alias " + alias);
    fs::path relative(it->second);
    fs::path folder = page.root() / relative;
    // An absolute alias path is refused outright, because joining it to the root would replace the
    // root. The containment test runs on a name inside the folder, because the export file will
    // live there.
    if (relative.is_absolute() || !liesWithin(folder / "x", {page.root()}))
        page.buffer().finalizeX2("error: the folder of export alias " + alias +
                                 " lies outside the agent folder");
    std::error_code error;
    // A failure to create the folders is not reported here; it surfaces when VolumeFile::create
    // below cannot make the file.
    fs::create_directories(folder, error);
    return folder / ("database_" + stamp + ".db_bak");
}

} // namespace

void exportEntireDatabase(Page& page, const TableAlterations& alterations, const std::string& alias) {
    if (alias.empty())
        page.buffer().finalizeX2("error: usage: tessix export_database <export_alias>, e.g. m6");
    fs::path file = exportFile(page, alias);
    // Replies name the file within the agent folder, never the server's folders.
    std::string shown = shownPath(page, file);
    // A false result from removeFile means an older file of this name could not be cleared, so the
    // request ends before anything is written.
    if (!removeFile(file))
        page.buffer().finalizeX2("error: file already exists, and attempt to delete it failed: " + shown);
    std::unique_ptr<VolumeFile> volume = VolumeFile::create(file);
    if (!volume)
        page.buffer().finalizeX2("error: permission denied, while initializing file: " + shown);

    // The table list is fetched once and used twice, so the list in the header and the blocks that
    // follow name the same tables in the same order.
    std::vector<std::string> tables = alterations.userTables(page);
    BlockWriter& out = volume->out();
    out.append("[export start date/time]\r\n" + localTimestamp() + "\r\n\r\n[list of tables]\r\n");
    for (const std::string& table : tables)
        out.append(table + "\r\n");
    out.append("\r\n\r\n");
    TableBlockWriter block(out);
    // Only a write that throws Error is caught. The volume is flushed inside the try, so a failure
    // to write the last buffered bytes also ends with the "could not write" reply.
    try {
        for (const std::string& table : tables)
            writeTableBlock(page, block, table, {}, alterations.selectAll(table));
        volume->flush();
    } catch (const Error&) {
        page.buffer().finalizeX2("error: could not write the whole file: " + shown);
    }
    page.buffer().writeTable1("exported ok. fn=" + shown);
}

} // namespace tessix
