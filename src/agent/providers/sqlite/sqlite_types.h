#pragma once

#include "protocol/result_set_writer.h"

#include <cstdint>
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

// The type name a table's schema reports for a declared type: the declared name when the client knows it,
// else the SQLite affinity name of the declaration ("TIMESTAMP" declares a date-time and is named so);
// a column declared without type is TEXT.
std::string reportedTypeName(const DeclaredType& type);

// One value as the database file holds it.
struct StoredValue {
    enum class Class { Null, Integer, Real, Text, Blob };
    Class storageClass = Class::Null;
    std::int64_t integer = 0;
    double real = 0;
    std::string text;
};

// What the cells of a result column are sent as.
enum class ValueFamily { Undeclared, Integer, Real, Decimal, Bool, Date, DateTime, Text, Blob };

// Decides the type a result column is sent with from its declared type and the values it holds, so that
// the client's table loads every value and shows what the file holds: the declared kind when every value
// fits it, else text; an undeclared kind (an expression, or a name such as JSON or UUID) is the kind of
// all its values. INTEGER affinity is sent as bigint, since any such column may hold 64-bit values.
class ColumnTyping {
public:
    explicit ColumnTyping(DeclaredType declared);
    // Takes one more of the column's values into account.
    void observe(const StoredValue& value);
    // The schema item of the column, given the values observed so far.
    ColumnSchema schema(std::string name) const;
    // The cell of a value; one that does not fit the column's kind is sent as its text.
    CellValue cell(const StoredValue& value) const;

private:
    ValueFamily family() const;
    ValueFamily heldFamily() const;

    DeclaredType m_declared;
    ValueFamily m_declaredFamily;
    bool m_fitsDeclared = true;
    bool m_sawValue = false;
    bool m_sawText = false;
    bool m_sawBlob = false;
    bool m_allIntegers = true;
    bool m_allExactInDouble = true;
};

// The size part of a schema item: the declared length, else 8 for numbers and dates, else 2147483647.
std::string reportedSize(const DeclaredType& type, const std::string& reportedName);

// "yyyy-MM-dd HH:mm:ss.fff" of an ISO date-time text ("T" or blank between date and time, seconds and
// fraction optional), or empty when the text is not one.
std::string normalizedDateTime(std::string_view text);

} // namespace tessix
