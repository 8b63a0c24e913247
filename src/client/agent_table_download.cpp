#include "client/agent_table.h"
#include "client/hex_chunk.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

namespace tessix {

namespace {

namespace fs = std::filesystem;

constexpr auto kRetryPause = std::chrono::milliseconds(500);

// One chunk as the agent sent it.
struct Chunk {
    std::int64_t totalFileSize = 0;
    std::int64_t nextResumeFrom = 0;
    std::int64_t bytesRead = 0;
    std::string bytes;
};

// The line after the section header `header`, or nothing when the reply has no such header. The agent
// writes each value of a chunk reply on the line after its header, the hexadecimal bytes on one line.
std::optional<std::string_view> lineAfter(const std::vector<std::string>& lines, std::string_view header) {
    for (size_t at = 0; at < lines.size(); ++at)
        if (lines[at] == header)
            return at + 1 < lines.size() ? std::string_view(lines[at + 1]) : std::string_view();
    return std::nullopt;
}

std::int64_t numberAfter(const std::vector<std::string>& lines, std::string_view header) {
    const std::optional<std::string_view> line = lineAfter(lines, header);
    const std::optional<std::int64_t> value = line ? parseInt(trim(*line)) : std::nullopt;
    if (!value || *value < 0)
        throw Error("The agent's reply has no valid " + std::string(header));
    return *value;
}

// The chunk of a reply to a request from `offset`; throws Error for a reply that is not the chunk asked for.
Chunk readChunk(const std::vector<std::string>& lines, std::int64_t offset) {
    Chunk chunk;
    chunk.totalFileSize = numberAfter(lines, "[total_file_size]");
    chunk.bytesRead = numberAfter(lines, "[bytes_read]");
    chunk.nextResumeFrom = numberAfter(lines, "[next_resume_from]");
    if (numberAfter(lines, "[resume_from]") != offset || chunk.nextResumeFrom != offset + chunk.bytesRead)
        throw Error("The agent's reply is for another part of the file than offset " +
                    std::to_string(offset));
    if (chunk.bytesRead == 0 && chunk.nextResumeFrom < chunk.totalFileSize)
        throw Error("The agent read no bytes at offset " + std::to_string(offset));
    chunk.bytes.reserve(size_t(chunk.bytesRead));
    appendHexBytes(lineAfter(lines, "[chunk]").value_or(std::string_view()), chunk.bytes);
    if (std::int64_t(chunk.bytes.size()) != chunk.bytesRead)
        throw Error("The agent's chunk holds " + std::to_string(chunk.bytes.size()) + " bytes, not " +
                    std::to_string(chunk.bytesRead));
    return chunk;
}

std::int64_t sizeOfFile(const fs::path& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    return error ? -1 : std::int64_t(size);
}

} // namespace

BackupDownloadResult AgentTable::downloadBackupFile(std::string_view backupDir, std::string_view remoteName,
                                                    const std::string& localName,
                                                    const BackupDownloadEvents& events) {
    const auto log = [&events](const std::string& line) {
        if (events.log)
            events.log(line);
    };
    const auto fail = [this](const std::string& message) {
        m_reporter->showError(message);
        return BackupDownloadResult{BackupDownloadResult::Kind::Failed, message};
    };
    const auto cancelled = [] { return BackupDownloadResult{BackupDownloadResult::Kind::Cancelled, {}}; };

    std::error_code ignored;
    if (fs::exists(localName, ignored))
        return fail("file already exists: " + localName);
    const std::string partName = localName + ".PART";
    std::int64_t offset = std::max<std::int64_t>(sizeOfFile(partName), 0);
    if (offset > 0)
        log(" " + partName + " holds " + std::to_string(offset) + " bytes already");
    log(" downloading " + std::string(remoteName));
    currentFileDownloadedBytes = offset;

    int attempts = 0;
    std::string lastProblem;
    while (true) {
        if (ActionCanceled)
            return cancelled();
        if (attempts == kBackupChunkAttempts)
            return fail("Could not download " + std::string(remoteName) + " at offset " +
                        std::to_string(offset) + " after " + std::to_string(attempts) +
                        " attempts: " + lastProblem);
        if (attempts > 0)
            std::this_thread::sleep_for(kRetryPause);
        ++attempts;
        setField("mode", "download_backup_file");
        setField("backup_dir", backupDir);
        setField("fn", remoteName);
        setField("resume_from", std::to_string(offset));
        setField("chunk_size", std::to_string(kBackupChunkSize));
        log(" ...resuming from " + std::to_string(offset));
        const bool sent = sendWithoutTimeout(true);
        if (ActionCanceled)
            return cancelled();
        if (!sent) {
            lastProblem = m_requestState.shownFailure;
            continue;
        }
        Chunk chunk;
        try {
            chunk = readChunk(m_transport.replyLines, offset);
        } catch (const Error& problem) {
            lastProblem = problem.what();
            continue;
        }
        attempts = 0;
        log(" ...downloaded bytes: " + std::to_string(chunk.bytesRead));
        log(" ...total file size: " + std::to_string(chunk.totalFileSize));
        log(" ...next resume from: " + std::to_string(chunk.nextResumeFrom));
        try {
            appendFileBytes(partName, chunk.bytes);
        } catch (const Error& failure) {
            return fail(failure.what());
        }
        currentFileDownloadedBytes += chunk.bytesRead;
        offset = chunk.nextResumeFrom;
        if (events.progress)
            events.progress(offset, chunk.totalFileSize);
        if (offset < chunk.totalFileSize)
            continue;
        const std::int64_t stored = sizeOfFile(partName);
        if (stored != chunk.totalFileSize)
            return fail("The downloaded size of " + std::string(remoteName) + " is " +
                        std::to_string(stored) + " bytes, the agent reports " +
                        std::to_string(chunk.totalFileSize) + " (" + partName + " is kept)");
        if (const int error = renameWithoutReplacing(partName, localName); error == EEXIST)
            return fail("file already exists: " + localName);
        else if (error != 0)
            return fail("Cannot rename " + partName + " to " + localName + ": " + std::strerror(error));
        log(" finished downloading " + std::string(remoteName));
        return {};
    }
}

} // namespace tessix
