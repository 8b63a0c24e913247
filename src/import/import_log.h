#pragma once

#include "util/date_time.h"

#include <string>
#include <string_view>

// The logs of import runs in the project folder.

namespace tessix {

inline constexpr std::string_view kImportLogFileName = "MssqlImportResults.log";
inline constexpr std::string_view kImportReplyFileName = "MssqlImportResults.html";

// After a run whose statements had a reply text: appends to "MssqlImportResults.log" in the folder an empty
// line, the time ("yyyy-mm-dd hh:nn:ss") + ": " + the run's name (its task file, or its source file) and
// the reply, each ended by CR LF (a new log starts with the UTF-8 byte-order mark); writes the reply, every
// CR turned into "<br>", as "MssqlImportResults.html". A reply of blanks only writes nothing. Throws Error
// when a file cannot be written.
void writeImportLogs(const std::string& folder, std::string_view runName, std::string_view reply,
                     DateValue when);

} // namespace tessix
