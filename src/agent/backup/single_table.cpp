#include "agent/backup/single_table.h"

#include "agent/backup/backup_file_names.h"
#include "agent/backup/backup_folder.h"
#include "agent/backup/backup_statements.h"
#include "agent/backup/request_folder.h"
#include "agent/backup/table_rows.h"
#include "agent/backup/volume_file.h"
#include "agent/catalog.h"
#include "agent/page.h"
#include "util/strings.h"

namespace tessix {

namespace fs = std::filesystem;

void backupTableMode(Page& page) {
    fs::path folder = requestBackupFolder(page);
    std::string table = page.fields().decrypted("table_name");
    fs::path file = folder / tableVolumeName(page.connection().databaseName(), table);
    if (!removeFile(file))
        page.buffer().finalizeX2("error: file already exists, and attempt to delete it failed: " +
                                 shownPath(page, file));
    std::unique_ptr<VolumeFile> volume = VolumeFile::create(file);
    if (!volume)
        page.buffer().finalizeX2("error: permission denied, while initializing file: " +
                                 shownPath(page, file));

    // The condition is the caller's own filter and reaches the statement as it is. A SQLite reader runs the
    // first statement of its text only, until asked for the next result, which this mode never asks for.
    std::string condition = trim(page.fields().decrypted("sql_condition"));
    std::string where = condition.empty() ? std::string() : " where " + condition;
    std::string comment =
        "condition: " + replaceAll(replaceAll(replaceAll(where, "\r\n", "<br>"), "\r", "<br>"), "\n", "<br>");
    TableBlockWriter block(volume->out());
    try {
        writeTableBlock(page, block, table, comment,
                        tableRowsStatement(page.catalog().backupQueries(), table, condition));
        volume->flush();
    } catch (const Error& failure) {
        page.buffer().finalizeX2("error: " + std::string(failure.what()));
    }
}

} // namespace tessix
