#pragma once

#include "util/date_time.h"

#include <string>
#include <string_view>

// The logs of import runs in the project folder.

namespace tessix {

// The log and the reply page of one kind of run.
struct ImportLogFiles {
    std::string_view log;
    std::string_view reply;
};
// Runs of statements made from rows, and runs of the destination buffer's changes.
inline constexpr ImportLogFiles kImportLogFiles{"MssqlImportResults.log", "MssqlImportResults.html"};
inline constexpr ImportLogFiles kDeltaImportLogFiles{"ImportResults.log", "ImportResults.html"};

// The reply page of a reply: every CR turned into "<br>".
std::string importReplyPage(std::string_view reply);

// After a run whose statements had a reply text: appends to the log in the folder ("MssqlImportResults.log")
// an empty line, the time ("yyyy-mm-dd hh:nn:ss") + ": " + the run's name (its task file, or its source file)
// and the reply, each ended by CR LF (a new log starts with the UTF-8 byte-order mark); writes the reply,
// every CR turned into "<br>", as the reply page ("MssqlImportResults.html"). A reply of blanks only writes
// nothing. Throws Error when a file cannot be written.
void writeImportLogs(const std::string& folder, std::string_view runName, std::string_view reply,
                     DateValue when, const ImportLogFiles& files = kImportLogFiles);

} // namespace tessix
