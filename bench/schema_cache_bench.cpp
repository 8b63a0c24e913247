// Lookups and loading of a large schema cache: 20,000 objects and 500,000 columns.
#include "project/schema_cache.h"
#include "util/reporter.h"
#include "util/strings.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The columns per object follow from these two counts: 500,000 / 20,000 = 25.
constexpr int kObjects = 20000;
constexpr int kColumns = 500000;
constexpr int kColumnsPerObject = kColumns / kObjects;

// For example, 42 gives "Object_42_Name".
std::string objectName(int i) {
    return "Object_" + std::to_string(i) + "_Name";
}
std::string columnName(int i) {
    return "Column_" + std::to_string(i);
}

// Tables first, then views, procedures and so on, as the agent lists them; every table and view has
// columns, every table a two-column key.
tessix::SchemaCache& largeCache() {
    // Filled once on first use: every object first, then its columns, then its keys.
    static tessix::SchemaCache cache = [] {
        tessix::SchemaCache built;
        // Seven types in a cycle by i % 7, so three objects in seven are "T".
        const char* types[] = {"T", "T", "T", "V", "SP", "TR", "FN"};
        for (int i = 0; i < kObjects; ++i)
            built.addObject({types[i % 7], objectName(i)});
        for (int i = 0; i < kObjects; ++i)
            for (int c = 0; c < kColumnsPerObject; ++c)
                built.addField({tessix::toLowerAscii(objectName(i)), columnName(c), "decimal(18,2)"});
        for (int i = 0; i < kObjects; ++i)
            built.addPrimaryKey({objectName(i), columnName(0) + "," + columnName(1)});
        return built;
    }();
    return cache;
}

// 7919 is prime and shares no factor with 20,000, so the 1024 probes name 1024 different objects
// spread over the whole range; i = 3 gives 23757 % 20000 = 3757, "[Object_3757_Name]".
std::vector<std::string> probeNames() {
    std::vector<std::string> names;
    for (int i = 0; i < 1024; ++i)
        names.push_back("[" + objectName((i * 7919) % kObjects) + "]");
    return names;
}

// The cache and the probe names are made before the loop; each iteration times a single lookup and
// then moves to the next name, wrapping after 1024.
template <class Lookup> void runLookups(benchmark::State& state, Lookup lookup) {
    const tessix::SchemaCache& cache = largeCache();
    const std::vector<std::string> names = probeNames();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lookup(cache, names[i]));
        i = (i + 1) % names.size();
    }
}

void BM_FindTableOrView(benchmark::State& state) {
    runLookups(state,
               [](const tessix::SchemaCache& c, const std::string& n) { return c.findTableOrView(n); });
}
void BM_IsTable(benchmark::State& state) {
    runLookups(state, [](const tessix::SchemaCache& c, const std::string& n) { return c.isTable(n); });
}
void BM_GetObjectType(benchmark::State& state) {
    runLookups(state, [](const tessix::SchemaCache& c, const std::string& n) { return c.getObjectType(n); });
}
void BM_GetCanonicalObjectName(benchmark::State& state) {
    runLookups(state, [](const tessix::SchemaCache& c, const std::string& n) {
        return c.getCanonicalObjectName(n);
    });
}
void BM_GetTablePrimaryKey(benchmark::State& state) {
    runLookups(state,
               [](const tessix::SchemaCache& c, const std::string& n) { return c.getTablePrimaryKey(n); });
}
void BM_IsPrimaryKeyField(benchmark::State& state) {
    runLookups(state, [](const tessix::SchemaCache& c, const std::string& n) {
        return c.isPrimaryKeyField(n, "column_1");
    });
}
void BM_GetFieldType_LastColumn(benchmark::State& state) {
    // With 25 columns per object this is "Column_24".
    const std::string last = columnName(kColumnsPerObject - 1);
    runLookups(state, [&](const tessix::SchemaCache& c, const std::string& n) {
        // Strips the brackets: "[Object_5_Name]" becomes "Object_5_Name".
        return c.getFieldType(n.substr(1, n.size() - 2), last);
    });
}
void BM_GetTableFieldList(benchmark::State& state) {
    runLookups(state, [](const tessix::SchemaCache& c, const std::string& n) {
        return c.getTableFieldList(n.substr(1, n.size() - 2));
    });
}
void BM_MissingName(benchmark::State& state) {
    // The appended "x" yields a name that no object has, such as "[Object_5_Name]x".
    runLookups(state,
               [](const tessix::SchemaCache& c, const std::string& n) { return c.findTableOrView(n + "x"); });
}

// The file is written once, on the first call, from the large cache; the process id in its name
// keeps runs that happen at the same time apart.
std::string cacheFile() {
    static const std::string file = [] {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("schema_cache_bench_" + std::to_string(::getpid()) + ".ini"))
                                     .string();
        tessix::SilentReporter silent;
        largeCache().saveSchemaCache(path, silent);
        return path;
    }();
    return file;
}

void BM_LoadSchemaCache(benchmark::State& state) {
    const std::string file = cacheFile();
    for (auto _ : state) {
        tessix::SchemaCache cache;
        cache.loadSchemaCache(file);
        benchmark::DoNotOptimize(cache.fields().size());
    }
    // Reported in megabytes of 1e6 bytes.
    state.counters["file_MB"] = double(std::filesystem::file_size(file)) / 1e6;
}

void BM_SaveSchemaCache(benchmark::State& state) {
    // Saves to a separate ".out" file so that the file the load benchmark reads is never
    // overwritten.
    const std::string file = cacheFile() + ".out";
    tessix::SilentReporter silent;
    for (auto _ : state)
        largeCache().saveSchemaCache(file, silent);
    std::filesystem::remove(file);
}

BENCHMARK(BM_FindTableOrView);
BENCHMARK(BM_IsTable);
BENCHMARK(BM_GetObjectType);
BENCHMARK(BM_GetCanonicalObjectName);
BENCHMARK(BM_GetTablePrimaryKey);
BENCHMARK(BM_IsPrimaryKeyField);
BENCHMARK(BM_GetFieldType_LastColumn);
BENCHMARK(BM_GetTableFieldList);
BENCHMARK(BM_MissingName);
BENCHMARK(BM_LoadSchemaCache)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveSchemaCache)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// Its own main so the temporary file is removed after all benchmarks; if no benchmark has made it
// yet, cacheFile writes it here first and it is then removed.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove(cacheFile());
    return 0;
}
