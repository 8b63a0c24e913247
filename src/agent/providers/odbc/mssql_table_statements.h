#pragma once

#include <string_view>

namespace tessix::mssql {

// The catalog queries of the table alterations, line by line as they are sent. The names are parameters.

// The column's layout and default; parameters: table, column.
inline constexpr std::string_view kColumnLookup =
    "SELECT s.name tablename, c.name columnname, c.xtype, t.name columntype, c.prec columnsize,\r\n"
    "c.prec, c.scale, c.collation, c.colstat, c.status, c.colstat & 1 is_identity,\r\n"
    "c.length c_length, t.length t_length, c.isnullable c_isnullable,\r\n"
    "c.colorder, c.colid,\r\n"
    "isnull(c_obj.name, '') default_name, c.cdefault, isnull(sys_c.text, 'no_def') def_text\r\n"
    "FROM sysobjects s\r\n"
    "INNER JOIN syscolumns c ON c.id = s.id\r\n"
    "LEFT JOIN systypes t ON c.xtype=t.xtype\r\n"
    "left join sysobjects c_obj on c_obj.id = c.cdefault --and c_obj.xtype = 'D'\r\n"
    "left join syscomments sys_c on sys_c.id = c.cdefault\r\n"
    "WHERE s.name=? and c.name=? \r\n"
    "and (t.status=0 or t.xtype=189) --189=timestamp";

// The name of the column's default constraint; parameters: table, column.
inline constexpr std::string_view kDefaultLookup =
    "select s.name tablename, c.name columnname, isnull(c_obj.name, '') default_name\r\n"
    "FROM sysobjects s\r\n"
    "INNER JOIN syscolumns c ON c.id = s.id\r\n"
    "LEFT JOIN systypes t ON c.xtype=t.xtype\r\n"
    "left join sysobjects c_obj on c_obj.id = c.cdefault --and c_obj.xtype = 'D'\r\n"
    "WHERE s.name=? and c.name=? \r\n"
    "and  (t.status=0 or t.xtype=189) --189=timestamp ";

// Every default constraint of the database.
inline constexpr std::string_view kShowDefaults =
    "\r\n"
    "select s.name tablename, c.name columnname, isnull(c_obj.name, '') default_name, c_obj.xtype\r\n"
    "FROM sysobjects s\r\n"
    "INNER JOIN syscolumns c ON c.id = s.id\r\n"
    "LEFT JOIN systypes t ON c.xtype=t.xtype\r\n"
    "left join sysobjects c_obj on c_obj.id = c.cdefault --and c_obj.xtype = 'D'\r\n"
    "WHERE /*s.name='applications' and */ \r\n"
    "(t.status=0 or t.xtype=189) --189=timestamp \r\n"
    "and c_obj.xtype = 'D' ";

// The table's primary key constraint; parameter: table.
inline constexpr std::string_view kPrimaryKeyConstraint =
    "select * from sysobjects\r\n"
    "where parent_obj = (select id from sysobjects where name=?)\r\n"
    "and xtype='PK' ";

// The type and nullability of a key column; parameters: table, column.
inline constexpr std::string_view kKeyColumnLookup =
    "SELECT s.name tablename, c.name columnname, c.xtype, t.name columntype, c.prec columnsize, c.length, "
    "t.length, c.isnullable, c.scale\r\n"
    "FROM sysobjects s\r\n"
    "INNER JOIN syscolumns c ON c.id = s.id\r\n"
    "LEFT JOIN systypes t ON c.xtype=t.xtype\r\n"
    "WHERE s.name=? and c.name=? \r\n"
    "and (t.status=0 or t.xtype=189) --189=timestamp";

// Parameters: "[table].[column]", the new name.
inline constexpr std::string_view kRenameColumn =
    "exec sp_rename @objname = ?, @newname = ?, @objtype = 'COLUMN'";
// Parameters: "[table]", the new name.
inline constexpr std::string_view kRenameTable = "exec sp_rename @objname = ?, @newname = ?";

} // namespace tessix::mssql
