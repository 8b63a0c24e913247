#include "client/agent_table.h"
#include "client/client_environment.h"
#include "client/hex_chunk.h"
#include "protocol/agent_request.h"
#include "protocol/reply_checks.h"
#include "protocol/scramble.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>

namespace tessix {

namespace {

namespace fs = std::filesystem;

constexpr auto kRetryPause = std::chrono::milliseconds(500);
// Chunk requests out at once: while one chunk travels and is stored, the agent already reads the next.
constexpr std::size_t kChunksInFlight = 2;

// One chunk as the agent sent it.
struct Chunk {
    std::int64_t totalFileSize = 0;
    std::int64_t nextResumeFrom = 0;
    std::int64_t bytesRead = 0;
    std::string bytes;
};

// The value on the line after the section header `header`, or nothing when the reply has no such header.
// The agent writes each value of a chunk reply on the line after its header, the hexadecimal bytes on one
// line.
std::optional<std::string_view> lineAfter(std::string_view reply, std::string_view header) {
    for (std::size_t at = reply.find(header); at != std::string_view::npos; at = reply.find(header, at + 1)) {
        const std::size_t end = at + header.size();
        const bool lineStart = at == 0 || reply[at - 1] == '\n' || reply[at - 1] == '\r';
        if (!lineStart || (end < reply.size() && reply[end] != '\r' && reply[end] != '\n'))
            continue;
        const std::size_t value =
            reply.compare(end, 2, "\r\n") == 0 ? end + 2 : std::min(end + 1, reply.size());
        // Two single-character searches: a search for either character would test the long chunk line byte
        // by byte.
        const std::size_t valueEnd =
            std::min({reply.find('\r', value), reply.find('\n', value), reply.size()});
        return reply.substr(value, valueEnd - value);
    }
    return std::nullopt;
}

std::int64_t numberAfter(std::string_view reply, std::string_view header) {
    const std::optional<std::string_view> line = lineAfter(reply, header);
    const std::optional<std::int64_t> value = line ? parseInt(trim(*line)) : std::nullopt;
    if (!value || *value < 0)
        throw Error("The agent's reply has no valid " + std::string(header));
    return *value;
}

// The chunk of a reply to a request from `offset`; throws Error for a reply that is not the chunk asked for.
Chunk readChunk(std::string_view reply, std::int64_t offset) {
    Chunk chunk;
    chunk.totalFileSize = numberAfter(reply, "[total_file_size]");
    chunk.bytesRead = numberAfter(reply, "[bytes_read]");
    chunk.nextResumeFrom = numberAfter(reply, "[next_resume_from]");
    if (numberAfter(reply, "[resume_from]") != offset || chunk.nextResumeFrom != offset + chunk.bytesRead)
        throw Error("The agent's reply is for another part of the file than offset " +
                    std::to_string(offset));
    if (chunk.bytesRead == 0 && chunk.nextResumeFrom < chunk.totalFileSize)
        throw Error("The agent read no bytes at offset " + std::to_string(offset));
    chunk.bytes.reserve(size_t(chunk.bytesRead));
    appendHexBytes(lineAfter(reply, "[chunk]").value_or(std::string_view()), chunk.bytes);
    if (std::int64_t(chunk.bytes.size()) != chunk.bytesRead)
        throw Error("The agent's chunk holds " + std::to_string(chunk.bytes.size()) + " bytes, not " +
                    std::to_string(chunk.bytesRead));
    return chunk;
}

// How one chunk request ended: the chunk, or the problem. A failed exchange or an error reply is shown to
// the user (shownAs), a reply that holds no good chunk only counts against the attempts.
struct ChunkReply {
    std::optional<Chunk> chunk;
    std::string problem;
    std::optional<ReplyFailure::Box> shownAs;
    std::optional<ReplyFailure> agentFailure; // the reply was the agent's error reply
    std::string errorReply;                   // its text, decoded as any reply
};

ChunkReply failedChunk(std::string problem, std::optional<ReplyFailure::Box> shownAs = std::nullopt) {
    ChunkReply reply;
    reply.problem = std::move(problem);
    reply.shownAs = shownAs;
    return reply;
}

// Posts a prepared chunk request on `transport` and reads its reply. Touches nothing but the transport, so
// that two run at once.
ChunkReply fetchChunk(AgentHttpClient& transport, const std::string& url, std::int64_t offset) {
    transport.unzipMethod = UnzipMethod::Zlib;
    transport.receiveTimeoutMs = 0;
    // The reply is ASCII: hexadecimal digits, numbers and the agent's header. The object's other requests
    // still get their replies as lines.
    transport.bodyOnly = true;
    try {
        transport.Post(url);
    } catch (const std::exception& failure) {
        transport.bodyOnly = false;
        return failedChunk(failure.what(), ReplyFailure::Box::Error);
    }
    transport.bodyOnly = false;
    if (transport.cancelled)
        return failedChunk("cancelled");
    const std::string_view reply = transport.responseBody;
    if (checkReply(reply, true)) {
        // An error page may quote text in any charset: its message and log entry read as any reply's.
        std::string text = decodeReplyText(reply, transport.responseHeader.value("Content-Type"),
                                           transport.responseHeader.value("Content-Encoding"));
        ChunkReply failed = failedChunk("", ReplyFailure::Box::Error);
        failed.agentFailure = checkReply(text, true);
        failed.problem = failed.agentFailure->message;
        failed.shownAs = failed.agentFailure->box;
        failed.errorReply = std::move(text);
        return failed;
    }
    if (std::optional<ReplyFailure> failure =
            checkAgentVersion(splitLines(reply.substr(0, reply.find("[chunk]")))))
        return failedChunk(failure->message, failure->box);
    ChunkReply good;
    try {
        good.chunk = readChunk(reply, offset);
    } catch (const Error& problem) {
        return failedChunk(problem.what());
    }
    return good;
}

// The diagnostic files of a chunk reply, as every request keeps them: the last reply when debugging, an
// error reply in the exceptions log.
void keepDiagnostics(const DiagnosticFiles& files, const ChunkReply& reply, std::string_view text) {
    if (clientEnvironment().debug)
        files.writeLastReply(text);
    if (!reply.agentFailure)
        return;
    if (reply.agentFailure->saveAsTestCase)
        files.writeTestCase(reply.errorReply);
    files.appendException(reply.agentFailure->message, reply.errorReply);
}

// A chunk request on its way, on one of the download's connections.
struct ChunkRequest {
    std::int64_t offset = 0;
    AgentHttpClient* transport = nullptr;
    std::future<ChunkReply> reply;
};

// Hands the download progress of the exchange whose chunk is stored next to `report`, for as long as it
// lives; the transports' own progress events are put back afterwards.
class ChunkProgressWatch {
public:
    ChunkProgressWatch(const std::function<void(std::int64_t, std::int64_t)>& report,
                       std::initializer_list<AgentHttpClient*> transports)
        : m_transports(transports) {
        for (AgentHttpClient* transport : m_transports) {
            m_saved.push_back(transport->onDownloadProgress);
            if (report)
                transport->onDownloadProgress = [this, report](AgentHttpClient& sender, std::int64_t done,
                                                               std::int64_t total) {
                    if (&sender == m_awaited.load())
                        report(done, total);
                };
        }
    }
    ~ChunkProgressWatch() {
        for (size_t index = 0; index < m_transports.size(); ++index)
            m_transports[index]->onDownloadProgress = std::move(m_saved[index]);
    }
    ChunkProgressWatch(const ChunkProgressWatch&) = delete;
    ChunkProgressWatch& operator=(const ChunkProgressWatch&) = delete;

