// From a keystroke in the query editor to the completion popup filled and painted, over a large schema cache
// (20,000 objects, 500,000 columns) in a shown main window: the key press and release as the editor gets
// them (typing, the analysis, the list build, the list's model and the popup's paint). Each keystroke is
// timed once per repetition; the median of 100 repetitions is the figure. Run with
// QT_QPA_PLATFORM=offscreen.

#include "bench_window.h"
#include "ui/completion/caption_list_view.h"
#include "ui/completion/code_completion.h"
#include "ui/completion/completion_popup.h"
#include "ui/query/query_page.h"
#include "ui/query/query_workspace_page.h"
#include "ui/query/sql_editor.h"

#include <QKeyEvent>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRepetitions = 100;

tessix::QueryWorkspacePage& queryPage() {
    return *bench::sharedBench<bench::BenchWindow>().window->pages().find<tessix::QueryWorkspacePage>();
}

void sendKey(QWidget* target, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// The editor holds `text` with the caret at its end; each repetition types `letter` or takes it back with
// Backspace, in turn, and paints the popup.
void typeAtTheEnd(benchmark::State& state, const QString& text, char letter) {
    tessix::QueryWorkspacePage& page = queryPage();
    tessix::SqlEditor& editor = *page.page().editor();
    tessix::CompletionPopup& popup = *page.completion().popup();
    editor.setText(text);
    editor.setCursorPosition(editor.lines() - 1, int(editor.lineText(editor.lines() - 1).toUtf8().size()));
    editor.setFocus();
    int64_t count = 0;
    for (auto _ : state) {
        if (count++ % 2 == 0)
            sendKey(&editor, Qt::Key_A + (letter - 'a'), QString(QChar(letter)));
        else
            sendKey(&editor, Qt::Key_Backspace, {});
        popup.repaint();
    }
    state.counters["rows"] = double(popup.list()->captions().size());
}

void BM_KeystrokeInFromClause(benchmark::State& state) {
    typeAtTheEnd(state, "select * from ", 'o');
}

void BM_KeystrokeAfterAliasDot(benchmark::State& state) {
    typeAtTheEnd(state, "select * from dbo.Customer_0 c where c.", 'c');
}

void BM_KeystrokeInSelectList(benchmark::State& state) {
    typeAtTheEnd(state,
                 "select  from dbo.Customer_0 c inner join sales.Order_8 o on o.Column_1 = c.Column_1\n"
                 "where c.Column_2 = 1 and ",
                 'c');
}

void medianOfRepetitions(benchmark::internal::Benchmark* benchmark) {
    benchmark->Iterations(1)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_KeystrokeInFromClause)->Apply(medianOfRepetitions);
BENCHMARK(BM_KeystrokeAfterAliasDot)->Apply(medianOfRepetitions);
BENCHMARK(BM_KeystrokeInSelectList)->Apply(medianOfRepetitions);

} // namespace
