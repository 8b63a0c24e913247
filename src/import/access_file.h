#pragma once

#include "table/field_kind.h"
#include "table/table.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The field kind of an Access column type code (mdbtools' MDB_* codes): yes/no boolean; byte, integer and
// long integer 32-bit integers; money currency; single and double float; date/time date-time; numeric
// decimal; text, replication id, binary and anything unknown wide text; memo and OLE long wide text.
FieldKind accessColumnKind(int typeCode);

// An Access database file (.mdb, .accdb) opened for reading with mdbtools. One thread at a time.
class AccessFile {
public:
    // Throws Error "Could not open Access file " + path (also for a file that is no Access database).
    explicit AccessFile(const std::string& path);
    ~AccessFile();
    AccessFile(const AccessFile&) = delete;
    AccessFile& operator=(const AccessFile&) = delete;

    // The names of the user tables, in the file's catalog order.
    std::vector<std::string> tableNames() const;

    // The rows of a table, its columns typed by the file's own column types (text of the column's width in
    // characters). Throws Error "Table " + name + " not found in " + path, and Error naming column and row
    // for a value its column cannot hold.
    Table readTable(const std::string& name) const;

private:
    struct Handle;
    std::string m_path;
    std::unique_ptr<Handle> m_handle;
};

// What the import makes of an Access table's name.
struct AccessTableTarget {
    bool updates = false;    // the table is an updates block (its name holds "__updates")
    std::string destination; // the destination table, without brackets
};

// An updates block "x__updates" names its destination by x; the destination is that name (or the table name)
// without brackets and without everything up to and including its first "_": "host_db_orders__updates" ->
// updates of "db_orders".
AccessTableTarget accessTableTarget(std::string_view tableName);

} // namespace tessix
