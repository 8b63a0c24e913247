/*
 * Reads Access database files through mdbtools into Tables. The constructor opens the file, reads
 * its table catalog and sets the library's date, boolean and bind-size formats. tableNames walks
 * that catalog for user tables. readTable binds one text buffer per column, fetches the rows and
 * turns each bound text into a typed Value through columnOf and valueOf. Handle owns the library
 * handle and closes it when the AccessFile goes. accessTableTarget is separate and turns a table
 * name into the import's destination.
 */
#include "import/access_file.h"

#include "project/schema_names.h"
#include "table/cell_conversion.h"
#include "util/error.h"
#include "util/strings.h"
#include "util/text_codec.h"

#include <algorithm>
#include <mdbtools.h>

namespace tessix {

namespace {

// Room for one bound value; longer memo texts are cut by the library at this size.
constexpr size_t kBindSize = 64 * 1024;

// Width is only set for text-like kinds. An MDB_TEXT col_size is halved, so a col_size of 100
// gives a width of 50. Other wide-string types start at 0, and a replication id is then given 100.
Column columnOf(const MdbColumn& source) {
    Column column;
    column.name = source.name;
    column.kind = accessColumnKind(source.col_type);
    if (column.kind == FieldKind::WideString)
        column.width = source.col_type == MDB_TEXT ? source.col_size / 2 : 0;
    if (source.col_type == MDB_REPID)
        column.width = 100;
    // Numeric columns take Decimal's fixed precision and scale instead of any the file declares.
    if (column.kind == FieldKind::Bcd) {
        column.precision = Decimal::kPrecision;
        column.scale = Decimal::kScale;
    }
    return column;
}

// The null flag comes from a zero bound length, so an empty text also counts as null. A null text
// column becomes an empty string; any other null column becomes an empty Value.
Value valueOf(const Column& column, std::string_view text, bool null) {
    if (null)
        return isTextKind(column.kind) ? Value(std::string()) : Value();
    if (column.kind == FieldKind::Boolean)
        return Value(text != "0" && !equalsIgnoreCase(text, "false"));
    // Binary columns arrive as raw bytes; text is kept valid UTF-8.
    if (isTextKind(column.kind))
        return Value(toValidUtf8(text));
    // A text that cannot be parsed throws Error, which readTable wraps with the column and row.
    return typedCellValue(text, column);
}

} // namespace

struct AccessFile::Handle {
    MdbHandle* mdb = nullptr;
    // Null when mdb_open failed; the constructor then throws after the Handle exists, so this
    // check keeps the close from running on nothing.
    ~Handle() {
        if (mdb)
            mdb_close(mdb);
    }
};

FieldKind accessColumnKind(int typeCode) {
    switch (typeCode) {
    case MDB_BOOL:
        return FieldKind::Boolean;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return FieldKind::Integer;
    case MDB_MONEY:
        return FieldKind::Currency;
    case MDB_FLOAT:
    case MDB_DOUBLE:
        return FieldKind::Float;
    case MDB_DATETIME:
        return FieldKind::DateTime;
    case MDB_NUMERIC:
        return FieldKind::Bcd;
    case MDB_MEMO:
    case MDB_OLE:
        return FieldKind::WideMemo;
    default:
        return FieldKind::WideString;
    }
}

AccessFile::AccessFile(const std::string& path) : m_path(path), m_handle(std::make_unique<Handle>()) {
    m_handle->mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    // A file that opens but whose catalog cannot be read is refused with the same message.
    if (!m_handle->mdb || !mdb_read_catalog(m_handle->mdb, MDB_TABLE))
        throw Error("Could not open Access file " + path);
    // These settings must come before any read: valueOf and typedCellValue parse the texts the
    // library produces in these formats.
    mdb_set_date_fmt(m_handle->mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_boolean_fmt_numbers(m_handle->mdb);
    mdb_set_bind_size(m_handle->mdb, kBindSize);
}

AccessFile::~AccessFile() = default;

std::vector<std::string> AccessFile::tableNames() const {
    std::vector<std::string> names;
    GPtrArray* catalog = m_handle->mdb->catalog;
    // A missing catalog yields an empty list.
    for (guint i = 0; catalog && i < catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (mdb_is_user_table(entry))
            names.emplace_back(entry->object_name);
    }
    return names;
}

Table AccessFile::readTable(const std::string& name) const {
    // The library takes a non-const char*, so the name is copied.
    std::string mutableName = name;
    MdbTableDef* definition = mdb_read_table_by_name(m_handle->mdb, mutableName.data(), MDB_TABLE);
    if (!definition)
        throw Error("Table " + name + " not found in " + m_path);
    // Frees the definition on every exit, including the throw from the conversion loop.
    std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> owned(definition, mdb_free_tabledef);
    mdb_read_columns(definition);
    mdb_rewind_table(definition);

    const size_t count = definition->num_cols;
    std::vector<Column> columns;
    // The library may write its terminating NUL at the end of the bound size.
    std::vector<std::string> buffers(count, std::string(kBindSize + 1, '\0'));
    std::vector<int> lengths(count, 0);
    for (size_t c = 0; c < count; ++c) {
        columns.push_back(columnOf(*static_cast<MdbColumn*>(g_ptr_array_index(definition->columns, c))));
        // Columns are bound from 1. Each fetch writes a value's text into buffers[c] and its
        // length into lengths[c].
        mdb_bind_column(definition, int(c + 1), buffers[c].data(), &lengths[c]);
    }
    Table table;
    table.open(columns);
    table.reserveRows(definition->num_rows);
    size_t rowNumber = 0;
    while (mdb_fetch_row(definition)) {
        ++rowNumber;
        std::vector<Value> values(count);
        for (size_t c = 0; c < count; ++c) {
            // A negative length is clamped to 0 and so reads as null.
            const std::string_view text(buffers[c].data(), size_t(std::max(lengths[c], 0)));
            try {
                values[c] = valueOf(columns[c], text, lengths[c] == 0);
            } catch (const Error& error) {
                // rowNumber counts fetched rows from 1, so the first row of the table is row 1.
                throw Error("Value \"" + std::string(text) + "\" of field " + columns[c].name + " in row " +
                            std::to_string(rowNumber) + " cannot be read: " + error.what());
            }
        }
        table.appendRow(std::move(values));
    }
    return table;
}

// Example: "orders" has no "__updates" and no "_", so the destination is "orders" and updates
// stays false. "x_y" loses "x_" and gives "y".
AccessTableTarget accessTableTarget(std::string_view tableName) {
    AccessTableTarget target;
    std::string name = stripBrackets(tableName);
    if (const size_t updates = name.find("__updates"); updates != std::string::npos) {
        target.updates = true;
        name = stripBrackets(name.substr(0, updates));
    }
    if (const size_t underscore = name.find('_'); underscore != std::string::npos)
        name.erase(0, underscore + 1);
    target.destination = std::move(name);
    return target;
}

} // namespace tessix
