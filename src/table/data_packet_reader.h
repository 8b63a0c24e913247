#pragma once

#include "table/table.h"

#include <string_view>

namespace tessix {

// The table an XML data packet holds (the form dataPacketXml writes, and that client tables saved as XML or
// CDS files use): one column per FIELD by its fieldtype ("string"/"string.uni" text of WIDTH bytes, "i1" to
// "i4" and the unsigned ones 32-bit integers, "i8"/"ui4"/"ui8" 64-bit, "boolean", "r8" float or money with
// SUBTYPE Money, "fixed" decimal of WIDTH digits and DECIMALS places, "date"/"time"/"dateTime", "bin.hex"
// long text with SUBTYPE Text or WideText), then one row per ROW. An attribute a row lacks is NULL; so is an
// empty one outside text columns. Throws Error "Not an XML data packet: " + reason for text that is no packet
// and Error naming column and row for a value its column cannot hold.
Table readDataPacket(std::string_view xml);

} // namespace tessix
