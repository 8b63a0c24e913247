#pragma once

#include "table/field_kind.h"

#include <string>
#include <string_view>

namespace tessix {

// The field kind of a schema item's type name: lower-cased and matched in a fixed order (first match wins);
// "System." names match case-sensitively as received; "timestamp" is a date-time for agents whose URL
// contains ".php" and a blob otherwise. Throws Error "Unknown field type "<name>" in function
// stringToDataType" for any other name.
FieldKind stringToDataType(std::string_view typeName, std::string_view agentUrl = {});

// The type name the table writes into its own schema lines; read back by stringToDataType it gives the same
// kind, except "AnsiString" (string), which reads back as wide string. Throws Error for blob, auto-increment.
std::string dataTypeToString(FieldKind kind);

// The SQL Server type name of a kind. Throws Error for word, blob and auto-increment.
std::string dataTypeToMsSqlString(FieldKind kind);

// The Access column type of a kind. Throws Error for blob and auto-increment.
std::string dataTypeToMdbString(FieldKind kind);

// The data packet's field type of a kind ("bin.hex.Text" / "bin.hex.WideText" for the long texts, which the
// packet writes as "bin.hex" with a subtype). Throws Error for auto-increment.
std::string dataTypeToXmlString(FieldKind kind);

// "unknown field type in " + the function that has no name for a kind.
std::string unknownFieldTypeMessage(std::string_view function);

} // namespace tessix
