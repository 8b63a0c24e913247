/*
 * Serves a desktop's requests around a run. initBackupProgressMode clears and starts the progress
 * file, and getBackupProgressMode streams it from a byte position. checkBackupProgressMode reports
 * its age or its end, and cancelBackupMode creates the cancel file that the running run's
 * CancelWatch looks for. Every mode finds the same files through requestSessionFiles, from the
 * request's folder, backup type and workstation.
 */
#include "agent/backup/progress_modes.h"

#include "agent/backup/backup_file_names.h"
#include "agent/backup/backup_folder.h"
#include "agent/backup/progress_file.h"
#include "agent/backup/request_folder.h"
#include "agent/page.h"
#include "util/strings.h"

#include <cmath>
#include <fstream>
#include <optional>

namespace tessix {

namespace fs = std::filesystem;

namespace {

// A progress file younger than this and without an end marker counts as a run still going.
constexpr double kFreshRunSeconds = 60;

SessionFiles requestSessionFiles(Page& page) {
    fs::path folder = requestBackupFolder(page);
    // Here the type comes from the request's backup_type field, not from a session text.
    return sessionFiles(folder, backupTypeOf(page.fields().decrypted("backup_type")),
                        page.fields().decrypted("workstation_id"));
}

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool finished(const std::string& progress) {
    // Either marker anywhere in the text counts as finished.
    return contains(progress, kCompletedMarker) || contains(progress, kCanceledMarker);
}

// Seconds since the file was last written; nothing when it does not exist.
std::optional<double> secondsSinceWrite(const fs::path& file) {
    std::error_code error;
    fs::file_time_type written = fs::last_write_time(file, error);
    if (error)
        return std::nullopt;
    return std::chrono::duration<double>(fs::file_time_type::clock::now() - written).count();
}

} // namespace

void initBackupProgressMode(Page& page) {
    SessionFiles files = requestSessionFiles(page);
    std::optional<double> age = secondsSinceWrite(files.progress);
    if (age && *age < kFreshRunSeconds && !finished(fileText(files.progress)))
        page.buffer().finalizeX2("error: another backup is in progress. Please try in " +
                                 std::to_string(std::llround(kFreshRunSeconds - *age)) + " seconds");
    // The old progress and cancel files go before the first line is written, so a new run starts
    // neither canceled nor with an earlier end marker.
    if (!removeFile(files.progress))
        page.buffer().finalizeX2("error: could not initialize backup (1)");
    if (!removeFile(files.cancel))
        page.buffer().finalizeX2("error: could not initialize backup (2)");
    ProgressFile(files.progress)
        .append("initializing backup type: " + page.fields().decrypted("backup_type"));
    if (files.nextJob)
        page.buffer().writeX("[last incremental state]\r\n" + fileText(*files.nextJob));
}

void getBackupProgressMode(Page& page) {
    SessionFiles files = requestSessionFiles(page);
    std::optional<std::int64_t> from = parseInt(page.fields().decrypted("stream_position"));
    std::ifstream in(files.progress, std::ios::binary);
    // A missing progress file, or a position that cannot be parsed or is negative, gives an empty
    // reply.
    if (!in || !from || *from < 0)
        return;
    in.seekg(0, std::ios::end);
    std::streamoff length = in.tellg();
    // Example: a 500-byte file read from 300 returns its last 200 bytes, lines rejoined with CR
    // LF, and position 500. A position at or past the end returns an empty section with the
    // current length.
    if (*from < length) {
        in.seekg(*from);
        std::string rest(static_cast<std::size_t>(length - *from), '\0');
        if (!in.read(rest.data(), static_cast<std::streamsize>(rest.size())))
            return;
        std::string reply = "\r\n[progress]\r\n";
        forEachLine(rest, [&reply](std::string_view line) {
            reply += line;
            reply += kCrLf;
        });
        page.buffer().writeX(reply);
    } else {
        page.buffer().writeX("\r\n[progress]\r\n");
    }
    page.buffer().writeX("\r\n[stream_position]\r\n" + std::to_string(length) + "\r\n");
}

void checkBackupProgressMode(Page& page) {
    SessionFiles files = requestSessionFiles(page);
    std::optional<double> age = secondsSinceWrite(files.progress);
    long long result = -1;
    if (age)
        result = finished(fileText(files.progress)) ? -2 : std::llround(*age);
    page.buffer().writeX("[result]\r\n" + std::to_string(result) + "\r\n");
}

void cancelBackupMode(Page& page) {
    SessionFiles files = requestSessionFiles(page);
    std::ofstream(files.cancel, std::ios::binary | std::ios::trunc) << "requesting cancel";
}

} // namespace tessix
