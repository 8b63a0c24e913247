#pragma once

#include "table/field_kind.h"

#include <string>
#include <string_view>

namespace tessix {

// The field kind of a schema item's type name: lower-cased and matched in a fixed order (first match wins);
// "System." names match case-sensitively as received; "timestamp" is a date-time for agents whose URL
// contains ".php" and a blob otherwise. Throws Error "Unknown field type "<name>" in function
// StringToDataType" for any other name.
FieldKind StringToDataType(std::string_view typeName, std::string_view agentUrl = {});

// The type name the table writes into its own schema lines; read back by StringToDataType it gives the same
// kind, except "AnsiString" (string), which reads back as wide string. Throws Error for blob, auto-increment.
std::string DataTypeToString(FieldKind kind);

// The SQL Server type name of a kind. Throws Error for word, blob and auto-increment.
std::string DataTypeToMSSqlString(FieldKind kind);

// The Access column type of a kind. Throws Error for blob and auto-increment.
std::string DataTypeToMDBString(FieldKind kind);

// The data packet's field type of a kind ("bin.hex.Text" / "bin.hex.WideText" for the long texts, which the
// packet writes as "bin.hex" with a subtype). Throws Error for auto-increment.
std::string DataTypeToXMLString(FieldKind kind);

// "unknown field type in " + the function that has no name for a kind.
std::string unknownFieldTypeMessage(std::string_view function);

} // namespace tessix
