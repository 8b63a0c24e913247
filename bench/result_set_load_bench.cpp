// Loading a 5000-row, 20-column HTML-TD reply into a table, beside a memchr line count over the same bytes
// as the floor.
#include "protocol/reply_framing.h"
#include "protocol/result_set_writer.h"
#include "table/client_table.h"
#include "util/reporter.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <string>

namespace {

using tessix::CellKind;
using tessix::CellValue;

// The row count that BM_LoadReplyTable checks the loaded table against after timing ends.
constexpr int kRows = 5000;

// Twenty columns, each given as a name, a type and a size text; sampleRow must return its cells in
// this same order, one per entry.
const std::vector<tessix::ColumnSchema> kColumns = {
    {"id", "int", "4"},
    {"name", "nvarchar", "50"},
    {"created", "datetime", "8"},
    {"price", "decimal", "17"},
    {"active", "bit", "1"},
    {"ratio", "float", "8"},
    {"code", "varchar", "20"},
    {"qty", "smallint", "2"},
    {"total", "money", "8"},
    {"guid", "uniqueidentifier", "16"},
    {"note", "nvarchar", "200"},
    {"updated", "datetime2", "8"},
    {"big", "bigint", "8"},
    {"flag", "bit", "1"},
    {"city", "nvarchar", "40"},
    {"amount", "decimal", "17"},
    {"score", "real", "4"},
    {"day", "date", "3"},
    {"comment", "ntext", "1073741823"},
    {"tiny", "tinyint", "1"},
};

// Pads to two digits for the date parts: 7 gives "07" and 12 stays "12"; only values from 0 to 99
// come out two characters long.
std::string two(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Builds text shaped as year-month-day hour:minute:second.fraction. The day stops at 28 so that
// every month is valid, and the fraction, 100 to 999, always has three digits.
std::string dateTimeText(std::mt19937& random) {
    return std::to_string(2000 + random() % 25) + "-" + two(1 + random() % 12) + "-" +
           two(1 + random() % 28) + " " + two(random() % 24) + ":" + two(random() % 60) + ":" +
           two(random() % 60) + "." + std::to_string(100 + random() % 900);
}

// Only the date, time and flag columns get their own cell kinds; every other cell is plain text
// through the text helper.
std::vector<CellValue> sampleRow(std::mt19937& random, int row) {
    auto text = [](std::string s) { return CellValue{false, CellKind::Default, std::move(s)}; };
    // Drawn before the row's other values, and only its first ten characters, the date part, fill
    // the day column.
    const std::string date = dateTimeText(random);
    return {
        text(std::to_string(row)),
        text("Customer " + std::to_string(random() % 100000)),
        {false, CellKind::DateTime, dateTimeText(random)},
        text(std::to_string(random() % 100000) + "." + two(random() % 100)),
        {false, CellKind::Bool, random() % 2 ? "1" : "0"},
        text(std::to_string(random() % 1000) + "." + std::to_string(random() % 1000000)),
        text("C-" + std::to_string(random() % 10000)),
        text(std::to_string(random() % 30000)),
        text(std::to_string(random() % 10000) + ".4500"),
        text("6f9619ff-8b86-d011-b42d-" + std::to_string(100000000000 + random() % 899999999999)),
        text(random() % 5 ? "A note with a line<tessix:ln>break and &lt;markup&gt;" : ""),
        {false, CellKind::DateTime, dateTimeText(random)},
        text(std::to_string(std::int64_t(random()) * 1000003)),
        {random() % 7 == 0, CellKind::Bool, "0"},
        text(random() % 2 ? "Wien" : "Graz"),
        text(std::to_string(random() % 1000) + "." + two(random() % 100)),
        text(std::to_string(random() % 100) + ".25"),
        {false, CellKind::Date, date.substr(0, 10)},
        text("Comment " + std::to_string(random())),
        text(std::to_string(random() % 256)),
    };
}

// Built once on first use with a fixed seed of 11, so each run and each benchmark times the same
// bytes: the header sections, then every row, then a closing line break.
const std::string& sampleReply() {
    static const std::string reply = [] {
        std::mt19937 random(11);
        std::string out =
            tessix::versionSection(tessix::kAgentVersionMain) +
            tessix::standardHeaderRest("Microsoft SQL Server 2019", "2026-01-02 03:04:05.006", "Demo") +
            tessix::sectionAfterBlankLine("table1");
        tessix::HtmlTdTableWriter writer(out, kColumns);
        for (int row = 1; row <= kRows; ++row)
            writer.addRow(sampleRow(random, row));
        writer.finish();
        out += "\r\n";
        return out;
    }();
    return reply;
}

// Throughput is reported as the reply's bytes times the iteration count.
void setBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

void BM_LoadReplyTable(benchmark::State& state) {
    const std::string& reply = sampleReply();
    tessix::SilentReporter reporter;
    // One table object is reused, so each iteration times a full load of the same reply into it.
    tessix::ClientTable cds(reporter);
    for (auto _ : state) {
        cds.loadReplyTable(reply, "table1");
        benchmark::DoNotOptimize(cds.table().rowCount());
    }
    // Checked once after the loop, outside the timing; a short table marks the result as failed
    // rather than reporting a fast load.
    if (cds.table().rowCount() != kRows)
        state.SkipWithError("the reply did not load whole");
    setBytes(state, reply.size());
}

// The floor: one pass that only looks for line ends in the same bytes, for comparison with the
// full load.
void BM_MemchrLineCountFloor(benchmark::State& state) {
    const std::string& reply = sampleReply();
    for (auto _ : state) {
        std::size_t lines = 0;
        const char* pos = reply.data();
        const char* const end = pos + reply.size();
        // Searches only the bytes from pos to the end; the loop stops when memchr returns null,
        // and pos moves one past each hit so no line end is counted twice.
        while (const void* hit = std::memchr(pos, '\n', std::size_t(end - pos))) {
            ++lines;
            pos = static_cast<const char*>(hit) + 1;
        }
        benchmark::DoNotOptimize(lines);
    }
    setBytes(state, reply.size());
}

} // namespace

BENCHMARK(BM_LoadReplyTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrLineCountFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
