/*
 * Writes the log entry and the HTML reply page of an import run into a project folder, and skips
 * runs whose reply holds only blanks.
 */
#include "import/import_log.h"

#include "util/strings.h"
#include "util/text_file.h"

#include <filesystem>

namespace tessix {

std::string importReplyPage(std::string_view reply) {
    // Only CR is replaced, so an LF that follows it stays in the page text.
    return replaceAll(reply, "\r", "<br>");
}

void writeImportLogs(const std::string& folder, std::string_view runName, std::string_view reply,
                     DateValue when, const ImportLogFiles& files) {
    if (trimView(reply).empty())
        return;
    const std::filesystem::path base(folder);
    // The entry opens with CR LF, which separates it from the previous run.
    appendLineToLog(base / files.log, std::string(kCrLf) + formatDateTime(when, "yyyy-mm-dd hh:nn:ss") +
                                          ": " + std::string(runName) + std::string(kCrLf) +
                                          std::string(reply));
    writeTextFileUtf8(base / files.reply, importReplyPage(reply));
}

} // namespace tessix
