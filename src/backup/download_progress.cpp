/*
 * Computes the ratios and panel texts of a file download from DownloadCounters. Finished files add
 * to bytesDone, and the file in progress counts its stored bytes plus an estimate for the current
 * chunk. Every ratio is divided through downloadRatio.
 */
#include "backup/download_progress.h"

#include "util/strings.h"

#include <algorithm>
#include <cmath>

namespace tessix {

namespace {

// A whole below 1e-5, including zero and negative sizes, gives a ratio of 0 instead of a division.
constexpr double kSmallestDivisor = 1e-5;
// Bytes read of a chunk are divided by 2.2 to estimate the file bytes they stand for, so 11,000
// read count as 5,000.
constexpr double kHexBytesPerByte = 2.2;

} // namespace

double downloadRatio(double part, double whole) {
    return whole < kSmallestDivisor ? 0.0 : part / whole;
}

std::string percentText(double ratio) {
    // Not clamped, so a ratio of 1.234 shows as "123%".
    return std::to_string(std::llround(ratio * 100)) + "%";
}

int progressValue(double ratio) {
    // Rounded, then clamped to 0 to 100: a ratio of 1.2 gives 100 and a ratio of -0.1 gives 0.
    return int(std::clamp<long long>(std::llround(ratio * 100), 0, 100));
}

std::int64_t DownloadCounters::chunkBinaryEstimate() const {
    return std::llround(double(chunkBytesRead) / kHexBytesPerByte);
}

double DownloadCounters::chunkRatio() const {
    return downloadRatio(double(chunkBytesRead), double(chunkContentSize));
}

double DownloadCounters::fileRatio() const {
    return downloadRatio(double(currentFileBytes + chunkBinaryEstimate()), double(currentFileSize));
}

double DownloadCounters::totalRatio() const {
    return downloadRatio(double(bytesDone + currentFileBytes + chunkBinaryEstimate()), double(totalSize));
}

void DownloadCounters::startFile(std::int64_t number, std::int64_t size) {
    fileNumber = number;
    currentFileSize = size;
    currentFileBytes = 0;
    chunkBytesRead = 0;
    chunkContentSize = 0;
}

void DownloadCounters::finishFile() {
    // The whole file size is added, not the bytes counted, and the per-file counters are reset so
    // the file is not counted twice.
    bytesDone += currentFileSize;
    currentFileBytes = 0;
    currentFileSize = 0;
    chunkBytesRead = 0;
    chunkContentSize = 0;
}

DownloadPanelTexts downloadPanelTexts(const DownloadCounters& counters) {
    DownloadPanelTexts texts;
    texts.totals = counters.totalSize < 0 ? "-"
                                          : "Files: " + std::to_string(counters.fileCount) +
                                                ", Total size: " + groupThousands(counters.totalSize);
    texts.fileOf = counters.fileNumber < 1 ? "-"
                                           : "File " + std::to_string(counters.fileNumber) + " of " +
                                                 std::to_string(counters.fileCount);
    texts.fileSize = " of " + groupThousands(counters.currentFileSize);
    texts.fileBytes = groupThousands(counters.currentFileBytes + counters.chunkBinaryEstimate());
    texts.filePercent = percentText(counters.fileRatio());
    // Chunk byte counts of 0 or 1 show nothing.
    texts.chunkBytes =
        counters.chunkBytesRead <= 1 ? std::string() : "Bytes: " + groupThousands(counters.chunkBytesRead);
    texts.chunkPercent = percentText(counters.chunkRatio());
    texts.totalBytes =
        groupThousands(counters.bytesDone + counters.currentFileBytes + counters.chunkBinaryEstimate());
    texts.totalPercent = percentText(counters.totalRatio());
    return texts;
}

} // namespace tessix
