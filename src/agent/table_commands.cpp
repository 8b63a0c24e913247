/*
 * Maps each agent command word to a rule: how many parameters it needs, its usage text, and a call
 * into TableAlterations or the import and export routines. runTableCommand checks the parameters
 * against the rule and then runs it. The file also holds the set_table_primarykey mode and small
 * constraint-naming and key-splitting helpers.
 */
#include "agent/table_commands.h"

#include "agent/export_database.h"
#include "agent/import_file.h"
#include "agent/page.h"
#include "agent/shared_routines.h"
#include "agent/table_alterations.h"
#include "util/strings.h"

#include <functional>
#include <map>

namespace tessix {

namespace {

struct CommandRule {
    std::size_t required; // leading parameters that must be given and not empty
    std::size_t given;    // parameters that must be given, possibly empty
    std::string usage;
    std::function<void(Page&, const TableAlterations&, const std::vector<std::string>&)> run;
};

const std::map<std::string, CommandRule>& commandRules() {
    using Parameters = std::vector<std::string>;
    // The map is built once, on first use; a function-local static makes that initialization
    // thread-safe.
    static const std::map<std::string, CommandRule> rules = {
        {"set_default",
         {2, 3, "table|column|default text",
          [](Page& page, const TableAlterations& a, const Parameters& p) {
              a.setDefault(page, p[0], p[1], p[2]);
          }}},
        {"rename_column",
         {3, 3, "table|old name|new name",
          [](Page& page, const TableAlterations& a, const Parameters& p) {
              a.renameColumn(page, p[0], p[1], p[2]);
          }}},
        {"change_column_type",
         {3, 3, "table|column|column definition",
          [](Page& page, const TableAlterations& a, const Parameters& p) {
              a.changeColumnType(page, p[0], p[1], p[2]);
          }}},
        {"rename_table",
         {2, 2, "old name|new name",
          [](Page& page, const TableAlterations& a, const Parameters& p) {
              a.renameTable(page, stripObject(p[0]), stripObject(p[1]));
          }}},
        {"show_defaults",
         {0, 0, "", [](Page& page, const TableAlterations& a, const Parameters&) { a.showDefaults(page); }}},
        {"set_primary_key",
         {1, 2, "table|key columns",
          [](Page& page, const TableAlterations& a, const Parameters& p) {
              // The command replaces an existing key; the set_table_primarykey mode passes false
              // instead.
              a.setPrimaryKey(page, stripObject(p[0]), trim(p[1]), true);
          }}},
        {"create_foreign_key",
         {4, 4, "table|column|referenced table|referenced column",
          [](Page& page, const TableAlterations& a, const Parameters& p) {
              a.createForeignKey(page, p[0], p[1], p[2], p[3]);
          }}},
        {"import_file",
         {1, 1, "file name",
          [](Page& page, const TableAlterations&, const Parameters& p) { importFile(page, p[0]); }}},
        {"export_database",
         {0, 0, "",
          [](Page& page, const TableAlterations& a, const Parameters& p) {
              // export_database takes an optional alias; with none, the empty text is passed.
              exportEntireDatabase(page, a, p.empty() ? std::string() : p[0]);
          }}},
    };
    return rules;
}

} // namespace

bool runTableCommand(Page& page, const TableAlterations& alterations, const std::string& word,
                     const std::vector<std::string>& parameters) {
    auto it = commandRules().find(word);
    if (it == commandRules().end())
        return false;
    const CommandRule& rule = it->second;
    // For example, rename_column with "t|a" has 2 parameters against given 3 and is refused. With
    // "t||b", the empty second parameter lies within required 3 and is refused too.
    bool complete = parameters.size() >= rule.given;
    for (std::size_t i = 0; complete && i < rule.required; ++i)
        complete = !parameters[i].empty();
    if (!complete)
        page.buffer().finalizeX2("error: " + word + " needs " + rule.usage);
    rule.run(page, alterations, parameters);
    return true;
}

void setTablePrimaryKeyMode(Page& page) {
    // The table name arrives encrypted and is stripped of brackets. An empty name ends the request
    // with an error.
    std::string table = stripObject(page.fields().decrypted("tablename"));
    if (table.empty())
        page.buffer().finalizeX2("error: set_table_primarykey needs the field tablename");
    page.catalog().tableAlterations().setPrimaryKey(page, table, trim(page.fields().decrypted("primarykey")),
                                                    false);
}

std::string defaultConstraintName(const std::string& table, const std::string& column) {
    // For example, table "Order Lines" and column "Unit Price" give "DF_Order_Lines_Unit_Price".
    return replaceAll("DF_" + table + "_" + column, " ", "_");
}

std::string primaryKeyConstraintName(const std::string& table) {
    return replaceAll("PK_" + table, " ", "_");
}

std::vector<std::string> keyColumns(const std::string& key) {
    std::vector<std::string> columns;
    for (const std::string& part : split(key, ','))
        if (!stripObject(trim(part)).empty())
            columns.push_back(stripObject(trim(part)));
    return columns;
}

void columnNotFound(Page& page, const std::string& table, const std::string& column) {
    page.buffer().finalizeX2("error: column not found: " + table + "." + column);
}

} // namespace tessix
