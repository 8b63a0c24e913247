#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// Short kinds of a DDL object, as the comparison and its scripts name them.
inline constexpr std::string_view kKindTable = "T";
inline constexpr std::string_view kKindView = "V";
inline constexpr std::string_view kKindProcedure = "SP";
inline constexpr std::string_view kKindFunction = "FN";
inline constexpr std::string_view kKindTrigger = "TR";
inline constexpr std::string_view kKindOther = "[-]";

// One object of a DDL file ("MsSqlDdl.sql") as the comparison sees it.
struct DdlObject {
    std::string headerLine; // "[OBJECT: name TYPE: type]" (the owner part cut off unless owners count)
    std::string name;       // as the header writes it
    std::string kind;       // short kind: "T", "V", "SP", "FN", "TR" or "[-]"
    std::string kindName;   // as the header writes it: "Table", "View", ..., "Trigger", or a type code
    std::string owner;      // the header's owner; empty when owners are ignored
    std::string text;       // the block's lines, each right-trimmed and ended by CR LF, leading empty ones
                            // dropped
    int sortOrder = 900;    // 100 tables, 200 views, 300 procedures, 400 functions, 500 triggers, 900 other
    int startingLine = 0;   // index of the header line in the file (0-based)
};

// The short kind of a header's type ("Table" -> "T"; "[-]" for anything unknown).
std::string shortKindOf(std::string_view kindName);

// 100 for "T", 200 "V", 300 "SP", 400 "FN", 500 "TR", 900 for every other short kind.
int kindSortOrder(std::string_view kind);

// The objects of a DDL text in file order. A block runs from its header line ("OBJECT: " + name + " TYPE: "
// + type + " OWNER: " + owner) to the next header; the 60-character "+" and "=" rules are dropped; with
// `ignoreOwners` every line is cut before " OWNER:". Lines before the first header (collation, user) belong
// to no object. A text without header gives no objects.
std::vector<DdlObject> parseDdlText(std::string_view text, bool ignoreOwners = true);

// parseDdlText of a file (its encoding taken from its byte-order mark). Throws Error "Cannot open file
// "<path>". <reason>" for a file that cannot be read, and Error ""<path>" is not a DDL file: it has no
// "OBJECT: " line" for a file without any object header.
std::vector<DdlObject> readDdlFile(const std::filesystem::path& path, bool ignoreOwners = true);

} // namespace tessix
