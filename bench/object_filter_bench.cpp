// The objects list refiltered on a keystroke: 20,000 objects of mixed types with realistic names, filtered
// by one word and by three words of which one excludes; names only, and with the type boxes.
#include "workspace/browser/name_filter.h"
#include "workspace/browser/object_filtering.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 20000;

// Owner, prefix by type, a business word and a suffix, in the mixed case schemas are written in.
const std::vector<tessix::DatabaseObject>& largeDatabase() {
    static const std::vector<tessix::DatabaseObject> objects = [] {
        const char* types[] = {"T", "T", "T", "V", "SP", "SP", "TR", "FN"};
        const char* prefixes[] = {"", "", "", "vw_", "usp_", "usp_", "trg_", "fn_"};
        const char* owners[] = {"dbo.", "sales.", "hr.", "[dbo].", "archive."};
        const char* words[] = {"Customer", "Order",   "OrderLine", "Invoice", "Product", "Supplier",
                               "Employee", "Payment", "Shipment",  "Account", "Ledger",  "Warehouse"};
        const char* suffixes[] = {"",        "s",      "_tmp",   "_History", "_2019",
                                  "Details", "_Audit", "Lookup", "_old"};
        std::vector<tessix::DatabaseObject> built;
        built.reserve(kObjects);
        for (int i = 0; i < kObjects; ++i) {
            const int type = i % 8;
            built.push_back({types[type], std::string(owners[i % 5]) + prefixes[type] + words[(i / 8) % 12] +
                                              suffixes[(i / 96) % 9] + "_" + std::to_string(i)});
        }
        return built;
    }();
    return objects;
}

void filterList(benchmark::State& state, const char* filterText, bool withTypes) {
    const std::vector<tessix::DatabaseObject>& objects = largeDatabase();
    const tessix::ObjectTypeFilter types{true, true, true, false, true};
    size_t listed = 0;
    for (auto _ : state) {
        // A keystroke builds the filter anew from the box's text.
        const tessix::NameFilter filter(filterText);
        int emptyNames = 0;
        const auto rows = withTypes ? tessix::filterObjects(objects, filter, {}, &emptyNames, types)
                                    : tessix::filterObjects(objects, filter, {}, &emptyNames);
        listed = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["listed"] = double(listed);
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
}

void BM_FilterOneWord(benchmark::State& state) {
    filterList(state, "order", false);
}
void BM_FilterThreeWordsOneExcluding(benchmark::State& state) {
    filterList(state, "cust DBO -tmp", false);
}
void BM_FilterThreeWordsWithTypeBoxes(benchmark::State& state) {
    filterList(state, "cust DBO -tmp", true);
}
void BM_FilterEmpty(benchmark::State& state) {
    filterList(state, "", false);
}

BENCHMARK(BM_FilterOneWord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterThreeWordsOneExcluding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterThreeWordsWithTypeBoxes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterEmpty)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
