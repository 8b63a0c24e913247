#include "import/import_log.h"

#include "util/strings.h"
#include "util/text_file.h"

#include <filesystem>

namespace tessix {

void writeImportLogs(const std::string& folder, std::string_view runName, std::string_view reply,
                     DateValue when) {
    if (trimView(reply).empty())
        return;
    const std::filesystem::path base(folder);
    appendLineToLog(base / kImportLogFileName,
                    std::string(kCrLf) + formatDateTime(when, "yyyy-mm-dd hh:nn:ss") + ": " +
                        std::string(runName) + std::string(kCrLf) + std::string(reply));
    writeTextFileUtf8(base / kImportReplyFileName, replaceAll(reply, "\r", "<br>"));
}

} // namespace tessix
