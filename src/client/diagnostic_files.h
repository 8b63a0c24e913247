#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tessix {

// The diagnostic files of one client object: its settings folder (or the program's, when it has none),
// with per-copy files named after the session instance id.
class DiagnosticFiles {
public:
    DiagnosticFiles(const std::string& settingsFolder, const std::string& sessionInstanceId);

    // "LastReply.html": the reply as a new UTF-8 file. Throws Error "WriteToNewFileUtf8_5x failed: " + path.
    void writeLastReply(std::string_view reply) const;
    // "TestCase.html": a server error page without the usual markers.
    void writeTestCase(std::string_view reply) const;
    // Appends a failed reply check to "Exceptions.html" with the local time.
    void appendException(std::string_view message, std::string_view reply) const;
    // "AppResult.html": the reply of a successful execute request.
    void writeAppResult(std::string_view reply) const;
    // <session>_LastResultSet.html: the reply of a successful open-result-set request.
    void writeLastResultSet(std::string_view reply) const;
    // <session>_output.xml: the data packet of a loaded table.
    void writeDataPacket(std::string_view packet) const;

    std::filesystem::path file(std::string_view name) const { return m_folder / std::string(name); }
    std::filesystem::path sessionFile(std::string_view name) const;

private:
    std::filesystem::path m_folder;
    std::string m_sessionInstanceId;
};

} // namespace tessix
