// Generating a file of "insert into" commands from an 8-column TSV file of 200,000 rows, read piece by piece
// by the line reader. Reports rows per second and the peak resident memory during the run, which must stay
// bounded by the piece, not the file: the 50,000-row run shows the same peak as the 200,000-row one.
#include "import/insert_into_files.h"
#include "util/reporter.h"
#include "xor_shift.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// An 8-column file (integer, two texts, float, date-time, decimal, boolean, text) with UTF-8 byte-order mark.
std::string benchFile(int rows) {
    const std::string file =
        (fs::temp_directory_path() / ("tessix-import-bench-" + std::to_string(rows) + ".tsv")).string();
    if (fs::exists(file))
        return file;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    std::fputs("\xEF\xBB\xBF", out);
    std::fputs(
        "id:int\tcode:nvarchar:20\tname:nvarchar:100\tamount:float\tcreated:datetime\tprice:decimal:18:2\t"
        "active:bit\tnote:nvarchar:200\r\n",
        out);
    XorShift random;
    for (int i = 1; i <= rows; ++i)
        std::fprintf(out,
                     "%d\tC-%05u\tcustomer's name %u\t%u.%02u\t2024-%02u-%02u 10:%02u:00\t%u.50\t%u\tnote %u "
                     "caf\xC3\xA9\r\n",
                     i, unsigned(random.below(100000)), unsigned(random.below(1000000)),
                     unsigned(random.below(10000)), unsigned(random.below(100)),
                     unsigned(1 + random.below(12)), unsigned(1 + random.below(28)),
                     unsigned(random.below(60)), unsigned(random.below(1000)), unsigned(random.below(2)),
                     unsigned(random.below(1000000)));
    std::fclose(out);
    return file;
}

// Resets the peak resident size of this process to its current size.
void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A size of /proc/self/status in KiB: "VmHWM" the peak resident size, "VmRSS" the current one.
long statusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return 0;
}

void BM_InsertIntoFromTsv(benchmark::State& state) {
    const int rows = int(state.range(0));
    const std::string tsv = benchFile(rows);
    const fs::path folder = fs::temp_directory_path() / "tessix-import-bench-out";
    fs::create_directories(folder);
    tessix::EditTarget target;
    target.tableName = "orders";
    tessix::SilentReporter reporter;
    long peakGrowth = 0;
    for (auto _ : state) {
        const std::string path = (folder / "insert_into [orders].sql").string();
        resetPeakMemory();
        const long before = statusKiB("VmRSS");
        const tessix::InsertIntoFile written =
            tessix::writeInsertIntoFromTsv(tsv, {}, target, false, path, reporter, {});
        peakGrowth = std::max(peakGrowth, statusKiB("VmHWM") - before);
        benchmark::DoNotOptimize(written.statements);
        state.PauseTiming();
        fs::remove(written.file);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["rows_per_second"] =
        benchmark::Counter(double(state.iterations()) * rows, benchmark::Counter::kIsRate);
    state.counters["peak_growth_KiB"] = double(peakGrowth);
    state.counters["file_MiB"] = double(fs::file_size(tsv)) / (1 << 20);
}
BENCHMARK(BM_InsertIntoFromTsv)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
