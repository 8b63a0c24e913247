#pragma once

#include "table/table.h"
#include "util/block_writer.h"

#include <string>

namespace tessix {

// The table as an XML data packet (the XML export format), lines ending in CR LF: the METADATA FIELDS
// (attrname, fieldtype from dataTypeToXmlString, WIDTH 2 x width for text, DECIMALS/WIDTH for BCD, SUBTYPE
// Money for currency, "bin.hex" with SUBTYPE Text/WideText for the long texts), then one ROW per row with
// every column as name="value": text escaped to ASCII ("&amp;", "&#N;" per UTF-16 code unit above 127,
// line breaks, TAB, quote, < and > as references), booleans TRUE/FALSE, date-times "yyyymmddThh:nn:sszzz",
// NULL as the empty value. Column names are written as they stand.
std::string dataPacketXml(const Table& table);

// Writes dataPacketXml(table) to `out` (without flushing it).
void writeDataPacketXml(const Table& table, BlockWriter& out);

} // namespace tessix
