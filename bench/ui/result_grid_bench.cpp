// From a reply's arrival to the result on screen: a 5000-row HTML-TD reply read into a table, handed to the
// result views (columns rebuilt, widths measured) and the grid painted. Run with QT_QPA_PLATFORM=offscreen.

#include "protocol/reply_framing.h"
#include "protocol/result_set_writer.h"
#include "table/client_table.h"
#include "ui/results/result_grid.h"
#include "ui/results/result_views.h"
#include "util/reporter.h"

#include <QTableView>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

constexpr int kRows = 5000;

const std::vector<tessix::ColumnSchema> kColumns = {
    {"OrderId", "int", "4"},        {"Customer", "nvarchar", "100"},
    {"OrderDate", "datetime", "8"}, {"Status", "nvarchar", "20"},
    {"Total", "decimal", "17"},     {"Lines", "int", "4"},
    {"City", "nvarchar", "50"},     {"Paid", "bit", "1"},
};

std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

const std::string& sampleReply() {
    static const std::string reply = [] {
        std::mt19937 random(7);
        std::string out = tessix::versionSection(tessix::kAgentVersionMain) +
                          tessix::standardHeaderRest("SQLite 3", "2026-01-02 03:04:05.006", "demo") +
                          tessix::sectionAfterBlankLine("table1");
        tessix::HtmlTdTableWriter writer(out, kColumns);
        using tessix::CellKind;
        for (int row = 1; row <= kRows; ++row) {
            auto text = [](std::string s) {
                return tessix::CellValue{false, CellKind::Default, std::move(s)};
            };
            const std::string date = "2024-" + twoDigits(1 + int(random() % 12)) + "-" +
                                     twoDigits(1 + int(random() % 28)) +
                                     " 10:" + twoDigits(int(random() % 60)) + ":00";
            writer.addRow({text(std::to_string(row)),
                           text("Customer " + std::to_string(random() % 1000)),
                           {false, CellKind::DateTime, date},
                           text(random() % 2 ? "paid" : "open"),
                           text(std::to_string(random() % 10000) + "." + twoDigits(int(random() % 100))),
                           text(std::to_string(1 + random() % 5)),
                           text(random() % 2 ? "Lisbon" : "Vienna"),
                           {false, CellKind::Bool, random() % 2 ? "1" : "0"}});
        }
        writer.finish();
        out += "\r\n";
        return out;
    }();
    return reply;
}

void BM_ReplyToGridOnScreen(benchmark::State& state) {
    tessix::SilentReporter reporter;
    tessix::ResultViews views(reporter);
    views.resize(1200, 700);
    views.show();
    tessix::ClientTable cds(reporter);
    tessix::ClientTable shown(reporter);
    const std::string& reply = sampleReply();
    int statement = 0;
    for (auto _ : state) {
        cds.loadReplyTable(reply, "table1");
        // The result moves into the table the grid shows, as after a query.
        shown.takeResultOf(cds);
        // A new statement each time, so the columns are rebuilt and measured as for a new result.
        views.showResult(shown, {}, "select " + std::to_string(++statement));
        views.grid()->view()->viewport()->repaint();
    }
    if (views.grid()->view()->model()->rowCount() != kRows)
        state.SkipWithError("the reply did not reach the grid whole");
}
BENCHMARK(BM_ReplyToGridOnScreen)->Unit(benchmark::kMillisecond);

} // namespace
