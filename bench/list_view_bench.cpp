// The list view's work on a result of 100,000 rows: copying it as texts and building the columns, sorting
// by a text column, a number column and a date column, and filtering a column by one value (building the
// filter menu's values included). Texts collate in a UTF-8 locale, as on the desktop.
#include "list_view_sample.h"
#include "workspace/listview/data_list.h"

#include <benchmark/benchmark.h>
#include <clocale>

namespace {

using tessix::DataList;

DataList loadedList() {
    DataList list;
    list.loadDataIntoMemory(tessix::bench::listViewSample(), "AutoRowId");
    list.initColumns();
    list.fillListView();
    return list;
}

void BM_LoadList(benchmark::State& state) {
    const tessix::Table& table = tessix::bench::listViewSample();
    DataList list;
    for (auto _ : state) {
        list.clearData();
        list.loadDataIntoMemory(table, "AutoRowId");
        list.initColumns();
        list.fillListView();
    }
    state.counters["rows"] = double(list.itemCount());
}

// Each round sorts the rows from table order, as the first click on a header does.
void sortBy(benchmark::State& state, const char* column) {
    DataList list = loadedList();
    for (auto _ : state) {
        list.fillListView();
        list.sortBy(column, true);
    }
    state.counters["rows"] = double(list.itemCount());
}

void BM_SortByTextColumn(benchmark::State& state) {
    sortBy(state, "Customer");
}
void BM_SortByNumberColumn(benchmark::State& state) {
    sortBy(state, "Total");
}
void BM_SortByIntegerColumn(benchmark::State& state) {
    sortBy(state, "Quantity");
}
void BM_SortByDateColumn(benchmark::State& state) {
    sortBy(state, "OrderDate");
}

void BM_FilterColumn(benchmark::State& state) {
    DataList list = loadedList();
    const size_t city = 7;
    for (auto _ : state) {
        const std::vector<std::string> values = list.filterValues(city);
        list.filterBy(city, values.back());
    }
    state.counters["rows"] = double(list.itemCount());
}

void BM_FilterValuesOfManyDistinct(benchmark::State& state) {
    DataList list = loadedList();
    const size_t customer = 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(list.filterValues(customer));
}

BENCHMARK(BM_LoadList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByTextColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByNumberColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByIntegerColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByDateColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterValuesOfManyDistinct)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C.UTF-8");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
