#pragma once

#include "util/date_time.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The object text of a "get_object_text" reply: the text after the first "[[ObjectText]]" + CR LF (all of
// it when the marker is missing), trimmed.
std::string objectTextFromReply(std::string_view reply);

// Rewrites the first line whose trimmed, lower-cased form contains "create " (else, on that same line,
// "alter ") as "alter " + the trimmed line without that occurrence of the keyword; the index of that line,
// or nothing when no line has either keyword (the caller shows "Could not set identify the 'create' part in
// the object text.").
std::optional<std::size_t> rewriteCreateAsAlter(std::vector<std::string>& lines);

// The lock name of an object: projectId + "_" + the name after its last ".", without "[" and "]",
// lower-cased (the caller passes it through lockNameOf).
std::string objectLockName(std::string_view projectId, std::string_view objectName);

// The file name of a saved version of an object's text: "db_" + databaseId + "_sp_" + name + "_" + the
// time as "yyyymmdd_hhnnss" + ".sql". The name cannot lead into another folder: "/", "\", NUL and other
// control characters become "_", and a name "." or ".." becomes "_".
std::string objectVersionFileName(std::string_view databaseId, std::string_view objectName,
                                  DateValue localTime);

// The file name of the text as it was fetched, beside its version: the version's name + "_original_.sql".
std::string originalCopyFileName(std::string_view versionFileName);

} // namespace tessix
