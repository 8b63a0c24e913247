#pragma once

#include <string>
#include <string_view>

namespace tessix::mssql {

// The T-SQL the SQL Server catalog sends. Names never enter the text: they are parameters ("?") or, where a
// name must stand in the statement, quoted with quoteIdentifier. A parameter holds the name the bracketed
// literal of a hand-written call would stand for: "exec sp_help [Orders]" becomes sp_help with 'Orders'.

inline constexpr std::string_view kObjects =
    "select type, name, case [type] when 'u' then 1 when 'v' then 2 when 'p' then 3 when 'tr' then 4 when "
    "'fn' "
    "then 5 else 5 end TypeNumeric from sysobjects where type in ('U', 'V', 'P', 'TR', 'FN') order by "
    "TypeNumeric, name";
inline constexpr std::string_view kUserTables =
    "select type, name from sysobjects where type in ('U') order by type, name";
inline constexpr std::string_view kTableFields =
    "select s.name tablename, c.name columnname, t.name columntype, c.prec columnsize, c.prec, c.scale from "
    "sysobjects s INNER JOIN syscolumns c ON c.id = s.id LEFT JOIN systypes t ON c.xtype=t.xtype where "
    "(t.status=0 or t.xtype=189) and s.type in ('U', 'V') order by s.type, s.name";
inline constexpr std::string_view kDatabases = "select name from master..sysdatabases";
inline constexpr std::string_view kPrimaryKeys = "exec sp_pkeys @table_name = ?";
inline constexpr std::string_view kHelpText = "exec sp_helptext @objname = ?";
inline constexpr std::string_view kHelp = "exec sp_help @objname = ?";
inline constexpr std::string_view kHelpDb = "exec sp_helpdb @dbname = ?";
// The column statement of one table; its parameter is the table name.
inline constexpr std::string_view kColumns =
    "SELECT s.name tablename, c.name columnname, c.xtype, t.name columntype, isnull(c.prec, 0) columnsize, "
    "c.prec, c.scale, c.collation, c.colstat, c.status, c.colstat & 1 is_identity, c.length c_length, "
    "t.length "
    "t_length, c.isnullable c_isnullable, c.colorder, c.colid, isnull(c_obj.name, '') default_name, "
    "c.cdefault, "
    "isnull(sys_c.text, 'no_def') def_text FROM sysobjects s INNER JOIN syscolumns c ON c.id = s.id LEFT "
    "JOIN "
    "systypes t ON c.xtype=t.xtype left join sysobjects c_obj on c_obj.id = c.cdefault left join syscomments "
    "sys_c on sys_c.id = c.cdefault WHERE (t.status=0 or t.xtype=189) and s.name = ? ORDER BY tablename, "
    "c.colid";
inline constexpr std::string_view kUser = "select user + ' (id=' + convert(varchar(10), user_id()) + ')'";
inline constexpr std::string_view kSchemaTables = "SELECT type, name, (select name from sysusers where "
                                                  "uid=sysobjects.uid) owner_name FROM sysobjects where "
                                                  "type = 'U' and name <> 'sysdiagrams' order by type, name";
inline constexpr std::string_view kViews = "SELECT * FROM INFORMATION_SCHEMA.VIEWS ORDER BY TABLE_NAME";
inline constexpr std::string_view kProcedures =
    "SELECT * FROM INFORMATION_SCHEMA.ROUTINES WHERE ROUTINE_TYPE='procedure' order by ROUTINE_NAME";
inline constexpr std::string_view kFunctions =
    "SELECT * FROM INFORMATION_SCHEMA.ROUTINES WHERE ROUTINE_TYPE='function' order by ROUTINE_NAME";
inline constexpr std::string_view kOtherObjects =
    "SELECT type, name, (select name from sysusers where uid=sysobjects.uid) owner_name FROM sysobjects "
    "where "
    "type <> 'S' and type <> 'K' and type<>'U' and type<>'D' and type<>'F' and type <> 'IT' and type <> 'SQ' "
    "and "
    "type <> 'P' and type <> 'V' and type <> 'FN' and type <> 'PC' and type <> 'TT' and name not like 'dt_%' "
    "and "
    "name <> 'sysconstraints' and name <> 'syssegments' and name not like 'sp_recreate%' order by type, name";

// A name as a bracketed T-SQL identifier: "[" + name with every "]" doubled + "]".
std::string quoteIdentifier(std::string_view name);

// "select count(*) from " + the quoted table.
std::string rowCount(std::string_view table);

} // namespace tessix::mssql
