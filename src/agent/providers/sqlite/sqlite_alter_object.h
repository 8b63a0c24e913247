#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessix {

// A statement "ALTER VIEW name ..." or "ALTER TRIGGER name ..." taken apart. SQLite has neither, so the
// page drops the object and creates it again from the rest of the statement.
struct AlterObjectStatement {
    std::string kind;            // "VIEW" or "TRIGGER"
    std::string schema;          // the schema's name without quotes; empty when none is written
    std::string name;            // the object's name without quotes
    std::string writtenName;     // schema and name as the statement writes them: main.[v 1]
    std::string dropStatement;   // "DROP VIEW " + the name as written
    std::string createStatement; // "CREATE VIEW " + the name as written + the rest of the statement
};

// The parts of `statement` when its first keywords, after blanks and comments, are ALTER VIEW or ALTER
// TRIGGER (any letter case) and a name: bare, [bracketed], "quoted" or `quoted`, optionally after a schema
// and "."; nothing for every other statement.
std::optional<AlterObjectStatement> parseAlterObject(std::string_view statement);

} // namespace tessix
