/*
 * Checks DownloadCounters, the byte counts of a download of several files fetched in chunks, and
 * the ratios, percent and panel texts derived from them. counters() fills one snapshot, always
 * file 2 of 3, and downloadPanelTexts turns a snapshot into label strings. startFile and
 * finishFile move from one file to the next, adding the finished file's bytes to bytesDone.
 */
#include "backup/download_progress.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

struct RatioCase {
    const char* what;
    DownloadCounters counters;
    double chunk;
    double file;
    double total;
    const char* chunkPercent;
    const char* filePercent;
    const char* totalPercent;
};

// Builds one snapshot; only the byte counts vary, the file number and count stay 2 of 3.
DownloadCounters counters(std::int64_t chunkRead, std::int64_t chunkSize, std::int64_t fileBytes,
                          std::int64_t fileSize, std::int64_t done, std::int64_t total) {
    DownloadCounters c;
    c.chunkBytesRead = chunkRead;
    c.chunkContentSize = chunkSize;
    c.currentFileBytes = fileBytes;
    c.currentFileSize = fileSize;
    c.bytesDone = done;
    c.totalSize = total;
    c.fileCount = 3;
    c.fileNumber = 2;
    return c;
}

TEST(DownloadProgress, RatiosPercentagesAndTheirSmallDivisors) {
    // Second case traced: 1,100,000 of 2,200,000 characters is a chunk ratio of 0.5; they estimate
    // 500,000 bytes, so the file ratio is 500,000 / 2,500,000 = 0.2 and the total 500,000 /
    // 5,000,000 = 0.1; the third case gives (3,000,000 + 1,000,000) / 5,000,000 = 0.8.
    const RatioCase cases[] = {
        {"nothing yet, total unknown", counters(0, 0, 0, 0, 0, -1), 0, 0, 0, "0%", "0%", "0%"},
        {"half a chunk of the first file", counters(1100000, 2200000, 0, 2500000, 0, 5000000), 0.5, 0.2, 0.1,
         "50%", "20%", "10%"},
        {"second chunk of the second file", counters(0, 2200000, 1000000, 2000000, 3000000, 5000000), 0, 0.5,
         0.8, "0%", "50%", "80%"},
        {"a zero-byte file", counters(30, 30, 0, 0, 0, 0), 1, 0, 0, "100%", "0%", "0%"},
        {"all done", counters(0, 0, 0, 0, 5000000, 5000000), 0, 0, 1, "0%", "0%", "100%"},
        {"two thirds round up", counters(2, 3, 0, 3, 0, 3), 2.0 / 3, 1.0 / 3, 1.0 / 3, "67%", "33%", "33%"},
    };
    for (const RatioCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(c.counters.chunkRatio(), c.chunk);
        EXPECT_NEAR(c.counters.fileRatio(), c.file, 1e-6);
        EXPECT_NEAR(c.counters.totalRatio(), c.total, 1e-6);
        const DownloadPanelTexts texts = downloadPanelTexts(c.counters);
        EXPECT_EQ(texts.chunkPercent, c.chunkPercent);
        EXPECT_EQ(texts.filePercent, c.filePercent);
        EXPECT_EQ(texts.totalPercent, c.totalPercent);
    }
}

TEST(DownloadProgress, ADivisorBelowTheLimitCountsAsZero) {
    // A divisor below 0.00001, negative ones included, gives a ratio of 0.
    EXPECT_EQ(downloadRatio(5, 0.000009), 0.0);
    EXPECT_EQ(downloadRatio(5, -1), 0.0);
    EXPECT_DOUBLE_EQ(downloadRatio(5, 0.00001), 500000.0);
}

TEST(DownloadProgress, TheChunkEstimateCountsTwoPointTwoCharactersPerByte) {
    DownloadCounters c;
    // Characters read are divided by 2.2 and rounded: 12 gives 5.45, so 5, and 13 gives 5.91, so
    // 6.
    for (auto [read, estimate] :
         {std::pair<std::int64_t, std::int64_t>{0, 0}, {11, 5}, {12, 5}, {13, 6}, {2200000, 1000000}}) {
        c.chunkBytesRead = read;
        EXPECT_EQ(c.chunkBinaryEstimate(), estimate) << read;
    }
}

TEST(DownloadProgress, PanelLabels) {
    DownloadCounters c;
    // Default counters, before any file starts.
    DownloadPanelTexts before = downloadPanelTexts(c);
    EXPECT_EQ(before.totals, "-");
    EXPECT_EQ(before.fileOf, "-");
    EXPECT_EQ(before.totalBytes, "0");
    EXPECT_EQ(before.totalPercent, "0%");
    EXPECT_EQ(before.chunkBytes, "");

    c = counters(1, 2200000, 1000000, 2500000, 1234567, 3734567);
    // A single character read shows no byte count.
    EXPECT_EQ(downloadPanelTexts(c).chunkBytes, "") << "at most one byte shows no count";
    c.chunkBytesRead = 220000;
    // 220,000 characters estimate 100,000 bytes, so the file holds 1,100,000 of 2,500,000 (44%)
    // and the total 1,234,567 + 1,100,000 = 2,334,567, all with comma thousands.
    const DownloadPanelTexts during = downloadPanelTexts(c);
    EXPECT_EQ(during.totals, "Files: 3, Total size: 3,734,567");
    EXPECT_EQ(during.fileOf, "File 2 of 3");
    EXPECT_EQ(during.fileSize, " of 2,500,000");
    EXPECT_EQ(during.chunkBytes, "Bytes: 220,000");
    EXPECT_EQ(during.fileBytes, "1,100,000");
    EXPECT_EQ(during.filePercent, "44%");
    EXPECT_EQ(during.totalBytes, "2,334,567");
}

TEST(DownloadProgress, FilesStartAndFinish) {
    DownloadCounters c;
    c.totalSize = 300;
    c.startFile(1, 100);
    c.currentFileBytes = 100;
    c.chunkBytesRead = 50;
    // The finished file's 100 bytes go into bytesDone and the file and chunk counts return to
    // zero.
    c.finishFile();
    EXPECT_EQ(c.bytesDone, 100);
    EXPECT_EQ(c.currentFileBytes, 0);
    EXPECT_EQ(c.chunkBytesRead, 0);
    c.startFile(2, 200);
    EXPECT_EQ(c.fileNumber, 2);
    // 100 bytes done of 300.
    EXPECT_NEAR(c.totalRatio(), 1.0 / 3, 1e-9);
}

TEST(DownloadProgress, BarValuesStayInRange) {
    // Ratios become whole percents held within 0 to 100.
    EXPECT_EQ(progressValue(-0.5), 0);
    EXPECT_EQ(progressValue(0.424), 42);
    EXPECT_EQ(progressValue(1.7), 100);
}

} // namespace
} // namespace tessix
