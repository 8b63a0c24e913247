// From a key release to a filled completion list: the analysis and the list build at a few typical carets,
// over a schema cache of 20,000 objects and 500,000 columns.
#include "completion/completion_analysis.h"
#include "completion/completion_list.h"
#include "project/schema_cache.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// The schema is built once, on the first call, in a function-local static, and then shared by
// every benchmark; buildAt asks for it before its timed loop, so the build cost stays out of the
// figures.
const tessix::SchemaCache& schema() {
    static const tessix::SchemaCache cache = [] {
        tessix::SchemaCache c;
        const char* words[] = {"Order", "Customer", "Invoice", "Line", "Product", "Stock", "Price", "Audit"};
        for (int i = 0; i < 20000; ++i) {
            // Each name joins two words and the index; for i = 9 both words are words[1], giving
            // "CustomerCustomer_9", and each object gets 25 int fields, 500,000 in all.
            const std::string name = std::string(words[i % 8]) + words[(i / 8) % 8] + "_" + std::to_string(i);
            // Indexes ending in 9 become "SP" and those ending in 8 become "V", so 2,000 of each,
            // and the other 16,000 are "T".
            c.addObject({i % 10 == 9 ? "SP" : i % 10 == 8 ? "V" : "T", name});
            for (int k = 0; k < 25; ++k)
                c.addField({name, std::string(words[k % 8]) + "Id" + std::to_string(k), "int"});
        }
        c.addObject({"T", "orders"});
        c.addObject({"T", "customers"});
        // These two tables get column_0 to column_29, the names that the select lists and the
        // "col" word below refer to.
        for (const char* table : {"orders", "customers"})
            for (int k = 0; k < 30; ++k)
                c.addField({table, "column_" + std::to_string(k), "varchar"});
        return c;
    }();
    return cache;
}

void buildAt(benchmark::State& state, std::string_view written) {
    const size_t caret = written.find('|');
    const std::string text = std::string(written.substr(0, caret)) + std::string(written.substr(caret + 1));
    const tessix::EditorText editor{text, 1, caret + 1, {}, false};
    const tessix::SchemaCache& cache = schema();
    tessix::CompletionAnalysis analysis;
    size_t rows = 0;
    for (auto _ : state) {
        tessix::analyseSql(editor, cache, analysis);
        // The analysis and the list are both redone in each round, so each round measures the
        // whole path from text to list.
        const tessix::CompletionList list = tessix::buildCompletionList(analysis, cache, {});
        rows = list.captions.size();
        benchmark::DoNotOptimize(list.selectedRow);
    }
    // The row count comes from the last round's list.
    state.counters["rows"] = double(rows);
}

void BM_AfterFrom(benchmark::State& state) {
    buildAt(state, "select o.column_1 from |");
}
BENCHMARK(BM_AfterFrom)->Unit(benchmark::kMicrosecond);

void BM_TableWordAfterFrom(benchmark::State& state) {
    buildAt(state, "select o.column_1 from ordcus|");
}
BENCHMARK(BM_TableWordAfterFrom)->Unit(benchmark::kMicrosecond);

void BM_WordInSelectList(benchmark::State& state) {
    buildAt(state, "select col| from orders o join customers c on c.column_1 = o.column_1");
}
BENCHMARK(BM_WordInSelectList)->Unit(benchmark::kMicrosecond);

void BM_AliasPrefix(benchmark::State& state) {
    buildAt(state, "select o.| from orders o join customers c on c.column_1 = o.column_1");
}
BENCHMARK(BM_AliasPrefix)->Unit(benchmark::kMicrosecond);

void BM_EmptyWordInWhere(benchmark::State& state) {
    buildAt(state, "select * from orders o join customers c on c.column_1 = o.column_1 where |");
}
BENCHMARK(BM_EmptyWordInWhere)->Unit(benchmark::kMicrosecond);

void BM_ExecPrefix(benchmark::State& state) {
    buildAt(state, "exec audit|");
}
BENCHMARK(BM_ExecPrefix)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
