// Generating the change script of 1,000 edited rows of a 5,000-row, 10-column table: the delta of the
// editor's change log and the statements of its 600 modified, 200 inserted and 200 deleted rows.
#include "sample_rows.h"
#include "table/edit_statements.h"
#include "table/table_editor.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>

namespace {

using namespace tessix;

constexpr int kRows = 5000;
constexpr int kModified = 600;
constexpr int kInserted = 200;
constexpr int kDeleted = 200;

// The table after its edits, with the editor that logged them.
struct EditedTable {
    Table table;
    TableEditor editor{table};

    EditedTable() {
        table.open(bench::sampleColumns());
        std::mt19937 random(42);
        for (int row = 0; row < kRows; ++row)
            table.appendRow(bench::sampleRow(random, row));
        // Every fourth row gets two or three of its cells changed.
        for (int i = 0; i < kModified; ++i) {
            editor.setCurrentRow(size_t(i) * 4);
            editor.edit();
            editor.setField(1, "Renamed " + std::to_string(i));
            editor.setField(5, double(random()) / 3.0);
            if (i % 2)
                editor.setField(9, std::string("changed note"));
            editor.post();
        }
        for (int i = 0; i < kInserted; ++i) {
            editor.append();
            const std::vector<Value> row = bench::sampleRow(random, kRows + i);
            for (size_t c = 0; c < row.size(); ++c)
                editor.setField(c, row[c]);
            editor.post();
        }
        // Every other row past the modified ones: each deletion moves the later rows up by one.
        for (int i = 0; i < kDeleted; ++i) {
            editor.setCurrentRow(size_t(kModified) * 4 + size_t(i));
            editor.deleteCurrent();
        }
    }
};

void BM_ChangeScriptOf1000EditedRows(benchmark::State& state) {
    EditedTable edited;
    const EditTarget target{"customers", {"id"}, "id"};
    size_t statements = 0;
    for (auto _ : state) {
        const Delta delta = edited.editor.changeLog().delta(edited.table);
        const ChangeScript script = changeScriptOfDelta(target, delta, false, {});
        statements = script.lines.size() / 2;
        benchmark::DoNotOptimize(script.lines.data());
    }
    state.counters["statements"] = double(statements);
}

BENCHMARK(BM_ChangeScriptOf1000EditedRows)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
