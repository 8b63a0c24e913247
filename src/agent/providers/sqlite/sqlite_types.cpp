/*
 * Decides how SQLite declared types and stored values are described to the client: the type name
 * and size of each result column and the text of each cell. parseDeclaredType splits a declaration
 * into base and arguments, and the base is classed by a fixed list of client type names, a table
 * of known names and SQLite's affinity substrings. A ColumnTyping is fed each value of its column
 * through observe; schema and cell then use the family those values allow. Since each observe can
 * change that family, cells should be made only after all values are observed.
 */
#include "agent/providers/sqlite/sqlite_types.h"

#include "util/strings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace tessix {

std::string DeclaredType::lowerBase() const {
    return toLowerAscii(base);
}

bool DeclaredType::isCharacterType() const {
    std::string lower = lowerBase();
    return lower == "char" || lower == "varchar" || lower == "nchar" || lower == "nvarchar";
}

bool DeclaredType::isDecimalType() const {
    std::string lower = lowerBase();
    return lower == "decimal" || lower == "numeric";
}

// Splits at the first '(' and the next ')': "DECIMAL(10, 2)" gives base "DECIMAL" and arguments
// {"10", "2"}; without '(' the trimmed text is the base, and text after ')' is ignored.
DeclaredType parseDeclaredType(std::string_view declared) {
    DeclaredType type;
    std::size_t open = declared.find('(');
    type.base = trim(declared.substr(0, open));
    if (open == std::string_view::npos)
        return type;
    std::size_t close = declared.find(')', open);
    std::string_view inside = declared.substr(
        open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
    for (const std::string& argument : split(inside, ','))
        type.arguments.push_back(trim(argument));
    return type;
}

namespace {

// The type names the client's reader turns into field kinds (lower case).
const std::set<std::string>& clientTypeNames() {
    static const std::set<std::string> names = {"ansistring",    "string",
                                                "boolean",       "memo",
                                                "widememo",      "integer",
                                                "bcd",           "date",
                                                "time",          "datetime",
                                                "currency",      "float",
                                                "smallint",      "word",
                                                "largeint",      "int",
                                                "money",         "bit",
                                                "numeric",       "char",
                                                "real",          "text",
                                                "widetext",      "blob",
                                                "bigint",        "binary",
                                                "image",         "varbinary",
                                                "decimal",       "nchar",
                                                "nvarchar",      "ntext",
                                                "xml",           "datetime2",
                                                "smalldatetime", "smallmoney",
                                                "tinyint",       "uniqueidentifier",
                                                "varchar",       "datetimeoffset"};
    return names;
}

// SQLite's own rules for the affinity of a declared type.
std::string affinityName(const std::string& lower) {
    if (contains(lower, "int"))
        return "INTEGER";
    if (contains(lower, "char") || contains(lower, "clob") || contains(lower, "text"))
        return "TEXT";
    if (contains(lower, "blob"))
        return "BLOB";
    if (contains(lower, "real") || contains(lower, "floa") || contains(lower, "doub"))
        return "REAL";
    return "NUMERIC";
}

// True only for a nonempty run of ASCII digits; the cast keeps std::isdigit defined for bytes
// above 127.
bool isDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

} // namespace

// Keeps the declared spelling, not the lower-cased one, for names the client knows: "NVarChar"
// stays "NVarChar", "timestamp" becomes "datetime" and "json" falls to its affinity, NUMERIC.
std::string reportedTypeName(const DeclaredType& type) {
    std::string lower = type.lowerBase();
    if (lower.empty())
        return "TEXT";
    if (lower == "timestamp")
        return "datetime";
    if (clientTypeNames().count(lower))
        return type.base;
    return affinityName(lower);
}

namespace {

using Class = StoredValue::Class;

// Checks in order: exact names, then names containing "datetime" except datetimeoffset, then
// client names of NUMERIC affinity (sent as text), then the affinity itself. So "bigint" is
// Integer, "nvarchar" Text, "decimal" Decimal, and "json" Undeclared, which leaves its family to
// the values.
ValueFamily familyOfDeclared(const DeclaredType& type) {
    static const std::map<std::string, ValueFamily> known = {
        {"bit", ValueFamily::Bool},
        {"bool", ValueFamily::Bool},
        {"boolean", ValueFamily::Bool},
        {"date", ValueFamily::Date},
        {"timestamp", ValueFamily::DateTime},
        {"decimal", ValueFamily::Decimal},
        {"numeric", ValueFamily::Decimal},
        {"money", ValueFamily::Decimal},
        {"bcd", ValueFamily::Decimal},
        {"float", ValueFamily::Real},
        {"currency", ValueFamily::Real},
        {"smallmoney", ValueFamily::Real},
        {"binary", ValueFamily::Blob},
        {"varbinary", ValueFamily::Blob},
        {"image", ValueFamily::Blob},
        {"word", ValueFamily::Integer},
        // The client reads "time" as a time of day, which SQLite keeps in no form of its own.
        {"time", ValueFamily::Undeclared},
    };
    std::string lower = type.lowerBase();
    if (lower.empty())
        return ValueFamily::Undeclared;
    if (auto it = known.find(lower); it != known.end())
        return it->second;
    if (contains(lower, "datetime") && lower != "datetimeoffset")
        return ValueFamily::DateTime;
    if (clientTypeNames().count(lower) && affinityName(lower) == "NUMERIC")
        return ValueFamily::Text; // xml, uniqueidentifier, datetimeoffset, string, memo ...
    std::string affinity = affinityName(lower);
    if (affinity == "INTEGER")
        return ValueFamily::Integer;
    if (affinity == "TEXT")
        return ValueFamily::Text;
    if (affinity == "BLOB")
        return ValueFamily::Blob;
    if (affinity == "REAL")
        return ValueFamily::Real;
    return ValueFamily::Undeclared; // JSON, UUID and other names of no kind
}

// Doubles hold every integer up to 2^53 exactly; larger ones would be shown changed.
bool exactInDouble(std::int64_t value) {
    // 2^53 is 9007199254740992; 9007199254740993 has no double of its own and would be shown as
    // its neighbour.
    constexpr std::int64_t limit = std::int64_t(1) << 53;
    return value >= -limit && value <= limit;
}

std::string realText(double value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The shortest text without exponent that reads back as the same double; empty when the client's
// decimal (4 fraction digits, 28 whole ones) cannot hold it unchanged.
std::string decimalText(double value) {
    // Fixed notation of a double such as 1e300 runs past 300 digits, hence the buffer. Worked:
    // -123.45 writes "-123.45", the point is at 4, so whole is 4 - 1 = 3 and fraction is 2, and it
    // is kept; 0.00001 has 5 fraction digits and gives empty, as do infinity and NaN.
    char text[400];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (result.ec != std::errc() || !std::isfinite(value))
        return {};
    std::string_view written(text, result.ptr - text);
    std::size_t point = written.find('.');
    std::size_t whole = std::min(point, written.size()) - (value < 0 ? 1 : 0);
    std::size_t fraction = point == std::string_view::npos ? 0 : written.size() - point - 1;
    if (whole > 28 || fraction > 4)
        return {};
    return std::string(written);
}

// Only exact 0 and 1 count, as integer, real or text, and text also takes true and false in any
// ASCII case; 2, "yes", blobs and NULL give no value.
std::optional<bool> boolOf(const StoredValue& value) {
    switch (value.storageClass) {
    case Class::Integer:
        if (value.integer == 0 || value.integer == 1)
            return value.integer == 1;
        return std::nullopt;
    case Class::Real:
        if (value.real == 0 || value.real == 1)
            return value.real == 1;
        return std::nullopt;
    case Class::Text:
        if (equalsIgnoreCase(value.text, "true") || value.text == "1")
            return true;
        if (equalsIgnoreCase(value.text, "false") || value.text == "0")
            return false;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

bool isDateText(const StoredValue& value) {
    return value.storageClass == Class::Text && !normalizedDateTime(value.text).empty();
}

// Integer takes integers only, not even a real 3.0; Real also takes integers a double holds
// exactly; Decimal takes any integer and reals within decimalText's limits; Text, Blob and
// Undeclared take anything.
bool fits(const StoredValue& value, ValueFamily family) {
    switch (family) {
    case ValueFamily::Integer:
        return value.storageClass == Class::Integer;
    case ValueFamily::Real:
        return value.storageClass == Class::Real ||
               (value.storageClass == Class::Integer && exactInDouble(value.integer));
    case ValueFamily::Decimal:
        return value.storageClass == Class::Integer ||
               (value.storageClass == Class::Real && !decimalText(value.real).empty());
    case ValueFamily::Bool:
        return boolOf(value).has_value();
    case ValueFamily::Date:
    case ValueFamily::DateTime:
        return isDateText(value);
    default:
        return true;
    }
}

// The value's own text, as a text column sends it.
CellValue plainCell(const StoredValue& value) {
    switch (value.storageClass) {
    case Class::Integer:
        return {false, CellKind::Default, std::to_string(value.integer)};
    case Class::Real:
        return {false, CellKind::Default, realText(value.real)};
    default:
        return {false, CellKind::Default, value.text};
    }
}

} // namespace

// m_declared comes before m_declaredFamily in the class, so it is already set when
// familyOfDeclared reads it here.
ColumnTyping::ColumnTyping(DeclaredType declared)
    : m_declared(std::move(declared)), m_declaredFamily(familyOfDeclared(m_declared)) {}

// NULLs are skipped, so an all-NULL column counts as holding nothing. Each flag moves only one
// way, so the result does not depend on the order in which the values come.
void ColumnTyping::observe(const StoredValue& value) {
    if (value.storageClass == Class::Null)
        return;
    m_sawValue = true;
    m_fitsDeclared = m_fitsDeclared && fits(value, m_declaredFamily);
    m_sawText = m_sawText || value.storageClass == Class::Text;
    m_sawBlob = m_sawBlob || value.storageClass == Class::Blob;
    m_allIntegers = m_allIntegers && value.storageClass == Class::Integer;
    m_allExactInDouble = m_allExactInDouble && fits(value, ValueFamily::Real);
}

// Any text makes the column text, then any blob makes it blob, and all integers make it integer; a
// mix of integers and reals is real only while every integer is within 2^53: {1, 2.5} gives Real,
// while {1, 2.5, 9007199254740993} gives Text.
ValueFamily ColumnTyping::heldFamily() const {
    if (!m_sawValue || m_sawText)
        return ValueFamily::Text;
    if (m_sawBlob)
        return ValueFamily::Blob;
    if (m_allIntegers)
        return ValueFamily::Integer;
    return m_allExactInDouble ? ValueFamily::Real : ValueFamily::Text;
}

// A declared family holds only when every observed value fitted it: a column declared INTEGER that
// holds 3.5 is sent as Text. Undeclared is never returned.
ValueFamily ColumnTyping::family() const {
    if (m_declaredFamily == ValueFamily::Undeclared)
        return heldFamily();
    return m_fitsDeclared ? m_declaredFamily : ValueFamily::Text;
}

// The declared name and arguments are kept only when the sent family is still the declared one, is
// not Integer, and the client knows the name: "VARCHAR(50)" holding text is sent as "VARCHAR" of
// size 50. Otherwise the family's own name is used without arguments, so an INTEGER column is
// "bigint" of size 8 and a DECIMAL column holding text is "TEXT" of size 2147483647. ownNames
// covers every family that family() returns, so at() does not throw.
ColumnSchema ColumnTyping::schema(std::string name) const {
    static const std::map<ValueFamily, std::string> ownNames = {
        {ValueFamily::Integer, "bigint"}, {ValueFamily::Real, "REAL"}, {ValueFamily::Decimal, "numeric"},
        {ValueFamily::Bool, "boolean"},   {ValueFamily::Date, "date"}, {ValueFamily::DateTime, "datetime"},
        {ValueFamily::Text, "TEXT"},      {ValueFamily::Blob, "BLOB"},
    };
    ValueFamily sent = family();
    bool declaredKind = sent == m_declaredFamily && sent != ValueFamily::Integer;
    std::string lower = m_declared.lowerBase();
    std::string typeName =
        declaredKind && clientTypeNames().count(lower) ? m_declared.base : ownNames.at(sent);
    DeclaredType sized = declaredKind ? m_declared : DeclaredType{};
    return {std::move(name), typeName, reportedSize(sized, typeName)};
}

// NULL and blobs are settled before the family, and a blob cell carries no text. A value that does
// not fit the family, which can only be one never observed, goes as its own text.
CellValue ColumnTyping::cell(const StoredValue& value) const {
    if (value.storageClass == Class::Null)
        return {true, CellKind::Default, {}};
    if (value.storageClass == Class::Blob)
        return {false, CellKind::Binary, {}};
    ValueFamily sent = family();
    if (!fits(value, sent))
        return plainCell(value);
    switch (sent) {
    case ValueFamily::Bool:
        return {false, CellKind::Bool, *boolOf(value) ? "1" : "0"};
    case ValueFamily::Date:
        // A bare 10-character date goes as Date; one with a time goes as DateTime.
        if (value.text.size() == 10)
            return {false, CellKind::Date, value.text};
        return {false, CellKind::DateTime, normalizedDateTime(value.text)};
    case ValueFamily::DateTime:
        return {false, CellKind::DateTime, normalizedDateTime(value.text)};
    case ValueFamily::Decimal:
        if (value.storageClass == Class::Real)
            return {false, CellKind::Default, decimalText(value.real)};
        return plainCell(value);
    default:
        return plainCell(value);
    }
}

// A first argument of digits wins, so "DECIMAL(10,2)" gives 10, while "VARCHAR(max)" falls through
// to the name; the fixed-size names give 8 and every other name 2147483647.
std::string reportedSize(const DeclaredType& type, const std::string& reportedName) {
    if (!type.arguments.empty() && isDigits(type.arguments[0]))
        return type.arguments[0];
    std::string lower = toLowerAscii(reportedName);
    static const std::set<std::string> fixedSize = {
        "integer", "int",     "bigint",     "smallint", "tinyint",   "real",          "float",
        "bit",     "boolean", "date",       "datetime", "datetime2", "smalldatetime", "numeric",
        "decimal", "money",   "smallmoney", "currency", "time"};
    return fixedSize.count(lower) ? "8" : "2147483647";
}

// Any text after the accepted parts, such as a zone suffix, makes the result empty; a time without
// seconds gets ":00", and a missing time becomes 00:00:00.
std::string normalizedDateTime(std::string_view text) {
    // yyyy-mm-dd[( |T)hh:mm[:ss[.f...]]]
    auto digitsAt = [&text](std::size_t position, std::size_t count) {
        return position + count <= text.size() && isDigits(text.substr(position, count));
    };
    if (!digitsAt(0, 4) || text.size() < 10 || text[4] != '-' || !digitsAt(5, 2) || text[7] != '-' ||
        !digitsAt(8, 2))
        return {};
    std::string date(text.substr(0, 10));
    std::string time = "00:00:00";
    std::string fraction = "000";
    if (text.size() > 10) {
        if ((text[10] != ' ' && text[10] != 'T') || !digitsAt(11, 2) || text.size() < 16 || text[13] != ':' ||
            !digitsAt(14, 2))
            return {};
        time = std::string(text.substr(11, 5)) + ":00";
        std::size_t position = 16;
        if (position < text.size() && text[position] == ':') {
            if (!digitsAt(position + 1, 2))
                return {};
            time = std::string(text.substr(11, 8));
            position += 3;
            if (position < text.size() && text[position] == '.') {
                std::size_t end = position + 1;
                while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                    ++end;
                fraction = std::string(text.substr(position + 1, end - position - 1));
                // "5" becomes "500" and "123456" becomes "123", cut rather than rounded; a '.'
                // followed by no digit gives "000".
                fraction = (fraction + "000").substr(0, 3);
                position = end;
            }
        }
        if (position != text.size())
            return {};
    }
    return date + " " + time + "." + fraction;
}

} // namespace tessix
