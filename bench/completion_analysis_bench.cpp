// One completion analysis in long editor texts: at the end of 100,000 characters (2,000 statements) and in
// the middle of 1,000,000 characters.
#include "completion/completion_analysis.h"
#include "project/schema_cache.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>

namespace {

tessix::SchemaCache schema() {
    tessix::SchemaCache cache;
    for (int i = 0; i < 2000; ++i)
        cache.addObject({"T", "table_" + std::to_string(i)});
    cache.addObject({"T", "orders"});
    cache.addObject({"T", "customers"});
    return cache;
}

// Statements of about 50 characters each, some over two lines, with a comment now and then (unless
// they are to be commented out together).
std::string script(size_t characters, bool comments = true) {
    std::string text;
    for (int i = 0; text.size() < characters; ++i) {
        const std::string n = std::to_string(i % 2000);
        switch (i % 4) {
        case 0:
            text += "select a, b from table_" + n + " t where t.id = 1\n";
            break;
        case 1:
            text += "update table_" + n + " set a = 1\n where id = 2\n";
            break;
        case 2:
            text += (comments ? "/* step " + n + " */ " : "") + "delete from table_" + n +
                    " where x in (select 1)\n";
            break;
        default:
            text += "insert into table_" + n + " (a, b) values (1, 'x')\n";
        }
    }
    return text;
}

size_t lineCount(const std::string& text, size_t offset) {
    return size_t(std::count(text.begin(), text.begin() + long(offset), '\n')) + 1;
}

void analyseAt(benchmark::State& state, const std::string& text, size_t caretLine) {
    const tessix::SchemaCache cache = schema();
    const tessix::EditorText editor{text, caretLine, 16, {}, false};
    tessix::CompletionAnalysis analysis;
    for (auto _ : state) {
        tessix::analyseSql(editor, cache, analysis);
        benchmark::DoNotOptimize(analysis.kind);
    }
    state.counters["statement_chars"] = double(analysis.statement.size());
}

void BM_AnalysisAtTheEndOf100k(benchmark::State& state) {
    std::string text = script(100000 - 60);
    text += "select o.id, c. from orders o join customers c on c.id = o.id";
    analyseAt(state, text, lineCount(text, text.size()));
}
BENCHMARK(BM_AnalysisAtTheEndOf100k)->Unit(benchmark::kMicrosecond);

void BM_AnalysisInTheMiddleOf1M(benchmark::State& state) {
    std::string text = script(500000);
    const size_t caretLine = lineCount(text, text.size());
    text += "select o.id, c. from orders o join customers c on c.id = o.id\n";
    text += script(500000);
    analyseAt(state, text, caretLine);
}
BENCHMARK(BM_AnalysisInTheMiddleOf1M)->Unit(benchmark::kMicrosecond);

// A statement right after half a million characters of commented-out statements: the comment could end
// in a "(" that makes the statement a sub-query, so the analysis reads up to the comment's start.
void BM_AnalysisAfterACommentedOutHalfMillion(benchmark::State& state) {
    std::string text = "/*\n" + script(500000, false) + "*/\n";
    const size_t caretLine = lineCount(text, text.size());
    text += "select o.id, c. from orders o join customers c on c.id = o.id\n";
    text += script(500000);
    analyseAt(state, text, caretLine);
}
BENCHMARK(BM_AnalysisAfterACommentedOutHalfMillion)->Unit(benchmark::kMicrosecond);

// The worst a statement can do: one line of a million characters that holds no statement word.
void BM_AnalysisInOneLineOf1M(benchmark::State& state) {
    const std::string text = std::string(1000000, 'x');
    analyseAt(state, text, 1);
}
BENCHMARK(BM_AnalysisInOneLineOf1M)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
