#pragma once

#include <string>
#include <vector>

namespace tessix {

class Page;

// The table alterations of one kind of page, behind the agent commands ("tessix set_default ...") and the
// mode "set_table_primarykey". Names arrive without brackets. A failure ends the request with an error
// reply and leaves the table as it was.
class TableAlterations {
public:
    virtual ~TableAlterations() = default;
    // Replaces the column's default by `defaultText`; an empty text only drops it.
    virtual void setDefault(Page& page, const std::string& table, const std::string& column,
                            const std::string& defaultText) const = 0;
    // Renames a column; its default follows it.
    virtual void renameColumn(Page& page, const std::string& table, const std::string& oldName,
                              const std::string& newName) const = 0;
    // Gives a column a new definition: its type, optionally " identity", then " null" or " not null". The
    // column's default is kept.
    virtual void changeColumnType(Page& page, const std::string& table, const std::string& column,
                                  const std::string& definition) const = 0;
    virtual void renameTable(Page& page, const std::string& oldName, const std::string& newName) const = 0;
    // An empty line, "[table1]" and the table of every column default of the database.
    virtual void showDefaults(Page& page) const = 0;
    // With an empty `key` drops the table's primary key; otherwise makes the key's columns (separated by
    // ",") NOT NULL and creates the key, after dropping the existing one when `replaceExisting`.
    virtual void setPrimaryKey(Page& page, const std::string& table, const std::string& key,
                               bool replaceExisting) const = 0;
    virtual void createForeignKey(Page& page, const std::string& table, const std::string& column,
                                  const std::string& referencedTable,
                                  const std::string& referencedColumn) const = 0;
    // The user tables in name order, and the statement that reads every row of one (for the export).
    virtual std::vector<std::string> userTables(Page& page) const = 0;
    virtual std::string selectAll(const std::string& table) const = 0;
};

} // namespace tessix
