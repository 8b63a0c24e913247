/*
 * Dispatches request modes. A static table maps mode names to handlers: it holds the built-in
 * handlers from its first use, and registerMode adds more. runMode looks the mode up in that
 * table. Two fixed name sets list the modes and command words of the protocol, so a known name
 * without a handler gets the "not available" error reply while an unknown name is ignored.
 * Handlers take their arguments from the request's decrypted fields and write into the page's
 * reply buffer.
 */
#include "agent/modes.h"

#include "agent/backup/backup_files_modes.h"
#include "agent/backup/backup_run.h"
#include "agent/backup/progress_modes.h"
#include "agent/backup/single_table.h"
#include "agent/page.h"
#include "agent/shared_routines.h"
#include "agent/table_commands.h"
#include "util/strings.h"

#include <map>
#include <set>

namespace tessix {

namespace {

void getConnectionStrings(Page& page) {
    // A "[text]" section, then one connection string name per CRLF-ended line.
    page.buffer().writeX("[text]\r\n");
    for (const std::string& name : page.config().connectionStringNames)
        page.buffer().writeX(name + "\r\n");
}

// A database file runs a batch in one transaction; SQL Server commits statement by statement as before.
void batchUpdate(Page& page) {
    const std::string sql = page.fields().decrypted("sql");
    // On the compact page the batch goes through execBatchInOneTransaction, which may still fall
    // back to running the statements one by one.
    if (page.compact())
        page.execBatchInOneTransaction(sql);
    else
        page.execMultipleSql(sql);
}

void openSql(Page& page) {
    std::string sql = page.fields().decrypted("sql");
    // Text that starts with "tessix " after trimming runs as a protocol command instead of SQL and
    // writes no result tables.
    if (startsWith(trim(sql), "tessix ")) {
        page.execTessixCommand(trim(sql));
        return;
    }
    page.outputAllResultSetsHtml(sql);
}

void execSql(Page& page) {
    page.execMultipleSql(page.fields().decrypted("sql"));
}

std::map<std::string, ModeHandler>& modeTable() {
    // As a function-local static, the table is built on its first use, so registerMode called from
    // any start-up code still finds the built-in handlers in place.
    static std::map<std::string, ModeHandler> table = {
        {"test_http", [](Page&) {}},
        {"get_connectionstrings", getConnectionStrings},
        {"get_databases", [](Page& page) { page.catalog().getDatabases(page); }},
        {"get_db_objects", [](Page& page) { page.catalog().getDbObjects(page); }},
        {"get_db_schema", [](Page& page) { page.catalog().getDbSchema(page); }},
        {"get_object_text",
         [](Page& page) { page.catalog().getObjectText(page, page.fields().decrypted("object_name")); }},
        {"get_table_schema",
         [](Page& page) { page.catalog().getTableSchema(page, page.fields().decrypted("object_name")); }},
        {"get_table_schema2",
         [](Page& page) {
             // Here the table name is passed through stripObject, while get_table_schema passes
             // object_name as decrypted.
             page.catalog().getTableSchema2(page, stripObject(page.fields().decrypted("table_name")));
         }},
        {"open_sql", openSql},
        {"exec_sql", execSql},
        {"batch_update", batchUpdate},
        {"set_table_primarykey", setTablePrimaryKeyMode},
        {"backup_database", backupDatabaseMode},
        {"backup_table", backupTableMode},
        {"init_backup_progress", initBackupProgressMode},
        {"get_backup_progress", getBackupProgressMode},
        {"check_backup_progress", checkBackupProgressMode},
        {"cancel_backup", cancelBackupMode},
        {"get_db_backups", getDbBackupsMode},
        {"download_backup_file", downloadBackupFileMode},
    };
    return table;
}

} // namespace

void registerMode(const std::string& mode, ModeHandler handler) {
    // operator[] replaces a handler already there, a built-in one included.
    modeTable()[mode] = handler;
}

void runMode(Page& page, const std::string& mode) {
    auto it = modeTable().find(mode);
    if (it != modeTable().end())
        it->second(page);
    else if (isProtocolMode(mode))
        page.buffer().finalizeX2(notAvailableReply("mode", mode));
}

std::string notAvailableReply(const std::string& what, const std::string& name) {
    // For example, ("mode", "get_foo") gives "error: the mode get_foo is not available yet".
    return "error: the " + what + " " + name + " is not available yet";
}

bool isProtocolCommand(const std::string& word) {
    // Fixed list, independent of which words a catalog or the table alterations actually run.
    static const std::set<std::string> words = {"script_table",    "scan_rows",          "set_default",
                                                "rename_column",   "change_column_type", "rename_table",
                                                "show_defaults",   "set_primary_key",    "import_file",
                                                "export_database", "create_foreign_key"};
    return words.count(word) > 0;
}

bool isProtocolMode(const std::string& mode) {
    // Holds the same 20 names as the built-in table; Page::run also uses this set to decide which
    // mode names knownMode reports.
    static const std::set<std::string> modes = {"test_http",
                                                "get_connectionstrings",
                                                "get_databases",
                                                "get_db_objects",
                                                "get_db_schema",
                                                "get_table_schema",
                                                "get_table_schema2",
                                                "get_object_text",
                                                "open_sql",
                                                "exec_sql",
                                                "batch_update",
                                                "set_table_primarykey",
                                                "backup_database",
                                                "backup_table",
                                                "get_db_backups",
                                                "download_backup_file",
                                                "init_backup_progress",
                                                "check_backup_progress",
                                                "get_backup_progress",
                                                "cancel_backup"};
    return modes.count(mode) > 0;
}

} // namespace tessix
