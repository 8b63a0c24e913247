#include "agent/providers/sqlite/sqlite_types.h"

#include "util/strings.h"

#include <cctype>
#include <set>
#include <sqlite3.h>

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

ValueRule valueRuleOf(const DeclaredType& type) {
    std::string lower = type.lowerBase();
    if (lower == "bit" || lower == "bool" || lower == "boolean")
        return ValueRule::Bool;
    if (lower == "date")
        return ValueRule::Date;
    if (contains(lower, "datetime") || lower == "timestamp")
        return ValueRule::DateTime;
    return ValueRule::Plain;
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

std::string storageClassName(int storageClass) {
    switch (storageClass) {
    case SQLITE_INTEGER:
        return "INTEGER";
    case SQLITE_FLOAT:
        return "REAL";
    case SQLITE_BLOB:
        return "BLOB";
    default:
        return "TEXT";
    }
}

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

std::string reportedTypeName(const DeclaredType& type, int storageClassOfFirstValue) {
    std::string lower = type.lowerBase();
    if (lower.empty())
        return storageClassName(storageClassOfFirstValue);
    if (lower == "timestamp")
        return "datetime";
    if (clientTypeNames().count(lower))
        return type.base;
    return affinityName(lower);
}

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
