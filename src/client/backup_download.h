#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tessix {

// The bytes one "download_backup_file" request asks for.
inline constexpr std::int64_t kBackupChunkSize = 1000000;
// Requests made for one chunk before the download gives up: the first and three retries.
inline constexpr int kBackupChunkAttempts = 4;

// What a download reports while it runs; either may be empty.
struct BackupDownloadEvents {
    std::function<void(const std::string& line)> log;
    // After each stored chunk: the bytes of the file stored so far and the file's size.
    std::function<void(std::int64_t stored, std::int64_t total)> progress;
    // While the reply of the chunk stored next arrives: its bytes received so far and its size (0 when the
    // agent did not send one). Called on the threads of the exchanges.
    std::function<void(std::int64_t received, std::int64_t size)> chunkProgress;
};

// How the download of one volume ended. A failed or cancelled download never leaves a file under the
// final name; what it stored stays in the ".PART" file, from which the next download resumes.
struct BackupDownloadResult {
    enum class Kind { Done, Failed, Cancelled };
    Kind kind = Kind::Done;
    std::string message; // of a failure (already shown)
};

} // namespace tessix