    void await(const AgentHttpClient* transport) { m_awaited = transport; }

private:
    std::vector<AgentHttpClient*> m_transports;
    std::vector<AgentHttpClient::ProgressEvent> m_saved;
    std::atomic<const AgentHttpClient*> m_awaited{nullptr};
};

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

    setField("mode", "download_backup_file");
    setField("backup_dir", backupDir);
    setField("fn", remoteName);
    setField("chunk_size", std::to_string(kBackupChunkSize));
    // A cancel of this object stays until it is cleared, on both connections alike.
    m_chunkTransport.cancelled = m_transport.cancelled.load();
    m_chunkTransport.multipartPost = m_transport.multipartPost;

    const FormFields chunkFields = m_transport.postVariables();
    // Declared before the requests, so that it outlives the exchanges still out when the scope is left.
    ChunkProgressWatch chunkProgress(events.chunkProgress, {&m_transport, &m_chunkTransport});

    // Requests in the order of their offsets; the first one is always the chunk stored next. Leaving the
    // scope waits for those still out, whose connections a cancel stops.
    std::deque<ChunkRequest> requests;
    const auto ask = [&](std::int64_t at, bool first) {
        AgentHttpClient* transport = &m_transport;
        for (const ChunkRequest& request : requests)
            if (request.transport == transport)
                transport = &m_chunkTransport;
        log(" ...resuming from " + std::to_string(at));
        ChunkRequest request{at, transport, {}};
        if (m_requestState.shownFailure.clear(); agentUrlReady()) {
            transport->postVariables() = chunkFields;
            setScrambledField(transport->postVariables(), "resume_from", std::to_string(at));
            const std::string url = composeAgentRequest(
                transport->postVariables(), {m_settings.mssqlApplicationUrl, m_settings.tessixUserName,
                                             m_settings.tessixPassword, m_settings.mssqlConnectionString});
            request.reply = std::async(std::launch::async, fetchChunk, std::ref(*transport), url, at);
        } else {
            std::promise<ChunkReply> shown;
            shown.set_value(failedChunk(m_requestState.shownFailure));
            request.reply = shown.get_future();
        }
        if (first)
            requests.push_front(std::move(request));
        else
            requests.push_back(std::move(request));
    };

