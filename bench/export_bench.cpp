// Exporting a 100,000-row, 10-column table to each file format, beside the floor: the same bytes as the
// TSV file written with one fwrite per 64 KiB. Every file goes to a fresh folder under the system's
// temporary folder, removed after each run.
#include "sample_rows.h"
#include "table/export_file.h"
#include "table/tsv_export.h"
#include "util/reporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace {

using namespace tessix;
namespace fs = std::filesystem;

constexpr int kRows = 100000;

const Table& sampleTable() {
    static const Table table = [] {
        Table t;
        t.open(bench::sampleColumns());
        std::mt19937 random(42);
        t.reserveRows(kRows);
        for (int row = 0; row < kRows; ++row)
            t.appendRow(bench::sampleRow(random, row));
        return t;
    }();
    return table;
}

// A fresh folder for one run's files.
class RunFolder {
public:
    RunFolder() : m_path(fs::temp_directory_path() / ("tessix-export-bench-" + std::to_string(getpid()))) {
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~RunFolder() { fs::remove_all(m_path); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

void BM_FloorFwrite64KiB(benchmark::State& state) {
    const std::string bytes = tsvExportText(sampleTable());
    RunFolder folder;
    for (auto _ : state) {
        const std::string path = folder.file("floor.tsv");
        FILE* file = std::fopen(path.c_str(), "wb");
        for (size_t at = 0; at < bytes.size(); at += 65536)
            std::fwrite(bytes.data() + at, 1, std::min<size_t>(65536, bytes.size() - at), file);
        std::fclose(file);
        state.PauseTiming();
        fs::remove(path);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void exportBenchmark(benchmark::State& state, ExportFormat format) {
    const Table& table = sampleTable();
    RunFolder folder;
    SilentReporter reporter;
    ExportSettings settings{"exported", {80, 200, 150}};
    std::int64_t fileBytes = 0;
    for (auto _ : state) {
        const std::string path =
            exportTableFile(table, format, folder.file("out" + exportExtension(format)), settings, reporter);
        state.PauseTiming();
        fileBytes = std::int64_t(fs::file_size(path));
        fs::remove(path);
        state.ResumeTiming();
    }
    // The bytes of the file written: TSV's and XML's rates compare with the floor's.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * fileBytes);
}

void BM_ExportTsv(benchmark::State& state) {
    exportBenchmark(state, ExportFormat::Tsv);
}
void BM_ExportXml(benchmark::State& state) {
    exportBenchmark(state, ExportFormat::Xml);
}
void BM_ExportSqlite(benchmark::State& state) {
    exportBenchmark(state, ExportFormat::Sqlite);
}
void BM_ExportXlsx(benchmark::State& state) {
    exportBenchmark(state, ExportFormat::Xlsx);
}

BENCHMARK(BM_FloorFwrite64KiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportTsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportXml)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
