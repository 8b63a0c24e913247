#pragma once

#include "compare/ddl_comparison.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The script of one object that makes the target database like the source for it ("Update >>" takes the
// left text as source and the right one as target, "<< Update" the other way round). The texts are the laid
// out ones (layoutRoutineHeader). The name loses one pair of enclosing brackets. A table gets
// buildTableUpdateScript; every other object gets its source text with the first "create " line turned into
// "alter " (project/ddl_index.h alterInsteadOfCreate). Lines without line ends.
std::vector<std::string> buildUpdateScript(std::string_view kind, std::string_view name,
                                           std::string_view sourceText, std::string_view targetText);

// A table's script: the source's column lines missing from the target (matched by the name before the first
// blank, brackets and letter case ignored), cut before " COLLATE", after "alter table [T] Add" (or between
// "create table [T] (" and ")" when the target has no lines) and separated by ", "; then, when the source's
// "PRIMARY KEY: " columns differ from the target's (letter case ignored), "--new command" and
// "tessix set_primary_key T|columns". Empty when nothing is missing and the keys agree. A "]" in the table
// name is doubled inside the brackets.
std::vector<std::string> buildTableUpdateScript(std::string_view table,
                                                const std::vector<std::string>& sourceLines,
                                                const std::vector<std::string>& targetLines);

// The statements of the database the whole-database script is written for.
enum class ScriptDialect { SqlServer, Sqlite };

// Which side the whole-database script changes: "Update all >>" changes the right one.
enum class UpdatedSide { Right, Left };

// The script that makes the updated side like the other for every object of the run that differs, in the
// order tables, views, functions, procedures, triggers, other objects (tree order within each). Statements
// are separated by "--new command" lines (the agent runs each on its own).
// - A table on both sides: the missing columns (SQL Server: one "alter table [T] Add" as the per-object
//   script writes it; SQLite: one "alter table "T" add column ..." each), then every column whose type or
//   nullability changed ("alter table [T] alter column [C] type NULL|NOT NULL" on SQL Server, the agent's
//   table rebuild "tessix change_column_type T|C|type NULL|NOT NULL" on SQLite), then the primary key as the
//   per-object script sets it, and every column only on the updated side as a commented-out "drop column".
// - A table only on the source side: created as the per-object script creates it (SQLite: without
//   "IDENTITY", which the primary key brings back for an integer key).
// - Another object on both sides: SQL Server alters it as the per-object script does; SQLite, which cannot
//   alter views, triggers and indexes, drops and creates them.
// - Another object only on the source side: its text, which creates it.
// - Any object only on the updated side: a commented-out drop; nothing is ever dropped by the script.
// Names are quoted for the dialect ([a]]b] on SQL Server, "a""b" on SQLite). An agent command cannot name a
// table whose name holds "|", or brackets without a ".": such a command is written commented out, with the
// reason. Lines without line ends.
std::vector<std::string> buildDatabaseUpdateScript(const std::vector<ComparedObject>& objects,
                                                   UpdatedSide side, ScriptDialect dialect);

// The lines as one script text: each line ended by CR LF.
std::string scriptText(const std::vector<std::string>& lines);

} // namespace tessix
