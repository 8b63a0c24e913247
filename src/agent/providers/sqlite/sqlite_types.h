#pragma once

#include "protocol/result_set_writer.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// A column type as a CREATE statement declares it: "VARCHAR(50)" is base "VARCHAR" with argument "50".
struct DeclaredType {
    std::string base;
    std::vector<std::string> arguments;

    // Lower-cased base, for comparisons.
    std::string lowerBase() const;
    bool isCharacterType() const; // char, varchar, nchar, nvarchar
    bool isDecimalType() const;   // decimal, numeric
};

DeclaredType parseDeclaredType(std::string_view declared);

// How a column's stored values become cell values.
enum class ValueRule { Plain, Bool, DateTime, Date };
ValueRule valueRuleOf(const DeclaredType& type);

// The type name a client reads in a schema item: the declared name when the client knows it, else the
// SQLite affinity name of the declaration ("TIMESTAMP" declares a date-time here and is reported as such);
// an undeclared column (an expression) is named by the storage class of its first value.
std::string reportedTypeName(const DeclaredType& type, int storageClassOfFirstValue);

// The size part of a schema item: the declared length, else 8 for numbers and dates, else 2147483647.
std::string reportedSize(const DeclaredType& type, const std::string& reportedName);

// "yyyy-MM-dd HH:mm:ss.fff" of an ISO date-time text ("T" or blank between date and time, seconds and
// fraction optional), or empty when the text is not one.
std::string normalizedDateTime(std::string_view text);

} // namespace tessix
