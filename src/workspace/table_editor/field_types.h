#pragma once

#include "table/sql_text.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The types the editor's type boxes offer: SQL Server's types, or the type names a SQLite file knows.
const std::vector<std::string>& fieldTypeList(SqlDialect dialect);

// The rule applied when a type box is left: a text holding "varchar" (case ignored) without both "(" and
// ")" takes the digits it holds as its size (50 when none); one beginning with "varchar" becomes
// "varchar(size)", one beginning with "nvarchar" "nvarchar(size)". Any other text comes back unchanged.
std::string withVarcharSize(std::string_view typeText);

} // namespace tessix
