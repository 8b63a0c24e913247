// The line readers over a 200 MB tab-separated file, against the floor of reading the same bytes and
// counting their LFs with memchr. Target: the readers at a 1 MiB buffer reach half the floor's speed.
#include "util/stream_lines.h"
#include "xor_shift.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr std::uintmax_t kFileSize = 200ull << 20;
constexpr size_t kOneMiB = 1 << 20;

// Lines of 50 to 300 bytes with TAB-separated fields and CR LF ends; about every fifth line holds
// non-ASCII characters.
std::string makeLine(XorShift& random) {
    static const char* const words[] = {"alpha",         "1234567", "2024-01-31 14:25:01.042",     "NULL",
                                        "dbo.Customers", "0.125",   "some longer free text value", "x"};
    static const char* const nonAscii[] = {"caf\xC3\xA9", "\xCE\xA9mega", "\xE2\x82\xAC 12", "na\xC3\xAFve"};
    const size_t length = 50 + random.below(251);
    std::string line;
    while (line.size() < length) {
        line += random.below(80) == 0 ? nonAscii[random.below(4)] : words[random.below(8)];
        line += '\t';
    }
    line.resize(length - 2);
    // Never end inside a multi-byte character: the file is valid UTF-8.
    while (static_cast<unsigned char>(line.back()) >= 0x80)
        line.pop_back();
    line.resize(length - 2, 'x');
    line += "\r\n";
    return line;
}

const std::string& benchFile() {
    static const std::string path = [] {
        const std::string file =
            (std::filesystem::temp_directory_path() / "tessix-line-readers-bench.tsv").string();
        std::error_code error;
        const std::uintmax_t existing = std::filesystem::file_size(file, error);
        if (!error && existing >= kFileSize)
            return file;
        std::FILE* out = std::fopen(file.c_str(), "wb");
        XorShift random;
        for (std::uintmax_t written = 0; written < kFileSize;) {
            const std::string line = makeLine(random);
            std::fwrite(line.data(), 1, line.size(), out);
            written += line.size();
        }
        std::fclose(out);
        return file;
    }();
    return path;
}

void BM_MemchrLineCountFloor(benchmark::State& state) {
    const std::string& file = benchFile();
    auto buffer = std::make_unique<char[]>(kOneMiB);
    for (auto _ : state) {
        const int fd = open(file.c_str(), O_RDONLY);
        std::uintmax_t lines = 0, bytes = 0;
        for (ssize_t got; (got = read(fd, buffer.get(), kOneMiB)) > 0; bytes += size_t(got)) {
            const char* pos = buffer.get();
            const char* const end = pos + got;
            while (const void* hit = std::memchr(pos, '\n', size_t(end - pos))) {
                ++lines;
                pos = static_cast<const char*>(hit) + 1;
            }
        }
        close(fd);
        benchmark::DoNotOptimize(lines);
        state.SetBytesProcessed(state.bytes_processed() + std::int64_t(bytes));
    }
}

// Reads the whole file. Callers either drop each list before asking for the next (state.range(1) = 1) or
// keep it until the next one arrives (0); with nothing else on the heap, the first lets the C library hand
// the memory back to the system after every read and fault it in again, which the figures show apart.
template <class Reader, class Read> void readWholeFile(benchmark::State& state, Read read) {
    const std::string& file = benchFile();
    const std::int64_t fileSize = std::int64_t(std::filesystem::file_size(file));
    const bool dropFirst = state.range(1) != 0;
    for (auto _ : state) {
        Reader reader(file, size_t(state.range(0)));
        size_t lines = 0;
        std::vector<std::string> chunk;
        do {
            if (dropFirst)
                std::vector<std::string>().swap(chunk);
            chunk = read(reader);
            lines += chunk.size();
        } while (!chunk.empty());
        benchmark::DoNotOptimize(lines);
        state.SetBytesProcessed(state.bytes_processed() + fileSize);
    }
}

void BM_Utf8Reader(benchmark::State& state) {
    readWholeFile<tessix::Utf8LineReader>(state,
                                          [](tessix::Utf8LineReader& r) { return r.getStreamLinesUtf8(); });
}

void BM_AnsiReader(benchmark::State& state) {
    readWholeFile<tessix::AnsiLineReader>(state,
                                          [](tessix::AnsiLineReader& r) { return r.getStreamLinesWide(); });
}

} // namespace

// The machine may be shared: the fastest of several repetitions is the figure to compare.
double fastest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

BENCHMARK(BM_MemchrLineCountFloor)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_Utf8Reader)
    ->ArgsProduct({{4096, kOneMiB}, {0, 1}})
    ->ArgNames({"buffer", "dropFirst"})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_AnsiReader)
    ->ArgsProduct({{4096, kOneMiB}, {0, 1}})
    ->ArgNames({"buffer", "dropFirst"})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);

BENCHMARK_MAIN();
