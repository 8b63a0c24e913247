/*
 * Checks how table cells become SQL text: literals for each field kind in the SQL Server and
 * SQLite dialects, bracketed identifiers, the text used to compare cells, and case-insensitive
 * column lookup. Each test builds a one-column description with column() and cell values with
 * dateTime(), then compares the exact strings returned.
 */
#include "table/sql_text.h"
#include "util/date_time.h"
#include "util/error.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

Column column(FieldKind kind) {
    // Only a WideString column gets a width, 50; every other kind gets 0, and the last two fields
    // are always 0.
    return Column{"c", kind, kind == FieldKind::WideString ? 50 : 0, 0, 0};
}

DateTimeCell dateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    // The result of encodeDateTime is dereferenced without a check, so every set of parts passed
    // here must be a valid date and time.
    return DateTimeCell{*encodeDateTime({year, month, day, hour, minute, second, millisecond})};
}

// sqlServer is compared with the call that names no dialect, sqlite with the call that passes
// SqlDialect::Sqlite.
struct LiteralCase {
    FieldKind kind;
    Value value;
    std::string sqlServer;
    std::string sqlite;
};

TEST(SqlLiteral, WritesEachKindOfCell) {
    // Quotes are doubled and SQL Server text gets the N prefix. An absent or zero-byte text
    // becomes two quotes, while an absent number or date becomes null. Text holding "--new
    // command" is cut between its two dashes and rejoined with + or ||, so the marker never
    // appears whole. 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so the
    // LargeInt must keep every digit.
    const LiteralCase cases[] = {
        {FieldKind::WideString, std::string("O'Brien"), "N'O''Brien'", "'O''Brien'"},
        {FieldKind::WideString, Value{}, "''", "''"},
        {FieldKind::WideMemo, std::string("a\r\nb"), "N'a\r\nb'", "'a\r\nb'"},
        {FieldKind::Memo, std::string(1, '\0'), "''", "''"},
        {FieldKind::WideString, std::string("x--new command\r\ndrop table t"),
         "N'x-'+N'-new command\r\ndrop table t'", "'x-'||'-new command\r\ndrop table t'"},
        {FieldKind::Integer, Value{}, "null", "null"},
        {FieldKind::Integer, std::int32_t(-7), "-7", "-7"},
        {FieldKind::LargeInt, std::int64_t(9007199254740993), "9007199254740993", "9007199254740993"},
        {FieldKind::Float, 1.5, "1.5", "1.5"},
        {FieldKind::Currency, 1.5, "1.5", "1.5"},
        {FieldKind::Bcd, *Decimal::parse("1.5"), "1.5", "1.5"},
        {FieldKind::Boolean, true, "1", "1"},
        {FieldKind::Boolean, false, "0", "0"},
        {FieldKind::DateTime, dateTime(2010, 3, 5, 14, 7, 9, 120), "'2010-03-05 14:07:09.120'",
         "'2010-03-05 14:07:09.120'"},
        {FieldKind::DateTime, Value{}, "null", "null"},
    };
    for (const LiteralCase& c : cases) {
        EXPECT_EQ(sqlLiteral(column(c.kind), c.value), c.sqlServer);
        EXPECT_EQ(sqlLiteral(column(c.kind), c.value, SqlDialect::Sqlite), c.sqlite);
    }
}

TEST(SqlLiteral, NoTextCanCarryTheStatementMarker) {
    std::string literal =
        sqlLiteral(column(FieldKind::WideString), std::string("a'--new command--new command"));
    // The doubled quote and the repeated marker must not combine into the marker anywhere in the
    // result. The literal is printed if this fails.
    EXPECT_EQ(literal.find(kNewCommandMarker), std::string::npos) << literal;
}

TEST(SqlIdentifier, BracketsNamesAndRefusesTheMarker) {
    EXPECT_EQ(quoteSqlIdentifier("Order Details"), "[Order Details]");
    // A closing bracket inside the name is doubled: "a]b" becomes "[a]]b]".
    EXPECT_EQ(quoteSqlIdentifier("a]b"), "[a]]b]");
    // An identifier that holds the marker throws Error instead of being split the way literals
    // are.
    EXPECT_THROW(quoteSqlIdentifier("x--new command"), Error);
}

TEST(ComparisonText, NullsEmptyLongTextsAndDates) {
    // An absent value and an empty WideMemo both give "[null]", yet an empty WideString gives "".
    // Emptiness counts as null only for the long-text kind tested here.
    EXPECT_EQ(comparisonText(column(FieldKind::WideString), Value{}), "[null]");
    EXPECT_EQ(comparisonText(column(FieldKind::WideMemo), std::string()), "[null]");
    EXPECT_EQ(comparisonText(column(FieldKind::WideString), std::string()), "");
    // Dates use day, abbreviated English month and four-digit year joined by slashes, then the
    // time with milliseconds.
    EXPECT_EQ(comparisonText(column(FieldKind::DateTime), dateTime(2010, 3, 5, 14, 7, 9, 120)),
              "05/Mar/2010 14:07:09.120");
    EXPECT_EQ(comparisonText(column(FieldKind::Boolean), true), "True");
}

TEST(FindColumn, IgnoresCaseAndBlanks) {
    std::vector<Column> columns = {{"Id", FieldKind::Integer, 0, 0, 0},
                                   {"Name", FieldKind::WideString, 9, 0, 0}};
    // The name is trimmed and compared without case, so " name " finds index 1. An unknown name
    // gives an empty optional, not an exception.
    EXPECT_EQ(findColumn(columns, " name "), 1u);
    EXPECT_FALSE(findColumn(columns, "missing").has_value());
}

} // namespace
} // namespace tessix
