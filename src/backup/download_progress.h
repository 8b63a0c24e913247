#pragma once

#include <cstdint>
#include <string>

namespace tessix {

// The counters of one download of the pending volumes, from its start to its end.
struct DownloadCounters {
    std::int64_t chunkBytesRead = 0;   // of the reply of the chunk request under way
    std::int64_t chunkContentSize = 0; // that reply's size
    std::int64_t fileCount = 0;        // pending volumes when the download started
    std::int64_t fileNumber = 0;       // of the volume under way, from 1
    std::int64_t currentFileBytes = 0; // of that volume, stored
    std::int64_t currentFileSize = 0;  // of that volume, as listed
    std::int64_t bytesDone = 0;        // the listed sizes of the volumes done
    std::int64_t totalSize = -1;       // the listed sizes of all pending volumes; -1 until known

    // The volume's bytes that the chunk under way carries so far: the reply writes every byte as two
    // hexadecimal characters plus framing, so its bytes read divided by 2.2, rounded.
    std::int64_t chunkBinaryEstimate() const;
    double chunkRatio() const;
    double fileRatio() const;
    double totalRatio() const;
    // A volume starts: the per-file counters are cleared.
    void startFile(std::int64_t number, std::int64_t size);
    // The volume under way is done: its listed size counts as done and the per-file counters are cleared.
    void finishFile();
};

// `part` / `whole`; 0 when the divisor is below 1e-5.
double downloadRatio(double part, double whole);

// The ratio times 100 without decimals (rounded), followed by "%".
std::string percentText(double ratio);

// A ratio as the value of a progress bar from 0 to 100.
int progressValue(double ratio);

// The texts of the progress panel "Downloading backups..." for a state of the counters.
struct DownloadPanelTexts {
    std::string totals;    // "Files: " + count + ", Total size: " + size; "-" until known
    std::string fileOf;    // "File %d of %d"; "-" before the first volume
    std::string fileSize;  // " of " + size
    std::string fileBytes; // the volume's bytes so far
    std::string filePercent;
    std::string chunkBytes; // "Bytes: " + count; empty while at most 1
    std::string chunkPercent;
    std::string totalBytes; // the bytes of all volumes so far
    std::string totalPercent;
};

DownloadPanelTexts downloadPanelTexts(const DownloadCounters& counters);

} // namespace tessix
