// Backup volumes of 500 MB (TESSIX_VOLUME_BENCH_MB sets another size) examined, split and extracted,
// against the floor of the line readers reading the same file in the same run. Targets: examining reaches
// 0.3 of the floor's speed; splitting and extracting take at most three times as long as examining. Each
// run reads the whole volume once: compare the wall-clock times (and the CPU times on a busy machine).
#include "backup/volume_examine.h"
#include "backup/volume_extract.h"
#include "backup/volume_lines.h"
#include "backup/volume_split.h"
#include "util/reporter.h"
#include "util/stream_lines.h"
#include "xor_shift.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kTables = 4;
constexpr const char* kSchema = "id:int:4\tname:nvarchar:50\tcreated:datetime:8\tamount:float:8\tactive:bit:"
                                "1\tnotes:nvarchar:200\ttemp_x:int:4";

std::uintmax_t volumeBytes() {
    const char* megabytes = std::getenv("TESSIX_VOLUME_BENCH_MB");
    return std::uintmax_t(megabytes ? std::max(1, std::atoi(megabytes)) : 500) << 20;
}

// A row of the schema above: 60 to 260 bytes, about every tenth with non-ASCII text.
std::string makeRow(XorShift& random, std::int64_t id) {
    static const char* const words[] = {"alpha", "delivery", "caf\xC3\xA9", "\xE2\x82\xAC 12", "note", "x"};
    std::string notes;
    const size_t length = random.below(200);
    while (notes.size() < length)
        notes.append(words[random.below(6)]).push_back(' ');
    char head[160];
    const int n = std::snprintf(
        head, sizeof head, "%lld\tcustomer %llu\t2024-%02d-%02d 10:%02d:00.000\t%llu.%02llu\t%d\t",
        static_cast<long long>(id), static_cast<unsigned long long>(random.below(100000)),
        int(1 + random.below(12)), int(1 + random.below(28)), int(random.below(60)),
        static_cast<unsigned long long>(random.below(10000)),
        static_cast<unsigned long long>(random.below(100)), int(random.below(2)));
    return std::string(head, size_t(n)) + notes + "\t" + std::to_string(random.below(9)) + "\r\n";
}

// A run volume as the backup engine writes it: each table's new rows and then its updated rows.
const std::string& benchVolume() {
    static const std::string path = [] {
        const fs::path folder = fs::temp_directory_path() / "tessix-volume-bench";
        fs::create_directories(folder);
        const std::string file = (folder / "bench_JOB=00001_2024-01-31 14_25_01_042.db_bak").string();
        std::error_code error;
        const std::uintmax_t wanted = volumeBytes();
        const std::uintmax_t existing = fs::file_size(file, error);
        if (!error && existing >= wanted && existing < wanted + (1 << 20))
            return file;
        std::FILE* out = std::fopen(file.c_str(), "wb");
        auto put = [out](const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); };
        put("[export start date/time]\r\n2024-01-31 14:25:01.042\r\n\r\n[job id]\r\n00001\r\n\r\n"
            "[list of tables]\r\n");
        for (int t = 0; t < kTables; ++t)
            put("table_" + std::to_string(t) + "\r\n");
        put("\r\n\r\n[table details]\r\n\r\n[table.field: from .. to]\r\n\r\n");
        XorShift random;
        const std::uintmax_t perBlock = wanted / (2 * kTables);
        std::string index;
        for (int t = 0; t < kTables; ++t) {
            for (const char* kind : {"]\r\n", "..updates]\r\n"}) {
                put("[table_" + std::to_string(t) + kind + kSchema + "\r\n//id: 0..1\r\n");
                std::int64_t rows = 0;
                for (std::uintmax_t written = 0; written < perBlock; ++rows) {
                    const std::string row = makeRow(random, rows + 1);
                    put(row);
                    written += row.size();
                }
                put("\r\n");
                index += "table_" + std::to_string(t) + (kind[1] == '.' ? "..updates" : "") + "|" +
                         std::to_string(rows) + "\r\n";
            }
        }
        put("\r\n[next_session_info]\r\n...[job_id]\r\n...00001\r\n\r\n\r\n[index]\r\n" + index + "\r\n");
        std::fclose(out);
        return file;
    }();
    return path;
}

// The volume's size in MiB beside the times: the figures to compare are the times of one run.
void noteSize(benchmark::State& state) {
    state.counters["MiB"] = double(fs::file_size(benchVolume())) / (1 << 20);
}

// The floor: the line reader the volume readers use, at their read size, lines counted and dropped.
void BM_LineReaderFloor(benchmark::State& state) {
    for (auto _ : state) {
        tessix::AnsiLineReader reader(benchVolume(), tessix::kVolumeReadSize);
        size_t lines = 0;
        for (std::vector<std::string> chunk; !(chunk = reader.getStreamLinesUtf8()).empty();)
            lines += chunk.size();
        benchmark::DoNotOptimize(lines);
    }
    noteSize(state);
}

void BM_Examine(benchmark::State& state) {
    for (auto _ : state) {
        const tessix::VolumeSummary summary = tessix::examineVolume(benchVolume());
        if (!summary.problems.empty())
            state.SkipWithError("the generated volume has problems");
        benchmark::DoNotOptimize(summary.lineCount);
    }
    noteSize(state);
}

void BM_Split(benchmark::State& state) {
    const fs::path out = fs::path(benchVolume()).parent_path() / "split";
    fs::create_directories(out);
    for (auto _ : state)
        benchmark::DoNotOptimize(tessix::splitVolume(benchVolume(), out.string(), {}));
    fs::remove_all(out);
    noteSize(state);
}

void BM_Extract(benchmark::State& state) {
    const fs::path folder = fs::path(benchVolume()).parent_path();
    const std::string database = (folder / "extract.sqlite").string();
    tessix::SilentReporter reporter;
    tessix::VolumeExtractOptions options;
    options.errorLogPath = (folder / "importerrors.log").string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(database);
        state.ResumeTiming();
        benchmark::DoNotOptimize(tessix::extractVolumeToSqlite(benchVolume(), database, options, reporter));
    }
    fs::remove(database);
    noteSize(state);
}

// The machine may be shared: the fastest of several repetitions is the figure to compare.
double fastest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

} // namespace

BENCHMARK(BM_LineReaderFloor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_Examine)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_Split)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_Extract)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);

BENCHMARK_MAIN();