    std::int64_t totalFileSize = -1; // known after the first chunk
    int attempts = 0;
    std::string lastProblem;
    while (true) {
        if (ActionCanceled)
            return cancelled();
        if (requests.empty())
            ask(offset, true);
        // The chunks after the first are asked for as soon as the file's size says they exist.
        while (totalFileSize >= 0 && requests.size() < kChunksInFlight &&
               requests.back().offset + kBackupChunkSize < totalFileSize)
            ask(requests.back().offset + kBackupChunkSize, false);

        const AgentHttpClient* transport = requests.front().transport;
        chunkProgress.await(transport);
        ChunkReply reply = requests.front().reply.get();
        requests.pop_front();
        if (ActionCanceled)
            return cancelled();
        keepDiagnostics(diagnosticFiles(), reply, transport->responseBody);
        if (!reply.chunk) {
            if (reply.shownAs)
                reportReplyFailure(reply.problem, *reply.shownAs == ReplyFailure::Box::Error);
            lastProblem = reply.problem;
            if (++attempts == kBackupChunkAttempts)
                return fail("Could not download " + std::string(remoteName) + " at offset " +
                            std::to_string(offset) + " after " + std::to_string(attempts) +
                            " attempts: " + lastProblem);
            std::this_thread::sleep_for(kRetryPause);
            if (ActionCanceled)
                return cancelled();
            ask(offset, true);
            continue;
        }
        attempts = 0;
        const Chunk& chunk = *reply.chunk;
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
        totalFileSize = chunk.totalFileSize;
        if (events.progress)
            events.progress(offset, chunk.totalFileSize);
        // A chunk shorter than asked for (a file that changed size) makes the chunks asked for after it
        // useless.
        if (!requests.empty() && requests.front().offset != offset)
            requests.clear();
        if (offset < chunk.totalFileSize)
            continue;
        requests.clear();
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
