/*
 * Writes a client object's diagnostic files as UTF-8 text under one folder, fixed when the object
 * is built. Plain names go straight into that folder. Per-session files get the session instance
 * id and an underscore in front.
 */
#include "client/diagnostic_files.h"

#include "client/client_environment.h"
#include "protocol/reply_checks.h"
#include "util/date_time.h"
#include "util/error.h"
#include "util/text_file.h"

namespace tessix {

DiagnosticFiles::DiagnosticFiles(const std::string& settingsFolder, const std::string& sessionInstanceId)
    : m_folder(settingsFolder.empty() ? clientEnvironment().settingsFolder
                                      : std::filesystem::path(settingsFolder)),
      m_sessionInstanceId(sessionInstanceId) {}

std::filesystem::path DiagnosticFiles::sessionFile(std::string_view name) const {
    // For the id "A1", "output.xml" becomes "A1_output.xml".
    return file(m_sessionInstanceId + "_" + std::string(name));
}

void DiagnosticFiles::writeLastReply(std::string_view reply) const {
    std::filesystem::path path = file("LastReply.html");
    try {
        writeTextFileUtf8(path, reply);
    } catch (const Error&) {
        // Any Error from the write is replaced by one that names the file's path.
        throw Error("WriteToNewFileUtf8_5x failed: " + path.string());
    }
}

void DiagnosticFiles::writeTestCase(std::string_view reply) const {
    writeTextFileUtf8(file("TestCase.html"), reply);
}

void DiagnosticFiles::appendException(std::string_view message, std::string_view reply) const {
    // Each entry is stamped with the local time, to the second.
    std::string time = formatDateTime(nowLocal(), "yyyy-mm-dd hh:nn:ss");
    appendLineToLog(file("Exceptions.html"), exceptionsLogEntry(time, message, reply));
}

void DiagnosticFiles::writeAppResult(std::string_view reply) const {
    writeTextFileUtf8(file("AppResult.html"), reply);
}

void DiagnosticFiles::writeLastResultSet(std::string_view reply) const {
    writeTextFileUtf8(sessionFile("LastResultSet.html"), reply);
}

void DiagnosticFiles::writeDataPacket(std::string_view packet) const {
    writeTextFileUtf8(sessionFile("output.xml"), packet);
}

} // namespace tessix
