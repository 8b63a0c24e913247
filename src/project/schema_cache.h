#pragma once

#include "project/name_map.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessix {

class Reporter;

// A table ("T"), view ("V"), stored procedure ("SP"), trigger ("TR") or function ("FN").
struct DatabaseObject {
    std::string objectType;
    std::string objectName;
    bool operator==(const DatabaseObject&) const = default;
};

// A column of a table or view; an empty tableName marks an entry that a fresh probe superseded.
struct TableField {
    std::string tableName;
    std::string fieldName;
    std::string fieldType;
    bool operator==(const TableField&) const = default;
};

// A table's key columns joined by "," in key order (empty without a key).
struct TablePrimaryKey {
    std::string tableName;
    std::string primaryKey;
    bool operator==(const TablePrimaryKey&) const = default;
};

// The local copy of a database's schema: three lists in the order they were read, with an index beside
// them so that lookups by name (without regard to case) give the first match without scanning.
class SchemaCache {
public:
    const std::vector<DatabaseObject>& objects() const { return m_objects; }
    const std::vector<TableField>& fields() const { return m_fields; }
    const std::vector<TablePrimaryKey>& primaryKeys() const { return m_primaryKeys; }

    // Empties the three lists.
    void clear();
    void addObject(DatabaseObject object);
    void addField(TableField field);
    void addPrimaryKey(TablePrimaryKey key);

    // Replaces the lists by the schema cache file's ("Objects.ini"); a file that cannot be read leaves
    // them empty.
    void loadSchemaCache(const std::filesystem::path& file);
    // Writes the lists to the file; the first write of a file shows "Database initialized. New database
    // contains " + count + " objects.". False, without a message, when the file could not be written.
    bool saveSchemaCache(const std::filesystem::path& file, Reporter& reporter) const;
    // Replaces the lists by a "get_db_objects" reply's sections and returns its database names (the
    // "[databases]" lines joined and trimmed). Lines written with "," in place of "#" show the separator
    // message once.
    std::string parseObjectsReply(const std::vector<std::string>& replyLines, Reporter& reporter);
    // Supersedes the cached columns of `tableName` (name and column type pairs follow in order).
    void replaceTableFields(const std::string& tableName,
                            const std::vector<std::pair<std::string, std::string>>& columns);

    // Index of the first table or view of this name; -1 when none.
    int findTableOrView(std::string_view name) const;
    bool isTable(std::string_view name) const;
    bool isView(std::string_view name) const;
    // Type code of the first object of this name; empty when none.
    std::string getObjectType(std::string_view name) const;
    // The server's spelling of the first object of this name; the name itself when none.
    std::string getCanonicalObjectName(std::string_view name) const;
    // The key columns of the first key entry of this table; empty when none.
    std::string getTablePrimaryKey(std::string_view tableName) const;
    bool isPrimaryKeyField(std::string_view tableName, std::string_view columnName) const;
    // The type of the first cached column of this table and name; empty when none.
    std::string getFieldType(std::string_view tableName, std::string_view columnName) const;
    // One "column: type" line per cached column of the table, in cache order.
    std::vector<std::string> getTableFieldList(std::string_view tableName) const;
    // getTableFieldList joined with CR LF.
    std::string getTableFieldText(std::string_view tableName) const;

private:
    // Index of the first object with this name (compared as stored) whose type passes `wanted`; -1 if none.
    template <class Wanted> int firstObject(std::string_view name, Wanted wanted) const;

    std::vector<DatabaseObject> m_objects;
    std::vector<TableField> m_fields;
    std::vector<TablePrimaryKey> m_primaryKeys;

    NameMap<std::vector<std::uint32_t>> m_objectsByName;
    // Objects whose stored name differs from its trimmed, unbracketed form, by that form.
    NameMap<std::vector<std::uint32_t>> m_oddObjectsByBareName;
    NameMap<std::vector<std::uint32_t>> m_fieldsByTable;
    NameMap<std::uint32_t> m_firstKeyByTable;
};

} // namespace tessix
